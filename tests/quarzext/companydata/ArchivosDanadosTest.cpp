/*
 * Checks the import of a company from a file: damaged, oversized or rule-breaking files must be
 * refused with a message box giving the reason and leave the database as it was, while unusual but
 * sound files must import. The fixture exports the demo company to JSON text; the tests alter that
 * text or the file object in memory, write the result to a temporary folder, queue the answer to
 * the box and call f_importar_empresa, which returns -1 on refusal and 1 on success. That call is
 * given no connection, so a test that imports into another database opens it beforehand.
 */
#include "app/globals.h"
#include "companydata/ArchivoDeEmpresa.h"
#include "companydata/CopiaDeEmpresa.h"
#include "companydata/f_importar_empresa.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "schema/GeneradorDeLibros.h"
#include "support/quarzmain/ConexionDePrueba.h"
#include "support/quarzext/filas_de_empresa.h"
#include "support/quarzext/otra_empresa.h"
#include "testing/Answers.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <zlib.h>

#include <functional>
#include <tuple>

namespace {

// Every table of the database with its row count and a checksum of its rows that does not
// depend on the order the engine returns them in.
QStringList huella_de_la_base(rt::Transaction& tr)
{
    // The names are collected in full and the catalogue statement goes out of scope before the
    // tables themselves are read, so the two never have a cursor open at once.
    QStringList tablas;
    {
        // The catalogue pads its names with blanks, hence the TRIM. Views are left out because
        // their rows are already counted in their tables. The sorted names make two fingerprints
        // comparable with a plain ==.
        rt::Statement st(tr, QStringLiteral("SELECT TRIM(rdb$relation_name) FROM rdb$relations "
                                            "WHERE COALESCE(rdb$system_flag, 0) = 0 AND rdb$view_blr IS NULL ORDER BY 1"));
        QList<rt::Value> fila;
        // Both open and fetch return 0 while there is something to read, so the loop runs once per
        // row and ends on the first other code.
        for (int rc = st.open(); rc == 0 && (rc = st.fetch(fila)) == 0;)
            tablas.append(fila.value(0).to_string());
    }
    QStringList huella;
    for (const QString& tabla : std::as_const(tablas)) {
        // The name comes from the catalogue, never from a file.
        rt::Statement st(tr, QStringLiteral("SELECT * FROM ") + tabla);
        QList<rt::Value> fila;
        quint64 suma = 0;
        qint64 filas = 0;
        int rc = st.open();
        while (rc == 0 && (rc = st.fetch(fila)) == 0) {
            QCryptographicHash h(QCryptographicHash::Sha1);
            // A null adds the byte 1 alone and a value adds its text closed by the byte 2. So a
            // null differs from an empty string, and the cells "ab", "c" hash differently from
            // "a", "bc".
            for (const rt::Value& v : std::as_const(fila))
                h.addData((v.is_null() ? QStringLiteral("\x01") : v.to_string() + u'\x02').toUtf8());
            // The first eight bytes of each row's hash are added modulo 2^64. Addition gives the
            // same total in whatever order the rows come, and unlike XOR it doesn't let two
            // identical rows cancel out.
            quint64 parte = 0;
            memcpy(&parte, h.result().constData(), sizeof parte);
            suma += parte;
            ++filas;
        }
        // Code 100 means the rows ran out. Any other code would be an error halfway, and a
        // checksum over part of a table could hide a change, so it fails the test with the
        // engine's text.
        EXPECT_EQ(rc, 100) << tabla.toStdString() << ": " << tr.sql_err_text().toStdString();
        // The sum is padded to 16 hexadecimal digits: two rows adding up to 255 in a table t give
        // "t: 2 filas, 00000000000000ff". With the name and row count in the line, a failed
        // comparison shows which table changed.
        huella.append(QStringLiteral("%1: %2 filas, %3").arg(tabla).arg(filas).arg(suma, 16, 16, QLatin1Char('0')));
    }
    return huella;
}

// Changes the first row of a table: `columna` takes `valor`.
void cambiar_celda(QJsonObject& raiz, const QString& tabla, const QString& columna, const QJsonValue& valor)
{
    // The toArray and toObject calls return copies, so a change to a cell touches nothing in
    // `raiz` until the row, the rows, the table and the list of tables are each stored back, from
    // the inside out, as the last lines do.
    QJsonArray tablas = raiz.value(QStringLiteral("tablas")).toArray();
    qsizetype i = 0;
    while (i < tablas.size() && tablas[i].toObject().value(QStringLiteral("tabla")).toString() != tabla)
        ++i;
    // A failed ASSERT leaves this helper and not the test that called it: the failure is recorded
    // and the test goes on with the JSON unchanged.
    ASSERT_LT(i, tablas.size()) << tabla.toStdString();
    QJsonObject t = tablas[i].toObject();
    // Rows are plain arrays without column names, so the position of the name in `columnas` is
    // also the position of its cell in each row.
    const qsizetype c = t.value(QStringLiteral("columnas")).toArray().toVariantList().indexOf(columna);
    ASSERT_GE(c, 0) << columna.toStdString();
    QJsonArray filas = t.value(QStringLiteral("filas")).toArray();
    // The table must have at least one row in the exported company; the helper doesn't add one.
    QJsonArray primera = filas[0].toArray();
    primera[c] = valor;
    filas[0] = primera;
    t[QStringLiteral("filas")] = filas;
    tablas[i] = t;
    raiz[QStringLiteral("tablas")] = tablas;
}

// qCompress already puts the uncompressed length, as four big-endian bytes, before the zlib
// stream. The result is therefore mark, length, stream, the same layout that `bomba` puts together
// by hand.
QByteArray comprimido(const QByteArray& texto) { return QByteArrayLiteral("QZP1") + qCompress(texto, 9); }

// A decompression bomb: a stream of `tamano` bytes that opens like a company file, compressed
// to a tiny fraction of that, behind a header that declares `declarado` bytes.
QByteArray bomba(qint64 tamano, quint32 declarado)
{
    // The zeroed structure leaves zlib's allocator fields null, which makes deflateInit use its
    // own defaults.
    z_stream z{};
    EXPECT_EQ(deflateInit(&z, 9), Z_OK);
    QByteArray salida;
    // The text stops inside an open JSON string, so the letters that follow are the content of
    // `relleno`. No closing quote comes: the file must be refused for its size, not read to its
    // end.
    const QByteArray inicio = QByteArrayLiteral("{\"formato\":\"quarzelo-empresa\",\"version\":1,\"relleno\":\"");
    // One block of 1 MiB is fed again and again, so a stream of a gigabyte is made without ever
    // holding it in memory.
    const QByteArray bloque(1 << 20, 'a');
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    qint64 puesto = 0;
    bool primero = true;
    for (;;) {
        const QByteArray& entrada = primero ? inicio : bloque;
        // The opening is never the last input, so at least one block follows it, and the total may
        // run a little past `tamano`. For 1 GiB, the 53 bytes of the opening and 1023 blocks are
        // still short; block 1024 is the last and the stream holds 1 GiB plus 53 bytes.
        const bool ultimo = !primero && puesto + entrada.size() >= tamano;
        // The cast only suits zlib's non-const input pointer; deflate reads the input and doesn't
        // write to it.
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(entrada.constData()));
        z.avail_in = uInt(entrada.size());
        // An output buffer filled to the brim may mean that deflate has more to give, so it is
        // called again until room is left over. On the last block, where Z_FINISH is passed, this
        // also drains the end of the stream.
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer.data());
            z.avail_out = uInt(buffer.size());
            deflate(&z, ultimo ? Z_FINISH : Z_NO_FLUSH);
            salida.append(buffer.constData(), buffer.size() - z.avail_out);
        } while (z.avail_out == 0);
        puesto += entrada.size();
        primero = false;
        if (ultimo)
            break;
    }
    deflateEnd(&z);
    // The declared length goes high byte first, as qCompress writes it: 4096 becomes 00 00 10 00
    // and 1 << 30 becomes 40 00 00 00. It needn't agree with the stream, which is how one case
    // lies about its size.
    const char cabeza[4] = {char(declarado >> 24), char(declarado >> 16), char(declarado >> 8), char(declarado)};
    return QByteArrayLiteral("QZP1") + QByteArray(cabeza, 4) + salida;
}

