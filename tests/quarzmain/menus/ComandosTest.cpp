/*
 * Activates menu commands of the frame window and checks what each one opens, asks, calls or
 * posts. A fresh frame is opened for each test, and its effects are read back from four places:
 * the shared list aperturas() for windows and some events, llamadas() for program functions, the
 * frame's eventos, and an Answers object for dialogs and boxes. Answers are queued before the
 * command runs, because the dialog comes up inside activate() or trigger(). The lists keep growing
 * until cleared, so loops empty the ones they count before each case.
 */
#include "app/globals.h"
#include "core/Application.h"
#include "menu/Menu.h"
#include "menu/MenuBinder.h"
#include "menus_de_prueba.h"
#include "testing/Answers.h"
#include "testing/FakeDesktop.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>

namespace {

// The windows outside the menus that the commands open.
const QStringList k_ventanas = {"w_clientes_y_proveedores", "w_monedas",          "w_cuentas_puc",
                                "w_cuentas_cuadraticas",    "w_empresas",         "w_sucursales",
                                "w_cuentas_contables",      "w_cuentas_bancarias", "w_tipos_de_documento",
                                "w_periodos_fiscales",      "w_grupos_de_activos_fijos", "w_activos_fijos",
                                "w_usuarios",               "w_asignacion_de_derechos", "w_eliminar_empresa",
                                "w_backup_firebird",        "w_restore_firebird", "w_barras_de_botones"};
// Program functions replaced by recorders. A call is noted as its name with the arguments in text,
// such as "f_exportar_empresa(7, false, 2)", and returns whatever responder() stored for that
// name.
const QStringList k_funciones = {"f_operaciones_con_cuenta_error", "f_nits_en_blanco", "f_exportar_empresa",
                                 "f_vaciar_base_de_datos", "f_calculadora_del_sistema", "f_mejorar_rendimiento"};

// Fixture that owns the recorders but only watches the frame. Tests start with no company open, so
// one that needs a company sets qz::gs_empresa itself.
class Comandos : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The commands open windows by class name, so the names have to be registered before any
        // command runs.
        registrar_ventanas_de_prueba(k_ventanas);
        // The list is shared by all tests in the process, and entries from an earlier one would
        // upset the size checks.
        aperturas().clear();
        // The downcast holds because the instance handed over is built right here as a
        // w_marco_de_prueba.
        marco_ = static_cast<w_marco_de_prueba*>(rt::Window::open_instance(std::make_unique<w_marco_de_prueba>()));
        ASSERT_NE(marco(), nullptr);
        // Runs whatever the opening posted, so that it does not arrive later among the events a
        // test is counting.
        rt::Application::process_posted();
    }
    void TearDown() override
    {
        // The other windows go first, while the frame still exists to be told apart from them.
        cerrar_las_demas();
        // The exit tests have already closed the frame by now, and then there is nothing left to
        // close.
        if (w_marco_de_prueba* m = marco()) {
            // Without this flag the close would ask for confirmation, and no answer is queued
            // here.
            m->ib_salir_sin_confirmar = true;
            m->close();
        }
        rt::Application::process_posted();
        // The company is a global and would otherwise carry over into the next test, where the
        // commands that require one would stop refusing.
        qz::gs_empresa.clear();
    }

    w_marco_de_prueba* marco() const { return marco_.get(); }
    rt::MenuItem* opcion(const QString& nombre) const { return marco()->menu()->find(nombre); }
    QStringList& llamadas() { return funciones_.llamadas; }
    void responder(const QString& funcion, const rt::Value& valor) { funciones_.respuestas.insert(funcion, valor); }

    // Leaves the frame as the only open window, then runs the posted work of the closings so the
    // next case starts with an empty queue.
    void cerrar_las_demas()
    {
        for (rt::Window* w : rt::Application::instance().open_windows())
            if (w != marco())
                w->close();
        rt::Application::process_posted();
    }

    FuncionesDePrueba funciones_{k_funciones};
    // Turns null once the frame is closed, which is how the exit tests see that the program was
    // left. After that opcion() must not be called, since it goes through marco() unchecked.
    rt::WeakRef<w_marco_de_prueba> marco_;
};

} // namespace

