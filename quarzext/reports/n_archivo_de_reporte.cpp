/*
 * Reads a workbook or a CSV row by row and loads the wanted columns into a temporary table.
 * recorrer opens the file, tells its kind by its first bytes and calls leer_xls, leer_xlsx or
 * leer_csv; they share a Lectura, which checks the limits, passes rows to the callback and keeps
 * the error. The callback of cargar finds the headings, learns how each amount column writes its
 * decimals, converts the cells and inserts them. An amount that reads two ways makes it go through
 * the file a second time.
 */
#include "reports/n_archivo_de_reporte.h"

#include "core/Decimal.h"
#include "core/Value.h"
#include "db/DbErrorText.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "text/CodificacionDeTexto.h"
#include "text/FormatoDeColumna.h"
#include "threads/ReadStop.h"

#include <QDate>
#include <QFileInfo>
#include <QFile>
#include <QHash>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <freexl.h>
#include <zip.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Limites = n_archivo_de_reporte;

// At most a short piece of a cell goes into a message: a cell may be megabytes long.
QString corto(const QString& texto)
{
    constexpr int k_muestra = 40;
    return texto.size() <= k_muestra ? texto : texto.left(k_muestra) + QStringLiteral("…");
}

// Whole megabytes, rounded down; fit for the limits, while recorrer tells a file's own size with a
// decimal.
QString en_mb(qint64 bytes) { return QString::number(bytes / (1024 * 1024)); }

// "A" for the first column, "AA" after "Z", as a spreadsheet names them.
QString letra_de_columna(int columna)
{
    QString letras;
    // Base 26 without a zero digit, hence the minus 1 in each turn. Column 27 starts with c = 28:
    // 27 % 26 = 1 gives "B", then c = 27 / 26 = 1 gives "A", so "AB".
    for (int c = columna + 1; c > 0; c = (c - 1) / 26)
        letras.prepend(QChar(u'A' + (c - 1) % 26));
    return letras;
}

// The reading of one file: its name for the messages, the rows handed on and why it stopped.
struct Lectura {
    QString nombre;
    // A reference, so the caller's function has to outlive the reading.
    const Limites::Fila& fila;
    QString error;

    // Returns false so that a check can record its message and fail in one expression; a later
    // call replaces the text.
    bool fallar(const QString& m)
    {
        error = m;
        return false;
    }
    // Go by the result, not the name: true means within the limit, false that the error has been
    // recorded. The same holds for pasa_de_columnas and pasa_de_letras.
    bool pasa_de_filas(qint64 numero)
    {
        return numero > Limites::k_filas_max
                   ? fallar(QStringLiteral("El archivo «%1» pasa de %2 filas, lo más que el programa lee.")
                                .arg(nombre)
                                .arg(Limites::k_filas_max))
                   : true;
    }
    bool pasa_de_columnas(qint64 numero, qint64 columnas)
    {
        return columnas > Limites::k_columnas_max
                   ? fallar(QStringLiteral("La fila %1 del archivo «%2» pasa de %3 columnas, lo más que el programa lee.")
                                .arg(numero)
                                .arg(nombre)
                                .arg(Limites::k_columnas_max))
                   : true;
    }
    bool pasa_de_letras(qint64 numero, const QString& celda)
    {
        return celda.size() > Limites::k_letras_max
                   ? fallar(QStringLiteral("La fila %1 del archivo «%2» tiene una celda de más de %3 letras, lo más que el "
                                           "programa lee: «%4».")
                                .arg(numero)
                                .arg(nombre)
                                .arg(Limites::k_letras_max)
                                .arg(corto(celda)))
                   : true;
    }
    // `numero` counts from 1 and `columna` from 0; the message shows the column as a letter.
    bool celda_ilegible(qint64 numero, int columna, const QString& por_que)
    {
        return fallar(QStringLiteral("Fila %1 del archivo «%2», columna %3: %4.").arg(numero).arg(nombre, letra_de_columna(columna), por_que));
    }
    // A row within the limits goes on; false to stop.
    bool entregar(qint64 numero, QStringList& celdas, const QList<bool>& del_libro = {})
    {
        // `del_libro` marks the cells a workbook stores as numbers. A CSV leaves it empty, so its
        // cells are taken as text.
        if (!pasa_de_filas(numero) || !pasa_de_columnas(numero, celdas.size()))
            return false;
        for (const QString& c : celdas)
            if (!pasa_de_letras(numero, c))
                return false;
        // A false from the callback stops the reader but sets no error here: the callback keeps
        // its own reason.
        return fila(int(numero), celdas, del_libro);
    }
};

// A number as a workbook stores it (a double's digits, perhaps with an exponent), written with
// the 15 significant digits the format keeps and no exponent, so no binary tail ("1160.0999999
// 999999") reaches the amounts; nothing when it is not a number.
std::optional<QString> numero_del_libro(QStringView texto)
{
    texto = texto.trimmed();
    const qsizetype e = std::max(texto.indexOf(u'e'), texto.indexOf(u'E'));
    const auto mantisa = rt::Decimal::parse(e < 0 ? texto : texto.left(e));
    bool exponente_bien = true;
    const int exponente = e < 0 ? 0 : texto.mid(e + 1).toInt(&exponente_bien);
    // Limiting the exponent also limits the turns of the loop below.
    if (!mantisa || !mantisa->is_valid() || !exponente_bien || std::abs(exponente) > rt::Decimal::max_scale)
        return std::nullopt;
    // The power of ten is built in decimals, since a double would bring back the binary tail this
    // function removes.
    rt::Decimal potencia = 1;
    for (int i = 0; i < std::abs(exponente); ++i)
        potencia = potencia * rt::Decimal(10);
    const rt::Decimal n = exponente >= 0 ? *mantisa * potencia : *mantisa / potencia;
    if (!n.is_valid())
        return std::nullopt;
    // Digits before the point; below 1, minus the zeros that follow it.
    const QString digitos = n.abs().to_string();
    const qsizetype punto = digitos.indexOf(u'.');
    int enteros = int(punto < 0 ? digitos.size() : punto);
    // Zeros after the point are not significant and make the count negative: 0.00123 gives -2, so
    // it is rounded at 15 + 2 = 17 decimals, as far as max_scale allows.
    if (digitos.startsWith(u'0') && punto > 0) {
        enteros = 0;
        for (qsizetype i = punto + 1; i < digitos.size() && digitos[i] == u'0'; ++i)
            --enteros;
    }
    // 1160.0999999999999 has 4 digits before the point, so it is rounded at 11 decimals and comes
    // out as 1160.1.
    const rt::Decimal redondeado = n.round(std::clamp(15 - enteros, 0, rt::Decimal::max_scale)).normalized();
    return redondeado.is_valid() ? std::optional<QString>(redondeado.to_string()) : std::nullopt;
}

