/*
 * Takes real backups with gbak, restores them and compares the books, as row counts and sums, with
 * those of the database still in use. The backup is made through the window first, and its file
 * feeds the restore tests. Other tests hand over damaged files, kill a separate program in the
 * middle of a restore, or use a server's database. After a failure they look for two things: a
 * file under the final name, and files ending in .incompleto, the form a restore has while it is
 * being written.
 */
#include "VentanasDeBackup.h"

#include "backup/n_archivo_en_curso.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "platform/Paths.h"
#include "support/esperar.h"
#include "support/herramienta_firebird.h"
#include "support/registro_de_prueba.h"
#include "testing/Answers.h"
#include "testing/User.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QProcess>

#include <functional>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace backup;

namespace {

// Rows per table and the sums of the amounts: what a restore must give back.
QStringList contenido(rt::Transaction& tr)
{
    QStringList out;
    QStringList tablas;
    {
        // System tables and views are left out, and the fixed order makes two lists comparable
        // entry by entry. The names are trimmed because the catalogue pads them with blanks. The
        // block ends the cursor before the tables are counted.
        rt::Statement c(tr, QStringLiteral("SELECT TRIM(rdb$relation_name) FROM rdb$relations WHERE rdb$system_flag = 0 "
                                           "AND rdb$view_blr IS NULL ORDER BY 1"));
        EXPECT_EQ(c.open(), 0) << tr.sql_err_text().toStdString();
        QList<rt::Value> fila;
        while (c.fetch(fila) == 0)
            tablas.append(fila.value(0).to_string());
    }
    // Guards the comparison itself: a catalogue query that found no tables would make two
    // databases look equal.
    EXPECT_GT(tablas.size(), 10);
    for (const QString& t : tablas) {
        // Starts at -1, so a count that fails is not mistaken for an empty table.
        std::int64_t n = -1;
        // The names come from the database's own catalogue, not from a user.
        EXPECT_EQ(tr.select_into(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(t), {}, {n}), 0);
        out.append(t + u'=' + QString::number(n));
    }
    // Row counts alone would miss an amount that changed; the two sums catch that.
    rt::Value debe, haber;
    EXPECT_EQ(tr.select_into(QStringLiteral("SELECT SUM(debe), SUM(haber) FROM detalles_de_documentos"), {}, {debe, haber}), 0);
    out.append(QStringLiteral("debe=") + debe.to_string());
    out.append(QStringLiteral("haber=") + haber.to_string());
    return out;
}

QStringList contenido_de(const QString& base)
{
    // Opens a connection of its own, so a restored file is read apart from the fixture's database.
    // When it cannot connect, the failure is recorded and the empty list equals no real contents,
    // since contenido() adds at least the two sums.
    rt::Transaction tr;
    tr.database = base;
    if (tr.connect() != 0) {
        ADD_FAILURE() << tr.sql_err_text().toStdString();
        return {};
    }
    QStringList out = contenido(tr);
    tr.disconnect();
    return out;
}

QByteArray suma(const QString& path)
{
    // An empty array says that the file could not be opened or read; the sum of an empty file
    // would still be 32 bytes long.
    QFile f(path);
    QCryptographicHash h(QCryptographicHash::Sha256);
    return f.open(QIODevice::ReadOnly) && h.addData(&f) ? h.result() : QByteArray();
}

// A process that still runs (a zombie has ended).
bool vivo(qint64 pid)
{
    // A missing file means that the process is gone. The state letter follows the command name,
    // which stands in parentheses and may itself hold blanks or a ")", so the last ")" is the one
    // to look for: in "812 (sh) S 1" it is at 7, and 7 + 2 gives the S.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray linea = stat.readAll();
    return linea.mid(linea.lastIndexOf(')') + 2, 1) != "Z";
}

QStringList incompletos(const QString& carpeta)
{
    // Gives bare names in QDir's name order, and an empty list when the folder does not exist yet,
    // so it can be asked while a restore is still starting.
    return QDir(carpeta).entryList({QStringLiteral("*.incompleto")}, QDir::Files);
}

class GbakReal : public VentanasDeBackup {
protected:
    // A backup of the test's books through the window, while the program's connection is open.
    QString sacar_backup()
    {
        // The program's cell is left as the window opened it, so the installed gbak runs. The path
        // is read before the click and returned without looking at the file; callers check that it
        // exists. It is empty when the window did not open.
        auto* w = abrir<w_backup_firebird>("w_backup_firebird");
        if (!w)
            return {};
        poner(w, "directorio", carpeta(u"copias"));
        const QString ruta = carpeta(u"copias") + u'/' + celda(w, u"archivo");
        rt::testing::Answers usuario;
        usuario.box(QStringLiteral("Terminado completamente!"), 1);
        rt::testing::User::click(w->boton_ejecutar());
        w->close();
        return ruta;
    }
};

} // namespace