TEST_F(Comandos, EachCatalogueCommandOpensItsWindowPlainlyWithoutAParameter)
{
    // Currencies and quadratic accounts refuse to open without a company, so one is set for the
    // whole table.
    qz::gs_empresa = QStringLiteral("1");
    const struct {
        const char* opcion;
        const char* ventana;
    } casos[] = {
        {"m_clientesyproveedores", "w_clientes_y_proveedores"},
        {"m_monedas", "w_monedas"},
        {"m_cuentascontablesdeadministracióntributaria", "w_cuentas_puc"},
        {"m_cuentasparaconciliacióncuadrática", "w_cuentas_cuadraticas"},
        {"m_crearyredefinirempresas", "w_empresas"},
        {"m_sucursalesenfuturasversiones", "w_sucursales"},
        {"m_nomenclatura", "w_cuentas_contables"},
        {"m_cuentasbancarias", "w_cuentas_bancarias"},
        {"m_documentosquemanejalaempresa", "w_tipos_de_documento"},
        {"m_períodoscontables", "w_periodos_fiscales"},
        {"m_departamentosparaactivosfijos", "w_grupos_de_activos_fijos"},
        {"m_configuracion_af", "w_activos_fijos"},
        {"m_usuarios", "w_usuarios"},
        {"m_asignacióndederechos", "w_asignacion_de_derechos"},
        {"m_eliminarunatotalmenteunaempresa", "w_eliminar_empresa"},
        {"m_sacarbackupexterno", "w_backup_firebird"},
        {"m_restaurarbackupexternocreararchivodebasededatos", "w_restore_firebird"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.opcion);
        aperturas().clear();
        // Whatever an earlier command left in the message object.
        rt::Application::instance().message().string_parm = QStringLiteral("P");
        // Menu names carry accents and need UTF-8; the window names are plain ASCII, so Latin-1 is
        // enough for them.
        ASSERT_NE(opcion(QString::fromUtf8(c.opcion)), nullptr);
        EXPECT_TRUE(opcion(QString::fromUtf8(c.opcion))->activate());
        ASSERT_EQ(aperturas().size(), 1);
        EXPECT_EQ(aperturas()[0].clase, QString::fromLatin1(c.ventana));
        EXPECT_FALSE(aperturas()[0].es_hoja) << "a plain open, not a sheet of the frame";
        EXPECT_EQ(marco()->of_hojas_abiertas(), 0);
        // Closed before the next case, so that each command is tried with the frame alone.
        cerrar_las_demas();
    }
    // Checked once after the loop: none of these commands may call a program function on its way
    // to the window.
    EXPECT_TRUE(llamadas().isEmpty());
}

TEST_F(Comandos, CustomersAndSuppliersAlwaysStartFromAnEmptyParameterByMenuKeyOrButton)
{
    qz::gs_empresa = QStringLiteral("1");
    rt::MenuItem* clientes = opcion(QStringLiteral("m_clientesyproveedores"));
    EXPECT_EQ(marco()->menu()->item_for_shortcut(1138), clientes) << "Shift+F3";
    QAction* boton = marco()->menu_binder()->toolbar_action(QStringLiteral("m_clientesyproveedores"));
    ASSERT_NE(boton, nullptr);
    EXPECT_EQ(boton->text(), QStringLiteral("Proveedores"));
    // The first pass goes through the menu item, which the shortcut also resolves to, and the
    // second through the toolbar button.
    for (int vez = 0; vez < 2; ++vez) {
        aperturas().clear();
        // A leftover "C" makes the check meaningful: the window sees an empty parameter only if
        // the command clears it. In Qt a null and an empty QString compare equal, so either
        // passes.
        rt::Application::instance().message().string_parm = QStringLiteral("C");
        if (vez == 0)
            clientes->activate();
        else
            boton->trigger();
        ASSERT_EQ(aperturas().size(), 1);
        EXPECT_EQ(aperturas()[0].string_parm, QString());
        cerrar_las_demas();
    }
}

// Relies on the fixture leaving qz::gs_empresa empty; the same two commands open their windows in
// the catalogue test, where it is "1".
TEST_F(Comandos, CurrenciesAndQuadraticAccountsAskForACompanyFirst)
{
    const struct {
        const char* opcion;
        const char* mensaje;
    } casos[] = {
        {"m_monedas", "Seleccione primero una empresa: las monedas son de cada empresa."},
        {"m_cuentasparaconciliacióncuadrática",
         "Seleccione primero una empresa: las cuentas para conciliación cuadrática se trabajan con una empresa abierta."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.opcion);
        aperturas().clear();
        rt::testing::Answers answers;
        // Queues button 1 for the box with exactly this text; the size check below then shows that
        // it came up once.
        answers.box(QString::fromUtf8(c.mensaje), 1);
        opcion(QString::fromUtf8(c.opcion))->activate();
        EXPECT_TRUE(aperturas().isEmpty()) << "no window, so nothing is written without a company";
        ASSERT_EQ(answers.boxes().size(), 1);
        EXPECT_EQ(answers.boxes()[0].title, QStringLiteral("Alerta"));
    }
}

