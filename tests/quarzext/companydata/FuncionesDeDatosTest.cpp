/*
 * Runs the registered functions that export, import and empty company data, count blank tax ids
 * and start a calculator, and checks their results, their messages and what is left in the
 * database. The fixture connects a demo database and publishes it through qz::gn_conexion, which
 * the import test points at a second, empty database for a while. In each step the answers are
 * queued first, the function is called by name through llamar(), and the recorded dialogs are read
 * last. The calculator test needs no database; it works on the settings file and the PATH of the
 * process.
 */
#include "app/globals.h"
#include "companydata/ArchivoDeEmpresa.h"
#include "core/FunctionRegistry.h"
#include "db/Transaction.h"
#include "platform/IniFile.h"
#include "programs/f_calculadora_del_sistema.h"
#include "services/n_administrador_de_conexiones.h"
#include "settings/n_configuracion_del_programa.h"
#include "support/TestDatabase.h"
#include "testing/Answers.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <optional>

namespace {

// Calls by name through the registry, so a function that is not registered under that name fails
// here as well.
rt::Value llamar(const char* funcion, const rt::Args& args = {})
{
    return rt::FunctionRegistry::instance().call(QString::fromLatin1(funcion), args);
}

// Both globals that tests change, the connection and the open company, are reset in TearDown; the
// user is set anew by each SetUp.
class FuncionesDeDatos : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db_.is_valid());
        ASSERT_EQ(conexion_.of_conectar_dbparm(db_.dbparm()), 1) << conexion_.of_get_mensaje().toStdString();
        qz::gn_conexion = &conexion_;
        qz::gs_usuario = QStringLiteral("admin"); // the import asks for the export's right
        ASSERT_EQ(tr().select_into(QStringLiteral("SELECT FIRST 1 id_empresa FROM empresas"), {}, {empresa_}), 0);
    }
    void TearDown() override
    {
        qz::gn_conexion = nullptr;
        qz::gs_empresa.clear();
    }
    rt::Transaction& tr() { return *conexion_.of_get_transaccion(); }
    // Runs a query that yields one number on the demo connection. The start value -1 is one no
    // COUNT can give, so a failed query does not pass for an empty table.
    std::int64_t numero(const QString& sql, const rt::Args& in = {})
    {
        std::int64_t n = -1;
        EXPECT_EQ(tr().select_into(sql, in, {n}), 0) << sql.toStdString() << ": " << tr().sql_err_text().toStdString();
        return n;
    }

    TestDatabase db_{TestDatabase::Content::Demo};
    n_administrador_de_conexiones conexion_;
    QString empresa_;
    QTemporaryDir dir_;
};

} // namespace

TEST_F(FuncionesDeDatos, ExportAsksWhereAndWritesTheCompanyFile)
{
    {
        rt::testing::Answers answers;
        answers.file(dir_.filePath(QStringLiteral("copia")));
        answers.box(1);
        // Save type 2 writes the program's own company file, where the workbook export uses 24.
        EXPECT_EQ(llamar("f_exportar_empresa", {empresa_, false, std::int16_t(2)}).int_or(0), 1);
        ASSERT_EQ(answers.shown().size(), 2);
        const auto& dialogo = answers.shown()[0];
        EXPECT_TRUE(dialogo.save);
        EXPECT_EQ(dialogo.text, QStringLiteral("Archivos Quarzelo Contador (*.qzp *.qz2)"));
        EXPECT_EQ(QFileInfo(dialogo.parm.to_string()).fileName(), QStringLiteral("Demostración.qzp")) << "its short name offered";
        EXPECT_EQ(answers.shown()[1].title, QStringLiteral("Mensaje"));
        EXPECT_TRUE(answers.shown()[1].text.contains(QStringLiteral("copia.qzp"))) << "a name without suffix gets .qzp";
    }
    QString error;
    // Reading the file back shows that it is complete enough to parse and carries the key of the
    // exported company.
    const auto leido = qz::ArchivoDeEmpresa::leer(dir_.filePath(QStringLiteral("copia.qzp")), &error);
    ASSERT_TRUE(leido) << error.toStdString();
    EXPECT_EQ(leido->empresa, empresa_);

    const struct {
        const char* caso;
        rt::Args args;
        // Whether the file dialog is expected, and so whether a cancel is queued for it.
        bool dialogo;
        // Part of the expected message; empty when no box may appear.
        QString dice;
        int resultado;
    } casos[] = {
        {"cancelled", {empresa_, false, std::int16_t(2)}, true, QString(), 0},
        {"no such company", {QStringLiteral("no-existe"), false, std::int16_t(2)}, false, QStringLiteral("No existe la empresa"), -1},
        {"another save type", {empresa_, true, std::int16_t(8)}, false, QStringLiteral("todavía no está disponible"), -1},
    };
    // The last two cases queue no answer for a file dialog: an unknown company or a save type that
    // is not available is refused before asking where to save.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        rt::testing::Answers answers;
        if (c.dialogo)
            answers.cancel_file();
        if (!c.dice.isEmpty())
            answers.box(1);
        EXPECT_EQ(llamar("f_exportar_empresa", c.args).int_or(0), c.resultado);
        if (!c.dice.isEmpty()) {
            ASSERT_EQ(answers.boxes().size(), 1);
            EXPECT_TRUE(answers.boxes()[0].text.contains(c.dice)) << answers.boxes()[0].text.toStdString();
        }
    }
}