// Reads the first sheet of an old binary workbook, cell by cell. FreeXL opens by path, so recorrer
// passes one that names its open descriptor.
void leer_xls(const QByteArray& ruta, Lectura& l)
{
    const void* h = nullptr;
    if (freexl_open(ruta.constData(), &h) != FREEXL_OK) {
        // A failed open may still leave a handle; after this point `cerrar` closes it on each
        // return.
        if (h)
            freexl_close(h);
        l.fallar(QStringLiteral("El archivo «%1» no es un libro de Excel que se pueda leer.").arg(l.nombre));
        return;
    }
    const auto cerrar = std::unique_ptr<const void, void (*)(const void*)>(h, [](const void* p) { freexl_close(p); });
    unsigned int filas = 0;
    unsigned short columnas = 0;
    if (freexl_select_active_worksheet(h, 0) != FREEXL_OK || freexl_worksheet_dimensions(h, &filas, &columnas) != FREEXL_OK) {
        l.fallar(QStringLiteral("El archivo «%1» no tiene una hoja que se pueda leer.").arg(l.nombre));
        return;
    }
    // Checked on the sheet's declared dimensions before a cell is read. The column limit concerns
    // the whole sheet, so its message names row 1.
    if (!l.pasa_de_filas(filas) || !l.pasa_de_columnas(1, columnas))
        return;
    for (unsigned int f = 0; f < filas; ++f) {
        QStringList fila;
        QList<bool> del_libro;
        for (unsigned short c = 0; c < columnas; ++c) {
            FreeXL_CellValue v;
            // Stays without a value when the cell cannot be read or has a type not listed below. A
            // null cell is different: it gives an empty text, which is a good value.
            std::optional<QString> t;
            if (freexl_get_cell_value(h, f, c, &v) == FREEXL_OK) {
                switch (v.type) {
                case FREEXL_CELL_NULL: t = QString(); break;
                case FREEXL_CELL_INT: t = QString::number(v.value.int_value); break;
                // 17 significant digits write a double without loss; numero_del_libro then brings
                // them down to 15.
                case FREEXL_CELL_DOUBLE: t = numero_del_libro(QString::number(v.value.double_value, 'g', 17)); break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME: t = QString::fromUtf8(v.value.text_value); break;
                default: break;
                }
            }
            if (!t) {
                l.celda_ilegible(f + 1, c, QStringLiteral("la celda no se puede leer"));
                return;
            }
            fila << *t;
            // `v` is looked at again only past the check above, that is, once FreeXL has filled
            // it. Dates come as text and are not marked as numbers.
            del_libro << (v.type == FREEXL_CELL_INT || v.type == FREEXL_CELL_DOUBLE);
        }
        if (!l.entregar(f + 1, fila, del_libro))
            return;
    }
}

// A part of the .xlsx fed to an XML reader a piece at a time, its inflated bytes counted
// whatever its header declares.
class ParteDelZip {
public:
    // A part that is not in the zip leaves f_ null without an error, so that a workbook with no
    // shared texts can still be read; existe() tells the difference where it matters.
    ParteDelZip(zip_t* z, const QString& nombre, Lectura& l) : nombre_(nombre), l_(l)
    {
        zip_stat_t st;
        zip_stat_init(&st);
        const QByteArray n = nombre.toUtf8();
        if (zip_stat(z, n.constData(), 0, &st) != 0)
            return;
        // A declared size over the limit is refused before inflating anything. If the header
        // declares less than there is, the count in alimentar stops the reading.
        if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(Limites::k_parte_max)) {
            demasiado();
            return;
        }
        f_ = zip_fopen(z, n.constData(), 0);
    }
    ~ParteDelZip()
    {
        if (f_)
            zip_fclose(f_);
    }
    ParteDelZip(const ParteDelZip&) = delete;
    ParteDelZip& operator=(const ParteDelZip&) = delete;

    bool existe() const { return f_ != nullptr; }

    // The next token; NoToken once the part ended, broke or passed the limit (see `bien`).
    QXmlStreamReader::TokenType siguiente()
    {
        // The XML reader starts with no data and reports a premature end whenever it runs dry.
        // That is not a failure yet: alimentar adds a piece and the token is tried again, until a
        // token comes, no more bytes do, or another error ends the loop.
        for (;;) {
            // atEnd() is also true after an error, a premature end included, so hasError() has to
            // be ruled out before taking the part as finished.
            if (x_.atEnd() && !x_.hasError())
                return QXmlStreamReader::NoToken;
            const auto t = x_.readNext();
            if (t == QXmlStreamReader::EndDocument)
                return QXmlStreamReader::NoToken;
            if (t != QXmlStreamReader::Invalid)
                return t;
            if (x_.error() != QXmlStreamReader::PrematureEndOfDocumentError || !alimentar())
                return QXmlStreamReader::NoToken;
        }
    }
    QXmlStreamReader& xml() { return x_; }
    // False when the part was damaged or too big (the reading's error says which).
    bool bien()
    {
        // demasiado has already written the message, and the checks below must not replace it.
        if (pasada_)
            return false;
        // A part absent from the zip ends prematurely too, having been fed nothing, and is not
        // reported here.
        if (x_.hasError() && x_.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            return l_.fallar(QStringLiteral("El archivo «%1» está dañado: %2.").arg(l_.nombre, x_.errorString()));
        return true;
    }

private:
    // Feeds the parser up to 64 KB of inflated data; false when there is nothing more to feed.
    // siguiente calls it when the parser has run dry.
    bool alimentar()
    {
        if (!f_ || fin_)
            return false;
        QByteArray trozo(64 * 1024, Qt::Uninitialized);
        const zip_int64_t n = zip_fread(f_, trozo.data(), zip_uint64_t(trozo.size()));
        // Zero is the normal end of the part and a negative number a failure; just the latter
        // leaves a message.
        if (n <= 0) {
            fin_ = true;
            if (n < 0)
                l_.fallar(QStringLiteral("El archivo «%1» está dañado: no se puede descomprimir %2.").arg(l_.nombre, nombre_));
            return false;
        }
        // Counted before the piece reaches the parser, so no more than k_parte_max bytes of a part
        // are parsed.
        leidos_ += n;
        if (leidos_ > Limites::k_parte_max) {
            demasiado();
            return false;
        }
        trozo.truncate(qsizetype(n));
        x_.addData(trozo);
        return true;
    }
    void demasiado()
    {
        pasada_ = true;
        l_.fallar(QStringLiteral("El archivo «%1» tiene una parte (%2) que descomprimida pasa de %3 MB, lo más que el "
                                 "programa lee.")
                      .arg(l_.nombre, nombre_, en_mb(Limites::k_parte_max)));
    }

    QString nombre_;
    Lectura& l_;
    zip_file_t* f_ = nullptr;
    QXmlStreamReader x_;
    qint64 leidos_ = 0;
    // The zip has no more bytes to give for this part.
    bool fin_ = false;
    // The part went over k_parte_max and its message is set.
    bool pasada_ = false;
};