TEST_F(Comandos, FrameEventsOfTheFileMenu)
{
    // Menú por selección is posted: the frame shows the tree after the click has ended.
    opcion(QStringLiteral("m_menúporselección"))->activate();
    // Still empty straight after the click. The event arrives only when the queue is run, so a
    // direct call in place of the post would fail here.
    EXPECT_TRUE(marco()->eventos.isEmpty());
    rt::Application::process_posted();
    EXPECT_EQ(marco()->eventos, QStringList{"ue_smenu_display"});

    // In the frame the sheet commands answer nothing, their keys included.
    for (int atajo : {324, 371, 336})
        EXPECT_EQ(marco()->menu()->item_for_shortcut(atajo), nullptr) << atajo;
    // The item exists in the frame's menu but activate() returns false, whereas on a sheet the
    // same item works.
    EXPECT_FALSE(opcion(QStringLiteral("m_print_query"))->activate());

    // Abrir: an answer of 1 or none is quiet; anything else says the frame has no such logic.
    opcion(QStringLiteral("m_open"))->set_enabled(true);
    // Covers the success value, no answer at all, and two different integers that are neither.
    const rt::Value respuestas[] = {rt::Value(std::int16_t(1)), rt::Value(), rt::Value(std::int16_t(-1)), rt::Value(std::int16_t(0))};
    for (const rt::Value& r : respuestas) {
        SCOPED_TRACE(r.is_null() ? std::string("null") : r.to_string().toStdString());
        marco()->respuesta_de_ue_open = r;
        rt::testing::Answers answers;
        // Null is ruled out first, so the default of int_or() does not decide for it. Thus 1 and
        // null give false, while -1 and 0 give true and expect the box.
        const bool avisa = !r.is_null() && r.int_or(0) != 1;
        if (avisa)
            answers.box(QStringLiteral("No 'Open' logic defined.  Add logic to the ue_open event in w_zudevirare_frame"), 1);
        opcion(QStringLiteral("m_open"))->activate();
        // Also proves the quiet cases, where no box was queued and none may appear.
        ASSERT_EQ(answers.boxes().size(), avisa ? 1 : 0);
        if (avisa) {
            EXPECT_EQ(answers.boxes()[0].title, QStringLiteral("Menu Error"));
        }
    }
}

TEST_F(Comandos, SheetMenusCloseAndPrintTheActiveSheet)
{
    ASSERT_EQ(marco()->of_abrir_ventana(QStringLiteral("w_hoja_de_menu")), 1);
    // value(0) yields a null pointer when the list is empty, so a missing sheet fails the next
    // assertion instead of reading out of range.
    rt::Window* hoja = marco()->sheets().value(0);
    ASSERT_NE(hoja, nullptr);
    // The frame acts on its active sheet, so this one has to be in front before its commands are
    // tried.
    hoja->bring_to_top();
    ASSERT_EQ(marco()->active_sheet(), hoja);
    rt::Menu* menu = hoja->menu();
    ASSERT_NE(menu, nullptr);

    EXPECT_EQ(menu->item_for_shortcut(336), menu->find(QStringLiteral("m_print_query"))) << "Ctrl+P works in a sheet";
    {
        // The frame prints the sheet's image after the printer set-up.
        rt::testing::Answers answers;
        answers.printer_setup(0);
        menu->item_for_shortcut(336)->activate();
        ASSERT_EQ(answers.shown().size(), 1);
        EXPECT_EQ(answers.shown()[0].kind, rt::testing::Answers::Shown::Kind::PrinterSetup);
    }

    // Drops the entries made so far, so that the only one left is the print event.
    aperturas().clear();
    EXPECT_TRUE(menu->find(QStringLiteral("m_print"))->activate());
    ASSERT_EQ(aperturas().size(), 1);
    // The entry is not a window opening: the sheet records its ue_imprimir event in the same list,
    // as class name and event name together.
    EXPECT_EQ(aperturas()[0].clase, QStringLiteral("w_hoja_de_menu ue_imprimir"));

    EXPECT_FALSE(menu->find(QStringLiteral("m_exit"))->activate()) << "no Exit from a sheet's menu";
    // Taken while the sheet is alive, because the command below destroys it. From then on hoja
    // dangles and only ref may be asked.
    const rt::WeakRef<rt::Window> ref(hoja);
    ASSERT_EQ(menu->item_for_shortcut(371), menu->find(QStringLiteral("m_close"))) << "Ctrl+F4";
    menu->item_for_shortcut(371)->activate();
    EXPECT_FALSE(ref.is_valid());
    rt::Application::process_posted();
}