// The program connected to a database with the demo books, the demo company exported as text.
class ArchivosDanados : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The user is a global that outlives the fixture, and one test below changes it to a user
        // without rights. Setting it here keeps the tests independent of the order they run in.
        qz::gs_usuario = QStringLiteral("admin");
        rt::Transaction& tr = *destino.transaction();
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT FIRST 1 id_empresa FROM empresas"), {}, {empresa}), 0);
        QString error;
        const auto archivo = qz::CopiaDeEmpresa::exportar(tr, empresa, &error);
        ASSERT_TRUE(archivo) << error.toStdString();
        // The export only read, so its transaction is ended here and a test starts its own reads
        // afresh.
        tr.rollback();
        // The text form is plain JSON, which `cambiado` and `celda` can parse and which
        // `comprimido` turns into the compressed form.
        texto = archivo->a_bytes(qz::ArchivoDeEmpresa::Forma::Texto);
    }

    // The QFile is local, so it is flushed and closed by the time the caller has the path and
    // hands it to the import.
    QString escribir(const QString& nombre, const QByteArray& bytes)
    {
        const QString path = dir.filePath(nombre);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // The exported text is parsed anew on each call and stays untouched, so the changes of one
    // case don't leak into the next.
    QByteArray cambiado(const std::function<void(QJsonObject&)>& cambio) const
    {
        QJsonObject raiz = QJsonDocument::fromJson(texto).object();
        cambio(raiz);
        return QJsonDocument(raiz).toJson(QJsonDocument::Compact);
    }

    // The file is refused with one box that gives `motivo` in the user's words, and the
    // database stays as `antes` found it.
    void rechazado(const QByteArray& bytes, const QString& motivo, const QStringList& antes)
    {
        rt::Transaction& tr = *destino.transaction();
        const QString path = escribir(QStringLiteral("hecho_a_mano.qz2"), bytes);
        rt::testing::Answers usuario;
        // The answer has to be queued before the import runs, because the box comes up inside that
        // call.
        usuario.box(1);
        ASSERT_EQ(f_importar_empresa(path), -1);
        ASSERT_EQ(usuario.boxes().size(), 1);
        const QString caja = usuario.boxes()[0].text;
        EXPECT_TRUE(caja.contains(motivo)) << caja.toStdString();
        // Words from the database engine's own error messages must not reach the user, in upper or
        // lower case. A refusal that merely passed on the engine's text would fail here even if it
        // also held the expected reason.
        for (const char* del_motor : {"violation", "constraint", "overflow", "FOREIGN KEY", "arithmetic", "por ejemplo"})
            EXPECT_FALSE(caja.contains(QString::fromLatin1(del_motor), Qt::CaseInsensitive)) << caja.toStdString();
        // The fingerprint is read through the connection the import has just used, so rows left
        // written but not committed would show as well. The rollback then closes that read before
        // the next case.
        EXPECT_EQ(huella_de_la_base(tr), antes);
        tr.rollback();
    }

    // Made without a content argument, it comes with the demo books; tests that need a database
    // with tables but no company pass Content::Schema to one of their own.
    ConexionDePrueba destino;
    QTemporaryDir dir;
    QString empresa;
    QByteArray texto;
};

} // namespace

