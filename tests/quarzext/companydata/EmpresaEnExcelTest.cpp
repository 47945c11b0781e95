/*
 * Exports one company of the demo database to a ZIP of workbooks and compares the archive with the
 * same rows read by SQL. The fixture publishes its connection and user through the qz globals and
 * fixes the clock; each test then queues its dialog answers in an Answers object before exportar()
 * calls the registered function, and inspects what was shown afterwards. The archive is read back
 * by an external Python process, so the workbooks are judged by openpyxl and not by the program's
 * own classes. Other tests check exact digits, failures that must leave the folder empty, and
 * which company's rights count.
 */
#include "app/globals.h"
#include "companydata/TablasDeEmpresa.h"
#include "core/Clock.h"
#include "core/FunctionRegistry.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "services/n_administrador_de_conexiones.h"
#include "support/TestDatabase.h"
#include "testing/Answers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Reads every workbook of the archive with openpyxl: each cell as text ("1"/"0" for booleans,
// numbers as plain decimals, dates and times in ISO form to the second), and the digits of the
// number cells as the file holds them.
const char* const k_lector = R"PY(
import sys, io, json, re, zipfile, datetime, decimal, openpyxl
def texto(v):
    if v is None: return None
    if isinstance(v, bool): return "1" if v else "0"
    if isinstance(v, (int, float)): return format(decimal.Decimal(repr(v)).normalize(), "f")
    if isinstance(v, datetime.datetime):
        return (v + datetime.timedelta(microseconds=500)).replace(microsecond=0).isoformat()
    if isinstance(v, datetime.time): return v.replace(microsecond=0).isoformat()
    return v
out = {}
archivo = zipfile.ZipFile(sys.argv[1])
for nombre in archivo.namelist():
    datos = archivo.read(nombre)
    ws = openpyxl.load_workbook(io.BytesIO(datos)).active
    hoja = zipfile.ZipFile(io.BytesIO(datos)).read("xl/worksheets/sheet1.xml").decode()
    out[nombre] = {"hoja": ws.title, "filas": [[texto(v) for v in r] for r in ws.iter_rows(values_only=True)],
                   "numeros": re.findall(r'<c r="[A-Z]+[0-9]+"(?: s="[0-9]+")?><v>([^<]*)</v>', hoja)}
print(json.dumps(out))
)PY";

// Gives a database value the text that texto() in the script gives the matching cell, so both
// sides compare as JSON. The two must change together. The script normalizes numbers, turning
// 1500.00 into 1500, so the scale has to go here too.
QJsonValue como_texto(const rt::Value& v)
{
    switch (v.type()) {
    case rt::Value::Type::Null: return QJsonValue::Null;
    case rt::Value::Type::Decimal: return v.to_decimal()->normalized().to_string();
    case rt::Value::Type::Boolean: return *v.to_bool() ? QStringLiteral("1") : QStringLiteral("0");
    // openpyxl returns a date cell as a datetime at midnight, so 2026-03-09 must read
    // 2026-03-09T00:00:00.
    case rt::Value::Type::Date: return v.to_date()->toString(Qt::ISODate) + QStringLiteral("T00:00:00");
    // Excel keeps a moment as a floating-point fraction of a day. The script therefore adds 500
    // microseconds before cutting to seconds: 10:29:59.9997 reads 10:30:00, the text expected
    // here.
    case rt::Value::Type::DateTime: return v.to_datetime()->toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    case rt::Value::Type::Time: return v.to_time()->toString(QStringLiteral("HH:mm:ss"));
    default: return v.to_string();
    }
}