TEST_F(GbakReal, ABackupWhileTheProgramHoldsTheDatabaseRestoresTheSameBooks)
{
    const QStringList vivo = contenido(*conexion_.transaction());
    const QString copia = sacar_backup();
    ASSERT_GT(QFileInfo(copia).size(), 0);
    EXPECT_EQ(estacion(qz::gs_valor_programa_backup), QStringLiteral("/usr/bin/gbak"));
    EXPECT_EQ(estacion(qz::gs_valor_directorio_backup), carpeta(u"copias"));
    EXPECT_EQ(estacion(qz::gs_valor_base_remota), conexion_.database().path());

    const QString restaurada = carpeta(u"a_mano.fdb");
    QByteArray salida;
    // Restored with gbak directly and not through the restore window, so this test judges the
    // backup alone.
    ASSERT_EQ(correr_herramienta(QStringLiteral("gbak"), {QStringLiteral("-c"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), copia, restaurada},
                                 &salida, {}, 120000),
              0)
        << salida.constData();
    EXPECT_EQ(contenido_de(restaurada), vivo);
}

TEST_F(GbakReal, TheRestoreWindowCreatesANewDatabaseAndNeverReplacesOne)
{
    RegistroDePrueba bitacora;
    const QStringList vivo = contenido(*conexion_.transaction());
    const QString copia = sacar_backup();
    ASSERT_TRUE(QFileInfo::exists(copia));
    // Read after the backup, which stores settings itself; from here on the restore must leave
    // these bytes as they are.
    const QByteArray registro = leer(rt::Registry::file()).toUtf8();

    auto* w = abrir<w_restore_firebird>("w_restore_firebird");
    ASSERT_NE(w, nullptr);
    {
        rt::testing::Answers usuario;
        usuario.file(copia);
        boton_del_formulario(w, "b_backup");
    }
    poner(w, "directorio", carpeta(u"restauradas"));
    // Choosing the backup also proposed the new database's name, so the path can be put together
    // only after that choice.
    const QString nueva = carpeta(u"restauradas") + u'/' + celda(w, u"archivo");
    {
        rt::testing::Answers usuario;
        usuario.box(QStringLiteral("Terminado completamente. He creado el archivo [%1]").arg(nueva), 1);
        rt::testing::User::click(w->boton_ejecutar());
        EXPECT_EQ(usuario.boxes().value(0).title, QStringLiteral("Proceso de restauración"));
    }
    EXPECT_EQ(contenido_de(nueva), vivo);
    EXPECT_EQ(leer(rt::Registry::file()).toUtf8(), registro) << "una restauración no guarda ajustes";
    // Support reads which backup went where, and which file the restore made.
    EXPECT_TRUE(bitacora.text().contains(QStringLiteral("Proceso de backup terminado: %1").arg(copia))) << bitacora.text().toStdString();
    EXPECT_TRUE(bitacora.text().contains(QStringLiteral("Proceso de restauración terminado: %1").arg(nueva))) << bitacora.text().toStdString();

    // The same form again: refused before gbak, the first file untouched.
    const QByteArray antes = suma(nueva);
    {
        rt::testing::Answers usuario;
        usuario.box(QStringLiteral("Ya existe el archivo [%1]. La restauración nunca reemplaza un archivo: elija otra carpeta o "
                                   "vuelva a elegir el backup.")
                        .arg(nueva),
                    1);
        rt::testing::User::click(w->boton_ejecutar());
    }
    EXPECT_EQ(suma(nueva), antes);

    // Nor can a path typed onto the live database replace it.
    const QFileInfo viva(conexion_.database().path());
    // The live database's path is split over the two cells, so the form joins it again into a file
    // that exists and is in use.
    poner(w, "directorio", viva.absolutePath());
    poner(w, "archivo", viva.fileName());
    {
        rt::testing::Answers usuario;
        usuario.box(QStringLiteral("Ya existe el archivo [%1]. La restauración nunca reemplaza un archivo: elija otra carpeta o "
                                   "vuelva a elegir el backup.")
                        .arg(viva.absoluteFilePath()),
                    1);
        rt::testing::User::click(w->boton_ejecutar());
    }
    EXPECT_EQ(contenido(*conexion_.transaction()), vivo);
    w->close();
}