// Runs a table of damaged files through the import in one database. Since a refusal must leave
// nothing behind, the single fingerprint taken before the loop serves for all the cases, and a
// case that did write something would also fail those after it.
TEST_F(ArchivosDanados, EachIsRefusedWithItsReasonAndTheDatabaseStaysAsItWas)
{
    struct Caso {
        const char* que;
        // The extension goes with the content: .qz2 for plain JSON text and .qzp for the
        // compressed form, whole or cut.
        QString archivo;
        QByteArray bytes;
        QString motivo; // part of the message the user sees
    };
    const QByteArray partido = texto.left(texto.size() / 2);
    // The changed cells stay well-formed JSON, so those files get past the parser and must be
    // caught by what they say. 65537 is 65536 + 1: cut down to 16 bits it would pass as a harmless
    // 1. The two bombs hold the same gigabyte; one declares it and must be refused for its size,
    // the other declares 4096 bytes and must fail while it is being decompressed.
    const QList<Caso> casos = {
        {"filas de otra empresa", QStringLiteral("otra.qz2"),
         cambiado([](QJsonObject& r) { cambiar_celda(r, QStringLiteral("cuentas_contables"), QStringLiteral("idf_empresa"), QStringLiteral("999")); }),
         QStringLiteral("El archivo está dañado: la tabla «cuentas_contables» trae filas de otra empresa («999»).")},
        {"filas sin empresa", QStringLiteral("sin.qzp"),
         comprimido(cambiado([](QJsonObject& r) { cambiar_celda(r, QStringLiteral("documentos_contables"), QStringLiteral("idf_empresa"), QJsonValue::Null); })),
         QStringLiteral("El archivo está dañado: la tabla «documentos_contables» trae filas sin empresa.")},
        {"un número que su columna no cabe", QStringLiteral("nivel.qz2"),
         cambiado([](QJsonObject& r) { cambiar_celda(r, QStringLiteral("cuentas_contables"), QStringLiteral("nivel"), QStringLiteral("65537")); }),
         QStringLiteral("El archivo está dañado: la columna «nivel» de la tabla «cuentas_contables» tiene un valor que no es de su tipo.")},
        {"una tabla dos veces", QStringLiteral("doble.qz2"),
         cambiado([](QJsonObject& r) {
             // The last table is appended a second time with all its rows, so its name is the
             // fault whichever table happens to be last.
             QJsonArray tablas = r.value(QStringLiteral("tablas")).toArray();
             tablas.append(tablas.last());
             r[QStringLiteral("tablas")] = tablas;
         }),
         QStringLiteral("aparece dos veces.")},
        {"una versión que no es un número", QStringLiteral("version.qz2"),
         cambiado([](QJsonObject& r) { r[QStringLiteral("version")] = QStringLiteral("dos"); }),
         QStringLiteral("El archivo está dañado: su versión de formato no es un número válido.")},
        {"una versión con decimales", QStringLiteral("version.qzp"),
         comprimido(cambiado([](QJsonObject& r) { r[QStringLiteral("version")] = 1.5; })),
         QStringLiteral("El archivo está dañado: su versión de formato no es un número válido.")},
        {"texto cortado", QStringLiteral("cortado.qz2"), partido, QStringLiteral("El archivo está dañado: está cortado")},
        {"comprimido cortado", QStringLiteral("cortado.qzp"), comprimido(texto).left(comprimido(texto).size() / 2),
         QStringLiteral("El archivo está dañado: está cortado.")},
        {"cortado dentro de su marca", QStringLiteral("marca.qzp"), QByteArrayLiteral("QZ"), QStringLiteral("El archivo está dañado: está cortado.")},
        {"bomba que dice su tamaño", QStringLiteral("bomba.qzp"), bomba(qint64(1) << 30, quint32(1) << 30),
         QStringLiteral("más de lo que puede traer un archivo de")},
        {"bomba que miente su tamaño", QStringLiteral("mentira.qzp"), bomba(qint64(1) << 30, 4096),
         QStringLiteral("El archivo está dañado: no se puede descomprimir.")},
    };
    // The fingerprint comes first and its transaction is rolled back, so the import doesn't start
    // inside a read opened by the test.
    rt::Transaction& tr = *destino.transaction();
    const QStringList antes = huella_de_la_base(tr);
    tr.rollback();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        const QString path = escribir(c.archivo, c.bytes);
        rt::testing::Answers usuario;
        usuario.box(1);
        ASSERT_EQ(f_importar_empresa(path), -1);
        ASSERT_EQ(usuario.boxes().size(), 1);
        EXPECT_EQ(usuario.boxes()[0].title, QStringLiteral("Error"));
        EXPECT_TRUE(usuario.boxes()[0].text.contains(c.motivo)) << usuario.boxes()[0].text.toStdString();
        EXPECT_EQ(huella_de_la_base(tr), antes);
        tr.rollback();
        QFile::remove(path);
    }
}

namespace {

// A cell of the first row of a table in the file's JSON.
QString celda(const QByteArray& texto, const QString& tabla, const QString& columna)
{
    // Returns the text of a cell that holds a string; a null or a table that isn't there gives an
    // empty string. A table that is found must have a row. It reads the same first row that
    // `cambiar_celda` changes, so tests can name that row's key in the message they expect.
    for (const QJsonValue& t : QJsonDocument::fromJson(texto).object().value(QStringLiteral("tablas")).toArray()) {
        const QJsonObject o = t.toObject();
        if (o.value(QStringLiteral("tabla")).toString() != tabla)
            continue;
        const qsizetype c = o.value(QStringLiteral("columnas")).toArray().toVariantList().indexOf(columna);
        return o.value(QStringLiteral("filas")).toArray().first().toArray().at(c).toString();
    }
    return {};
}

} // namespace

