#include "app/globals.h"
#include "core/Application.h"
#include "db/Transaction.h"
#include "core/ClassRegistry.h"
#include "menu/Menu.h"
#include "menus/acciones_de_menu.h"
#include "menus/m_zudevirare_frame.h"
#include "testing/Answers.h"
#include "support/quarzext/UsuarioDeParametros.h"
#include "support/quarzext/w_marco_para_reportes.h"
#include "support/quarzmain/ConexionDePrueba.h"
#include "testing/User.h"
#include "win/Window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

using rt::testing::User;

namespace {

// Items left out of the walk, each with why.
struct Excepcion {
    const char* item;
    const char* razon;
};
const Excepcion k_excepciones[] = {
    // Asks the bank account first; the walk cancels every question, so nothing opens.
    {"m_conciliaciones", "pide la cuenta bancaria antes de abrirse"},
};

// Reports whose parameter form has no usable default: the walk types the open period where it asks one.
const char* const k_piden_periodo[] = {"m_gráficadegastos", "m_costosygastosdeunperiodocontable"};
// The first report after the all-companies reports, which leave the form no company's periods:
// the walk types the open period as both ends of the range.
const char* const k_piden_rango = "m_librodecompras";

bool pide_periodo(const QString& item)
{
    for (const char* i : k_piden_periodo)
        if (item == QString::fromUtf8(i))
            return true;
    return false;
}

const char* razon_de_excepcion(const QString& item)
{
    for (const Excepcion& e : k_excepciones)
        if (item == QString::fromUtf8(e.item))
            return e.razon;
    return nullptr;
}

// A user who goes through the whole menu: accepts a report's parameter form once as it comes, chooses the
// period and account given when a window asks for them, presses the first button of a box while a window
// opens and refuses to save while it closes, and cancels any other question. What was shown is kept for the
// failure messages.
class UsuarioQueRecorreElMenu : public UsuarioDeParametros {
public:
    bool cerrando = false;
    QString periodo;
    QString cuenta;
    QStringList mostrados;
    QStringList vistas_antes_del_formulario;

    int answer_message_box(const rt::MessageBoxRequest& r) override
    {
        mostrados << QStringLiteral("cuadro «%1»").arg(r.text);
        const bool guardar = r.text.contains(QLatin1String("guardar")) || r.text.contains(QLatin1String("grabar"));
        return cerrando && guardar ? 2 : 1;
    }
    bool answer_response_window(const rt::ResponseRequest& r) override
    {
        mostrados << QStringLiteral("ventana %1").arg(r.class_name);
        // The form comes before its report: no empty sheet shows behind it.
        if (r.class_name == u"wp_basica")
            for (rt::Window* w : rt::Application::instance().open_windows())
                if (w->class_name().startsWith(QLatin1String("wr_")) && w->widget()->isVisible())
                    vistas_antes_del_formulario << w->class_name();
        if (!cerrando && r.class_name == u"wp_basica" && !formas_usadas())
            return UsuarioDeParametros::answer_response_window(r);
        rt::MessageObject& m = rt::Application::instance().message();
        m.clear();
        if (!cerrando && r.class_name == u"w_seleccion_de_periodo")
            m.string_parm = std::exchange(periodo, QString());
        else if (!cerrando && r.class_name == u"w_seleccion_de_cuenta")
            m.string_parm = std::exchange(cuenta, QString());
        return true;
    }
    rt::FileDialogAnswer answer_file_dialog(const rt::FileDialogRequest& r) override
    {
        mostrados << QStringLiteral("archivo «%1»").arg(r.title);
        return {0, {}};
    }
    int answer_printer_setup() override { return 0; }
    rt::DialogAnswer answer_dialog(const rt::DialogRequest& r) override
    {
        mostrados << QStringLiteral("diálogo «%1»").arg(r.title);
        return {};
    }
};

// The window has the keyboard as the user sees it: it is the active window (a sheet: the
// frame's active sheet in the active frame) and the focus is on one of its controls.
bool tiene_el_teclado(rt::Window& w)
{
    QWidget* foco = QApplication::focusWidget();
    if (!foco || !w.widget()->isAncestorOf(foco))
        return false;
    if (QMdiSubWindow* sub = w.sub_window())
        return QApplication::activeWindow() == sub->window() && sub->mdiArea()->activeSubWindow() == sub;
    return QApplication::activeWindow() == w.widget();
}

class VentanasDelMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(conexion.transaction()->select_into(QStringLiteral("SELECT id_empresa FROM empresas"), {}, {qz::gs_empresa}), 0);
        qz::gs_usuario = QStringLiteral("admin");
        rt::Value periodo, cuenta;
        ASSERT_EQ(conexion.transaction()->select_into(
                      QStringLiteral("SELECT FIRST 1 id_periodo_mensual FROM periodos_mensuales WHERE idf_empresa = ? AND "
                                     "periodo_abierto = 'S' AND correlativo < 13 ORDER BY mes"),
                      {rt::Value(qz::gs_empresa)}, {periodo}),
                  0);
        ASSERT_EQ(conexion.transaction()->select_into(
                      QStringLiteral("SELECT FIRST 1 cuenta FROM cuentas_contables WHERE idf_empresa = ? AND totalizadora = 'N' "
                                     "ORDER BY cuenta"),
                      {rt::Value(qz::gs_empresa)}, {cuenta}),
                  0);
        periodo_abierto = periodo.to_string();
        cuenta_de_detalle = cuenta.to_string();
        marco = w_marco_para_reportes::abrir();
        ASSERT_TRUE(marco.get());
        ASSERT_NE(marco->menu(), nullptr);
        ASSERT_TRUE(User::wait_until([this] { return QApplication::activeWindow() == marco->widget()->window(); }));
    }
    void TearDown() override
    {
        for (rt::Window* w : rt::Application::instance().open_windows())
            if (w != marco.get())
                w->close();
        w_marco_para_reportes::cerrar(marco);
        qz::gs_usuario.clear();
        qz::gs_empresa.clear();
    }

    ConexionDePrueba conexion;
    QString periodo_abierto;
    QString cuenta_de_detalle;
    rt::WeakRef<rt::Window> marco;
};

} // namespace

