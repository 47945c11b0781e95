/*
 * Runs the start-up of w_zudevirare_frame and the events that follow it, against a test database
 * and with the program's global functions overridden. The sequence under test is connection,
 * database check, login, version alert and company choice, and a failure in one of the first three
 * must close the frame before the next step. Tests set up their login override and an Answers
 * object first, then call start(), trigger events by name and compare globals, title, registry
 * values and recorded boxes. The qz globals, the registry key, the default locale and the printer
 * are shared by the process, so the fixture or the test sets or restores those it changes.
 */
#include "app/globals.h"
#include "app/n_empresa_actual.h"
#include "app/w_zudevirare_frame.h"
#include "core/Application.h"
#include "db/Transaction.h"
#include "platform/Registry.h"
#include "services/n_administrador_de_conexiones.h"
#include "support/FunctionOverride.h"
#include "support/quarzmain/ConexionDePrueba.h"
#include "testing/Answers.h"
#include "win/PrinterSetup.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QFileInfo>
#include <QMainWindow>
#include <QPrinter>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>

using rt::testing::Answers;

namespace {

// The overridden status functions answer with a 16-bit integer, so the literal is narrowed here
// before it is wrapped.
rt::Value v16(int n) { return rt::Value(std::int16_t(n)); }

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qz::gs_version = QStringLiteral("2.25.0423a");
        qz::gs_titulo_programa = QStringLiteral("Quarzelo Contador");
        qz::gs_registro_clave = QStringLiteral("HKEY_CURRENT_USER\\Software\\PruebaArranque");
        qz::gs_registro_subclave = QStringLiteral("Marco");
        rt::Application::instance().toolbar_text = true; // as the application's open event leaves it
        // Removes toolbar settings saved by an earlier test, so that a value found later was
        // written by the frame of this one.
        rt::Registry::remove_key(w_zudevirare_frame::clave_registro());
        rt::Transaction* tr = conexion_.transaction();
        ASSERT_EQ(tr->select_into(QStringLiteral("SELECT FIRST 1 id_empresa, nit, nombre FROM empresas"), {},
                                  {rt::Into(empresa_), rt::Into(nit_), rt::Into(nombre_)}),
                  0);
    }
    // One test makes German the default locale. Restoring it here rather than in that test also
    // covers the case where an assertion ends it early.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // Opens the frame and runs its start-up routine.
    w_zudevirare_frame* start()
    {
        // The login override and the Answers must already exist in the caller, because the posted
        // start-up runs inside this call. When start-up ends the program the frame has been closed
        // by the time this returns, so tests of that path ignore the pointer.
        auto* frame = dynamic_cast<w_zudevirare_frame*>(rt::Window::open(QStringLiteral("w_zudevirare_frame")));
        EXPECT_NE(frame, nullptr);
        rt::Application::process_posted();
        return frame;
    }
    void finish(w_zudevirare_frame* frame)
    {
        // A frame that is already closed is left alone, but posted work is drained in either case
        // so that none of it reaches the next test.
        if (frame && frame->is_open()) {
            frame->ib_salir_sin_confirmar = true;
            frame->close();
        }
        rt::Application::process_posted();
    }

    ConexionDePrueba conexion_;
    QString empresa_, nit_, nombre_;
    // Defaults for a start-up that goes through: connected, database accepted, no newer version. A
    // test that needs another result declares its own override of the same name, which takes
    // precedence while it is in scope.
    FunctionOverride conectar_{QStringLiteral("f_conexion_inicial"), [](const rt::Args&) { return v16(1); }};
    FunctionOverride revisar_{QStringLiteral("f_revisar_base_de_datos"), [](const rt::Args&) { return v16(1); }};
    FunctionOverride version_{QStringLiteral("f_ultima_version"), [](const rt::Args&) { return rt::Value(QString()); }};
};

} // namespace

TEST_F(StartupTest, FailedConnectionEndsWithoutQuestionsAndSavesTheToolbar)
{
    int logins = 0;
    FunctionOverride conectar(QStringLiteral("f_conexion_inicial"), [](const rt::Args&) { return v16(-1); });
    FunctionOverride login(QStringLiteral("f_ingreso_de_usuario"), [&](const rt::Args&) {
        ++logins;
        return rt::Value(QStringLiteral("admin"));
    });
    Answers answers; // nothing may be asked
    start();
    EXPECT_TRUE(rt::Application::instance().open_windows().isEmpty());
    EXPECT_EQ(logins, 0);
    // SetUp removed the key, so these values prove that the frame saves its toolbar even when the
    // connection fails. Text is "1" because toolbar_text was set to true.
    EXPECT_EQ(rt::Registry::get(w_zudevirare_frame::clave_registro(), QStringLiteral("Posicion")), QStringLiteral("1"));
    EXPECT_EQ(rt::Registry::get(w_zudevirare_frame::clave_registro(), QStringLiteral("Text")), QStringLiteral("1"));
    rt::Application::process_posted();
}