// Files whose rows reach into another company of the database, or whose amounts the columns
// cannot hold exactly, or whose documents do not balance: each refused in the user's words,
// naming the table, the row and the column, and nothing written.
TEST_F(ArchivosDanados, RowsThatReachIntoAnotherCompanyOrBendTheBooksAreRefused)
{
    rt::Transaction& tr = *destino.transaction();
    // The second company is added after SetUp made the export, so the file knows nothing of it. It
    // is committed so that the rollbacks between cases don't take it away.
    const QString otra = otra_empresa(tr, 20);
    ASSERT_FALSE(otra.isEmpty());
    ASSERT_EQ(tr.commit(), 0);
    // Runs a query whose one parameter is the second company's key and returns the key it finds.
    // An error or a missing row is reported here, with the engine's text, before it turns up as a
    // puzzling mismatch in a case.
    const auto de_la_otra = [&](const QString& sql) {
        QString llave;
        EXPECT_EQ(tr.select_into(sql, {otra}, {llave}), 0) << tr.sql_err_text().toStdString();
        return llave;
    };
    // The account taken is not a totalling one, so the line that points to it differs from a sound
    // line only in the company the account belongs to.
    const QString cuenta = de_la_otra(QStringLiteral("SELECT FIRST 1 id_cuenta_contable FROM cuentas_contables WHERE idf_empresa = ? "
                                                     "AND totalizadora = 'N'"));
    const QString periodo = de_la_otra(QStringLiteral("SELECT FIRST 1 id_periodo_mensual FROM periodos_mensuales WHERE idf_empresa = ?"));
    const QString tipo = de_la_otra(QStringLiteral("SELECT FIRST 1 id_tipo_de_documento FROM tipos_de_documento WHERE idf_empresa = ?"));
    const QString documento_ajeno =
        de_la_otra(QStringLiteral("SELECT FIRST 1 id_documento_contable FROM documentos_contables WHERE idf_empresa = ?"));
    const QString linea = celda(texto, QStringLiteral("detalles_de_documentos"), QStringLiteral("id_detalle_de_documento"));
    const QString documento = celda(texto, QStringLiteral("documentos_contables"), QStringLiteral("id_documento_contable"));
    // This is the document of the first detail line, which needn't be the first document of its
    // table. The unbalanced case alters that line, so it is this document that the message must
    // name.
    const QString su_documento = celda(texto, QStringLiteral("detalles_de_documentos"), QStringLiteral("idf_documento_contable"));
    const QString primera_cuenta = celda(texto, QStringLiteral("cuentas_contables"), QStringLiteral("id_cuenta_contable"));
    const QString aplicaciones = QStringLiteral("aplicaciones_de_documentos");
    const QString aplicacion = celda(texto, aplicaciones, QStringLiteral("id_aplicacion_de_documento"));
    // Builds the whole expected sentence: the row's key, its table, the column, the foreign key
    // value and the table it points to. The arguments are filled in with a single call, so a
    // percent sign inside a value isn't taken for another place marker.
    const auto ajena = [](const QString& fila, const QString& tabla, const QString& columna, const QString& valor, const QString& a) {
        return QStringLiteral("La fila «%1» de la tabla «%2» se refiere en la columna «%3» a «%4», una fila de la tabla «%5» que el "
                              "archivo no trae: es de otra empresa de esta base de datos.")
            .arg(fila, tabla, columna, valor, a);
    };
    const QString lineas = QStringLiteral("detalles_de_documentos");
    const QString documentos = QStringLiteral("documentos_contables");
    const QString cuentas = QStringLiteral("cuentas_contables");
    struct Caso {
        const char* que;
        QByteArray bytes;
        QString motivo;
    };
    // Makes a complete file that differs from the export in a single cell, so that the refusal can
    // only come from that cell.
    const auto poner = [&](const QString& tabla, const QString& columna, const QJsonValue& valor) {
        return cambiado([&](QJsonObject& r) { cambiar_celda(r, tabla, columna, valor); });
    };
    // Amounts are given as strings, so they reach the import digit for digit instead of through a
    // floating-point number: 1.005 must be refused for its third decimal and not rounded to two.
    const QList<Caso> casos = {
        {"una línea en una cuenta de otra empresa", poner(lineas, QStringLiteral("idf_cuenta_contable"), cuenta),
         ajena(linea, lineas, QStringLiteral("idf_cuenta_contable"), cuenta, cuentas)},
        {"una línea en un documento de otra empresa", poner(lineas, QStringLiteral("idf_documento_contable"), documento_ajeno),
         ajena(linea, lineas, QStringLiteral("idf_documento_contable"), documento_ajeno, documentos)},
        {"una aplicación a un documento de otra empresa", poner(aplicaciones, QStringLiteral("idf_documento_aplicado"), documento_ajeno),
         ajena(aplicacion, aplicaciones, QStringLiteral("idf_documento_aplicado"), documento_ajeno, documentos)},
        {"un documento en un período de otra empresa", poner(documentos, QStringLiteral("idf_periodo_mensual"), periodo),
         ajena(documento, documentos, QStringLiteral("idf_periodo_mensual"), periodo, QStringLiteral("periodos_mensuales"))},
        {"un documento de un tipo de otra empresa", poner(documentos, QStringLiteral("idf_tipo_de_documento"), tipo),
         ajena(documento, documentos, QStringLiteral("idf_tipo_de_documento"), tipo, QStringLiteral("tipos_de_documento"))},
        {"una cuenta cuya madre es de otra empresa", poner(cuentas, QStringLiteral("idf_cuenta_padre"), cuenta),
         ajena(primera_cuenta, cuentas, QStringLiteral("idf_cuenta_padre"), cuenta, cuentas)},
        {"un monto con tres decimales", poner(lineas, QStringLiteral("debe"), QStringLiteral("1.005")),
         QStringLiteral("La fila «%1» de la tabla «detalles_de_documentos» no se puede importar: la columna «debe» tiene 1.005, "
                        "con 3 decimales, y solo guarda 2.")
             .arg(linea)},
        {"un monto que no cabe", poner(lineas, QStringLiteral("haber"), QStringLiteral("99999999999999999999.99")),
         QStringLiteral("La fila «%1» de la tabla «detalles_de_documentos» no se puede importar: la columna «haber» tiene "
                        "99999999999999999999.99, que no cabe en ella.")
             .arg(linea)},
        {"un documento que no cuadra",
         cambiado([&](QJsonObject& r) {
             // Both sides of the line are set, because the line may have been a debit or a credit.
             // Each value fits its column, so only the sum over the document's lines can give the
             // fault away.
             cambiar_celda(r, lineas, QStringLiteral("debe"), QStringLiteral("123456.78"));
             cambiar_celda(r, lineas, QStringLiteral("haber"), QStringLiteral("0.00"));
         }),
         QStringLiteral("El documento «%1» (número ").arg(su_documento)},
    };
    // Taken after the second company was committed, so a change to its rows would be noticed too.
    const QStringList antes = huella_de_la_base(tr);
    tr.rollback();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        rechazado(c.bytes, c.motivo, antes);
    }
    // The document that does not balance is named with its number and what its lines add up to.
    const QString path = escribir(QStringLiteral("descuadrado.qz2"), casos.last().bytes);
    rt::testing::Answers usuario;
    usuario.box(1);
    ASSERT_EQ(f_importar_empresa(path), -1);
    // If no box came up, value(0) gives an empty one, and the check fails instead of reading past
    // the end of the list.
    EXPECT_TRUE(usuario.boxes().value(0).text.contains(QStringLiteral(") no cuadra: sus líneas suman ")))
        << usuario.boxes().value(0).text.toStdString();
}

TEST_F(ArchivosDanados, ANewerFormatAsksForANewerProgram)
{
    // Here 7 is a valid number, unlike the versions "dos" and 1.5 above, so the file counts as
    // newer and not as damaged, and the message must repeat the number.
    const QString path = escribir(QStringLiteral("nueva.qz2"), cambiado([](QJsonObject& r) { r[QStringLiteral("version")] = 7; }));
    rt::testing::Answers usuario;
    usuario.box(1);
    EXPECT_EQ(f_importar_empresa(path), -1);
    ASSERT_EQ(usuario.boxes().size(), 1);
    EXPECT_TRUE(usuario.boxes()[0].text.contains(QStringLiteral("una versión más reciente del programa (formato 7)")))
        << usuario.boxes()[0].text.toStdString();
}