// Tries four files that must fail against an empty database, checking after each that no company
// is there, and then imports the good file twice over the same connection.
TEST_F(FuncionesDeDatos, ImportIsAllOrNothingAndSaysWhatHappened)
{
    QString error;
    // A fresh database to import into: the company keeps its keys there.
    TestDatabase vacia(TestDatabase::Content::Schema);
    // Here the name already has one of the two accepted suffixes, and the file is read back under
    // exactly this name.
    const QString demo_qz2 = dir_.filePath(QStringLiteral("demo.qz2"));
    {
        rt::testing::Answers answers;
        answers.file(demo_qz2).box(1);
        ASSERT_EQ(llamar("f_exportar_empresa", {empresa_, false, std::int16_t(2)}).int_or(0), 1);
    }
    const auto original = qz::ArchivoDeEmpresa::leer(demo_qz2, &error);
    ASSERT_TRUE(original) << error.toStdString();
    // Writes a variant and returns its path, so that the call can stand inside the table of cases
    // below.
    const auto escribir = [&](const QString& nombre, const qz::ArchivoDeEmpresa& a) {
        const QString path = dir_.filePath(nombre);
        EXPECT_TRUE(a.escribir(path));
        return path;
    };
    // A column this database does not have (a file from a newer program).
    qz::ArchivoDeEmpresa columna_nueva = *original;
    for (auto& t : columna_nueva.tablas)
        if (t.nombre == u"monedas") {
            // Names, types and the values of each row are parallel lists. All three grow together,
            // so that the file stays well formed and the unknown column is its only trouble.
            t.columnas.append(QStringLiteral("cambio_futuro"));
            t.tipos.append(rt::Value::Type::String);
            for (auto& fila : t.filas)
                fila.append(QStringLiteral("x"));
        }
    // The last line names an account that neither the file nor the database has: its insert
    // fails after every earlier row went in.
    qz::ArchivoDeEmpresa cuenta_ajena = *original;
    // A row's values follow the order of columnas, so the index of the name is also the index of
    // the value.
    for (auto& t : cuenta_ajena.tablas)
        if (t.nombre == u"detalles_de_documentos")
            t.filas.last()[t.columnas.indexOf(QStringLiteral("idf_cuenta_contable"))] = QStringLiteral("no-existe");
    // An accepted suffix with contents that are no company file: the failure has to come from
    // reading, not from the name.
    QFile basura(dir_.filePath(QStringLiteral("otro.qzp")));
    ASSERT_TRUE(basura.open(QIODevice::WriteOnly));
    basura.write(QByteArrayLiteral("PK\x03\x04 hoja de cálculo"));
    // Closed before the import opens it, so that the bytes are on disk.
    basura.close();
    // The opposite case: good contents under a suffix that is not accepted.
    QFile::copy(demo_qz2, dir_.filePath(QStringLiteral("demo.txt")));

    n_administrador_de_conexiones destino;
    ASSERT_EQ(destino.of_conectar_dbparm(vacia.dbparm()), 1);
    // From here the functions work on the empty database. destino is local to this test, so the
    // global must not keep pointing at it once the test ends.
    qz::gn_conexion = &destino;
    rt::Transaction& tr_destino = *destino.of_get_transaccion();
    // The variants are written while this array is built, so the files exist before the loop
    // starts.
    const struct {
        const char* caso;
        QString path;
        QString dice;
    } fallas[] = {
        {"unknown column", escribir(QStringLiteral("columna.qz2"), columna_nueva),
         QStringLiteral("la columna «cambio_futuro» de la tabla «monedas»")},
        {"a line fails", escribir(QStringLiteral("ajena.qzp"), cuenta_ajena),
         QStringLiteral("de la tabla «detalles_de_documentos» se refiere en la columna «idf_cuenta_contable» a «no-existe», "
                        "una fila de la tabla «cuentas_contables» que el archivo no trae.")},
        {"not a company file", basura.fileName(), QStringLiteral("No pude leer el archivo")},
        {"neither suffix", dir_.filePath(QStringLiteral("demo.txt")), QStringLiteral("No pude identificar el formato")},
    };
    for (const auto& f : fallas) {
        SCOPED_TRACE(f.caso);
        rt::testing::Answers answers;
        answers.box(1);
        EXPECT_EQ(llamar("f_importar_empresa", {f.path}).int_or(0), -1);
        ASSERT_EQ(answers.boxes().size(), 1);
        EXPECT_EQ(answers.boxes()[0].title, QStringLiteral("Error"));
        EXPECT_TRUE(answers.boxes()[0].text.contains(f.dice)) << answers.boxes()[0].text.toStdString();
        // numero() would count in the demo database, so the destination is queried directly.
        std::int64_t empresas = -1;
        tr_destino.select_into(QStringLiteral("SELECT COUNT(*) FROM empresas"), {}, {empresas});
        EXPECT_EQ(empresas, 0) << "nothing stays behind";
    }

    {
        rt::testing::Answers answers;
        answers.box(1);
        // The same connection has just seen four failed imports, so this also shows that they
        // leave it usable.
        EXPECT_EQ(llamar("f_importar_empresa", {demo_qz2}).int_or(0), 1);
        ASSERT_EQ(answers.boxes().size(), 1);
        EXPECT_EQ(answers.boxes()[0].title, QStringLiteral("Mensaje"));
        EXPECT_TRUE(answers.boxes()[0].text.startsWith(QStringLiteral("Se importaron los datos de la empresa «Comercializadora")))
            << answers.boxes()[0].text.toStdString();
    }
    // Once more: the keys are taken now, and the second copy says the key it got.
    {
        rt::testing::Answers answers;
        answers.box(1);
        // The second import neither fails nor replaces the first company; it adds one under a new
        // key, which is why the count below is 2.
        EXPECT_EQ(llamar("f_importar_empresa", {demo_qz2}).int_or(0), 1);
        EXPECT_TRUE(answers.boxes()[0].text.contains(QStringLiteral("quedó con la llave"))) << answers.boxes()[0].text.toStdString();
    }
    std::int64_t empresas = -1;
    tr_destino.select_into(QStringLiteral("SELECT COUNT(*) FROM empresas"), {}, {empresas});
    EXPECT_EQ(empresas, 2);
    qz::gn_conexion = &conexion_;
}