TEST_F(StartupTest, EmptyUserEndsBeforeTheVersionAlertAndTheCompany)
{
    int version_calls = 0;
    FunctionOverride login(QStringLiteral("f_ingreso_de_usuario"), [](const rt::Args&) { return rt::Value(QString()); });
    // "9.99" is later than the running version, so the alert would appear if start-up got that
    // far. The counter shows that the lookup is not even made.
    FunctionOverride version(QStringLiteral("f_ultima_version"), [&](const rt::Args&) {
        ++version_calls;
        return rt::Value(QStringLiteral("9.99"));
    });
    Answers answers;
    start();
    EXPECT_TRUE(rt::Application::instance().open_windows().isEmpty());
    EXPECT_EQ(version_calls, 0);
    rt::Application::process_posted();
}

TEST_F(StartupTest, AFailedDatabaseCheckEndsBeforeTheLogin)
{
    int logins = 0;
    // The connection still succeeds through the fixture's override, so it is the -1 from the
    // database check that stops start-up before the login.
    FunctionOverride revisar(QStringLiteral("f_revisar_base_de_datos"), [](const rt::Args&) { return v16(-1); });
    FunctionOverride login(QStringLiteral("f_ingreso_de_usuario"), [&](const rt::Args&) {
        ++logins;
        return rt::Value(QStringLiteral("admin"));
    });
    Answers answers; // the check has told the user; nothing more is asked
    start();
    EXPECT_TRUE(rt::Application::instance().open_windows().isEmpty());
    EXPECT_EQ(logins, 0);
    rt::Application::process_posted();
}

TEST_F(StartupTest, VersionAlertComparesAsText)
{
    struct Case { const char* latest; bool alert; };
    // The versions are compared character by character, not as numbers. Against "2.25.0423a",
    // "2.3.0101" counts as later because '3' > '2' at the third character, while "2.100.0101"
    // counts as earlier because '1' < '2'. "2.25.0423" is a prefix of the running version and so
    // sorts before it, and an empty text raises no alert.
    const Case cases[] = {{"2.25.0423a", false}, {"2.25.0423b", true}, {"2.26.0101", true}, {"2.3.0101", true},
                          {"2.100.0101", false}, {"2.25.0423", false}, {"", false}};
    FunctionOverride login(QStringLiteral("f_ingreso_de_usuario"), [](const rt::Args&) { return rt::Value(QStringLiteral("admin")); });
    Answers boxes;
    // Start-up is taken through without a company: the chooser answers "(NULL!ID)" and the box
    // reports that none was selected. The version event can then be triggered alone for each case.
    boxes.respond(QStringLiteral("w_seleccion_de_empresa"), QStringLiteral("(NULL!ID)")).box(1);
    auto* frame = start();
    ASSERT_NE(frame, nullptr);
    qz::gs_url_descarga = QStringLiteral("http://127.0.0.1:9/descarga");
    for (const Case& c : cases) {
        QString latest = QString::fromLatin1(c.latest);
        QStringList downloads;
        FunctionOverride version(QStringLiteral("f_ultima_version"), [&](const rt::Args&) { return rt::Value(latest); });
        FunctionOverride download(QStringLiteral("f_descargar_version"), [&](const rt::Args& a) {
            downloads.append(a.value(0).to_string());
            return rt::Value();
        });
        {
            Answers answers;
            // The box is queued just for the cases that must alert, with the full text including
            // the version, and answered 1 (Yes) so that the download follows.
            if (c.alert)
                answers.box(QStringLiteral("Usted está corriendo la versión 2.25.0423a y la última versión es la ") + latest +
                                QStringLiteral(".  ¿Desea descargar la nueva versión?"),
                            1);
            frame->trigger_event(QStringLiteral("ue_check_version"));
            if (c.alert) {
                ASSERT_EQ(answers.boxes().size(), 1) << c.latest;
                EXPECT_EQ(answers.boxes()[0].title, QStringLiteral("Alerta"));
                // Button 2 is the default, so pressing Enter does not start a download.
                EXPECT_EQ(answers.boxes()[0].default_button, 2);
            }
        }
        // After Yes the download function must have been called once, with the address held in
        // gs_url_descarga; without an alert it must not be called.
        EXPECT_EQ(downloads, c.alert ? QStringList{qz::gs_url_descarga} : QStringList()) << c.latest;
    }
    finish(frame);
}