TEST_F(ArchivosDanados, WithoutTheExportRightNothingIsImported)
{
    // The user changes only now, after SetUp has made the export as admin. The file itself is
    // sound, so the missing right is the only ground for refusal.
    qz::gs_usuario = QStringLiteral("ana"); // no rights row: the most restricted set
    // A database without companies makes the final check simple: a count of 0 proves that nothing
    // came in.
    ConexionDePrueba fresca(TestDatabase::Content::Schema);
    const QString path = escribir(QStringLiteral("demo.qz2"), texto);
    rt::testing::Answers usuario;
    usuario.box(QStringLiteral("Usted no tiene derecho a importar los datos de una empresa: solo el usuario admin o un usuario "
                               "con derecho 9 puede hacerlo."),
                1);
    EXPECT_EQ(f_importar_empresa(path), -1);
    EXPECT_TRUE(usuario.all_used());
    // Starting at -1 keeps a query that stored nothing from passing for a count of 0. Other counts
    // below start the same way.
    std::int64_t empresas = -1;
    ASSERT_EQ(fresca.transaction()->select_into(QStringLiteral("SELECT COUNT(*) FROM empresas"), {}, {empresas}), 0);
    EXPECT_EQ(empresas, 0);
}

TEST_F(ArchivosDanados, AVeryDeepChainOfParentAccountsImportsParentsFirst)
{
    // 300,000 accounts, each the parent of the one before it in the file: children come
    // first, and the chain is far deeper than any call stack.
    const int n = 300000;
    const QByteArray archivo = cambiado([&](QJsonObject& r) {
        QJsonArray tablas = r.value(QStringLiteral("tablas")).toArray();
        for (qsizetype i = 0; i < tablas.size(); ++i) {
            QJsonObject t = tablas[i].toObject();
            const QString nombre = t.value(QStringLiteral("tabla")).toString();
            if (nombre != u"cuentas_contables" && nombre != u"empresas") {
                // The table stays in the file with its columns and only loses its rows, so the
                // file remains complete in its structure.
                t[QStringLiteral("filas")] = QJsonArray(); // only the company and its chart
                tablas[i] = t;
                continue;
            }
            if (nombre == u"empresas")
                continue;
            const QVariantList columnas = t.value(QStringLiteral("columnas")).toArray().toVariantList();
            // An exported account serves as the pattern, so the columns that aren't set below keep
            // values the table accepts.
            const QJsonArray modelo = t.value(QStringLiteral("filas")).toArray().first().toArray();
            QJsonArray filas;
            // Counting down puts C300000 first, with C299999 as its parent, and C1 last, with
            // none. Written in file order, every row but the last would refer to an account that
            // isn't there yet.
            for (int k = n; k >= 1; --k) {
                QJsonArray fila = modelo;
                fila[columnas.indexOf(QStringLiteral("id_cuenta_contable"))] = QStringLiteral("C%1").arg(k);
                fila[columnas.indexOf(QStringLiteral("cuenta"))] = QString::number(k);
                fila[columnas.indexOf(QStringLiteral("idf_cuenta_padre"))] = k > 1 ? QJsonValue(QStringLiteral("C%1").arg(k - 1)) : QJsonValue();
                // The pattern row may point to another account by its exported key, and none of
                // those keys is left in this chart, so the reference is cleared.
                fila[columnas.indexOf(QStringLiteral("idf_cuenta_cuadratica"))] = QJsonValue();
                filas.append(fila);
            }
            t[QStringLiteral("filas")] = filas;
            tablas[i] = t;
        }
        r[QStringLiteral("tablas")] = tablas;
    });
    // With `fresca` opened last, the import goes there and not to `destino`, where the demo
    // company already is. The later tests that open a new database rely on the same order.
    ConexionDePrueba fresca(TestDatabase::Content::Schema);
    const QString path = escribir(QStringLiteral("cadena.qzp"), comprimido(archivo));
    rt::testing::Answers usuario;
    usuario.box(1);
    // The text of the box is added to the failure, since it holds the reason for the refusal; the
    // check for an empty list covers an import that ended without a box.
    EXPECT_EQ(f_importar_empresa(path), 1) << (usuario.boxes().isEmpty() ? std::string() : usuario.boxes()[0].text.toStdString());
    std::int64_t cuentas = -1;
    ASSERT_EQ(fresca.transaction()->select_into(QStringLiteral("SELECT COUNT(*) FROM cuentas_contables WHERE idf_cuenta_padre IS NOT NULL"),
                                                {}, {cuentas}),
              0);
    // All accounts but C1 have a parent, which makes 299,999. A lower count would mean lost rows
    // or parents dropped to get round the order.
    EXPECT_EQ(cuentas, n - 1);
}