TEST_F(Comandos, PrinterSetupCalculatorToolbarsAndEmptying)
{
    rt::testing::FakeDesktop escritorio;
    {
        // No printer: the dialog would offer only a file.
        escritorio.set_printers({});
        // Kept in its own block so that these answers are gone before the next Answers object is
        // made.
        rt::testing::Answers sin_impresora;
        sin_impresora.box(QStringLiteral("No hay impresoras instaladas."), 1);
        opcion(QStringLiteral("m_printersetup"))->activate();
        ASSERT_EQ(sin_impresora.boxes().size(), 1);
        EXPECT_EQ(sin_impresora.boxes()[0].title, QStringLiteral("Configuración de impresión"));
        // With a printer present again, the same command goes on to the set-up dialog.
        escritorio.set_printers({QStringLiteral("Impresora de la oficina")});
    }
    rt::testing::Answers answers;
    answers.printer_setup(0);
    opcion(QStringLiteral("m_printersetup"))->activate();
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_EQ(answers.shown()[0].kind, rt::testing::Answers::Shown::Kind::PrinterSetup);

    opcion(QStringLiteral("m_calculadoradelsistema"))->activate();
    opcion(QStringLiteral("m_vaciadototaldelosdatos"))->activate();
    EXPECT_EQ(llamadas(), (QStringList{"f_calculadora_del_sistema()", "f_vaciar_base_de_datos()"}))
        << "the menu asks nothing itself";
    // Still only the printer set-up from before: neither the calculator nor the emptying showed a
    // dialog of its own.
    EXPECT_EQ(answers.shown().size(), 1);

    opcion(QStringLiteral("m_toolbars"))->activate();
    // No clearing is needed first, since SetUp emptied the list and none of the commands above
    // opens a window.
    ASSERT_EQ(aperturas().size(), 1);
    EXPECT_EQ(aperturas()[0].clase, QStringLiteral("w_barras_de_botones"));
    EXPECT_EQ(aperturas()[0].objeto, marco()) << "handed the frame";
}