// gtest builds a new fixture object for each test, but the qz globals and the clock outlive it, so
// what SetUp puts there has to be taken back in TearDown.
class EmpresaEnExcel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp skips the test body, while TearDown still runs.
        ASSERT_TRUE(db_.is_valid());
        ASSERT_EQ(conexion_.of_conectar_dbparm(db_.dbparm()), 1) << conexion_.of_get_mensaje().toStdString();
        qz::gn_conexion = &conexion_;
        qz::gs_usuario = QStringLiteral("admin");
        ASSERT_EQ(tr().select_into(QStringLiteral("SELECT FIRST 1 id_empresa FROM empresas"), {}, {empresa_}), 0);
        // The offered file name carries the day, so the clock must stand still for the test to
        // know it.
        rt::Clock::set_fixed(QDateTime(QDate(2026, 3, 9), QTime(10, 30)));
    }
    void TearDown() override
    {
        rt::Clock::set_fixed(std::nullopt);
        // The global points at a member of this fixture and would dangle once the fixture is
        // destroyed.
        qz::gn_conexion = nullptr;
        qz::gs_usuario.clear();
    }
    rt::Transaction& tr() { return *conexion_.of_get_transaccion(); }
    // Without arguments, exports empresa_ with save type 24, the one that writes workbooks.
    int exportar(const rt::Args& args = {})
    {
        return rt::FunctionRegistry::instance()
            .call(QStringLiteral("f_exportar_empresa"), args.isEmpty() ? rt::Args{empresa_, true, std::int16_t(24)} : args)
            .int_or(0);
    }
    // The archive as openpyxl reads it.
    QJsonObject leer(const QString& zip)
    {
        // With -c, Python puts the first argument after the script in sys.argv[1], where the
        // script looks for the archive.
        QProcess lector;
        lector.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(k_lector), zip});
        // Up to five minutes, far beyond the 30 seconds Qt waits by default. These are EXPECTs
        // because gtest's ASSERT needs a function returning void. If the reader fails without
        // output, the caller gets an empty object and its own checks fail.
        EXPECT_TRUE(lector.waitForFinished(300000));
        const QByteArray salida = lector.readAllStandardOutput();
        EXPECT_EQ(lector.exitCode(), 0) << lector.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(salida).object();
    }

    // Declared before conexion_ so that it is destroyed after it: the connection goes first, then
    // the database it uses.
    TestDatabase db_{TestDatabase::Content::Demo};
    n_administrador_de_conexiones conexion_;
    QString empresa_;
    QTemporaryDir dir_;
};

} // namespace

// Takes the tables, columns and keys from the catalogue, rebuilds each expected sheet with a
// query, and finally compares the list of files, so neither a missing nor an extra workbook
// passes.
TEST_F(EmpresaEnExcel, EveryCompanyTableIsAWorkbookEqualToTheDatabaseRows)
{
    const QString zip = dir_.filePath(QStringLiteral("copia"));
    {
        rt::testing::Answers usuario;
        usuario.file(zip);
        usuario.box(1);
        EXPECT_EQ(exportar(), 1);
        // The file dialog comes first, then the closing message.
        ASSERT_EQ(usuario.shown().size(), 2);
        const auto& dialogo = usuario.shown()[0];
        EXPECT_TRUE(dialogo.save);
        EXPECT_EQ(dialogo.text, QStringLiteral("Archivos ZIP (*.zip)"));
        // The company key plus the fixed day as yyMMdd: 9 March 2026 gives _260309.
        EXPECT_EQ(QFileInfo(dialogo.parm.to_string()).fileName(), empresa_ + QStringLiteral("_260309.zip"));
        EXPECT_TRUE(usuario.shown()[1].text.contains(QStringLiteral("copia.zip"))) << "a name without suffix gets .zip";
    }
    const QJsonObject leido = leer(zip + QStringLiteral(".zip"));

    qz::TablasDeEmpresa catalogo;
    ASSERT_TRUE(catalogo.leer(tr()));
    QStringList esperados;
    qint64 filas = 0;
    for (const qz::TablasDeEmpresa::Tabla& t : catalogo.tablas()) {
        SCOPED_TRACE(t.nombre.toStdString());
        const QString libro = t.nombre + QStringLiteral(".xlsx");
        esperados.append(libro);
        // The braces nest the column names as a single element, the header row. esperadas is thus
        // a list of rows from the start, in the shape of the script's "filas".
        QJsonArray esperadas{QJsonArray::fromStringList(t.columnas)};
        // Rows are compared by position, so the query needs the order the workbook uses: the key,
        // or the first column for a table without one.
        rt::Statement consulta(tr(), QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4")
                                         .arg(t.columnas.join(u','), t.nombre, t.columna_empresa,
                                              t.llave.isEmpty() ? t.columnas.first() : t.llave.join(u',')));
        ASSERT_EQ(consulta.open({empresa_}), 0) << tr().sql_err_text().toStdString();
        QList<rt::Value> fila;
        while (consulta.fetch(fila) == 0) {
            QJsonArray celdas;
            for (const rt::Value& v : fila)
                celdas.append(como_texto(v));
            esperadas.append(celdas);
        }
        // Leaves out the header row.
        filas += esperadas.size() - 1;
        const QJsonObject hoja = leido.value(libro).toObject();
        EXPECT_EQ(hoja.value(QStringLiteral("hoja")).toString(), t.nombre);
        const QJsonArray reales = hoja.value(QStringLiteral("filas")).toArray();
        // Must hold before the loop indexes both arrays. A workbook missing from the archive has 0
        // rows here and stops at this line, since even an empty table expects 1, its header.
        ASSERT_EQ(reales.size(), esperadas.size());
        for (qsizetype i = 0; i < esperadas.size(); ++i)
            EXPECT_EQ(reales[i], esperadas[i]) << "fila " << i + 1 << ": " << QJsonDocument(reales[i].toArray()).toJson().toStdString();
        if (t.nombre == u"empresas") {
            ASSERT_EQ(reales.size(), 2) << "the company's own row";
            EXPECT_EQ(reales[1].toArray().at(0).toString(), empresa_);
        }
    }
    // Sorted on both sides because the JSON object does not keep the order of the archive.
    QStringList en_el_zip = leido.keys();
    en_el_zip.sort();
    esperados.sort();
    EXPECT_EQ(en_el_zip, esperados);
    // Without this, a database with empty tables would pass by comparing headers alone.
    EXPECT_GT(filas, 100) << "the demo company's books";
}

