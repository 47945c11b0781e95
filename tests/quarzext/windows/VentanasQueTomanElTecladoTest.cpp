#include "app/globals.h"
#include "core/Application.h"
#include "core/ClassRegistry.h"
#include "menu/Menu.h"
#include "menus/w_menu_por_seleccion.h"
#include "support/quarzmain/ConexionDePrueba.h"
#include "testing/User.h"
#include "win/Window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

using rt::testing::User;

namespace {

// The frame the menus stand in, with the frame's own menu.
class w_marco_con_menu : public rt::Window {
public:
    w_marco_con_menu() : rt::Window(rt::WindowType::MdiFrame)
    {
        set_class_name(QStringLiteral("w_marco_con_menu"));
        set_menu_class(QStringLiteral("m_zudevirare_frame"));
    }
};

class VentanasQueTomanElTeclado : public ::testing::Test {
protected:
    void SetUp() override
    {
        qz::gs_usuario = QStringLiteral("admin");
        // The support windows work on the open company's books.
        ASSERT_EQ(conexion.transaction()->select_into(QStringLiteral("SELECT id_empresa FROM empresas"), {}, {qz::gs_empresa}), 0);
        marco = rt::Window::open_instance(std::make_unique<w_marco_con_menu>());
        ASSERT_NE(marco, nullptr);
        ASSERT_NE(marco->menu(), nullptr);
        marco->widget()->setGeometry(50, 50, 1200, 800);
        ASSERT_TRUE(User::wait_until([this] { return QApplication::activeWindow() == marco->widget(); }));
    }
    void TearDown() override
    {
        for (rt::Window* w : rt::Application::instance().open_windows())
            w->close();
        rt::Application::process_posted();
        qz::gs_usuario.clear();
        qz::gs_empresa.clear();
    }

    // The window has the keyboard: it is the active one and the focus is on one of its controls.
    static bool tiene_el_teclado(rt::Window& w)
    {
        return QApplication::activeWindow() == w.widget() && w.widget()->isAncestorOf(QApplication::focusWidget());
    }

    // Chooses the item as the menu runs it and answers the window it opened.
    rt::Window* elegir(const QString& item, const QString& clase)
    {
        rt::MenuItem* opcion = marco->menu()->find(item);
        EXPECT_NE(opcion, nullptr) << item.toStdString();
        if (!opcion)
            return nullptr;
        opcion->trigger_event(QStringLiteral("clicked"));
        return rt::Window::find_open(clase);
    }

    ConexionDePrueba conexion;
    rt::Window* marco = nullptr;
};

} // namespace

TEST_F(VentanasQueTomanElTeclado, LasVentanasDeAyudaYSoporteTomanElTecladoEnterAceptaYEscapeLasCierra)
{
    struct Caso {
        const char* item;
        const char* clase;
        bool enter_cierra; // Enter presses its default button, which closes it
    };
    const Caso casos[] = {
        {"m_aboutdorazoza", "w_acerca_de", true},
        {"m_consultarápidadeteclas", "w_guia_de_teclas", true},
        // Enter there saves the password the fields hold.
        {"m_generarcontraseñaparaperfildeconexiones", "w_contrasena_de_perfil", false},
        {"m_restaurarunbackupq1boq2b", "w_restaurar_backup_q1b_q2b", true},
        {"m_correccióndeproblemasdecuentas", "w_problemas_de_cuentas_heredados", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.clase);
        for (const int tecla : {int(Qt::Key_Escape), int(Qt::Key_Return)}) {
            if (tecla == Qt::Key_Return && !c.enter_cierra)
                continue;
            rt::Window* w = elegir(QString::fromUtf8(c.item), QString::fromLatin1(c.clase));
            ASSERT_NE(w, nullptr);
            rt::WeakRef<rt::Window> ref(w);
            EXPECT_TRUE(User::wait_until([&] { return tiene_el_teclado(*w); }));
            // The keys go where the user sees the keyboard, never to the frame.
            User::key(QApplication::focusWidget(), tecla);
            EXPECT_FALSE(ref.get() && ref->is_open()) << (tecla == Qt::Key_Escape ? "Escape" : "Enter");
            rt::Application::process_posted();
            EXPECT_TRUE(marco->is_open());
        }
    }
}

TEST_F(VentanasQueTomanElTeclado, ElMenuPorSeleccionRecibeLoQueSeEscribeCadaVezQueSeMuestra)
{
    auto servicio = rt::ClassRegistry::instance().create(QStringLiteral("n_menu_por_seleccion"));
    ASSERT_TRUE(servicio);
    servicio->trigger_event(QStringLiteral("of_asignar_menu"), {rt::Value(static_cast<rt::Object*>(marco->menu()))});

    for (const char* vez : {"al_abrirse", "ya_abierto_detras_de_otra_ventana"}) {
        SCOPED_TRACE(vez);
        servicio->trigger_event(QStringLiteral("of_mostrar_menu"));
        auto* menu = dynamic_cast<w_menu_por_seleccion*>(rt::Window::find_open(QStringLiteral("w_menu_por_seleccion")));
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(User::wait_until([&] { return tiene_el_teclado(*menu); }));
        EXPECT_EQ(QApplication::focusWidget(), menu->sle_buscar());
        // Typing filters the menu, and a new search replaces the last one.
        User::type(QApplication::focusWidget(), QStringLiteral("acerca"));
        EXPECT_EQ(menu->sle_buscar()->text(), QStringLiteral("acerca"));
        // Another window takes the keyboard; the menu stays open behind it.
        rt::Window* otra = elegir(QStringLiteral("m_consultarápidadeteclas"), QStringLiteral("w_guia_de_teclas"));
        ASSERT_NE(otra, nullptr);
        ASSERT_TRUE(User::wait_until([&] { return tiene_el_teclado(*otra); }));
    }
    servicio.reset();
}