// Answers No first and checks that the company is still there, then answers Yes and checks what is
// gone and what stays.
TEST_F(FuncionesDeDatos, EmptyingSaysWhatIsLostAndNoKeepsEverything)
{
    const QString pregunta_empieza = QStringLiteral("El vaciado borra todas las empresas de la base de datos");
    {
        rt::testing::Answers answers;
        // Button 2 of a Yes/No box is No.
        answers.box(2);
        // The fallback -9 is none of the function's results, so a missing value cannot pass for
        // the 0 that means No.
        EXPECT_EQ(llamar("f_vaciar_base_de_datos").int_or(-9), 0);
        ASSERT_EQ(answers.boxes().size(), 1);
        const auto b = answers.boxes()[0]; // a copy: boxes() gives a new list
        EXPECT_TRUE(b.text.startsWith(pregunta_empieza));
        EXPECT_TRUE(b.text.contains(QStringLiteral("No se puede deshacer")));
        EXPECT_EQ(b.buttons, rt::Buttons::YesNo);
        EXPECT_EQ(b.default_button, 2) << "No is the default";
        EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM empresas")), 1);
    }
    // Set so that the test can see the emptying clear it.
    qz::gs_empresa = empresa_;
    rt::testing::Answers answers;
    // Yes to the question, then the closing message with its exact text, in the singular for the
    // one company.
    answers.box(1).box(QStringLiteral("La base de datos quedó vacía: se eliminó 1 empresa."), 1);
    EXPECT_EQ(llamar("f_vaciar_base_de_datos").int_or(-9), 1);
    EXPECT_EQ(qz::gs_empresa, QString()) << "the open company is gone";
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM empresas")), 0);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM detalles_de_documentos")), 0);
    // The emptying takes companies and their lines but leaves the user.
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM usuarios")), 1);
}

