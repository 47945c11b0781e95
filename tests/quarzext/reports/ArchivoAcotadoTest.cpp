/*
 * Builds small and huge CSV and .xlsx files in a temporary directory, loads each into
 * `documentos_sat` through `n_archivo_de_reporte::cargar`, and checks the returned message and the
 * rows left in the table. An empty message means the file was read or its reading was cancelled;
 * otherwise it is the refusal shown to the user. The fixture's connection is shared by the cases
 * of a test, and counts are taken inside the same transaction as the load, so each case checks
 * first and rolls back last. Helpers at the top write workbooks piece by piece and measure the
 * process's peak memory, which lets the limits be tested with files far larger than what is held
 * in memory.
 */
#include "db/Statement.h"
#include "db/Transaction.h"
#include "reports/n_archivo_de_reporte.h"
#include "support/quarzmain/ConexionDePrueba.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using L = n_archivo_de_reporte;

// The first five headings are followed by a sixth, "Otra", which no definition here maps to a
// table column. Tests put padding and oversized cells there, so what they meet is the limit on the
// file and not the width of a table column.
const QByteArray k_encabezados = "Serie,N\xc3\xbamero,NIT del emisor,Fecha de emisi\xc3\xb3n,Monto (GTQ),Otra\n";

// The process's peak of resident memory since the last reset, in MB.
qint64 pico_en_mb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The kernel gives this figure in kB after a six-character label, hence `mid(6)` and the
    // division: "VmHWM: 204800 kB" becomes "204800" and then 200.
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith("VmHWM:"))
            return linea.mid(6).trimmed().split(' ').first().toLongLong() / 1024;
    return -1;
}

void reiniciar_pico()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 here makes the kernel lower the peak to the memory resident now. If the file
    // cannot be opened the old, higher peak stays, so the memory check can only become stricter.
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// An .xlsx whose sheet is `antes`, then `relleno` bytes of blanks made as they are deflated
// (never held whole), then `despues`.
QString xlsx(const QString& ruta, const QByteArray& antes, qint64 relleno, const QByteArray& despues)
{
    // What the zip source callback keeps between calls: the two ends of the sheet, the length of
    // the blanks between them, and in `dado` how many bytes of the three parts together were
    // already delivered. The initializer below follows the member order, so `relleno` comes last.
    struct Hoja {
        QByteArray antes, despues;
        qint64 relleno;
        qint64 dado = 0;
    };
    // Allocated on the heap because libzip takes charge of it through the source: the callback
    // deletes it on ZIP_SOURCE_FREE, and nothing else here may.
    auto* hoja = new Hoja{"<?xml version=\"1.0\"?><worksheet><sheetData>" + antes, despues + "</sheetData></worksheet>", relleno};
    // The lambda captures nothing, so it can convert to the plain function pointer libzip asks
    // for; its state arrives through `estado`.
    const auto dar = [](void* estado, void* datos, zip_uint64_t largo, zip_source_cmd_t cmd) -> zip_int64_t {
        auto* h = static_cast<Hoja*>(estado);
        switch (cmd) {
        // Starting again from zero lets the same source be opened and read more than once.
        case ZIP_SOURCE_OPEN: h->dado = 0; return 0;
        case ZIP_SOURCE_READ: {
            const qint64 total = h->antes.size() + h->relleno + h->despues.size();
            auto* out = static_cast<char*>(datos);
            zip_uint64_t n = 0;
            // Each turn copies from one part only, up to its end or the end of the buffer, and the
            // loop moves on to the next part. With 50 bytes in `antes`, 100 of blanks and a buffer
            // of 120, the first turn copies 50, the second writes 70 blanks, and the next call
            // starts at 120 with the 30 blanks left.
            while (n < largo && h->dado < total) {
                const qint64 i = h->dado;
                const qint64 fin_antes = h->antes.size(), fin_relleno = fin_antes + h->relleno;
                qint64 k = 0;
                if (i < fin_antes) {
                    k = std::min<qint64>(fin_antes - i, qint64(largo - n));
                    std::memcpy(out + n, h->antes.constData() + i, size_t(k));
                } else if (i < fin_relleno) {
                    k = std::min<qint64>(fin_relleno - i, qint64(largo - n));
                    std::memset(out + n, ' ', size_t(k));
                } else {
                    k = std::min<qint64>(total - i, qint64(largo - n));
                    std::memcpy(out + n, h->despues.constData() + (i - fin_relleno), size_t(k));
                }
                n += zip_uint64_t(k);
                h->dado += k;
            }
            // Zero, returned once `dado` reaches `total`, tells libzip that the data has ended.
            return zip_int64_t(n);
        }
        case ZIP_SOURCE_CLOSE: return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(datos);
            // No field is marked valid, so the size stays undeclared and libzip reads until the
            // callback returns zero.
            zip_stat_init(st);
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR: return 2 * sizeof(int);
        case ZIP_SOURCE_FREE: delete h; return 0;
        // Seeking is not among the commands offered, so libzip takes the data in order from start
        // to end. The list must finish with -1.
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
        default: return -1;
        }
    };
    int e = 0;
    // ZIP_TRUNCATE empties an archive already at this path, so the sheet added below is its only
    // entry: there is no workbook part and no list of shared texts.
    zip_t* z = zip_open(QFile::encodeName(ruta).constData(), ZIP_CREATE | ZIP_TRUNCATE, &e);
    EXPECT_NE(z, nullptr);
    zip_source_t* s = zip_source_function(z, dar, hoja);
    const zip_int64_t i = zip_file_add(z, "xl/worksheets/sheet1.xml", s, ZIP_FL_OVERWRITE);
    EXPECT_GE(i, 0);
    zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, 1);
    // The callback runs here: closing is what reads the source, deflates it and writes the
    // archive. Before this call succeeds there is no finished file to load.
    EXPECT_EQ(zip_close(z), 0);
    return ruta;
}