TEST_F(GbakReal, ABrokenBackupLeavesNoFileAndNothingWaits)
{
    const QString copia = sacar_backup();
    QFile entera(copia);
    ASSERT_TRUE(entera.open(QIODevice::ReadOnly));
    const QByteArray datos = entera.readAll();
    // Half a backup begins properly and then stops, while the 4096 equal bytes after it do not
    // even begin as one. The two reach different errors in gbak.
    escribir(carpeta(u"cortada.fbk"), datos.left(datos.size() / 2));
    escribir(carpeta(u"basura.fbk"), QByteArray(4096, 'x'));
    const struct {
        const char* archivo;
        const char* error; // gbak's own words
    } casos[] = {
        {"cortada.fbk", "Backup incomplete"},
        {"basura.fbk", "expected backup description record"},
        {"no_existe.fbk", "cannot open backup file"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.archivo);
        auto* w = abrir<w_restore_firebird>("w_restore_firebird");
        ASSERT_NE(w, nullptr);
        {
            rt::testing::Answers usuario;
            usuario.file(carpeta(QString::fromLatin1(c.archivo)));
            boton_del_formulario(w, "b_backup");
        }
        poner(w, "directorio", carpeta(u"restauradas"));
        const QString nueva = carpeta(u"restauradas") + u'/' + celda(w, u"archivo");
        rt::testing::Answers usuario;
        // Any text is accepted here, because it carries gbak's exit code and output; its beginning
        // and the expected words are checked separately below.
        usuario.box(1);
        QElapsedTimer reloj;
        reloj.start();
        rt::testing::User::click(w->boton_ejecutar());
        // A tool waiting for input would not end by itself, so coming back within a minute shows
        // that nothing was left waiting.
        EXPECT_LT(reloj.elapsed(), 60000);
        const QString texto = usuario.boxes().value(0).text;
        EXPECT_TRUE(texto.startsWith(QStringLiteral("El proceso terminó con código: "))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QString::fromLatin1(c.error), Qt::CaseInsensitive)) << texto.toStdString();
        EXPECT_FALSE(QFileInfo::exists(nueva)) << "no queda una base a medias";
        w->close();
    }
}