TEST_F(StartupTest, FullStartOpensTheChosenCompany)
{
    FunctionOverride login(QStringLiteral("f_ingreso_de_usuario"), [](const rt::Args&) { return rt::Value(QStringLiteral("admin")); });
    Answers answers;
    answers.respond(QStringLiteral("w_seleccion_de_empresa"), empresa_);
    auto* frame = start();
    ASSERT_NE(frame, nullptr);
    // Confirms that the company chooser was really opened, and that the company was not taken from
    // somewhere else.
    EXPECT_TRUE(answers.all_used());
    EXPECT_EQ(qz::gs_usuario, QStringLiteral("admin"));
    EXPECT_EQ(qz::gs_empresa, empresa_);
    // With a company open the brackets hold its nit, followed by its name. Without one they hold
    // the user instead, as in "[admin ]".
    EXPECT_EQ(frame->title(), QStringLiteral("Quarzelo Contador 2.25.0423a [") + nit_ + QStringLiteral("] ") + nombre_);
    // The edit mask is not set by this test, so a filled one shows that the company's data was
    // loaded along with its key.
    EXPECT_FALSE(qz::gs_mascara_edicion_cuenta.isEmpty());
    EXPECT_FALSE(frame->ib_primera_vez);
    finish(frame);
}

TEST_F(StartupTest, RegionalSettingsThatReadOtherwiseWarnOnce)
{
    // Must come before start(), since the check belongs to start-up. German writes the decimal
    // comma and the thousands point, so 1.234,5 is read differently from 1,234.5.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    FunctionOverride login(QStringLiteral("f_ingreso_de_usuario"), [](const rt::Args&) { return rt::Value(QStringLiteral("admin")); });
    Answers answers;
    answers.respond(QStringLiteral("w_seleccion_de_empresa"), empresa_).box(1);
    auto* frame = start();
    // Exactly one box: the warning must not be repeated while start-up continues to the company.
    ASSERT_EQ(answers.boxes().size(), 1);
    EXPECT_EQ(answers.boxes()[0].title,
              QStringLiteral("La configuración regional de esta computadora no es compatible con el programa. "));
    EXPECT_TRUE(answers.boxes()[0].text.startsWith(
        QStringLiteral("En 'Configuración Regional' del Panel de Control asegúrese de escoger un país:\r\n\r\n1) ")));
    finish(frame);
}

TEST_F(StartupTest, CompanySelectionCases)
{
    FunctionOverride login(QStringLiteral("f_ingreso_de_usuario"), [](const rt::Args&) { return rt::Value(QStringLiteral("admin")); });
    // These answers serve start-up alone. The blocks below create their own Answers, so what is
    // queued in one case cannot be used up by another.
    Answers first;
    first.respond(QStringLiteral("w_seleccion_de_empresa"), empresa_);
    auto* frame = start();
    ASSERT_EQ(qz::gs_empresa, empresa_);

    {   // An empty answer keeps the open company and loads it again.
        Answers answers;
        answers.respond(QStringLiteral("w_seleccion_de_empresa"), QString());
        frame->trigger_event(QStringLiteral("ue_seleccionar_empresa"));
        EXPECT_EQ(qz::gs_empresa, empresa_);
    }
    {   // "(NULL!ID)": no company.
        Answers answers;
        answers.respond(QStringLiteral("w_seleccion_de_empresa"), QStringLiteral("(NULL!ID)"))
            .box(QStringLiteral("No se ha seleccionado empresa"), 1);
        frame->trigger_event(QStringLiteral("ue_seleccionar_empresa"));
        EXPECT_TRUE(qz::gs_empresa.isEmpty());
        EXPECT_TRUE(qz::gs_nit_empresa.isEmpty());
        EXPECT_EQ(frame->title(), QStringLiteral("Quarzelo Contador 2.25.0423a [admin ]"));
    }
    {   // A key that cannot be loaded: the error, and nothing of the old company stays.
        Answers answers;
        // Two answers, used in order by the two events below. The first loads a real company, so
        // that there is something to clear when the second gives a key that does not exist.
        answers.respond(QStringLiteral("w_seleccion_de_empresa"), empresa_).respond(QStringLiteral("w_seleccion_de_empresa"), QStringLiteral("NO-EXISTE"));
        frame->trigger_event(QStringLiteral("ue_seleccionar_empresa"));
        // Queued between the two events, so the error box belongs to the second; the first had no
        // box prepared and must load without one.
        answers.box(QStringLiteral("No puedo recuperar los datos de la empresa"), 1);
        frame->trigger_event(QStringLiteral("ue_seleccionar_empresa"));
        // After a failed load the key, name and mask are all empty and the title is the one for no
        // company, so no mixture of old and new data remains.
        EXPECT_TRUE(qz::gs_empresa.isEmpty());
        EXPECT_TRUE(qz::gs_nombre_empresa.isEmpty());
        EXPECT_TRUE(qz::gs_mascara_cuenta.isEmpty());
        EXPECT_EQ(frame->title(), QStringLiteral("Quarzelo Contador 2.25.0423a [admin ]"));
    }
    finish(frame);
}

