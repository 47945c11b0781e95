#include "VentanasDeBackup.h"

#include "backup/n_orden_de_gbak.h"
#include "core/Application.h"
#include "core/Clock.h"
#include "testing/Answers.h"
#include "testing/User.h"

using namespace backup;

namespace {

class Restore : public VentanasDeBackup {
protected:
    w_restore_firebird* abrir_restore() { return abrir<w_restore_firebird>("w_restore_firebird"); }
    // The form with the stand-in, a chosen backup and a folder of the test.
    w_restore_firebird* preparar()
    {
        w_restore_firebird* w = abrir_restore();
        escribir(carpeta(u"copia.fbk"), "backup");
        // The scripted answers have to be alive when b_backup is clicked, because that click opens
        // the file dialog which consumes them.
        rt::testing::Answers usuario;
        usuario.file(carpeta(u"copia.fbk"));
        // Choosing the backup also fills "archivo" with a proposed name, so together with the two
        // cells set below no required field is left empty.
        boton_del_formulario(w, "b_backup");
        poner(w, "programa", programa());
        poner(w, "directorio", carpeta(u"restaurados"));
        copiar(libros_.path());
        return w;
    }

    // What the stand-in hands over as the restored database.
    TestDatabase libros_{TestDatabase::Content::Schema};
};

} // namespace

TEST_F(Restore, OpensWithTheStationsToolAndFolderOrTheDefaults)
{
    w_restore_firebird* w = abrir_restore();
    ASSERT_NE(w, nullptr);
    // SetUp has removed the station key, so these are the defaults. HOME points to "casa" inside
    // the temporary folder, which is why the proposed folder lies there.
    EXPECT_EQ(celda(w, u"programa"), QStringLiteral("/usr/bin/gbak"));
    EXPECT_EQ(celda(w, u"directorio"), carpeta(u"casa/Restaurados"));
    EXPECT_EQ(celda(w, u"backup"), QString());
    EXPECT_EQ(celda(w, u"archivo"), QString());
    EXPECT_EQ(celda(w, u"dbversion"), QStringLiteral("3.x"));
    w->close();

    // The folder a backup stored is proposed for the new file.
    guardar_estacion(qz::gs_valor_programa_backup, programa());
    // Both values are stored while no form is open, and a newly opened form has to pick them up.
    guardar_estacion(qz::gs_valor_directorio_backup, QStringLiteral("/srv/copias"));
    w = abrir_restore();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(celda(w, u"programa"), programa());
    EXPECT_EQ(celda(w, u"directorio"), QStringLiteral("/srv/copias"));
    w->close();
}

TEST_F(Restore, TheServerGenerationDecidesTheSwitches)
{
    // Only the exact texts "3.x" and "4.x" go without -t. A capital X, a leading blank, an empty
    // text and a null all get the same switches as "5.x", so trimming or ignoring case in the
    // comparison would break these rows.
    const struct {
        std::optional<QString> dbversion;
        QString switches;
    } casos[] = {
        {QStringLiteral("3.x"), QStringLiteral("-C -v")},    {QStringLiteral("4.x"), QStringLiteral("-C -v")},
        {QStringLiteral("3.X"), QStringLiteral("-C -v -t")}, {QStringLiteral(" 4.x"), QStringLiteral("-C -v -t")},
        {QStringLiteral("5.x"), QStringLiteral("-C -v -t")}, {QString(""), QStringLiteral("-C -v -t")},
        {std::nullopt, QStringLiteral("-C -v -t")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.dbversion.value_or(QStringLiteral("(nulo)")).toStdString());
        const n_orden_de_gbak orden =
            w_restore_firebird::of_orden(QStringLiteral("/usr/bin/gbak"), c.dbversion, QStringLiteral("/c/a b.fbk"), QStringLiteral("/r/n.FDB"));
        // The line is for reading: paths are quoted and two blanks stand before the target. The
        // argument list carries the same order without quotes, so "/c/a b.fbk" stays a single
        // argument despite its blank.
        EXPECT_EQ(orden.of_linea(),
                  QStringLiteral("\"/usr/bin/gbak\" ") + c.switches + QStringLiteral(" -user SYSDBA \"/c/a b.fbk\"  \"/r/n.FDB\""));
        EXPECT_EQ(orden.of_argumentos(), (c.switches.split(u' ') + QStringList{"-user", "SYSDBA", "/c/a b.fbk", "/r/n.FDB"}));
    }
}