TEST_F(VentanasDelMenu, CadaVentanaQueAbreElMenuTomaElTecladoYEscapeLaCierra)
{
    int recorridas = 0;
    QStringList excepciones_usadas;
    for (const rt::MenuTable* tabla : m_zudevirare_frame::definition().tables) {
        for (const rt::MenuRow& fila : *tabla) {
            const QStringList clases = qz::acciones::clases_que_abre(fila.clicked);
            if (clases.isEmpty())
                continue;
            const QString nombre = fila.name;
            // An item the menu keeps disabled is never chosen.
            if (!fila.enabled)
                continue;
            if (razon_de_excepcion(nombre)) {
                excepciones_usadas << nombre;
                continue;
            }
            QStringList existentes;
            for (const QString& c : clases)
                if (rt::ClassRegistry::instance().contains(c))
                    existentes << c;
            // A class still to be written: the item says so, which its own test covers.
            if (existentes.isEmpty())
                continue;
            SCOPED_TRACE(nombre.toStdString() + " → " + existentes.join(u',').toStdString());
            rt::MenuItem* item = marco->menu()->find(nombre);
            ASSERT_NE(item, nullptr);

            UsuarioQueRecorreElMenu usuario;
            usuario.aceptar(nombre == QString::fromUtf8(k_piden_rango)
                                ? QMap<QString, QString>{{"periodo_inicio", periodo_abierto}, {"periodo_final", periodo_abierto}}
                            : pide_periodo(nombre) ? QMap<QString, QString>{{"periodo_inicio", periodo_abierto}}
                                                   : QMap<QString, QString>{});
            usuario.periodo = periodo_abierto;
            usuario.cuenta = cuenta_de_detalle;
            if (!item->activate()) {
                ADD_FAILURE() << "el elemento no se puede elegir";
                continue;
            }
            rt::Window* w = nullptr;
            const bool abierta = User::wait_until([&] {
                for (const QString& c : existentes)
                    if ((w = rt::Window::find_open(c)))
                        return true;
                return false;
            });
            if (!abierta) {
                ADD_FAILURE() << "no se abrió; se mostró: " << usuario.mostrados.join(QStringLiteral("; ")).toStdString();
                continue;
            }
            ++recorridas;
            rt::WeakRef<rt::Window> ventana(w);
            EXPECT_EQ(usuario.vistas_antes_del_formulario, QStringList());
            // A report takes the keyboard as it shows; a progress box of a slow read gives it back.
            // A window that closed itself (its form refused) has nothing to wait for.
            EXPECT_TRUE(User::wait_until([&] { return !ventana.get() || tiene_el_teclado(*ventana.get()); }, 120000))
                << "no tomó el teclado; foco en "
                << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nada")
                << "; se mostró: " << usuario.mostrados.join(QStringLiteral("; ")).toStdString();

            usuario.cerrando = true;
            if (QWidget* foco = QApplication::focusWidget(); foco && ventana.get() && ventana->widget()->isAncestorOf(foco))
                User::key(foco, Qt::Key_Escape);
            else if (ventana.get())
                User::key(ventana->widget(), Qt::Key_Escape);
            EXPECT_TRUE(User::wait_until([&] { return !ventana.get() || !ventana->is_open(); })) << "Escape no la cerró";
            rt::Application::process_posted();
            ASSERT_TRUE(marco.get() && marco->is_open());
            if (rt::Window* queda = ventana.get(); queda && queda->is_open())
                queda->close();
            rt::Application::process_posted();
        }
    }
    EXPECT_GT(recorridas, 30) << "el recorrido no encontró las ventanas del menú";
    for (const Excepcion& e : k_excepciones)
        EXPECT_TRUE(excepciones_usadas.contains(QString::fromUtf8(e.item))) << e.item << ": ya no está en el menú";
}