// The File menu's export and the support department's export to Excel go the same way; they
// differ only in what they hand to f_exportar_empresa.
TEST_F(Comandos, ExportChecksTheCompanyBeforeExporting)
{
    const struct {
        const char* opcion;
        const char* exportada;
    } exportaciones[] = {{"m_exportarlosdatosdeunaempresa", "f_exportar_empresa(7, false, 2)"},
                         {"m_exportarlosdatosdeunaempresaconencabezados", "f_exportar_empresa(7, true, 24)"}};
    for (const auto& e : exportaciones) {
        SCOPED_TRACE(e.opcion);
        // Built inside the outer loop because the last case expects the call of the current
        // export, e.exportada. The checks run in a fixed order and stop at the first failure: an
        // error account of 1 ends before the tax ids are looked at, 3 blank tax ids end before the
        // export, and 0 with 0 reaches it.
        const struct {
            const char* caso;
            QString elegida;
            rt::Value cuenta_error;
            rt::Value nits;
            QStringList llamadas;
            QStringList mensajes;
        } casos[] = {
            {"chooser left", QString(), {}, {}, {}, {}},
            {"no company", QStringLiteral("(NULL!ID)"), {}, {}, {}, {}},
            {"error account",
             QStringLiteral("7"),
             rt::Value(std::int16_t(1)),
             rt::Value(std::int32_t(0)),
             {"f_operaciones_con_cuenta_error(7, false)"},
             {"No puedo exportar los datos de una empresa que tiene operaciones con cuenta error.  Por favor corrija esto. "
              "Ayuda ->Departamento de soporte->Correcciones automatizadas ->Corrección de problemas de cuentas de otras empresas "}},
            {"blank tax ids",
             QStringLiteral("7"),
             rt::Value(std::int16_t(0)),
             rt::Value(std::int32_t(3)),
             {"f_operaciones_con_cuenta_error(7, false)", "f_nits_en_blanco()"},
             {"No puedo exportar los datos de ninguna empresa si hay NITs de solo espacios en blanco",
              "Consulte reporte de errores de NITs"}},
            {"exported",
             QStringLiteral("7"),
             rt::Value(std::int16_t(0)),
             rt::Value(std::int32_t(0)),
             {"f_operaciones_con_cuenta_error(7, false)", "f_nits_en_blanco()", QString::fromUtf8(e.exportada)},
             {}},
        };
        for (const auto& c : casos) {
            SCOPED_TRACE(c.caso);
            llamadas().clear();
            // Set in every case, null ones included, so that no reply lingers from the case
            // before.
            responder(QStringLiteral("f_operaciones_con_cuenta_error"), c.cuenta_error);
            responder(QStringLiteral("f_nits_en_blanco"), c.nits);
            rt::testing::Answers answers;
            answers.respond(QStringLiteral("w_seleccion_de_empresa"), c.elegida);
            // Queued in the order they appear; the blank tax ids produce two boxes, one after the
            // other.
            for (const QString& m : c.mensajes)
                answers.box(m, 1);
            // The export works with or without an open company.
            ASSERT_TRUE(opcion(QString::fromUtf8(e.opcion))->activate());
            // The company chooser comes first in all cases, even when it is left without a choice,
            // and receives "ESCAPE" as its parameter.
            ASSERT_GE(answers.shown().size(), 1);
            EXPECT_EQ(answers.shown()[0].parm.to_string(), QStringLiteral("ESCAPE"));
            EXPECT_EQ(llamadas(), c.llamadas);
            for (const auto& b : answers.boxes())
                EXPECT_EQ(b.title, QStringLiteral("Error"));
        }
    }
}

TEST_F(Comandos, ImportHandsTheFileToTheWindowOfItsOwnSuffix)
{
    // Only the end of the name counts, in any case. "Empresa.qzp.qz2" goes to the qz2 window, a
    // folder called "copias.qzp" has no effect, and "Empresaqz2" is not recognised because the dot
    // is missing.
    const struct {
        QString archivo;
        QString ventana; // empty: the format is not recognised
    } casos[] = {
        {QStringLiteral("/datos/Empresa.qzp"), QStringLiteral("w_importar_empresa_qzp")},
        {QStringLiteral("/datos/Empresa.QzP"), QStringLiteral("w_importar_empresa_qzp")},
        {QStringLiteral("/datos/Empresa.QZ2"), QStringLiteral("w_importar_empresa_qz2")},
        {QStringLiteral("/datos/copias.qzp/Empresa.qz2"), QStringLiteral("w_importar_empresa_qz2")},
        {QStringLiteral("/datos/Empresa.qzp.qz2"), QStringLiteral("w_importar_empresa_qz2")},
        {QStringLiteral("/datos/Empresa.qz2.txt"), QString()},
        {QStringLiteral("/datos/Empresaqz2"), QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.archivo.toStdString());
        llamadas().clear();
        rt::testing::Answers answers;
        answers.file(c.archivo);
        // What follows the file dialog depends on the suffix: a box for an unknown format,
        // otherwise the import window, which is answered with an empty string.
        if (c.ventana.isEmpty())
            answers.box(QStringLiteral("No pude identificar el formato del archivo"), 1);
        else
            answers.respond(c.ventana, QString());
        opcion(QStringLiteral("m_importarlosdatosdeunaempresa"))->activate();
        // The file dialog plus the box or the import window. The indexes 0 and 1 used below depend
        // on this.
        ASSERT_GE(answers.shown().size(), 2);
        EXPECT_EQ(answers.shown()[0].kind, rt::testing::Answers::Shown::Kind::FileDialog);
        EXPECT_EQ(answers.shown()[0].title, QStringLiteral("Nombre del archivo"));
        EXPECT_EQ(answers.shown()[0].text, QStringLiteral("Archivos Quarzelo Contador  (*.qzp;*.qz2) (*.qzp *qz2 *.qz2)"));
        EXPECT_FALSE(answers.shown()[0].save);
        if (c.ventana.isEmpty()) {
            EXPECT_EQ(answers.boxes()[0].title, QStringLiteral("Error"));
            EXPECT_TRUE(llamadas().isEmpty());
        } else {
            EXPECT_EQ(answers.shown()[1].parm.to_string(), c.archivo) << "the path as chosen, case kept";
            EXPECT_EQ(llamadas(), QStringList{"f_mejorar_rendimiento()"}) << "after the import window";
        }
    }

    rt::testing::Answers answers;
    answers.cancel_file();
    opcion(QStringLiteral("m_importarlosdatosdeunaempresa"))->activate();
    EXPECT_EQ(answers.shown().size(), 1) << "cancelled: nothing more";
}