// "C12" -> 2 (0-based column); past the column limit, the limit.
int columna_de_referencia(QStringView ref)
{
    // "AB12" gives 1 for A, then 1 * 26 + 2 = 28, and so column 27. A reference that does not
    // start with a letter gives -1, which leer_xlsx refuses.
    qint64 c = 0;
    for (const QChar ch : ref) {
        const char16_t u = ch.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            break;
        // Capped at each letter, so a long run of letters cannot overflow. A capped reference
        // returns k_columnas_max, and its count of columns, one more, fails pasa_de_columnas.
        c = std::min<qint64>(c * 26 + (u - u'A' + 1), Limites::k_columnas_max + 1);
    }
    return int(c - 1);
}

// The row number of a "C12" reference, 0 when it has none.
qint64 fila_de_referencia(QStringView ref)
{
    qsizetype i = 0;
    while (i < ref.size() && ref[i].isLetter())
        ++i;
    bool ok = false;
    // A number too long for 64 bits counts as none as well.
    const qint64 n = ref.mid(i).toLongLong(&ok);
    return ok ? n : 0;
}

// The text of an .xlsx cell of type `tipo` (its "t") that holds `valor`; nothing, with why, when
// it cannot be read.
std::optional<QString> texto_de_celda(const QString& tipo, const QString& valor, const QStringList& compartidos,
                                      QString* por_que)
{
    // A cell of type "s" holds no text but a position, from 0, in the list of shared texts.
    if (tipo == u"s") {
        bool es_numero = false;
        const qlonglong i = valor.trimmed().toLongLong(&es_numero);
        if (es_numero && i >= 0 && i < compartidos.size())
            return compartidos[qsizetype(i)];
        *por_que = QStringLiteral("la celda remite al texto «%1» de la lista de textos del libro, que tiene %2")
                       .arg(corto(valor))
                       .arg(compartidos.size());
        return std::nullopt;
    }
    if (tipo.isEmpty() || tipo == u"n") {
        // A cell may be there for its format alone; with no value it reads as empty, not as a
        // wrong number.
        if (valor.trimmed().isEmpty())
            return QString();
        if (auto n = numero_del_libro(valor))
            return n;
        *por_que = QStringLiteral("«%1» no es un número").arg(corto(valor));
        return std::nullopt;
    }
    // Texts, booleans, the workbook's errors (#N/A) and ISO dates go on as they stand.
    if (tipo == u"str" || tipo == u"inlineStr" || tipo == u"b" || tipo == u"e" || tipo == u"d")
        return valor;
    *por_que = QStringLiteral("la celda es de un tipo que el programa no lee («%1»)").arg(corto(tipo));
    return std::nullopt;
}