// The program killed during a restore: at the tool's start, with the database half restored
// (gbak waits on a pipe the test feeds), and with the copy complete but the tool not yet ended.
// The tool ends with the program, the promised name never holds a file, and the next restore
// to that name works and clears what the killed one left.
TEST_F(GbakReal, ARestoreKilledAtAnyMomentLeavesNothingUnderItsName)
{
    const QStringList vivos = contenido(*conexion_.transaction());
    const QString copia = sacar_backup();
    ASSERT_TRUE(QFileInfo::exists(copia));
    QFile entera(copia);
    ASSERT_TRUE(entera.open(QIODevice::ReadOnly));
    const QByteArray mitad = entera.readAll().left(entera.size() / 2);
    const QString restaurados = carpeta(u"restaurados");
    const QString nombre = QStringLiteral("quarzmain_{2504231015}.FDB");
    const QString final = restaurados + u'/' + nombre;
    const QString pid = carpeta(u"herramienta.pid");
    const QString hecho = carpeta(u"copiado");
    const QString tubo = carpeta(u"tubo");
    // The shell writes its own process id. A later exec keeps that id, so the number in the file
    // goes on naming the tool, whether it has become sleep or gbak.
    const QByteArray encabezado = "#!/bin/sh\necho $$ > '" + pid.toUtf8() + "'\n";
    const struct {
        const char* que;
        // What stands in for the tool in each run. The second script's empty loop leaves the last
        // argument, the database to create, in "ultimo"; gbak then reads the backup from the pipe
        // instead of from the file it was told to use.
        QByteArray guion;
        bool por_el_tubo;
        // Tells when to kill: the id has been written, an .incompleto file exists, or the script
        // has left its mark after gbak ended well.
        std::function<bool()> llegado;
    } momentos[] = {
        {"la herramienta empieza", encabezado + "exec sleep 600\n", false, [&] { return QFileInfo(pid).size() > 0; }},
        {"a medio restaurar",
         encabezado + "for ultimo; do :; done\nexec /usr/bin/gbak -c -v -user SYSDBA stdin \"$ultimo\" < '" + tubo.toUtf8() + "'\n",
         true, [&] { return !incompletos(restaurados).isEmpty(); }},
        {"la copia completa, la herramienta sin terminar",
         encabezado + "/usr/bin/gbak \"$@\" && touch '" + hecho.toUtf8() + "'\nexec sleep 600\n", false,
         [&] { return QFileInfo::exists(hecho); }},
    };
    for (const auto& m : momentos) {
        SCOPED_TRACE(m.que);
        // The marks of the moment before would make "llegado" true at once, and the kill would
        // come too early.
        for (const QString& f : {pid, hecho, tubo})
            QFile::remove(f);
        const QString guion = carpeta(u"gbak_guion.sh");
        escribir(guion, m.guion);
        QFile::setPermissions(guion, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (m.por_el_tubo) {
            // The pipe must exist before the script starts, because the script's redirection opens
            // it.
            ASSERT_EQ(::mkfifo(QFile::encodeName(tubo).constData(), 0600), 0);
        }

        // The restore runs in a separate process, since it has to be killed without taking the
        // test along.
        QProcess hijo;
        hijo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        hijo.start(QStringLiteral(QZ_RESTAURA_BACKUP),
                   {rt::Paths::data_dir(), rt::Paths::config_dir(), guion, copia, restaurados, nombre});
        // Waits for the program's first whole line, which must be "listo", before looking for the
        // moment to kill.
        ASSERT_TRUE(esperar([&] { return hijo.waitForReadyRead(10) && hijo.canReadLine(); }));
        ASSERT_EQ(hijo.readLine().trimmed(), QByteArray("listo"));
        int escritura = -1;
        if (m.por_el_tubo) {
            // The tool has the pipe open once a writer can open it without waiting.
            ASSERT_TRUE(esperar([&] { return (escritura = ::open(QFile::encodeName(tubo).constData(), O_WRONLY | O_NONBLOCK)) >= 0; }));
            ::fcntl(escritura, F_SETFL, ::fcntl(escritura, F_GETFL) & ~O_NONBLOCK);
            // The line above took O_NONBLOCK off again, so a full pipe makes this write wait
            // instead of stopping short. The pipe then stays open: gbak has half the backup, waits
            // for the rest and cannot finish.
            ASSERT_EQ(::write(escritura, mitad.constData(), size_t(mitad.size())), mitad.size());
        }
        ASSERT_TRUE(esperar(m.llegado));
        // Two of the moments do not look at the id file. Read while still empty it would give 0,
        // which is no process to watch.
        ASSERT_TRUE(esperar([&] { return QFileInfo(pid).size() > 0; }));
        const qint64 herramienta = leer(pid).trimmed().toLongLong();
        ASSERT_GT(herramienta, 0);
        ::kill(pid_t(hijo.processId()), SIGKILL);
        // SIGKILL cannot be caught, so the program had no chance to tidy up. This wait also
        // collects the ended child.
        ASSERT_TRUE(hijo.waitForFinished(60000));
        EXPECT_TRUE(esperar([&] { return !vivo(herramienta); })) << "the tool ends with the program";
        // Closed only after the check that the tool has ended. Closed sooner, gbak would meet the
        // end of its input and could stop for that reason and not because the program died.
        if (escritura >= 0)
            ::close(escritura);
        EXPECT_FALSE(QFileInfo::exists(final)) << "no file under the promised name";
        QFile::remove(tubo);
    }

    // The next start clears what the killed runs of this machine left in the folders the
    // station wrote into. A file of a run that still lives stays, and so does its folder on the
    // list; so do, in a folder other stations share, what another machine writes (whatever its
    // process id means here) and a name of another form, which nobody can tell the writer of.
    const QStringList dejados = incompletos(restaurados);
    ASSERT_FALSE(dejados.isEmpty());
    for (const QString& f : dejados)
        EXPECT_TRUE(f.contains(u'.' + n_archivo_en_curso::of_equipo() + u'.')) << f.toStdString();
    // The process that started the tests is alive, so its id in the name stands for a run that
    // still goes on.
    const QString de_otro_vivo =
        QStringLiteral("otra.FDB.%1.%2.incompleto").arg(n_archivo_en_curso::of_equipo()).arg(::getppid());
    const QString de_otro_equipo = QStringLiteral("otra.FDB.otro-equipo.%1.incompleto").arg(dejados.size() + 1000000);
    const QString sin_equipo = QStringLiteral("otra.FDB.%1.incompleto").arg(dejados.size() + 1000000);
    for (const QString& f : {de_otro_vivo, de_otro_equipo, sin_equipo})
        escribir(restaurados + u'/' + f, "a medias");
    n_archivo_en_curso::of_limpiar_la_estacion();
    QStringList quedan{de_otro_vivo, de_otro_equipo, sin_equipo};
    // incompletos() gives its names in order, so the expected ones must be sorted as well before
    // the lists are compared.
    quedan.sort();
    EXPECT_EQ(incompletos(restaurados), quedan);
    EXPECT_TRUE(leer(n_archivo_en_curso::of_lista_de_carpetas()).contains(restaurados));
    for (const QString& f : {de_otro_vivo, de_otro_equipo, sin_equipo})
        QFile::remove(restaurados + u'/' + f);
    // With the three files gone the folder has nothing left to wait for, so this second pass drops
    // it, and the list file goes with its last entry.
    n_archivo_en_curso::of_limpiar_la_estacion();
    EXPECT_FALSE(QFileInfo::exists(n_archivo_en_curso::of_lista_de_carpetas())) << "no folder left to watch";

    // The next restore to the same name: the whole books, and nothing left beside them.
    auto* w = abrir<w_restore_firebird>("w_restore_firebird");
    ASSERT_NE(w, nullptr);
    poner(w, "programa", QStringLiteral("/usr/bin/gbak"));
    poner(w, "backup", copia);
    poner(w, "directorio", restaurados);
    // The same folder and name as in the killed runs, which shows that their remains do not block
    // a new restore.
    poner(w, "archivo", nombre);
    {
        rt::testing::Answers usuario;
        usuario.box(QStringLiteral("Terminado completamente. He creado el archivo [%1]").arg(final), 1);
        rt::testing::User::click(w->boton_ejecutar());
    }
    w->close();
    EXPECT_EQ(contenido_de(final), vivos);
    EXPECT_EQ(incompletos(restaurados), QStringList());
}

// A tool that ends well but leaves no database of this program: the name is not taken.
TEST_F(GbakReal, ARestoreThatIsNotADatabaseOfThisProgramIsNotKept)
{
    auto* w = abrir<w_restore_firebird>("w_restore_firebird");
    ASSERT_NE(w, nullptr);
    escribir(carpeta(u"copia.fbk"), "backup");
    poner(w, "programa", programa()); // the stand-in writes a few bytes and ends with 0
    poner(w, "backup", carpeta(u"copia.fbk"));
    poner(w, "directorio", carpeta(u"restaurados"));
    poner(w, "archivo", QStringLiteral("quarzmain_{2504231015}.FDB"));
    const QString final = carpeta(u"restaurados") + QStringLiteral("/quarzmain_{2504231015}.FDB");
    {
        rt::testing::Answers usuario;
        usuario.box(QStringLiteral("La base restaurada no se abre como una base de datos de este programa; no se creó el archivo [%1].")
                        .arg(final),
                    1);
        rt::testing::User::click(w->boton_ejecutar());
    }
    w->close();
    EXPECT_FALSE(QFileInfo::exists(final));
    // The file in progress is removed as well, so the refused restore leaves nothing under either
    // name.
    EXPECT_EQ(incompletos(carpeta(u"restaurados")), QStringList());
}

// Run by tests/server/run-server-tests with a private server.
class Server : public VentanasDeBackup {
protected:
    void SetUp() override
    {
        // The skip returns from SetUp before the base class prepares anything, and the test's body
        // is then not run.
        if (!TestDatabase::on_server())
            GTEST_SKIP() << "Sin servidor: tests/server/run-server-tests los corre con uno";
        VentanasDeBackup::SetUp();
    }
};

TEST_F(Server, ABackupOfTheServersDatabaseUsesTheDataSourcesPassword)
{
    auto* w = abrir<w_backup_firebird>("w_backup_firebird");
    ASSERT_NE(w, nullptr);
    EXPECT_NE(celda(w, u"protocol"), QStringLiteral("local"));
    EXPECT_EQ(celda(w, u"database"), conexion_.database().database());
    poner(w, "directorio", carpeta(u"copias"));
    const QString ruta = carpeta(u"copias") + u'/' + celda(w, u"archivo");
    {
        rt::testing::Answers usuario;
        // No answer is queued for the password question, so the password has to come from the data
        // source.
        usuario.box(QStringLiteral("Terminado completamente!"), 1);
        rt::testing::User::click(w->boton_ejecutar());
    }
    EXPECT_GT(QFileInfo(ruta).size(), 0);
    EXPECT_EQ(estacion(qz::gs_valor_base_remota), conexion_.database().database());
    w->close();
}