TEST_F(Restore, TheTargetIsTheFolderAndTheProposedName)
{
    // %1 is the folder and %2 the name in "archivo". A folder with or without its final slash must
    // give the same path, with no doubled slash.
    const struct {
        QString directorio;
        QString destino; // empty: refused
    } casos[] = {
        {QStringLiteral("%1/"), QStringLiteral("%1/%2")},
        {QStringLiteral("%1"), QStringLiteral("%1/%2")},
        {QString(), QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.directorio.toStdString());
        // Removes the recorded arguments and the restored files of the round before; otherwise
        // corrio() would still be true in the last row, where nothing may run.
        olvidar_corrida();
        w_restore_firebird* w = preparar();
        ASSERT_NE(w, nullptr);
        poner(w, "directorio", c.directorio.arg(carpeta(u"restaurados")));
        // Has to be read after preparar(), since the name in "archivo" is only proposed when the
        // backup is chosen.
        const QString destino = c.destino.isEmpty() ? QString() : c.destino.arg(carpeta(u"restaurados"), celda(w, u"archivo"));
        rt::testing::Answers usuario;
        if (destino.isEmpty()) {
            usuario.box(QStringLiteral("Falta la carpeta de la base nueva; no se inició el proceso."), 1);
        } else {
            // Two boxes are expected in this order: the command, whose text is checked further
            // down, and then the closing message, which names the final file and not the one in
            // progress.
            usuario.box(1).box(QStringLiteral("Terminado completamente. He creado el archivo [%1]").arg(destino), 1);
        }
        // With Ctrl+Shift+Q held during the click, the run shows its command in a box first. The
        // required-field test clicks without the keys and expects just one box.
        con_acorde(w, [&] { rt::testing::User::click(w->boton_ejecutar()); });
        if (!destino.isEmpty()) {
            ASSERT_GE(usuario.boxes().size(), 2);
            EXPECT_EQ(usuario.boxes().value(0).title, QStringLiteral("Comando"));
            // gbak is given the in-progress name, which is the target followed by machine, process
            // id and ".incompleto". After a good run the file must stand under its final name and
            // the in-progress one must be gone.
            EXPECT_TRUE(usuario.boxes().value(0).text.endsWith(QStringLiteral("  \"%1\"").arg(en_curso(destino))));
        }
        EXPECT_EQ(corrio(), !destino.isEmpty());
        if (corrio()) {
            EXPECT_EQ(argumentos().last(), en_curso(destino));
            EXPECT_TRUE(QFile::exists(destino));
            EXPECT_FALSE(QFile::exists(en_curso(destino)));
        }
        w->close();
    }
    // The root stays the root.
    EXPECT_EQ(w_herramienta_gbak::of_ruta(QStringLiteral("/"), QStringLiteral("n.FDB")), QStringLiteral("/n.FDB"));
}

TEST_F(Restore, TheNameIsProposedWhenABackupIsChosenAndKept)
{
    w_restore_firebird* w = abrir_restore();
    ASSERT_NE(w, nullptr);
    const auto nombre = [](const QDateTime& t) {
        return QStringLiteral("quarzmain_{") + t.toString(QStringLiteral("yyMMddHHmm")) + QStringLiteral("}.FDB");
    };
    // The clock is running here and the name carries the minute, so it is sampled before and after
    // the click. If the click starts at 10:15:59 and ends at 10:16:00, either name is right.
    const QDateTime antes = rt::Clock::now();
    {
        rt::testing::Answers usuario;
        usuario.file(QStringLiteral("/c/QZ2_Backup_250423_101500.fbk"));
        boton_del_formulario(w, "b_backup");
        EXPECT_EQ(usuario.shown().value(0).title, QStringLiteral("Archivo de Backup"));
        EXPECT_EQ(usuario.shown().value(0).text, QStringLiteral("Backups de QZ2 (*.fbk *.FBK)"));
        EXPECT_EQ(usuario.shown().value(0).parm.to_string(), carpeta(u"casa/Backups"));
    }
    const QDateTime despues = rt::Clock::now();
    EXPECT_EQ(celda(w, u"backup"), QStringLiteral("/c/QZ2_Backup_250423_101500.fbk"));
    EXPECT_TRUE(celda(w, u"archivo") == nombre(antes) || celda(w, u"archivo") == nombre(despues)) << celda(w, u"archivo").toStdString();
    const QString propuesto = celda(w, u"archivo");

    // A folder chosen later keeps the name; cancelled dialogs change nothing.
    rt::Clock::set_fixed(despues.addSecs(3600));
    {
        rt::testing::Answers usuario;
        // The answers are used up in the order of the four clicks below: a folder is accepted,
        // then the backup, folder and program dialogs are cancelled. With the clock an hour ahead,
        // a name proposed again by mistake would differ from the kept one.
        usuario.folder(QStringLiteral("/srv/nuevas/")).cancel_file().cancel_folder().cancel_file();
        boton_del_formulario(w, "b_directorio");
        boton_del_formulario(w, "b_backup");
        boton_del_formulario(w, "b_directorio");
        boton_del_formulario(w, "b_programa");
    }
    // The dialog answered "/srv/nuevas/"; the form stores it without the final slash.
    EXPECT_EQ(celda(w, u"directorio"), QStringLiteral("/srv/nuevas"));
    EXPECT_EQ(celda(w, u"archivo"), propuesto);
    EXPECT_EQ(celda(w, u"backup"), QStringLiteral("/c/QZ2_Backup_250423_101500.fbk"));
    // Choosing the backup again names it anew.
    {
        rt::testing::Answers usuario;
        usuario.file(QStringLiteral("/c/otro.fbk"));
        boton_del_formulario(w, "b_backup");
    }
    EXPECT_EQ(celda(w, u"archivo"), nombre(despues.addSecs(3600)));
    // Lets the clock run again; a fixed time would otherwise carry over into later tests of the
    // same process.
    rt::Clock::set_fixed(std::nullopt);
    w->close();
}