// The emptying and the import work on every company of the database: "admin" and code "9" on
// the open company only, whatever way they are reached.
TEST_F(FuncionesDeDatos, TheWholeDatabaseIsForAdminAndCodeNineOnly)
{
    // ana starts with no rights row of her own from this test; the loop below adds one where the
    // case has a code.
    ASSERT_EQ(tr().execute(QStringLiteral("INSERT INTO usuarios (id_usuario, password) VALUES ('ana', 'x')")), 0);
    ASSERT_EQ(tr().commit(), 0);
    qz::gs_empresa = empresa_;
    const QString sin_derecho_a_vaciar = QStringLiteral(
        "Usted no tiene derecho a vaciar la base de datos: solo el usuario admin o un usuario con derecho 9 puede hacerlo.");
    const QString sin_derecho_a_importar = QStringLiteral(
        "Usted no tiene derecho a importar los datos de una empresa: solo el usuario admin o un usuario con derecho 9 puede hacerlo.");
    const struct {
        const char* usuario;
        // An absent value and an empty code are separate cases: the first inserts no row, the
        // second inserts one.
        std::optional<QString> codigo; // none: no rights row for the company
        bool puede;
    } casos[] = {
        {"admin", std::nullopt, true},
        {"ana", QStringLiteral("9"), true},
        {"ana", QStringLiteral("2"), false},
        {"ana", QStringLiteral(""), false},
        {"ana", std::nullopt, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.usuario) + " " + c.codigo.value_or(QStringLiteral("null")).toStdString());
        // Clears the row of the case before, so that code 9 from the second case does not carry
        // over into the later ones.
        tr().execute(QStringLiteral("DELETE FROM derechos WHERE idf_usuario = 'ana'"));
        if (c.codigo) {
            ASSERT_EQ(tr().execute(QStringLiteral("INSERT INTO derechos (idf_empresa, idf_usuario, derecho) VALUES (?, 'ana', ?)"),
                                   {empresa_, *c.codigo}),
                      0);
        }
        ASSERT_EQ(tr().commit(), 0);
        qz::gs_usuario = QString::fromLatin1(c.usuario);
        {
            rt::testing::Answers answers;
            answers.box(2); // No to the question, for those who get it
            // Both outcomes show one box, so a single answer serves: the allowed see the question
            // and say No, giving 0; the others see the refusal and get -1.
            EXPECT_EQ(llamar("f_vaciar_base_de_datos").int_or(-9), c.puede ? 0 : -1);
            ASSERT_EQ(answers.boxes().size(), 1);
            // Compares two truths: the text must be the refusal exactly when the case is not
            // allowed. For ana with code 2 both sides are true, for admin both are false.
            EXPECT_EQ(answers.boxes()[0].text == sin_derecho_a_vaciar, !c.puede) << answers.boxes()[0].text.toStdString();
        }
        {
            // A file that is not there: the allowed are told that, the others their right.
            rt::testing::Answers answers;
            answers.box(1);
            // The result is -1 for everyone here, so only the text tells a refusal from a missing
            // file.
            EXPECT_EQ(llamar("f_importar_empresa", {dir_.filePath(QStringLiteral("no_esta.qzp"))}).int_or(0), -1);
            ASSERT_EQ(answers.boxes().size(), 1);
            EXPECT_EQ(answers.boxes()[0].text == sin_derecho_a_importar, !c.puede) << answers.boxes()[0].text.toStdString();
        }
        // Neither call may change anything, whoever makes it.
        EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM empresas")), 1);
    }
    // TearDown leaves gs_usuario alone, so the test puts it back.
    qz::gs_usuario = QStringLiteral("admin");
}