TEST_F(EmpresaEnExcel, AmountsKeepEveryDigit)
{
    // More digits than a double holds.
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE detalles_de_documentos SET debe = 123456789012345.67, haber = 0 "
                                          "WHERE id_detalle_de_documento = (SELECT MIN(id_detalle_de_documento) "
                                          "FROM detalles_de_documentos WHERE idf_empresa = ?)"),
                           {empresa_}),
              0)
        << tr().sql_err_text().toStdString();
    // Committed so that the amount is there whichever transaction the export reads in.
    ASSERT_EQ(tr().commit(), 0);
    const QString zip = dir_.filePath(QStringLiteral("montos.zip"));
    {
        rt::testing::Answers usuario;
        usuario.file(zip);
        usuario.box(1);
        EXPECT_EQ(exportar(), 1);
    }
    // "numeros" holds the characters between the v tags of the sheet's XML, taken before openpyxl
    // turns them into numbers. In "filas" the zero would read 0 and its scale could not be
    // checked.
    const QJsonArray numeros =
        leer(zip).value(QStringLiteral("detalles_de_documentos.xlsx")).toObject().value(QStringLiteral("numeros")).toArray();
    EXPECT_TRUE(numeros.contains(QStringLiteral("123456789012345.67")));
    EXPECT_TRUE(numeros.contains(QStringLiteral("0.00"))) << "the scale the database keeps";
}