namespace {

// Sets a cell of the last row of a table in a file read into memory.
void cambiar_ultima(qz::ArchivoDeEmpresa& a, const QString& tabla, const QString& columna, const rt::Value& valor)
{
    // Works on the typed rows in memory and not on JSON, so the altered file can then be written
    // by the program's own writer. Picking the last row puts the fault after everything else in
    // that table.
    for (qz::ArchivoDeEmpresa::Tabla& t : a.tablas)
        if (t.nombre == tabla) {
            ASSERT_FALSE(t.filas.isEmpty());
            const qsizetype c = t.columnas.indexOf(columna);
            ASSERT_GE(c, 0) << columna.toStdString();
            t.filas.last()[c] = valor;
            return;
        }
    // Reached only when no table has that name, because the loop returns after the change.
    FAIL() << tabla.toStdString();
}

QByteArray leer_bytes(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

} // namespace

// Files as this program writes them are read as they are written to the database: faults far
// into the file, found after thousands of rows were read or written, still leave nothing.
TEST_F(ArchivosDanados, AFaultLateInAStreamedFileLeavesTheDatabaseAsItWas)
{
    rt::Transaction& tr = *destino.transaction();
    QString error;
    // SetUp keeps only the text, so the company is exported again as an object that can be copied,
    // altered and written.
    const auto demo = qz::CopiaDeEmpresa::exportar(tr, empresa, &error);
    ASSERT_TRUE(demo) << error.toStdString();
    const QString detalles = QStringLiteral("detalles_de_documentos");
    // Each file starts from a fresh copy of the export, so the changes don't add up. The name's
    // extension goes with the form wanted, and the bytes are read back so that the cases can cut
    // them or add to them.
    const auto con = [&](const std::function<void(qz::ArchivoDeEmpresa&)>& cambio, const QString& nombre) {
        qz::ArchivoDeEmpresa a = *demo;
        cambio(a);
        const QString path = dir.filePath(nombre);
        EXPECT_TRUE(a.escribir(path, &error)) << error.toStdString();
        return leer_bytes(path);
    };
    // Within this test the name `comprimido` means these bytes and hides the function of the same
    // name.
    const QByteArray comprimido = con([](qz::ArchivoDeEmpresa&) {}, QStringLiteral("bien.qzp"));
    const QByteArray texto_v2 = con([](qz::ArchivoDeEmpresa&) {}, QStringLiteral("bien.qz2"));
    struct Caso {
        const char* que;
        QString archivo;
        QByteArray bytes;
        QString motivo;
    };
    // The cuts fall close to the end, at 97 percent of the compressed bytes and three bytes short
    // of the text, so that nearly all the rows can be read before the fault shows. NOEXISTE is in
    // neither the file nor the database, so the expected sentence ends at "no trae." without
    // blaming another company.
    const QList<Caso> casos = {
        {"comprimido cortado cerca del final", QStringLiteral("c.qzp"), comprimido.left(comprimido.size() * 97 / 100),
         QStringLiteral("El archivo está dañado: está cortado.")},
        {"texto cortado en sus últimos bytes", QStringLiteral("c.qz2"), texto_v2.left(texto_v2.size() - 3),
         QStringLiteral("El archivo está dañado: está cortado.")},
        {"bytes después del flujo comprimido", QStringLiteral("s.qzp"), comprimido + "basura",
         QStringLiteral("El archivo está dañado: no se puede descomprimir.")},
        {"la última línea es de otra empresa", QStringLiteral("o.qzp"),
         con([&](qz::ArchivoDeEmpresa& a) { cambiar_ultima(a, detalles, QStringLiteral("idf_empresa"), QStringLiteral("999")); },
             QStringLiteral("o.qzp")),
         QStringLiteral("la tabla «detalles_de_documentos» trae filas de otra empresa («999»).")},
        {"la última línea no es de su tipo", QStringLiteral("t.qz2"),
         con([&](qz::ArchivoDeEmpresa& a) { cambiar_ultima(a, detalles, QStringLiteral("debe"), QStringLiteral("mucho")); },
             QStringLiteral("t.qz2")),
         QStringLiteral("la columna «debe» de la tabla «detalles_de_documentos» tiene un valor que no es de su tipo.")},
        // Only the database finds this one, after every other row was written.
        {"la última línea en una cuenta que no existe", QStringLiteral("f.qzp"),
         con([&](qz::ArchivoDeEmpresa& a) { cambiar_ultima(a, detalles, QStringLiteral("idf_cuenta_contable"), QStringLiteral("NOEXISTE")); },
             QStringLiteral("f.qzp")),
         QStringLiteral("de la tabla «detalles_de_documentos» se refiere en la columna «idf_cuenta_contable» a «NOEXISTE», "
                        "una fila de la tabla «cuentas_contables» que el archivo no trae.")},
    };
    const QStringList antes = huella_de_la_base(tr);
    tr.rollback();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        const QString path = escribir(c.archivo, c.bytes);
        rt::testing::Answers usuario;
        usuario.box(1);
        ASSERT_EQ(f_importar_empresa(path), -1);
        ASSERT_EQ(usuario.boxes().size(), 1);
        EXPECT_TRUE(usuario.boxes()[0].text.contains(c.motivo)) << usuario.boxes()[0].text.toStdString();
        EXPECT_EQ(huella_de_la_base(tr), antes);
        tr.rollback();
    }
}

TEST_F(ArchivosDanados, TablesBeforeTheTablesTheyReferToStillImport)
{
    QString error;
    auto archivo = qz::ArchivoDeEmpresa::de_bytes(texto, qz::ArchivoDeEmpresa::Forma::Texto, &error);
    ASSERT_TRUE(archivo) << error.toStdString();
    // Reversing the list puts tables ahead of those they refer to, the detail lines before their
    // documents, for example, if the export wrote them after. The import must find a workable
    // order by itself.
    std::reverse(archivo->tablas.begin(), archivo->tablas.end());
    const QString path = dir.filePath(QStringLiteral("al_reves.qzp"));
    ASSERT_TRUE(archivo->escribir(path, &error)) << error.toStdString();
    // The expected rows are read from the source while it is at hand. They are compared later
    // under the same company key, so the test also requires the import to keep a key that is free
    // in the new database.
    const QStringList esperadas = filas_de_empresa(*destino.transaction(), empresa);
    destino.transaction()->rollback();

    ConexionDePrueba fresca(TestDatabase::Content::Schema);
    rt::testing::Answers usuario;
    usuario.box(1);
    EXPECT_EQ(f_importar_empresa(path), 1) << (usuario.boxes().isEmpty() ? std::string() : usuario.boxes()[0].text.toStdString());
    EXPECT_EQ(filas_de_empresa(*fresca.transaction(), empresa), esperadas);
}

// A new database's indexes got their statistics on empty tables; after a company comes in, the
// engine must plan with what the tables now hold.
TEST_F(ArchivosDanados, AnImportIntoANewDatabaseTakesTheIndexesStatistics)
{
    const QString path = escribir(QStringLiteral("demo.qz2"), texto);
    destino.transaction()->rollback();
    ConexionDePrueba fresca(TestDatabase::Content::Schema);
    rt::Transaction& tr = *fresca.transaction();
    // Firebird keeps an index's selectivity in this column, computed when the statistics are set
    // and not as rows arrive. It is 0 for an index that was empty at that time.
    const QString estadistica = QStringLiteral("SELECT CAST(rdb$statistics AS DOUBLE PRECISION) FROM rdb$indices "
                                               "WHERE rdb$index_name = 'IX_DETALLES_EMPRESA_CUENTA'");
    double antes = -1;
    ASSERT_EQ(tr.select_into(estadistica, {}, {antes}), 0) << tr.sql_err_text().toStdString();
    EXPECT_EQ(antes, 0.0);
    // Ends the transaction that saw the old figure, so that the second query runs in a new one and
    // can see what the import committed.
    tr.rollback();
    rt::testing::Answers usuario;
    usuario.box(1);
    ASSERT_EQ(f_importar_empresa(path), 1) << (usuario.boxes().isEmpty() ? std::string() : usuario.boxes()[0].text.toStdString());
    double despues = -1;
    ASSERT_EQ(tr.select_into(estadistica, {}, {despues}), 0) << tr.sql_err_text().toStdString();
    // Any positive figure will do: it can't appear unless the statistics were computed again once
    // the rows were in.
    EXPECT_GT(despues, 0.0);
    tr.rollback();
}