TEST_F(StartupTest, IntegrityWarningsInOrder)
{
    FunctionOverride login(QStringLiteral("f_ingreso_de_usuario"), [](const rt::Args&) { return rt::Value(QStringLiteral("admin")); });
    Answers first;
    first.respond(QStringLiteral("w_seleccion_de_empresa"), empresa_);
    // The frame starts before the checks are overridden, so the warnings under test come from the
    // later ue_seleccionar_empresa and not from start-up.
    auto* frame = start();

    // The results cover the ways a check can answer: 1 and 3 are problems found, 0 is none, -2 is
    // a negative result and c6 returns null. The last three must stay silent.
    FunctionOverride c1(QStringLiteral("f_operaciones_con_cuenta_error"), [](const rt::Args&) { return v16(1); });
    FunctionOverride c2(QStringLiteral("f_tipos_de_documento_con_sucursal_ajena"), [](const rt::Args&) { return v16(0); });
    FunctionOverride c3(QStringLiteral("f_documentos_con_sucursal_ajena"), [](const rt::Args&) { return v16(3); });
    FunctionOverride c4(QStringLiteral("f_tipos_de_documento_con_cuenta_bancaria_ajena"), [](const rt::Args&) { return v16(-2); });
    FunctionOverride c5(QStringLiteral("f_hay_documentos_descuadrados"), [](const rt::Args&) { return rt::Value(true); });
    FunctionOverride c6(QStringLiteral("f_operaciones_en_cuentas_totalizadoras"), [](const rt::Args&) { return rt::Value(); });
    Answers answers;
    answers.respond(QStringLiteral("w_seleccion_de_empresa"), empresa_);
    // Seven boxes: three for c1 (problem, advice, way to correct it), three for c3 and one for c5.
    for (int i = 0; i < 7; ++i)
        answers.box(1);
    frame->trigger_event(QStringLiteral("ue_seleccionar_empresa"));
    QStringList seen;
    for (const auto& b : answers.boxes())
        seen.append(b.title + QStringLiteral(" / ") + b.text);
    // The comparison covers order as well as text. The 3 returned by c3 appears in its message,
    // while the 1 returned by c1 gives a sentence without a number.
    EXPECT_EQ(seen, (QStringList{
        "Advertencia de error grave / Esta empresa tiene documentos con cuentas que no están asociadas a la empresa",
        "Advertencia de error grave / No continue operando así y corríjalo.",
        "Forma de corregir / Ayuda ->Departamento de soporte->Correcciones automatizadas ->Corrección de problemas de cuentas de otras empresas",
        "Advertencia de error grave / Esta empresa tiene 3 'Documentos Contables' con sucursales que no están asociadas a la empresa",
        "Advertencia de error grave / No continue operando así y corríjalo.",
        "Forma de corregir / Ayuda ->Departamento de soporte->Correcciones automatizadas ->Corrección de problemas de sucursales de otras empresas",
        "Advertencia / Esta empresa tiene documentos contables descuadrados.  Puede consultar Reportes -> Monitoreo del administrador -> Errores y validaciones -> Errores de asientos descuadrados",
    }));
    finish(frame);
}