TEST_F(Restore, ABackupTypedInGetsTheNameTooButAUsersOwnNameStays)
{
    // A fixed time makes the proposed name exact: 23 April 2025 at 10:15 becomes 2504231015.
    rt::Clock::set_fixed(QDateTime(QDate(2025, 4, 23), QTime(10, 15)));
    w_restore_firebird* w = abrir_restore();
    ASSERT_NE(w, nullptr);
    poner(w, "backup", QStringLiteral("/c/QZ2_Backup_250423_101500.fbk"));
    EXPECT_EQ(celda(w, u"archivo"), QStringLiteral("quarzmain_{2504231015}.FDB"));
    // A proposed name follows the next backup typed in.
    rt::Clock::set_fixed(QDateTime(QDate(2025, 4, 23), QTime(11, 30)));
    poner(w, "backup", QStringLiteral("/c/otro.fbk"));
    EXPECT_EQ(celda(w, u"archivo"), QStringLiteral("quarzmain_{2504231130}.FDB"));
    // From here the name is the user's and no longer a proposal, so the backup typed next must
    // leave it alone.
    poner(w, "archivo", QStringLiteral("contabilidad.fdb"));
    poner(w, "backup", QStringLiteral("/c/tercero.fbk"));
    EXPECT_EQ(celda(w, u"archivo"), QStringLiteral("contabilidad.fdb"));
    rt::Clock::set_fixed(std::nullopt);
    w->close();
}

TEST_F(Restore, ARequiredFieldLeftEmptyIsNamed)
{
    const struct {
        const char* columna;
        QString texto;
    } casos[] = {
        {"backup", QStringLiteral("Falta el archivo de backup; no se inició el proceso.")},
        {"programa", QStringLiteral("Falta el programa de backup; no se inició el proceso.")},
        {"directorio", QStringLiteral("Falta la carpeta de la base nueva; no se inició el proceso.")},
        {"archivo", QStringLiteral("Falta el nombre del archivo de la base nueva; no se inició el proceso.")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.columna);
        w_restore_firebird* w = preparar();
        ASSERT_NE(w, nullptr);
        // preparar() has filled all four fields, so the null put here is the one thing missing and
        // the message must name that field.
        w->dw_1()->set_item(1, QString::fromLatin1(c.columna), rt::Value());
        rt::testing::Answers usuario;
        usuario.box(c.texto, 1);
        rt::testing::User::click(w->boton_ejecutar());
        EXPECT_FALSE(corrio());
        w->close();
    }
}

TEST_F(Restore, ItTakesTheKeyboardAndEscapeCancelsIt)
{
    w_restore_firebird* w = abrir_restore();
    ASSERT_NE(w, nullptr);
    // Escape closes the window, so w may no longer be used afterwards; the weak reference can
    // still be asked whether it is there and open.
    rt::WeakRef<rt::Window> ref(w);
    // The key goes to whichever widget has the focus, so the test waits until the window is active
    // and the focus lies inside it.
    ASSERT_TRUE(rt::testing::User::wait_until([&] {
        return QApplication::activeWindow() == w->widget() && w->widget()->isAncestorOf(QApplication::focusWidget());
    }));
    rt::testing::User::key(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(ref.get() && ref->is_open());
    rt::Application::process_posted();
}