// Starts from 0, then blanks the tax id of the company and of one document and empties that of
// another: 1 + 1 + 0 gives 2, summed over two tables.
TEST_F(FuncionesDeDatos, BlankTaxIdsAreCountedOnlyWhenMadeOfBlanks)
{
    EXPECT_EQ(llamar("f_nits_en_blanco").int_or(-1), 0);
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE empresas SET nit = '   ' WHERE id_empresa = ?"), {empresa_}), 0);
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE documentos_contables SET nit = ' ' WHERE id_documento_contable = "
                                          "(SELECT MIN(id_documento_contable) FROM documentos_contables WHERE nit IS NOT NULL)")),
              0);
    // The highest key with a NIT, where the statement before took the lowest, so that two
    // different documents change as long as more than one has a NIT.
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE documentos_contables SET nit = '' WHERE id_documento_contable = "
                                          "(SELECT MAX(id_documento_contable) FROM documentos_contables WHERE nit IS NOT NULL)")),
              0);
    EXPECT_EQ(llamar("f_nits_en_blanco").int_or(-1), 2) << "an empty NIT is not a NIT of blanks";
    // The updates were never committed; this drops them.
    tr().rollback();
}

// Goes through three settings in turn: a command that works, a program that does not exist, and
// nothing at all. No fixture, since no database is involved.
TEST(Calculadora, RunsTheConfiguredCommandOrSaysThereIsNone)
{
    QTemporaryDir dir;
    rt::IniFile ajustes(n_configuracion_del_programa::archivo());
    const QString marca = dir.filePath(QStringLiteral("calculadora-abierta"));
    // The command leaves a file behind as proof that it ran. The double quotes keep the shell line
    // together as one argument of sh -c, and the single quotes do the same for a path with spaces.
    ASSERT_TRUE(ajustes.set_profile_string(QStringLiteral("Programas"), QStringLiteral("Calculadora"),
                                           QStringLiteral("sh -c \"echo hecho > '%1'\"").arg(marca)));
    EXPECT_EQ(llamar("f_calculadora_del_sistema").int_or(0), 1);
    // The function returns 1 once the program is started, without waiting for it to end, so the
    // file may appear later. The loop looks every 20 ms and gives up after ten seconds.
    QDeadlineTimer limite(10000);
    while (!QFileInfo::exists(marca) && !limite.hasExpired())
        QThread::msleep(20); // the started program runs on its own
    EXPECT_TRUE(QFileInfo::exists(marca)) << "the command ran";

    ASSERT_TRUE(ajustes.set_profile_string(QStringLiteral("Programas"), QStringLiteral("Calculadora"),
                                           QStringLiteral("/no/existe/calculadora")));
    {
        rt::testing::Answers answers;
        answers.box(1);
        // A configured program that cannot be started is an error with its own message, different
        // from the one for no calculator at all.
        EXPECT_EQ(llamar("f_calculadora_del_sistema").int_or(0), -1);
        ASSERT_EQ(answers.boxes().size(), 1);
        EXPECT_TRUE(answers.boxes()[0].text.startsWith(QStringLiteral("No pude iniciar la calculadora")));
    }

    // Nothing configured and none on the PATH.
    ASSERT_TRUE(ajustes.set_profile_string(QStringLiteral("Programas"), QStringLiteral("Calculadora"), QString()));
    // The environment belongs to the whole process, so the old PATH is kept to be put back at the
    // end.
    const QByteArray path = qgetenv("PATH");
    // The temporary folder holds nothing but the marker file, so the search on the PATH finds no
    // calculator there.
    qputenv("PATH", dir.path().toLocal8Bit());
    // With no setting and nothing found, the lookup gives an empty command, and the call below
    // turns that into a message.
    EXPECT_EQ(qz_comando_calculadora(), QString());
    {
        rt::testing::Answers answers;
        answers.box(1);
        EXPECT_EQ(llamar("f_calculadora_del_sistema").int_or(0), -1);
        ASSERT_EQ(answers.boxes().size(), 1);
        EXPECT_TRUE(answers.boxes()[0].text.startsWith(QStringLiteral("No encontré una calculadora en este equipo.")));
        // The message has to name the settings section where a command can be entered, the same
        // one this test writes to.
        EXPECT_TRUE(answers.boxes()[0].text.contains(QStringLiteral("[Programas]")));
    }
    qputenv("PATH", path);
}