TEST(MascaraDeCuenta, EditMaskAndLevelPattern)
{
    struct Case { const char* mask; const char* edit; const char* pattern; int levels; };
    // In the edit mask '#' becomes '@' and the separators stay. In the pattern each '#' becomes
    // the number of its level and each separator becomes '-', so "#.##.###" gives "1-22-333".
    // Level 10 takes two characters per '#', which turns its "##" into "1010" and makes the
    // pattern longer than the mask. A level counts once it has a '#', so ".." has none.
    const Case cases[] = {
        {"#.##.###", "@.@@.@@@", "1-22-333", 3},
        {"##-##-##", "@@-@@-@@", "11-22-33", 3},
        {"", "", "", 0},
        {"#.#.#.#.#.#.#.#.#.##", "@.@.@.@.@.@.@.@.@.@@", "1-2-3-4-5-6-7-8-9-1010", 10},
        {"##.", "@@.", "11-", 1}, // a trailing separator opens no level
        {"..", "..", "--", 0},
    };
    for (const Case& c : cases) {
        QString edit, pattern;
        // Starts at -1, which no case expects, so a conversion that leaves the count unwritten
        // fails even where the answer is 0.
        std::int16_t levels = -1;
        n_empresa_actual::convertir_mascara(QString::fromLatin1(c.mask), edit, pattern, &levels);
        EXPECT_EQ(edit.toStdString(), c.edit);
        EXPECT_EQ(pattern.toStdString(), c.pattern);
        EXPECT_EQ(levels, c.levels) << c.mask;
    }
}

TEST_F(StartupTest, MasterSearchOpensTheSearchSheetWithTheText)
{
    FunctionOverride login(QStringLiteral("f_ingreso_de_usuario"), [](const rt::Args&) { return rt::Value(QStringLiteral("admin")); });
    Answers answers;
    answers.respond(QStringLiteral("w_seleccion_de_empresa"), empresa_);
    auto* frame = start();
    ASSERT_NE(frame, nullptr);
    // A different text is left in the shared message object, to show that the search uses the
    // event's argument "caja" and not this one.
    rt::Application::instance().message().string_parm = QStringLiteral("otra cosa");
    frame->trigger_event(QStringLiteral("ue_hacer_busqueda"), {QStringLiteral("caja")});
    rt::Window* sheet = frame->active_sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->class_name(), QStringLiteral("ws_busqueda_inteligente"));
    auto* table = sheet->widget()->findChild<QTableWidget*>(QStringLiteral("dw_resultados"));
    ASSERT_NE(table, nullptr);
    // Without this an empty result would pass, since the loop below would have nothing to check.
    ASSERT_GT(table->rowCount(), 0);
    // The text may be found in either of the first two columns, and case is ignored.
    for (int r = 0; r < table->rowCount(); ++r)
        EXPECT_TRUE(table->item(r, 1)->text().contains(QStringLiteral("caja"), Qt::CaseInsensitive) ||
                    table->item(r, 0)->text().contains(QStringLiteral("caja"), Qt::CaseInsensitive));
    EXPECT_EQ(frame->of_hojas_abiertas(), 0) << "the search sheet is not listed";
    finish(frame);
}

TEST_F(StartupTest, SheetRoutinesCloseAndPrintTheActiveSheet)
{
    FunctionOverride login(QStringLiteral("f_ingreso_de_usuario"), [](const rt::Args&) { return rt::Value(QStringLiteral("admin")); });
    Answers answers;
    answers.respond(QStringLiteral("w_seleccion_de_empresa"), empresa_);
    auto* frame = start();
    ASSERT_NE(frame, nullptr);
    // With no sheet open, closing reports -1 while printing returns 1. No printer answer has been
    // queued at this point, so printing must not ask for one.
    EXPECT_EQ(frame->ue_cerrar_hoja(), -1) << "no sheet";
    EXPECT_EQ(frame->ue_imprimir_pantalla(), 1);

    frame->trigger_event(QStringLiteral("ue_hacer_busqueda"), {QStringLiteral("caja")});
    ASSERT_NE(frame->active_sheet(), nullptr);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("pantalla.pdf"));
    // The printer object is shared by the process. Sending its output to a file lets the test see
    // whether something was printed, and the name is cleared again below so that later printing
    // does not go to this temporary folder.
    rt::PrinterSetup::printer().setOutputFileName(pdf);
    {
        Answers cancel;
        // A cancelled printer dialog also returns 1, so the return value cannot tell it from a
        // print; the missing file does.
        cancel.printer_setup(0);
        EXPECT_EQ(frame->ue_imprimir_pantalla(), 1);
        EXPECT_FALSE(QFileInfo::exists(pdf));
    }
    {
        Answers accept;
        accept.printer_setup(1);
        EXPECT_EQ(frame->ue_imprimir_pantalla(), 1);
        // QFileInfo gives size 0 for a file that does not exist, so this proves both that the file
        // was made and that it has content.
        EXPECT_GT(QFileInfo(pdf).size(), 0);
        // No progress message may be left in the status bar once printing is done.
        EXPECT_EQ(frame->main_window()->statusBar()->currentMessage(), QString());
    }
    rt::PrinterSetup::printer().setOutputFileName(QString());
    EXPECT_EQ(frame->ue_cerrar_hoja(), 1);
    EXPECT_EQ(frame->active_sheet(), nullptr);
    finish(frame);
}