// Goes through up to four parts of the zip in order: the workbook gives the first sheet's
// relationship id, the relationships turn it into a path, the shared texts are loaded, and the
// sheet gives the rows. The parts are parsed as streams, so what stays in memory is the shared
// texts and the row being read.
void leer_xlsx(int fd, Lectura& l)
{
    // libzip takes over the descriptor it is given, and recorrer closes its own, so it gets a
    // copy. If zip_fdopen fails the copy is still ours to close.
    const int copia = ::dup(fd);
    int e = 0;
    zip_t* z = copia >= 0 ? zip_fdopen(copia, ZIP_RDONLY, &e) : nullptr;
    if (!z) {
        if (copia >= 0)
            ::close(copia);
        l.fallar(QStringLiteral("El archivo «%1» no es un libro de Excel que se pueda leer.").arg(l.nombre));
        return;
    }
    // Declared before the ParteDelZip objects, so it is destroyed after them: their zip_fclose
    // needs the archive open.
    const auto cerrar = std::unique_ptr<zip_t, void (*)(zip_t*)>(z, [](zip_t* p) { zip_discard(p); });
    // The first sheet of the workbook, through its relationship.
    QString hoja = QStringLiteral("xl/worksheets/sheet1.xml");
    // When the workbook gives no id, this stays empty and the usual path in `hoja` is used.
    QString id;
    {
        ParteDelZip libro(z, QStringLiteral("xl/workbook.xml"), l);
        // Stops at the first sheet with an id. The attribute is matched by its local name, so its
        // namespace prefix does not matter and "sheetId" is not taken for it.
        for (auto t = libro.siguiente(); t != QXmlStreamReader::NoToken && id.isEmpty(); t = libro.siguiente())
            if (t == QXmlStreamReader::StartElement && libro.xml().name() == u"sheet")
                for (const auto& a : libro.xml().attributes())
                    if (a.name() == u"id")
                        id = a.value().toString();
        if (!libro.bien())
            return;
    }
    if (!id.isEmpty()) {
        ParteDelZip rels(z, QStringLiteral("xl/_rels/workbook.xml.rels"), l);
        for (auto t = rels.siguiente(); t != QXmlStreamReader::NoToken; t = rels.siguiente())
            if (t == QXmlStreamReader::StartElement && rels.xml().name() == u"Relationship" &&
                rels.xml().attributes().value(QStringLiteral("Id")) == id) {
                // A target is relative to xl/ unless it starts with a slash: "worksheets/a.xml"
                // becomes "xl/worksheets/a.xml", and "/xl/worksheets/a.xml" just loses its slash,
                // since names inside a zip have none.
                const QString destino = rels.xml().attributes().value(QStringLiteral("Target")).toString();
                hoja = destino.startsWith(u'/') ? destino.mid(1) : QStringLiteral("xl/") + destino;
            }
        if (!rels.bien())
            return;
    }
    // The shared texts stay for the whole sheet: counted and bounded, each cut past the cell's
    // limit (enough for the message that names it).
    QStringList compartidos;
    {
        ParteDelZip sst(z, QStringLiteral("xl/sharedStrings.xml"), l);
        QString actual;
        qint64 letras = 0;
        // A shared text may be split into several runs with a <t> each; those inside one <si> are
        // joined into a single entry.
        int dentro_de_t = 0;
        bool en_si = false;
        for (auto t = sst.siguiente(); t != QXmlStreamReader::NoToken; t = sst.siguiente()) {
            const auto& x = sst.xml();
            if (t == QXmlStreamReader::StartElement && x.name() == u"si") {
                en_si = true;
                actual.clear();
            } else if (t == QXmlStreamReader::StartElement && x.name() == u"t" && en_si) {
                ++dentro_de_t;
            } else if (t == QXmlStreamReader::EndElement && x.name() == u"t" && dentro_de_t > 0) {
                --dentro_de_t;
            } else if (t == QXmlStreamReader::Characters && dentro_de_t > 0 && actual.size() <= Limites::k_letras_max) {
                actual += x.text().left(Limites::k_letras_max + 1 - actual.size());
            } else if (t == QXmlStreamReader::EndElement && x.name() == u"si") {
                en_si = false;
                letras += actual.size();
                // Two limits, because many short texts and a few long ones both fill memory.
                if (compartidos.size() >= Limites::k_textos_compartidos_max || letras > Limites::k_letras_compartidas_max) {
                    l.fallar(QStringLiteral("El archivo «%1» tiene más textos de los que el programa lee (%2 textos, %3 "
                                            "millones de letras).")
                                 .arg(l.nombre)
                                 .arg(Limites::k_textos_compartidos_max)
                                 .arg(Limites::k_letras_compartidas_max / (1024 * 1024)));
                    return;
                }
                // Added even when empty: cells refer to the texts by position, so leaving one out
                // would shift those after it.
                compartidos << actual;
            }
        }
        if (!sst.bien())
            return;
    }
    ParteDelZip datos(z, hoja, l);
    if (!datos.existe()) {
        // A sheet over the size limit is not opened either, but it has already set its own
        // message, which is kept.
        if (l.error.isEmpty())
            l.fallar(QStringLiteral("El archivo «%1» no tiene una hoja que se pueda leer.").arg(l.nombre));
        return;
    }
    QStringList fila;
    QList<bool> del_libro;
    qint64 numero = 0;
    bool en_fila = false;
    QString tipo, valor;
    // The 0-based column of the open cell, -1 while none is open.
    int columna = -1;
    int en_valor = 0; // inside <v> or <t> of a cell
    for (auto t = datos.siguiente(); t != QXmlStreamReader::NoToken; t = datos.siguiente()) {
        const auto& x = datos.xml();
        if (t == QXmlStreamReader::StartElement && x.name() == u"row") {
            const qint64 r = x.attributes().value(QStringLiteral("r")).toLongLong();
            // The number in a row is optional, and a row without it follows the one before. Rows
            // the sheet leaves out are not handed on, so after row 3 may come row 7, and messages
            // name the row that the spreadsheet shows.
            numero = r > 0 ? r : numero + 1;
            if (!l.pasa_de_filas(numero))
                return;
            en_fila = true;
            fila.clear();
            del_libro.clear();
        } else if (t == QXmlStreamReader::EndElement && x.name() == u"row") {
            en_fila = false;
            if (!l.entregar(numero, fila, del_libro))
                return;
        } else if (t == QXmlStreamReader::StartElement && x.name() == u"c" && en_fila) {
            tipo = x.attributes().value(QStringLiteral("t")).toString();
            const auto r = x.attributes().value(QStringLiteral("r"));
            // A cell without a reference takes the next free column; one with a reference may
            // leave a gap, which is filled when the cell closes.
            columna = r.isEmpty() ? int(fila.size()) : columna_de_referencia(r);
            if (columna < 0) {
                l.fallar(QStringLiteral("Fila %1 del archivo «%2»: una celda tiene una referencia que no se entiende («%3»).")
                             .arg(numero)
                             .arg(l.nombre, corto(r.toString())));
                return;
            }
            // The row in a cell's reference is checked against the limit and otherwise not used:
            // the number that counts is that of <row>.
            if (!r.isEmpty() && fila_de_referencia(r) > 0 && !l.pasa_de_filas(fila_de_referencia(r)))
                return;
            if (!l.pasa_de_columnas(numero, qint64(columna) + 1))
                return;
            valor.clear();
        } else if (t == QXmlStreamReader::StartElement && (x.name() == u"v" || x.name() == u"t") && columna >= 0) {
            // Values come in <v> and inline texts in <t>; text outside them, such as a formula's,
            // is not collected.
            ++en_valor;
        } else if (t == QXmlStreamReader::Characters && en_valor > 0) {
            // Checked before appending, so an oversized cell does not build up in memory. The copy
            // passed on is cut one letter past the limit, just enough for pasa_de_letras to fail
            // and write its message.
            if (valor.size() + x.text().size() > Limites::k_letras_max) {
                l.pasa_de_letras(numero, valor + x.text().left(Limites::k_letras_max + 1 - valor.size()).toString());
                return;
            }
            valor += x.text();
        } else if (t == QXmlStreamReader::EndElement && (x.name() == u"v" || x.name() == u"t") && en_valor > 0) {
            --en_valor;
        } else if (t == QXmlStreamReader::EndElement && x.name() == u"c" && columna >= 0) {
            QString por_que;
            const std::optional<QString> texto = texto_de_celda(tipo, valor, compartidos, &por_que);
            if (!texto) {
                l.celda_ilegible(numero, columna, por_que);
                return;
            }
            // Fills the columns the file skipped: with 2 cells so far and column 4 closing, the
            // row grows to 5 cells, both lists in step.
            while (fila.size() <= columna)
                fila << QString(), del_libro << false;
            // Appended, so a column that comes twice in a row has its texts joined.
            fila[columna] += *texto;
            del_libro[columna] = (tipo.isEmpty() || tipo == u"n") && !texto->isEmpty();
            columna = -1;
        }
    }
    if (datos.bien() && en_fila)
        l.entregar(numero, fila, del_libro);
}