TEST_F(EmpresaEnExcel, RefusalsAndFailuresLeaveNoArchive)
{
    const QString zip = dir_.filePath(QStringLiteral("nada.zip"));
    {
        // Anyone but the administrator or a user with code 9 on the open company.
        qz::gs_usuario = QStringLiteral("ana");
        rt::testing::Answers usuario;
        usuario.box(1);
        EXPECT_EQ(exportar(), -1);
        // The refusal has to come before the user is asked for a file.
        ASSERT_EQ(usuario.shown().size(), 1) << "no file dialog";
        EXPECT_EQ(usuario.shown()[0].title, QStringLiteral("Alerta"));
        // The following blocks must get past the check of rights to reach their own failures.
        qz::gs_usuario = QStringLiteral("admin");
    }
    {
        rt::testing::Answers usuario;
        usuario.cancel_file();
        EXPECT_EQ(exportar(), 0);
        EXPECT_EQ(usuario.shown().size(), 1) << "a cancelled dialog says nothing";
    }
    {
        // The parent folder does not exist, so the failure comes after the dialog, when the file
        // is to be written.
        const QString sin_carpeta = dir_.filePath(QStringLiteral("no existe/copia.zip"));
        rt::testing::Answers usuario;
        usuario.file(sin_carpeta);
        usuario.box(1);
        EXPECT_EQ(exportar(), -1);
        ASSERT_EQ(usuario.boxes().size(), 1);
        EXPECT_EQ(usuario.boxes()[0].title, QStringLiteral("Error"));
        EXPECT_TRUE(usuario.boxes()[0].text.startsWith(QStringLiteral("No pude exportar los datos de la empresa:")))
            << usuario.boxes()[0].text.toStdString();
        EXPECT_FALSE(QFileInfo::exists(sin_carpeta));
    }
    {
        rt::testing::Answers usuario;
        usuario.file(zip);
        usuario.box(1);
        EXPECT_EQ(exportar({QStringLiteral("no-existe"), true, std::int16_t(24)}), -1);
        // boxes() leaves out file dialogs, so this holds whether or not one came before the error.
        ASSERT_EQ(usuario.boxes().size(), 1);
        EXPECT_TRUE(usuario.boxes()[0].text.contains(QStringLiteral("No existe la empresa")));
    }
    // Lists the whole folder and not just nada.zip, so a partial file left under another visible
    // name fails the test too.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(EmpresaEnExcel, TheRightIsTheOneOnTheCompanyExportedNotOnTheOpenOne)
{
    const QString otra = QStringLiteral("SEGUNDA");
    for (const char* sql : {"INSERT INTO empresas (id_empresa, nombre, nit) VALUES ('SEGUNDA', 'Segunda, S.A.', '123')",
                            "INSERT INTO usuarios (id_usuario, password) VALUES ('ana', 'x')"})
        ASSERT_EQ(tr().execute_immediate(QString::fromUtf8(sql)), 0) << tr().sql_err_text().toStdString();
    // ana gets code 9 on SEGUNDA and code 3 on the demo company, so swapping the open and the
    // exported company must swap the outcome.
    ASSERT_EQ(tr().execute(QStringLiteral("INSERT INTO derechos (idf_empresa, idf_usuario, derecho) VALUES (?, 'ana', '9')"),
                           {otra}),
              0);
    ASSERT_EQ(tr().execute(QStringLiteral("INSERT INTO derechos (idf_empresa, idf_usuario, derecho) VALUES (?, 'ana', '3')"),
                           {empresa_}),
              0);
    ASSERT_EQ(tr().commit(), 0);
    qz::gs_usuario = QStringLiteral("ana");
    const struct {
        const char* caso;
        QString abierta;
        QString exportada;
        bool permitida;
    } casos[] = {
        {"all rights on the exported company, few on the open one", empresa_, otra, true},
        {"few rights on the exported company, all on the open one", otra, empresa_, false},
        {"no company open", QString(), otra, true},
    };
    // An allowed export is recognised by its file dialog, which is cancelled: result 0 and nothing
    // written. A refused one shows a box and gives -1. Were the open company's code used, the
    // first two cases would come out reversed.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        qz::gs_empresa = c.abierta;
        rt::testing::Answers usuario;
        if (c.permitida)
            usuario.cancel_file();
        else
            usuario.box(1);
        EXPECT_EQ(exportar({c.exportada, true, std::int16_t(24)}), c.permitida ? 0 : -1);
        ASSERT_EQ(usuario.shown().size(), 1);
        EXPECT_EQ(usuario.shown()[0].kind == rt::testing::Answers::Shown::Kind::FileDialog, c.permitida);
    }
    // This fixture's TearDown does not clear gs_empresa, so the test does it.
    qz::gs_empresa.clear();
}
