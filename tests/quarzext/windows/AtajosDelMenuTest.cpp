#include "app/globals.h"
#include "app/w_zudevirare_frame.h"
#include "core/Application.h"
#include "core/ClassRegistry.h"
#include "db/Transaction.h"
#include "menu/Menu.h"
#include "support/FunctionOverride.h"
#include "support/quarzmain/ConexionDePrueba.h"
#include "testing/Answers.h"
#include "testing/User.h"
#include "win/Window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTableWidget>

#include <functional>
#include <vector>

using rt::testing::User;

namespace {

// The program's frame with its menus, its start-up left out.
class w_marco_con_atajos : public w_zudevirare_frame {
public:
    w_marco_con_atajos()
    {
        define_event(QStringLiteral("ue_postopen"), [](const rt::Args&) { return rt::Value(); });
    }
};

// Stands for a report class while the test runs: its opening is written down.
QStringList& abiertos()
{
    static QStringList lista;
    return lista;
}

class w_reporte_anotado : public rt::Window {
public:
    explicit w_reporte_anotado(const QString& clase) : rt::Window(rt::WindowType::MdiSheet)
    {
        set_class_name(clase);
        define_event(QStringLiteral("open"), [clase](const rt::Args&) {
            abiertos() << clase;
            return rt::Value();
        });
    }
};

// Alt with these letters runs the frame's report items (the trial balance, one account's
// movements, the statement of changes in equity and the purchase book of the VAT menu),
// whatever window of the frame has the keyboard.
const struct {
    int tecla;
    const char* abre;
} k_atajos[] = {
    {Qt::Key_B, "wr_balance_de_saldos"},
    {Qt::Key_M, "wr_movimiento_una_sola_cuenta"},
    {Qt::Key_P, "wr_ecpn"},
    {Qt::Key_C, "wr_iva_credito_v4"},
};

class AtajosDelMenu : public ::testing::Test {
protected:
    // A failed ASSERT here ends SetUp early, yet TearDown still runs, so it must cope with a null
    // marco and a partly filled reales_.
    void SetUp() override
    {
        qz::gs_usuario = QStringLiteral("admin");
        ASSERT_EQ(conexion.transaction()->select_into(QStringLiteral("SELECT FIRST 1 id_empresa FROM empresas ORDER BY id_empresa"), {},
                                                      {qz::gs_empresa}),
                  0);
        auto& registro = rt::ClassRegistry::instance();
        for (const auto& a : k_atajos) {
            const QString clase = QString::fromLatin1(a.abre);
            reales_.emplace_back(clase, registro.find(clase));
            registro.register_class(clase, [clase] { return std::make_unique<w_reporte_anotado>(clase); });
        }
        marco = dynamic_cast<w_zudevirare_frame*>(rt::Window::open_instance(std::make_unique<w_marco_con_atajos>()));
        ASSERT_NE(marco, nullptr);
        marco->widget()->setGeometry(20, 20, 1500, 950);
        marco->widget()->show();
        marco->menu()->trigger_event(QStringLiteral("of_habilitar_por_empresa"),
                                     {rt::Value(static_cast<rt::Object*>(marco->menu())), true});
        rt::Application::process_posted();
    }
    void TearDown() override
    {
        // The other windows go first, while the frame still exists; the frame is closed last, on
        // its own.
        for (rt::Window* w : rt::Application::instance().open_windows())
            if (w != marco)
                w->close();
        rt::Application::process_posted();
        if (marco) {
            marco->ib_salir_sin_confirmar = true;
            marco->close();
            rt::Application::process_posted();
        }
        for (const auto& [clase, fabrica] : reales_)
            rt::ClassRegistry::instance().register_class(clase, fabrica);
        qz::gs_usuario.clear();
        qz::gs_empresa.clear();
        abiertos().clear();
    }

    // A bank account of the company chosen in SetUp, whichever the database gives first. If the
    // query fails, the test is marked as failed but goes on with an empty text.
    QString cuenta_bancaria()
    {
        QString cuenta;
        EXPECT_EQ(conexion.transaction()->select_into(
                      QStringLiteral("SELECT FIRST 1 id_cuentabancaria FROM cuentas_bancarias WHERE idf_empresa = ?"),
                      {qz::gs_empresa}, {cuenta}),
                  0);
        return cuenta;
    }

    ConexionDePrueba conexion;
    // Not owned here: open_instance() took the unique_ptr. Null until the frame is open.
    w_zudevirare_frame* marco = nullptr;
    std::vector<std::pair<QString, rt::ClassRegistry::Factory>> reales_;
};

} // namespace