// The text of a CSV, a piece at a time, in the encoding a first pass over all its bytes finds
// (qz::CodificacionDeTexto), before any row goes on.
void leer_csv(int fd, Lectura& l)
{
    // Reads the file twice through the same descriptor: once to settle the encoding, once to split
    // it into rows. The state of the splitting lives outside the loop, so a cell, a quoted text or
    // a doubled quote may be cut by the end of a piece.
    constexpr qsizetype k_trozo = 256 * 1024;
    QByteArray trozo(k_trozo, Qt::Uninitialized);
    const auto leer = [&]() -> qsizetype {
        for (;;) {
            // A signal can interrupt the read before it brings anything, and then it is just
            // repeated. 0 is the end of the file, a negative number a failure.
            const ssize_t n = ::read(fd, trozo.data(), size_t(k_trozo));
            if (n >= 0 || errno != EINTR)
                return qsizetype(n);
        }
    };
    const auto no_se_lee = [&] {
        l.fallar(QStringLiteral("No se puede leer el archivo «%1»: %2.").arg(l.nombre, QString::fromLocal8Bit(std::strerror(errno))));
    };
    qz::CodificacionDeTexto codificacion;
    qsizetype n = 0;
    while ((n = leer()) > 0)
        codificacion.leer(QByteArrayView(trozo.constData(), n));
    // The first pass left the descriptor at the end of the file; the second needs it back at the
    // start.
    if (n < 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
        no_se_lee();
        return;
    }
    if (!codificacion.valida()) {
        l.fallar(codificacion.problema(l.nombre));
        return;
    }
    // One decoder for the whole file: it carries over the bytes of a character split between two
    // pieces, which a new one for each piece could not do.
    QStringDecoder decodificar = codificacion.decodificador();
    QStringList fila;
    QString celda;
    // Counts rows, not lines of text: a line break inside quotes belongs to its cell and does not
    // advance it.
    qint64 numero = 1;
    bool comillas = false;
    bool comilla_suelta = false; // a quote inside quotes: closes them unless another follows
    bool primero = true;
    QChar separador = u',';
    const auto cerrar_celda = [&] {
        // The cell being closed is not in `fila` yet, hence the plus 1.
        if (!l.pasa_de_columnas(numero, fila.size() + 1))
            return false;
        fila << celda;
        celda.clear();
        return true;
    };
    while ((n = leer()) > 0) {
        QString texto = decodificar.decode(QByteArrayView(trozo.constData(), n));
        if (primero) {
            primero = false;
            // Left in the text, the byte order mark would become part of the first heading, which
            // would then match no column.
            if (texto.startsWith(QChar(0xfeff)))
                texto.remove(0, 1);
            const QStringView primera = QStringView(texto).left(texto.indexOf(u'\n') >= 0 ? texto.indexOf(u'\n') : texto.size());
            // What the first line holds most of; tabs are what a spreadsheet's "Unicode text" uses.
            const qsizetype puntos_y_comas = primera.count(u';'), comas = primera.count(u','), tabs = primera.count(u'\t');
            // Tabs must outnumber both others and semicolons must outnumber commas; a tie goes to
            // the comma. "a;b,c" is split at the comma, and so is a first line with no separator
            // at all.
            separador = tabs > std::max(puntos_y_comas, comas) ? u'\t' : puntos_y_comas > comas ? u';' : u',';
        }
        for (const QChar c : std::as_const(texto)) {
            // In "a""b" the second quote only raises the flag; the third, right after it, adds one
            // quote to the cell and the text stays quoted. After the last quote comes something
            // else, which closes the quotes and is then handled as usual.
            if (comilla_suelta) {
                comilla_suelta = false;
                if (c == u'"') {
                    celda += c;
                    continue;
                }
                comillas = false;
            }
            if (comillas) {
                if (c == u'"')
                    comilla_suelta = true;
                else
                    celda += c;
            } else if (c == u'"') {
                comillas = true;
            } else if (c == separador) {
                if (!cerrar_celda())
                    return;
            } else if (c == u'\n') {
                // An empty line goes on as a row with one empty cell; cargar skips such rows.
                if (!cerrar_celda() || !l.entregar(numero, fila))
                    return;
                fila.clear();
                ++numero;
            } else if (c != u'\r') {
                // A carriage return outside quotes is dropped, so lines ended in CR LF read like
                // those ended in LF.
                celda += c;
            }
            // Tested at each character, so a cell passes the limit by one letter at most before
            // the reading stops, even when a quote is left open.
            if (celda.size() > Limites::k_letras_max) {
                l.pasa_de_letras(numero, celda);
                return;
            }
        }
    }
    if (n < 0) {
        no_se_lee();
        return;
    }
    // The end of the last line, unless the file ends with one.
    if ((!fila.isEmpty() || !celda.isEmpty() || comillas) && cerrar_celda())
        l.entregar(numero, fila);
}

// Headings are compared without regard to case or to extra blanks: " Fecha  de  Emisión " equals
// "fecha de emisión".
QString normal(const QString& s) { return s.simplified().toLower(); }