// An inline string, so the cell needs no shared list of texts. The text goes in unescaped and must
// not hold "<" or "&".
QByteArray celda(const char* ref, const QByteArray& texto)
{
    return QByteArray("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t>" + texto + "</t></is></c>";
}

// Column letters come from 'A' + i, so a row can have at most 26 cells. `r` is written as given,
// without the rows before it: `fila_xlsx(2, k_buena)` makes cells A2 to E2 of row 2.
QByteArray fila_xlsx(qint64 r, const QList<QByteArray>& textos)
{
    QByteArray out = "<row r=\"" + QByteArray::number(r) + "\">";
    for (int i = 0; i < textos.size(); ++i)
        out += celda((QByteArray(1, char('A' + i)) + QByteArray::number(r)).constData(), textos[i]);
    return out + "</row>";
}

const QList<QByteArray> k_encabezados_xlsx{"Serie", "N\xc3\xbamero", "NIT del emisor", "Fecha de emisi\xc3\xb3n", "Monto (GTQ)"};
const QList<QByteArray> k_buena{"A", "1", "1-1", "2025-01-01", "10.00"};

// GoogleTest makes a new fixture for each test, so connection and directory are shared only by the
// cases within one test. Those cases must roll back between them.
class ArchivoAcotadoTest : public ::testing::Test {
protected:
    // Opening for writing only empties an existing file, so a loop can reuse one name. The file is
    // flushed and closed when `f` goes out of scope, so the path returned is ready to load.
    QString escribir(const char* nombre, const QByteArray& bytes)
    {
        QFile f(dir_.filePath(QString::fromLatin1(nombre)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    // A file of `bytes` that takes no room: all but its start is a hole.
    QString ralo(const char* nombre, const QByteArray& inicio, qint64 bytes)
    {
        // The start must be on disk before the file is stretched. The hole reads as zero bytes,
        // with no line break among them, so a start without one makes the whole file a single
        // line.
        const QString ruta = escribir(nombre, inicio);
        EXPECT_EQ(::truncate(QFile::encodeName(ruta).constData(), bytes), 0);
        return ruta;
    }
    // What the table holds, "serie numero monto" a row, by number.
    QStringList leidas()
    {
        rt::Statement st(*conexion_.transaction(),
                         QStringLiteral("SELECT serie, numero, monto FROM documentos_sat ORDER BY numero"));
        EXPECT_EQ(st.open(), 0);
        QStringList out;
        QList<rt::Value> f;
        // `fetch` gives 0 for each row it delivers. The three values go to one `arg` call, so a
        // "%2" inside a cell's text would not be taken for a placeholder.
        while (st.fetch(f) == 0)
            out << QStringLiteral("%1 %2 %3").arg(f[0].to_string(), f[1].to_string(), f[2].to_string());
        return out;
    }
    // Counts in the transaction that loaded, so rows not yet committed are included. The fallback
    // of -1 cannot match an expected count, since those start at 0.
    qint64 filas()
    {
        rt::Value n;
        conexion_.transaction()->select_into(QStringLiteral("SELECT COUNT(*) FROM documentos_sat"), {}, {n});
        return n.int_or(-1);
    }

    ConexionDePrueba conexion_;
    QTemporaryDir dir_;
    // Pairs each heading in the file with its table column. The test files also carry headings
    // that are not listed here, and these must not prevent reading.
    const n_definicion_de_reporte::Archivo archivo_{
        "archivo", "documentos_sat", {{"Serie", "serie"}, {"Número", "numero"}, {"Monto (GTQ)", "monto"}}};
};

// Each hostile file is refused in Spanish by the limit it passes, quickly and in little memory,
// and leaves the table empty; a file just within every limit is read whole.
TEST_F(ArchivoAcotadoTest, HostileFilesAreRefusedByTheirLimitAndFilesWithinThemAreRead)
{
    // The link leads to a device that yields zero bytes without end, and the pipe below has no
    // writer, so a plain blocking open for reading would wait forever. Both have to be refused by
    // their kind, before any reading.
    const QString enlace = dir_.filePath("enlace.csv");
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(enlace).constData()), 0);
    const QString tuberia = dir_.filePath("tuberia.csv");
    ASSERT_EQ(::mkfifo(QFile::encodeName(tuberia).constData(), 0600), 0);
    const QByteArray diez_mb(10 * 1024 * 1024, 'x');
    // Just within the size and the rows: 99,999 rows after the headings, padded to the size.
    QByteArray grande = k_encabezados;
    {
        const QByteArray base = "A,1,1-1,2025-01-01,10.00,";
        // With the 32 MB and 100000 rows that the messages below mention, this is (33554432 -
        // 4096) / 100000 = 335 bytes a line: 25 of `base`, 309 of padding and the line break. The
        // 4096 held back leave room for the headings.
        const qint64 por_fila = (L::k_bytes_max - 4096) / L::k_filas_max;
        const QByteArray linea = base + QByteArray(por_fila - base.size() - 1, 'r') + '\n';
        grande.reserve(L::k_bytes_max);
        // Starts at 1 because the headings take one of the permitted rows.
        for (int i = 1; i < L::k_filas_max; ++i)
            grande += linea;
        ASSERT_LE(grande.size(), L::k_bytes_max);
    }
    QByteArray columnas = k_encabezados.trimmed();
    // Six headings are there already, so counting from 6 brings them to `k_columnas_max`. The data
    // row has 5 values, 4 commas between them and `k_columnas_max` - 5 more: for 200 columns that
    // is 199 commas, hence 200 cells.
    for (int c = 6; c < L::k_columnas_max; ++c)
        columnas += ",c" + QByteArray::number(c);
    columnas += "\nA,1,1-1,2025-01-01,10.00" + QByteArray(L::k_columnas_max - 5, ',') + "\n";

    struct Caso {
        const char* que;
        QString ruta;
        QString mensaje; // the start of the refusal; "" read
        // Compared only when the file is expected to be read; a refusal must leave 0 rows whatever
        // is here.
        qint64 filas = 0;
    };
    // Cases come in pairs around a limit where possible: 20 digits before the point against
    // exactly 16, and 21 letters in "Serie" just past its 20. The workbook with row 2000000000
    // holds a single row, so its stated number must be what counts. In the last case rows 1, 2 and
    // 100000 exist, and the gap between them adds nothing: 2 data rows. The case with 200 columns
    // replaces "10.00," so that the sixth cell receives `k_letras_max` letters.
    const Caso casos[] = {
        {"enlace a un dispositivo", enlace, "«enlace.csv» no es un archivo común"},
        {"dispositivo", QStringLiteral("/dev/zero"), "«zero» no es un archivo común"},
        {"tubería", tuberia, "«tuberia.csv» no es un archivo común"},
        {"carpeta", dir_.path(), "«" + QFileInfo(dir_.path()).fileName() + "» no es un archivo común"},
        {"CSV de 200 MB en una línea", ralo("linea.csv", "Serie,", 200ll * 1024 * 1024),
         "El archivo «linea.csv» pesa 200.0 MB: el programa lee archivos de hasta 32 MB."},
        {"hoja de 500 MB", xlsx(dir_.filePath("bomba.xlsx"), "", 500ll * 1024 * 1024, ""),
         "El archivo «bomba.xlsx» tiene una parte (xl/worksheets/sheet1.xml) que descomprimida pasa de 64 MB"},
        {"fila 2000000000", xlsx(dir_.filePath("fila.xlsx"), fila_xlsx(2000000000, k_buena), 0, ""),
         "El archivo «fila.xlsx» pasa de 100000 filas"},
        {"columna ZZZZZZ", xlsx(dir_.filePath("columna.xlsx"), "<row r=\"1\">" + celda("ZZZZZZ1", "x") + "</row>", 0, ""),
         "La fila 1 del archivo «columna.xlsx» pasa de 200 columnas"},
        {"columna 201 en CSV", escribir("anchas.csv", "a" + QByteArray(L::k_columnas_max, ',') + "\n"),
         "La fila 1 del archivo «anchas.csv» pasa de 200 columnas"},
        {"celda de 10 MB", escribir("celda.csv", k_encabezados + "A,1,1-1,2025-01-01,10.00," + diez_mb + "\n"),
         "La fila 2 del archivo «celda.csv» tiene una celda de más de 4000 letras, lo más que el programa lee: «xxxx"},
        {"celda de 10 MB en .xlsx", xlsx(dir_.filePath("celda.xlsx"), "<row r=\"1\">" + celda("A1", diez_mb) + "</row>", 0, ""),
         "La fila 1 del archivo «celda.xlsx» tiene una celda de más de 4000 letras"},
        {"monto que no cabe", escribir("monto.csv", k_encabezados + "A,1,1-1,2025-01-01,99999999999999999999.00,\n"),
         "Fila 2 del archivo «monto.csv»: «99999999999999999999.00» en la columna «Monto (GTQ)» es demasiado grande: la "
         "columna toma hasta 16 cifras antes del punto."},
        {"monto que cabe justo", escribir("monto_justo.csv", k_encabezados + "A,1,1-1,2025-01-01,9999999999999999.99,\n"), "", 1},
        {"texto que no cabe", escribir("serie.csv", k_encabezados + QByteArray(21, 's') + ",1,1-1,2025-01-01,1,\n"),
         "Fila 2 del archivo «serie.csv»: «sssssssssssssssssssss» en la columna «Serie» pasa de 20 letras."},
        {"tamaño y filas justo debajo", escribir("grande.csv", grande), "", L::k_filas_max - 1},
        {"200 columnas y una celda de 4000", escribir("limites.csv", columnas.replace("10.00,", "10.00," + QByteArray(L::k_letras_max, 'c'))),
         "", 1},
        {"hoja de 63 MB y la fila 100000",
         xlsx(dir_.filePath("justa.xlsx"), fila_xlsx(1, k_encabezados_xlsx) + fila_xlsx(2, k_buena), L::k_parte_max - 4096,
              fila_xlsx(L::k_filas_max, k_buena)),
         "", 2},
    };
    // Taken after the array has written all its files, so the memory used to build them is in the
    // starting figure and not charged to a load. It is unused when the sanitizer build leaves out
    // the check.
    [[maybe_unused]] const qint64 antes = pico_en_mb();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        reiniciar_pico();
        const QString mensaje = n_archivo_de_reporte::cargar(c.ruta, archivo_, *conexion_.transaction());
        // The address sanitizer's shadow and quarantine weigh more than the file step itself.
#ifndef __SANITIZE_ADDRESS__
        EXPECT_LT(pico_en_mb() - antes, 200) << "MB beyond the start";
#endif
        if (c.mensaje.isEmpty()) {
            EXPECT_EQ(mensaje, "");
            EXPECT_EQ(filas(), c.filas);
        } else {
            // Only the start is compared, as the table gives some messages in part. The length is
            // checked apart, because a refusal that quoted a whole 10 MB cell would also start
            // correctly.
            EXPECT_TRUE(mensaje.startsWith(c.mensaje)) << mensaje.left(400).toStdString();
            EXPECT_LT(mensaje.size(), 400) << "a message quotes a short piece of a cell";
            // Counted before the rollback, so the zero comes from `cargar` and not from the
            // cleanup.
            EXPECT_EQ(filas(), 0);
        }
        // Drops the rows of a file that was read; otherwise they would be added to the next case's
        // count.
        conexion_.transaction()->rollback();
    }
}

// With a wait, the file is read on another thread while this one keeps answering with the rows
// read so far; a cancel stops it and leaves the table empty. The most rows a file may have: the
// wait is asked about every 20 ms, and a busy machine may leave this thread without the
// processor for a good part of a shorter read.
TEST_F(ArchivoAcotadoTest, TheFileIsReadApartWhileTheWindowAnswersAndCanBeCancelled)
{
    constexpr int k_filas = L::k_filas_max - 1;
    QByteArray texto = k_encabezados;
    for (int i = 0; i < k_filas; ++i)
        texto += "A," + QByteArray::number(i) + ",1-1,2025-01-01,10.00,\n";
    const QString ruta = escribir("documentos.csv", texto);

    int turnos = 0, tics = 0, ultima = 0;
    QTimer reloj;
    QObject::connect(&reloj, &QTimer::timeout, [&] { ++tics; });
    reloj.start(5);
    // Starts as the opposite of what is expected, so the check below proves that `cargar` set it.
    bool cancelado = true;
    EXPECT_EQ(n_archivo_de_reporte::cargar(
                  ruta, archivo_, *conexion_.transaction(),
                  [&](int filas) {
                      ++turnos;
                      // Equal is accepted, since the callback may be asked again before more rows
                      // have arrived, but the count must not go back.
                      EXPECT_GE(filas, ultima);
                      ultima = filas;
                      // Pending timer events are delivered here, which is how `tics` grows while
                      // `cargar` has not yet returned. Returning true lets the reading go on.
                      QCoreApplication::processEvents();
                      return true;
                  },
                  &cancelado),
              "");
    EXPECT_FALSE(cancelado);
    EXPECT_GT(turnos, 0);
    EXPECT_GT(tics, 0) << "the program answered while the file was read";
    EXPECT_EQ(filas(), k_filas);
    // The first load must be gone before the second, or the zero expected after the cancel could
    // not hold. The second callback answers true while no row has been read and false at the first
    // count above zero, which cancels with rows already in.
    conexion_.transaction()->rollback();

    // Cancelled once some rows are in: none stay.
    EXPECT_EQ(n_archivo_de_reporte::cargar(
                  ruta, archivo_, *conexion_.transaction(), [&](int filas) { return filas == 0; }, &cancelado),
              "");
    // A cancel is not a refusal: the message is empty, as for a file that was read, and only this
    // flag tells them apart.
    EXPECT_TRUE(cancelado);
    EXPECT_EQ(filas(), 0);
    conexion_.transaction()->rollback();
}

// A file in each encoding a spreadsheet saves text in is read with its accented headings and
// letters; one that is none of them, or pieces of two, is refused naming the line.
TEST_F(ArchivoAcotadoTest, EachEncodingASpreadsheetSavesIsReadAndAFileOfNoneIsRefused)
{
    // The literals are split before "A" and "B" because those are hexadecimal digits and would
    // otherwise be taken as part of the escape before them.
    const QByteArray utf8 = "Serie,N\xc3\xbamero,Monto (GTQ)\n\xc3\x91\xe2\x82\xac,1,10.00\n\xe2\x80\x9c" "A\xe2\x80\x9d,2,5.50\n";
    const QByteArray latin1 = "Serie;N\xfamero;Fecha de emisi\xf3n;Monto (GTQ)\n\xd1" "A;1;2025-01-01;10.00\n\xe1" "B;2;2025-01-02;5.50\n";
    // Bytes 0x80, 0x93 and 0x94 are the euro sign and the curly quotes in Windows-1252 but control
    // codes in Latin-1, so this file tells the two apart.
    const QByteArray ventanas = "Serie;N\xfamero;Monto (GTQ)\n\xd1\x80;1;10.00\n\x93" "A\x94;2;5.50\n";
    QByteArray utf16 = "\xff\xfe";
    // Low byte first, as the FF FE mark announces: "€", U+20AC, is written AC 20. One unit for
    // each character is enough, as none here needs a surrogate pair.
    for (const QChar c : QStringLiteral("Serie\tNúmero\tMonto (GTQ)\r\nÑ€\t1\t10.00\r\n“A”\t2\t5.50\r\n"))
        utf16 += char(c.unicode() & 0xff), utf16 += char(c.unicode() >> 8);
    struct Caso {
        const char* que;
        QByteArray bytes;
        QString esperado; // the rows read, or the start of the refusal
    };
    // Several encodings share this one expectation, since the same text must come out of each of
    // them.
    const QString leido = QStringLiteral("Ñ€ 1 10.00|“A” 2 5.50");
    // The null byte is added as a `QByteArray` of length 1 because a literal would end at it.
    // Without its mark, the UTF-16 text is full of null bytes, one after each ASCII letter, and is
    // refused for want of an encoding.
    const Caso casos[] = {
        {"UTF-8", utf8, leido},
        {"UTF-8 con su marca", "\xef\xbb\xbf" + utf8, leido},
        {"UTF-16 con su marca, entre tabs", utf16, leido},
        {"Latin-1 de una hoja de cálculo en español", latin1, QStringLiteral("ÑA 1 10.00|áB 2 5.50")},
        {"Windows-1252 con € y comillas", ventanas, leido},
        {"UTF-8 y Latin-1 juntos", "Serie,N\xc3\xbamero,Monto (GTQ)\nA,1,10.00\n\xd1,2,5.50\n",
         QStringLiteral("El archivo «archivo.csv» mezcla dos codificaciones: la línea 1 tiene letras en UTF-8 y la línea 3 en "
                        "Windows-1252 (Latin-1)")},
        {"marca de UTF-8 sobre Latin-1", "\xef\xbb\xbf" + latin1,
         QStringLiteral("El archivo «archivo.csv» comienza con la marca de UTF-8, pero la línea 1 tiene letras que no están en "
                        "UTF-8.")},
        {"un byte nulo", "Serie,N\xc3\xbamero,Monto (GTQ)\nA,1,10.00\nB" + QByteArray(1, '\0') + ",2,5.50\n",
         QStringLiteral("El archivo «archivo.csv» no es un texto que el programa sepa leer: la línea 3 tiene bytes")},
        {"un byte que Windows-1252 no tiene", "Serie;N\xfamero;Monto (GTQ)\n\x81;1;10.00\n",
         QStringLiteral("El archivo «archivo.csv» no es un texto que el programa sepa leer: la línea 2")},
        {"UTF-16 sin su marca", utf16.mid(2), QStringLiteral("El archivo «archivo.csv» no es un texto que el programa sepa leer")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        const QString mensaje = n_archivo_de_reporte::cargar(escribir("archivo.csv", c.bytes), archivo_, *conexion_.transaction());
        // The expected text itself chooses the branch: one that begins with "El archivo" is a
        // refusal, and anything else is the rows joined by "|".
        if (c.esperado.startsWith(QStringLiteral("El archivo"))) {
            EXPECT_TRUE(mensaje.startsWith(c.esperado)) << mensaje.toStdString();
            EXPECT_TRUE(mensaje.endsWith(QStringLiteral("Guárdelo de nuevo desde su hoja de cálculo como «CSV UTF-8».")))
                << mensaje.toStdString();
            EXPECT_EQ(filas(), 0);
        } else {
            EXPECT_EQ(mensaje, "");
            EXPECT_EQ(leidas().join(u'|'), c.esperado);
        }
        conexion_.transaction()->rollback();
    }
}

// Amounts with a decimal comma or point are read right, grouped by thousands or not; a column
// that writes its decimals both ways is refused naming the rows and the column, and so is
// each cell a workbook holds that cannot be read, and a file with headings and no rows.
TEST_F(ArchivoAcotadoTest, AmountsAreReadByTheirDecimalMarkAndUnreadableCellsAreRefused)
{
    // Separated by semicolons, so an amount can hold a comma without quotes.
    const QByteArray encabezados = "Serie;N\xc3\xbamero;Monto (GTQ)\n";
    // Writes the headings as row 1 and appends `segunda` as raw XML, which lets a case use cell
    // types that `celda` does not produce.
    const auto hoja = [&](const char* nombre, const QByteArray& segunda) {
        return xlsx(dir_.filePath(QString::fromLatin1(nombre)), fila_xlsx(1, {"Serie", "N\xc3\xbamero", "Monto (GTQ)"}) + segunda,
                    0, "");
    };
    struct Caso {
        const char* que;
        QString ruta;
        // A "|" marks the rows of a file that is read, so such a case needs at least two rows; a
        // text without it is taken as the complete refusal.
        QString esperado; // the rows read, or the refusal
    };
    // "1.160" alone could be 1.16 or 1160, but "10.080,00" further down has both marks and shows
    // that the point groups thousands, so the earlier row becomes 1160.00. A workbook's numeric
    // cell gives no such proof for its text cells. Numeric cells are rounded to the column's two
    // decimals: 1160.0999999999999 gives 1160.10. In the last case the headings are in row 2,
    // under a title, and the row of bare separators does not count as data.
    const Caso casos[] = {
        {"coma decimal y punto de miles", escribir("coma.csv", encabezados + "A;1;10.080,00\nA;2;0,5\nA;3;1.160\nA;4;-2.345.678,9\n"),
         QStringLiteral("A 1 10080.00|A 2 0.50|A 3 1160.00|A 4 -2345678.90")},
        {"punto decimal y coma de miles", escribir("punto.csv", encabezados + "A;1;\"10,080.00\"\nA;2;1,160\nA;3;Q 1 234.5\n"),
         QStringLiteral("A 1 10080.00|A 2 1160.00|A 3 1234.50")},
        {"una fila de abajo dice la marca de las de arriba",
         escribir("despues.csv", encabezados + "A;1;1.160\nA;2;10.080,00\n"), QStringLiteral("A 1 1160.00|A 2 10080.00")},
        {"las dos marcas en una columna", escribir("mezcla.csv", encabezados + "A;1;1.160,5\nA;2;10,080.00\n"),
         QStringLiteral("Fila 3 del archivo «mezcla.csv»: «10,080.00» en la columna «Monto (GTQ)» usa el punto como separador "
                        "decimal, pero en la fila 2 «1.160,5» se leyó con la coma: escriba todos los números de la columna "
                        "con el mismo separador decimal.")},
        // The workbook's own numbers say nothing of how its texts write theirs.
        {"número de un libro y texto de tres cifras",
         hoja("tres.xlsx", "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>A</t></is></c><c r=\"B2\"><v>1</v></c>"
                           "<c r=\"C2\"><v>1160.5</v></c></row>"
                           "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>A</t></is></c><c r=\"B3\"><v>2</v></c>"
                           "<c r=\"C3\" t=\"inlineStr\"><is><t>1.160</t></is></c></row>"),
         QStringLiteral("Fila 3 del archivo «tres.xlsx»: «1.160» en la columna «Monto (GTQ)» se lee de dos maneras, 1.16 o "
                        "1160, y ninguna otra cifra del archivo dice si el punto separa los decimales o los miles: guarde las "
                        "cifras con dos decimales (formato «#,##0.00» o «#.##0,00») o el archivo como libro de Excel (.xlsx).")},
        {"miles mal agrupados", escribir("grupos.csv", encabezados + "A;1;1.16.000,00\n"),
         QStringLiteral("Fila 2 del archivo «grupos.csv»: «1.16.000,00» en la columna «Monto (GTQ)» no es un número.")},
        {"números de un libro, con su cola binaria y su exponente",
         hoja("numeros.xlsx", "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>A</t></is></c><c r=\"B2\"><v>1</v></c>"
                              "<c r=\"C2\"><v>1160.0999999999999</v></c></row>"
                              "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>A</t></is></c><c r=\"B3\"><v>2</v></c>"
                              "<c r=\"C3\"><v>1.5E-1</v></c></row>"),
         QStringLiteral("A 1 1160.10|A 2 0.15")},
        {"texto compartido que el libro no tiene",
         hoja("indice.xlsx", "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>7</v></c></row>"),
         QStringLiteral("Fila 2 del archivo «indice.xlsx», columna A: la celda remite al texto «7» de la lista de textos del "
                        "libro, que tiene 0.")},
        {"número que no lo es", hoja("numero.xlsx", "<row r=\"2\"><c r=\"C2\" t=\"n\"><v>diez</v></c></row>"),
         QStringLiteral("Fila 2 del archivo «numero.xlsx», columna C: «diez» no es un número.")},
        {"tipo de celda desconocido", hoja("tipo.xlsx", "<row r=\"2\"><c r=\"AB2\" t=\"zz\"><v>1</v></c></row>"),
         QStringLiteral("Fila 2 del archivo «tipo.xlsx», columna AB: la celda es de un tipo que el programa no lee («zz»).")},
        {"encabezados sin filas", escribir("vacio.csv", "Reporte;;\n" + encabezados + ";;\n"),
         QStringLiteral("El archivo «vacio.csv» tiene los encabezados en la fila 2, pero ninguna fila de datos después.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        const QString mensaje = n_archivo_de_reporte::cargar(c.ruta, archivo_, *conexion_.transaction());
        if (c.esperado.contains(u'|')) {
            EXPECT_EQ(mensaje, "");
            EXPECT_EQ(leidas().join(u'|'), c.esperado);
        } else {
            EXPECT_EQ(mensaje, c.esperado);
            EXPECT_EQ(filas(), 0);
        }
        conexion_.transaction()->rollback();
    }
}

// The authority's file as a spreadsheet saves it, in each format, separator and encoding: read
// with the amounts the file shows, or refused naming the row and the column; never an amount a
// thousand times off.
TEST_F(ArchivoAcotadoTest, SpanishSpreadsheetFilesAreReadRightOrRefusedNeverMisread)
{
    // An amount as the format shows it: "#.##0", "#.##0,00", "#,##0.00" or "0.00".
    const auto con_formato = [](qint64 monto, const QString& formato) {
        // The character after "#" is the grouping mark; "0.00" has no "#", so its amounts stay
        // ungrouped.
        const QChar miles = formato.startsWith(u'#') ? formato[1] : QChar();
        QString entero = QString::number(monto);
        // Goes from right to left so that an insertion does not shift the positions still to come:
        // 1160000 becomes "1160.000" and then "1.160.000".
        if (!miles.isNull())
            for (qsizetype i = entero.size() - 3; i > 0; i -= 3)
                entero.insert(i, miles);
        if (!formato.contains(QStringLiteral("00")))
            return entero;
        // The decimal mark is the one not used for grouping: a comma after grouping by points,
        // otherwise a point.
        return entero + (miles == u'.' ? QStringLiteral(",00") : QStringLiteral(".00"));
    };
    struct Caso {
        const char* que;
        const char* monto;   // its column's format
        const char* iva;
        char separador;
        bool ventanas;       // Windows-1252, else UTF-8 with its mark
        QList<qint64> montos;
        QString refusal;     // the start of the message, "" read
    };
    const QList<qint64> los_del_aviso{10080, 1160};
    const QString dos_maneras = QStringLiteral("Fila 2 del archivo «excel.csv»: «10.080» en la columna «Monto (GTQ)» se lee de "
                                               "dos maneras, 10.08 o 10080, y ninguna otra cifra del archivo dice si el punto "
                                               "separa los decimales o los miles");
    // With "#.##0" the amounts 10080 and 1160 show as "10.080" and "1.160", each readable in two
    // ways, so the file is refused. One "1.160.000" settles it, since a number cannot have two
    // decimal points, and so does an IVA column showing "1.080,00", even though the doubt is in
    // another column.
    const Caso casos[] = {
        {"#.##0, punto y coma, Windows-1252", "#.##0", "#.##0", ';', true, los_del_aviso, dos_maneras},
        {"#.##0, comas, UTF-8", "#.##0", "#.##0", ',', false, los_del_aviso, dos_maneras},
        {"#.##0 con un millón", "#.##0", "#.##0", ';', true, {10080, 1160000}, ""},
        {"#.##0,00, punto y coma, Windows-1252", "#.##0,00", "#.##0,00", ';', true, los_del_aviso, ""},
        {"#.##0,00, punto y coma, UTF-8", "#.##0,00", "#.##0,00", ';', false, los_del_aviso, ""},
        {"#.##0,00, comas, Windows-1252", "#.##0,00", "#.##0,00", ',', true, los_del_aviso, ""},
        {"#.##0,00, comas, UTF-8", "#.##0,00", "#.##0,00", ',', false, los_del_aviso, ""},
        {"#.##0 y su IVA en #.##0,00", "#.##0", "#.##0,00", ';', true, los_del_aviso, ""},
        {"#,##0.00, comas, UTF-8", "#,##0.00", "#,##0.00", ',', false, los_del_aviso, ""},
        {"punto decimal sin miles, comas, UTF-8", "0.00", "0.00", ',', false, los_del_aviso, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        const QChar sep = QChar(c.separador);
        // The separator inside an amount makes the spreadsheet quote it.
        const auto celda = [&](const QString& t) { return t.contains(sep) ? u'"' + t + u'"' : t; };
        // The headings end in a bare line feed while the rows below end in a carriage return and
        // line feed, so each file also mixes line endings.
        QString texto = QStringList{"Serie", "Número", "Monto (GTQ)", "IVA"}.join(sep) + u'\n';
        QStringList esperadas;
        for (int i = 0; i < c.montos.size(); ++i) {
            // 1080 is long enough to be grouped and 124 is not, so the IVA column holds both
            // kinds. The accented "Ñandú" makes the two encodings differ in the data as well as in
            // the headings.
            const qint64 iva = i == 0 ? 1080 : 124;
            const QString serie = i == 0 ? QStringLiteral("Ñandú") : QStringLiteral("A");
            texto += QStringList{serie, QString::number(i + 1), celda(con_formato(c.montos[i], QString::fromLatin1(c.monto))),
                                 celda(con_formato(iva, QString::fromLatin1(c.iva)))}
                         .join(sep) +
                     QStringLiteral("\r\n");
            // Built from the numbers and not from the formatted text, always with two decimals, so
            // the expectation is the same whatever the format.
            esperadas << QStringLiteral("%1 %2 %3.00 %4.00").arg(serie).arg(i + 1).arg(c.montos[i]).arg(iva);
        }
        // `toLatin1` serves for Windows-1252 here because the accented letters used have the same
        // bytes in both.
        const QByteArray bytes = c.ventanas ? texto.toLatin1() : "\xef\xbb\xbf" + texto.toUtf8();
        const n_definicion_de_reporte::Archivo con_iva{
            "archivo", "documentos_sat", {{"Serie", "serie"}, {"Número", "numero"}, {"Monto (GTQ)", "monto"}, {"IVA", "iva"}}};
        const QString mensaje = n_archivo_de_reporte::cargar(escribir("excel.csv", bytes), con_iva, *conexion_.transaction());
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(mensaje, "");
            rt::Statement st(*conexion_.transaction(), QStringLiteral("SELECT serie, numero, monto, iva FROM documentos_sat "
                                                                      "ORDER BY numero"));
            ASSERT_EQ(st.open(), 0);
            QStringList leidas;
            QList<rt::Value> f;
            while (st.fetch(f) == 0)
                leidas << QStringLiteral("%1 %2 %3 %4").arg(f[0].to_string(), f[1].to_string(), f[2].to_string(), f[3].to_string());
            // The whole list is compared, so an amount read as 10.08 instead of 10080.00 fails
            // even if the number of rows is right.
            EXPECT_EQ(leidas, esperadas) << texto.toStdString();
        } else {
            EXPECT_TRUE(mensaje.startsWith(c.refusal)) << mensaje.toStdString();
            EXPECT_EQ(filas(), 0);
        }
        conexion_.transaction()->rollback();
    }
}

} // namespace