// Books of many lots of rows, streamed out and in; keys are decided a lot at a time, and a key
// given to a taken one may be the key a later lot brings.
TEST(ImportacionEnFlujo, ManyLotsOfRowsComeBackEqualAndKeysGivenHereDoNotCollideWithLaterOnes)
{
    // This test doesn't use the fixture, so it has to name the user itself.
    qz::gs_usuario = QStringLiteral("admin");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("libros.qzp"));
    QStringList esperadas;
    QString empresa;
    std::int64_t notas_de_origen = 0;
    {
        // The source database lives in a block of its own and is gone before the first import;
        // only the file and the three values declared above carry over.
        ConexionDePrueba origen(TestDatabase::Content::Schema);
        rt::Transaction& tr = *origen.transaction();
        qz::GeneradorDeLibros::Opciones o;
        o.lineas = 20000;
        qz::GeneradorDeLibros::Resultado r;
        QString error;
        ASSERT_TRUE(qz::GeneradorDeLibros::generar(tr, o, &error, &r)) << error.toStdString();
        empresa = r.id_empresa;
        // Notes whose keys run past the key sequence of the database they go to, over two lots.
        for (int i = 1; i <= 600; ++i)
            ASSERT_EQ(tr.execute(QStringLiteral("INSERT INTO notas (id_nota, idf_empresa, titulo, texto) VALUES (?, ?, ?, 'x')"),
                                 {QString::number(900000 + i), empresa, QStringLiteral("Nota %1").arg(i)}),
                      0)
                << tr.sql_err_text().toStdString();
        ASSERT_EQ(tr.commit(), 0);
        // Counts all the company's notes, including any the generator made besides the 600, and is
        // the figure the last import is held to.
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT COUNT(*) FROM notas WHERE idf_empresa = ?"), {empresa}, {notas_de_origen}), 0);
        esperadas = filas_de_empresa(tr, empresa);
        // The file is declared before the writer that uses it, so at the end of the block the
        // writer goes first and the file is closed after it, before the import opens the path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        qz::ArchivoDeEmpresa::Escritor escritor(f, qz::ArchivoDeEmpresa::Forma::Comprimida);
        ASSERT_TRUE(qz::CopiaDeEmpresa::exportar(tr, empresa, escritor, &error)) << error.toStdString();
        tr.rollback();
    }
    {
        ConexionDePrueba fresca(TestDatabase::Content::Schema);
        rt::testing::Answers usuario;
        usuario.box(1);
        ASSERT_EQ(f_importar_empresa(path), 1) << (usuario.boxes().isEmpty() ? std::string() : usuario.boxes()[0].text.toStdString());
        EXPECT_TRUE(usuario.boxes()[0].text.contains(QStringLiteral("filas).")));
        // In an empty database no key is taken, so the rows must come back equal, keys included.
        EXPECT_EQ(filas_de_empresa(*fresca.transaction(), empresa), esperadas);
    }
    // Here the first note's key is taken, and the key sequence would give it the key of a note
    // in the file's second lot.
    ConexionDePrueba otra(TestDatabase::Content::Schema);
    rt::Transaction& tr = *otra.transaction();
    // Its own company's keys far from the file's, so that only that note is taken.
    ASSERT_EQ(tr.execute_immediate(QStringLiteral("ALTER SEQUENCE sq_llaves RESTART WITH 5000000")), 0);
    ASSERT_EQ(tr.commit(), 0);
    qz::GeneradorDeLibros::Opciones o;
    o.nombre = QStringLiteral("Otra, S.A.");
    // The second company needs no book lines: it is there to own the note that takes a key.
    o.lineas = 0;
    qz::GeneradorDeLibros::Resultado r;
    QString error;
    ASSERT_TRUE(qz::GeneradorDeLibros::generar(tr, o, &error, &r)) << error.toStdString();
    // 900001 is the key of 'Nota 1', the first of the 600 notes added to the source, so the import
    // has to give that note another one.
    ASSERT_EQ(tr.execute(QStringLiteral("INSERT INTO notas (id_nota, idf_empresa, titulo, texto) VALUES ('900001', ?, 'Suya', 'y')"),
                         {r.id_empresa}),
              0);
    ASSERT_EQ(tr.commit(), 0);
    // From here the sequence would hand out 900550, which is free in this database but belongs to
    // 'Nota 550' further on in the file. Since keys are decided one lot at a time, the clash shows
    // up only when that later lot is read.
    ASSERT_EQ(tr.execute_immediate(QStringLiteral("ALTER SEQUENCE sq_llaves RESTART WITH 900549")), 0);
    ASSERT_EQ(tr.commit(), 0);
    rt::testing::Answers usuario;
    usuario.box(1);
    ASSERT_EQ(f_importar_empresa(path), 1) << (usuario.boxes().isEmpty() ? std::string() : usuario.boxes()[0].text.toStdString());
    std::int64_t notas = 0, titulos = 0;
    // The imported company is told apart by name. As many notes as in the source, all with
    // different titles, means that none was lost, doubled or written over another.
    ASSERT_EQ(tr.select_into(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT n.titulo) FROM notas n "
                                            "JOIN empresas e ON e.id_empresa = n.idf_empresa WHERE e.nombre <> 'Otra, S.A.'"),
                             {}, {notas, titulos}),
              0);
    EXPECT_EQ(notas, notas_de_origen);
    EXPECT_EQ(titulos, notas_de_origen);
    QString dada;
    // The displaced first note got 900550, so 'Nota 550' must have moved on to yet another key. If
    // it still had its own, the clash this test sets up would not have happened.
    ASSERT_EQ(tr.select_into(QStringLiteral("SELECT id_nota FROM notas WHERE titulo = 'Nota 550'"), {}, {dada}), 0);
    EXPECT_NE(dada, QStringLiteral("900550")) << "the key went to the note whose key was taken";
    QString suya;
    // The note that was there before keeps its key and its title; it is the incoming row that
    // gives way.
    ASSERT_EQ(tr.select_into(QStringLiteral("SELECT titulo FROM notas WHERE id_nota = '900001'"), {}, {suya}), 0);
    EXPECT_EQ(suya, QStringLiteral("Suya"));
}