// Tries the written formats in order, then a workbook's day number; nothing when none fits. With
// slashes the day comes first: 03/04/2024 is 3 April.
std::optional<QDate> fecha(const QString& t)
{
    const QString s = t.trimmed();
    for (const char* f : {"yyyy-MM-dd", "dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss"}) {
        // The formats longer than "yyyy-MM-dd" carry a time, so they are parsed as a date and time
        // and the time is dropped.
        const QDate d = f[0] == 'y' && QLatin1String(f).size() > 10 ? QDateTime::fromString(s, QLatin1String(f)).date()
                                                                   : QDate::fromString(s, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    // A serial day of the workbook (1 = 1 January 1900, counting its 29 February).
    const auto serial = rt::Decimal::parse(s);
    const auto dias = serial && serial->is_valid() ? serial->truncate(0).to_int64() : std::nullopt;
    // 45292 gives 1 January 2024, and 45292.75 the same day, its time cut off. Starting from 30
    // December makes up for the 29 February that 1900 did not have. The upper bound leaves out
    // days past the year 9999.
    if (dias && *dias >= 1 && *dias < 2958466)
        return QDate(1899, 12, 30).addDays(*dias);
    return std::nullopt;
}

// A column of the table as the database's catalogue describes it.
struct CampoDeTabla {
    QString nombre;
    int tipo = 0;   // RDB$FIELD_TYPE
    // Zero or negative, as Firebird keeps it: -2 for two decimals.
    int escala = 0;
    int largo = 0;  // characters, for texts
    // Total digits declared, 0 when the catalogue gives none.
    int precision = 0;
};

// Whether a number fits an exact column: its digits within the declared precision and the
// stored integer's range. Floating columns take any number read.
bool cabe(const rt::Decimal& n, const CampoDeTabla& campo)
{
    if (campo.tipo != 7 && campo.tipo != 8 && campo.tipo != 16)
        return true;
    // An exact column stores an integer: with `escala` -2, 1160.10 becomes 116010. The checks
    // below are made on that integer.
    const auto entero = n.to_scaled(-campo.escala);
    if (!entero)
        return false;
    const qint64 maximo = campo.tipo == 7 ? 32767 : campo.tipo == 8 ? 2147483647 : std::numeric_limits<qint64>::max();
    // A signed integer reaches one further below zero than above; written this way the 64-bit
    // minimum does not overflow.
    if (*entero > maximo || *entero < -maximo - 1)
        return false;
    // With precision 5 and `escala` -2, 999.99 is 99999, below 100000, and fits; 1000 is 100000
    // and does not. Up to 18 digits the power of ten stays within 64 bits.
    if (campo.precision > 0 && campo.precision < 19) {
        qint64 tope = 1;
        for (int i = 0; i < campo.precision; ++i)
            tope *= 10;
        return *entero < tope && *entero > -tope;
    }
    return true;
}

} // namespace

// Gives "" both when the file was read to its end and when `fila` stopped it by returning false,
// so a caller that stops has to remember why.
QString n_archivo_de_reporte::recorrer(const QString& ruta, const Fila& fila)
{
    const QString nombre = QFileInfo(ruta).fileName();
    // Without blocking: a pipe's open would wait for a writer for good. Only what fstat calls
    // a regular file is read, through this descriptor (a name swapped meanwhile is not).
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return QStringLiteral("No se puede abrir el archivo «%1»: %2.").arg(ruta, QString::fromLocal8Bit(std::strerror(errno)));
    // Closes the descriptor on the returns below. The readers do not close it: they borrow it,
    // copy it or open it by its path.
    const auto cerrar = qScopeGuard([fd] { ::close(fd); });
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return QStringLiteral("«%1» no es un archivo común (es una carpeta, un dispositivo o una tubería): elija el archivo "
                              "que descargó de la SAT.")
            .arg(nombre);
    if (st.st_size > k_bytes_max)
        return QStringLiteral("El archivo «%1» pesa %2 MB: el programa lee archivos de hasta %3 MB.")
            .arg(nombre, QString::number(double(st.st_size) / (1024 * 1024), 'f', 1), en_mb(k_bytes_max));
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    char inicio[8] = {};
    // pread leaves the file position at 0, so the readers find the file from its start.
    const ssize_t n = ::pread(fd, inicio, sizeof inicio, 0);
    const QByteArray cabeza(inicio, n > 0 ? int(n) : 0);
    Lectura l{nombre, fila, {}};
    // The content decides, not the extension: a CSV named .xls is read as a CSV, and so is an
    // empty file. /proc/self/fd names the descriptor already open, so the library that wants a
    // path reads the same file that was checked above.
    if (cabeza.startsWith("\xD0\xCF\x11\xE0"))
        leer_xls(QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd), l);
    else if (cabeza.startsWith("PK"))
        leer_xlsx(fd, l);
    else
        leer_csv(fd, l);
    return l.error;
}