TEST_F(Comandos, TheImportFilterListsTheCompanyFilesInAnyCase)
{
    QString filtro;
    {
        // The filter is taken from a real run of the command, cancelled at once, so the listing
        // below tests the text the user actually gets.
        rt::testing::Answers answers;
        answers.cancel_file();
        opcion(QStringLiteral("m_importarlosdatosdeunaempresa"))->activate();
        filtro = answers.shown().value(0).text;
    }
    // The name the program has always shown, two blanks before the parenthesis included.
    EXPECT_TRUE(filtro.startsWith(QStringLiteral("Archivos Quarzelo Contador  (*.qzp;*.qz2)"))) << filtro.toStdString();

    // What the dialog itself lists with it.
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    // The first four should be listed. "respaldoqz2" has no dot and gets in through the pattern
    // "*qz2", while "Empresa.qzp.bak" stays out because a pattern must match the whole name.
    for (const char* nombre : {"Empresa.qzp", "OTRA.QZ2", "Copia.Qzp", "respaldoqz2", "notas.txt", "Empresa.qzp.bak"}) {
        QFile f(carpeta.filePath(QString::fromLatin1(nombre)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QFileDialog dialogo;
    // A native dialog would do its own listing and offer no QFileSystemModel to look into.
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setNameFilter(filtro);
    dialogo.setDirectory(carpeta.path());
    auto* modelo = dialogo.findChild<QFileSystemModel*>();
    ASSERT_NE(modelo, nullptr);
    // Written in the case-insensitive order that the sort below produces, since the two lists are
    // compared element by element.
    const QStringList esperados = {"Copia.Qzp", "Empresa.qzp", "OTRA.QZ2", "respaldoqz2"};
    QStringList listados;
    // QFileSystemModel reads the folder in the background and delivers the names through the event
    // loop, so the list fills gradually. The loop ends as soon as it matches, and after 10 seconds
    // at the latest, leaving the final check to report the difference.
    for (QDeadlineTimer plazo(10000); !plazo.hasExpired() && listados != esperados;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Looked up again on each pass, because the model's rows change while it loads and
        // filters.
        const QModelIndex raiz = modelo->index(carpeta.path());
        listados.clear();
        for (int r = 0; r < modelo->rowCount(raiz); ++r)
            listados << modelo->index(r, 0, raiz).data().toString();
        listados.sort(Qt::CaseInsensitive);
    }
    EXPECT_EQ(listados, esperados);
}

TEST_F(Comandos, ExitAsksAndStaysOnNo)
{
    // The order matters: 2 leaves the frame open for the second pass, and 1 closes it, so it has
    // to come last.
    for (int boton : {2, 1}) {
        rt::testing::Answers answers;
        answers.box(QStringLiteral("¿Está seguro que desea abandonar el programa?"), boton);
        opcion(QStringLiteral("m_exit"))->activate();
        // The frame is gone as soon as activate() returns, without waiting for the queue to be
        // run.
        EXPECT_EQ(marco() != nullptr, boton == 2);
    }
    rt::Application::process_posted();
}

TEST_F(Comandos, TheExitButtonDoesTheSame)
{
    QAction* boton = marco()->menu_binder()->toolbar_action(QStringLiteral("m_exit"));
    ASSERT_NE(boton, nullptr);
    EXPECT_EQ(boton->toolTip(), QStringLiteral("Terminar la aplicación"));
    rt::testing::Answers answers;
    answers.box(QStringLiteral("¿Está seguro que desea abandonar el programa?"), 1);
    // Takes the toolbar route to the same question; answering 1 must close the frame before
    // trigger() returns.
    boton->trigger();
    EXPECT_EQ(marco(), nullptr);
    rt::Application::process_posted();
}