// Applications that break the rules the documents window keeps, and rows that break a CHECK
// rule of their table: each refused by its row and the rule in the user's words, nothing written.
TEST_F(ArchivosDanados, ApplicationsAndRowsThatBreakTheBooksRulesAreRefusedNamingTheRule)
{
    rt::Transaction& tr = *destino.transaction();
    const QString aplicaciones = QStringLiteral("aplicaciones_de_documentos");
    const QString aplicacion = celda(texto, aplicaciones, QStringLiteral("id_aplicacion_de_documento"));
    // In an application, idf_documento_contable is the document being applied, the credit, and
    // idf_documento_aplicado is the charge it goes against. The cases below swap one or the other.
    const QString credito = celda(texto, aplicaciones, QStringLiteral("idf_documento_contable"));
    const QString cargo = celda(texto, aplicaciones, QStringLiteral("idf_documento_aplicado"));
    ASSERT_FALSE(aplicacion.isEmpty());
    const auto del_libro = [&](const QString& sql) {
        QString llave;
        EXPECT_EQ(tr.select_into(sql, {empresa}, {llave}), 0) << sql.toStdString() << tr.sql_err_text().toStdString();
        return llave;
    };
    // A deposit: a document whose type has no payables or receivables side.
    const QString deposito = del_libro(QStringLiteral(
        "SELECT FIRST 1 d.id_documento_contable FROM documentos_contables d JOIN tipos_de_documento t ON "
        "t.id_tipo_de_documento = d.idf_tipo_de_documento WHERE d.idf_empresa = ? AND t.lado_cxx IS NULL"));
    // A charge of the other side than the application's.
    QString del_otro_lado;
    // The result isn't asserted because the books may have no such charge. The key then stays
    // empty and the case that needs it is left out further down.
    tr.select_into(QStringLiteral("SELECT FIRST 1 d.id_documento_contable FROM documentos_contables d JOIN tipos_de_documento t ON "
                                  "t.id_tipo_de_documento = d.idf_tipo_de_documento WHERE d.idf_empresa = ? AND t.efecto_cxx = 'A' "
                                  "AND t.lado_cxx <> (SELECT t2.lado_cxx FROM documentos_contables c JOIN tipos_de_documento t2 ON "
                                  "t2.id_tipo_de_documento = c.idf_tipo_de_documento WHERE c.id_documento_contable = ?)"),
                   {empresa, credito}, {del_otro_lado});
    ASSERT_FALSE(deposito.isEmpty());
    tr.rollback();
    const QString fila = QStringLiteral("La fila «%1» de la tabla «%2»").arg(aplicacion, aplicaciones);
    const QString tipos = QStringLiteral("tipos_de_documento");
    const QString tipo = celda(texto, tipos, QStringLiteral("id_tipo_de_documento"));
    // Changes several cells in the same file, for rules that look at two columns together or for
    // cases where a second column must be set so that it isn't the one at fault.
    const auto cambios = [&](QList<std::tuple<QString, QString, QJsonValue>> celdas) {
        return cambiado([&](QJsonObject& r) {
            for (const auto& [tabla, columna, valor] : celdas)
                cambiar_celda(r, tabla, columna, valor);
        });
    };
    struct Caso {
        const char* que;
        QByteArray bytes;
        QString motivo; // "" imports
    };
    // Each case aims at one rule. The excessive amount is marked N so that no consent excuses it,
    // and valor_base is raised along with valor. The unknown side X comes with an effect, so it
    // can't be refused as a side without one; the case after it leaves the effect out to hit that
    // rule alone.
    QList<Caso> casos = {
        {"una aplicación muy por encima del cargo, sin sobreaplicación",
         cambios({{aplicaciones, "valor", "99999999.00"}, {aplicaciones, "valor_base", "99999999.00"},
                  {aplicaciones, "sobreaplicacion", "N"}}),
         QStringLiteral("%1 lleva lo aplicado al documento «%2» a ").arg(fila, cargo)},
        {"una aplicación a un depósito", cambios({{aplicaciones, "idf_documento_aplicado", deposito}}),
         QStringLiteral("%1 aplica a «%2», un documento cuyo tipo no es un cargo").arg(fila, deposito)},
        {"una aplicación de un depósito", cambios({{aplicaciones, "idf_documento_contable", deposito}}),
         QStringLiteral("%1 aplica el documento «%2», cuyo tipo no es un pago ni una nota de crédito").arg(fila, deposito)},
        {"una aplicación a sí mismo", cambios({{aplicaciones, "idf_documento_aplicado", credito}}),
         fila + QStringLiteral(" aplica un documento a sí mismo.")},
        {"un monto aplicado negativo", cambios({{aplicaciones, "valor", "-1.00"}}),
         fila + QStringLiteral(" tiene un monto aplicado negativo.")},
        {"un lado desconocido", cambios({{tipos, "lado_cxx", "X"}, {tipos, "efecto_cxx", "A"}}),
         QStringLiteral("La fila «%1» de la tabla «%2» tiene en la columna «lado_cxx» «X», que no es uno de los valores que "
                        "admite (P, C).")
             .arg(tipo, tipos)},
        {"un lado sin efecto", cambios({{tipos, "lado_cxx", "P"}, {tipos, "efecto_cxx", QJsonValue::Null}}),
         QStringLiteral("La fila «%1» de la tabla «%2» tiene lado de cuentas por pagar o cobrar sin efecto, o efecto sin lado.")
             .arg(tipo, tipos)},
        {"una bandera que no es S ni N", cambios({{aplicaciones, "sobreaplicacion", "Q"}}),
         fila + QStringLiteral(" tiene en la columna «sobreaplicacion» el valor «Q», que la columna no admite.")},
    };
    // Only the start of the sentence is expected, up to "de cuentas por ", because the side that
    // follows depends on the demo's first application.
    if (!del_otro_lado.isEmpty())
        casos.append({"una aplicación a un cargo del otro lado", cambios({{aplicaciones, "idf_documento_aplicado", del_otro_lado}}),
                      QStringLiteral("%1 aplica «%2», de cuentas por ").arg(fila, credito)});
    const QStringList antes = huella_de_la_base(tr);
    tr.rollback();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        rechazado(c.bytes, c.motivo, antes);
    }
    // The same amount marked as an over-application the user consented to imports.
    const QString path = escribir(QStringLiteral("sobreaplicada.qz2"),
                                  cambios({{aplicaciones, "valor", "99999999.00"}, {aplicaciones, "valor_base", "99999999.00"},
                                           {aplicaciones, "sobreaplicacion", "S"}}));
    rt::testing::Answers usuario;
    usuario.box(1);
    EXPECT_EQ(f_importar_empresa(path), 1) << (usuario.boxes().isEmpty() ? std::string() : usuario.boxes()[0].text.toStdString());
}