// Empties the table and fills it from the file, giving "" or a message for the user. With
// `esperando`, "" can mean loaded or cancelled, and `cancelado` tells which.
QString n_archivo_de_reporte::cargar(const QString& ruta, const n_definicion_de_reporte::Archivo& a, rt::Transaction& tr,
                                     const std::function<bool(int filas)>& esperando, bool* cancelado)
{
    if (cancelado)
        *cancelado = false;
    const QString nombre = QFileInfo(ruta).fileName();
    // One stop for the step: the user's cancel and a program told to end both set it.
    rt::ReadStop parada;
    // The step adds to it while the waiting function reads it. It is a progress count with no
    // other data depending on it, so relaxed order is enough.
    std::atomic<int> leidas = 0;
    QString resultado;
    // The whole load as one function, so that it can run directly or through run_apart; it gives
    // the error text, or "".
    const auto paso = [&]() -> QString {
        // Only a global temporary table: the pre-step never writes the books.
        rt::Value tipo_de_tabla;
        // Has to come before the DELETE below. A table that is not in the catalogue fails the
        // query and is refused with the same message.
        if (tr.select_into(QStringLiteral("SELECT RDB$RELATION_TYPE FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"),
                           {rt::Value(a.tabla.toUpper())}, {tipo_de_tabla}) != 0 ||
            (tipo_de_tabla.int_or(0) != 4 && tipo_de_tabla.int_or(0) != 5))
            return QStringLiteral("La tabla «%1» no es una tabla temporal de la base de datos.").arg(a.tabla);
        // Found by name in small letters, while the catalogue's own spelling is kept inside for
        // the SQL.
        QHash<QString, CampoDeTabla> campos;
        {
            rt::Statement st(tr, QStringLiteral("SELECT TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, COALESCE(f.RDB$FIELD_SCALE, 0), "
                                                "COALESCE(f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_LENGTH), "
                                                "COALESCE(f.RDB$FIELD_PRECISION, 0) FROM RDB$RELATION_FIELDS rf "
                                                "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                                                "WHERE rf.RDB$RELATION_NAME = ?"));
            if (st.open({rt::Value(a.tabla.toUpper())}) != 0)
                return rt::DbErrorText::for_user(tr);
            QList<rt::Value> f;
            while (st.fetch(f) == 0)
                campos.insert(f[0].to_string().toLower(),
                              CampoDeTabla{f[0].to_string(), int(f[1].int_or(0)), int(f[2].int_or(0)), int(f[3].int_or(0)),
                                           int(f[4].int_or(0))});
        }
        // Once this has passed, the lookups in `campos` below find their column and do not fall
        // back on a default one.
        for (const auto& [encabezado, columna] : a.columnas)
            if (!campos.contains(columna.toLower()))
                return QStringLiteral("La tabla «%1» no tiene la columna «%2».").arg(a.tabla, columna);

        // Optional: a table with a FILA column also gets each row's number in the file. It goes
        // last in the names and last in the values, and the two orders must match.
        const bool con_fila = campos.contains(QStringLiteral("fila"));
        QStringList nombres, marcas;
        for (const auto& [encabezado, columna] : a.columnas)
            nombres << campos.value(columna.toLower()).nombre, marcas << QStringLiteral("?");
        if (con_fila)
            nombres << QStringLiteral("FILA"), marcas << QStringLiteral("?");
        // A table name cannot be a statement parameter, so it is written into the SQL, quoted and
        // in capitals as it was looked up in the catalogue.
        const QString tabla = QStringLiteral("\"%1\"").arg(a.tabla.toUpper());
        const QString vaciar = QStringLiteral("DELETE FROM ") + tabla;
        // The temporary table may still hold the rows of an earlier load on this connection.
        if (tr.execute(vaciar) != 0)
            return rt::DbErrorText::for_user(tr);
        rt::Statement insertar(tr, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(tabla, QStringLiteral("\"") + nombres.join(QStringLiteral("\", \"")) + u'"',
                                            marcas.join(QStringLiteral(", "))));
        if (!insertar.is_prepared())
            return rt::DbErrorText::for_user(tr);

        // The headings' row: the first that holds them all; the rows after it are the data.
        QList<int> indices;
        int fila_de_encabezados = 0;
        // The shortest list of missing headings met so far: the row that came nearest is the one
        // worth telling the user about.
        QStringList faltan;
        // Why a row was refused. Kept apart because recorrer gives "" when the callback stops it.
        QString malo;
        // Each amount column's format, seen over every row. The rows go in as they are read until
        // an amount reads two ways and its column has fixed no mark yet; from there the file is
        // only looked at to its end, and read again with what its columns fixed.
        std::vector<qz::FormatoDeColumna> formatos(size_t(a.columnas.size()));
        // Set at the first doubtful amount; from then on this pass inserts nothing more. `segunda`
        // marks the second pass, in which a doubt no longer asks for another.
        bool de_nuevo = false;
        bool segunda = false;
        const auto es_numero = [](const CampoDeTabla& c) {
            return c.tipo == 7 || c.tipo == 8 || c.tipo == 16 || c.tipo == 27 || c.tipo == 10;
        };
        // Receives the rows in file order. True goes on, also for a row that is skipped; false
        // stops, with the reason in `malo` unless the user stopped it.
        const auto fila = [&](int f, const QStringList& celdas, const QList<bool>& del_libro) {
            if (parada.stopped())
                return false;
            if (indices.isEmpty()) {
                QStringList normales;
                for (const QString& c : celdas)
                    normales << normal(c);
                QList<int> encontrados;
                QStringList sin;
                for (const auto& [encabezado, columna] : a.columnas) {
                    // The first match counts, so of two equal headings the one to the left is
                    // read.
                    encontrados << int(normales.indexOf(normal(encabezado)));
                    if (encontrados.last() < 0)
                        sin << QStringLiteral("«%1»").arg(encabezado);
                }
                if (sin.isEmpty()) {
                    indices = encontrados;
                    fila_de_encabezados = f;
                }
                else if (faltan.isEmpty() || sin.size() < faltan.size())
                    faltan = sin;
                return true;
            }
            // Blank rows are neither inserted nor counted.
            if (std::all_of(celdas.begin(), celdas.end(), [](const QString& c) { return c.trimmed().isEmpty(); }))
                return true;
            // Comes before the test of `de_nuevo`, so the formats still see the rows that are no
            // longer inserted. Numbers stored by a workbook have no mark in doubt and are left
            // out; a row too short gives empty texts.
            for (int i = 0; i < a.columnas.size(); ++i)
                if (es_numero(campos.value(a.columnas[i].second.toLower())) && !del_libro.value(indices[i]))
                    formatos[size_t(i)].ver(f, celdas.value(indices[i]).trimmed());
            if (de_nuevo)
                return true;
            rt::Args valores;
            for (int i = 0; i < a.columnas.size(); ++i) {
                const CampoDeTabla& campo = campos.value(a.columnas[i].second.toLower());
                const QString texto = celdas.value(indices[i]).trimmed();
                // Gives false so that it can be returned directly, ending the reading at this row.
                const auto rechazar = [&](const QString& que) {
                    malo = QStringLiteral("Fila %1 del archivo «%2»: «%3» en la columna «%4» %5.")
                               .arg(f)
                               .arg(nombre, corto(texto), a.columnas[i].first, que);
                    return false;
                };
                // An empty cell goes in as null, whatever the type of its column.
                if (texto.isEmpty()) {
                    valores << rt::Value();
                } else if (campo.tipo == 12 || campo.tipo == 35) {
                    const auto d = fecha(texto);
                    if (!d)
                        return rechazar(QStringLiteral("no es una fecha"));
                    valores << rt::Value(*d);
                } else if (es_numero(campo)) {
                    QString por_que;
                    bool dudosa = false;
                    // A number stored by the workbook already has a point and no thousands marks;
                    // any other text is read by what its column has shown.
                    const auto n = del_libro.value(indices[i]) ? rt::Decimal::parse(texto)
                                                                : formatos[size_t(i)].leer(texto, &por_que, &dudosa);
                    // Leaves this row out without refusing it: the second pass reads it again,
                    // once the other columns and the rest of the file have been seen.
                    if (dudosa && !segunda) {
                        de_nuevo = true;
                        return true;
                    }
                    if (!n)
                        return rechazar(por_que.isEmpty() ? QStringLiteral("no es un número") : por_que);
                    // Too many decimals are refused, not rounded away: with `escala` -2, 10.005
                    // changes when rounded and is rejected, while 10.500 equals 10.50 and passes.
                    if (campo.escala <= 0 && n->round(-campo.escala) != *n)
                        return rechazar(QStringLiteral("tiene más de %1 decimales").arg(-campo.escala));
                    // The digits before the point are the precision less the decimals: 12 and -2
                    // leave 10.
                    if (!cabe(*n, campo))
                        return rechazar(campo.precision > 0
                                            ? QStringLiteral("es demasiado grande: la columna toma hasta %1 cifras antes del punto")
                                                  .arg(campo.precision + campo.escala)
                                            : QStringLiteral("es demasiado grande para la columna"));
                    valores << rt::Value(*n);
                } else {
                    // A text too long is refused here by row and column instead of being cut. A
                    // length of 0 is not checked.
                    if (campo.largo > 0 && texto.size() > campo.largo)
                        return rechazar(QStringLiteral("pasa de %1 letras").arg(campo.largo));
                    valores << rt::Value(texto);
                }
            }
            if (con_fila)
                valores << rt::Value(std::int32_t(f));
            // A stop can make the running insert fail too; that is not the row's fault and gets no
            // message.
            if (insertar.execute(valores) != 0) {
                if (!parada.stopped())
                    malo = QStringLiteral("Fila %1 del archivo «%2»: %3").arg(f).arg(nombre, rt::DbErrorText::for_user(tr));
                return false;
            }
            // Counted once the row is in, so this is the number of rows inserted and not the row's
            // place in the file.
            leidas.fetch_add(1, std::memory_order_relaxed);
            return true;
        };
        QString error = recorrer(ruta, fila);
        // A second pass makes sense only if the first got to the end of the file, since the
        // formats had to see its rows.
        if (error.isEmpty() && malo.isEmpty() && de_nuevo && !parada.stopped()) {
            // A column that fixes no mark of its own reads as the file's others do, when they agree.
            QChar del_archivo;
            bool de_acuerdo = true;
            for (const qz::FormatoDeColumna& f : formatos)
                if (!f.propia().isNull()) {
                    // One column with a point and another with a comma leave the file without a
                    // common mark, and suponer then gets a null one.
                    de_acuerdo = de_acuerdo && (del_archivo.isNull() || del_archivo == f.propia());
                    del_archivo = f.propia();
                }
            for (qz::FormatoDeColumna& f : formatos)
                f.suponer(de_acuerdo ? del_archivo : QChar());
            // The rows inserted before the doubt would otherwise be there twice.
            if (tr.execute(vaciar) != 0)
                return rt::DbErrorText::for_user(tr);
            segunda = true;
            de_nuevo = false;
            // The headings are looked for again from the start of the file. `formatos` is not
            // reset, since what it learned is the reason for this pass.
            indices.clear();
            faltan.clear();
            leidas.store(0, std::memory_order_relaxed);
            error = recorrer(ruta, fila);
        }
        if (error.isEmpty())
            error = malo;
        // `faltan` is still empty only if no row was handed on, since the first row without the
        // headings fills it.
        if (error.isEmpty() && !parada.stopped() && indices.isEmpty())
            error = faltan.isEmpty() ? QStringLiteral("El archivo «%1» está vacío.").arg(nombre)
                                     : QStringLiteral("El archivo «%1» no tiene las columnas %2.")
                                           .arg(nombre, faltan.join(QStringLiteral(", ")));
        // Headings and nothing under them is no file of documents: never an empty one in silence.
        if (error.isEmpty() && !parada.stopped() && leidas.load(std::memory_order_relaxed) == 0)
            error = QStringLiteral("El archivo «%1» tiene los encabezados en la fila %2, pero ninguna fila de datos después.")
                        .arg(nombre)
                        .arg(fila_de_encabezados);
        // The rows inserted before the failure go, so that the report does not work on part of a
        // file.
        if (!error.isEmpty() || parada.stopped())
            tr.execute(vaciar);
        return error;
    };
    // With nobody to ask while waiting, the step runs right here.
    if (!esperando) {
        resultado = paso();
        return resultado;
    }
    bool parado = false;
    tr.run_apart([&] { resultado = paso(); },
                 [&] {
                     // Passes the count to `esperando` and acts on its answer. `parado` keeps it
                     // from being asked again after a false, and `parada` makes the step end at
                     // its next row at the latest.
                     if (!parado && !esperando(leidas.load(std::memory_order_relaxed))) {
                         parado = true;
                         parada.stop();
                     }
                     return !parado;
                 },
                 QStringLiteral("leyendo un reporte"));
    // A stop comes before whatever message the step left, which may be just its consequence.
    if (parado || parada.stopped()) {
        // The rows written before the cancel go (the delete may have been cancelled with the insert).
        tr.execute(QStringLiteral("DELETE FROM \"%1\"").arg(a.tabla.toUpper()));
        if (cancelado)
            *cancelado = true;
        return QString();
    }
    return resultado;
}