TEST_F(StartupTest, NoCompanyInTheDatabase)
{
    // Opened on top of the fixture's connection, which has companies. Being a local, it is
    // destroyed before that one.
    ConexionDePrueba vacia(TestDatabase::Content::Schema); // the schema without companies
    FunctionOverride login(QStringLiteral("f_ingreso_de_usuario"), [](const rt::Args&) { return rt::Value(QStringLiteral("admin")); });
    Answers answers; // no chooser and no "No se ha seleccionado empresa"
    auto* frame = start();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(qz::gs_empresa.isEmpty());
    EXPECT_EQ(frame->title(), QStringLiteral("Quarzelo Contador 2.25.0423a [admin ]"));
    finish(frame);
}

TEST_F(StartupTest, ToolbarSettingsRoundTripAndExitQuestion)
{
    const QString key = w_zudevirare_frame::clave_registro();
    struct Case { const char* posicion; const char* text; const char* saved_posicion; const char* saved_text; };
    // Positions "0" and "3" are kept, while "5" and "arriba" are not accepted and are saved as
    // "1". For the text setting "0" and "1" are kept, and "no" and an empty value are saved as
    // "1".
    const Case cases[] = {{"0", "0", "0", "0"}, {"3", "1", "3", "1"}, {"5", "no", "1", "1"}, {"arriba", "", "1", "1"}};
    FunctionOverride conectar(QStringLiteral("f_conexion_inicial"), [](const rt::Args&) { return v16(-1); });
    for (const Case& c : cases) {
        // Reset for each case, so that the "0" read in the first one does not carry over into the
        // next.
        rt::Application::instance().toolbar_text = true;
        rt::Registry::set(key, QStringLiteral("Posicion"), QString::fromLatin1(c.posicion));
        rt::Registry::set(key, QStringLiteral("Text"), QString::fromLatin1(c.text));
        // Opened without start(), so the posted start-up has not run yet and the frame is still
        // open for the exit question, although the connection is set to fail.
        auto* frame = dynamic_cast<w_zudevirare_frame*>(rt::Window::open(QStringLiteral("w_zudevirare_frame")));
        ASSERT_NE(frame, nullptr);
        {
            Answers no;
            no.box(QStringLiteral("¿Está seguro que desea abandonar el programa?"), 2);
            frame->trigger_event(QStringLiteral("ue_terminar"));
            EXPECT_TRUE(frame->is_open()) << "No keeps the program open";
        }
        // Answering No must leave the registry untouched: the raw value, even an unacceptable one
        // such as "5", is still there until the program really ends.
        EXPECT_EQ(rt::Registry::get(key, QStringLiteral("Posicion")), QString::fromLatin1(c.posicion)) << "nothing written yet";
        Answers yes;
        yes.box(QStringLiteral("¿Está seguro que desea abandonar el programa?"), 1);
        frame->trigger_event(QStringLiteral("ue_terminar"));
        // The posted work is run before the registry is read, so that the exit is complete when
        // the saved values are compared.
        rt::Application::process_posted();
        EXPECT_EQ(rt::Registry::get(key, QStringLiteral("Posicion")), QString::fromLatin1(c.saved_posicion)) << c.posicion;
        EXPECT_EQ(rt::Registry::get(key, QStringLiteral("Text")), QString::fromLatin1(c.saved_text)) << c.text;
    }
    // The Application object outlives this test, so the value the fixture expects is put back.
    rt::Application::instance().toolbar_text = true;
}
