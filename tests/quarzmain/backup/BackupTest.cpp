/*
 * Drives the backup form as a user would and checks what a run leaves behind. A test stores the
 * station's settings before the window opens, changes cells, queues in Answers the boxes it
 * expects, and clicks; the click comes back once the run and its box are over, so results are read
 * straight after it. Those results are the arguments, environment and input the test's tool
 * recorded, the files in the folder, and the stored settings. Settings and records outlast a
 * window, so tables whose rows could see one another's clear them first.
 */
#include "VentanasDeBackup.h"

#include "backup/n_ajustes_de_estacion.h"
#include "backup/n_orden_de_gbak.h"
#include "backup/str_datos_conexion.h"
#include "core/Application.h"
#include "core/Clock.h"
#include "db/DataSources.h"
#include "db/FirebirdEnvironment.h"
#include "db/Transaction.h"
#include "support/FunctionOverride.h"
#include "support/registro_de_prueba.h"
#include "testing/Answers.h"

#include "testing/User.h"
#include "win/HourGlass.h"

#include <QRegularExpression>
#include <QTimer>

using namespace backup;

namespace {

class Backup : public VentanasDeBackup {
protected:
    w_backup_firebird* abrir_backup() { return abrir<w_backup_firebird>("w_backup_firebird"); }
    // The form pointed at the stand-in and a folder of the test.
    w_backup_firebird* preparar()
    {
        w_backup_firebird* w = abrir_backup();
        poner(w, "programa", programa());
        poner(w, "directorio", carpeta(u"copias"));
        return w;
    }
    // Takes the folder from the fixture and the name from the form as it stands now, so it fits a
    // window from preparar(). Once the form proposes another name this gives another path; a test
    // that needs the old one must keep it beforehand.
    QString destino(rt::Window* w) const { return carpeta(u"copias") + u'/' + celda(w, u"archivo"); }
};

const QRegularExpression k_nombre(QStringLiteral("^QZ2_Backup_\\d{6}_\\d{6}\\.fbk$"));

} // namespace

TEST_F(Backup, OpensWithTheStationsSettingsOrTheDefaults)
{
    const QString casa = carpeta(u"casa");
    const struct {
        const char* caso;
        // What the station has stored before the window opens. No entries and entries with empty
        // text must lead to the same defaults: an empty setting counts as a missing one.
        QList<std::pair<QString, QString>> guardado;
        QString programa, directorio;
    } casos[] = {
        {"sin ajustes", {}, QStringLiteral("/usr/bin/gbak"), casa + QStringLiteral("/Backups")},
        {"ajustes vacíos", {{qz::gs_valor_programa_backup, ""}, {qz::gs_valor_directorio_backup, ""}}, QStringLiteral("/usr/bin/gbak"),
         casa + QStringLiteral("/Backups")},
        // A stored tool is taken as it stands, even when it is not there.
        {"guardados", {{qz::gs_valor_programa_backup, "/opt/no/existe/gbak"}, {qz::gs_valor_directorio_backup, "/srv/copias/"}},
         QStringLiteral("/opt/no/existe/gbak"), QStringLiteral("/srv/copias/")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The rows share one station, so the settings are cleared and written again before the
        // window is opened; opening is when the form takes them.
        olvidar_estacion();
        for (const auto& [valor, dato] : c.guardado)
            guardar_estacion(valor, dato);
        w_backup_firebird* w = abrir_backup();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(celda(w, u"programa"), c.programa);
        EXPECT_EQ(celda(w, u"directorio"), c.directorio);
        EXPECT_TRUE(k_nombre.match(celda(w, u"archivo")).hasMatch()) << celda(w, u"archivo").toStdString();
        EXPECT_EQ(celda(w, u"protocol"), QStringLiteral("local"));
        EXPECT_EQ(celda(w, u"dbname"), conexion_.database().path());
        EXPECT_EQ(celda(w, u"database"), conexion_.database().path());
        // Only the first character is pinned, so the test holds for the different 3.x engines.
        EXPECT_TRUE(celda(w, u"version").startsWith(u'3')) << celda(w, u"version").toStdString();
        EXPECT_EQ(celda(w, u"switches"), QStringLiteral(" -b -v -t "));
        w->close();
    }
}

TEST_F(Backup, TheProtocolChoosesTheDatabaseArgument)
{
    // What the open connection itself reports as its database. The last row expects it: a network
    // protocol with no stored remote path falls back to it.
    const QString servidor = conexion_.manager().of_get_transaccion()->connected_database();
    const struct {
        const char* protocolo;
        const char* remota; // stored remote path
        // An empty protocol is shown as local and takes dbname, even when a remote path is stored,
        // as in the second row. A named one is shown in lower case, TCPv4 as tcpv4, and takes the
        // stored path first.
        QString mostrado, base;
    } casos[] = {
        {"", "", QStringLiteral("local"), QStringLiteral("/datos/conta.fdb")},
        {"", "srv/3050:/x.fdb", QStringLiteral("local"), QStringLiteral("/datos/conta.fdb")},
        {"TCPv4", "srv/3050:/x.fdb", QStringLiteral("tcpv4"), QStringLiteral("srv/3050:/x.fdb")},
        {"tcpv6", "", QStringLiteral("tcpv6"), servidor},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.protocolo + std::string(" ") + c.remota);
        olvidar_estacion();
        // An empty remota stores nothing at all, which leaves the setting missing rather than
        // present and empty.
        if (*c.remota)
            guardar_estacion(qz::gs_valor_base_remota, QString::fromLatin1(c.remota));
        // Must be in place before the window opens, because opening asks for the connection data.
        // The lambda fills the caller's own structure, reached through the first argument, and
        // reads the current row by reference, so it must not outlive that row.
        FunctionOverride datos(QStringLiteral("of_datos_conexion"), [&](const rt::Args& a) {
            auto* d = dynamic_cast<str_datos_conexion*>(a.value(0).to_object());
            d->version = QStringLiteral("LI-V3.0.11");
            d->dbname = QStringLiteral("/datos/conta.fdb");
            d->protocol = QString::fromLatin1(c.protocolo);
            d->client_address = QStringLiteral("10.0.0.7");
            return rt::Value(std::int16_t(1));
        });
        w_backup_firebird* w = abrir_backup();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(celda(w, u"protocol"), c.mostrado);
        EXPECT_EQ(celda(w, u"database"), c.base);
        EXPECT_EQ(celda(w, u"client_address"), QStringLiteral("10.0.0.7"));
        w->close();
    }
}