// The windows where these letters were once their own controls' ("Período", "Buscar",
// "Cerrar", "Marcados"): the letter now opens the report the menus say, every time.
TEST_F(AtajosDelMenu, AltWithAReportLetterOpensItsReportFromEveryWindowThatShowsThatLetter)
{
    // Stays in force for the whole test, so every window opened below sees one branch.
    FunctionOverride sucursales(QStringLiteral("f_cantidad_de_sucursales"), [](const rt::Args&) { return rt::Value(std::int16_t(1)); });
    const struct {
        const char* clase;
        bool hoja; // opened by the frame as a sheet, else plainly as the menus open it
    } ventanas[] = {
        {"w_documentos_contables", true},
        {"w_consulta_rapida_de_documentos", false},
        {"w_sucursales", false},
        {"w_reconciliacion", false},
    };
    for (const auto& v : ventanas) {
        SCOPED_TRACE(v.clase);
        const QString clase = QString::fromLatin1(v.clase);
        {
            // The reconciliation asks first for its bank account and month.
            rt::testing::Answers usuario;
            // The answers are queued before the window is opened, since it asks while opening.
            // They go out of scope only after the posted events have run.
            if (clase == u"w_reconciliacion")
                usuario.respond(QStringLiteral("w_seleccion_de_cuenta_bancaria"), cuenta_bancaria())
                    .respond(QStringLiteral("w_seleccion_de_periodo_conciliacion"), QStringLiteral("1"));
            if (v.hoja)
                marco->of_abrir_ventana(clase);
            else
                rt::Window::open(clase);
            rt::Application::process_posted();
        }
        rt::Window* w = rt::Window::find_open(clase);
        ASSERT_NE(w, nullptr);
        QWidget* arriba = w->widget()->window();
        for (const auto& a : k_atajos) {
            // Twice: an ambiguous key would go elsewhere every other time.
            for (int vez = 0; vez < 2; ++vez) {
                SCOPED_TRACE(std::string(a.abre) + (vez ? " again" : ""));
                w->bring_to_top();
                QApplication::setActiveWindow(arriba);
                // The key must be sent while the keyboard is inside the window under test, as that
                // is the case being checked; activating the window may take some turns of the
                // event loop.
                ASSERT_TRUE(User::wait_until([&] { return w->widget()->isAncestorOf(QApplication::focusWidget()); }));
                QWidget* foco = QApplication::focusWidget();
                // Emptied before each press, so the comparison below sees this press alone.
                abiertos().clear();
                User::system_key(arriba, a.tecla, Qt::AltModifier);
                rt::Application::process_posted();
                // Comparing whole lists demands exactly one opening: for Alt+B the list must be
                // just wr_balance_de_saldos. No report, another report or the same one twice all
                // fail. With four windows, four letters and two presses, this is checked 32 times.
                EXPECT_EQ(abiertos(), QStringList{QString::fromLatin1(a.abre)});
                EXPECT_NE(rt::Window::find_open(clase), nullptr) << "the window stays open";
                for (rt::Window* r : rt::Application::instance().open_windows())
                    if (r->class_name() == QString::fromLatin1(a.abre))
                        r->close();
                rt::Application::process_posted();
                EXPECT_TRUE(foco) << "the keyboard was somewhere in the window";
            }
        }
        // The answer to the question about unsaved changes has to be ready before close() is
        // called.
        rt::testing::Answers usuario;
        if (w->has_unsaved_changes())
            usuario.box(2);
        w->close();
        rt::Application::process_posted();
    }
}

// The key guide lists what the document window answers from its own table, as the window does.
TEST(GuiaDeTeclas, ListsEachWindowsKeysFromTheTableTheWindowUses)
{
    rt::Window* guia = rt::Window::open(QStringLiteral("w_guia_de_teclas"));
    ASSERT_NE(guia, nullptr);
    auto* tabla = guia->widget()->findChild<QTableWidget*>(QStringLiteral("dw_teclas"));
    ASSERT_NE(tabla, nullptr);
    QStringList filas;
    // Each row becomes one text, first column, equals sign, second column, as in "Ingreso de
    // documentos > Nuevo documento = Ctrl+N".
    for (int f = 0; f < tabla->rowCount(); ++f)
        filas << tabla->item(f, 0)->text() + QStringLiteral(" = ") + tabla->item(f, 1)->text();
    for (const char* fila : {"Ingreso de documentos > Nuevo documento = Ctrl+N", "Ingreso de documentos > Salvar el documento = F11",
                             "Ingreso de documentos > Agregar una línea = F4",
                             "Ingreso de documentos > Distribución del valor para el IVA = F6",
                             "Ingreso de documentos > Quitar la línea (en las líneas) = Ctrl+Supr",
                             "Ingreso de documentos > Cargos por aplicar (documentos que los aplican) = Tab desde «Quitar línea»"})
        EXPECT_EQ(filas.count(QString::fromUtf8(fila)), 1) << fila << "\n" << filas.join(u'\n').toStdString();
    guia->close();
    rt::Application::process_posted();
}