TEST_F(Backup, TheCommandLineAndTheArgumentsComeFromOnePlace)
{
    const struct {
        const char* caso;
        QString switches, base, ruta;
        // True puts "-fetch_password stdin" between the user and the database, so the tool takes
        // the password from its input and the arguments need not carry it.
        bool servidor;
        // The line joins its parts with one blank and keeps the switches as typed: " -b -v -t "
        // therefore ends up with two blanks on either side. The program and the backup file are
        // quoted, the database is not.
        QString linea;
        // Here the switches are split at runs of blanks, while paths stay whole and unquoted: "-b
        // -g" gives two entries, "/mis datos/a b.fdb" gives one.
        QStringList argumentos;
    } casos[] = {
        {"local", QStringLiteral(" -b -v -t "), QStringLiteral("/d/CONTA.FDB"), QStringLiteral("/c/QZ2.fbk"), false,
         QStringLiteral("\"/usr/bin/gbak\"  -b -v -t  -user SYSDBA /d/CONTA.FDB \"/c/QZ2.fbk\""),
         {"-b", "-v", "-t", "-user", "SYSDBA", "/d/CONTA.FDB", "/c/QZ2.fbk"}},
        {"blancos", QStringLiteral("-b   -g"), QStringLiteral("/mis datos/a b.fdb"), QStringLiteral("/mis copias/x y.fbk"), false,
         QStringLiteral("\"/usr/bin/gbak\" -b   -g -user SYSDBA /mis datos/a b.fdb \"/mis copias/x y.fbk\""),
         {"-b", "-g", "-user", "SYSDBA", "/mis datos/a b.fdb", "/mis copias/x y.fbk"}},
        {"servidor", QStringLiteral(" -b -v -t "), QStringLiteral("srv/3050:/d/c.fdb"), QStringLiteral("/c/QZ2.fbk"), true,
         QStringLiteral("\"/usr/bin/gbak\"  -b -v -t  -user SYSDBA -fetch_password stdin srv/3050:/d/c.fdb \"/c/QZ2.fbk\""),
         {"-b", "-v", "-t", "-user", "SYSDBA", "-fetch_password", "stdin", "srv/3050:/d/c.fdb", "/c/QZ2.fbk"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // of_orden is static and works from its arguments alone, so the order can be checked
        // without opening a window or running a tool.
        const n_orden_de_gbak orden = w_backup_firebird::of_orden(QStringLiteral("/usr/bin/gbak"), c.switches, c.base, c.ruta, c.servidor);
        EXPECT_EQ(orden.of_linea(), c.linea);
        EXPECT_EQ(orden.of_programa(), QStringLiteral("/usr/bin/gbak"));
        EXPECT_EQ(orden.of_argumentos(), c.argumentos);
    }
    // The folder's trailing "/" is not doubled.
    EXPECT_EQ(w_herramienta_gbak::of_ruta(QStringLiteral("/c/Respaldos/"), QStringLiteral("a.fbk")), QStringLiteral("/c/Respaldos/a.fbk"));
    // Without the trailing "/" one is put in, so both spellings of the folder give the same path.
    EXPECT_EQ(w_herramienta_gbak::of_ruta(QStringLiteral("/c/Respaldos"), QStringLiteral("a.fbk")), QStringLiteral("/c/Respaldos/a.fbk"));
}

TEST_F(Backup, EachOutcomeHasItsBoxAndOnlySuccessStoresTheSettings)
{
    const struct {
        const char* caso;
        int codigo;
        bool con_limite; // a second of time-out, terminating, for a stand-in that takes thirty
        QString texto;
        bool queda_archivo;
    } casos[] = {
        {"0", 0, false, QStringLiteral("Terminado completamente!"), true},
        {"1", 1, false, QStringLiteral("El proceso terminó con código: 1\nla copia falló"), false},
        {"5", 5, false, QStringLiteral("El proceso terminó con código: 5\nla copia falló"), false},
        {"tiempo agotado", 0, true, QStringLiteral("El proceso fue terminado porque pasó el tiempo y no terminaba!"), false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        olvidar_estacion();
        olvidar_corrida();
        w_backup_firebird* w = preparar();
        ASSERT_NE(w, nullptr);
        terminar_con(c.codigo);
        if (c.con_limite) {
            tardar("30");
            // True has the tool ended at the limit, which leads to the time-out box. With false
            // the wait ends but the tool goes on, which AToolStillRunningIsSaidAndNothingIsStored
            // checks.
            w->inv_runandwait.of_set_timeout(true, rt::Decimal(1));
        }
        QStringList grabados;
        // Takes the place of the storing function, so the settings are collected instead of
        // written. Argument 1 is the setting's name and argument 2 its value; the list also keeps
        // their order, which the comparison below includes.
        FunctionOverride grabar(QStringLiteral("f_grabar_configuracion"), [&](const rt::Args& a) {
            grabados.append(a.value(1).string_or() + u'=' + a.value(2).string_or());
            return rt::Value(1);
        });
        const QString archivo = destino(w);
        rt::testing::Answers usuario;
        usuario.box(c.texto, 1);
        rt::testing::User::click(w->boton_ejecutar());
        // value(0) gives an empty box when none was shown, so a missing box fails this check
        // instead of reading past the end of the list.
        EXPECT_EQ(usuario.boxes().value(0).title, QStringLiteral("Proceso de backup"));
        EXPECT_EQ(QFile::exists(archivo), c.queda_archivo) << "un archivo a medias no queda";
        // The tool is told to write to the in-progress name, as its arguments below show, and the
        // file gets its final name after a good end. So on success just the final name exists, and
        // after a failure neither does.
        EXPECT_FALSE(QFile::exists(en_curso(archivo)));
        if (c.queda_archivo) {
            EXPECT_EQ(grabados, (QStringList{qz::gs_valor_programa_backup + u'=' + programa(),
                                             qz::gs_valor_base_remota + u'=' + conexion_.database().path(),
                                             qz::gs_valor_directorio_backup + u'=' + carpeta(u"copias")}));
        } else {
            EXPECT_TRUE(grabados.isEmpty());
        }
        // gbak had the program's own Firebird, no password anywhere, and an input already closed.
        EXPECT_EQ(entorno(), (QStringList{rt::FirebirdEnvironment::root(), rt::FirebirdEnvironment::lock_dir()}));
        EXPECT_EQ(argumentos(), (QStringList{"-b", "-v", "-t", "-user", "SYSDBA", conexion_.database().path(), en_curso(archivo)}));
        EXPECT_EQ(entrada(), QString());
        EXPECT_TRUE(w->is_open());
        w->close();
    }
}

TEST_F(Backup, AToolStillRunningIsSaidAndNothingIsStored)
{
    tardar("1");
    w_backup_firebird* w = preparar();
    ASSERT_NE(w, nullptr);
    // The tool takes one second and the wait is 1/5 = 0.2 seconds, so the limit comes first. False
    // leaves the tool running, hence a box of its own that calls the file incomplete.
    w->inv_runandwait.of_set_timeout(false, rt::Decimal(1) / rt::Decimal(5));
    rt::testing::Answers usuario;
    usuario.box(QStringLiteral("El proceso de backup sigue en ejecución; el archivo aún no está completo."), 1);
    rt::testing::User::click(w->boton_ejecutar());
    // A run whose end is not known yet does not count as a success, so the settings stay
    // unwritten.
    EXPECT_FALSE(estacion(qz::gs_valor_programa_backup));
    w->close();
}

TEST_F(Backup, BadInputStartsNothingAndStoresNothing)
{
    // A plain file where a folder is wanted: carpeta(u"un_archivo/copias") cannot be made beneath
    // it. The script after it exists but is given no execute permission, so it shows that a
    // program must be runnable and not just present.
    escribir(carpeta(u"un_archivo"), "x");
    escribir(carpeta(u"no_ejecutable"), "#!/bin/sh\nexit 0\n");
    const QString no_crea = QStringLiteral("El proceso de backup no pudo crearse!\nEl programa [%1] no existe o no se puede ejecutar.");
    const struct {
        const char* columna;
        // An rt::Value and not a string, so that a row can also put in an empty rt::Value(). A
        // name of blanks, as in the third row, counts as missing too.
        rt::Value valor;
        QString texto;
    } casos[] = {
        {"programa", QString(), QStringLiteral("Falta el programa de backup; no se inició el proceso.")},
        {"directorio", QString(), QStringLiteral("Falta la carpeta del backup; no se inició el proceso.")},
        {"archivo", QStringLiteral("  "), QStringLiteral("Falta el nombre del archivo de backup; no se inició el proceso.")},
        {"database", rt::Value(), QStringLiteral("Falta la base de datos; no se inició el proceso.")},
        {"programa", carpeta(u"no/hay/gbak"), no_crea.arg(carpeta(u"no/hay/gbak"))},
        {"programa", carpeta(u"no_ejecutable"), no_crea.arg(carpeta(u"no_ejecutable"))},
        {"programa", QStringLiteral("gbak-que-no-hay"), no_crea.arg(QStringLiteral("gbak-que-no-hay"))},
        {"database", carpeta(u"no_hay.fdb"),
         QStringLiteral("No existe el archivo de base de datos [%1]; no se inició el proceso.").arg(carpeta(u"no_hay.fdb"))},
        {"directorio", carpeta(u"un_archivo/copias"),
         QStringLiteral("No pude crear la carpeta [%1] o no se puede escribir en ella; no se inició el proceso.")
             .arg(carpeta(u"un_archivo/copias"))},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        w_backup_firebird* w = preparar();
        ASSERT_NE(w, nullptr);
        // preparar() leaves a form that would run, and one cell is then spoiled. That ties the box
        // to this cell; with two bad cells the text would depend on the order of the form's
        // checks. Rows count from 1.
        w->dw_1()->set_item(1, QString::fromLatin1(c.columna), c.valor);
        rt::testing::Answers usuario;
        usuario.box(c.texto, 1);
        rt::testing::User::click(w->boton_ejecutar());
        EXPECT_FALSE(corrio());
        EXPECT_FALSE(estacion(qz::gs_valor_programa_backup));
        w->close();
    }
}

TEST_F(Backup, AnExistingFileIsNeverReplaced)
{
    w_backup_firebird* w = preparar();
    ASSERT_NE(w, nullptr);
    // No backup has run yet, so the folder is made here to hold the file that will stand in the
    // way.
    QDir().mkpath(carpeta(u"copias"));
    const QString anterior = destino(w);
    escribir(anterior, "el backup de ayer");
    // The proposed name follows the clock. Seven seconds on, the new proposal must differ from the
    // old name; without the step both could be made within the same second and be equal.
    rt::Clock::set_fixed(rt::Clock::now().addSecs(7));
    rt::testing::Answers usuario;
    usuario.box(QStringLiteral("Ya existe el archivo [%1]. Propuse un nombre nuevo; vuelva a ejecutar.").arg(anterior), 1);
    rt::testing::User::click(w->boton_ejecutar());
    // Gives the running clock back, so that later tests do not work with the fixed time. By now
    // the click has already proposed the new name.
    rt::Clock::set_fixed(std::nullopt);
    EXPECT_FALSE(corrio());
    EXPECT_EQ(leer(anterior), QStringLiteral("el backup de ayer"));
    EXPECT_NE(destino(w), anterior) << "otro nombre propuesto";
    EXPECT_TRUE(k_nombre.match(celda(w, u"archivo")).hasMatch());
    w->close();
}

TEST_F(Backup, TheChoosersChangeTheFormOnlyWhenSomethingIsChosen)
{
    w_backup_firebird* w = abrir_backup();
    ASSERT_NE(w, nullptr);
    const QString archivo = celda(w, u"archivo");
    const QString programa_antes = celda(w, u"programa");
    {
        // The answers live in a block of their own, so the cancelled choosers are over before the
        // second block queues a real folder and program.
        rt::testing::Answers usuario;
        usuario.cancel_folder().cancel_file();
        boton_del_formulario(w, "b_directorio");
        boton_del_formulario(w, "b_programa");
        // shown() keeps the order in which the choosers opened: 0 is the folder's, 1 the
        // program's.
        EXPECT_EQ(usuario.shown().value(0).title, QStringLiteral("Directorio para guardar el backup"));
        EXPECT_EQ(usuario.shown().value(1).title, QStringLiteral("Ejecutable de backup"));
        EXPECT_EQ(usuario.shown().value(1).text, QStringLiteral("Archivos ejecutables (*)"));
    }
    EXPECT_EQ(celda(w, u"archivo"), archivo);
    EXPECT_EQ(celda(w, u"programa"), programa_antes);
    // Cancelling must not write the ini file either; it comes into being further down, once a
    // program is chosen.
    EXPECT_FALSE(QFile::exists(w->is_archivo_ini));

    // A step of more than a minute makes the renewed name differ from the one read at opening,
    // which the check below relies on.
    rt::Clock::set_fixed(rt::Clock::now().addSecs(61));
    {
        rt::testing::Answers usuario;
        usuario.folder(QStringLiteral("/srv/respaldos/")).file(programa());
        boton_del_formulario(w, "b_directorio");
        boton_del_formulario(w, "b_programa");
    }
    rt::Clock::set_fixed(std::nullopt);
    // The "/" at the end of the chosen folder is dropped: "/srv/respaldos/" is shown as
    // "/srv/respaldos".
    EXPECT_EQ(celda(w, u"directorio"), QStringLiteral("/srv/respaldos"));
    EXPECT_NE(celda(w, u"archivo"), archivo) << "una carpeta nueva renueva el nombre";
    EXPECT_EQ(celda(w, u"programa"), programa());
    // The chosen program goes into the ini file at once, while the registry waits for a backup
    // that ends well.
    EXPECT_TRUE(leer(w->is_archivo_ini).contains(QStringLiteral("[PARAMETROS_ESTACION]\nProgramaBackup=") + programa()));
    EXPECT_FALSE(estacion(qz::gs_valor_programa_backup)) << "el registro no se toca al elegir";
    w->close();
}

TEST_F(Backup, CancelRunsTheSupportStatementOnlyWithTheChord)
{
    // The default transaction, connected as a connection step would.
    if (!rt::Application::instance().sqlca())
        rt::Application::instance().create_standard_objects();
    rt::Transaction& tr = *rt::Application::instance().sqlca();
    tr.dbparm = conexion_.database().dbparm();
    ASSERT_EQ(tr.connect(), 0) << tr.sql_err_text().toStdString();
    // Counts today's cancellation entries through the fixture's connection, not the default one.
    // The commit ends the transaction under way, so the count runs in a new one and sees what the
    // other connection has committed since. Starting at -1 keeps a failed read from passing as
    // zero entries.
    const auto lineas = [&] {
        std::int64_t n = -1;
        rt::Transaction* mia = conexion_.transaction();
        mia->commit();
        EXPECT_EQ(mia->select_into(QStringLiteral("SELECT COUNT(*) FROM bitacora_de_eventos WHERE tipo = 'Backup externo cancelado' "
                                                  "AND dato = ?"),
                                   {rt::Clock::today().toString(Qt::ISODate)}, {n}),
                  0);
        return n;
    };

    w_backup_firebird* w = abrir_backup();
    ASSERT_NE(w, nullptr);
    // Two of the three keys are not the chord.
    QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QApplication::sendEvent(w->widget(), &ctrl);
    rt::testing::User::click(w->boton_cancelar());
    EXPECT_FALSE(w->is_open());
    EXPECT_EQ(lineas(), 0);
    // The Ctrl press above had no release, so the keys are cleared; otherwise Ctrl would still
    // count as held in the next part.
    rt::Keyboard::release_all();

    w = abrir_backup();
    ASSERT_NE(w, nullptr);
    // con_acorde runs the click with the chord held; the same button that logged nothing before
    // now adds one entry.
    con_acorde(w, [&] { rt::testing::User::click(w->boton_cancelar()); });
    EXPECT_EQ(lineas(), 1);
    EXPECT_FALSE(rt::Keyboard::is_down(rt::Keyboard::KeyA + ('Q' - 'A'))) << "soltar la tecla la suelta";

    // Escape, where the window put the keyboard when it opened, is Cancel: it closes, and under
    // the chord it logs too.
    w = abrir_backup();
    ASSERT_NE(w, nullptr);
    // Activation and focus arrive from the window system some time after opening. Until then
    // focusWidget() can be null, and the key has to go to the widget the window chose itself.
    ASSERT_TRUE(rt::testing::User::wait_until([&] {
        return QApplication::activeWindow() == w->widget() && w->widget()->isAncestorOf(QApplication::focusWidget());
    }));
    rt::testing::User::key(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(w->is_open());
    // Still one entry: Escape without the chord closes the window and logs nothing.
    EXPECT_EQ(lineas(), 1);
    w = abrir_backup();
    ASSERT_NE(w, nullptr);
    // Escape pressed with the chord held comes with its Ctrl and Shift.
    con_acorde(w, [&] { rt::testing::User::key(*w->dw_1(), Qt::Key_Escape, Qt::ControlModifier | Qt::ShiftModifier); });
    EXPECT_FALSE(w->is_open());
    EXPECT_EQ(lineas(), 2);
    // Lets what the closed windows posted run while the default transaction is still connected.
    rt::Application::process_posted();
    tr.disconnect();
}

TEST_F(Backup, AUserWithoutAdministrationRightsCannotOpenIt)
{
    rt::Transaction& tr = *conexion_.transaction();
    // The company read here becomes the current one, and the right below is given for that same
    // company. So ana is refused for the right she lacks, not for belonging to another company.
    ASSERT_EQ(tr.select_into(QStringLiteral("SELECT FIRST 1 id_empresa FROM empresas"), {}, {qz::gs_empresa}), 0);
    ASSERT_EQ(tr.execute(QStringLiteral("INSERT INTO usuarios (id_usuario, password) VALUES ('ana', 'x')")), 0);
    ASSERT_EQ(tr.execute(QStringLiteral("INSERT INTO derechos (idf_empresa, idf_usuario, derecho) VALUES (?, 'ana', '2')"),
                         {qz::gs_empresa}),
              0);
    ASSERT_EQ(tr.commit(), 0);
    qz::gs_usuario = QStringLiteral("ana");
    for (const char* clase : {"w_backup_firebird", "w_restore_firebird"}) {
        SCOPED_TRACE(clase);
        rt::testing::Answers usuario;
        usuario.box(QStringLiteral("Usted no tiene derecho a sacar ni a restaurar backups."), 1);
        // A refused window comes back as null, so there is nothing to close.
        EXPECT_EQ(rt::Window::open(QString::fromLatin1(clase)), nullptr);
    }
}

TEST_F(Backup, AServersPasswordTravelsOnStandardInputOnly)
{
    const TestDatabase& db = conexion_.database();
    const struct {
        const char* caso;
        QString de_la_fuente;     // the data source's password
        // An empty string and no value mean different things: the second row answers the question
        // with an empty string, which cancels it, while std::nullopt says that the question must
        // not come up.
        std::optional<QString> respuesta; // the masked question's answer; none: not asked
        QString entrada;          // what gbak read; empty: it never ran
    } casos[] = {
        {"preguntada", QString(), QStringLiteral("tecleada"), QStringLiteral("tecleada\n")},
        {"pregunta cancelada", QString(), QString(), QString()},
        // Last: the data-source file keeps a password once written.
        {"de la fuente de datos", QStringLiteral("deLaFuente"), std::nullopt, QStringLiteral("deLaFuente\n")},
    };
    // Made before the first run, so that the log it returns at the end covers the three rows.
    RegistroDePrueba registro;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Without this the cancelled row would still find the input and the run recorded by the
        // row before it.
        olvidar_corrida();
        ASSERT_TRUE(rt::DataSources::write({db.dsn(), db.database(), QStringLiteral("SYSDBA"), {}, c.de_la_fuente}));
        w_backup_firebird* w = preparar();
        ASSERT_NE(w, nullptr);
        // The host and port in front of the path make this a server's database, which needs a
        // password; the local paths of the other tests run without -fetch_password.
        poner(w, "database", QStringLiteral("srv/3050:/datos/conta.fdb"));
        rt::testing::Answers usuario;
        if (c.respuesta)
            usuario.respond(QStringLiteral("w_contrasena_sysdba"), *c.respuesta);
        // No box is queued for the cancelled question: that row stops without starting the tool
        // and without a message.
        if (!c.entrada.isEmpty())
            usuario.box(QStringLiteral("Terminado completamente!"), 1);
        rt::testing::User::click(w->boton_ejecutar());
        EXPECT_EQ(entrada(), c.entrada);
        EXPECT_EQ(corrio(), !c.entrada.isEmpty());
        if (corrio()) {
            EXPECT_TRUE(argumentos().contains(QStringLiteral("-fetch_password")));
            // Trimmed, because the line break belongs to the input and would hide a password that
            // did appear among the arguments.
            EXPECT_FALSE(argumentos().join(u' ').contains(c.entrada.trimmed()));
        }
        EXPECT_EQ(rt::Application::instance().message().string_parm, QString()) << "nada guarda la contraseña";
        w->close();
    }
    // The log says what was backed up and where, never with what password.
    const QString log = registro.text();
    // Checked first, so that the missing passwords below mean something: an empty log would not
    // contain them either.
    EXPECT_TRUE(log.contains(QStringLiteral("Proceso de backup terminado: "))) << log.toStdString();
    for (const char* clave : {"tecleada", "deLaFuente"})
        EXPECT_FALSE(log.contains(QString::fromLatin1(clave))) << clave;
}

TEST_F(Backup, WhileGbakRunsTheProgramKeepsGoingButTakesNoClicks)
{
    tardar("1");
    w_backup_firebird* w = preparar();
    ASSERT_NE(w, nullptr);
    // -1 is no depth the hour-glass can have, so a timer that did not fire during the run cannot
    // pass for a right answer.
    int reloj = -1;
    bool atendido = false;
    // Half-way through the run: the event loop turns, the pointer is the hour-glass, and a click
    // on Cancel goes nowhere.
    QTimer::singleShot(300, [&] {
        atendido = true;
        reloj = rt::HourGlass::depth();
        // No folder answer is queued, since this click must not open the chooser. The timer runs
        // inside the click on the run button below, which waits for the tool's one second, so the
        // locals it refers to still exist.
        User::click_at(*w->dw_1(), User::object(*w->dw_1(), QStringLiteral("b_directorio")));
        rt::testing::User::click(w->boton_cancelar());
    });
    rt::testing::Answers usuario;
    usuario.box(QStringLiteral("Terminado completamente!"), 1);
    rt::testing::User::click(w->boton_ejecutar());
    EXPECT_TRUE(atendido);
    EXPECT_EQ(reloj, 1);
    EXPECT_EQ(rt::HourGlass::depth(), 0);
    // Still open after the run, so the click on Cancel was dropped and not kept for later.
    EXPECT_TRUE(w->is_open());
    w->close();
}
