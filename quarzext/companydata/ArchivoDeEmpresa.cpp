/*
 * Carries a company's tables to and from one JSON text, plain or as a zlib stream behind a
 * four-byte mark. Going out, Escritor gathers text in a pending block that volcar sends on,
 * deflated if need be; its calls must run empezar, tabla with its fila calls, referencias, the
 * outside tables, terminar. Coming in, leer streams through Flujo, which inflates, and Lector,
 * which parses and hands each row to a Receptor; format 1 and texts in another field order go
 * through en_memoria and recorrer instead. Both ways share cabecera, cabeza_de_tabla and de_texto.
 * A receptor may get rows before a later fault, so its result counts only once leer returns true.
 */
#include "companydata/ArchivoDeEmpresa.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>

#include <zlib.h>

#include <array>
#include <limits>
#include <utility>
#include <vector>

namespace qz {

namespace {

// The value of the "formato" field. Both readers refuse a text that lacks it, so changing it would
// shut out the files already written.
const char* const k_formato = "quarzelo-empresa";
// The mark the writer puts before a compressed file: the zlib stream follows it at once, with no
// size. Both marks are four bytes long, and en_memoria relies on that when it skips either by this
// one's size.
const QByteArray k_marca_comprimida = QByteArrayLiteral("QZP2");
// The mark of format 1, where four bytes of declared size stand between the mark and the stream.
// It is still read but no longer written.
const QByteArray k_marca_comprimida_1 = QByteArrayLiteral("QZP1");
constexpr int k_nivel_de_compresion = 6;
// 262,144 bytes: the pending text at which Escritor flushes, the first room descomprimir_flujo
// gives, and the size of Flujo's buffers.
constexpr qsizetype k_bloque = 256 * 1024;

struct NombreDeTipo {
    rt::Value::Type tipo;
    const char* nombre;
};
// The names that stand in the files' "tipos" lists, looked up in both directions. Renaming one
// makes the existing files that use it fail as naming an unknown type.
const NombreDeTipo k_tipos[] = {
    {rt::Value::Type::Boolean, "logico"}, {rt::Value::Type::Int, "entero16"},   {rt::Value::Type::Long, "entero32"},
    {rt::Value::Type::LongLong, "entero64"}, {rt::Value::Type::Decimal, "decimal"}, {rt::Value::Type::Double, "doble"},
    {rt::Value::Type::String, "texto"},    {rt::Value::Type::Date, "fecha"},      {rt::Value::Type::Time, "hora"},
    {rt::Value::Type::DateTime, "fechahora"},
};

QString nombre_de_tipo(rt::Value::Type tipo)
{
    for (const NombreDeTipo& t : k_tipos)
        if (t.tipo == tipo)
            return QString::fromLatin1(t.nombre);
    // A type without a name in the table is declared as text, which agrees with a_texto writing
    // such a value through to_string.
    return QStringLiteral("texto");
}

// The way back is strict: an unknown name gives nothing, and cabeza_de_tabla refuses the file
// rather than reading the column as text.
std::optional<rt::Value::Type> tipo_de_nombre(const QString& nombre)
{
    for (const NombreDeTipo& t : k_tipos)
        if (nombre == QLatin1String(t.nombre))
            return t.tipo;
    return std::nullopt;
}

const QString k_formato_hora = QStringLiteral("HH:mm:ss.zzz");
// Gives exactly 23 characters, such as 2024-03-05T14:07:09.250, the length and layout
// momento_escrito checks for. The two must change together.
const QString k_formato_fecha_hora = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");

// A cell as the file writes it; null stays null.
std::optional<QString> a_texto(const rt::Value& v)
{
    // Nulls leave first, so the cases below may take the value to hold what its type says and
    // dereference its date or time.
    if (v.is_null())
        return std::nullopt;
    switch (v.type()) {
    case rt::Value::Type::Boolean: return v.to_bool().value_or(false) ? QStringLiteral("true") : QStringLiteral("false");
    // Seventeen significant digits are enough for a double to read back as the very same number;
    // 0.1 is written as 0.10000000000000001.
    case rt::Value::Type::Double: return QString::number(v.to_double().value_or(0), 'g', 17);
    case rt::Value::Type::Date: return v.to_date()->toString(Qt::ISODate);
    case rt::Value::Type::Time: return v.to_time()->toString(k_formato_hora);
    case rt::Value::Type::DateTime: return v.to_datetime()->toString(k_formato_fecha_hora);
    // Whole numbers, decimals and texts all go this way, and de_texto reads them back by the
    // column's declared type.
    default: return v.to_string();
    }
}

// Tells whether a 64-bit number fits a narrower integer, before any cast can cut it: 40000 fails
// for 16 bits and passes for 32.
template <class Entero>
bool en_rango(qlonglong n)
{
    return n >= std::numeric_limits<Entero>::min() && n <= std::numeric_limits<Entero>::max();
}

// `n` digits of `t` from `desde`, as a number; -1 when any is not a digit.
int digitos(QStringView t, qsizetype desde, int n)
{
    int valor = 0;
    // No length check here: the callers have made sure that `t` reaches past the last position
    // asked for. They ask for four digits at most, so the sum cannot overflow.
    for (qsizetype i = desde; i < desde + n; ++i) {
        const char16_t c = t.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        // Each digit moves the earlier ones up a place: "2024" goes 2, 20, 202, 2024.
        valor = valor * 10 + (c - u'0');
    }
    return valor;
}

// The dates and moments as the file writes them, read without the general parser: it costs
// many times more, once per cell of a file of millions. Anything else takes the general way.
QDate fecha_escrita(QStringView t)
{
    // A longer text passes too, because momento_escrito hands over its whole 23 characters for the
    // date part. A caller wanting a date alone must check the length itself.
    if (t.size() < 10 || t.at(4) != u'-' || t.at(7) != u'-')
        return {};
    const int a = digitos(t, 0, 4), m = digitos(t, 5, 2), d = digitos(t, 8, 2);
    // The digits may still name no real day: 2023-02-30 gets as far as QDate, which then is
    // invalid, and the callers test for that.
    return a < 0 || m < 0 || d < 0 ? QDate() : QDate(a, m, d);
}
std::optional<QDateTime> momento_escrito(QStringView t)
{
    // These are the places of the T, the colons and the point in k_formato_fecha_hora; the digits
    // between them are checked one by one below.
    if (t.size() != 23 || t.at(10) != u'T' || t.at(13) != u':' || t.at(16) != u':' || t.at(19) != u'.')
        return std::nullopt;
    const QDate fecha = fecha_escrita(t);
    const int h = digitos(t, 11, 2), mi = digitos(t, 14, 2), s = digitos(t, 17, 2), ms = digitos(t, 20, 3);
    // A part that is not all digits came back as -1 and gives an invalid time; QTime itself
    // refuses an hour such as 25.
    const QTime hora = h < 0 || mi < 0 || s < 0 || ms < 0 ? QTime() : QTime(h, mi, s, ms);
    // Nothing here does not mean damage yet: de_texto goes on to try the general parser.
    if (!fecha.isValid() || !hora.isValid())
        return std::nullopt;
    // This is local time, so 02:30 on a night when the clock jumps from 02:00 to 03:00 does not
    // exist. The comparison with `hora` below notices a time that had to be moved.
    QDateTime momento(fecha, hora);
    // A local time the clock skips is left to the general parser, as before.
    return momento.isValid() && momento.time() == hora ? std::optional<QDateTime>(momento) : std::nullopt;
}

// The reverse of a_texto, for cells that are not null; both readers deal with JSON null before
// they call it. Nothing means the text is no value of that type, which they report as damage to
// the file.
std::optional<rt::Value> de_texto(QStringView t, rt::Value::Type tipo)
{
    switch (tipo) {
    case rt::Value::Type::Boolean:
        // Just the two lower-case words that a_texto writes; "1" or "True" is refused.
        if (t == u"true" || t == u"false")
            return rt::Value(t == u"true");
        return std::nullopt;
    case rt::Value::Type::Int:
    case rt::Value::Type::Long:
    case rt::Value::Type::LongLong: {
        bool ok = false;
        // An empty text, stray letters or a number beyond 64 bits all clear `ok`.
        const qlonglong n = t.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        // A number its column cannot hold is damage, never a value cut to fit.
        if (tipo == rt::Value::Type::Int)
            return en_rango<std::int16_t>(n) ? std::optional<rt::Value>(std::int16_t(n)) : std::nullopt;
        // The same rule at 32 bits: 2147483647 is taken and 2147483648 is refused.
        if (tipo == rt::Value::Type::Long)
            return en_rango<std::int32_t>(n) ? std::optional<rt::Value>(std::int32_t(n)) : std::nullopt;
        return rt::Value(std::int64_t(n));
    }
    case rt::Value::Type::Decimal: {
        const auto d = rt::Decimal::parse(t);
        return d ? std::optional<rt::Value>(*d) : std::nullopt;
    }
    case rt::Value::Type::Double: {
        const auto d = rt::Value(t.toString()).to_double();
        return d ? std::optional<rt::Value>(*d) : std::nullopt;
    }
    case rt::Value::Type::Date: {
        // The length is tested here because fecha_escrita would accept a date with more text
        // behind it.
        if (t.size() == 10)
            if (const QDate d = fecha_escrita(t); d.isValid())
                return rt::Value(d);
        // Reached by other ways of writing a date and by days that do not exist; the latter are
        // invalid here too and end as damage.
        const QDate d = QDate::fromString(t.toString(), Qt::ISODate);
        return d.isValid() ? std::optional<rt::Value>(d) : std::nullopt;
    }
    case rt::Value::Type::Time: {
        const QTime h = QTime::fromString(t.toString(), k_formato_hora);
        return h.isValid() ? std::optional<rt::Value>(h) : std::nullopt;
    }
    case rt::Value::Type::DateTime: {
        if (const auto m = momento_escrito(t))
            return rt::Value(*m);
        const QDateTime dt = QDateTime::fromString(t.toString(), k_formato_fecha_hora);
        return dt.isValid() ? std::optional<rt::Value>(dt) : std::nullopt;
    }
    // Of the types tipo_de_nombre can return, only String is left, and for it any text is a valid
    // value.
    default: return rt::Value(t.toString());
    }
}

// A cell appended as JSON, as QJsonDocument would write it but without building one per row:
// a row of a million-line export is written straight into the pending block.
void agregar_celda(QByteArray& destino, const std::optional<QString>& texto)
{
    // Written without quotes, which is how the readers tell a missing value from the text "null".
    if (!texto) {
        destino += "null";
        return;
    }
    static constexpr char k_hex[] = "0123456789abcdef";
    // The scan below goes byte by byte over UTF-8. That works because the bytes of a character
    // outside ASCII are all 0x80 or more, so none can pass for a quote, a backslash or a control
    // character.
    const QByteArray u = texto->toUtf8();
    destino += '"';
    // Start of the run not copied yet. Characters that need no escape are left to gather and are
    // appended together, so a text without any is copied in one go.
    qsizetype desde = 0;
    for (qsizetype i = 0; i < u.size(); ++i) {
        const auto c = static_cast<unsigned char>(u[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        // First the plain run before this character, then the start moves past it, since its
        // escape takes its place.
        destino.append(u.constData() + desde, i - desde);
        desde = i + 1;
        switch (c) {
        case '"': destino += "\\\""; break;
        case '\\': destino += "\\\\"; break;
        case '\b': destino += "\\b"; break;
        case '\f': destino += "\\f"; break;
        case '\n': destino += "\\n"; break;
        case '\r': destino += "\\r"; break;
        case '\t': destino += "\\t"; break;
        default:
            destino += "\\u00";
            destino += k_hex[c >> 4];
            destino += k_hex[c & 15];
        }
    }
    // The run after the last escape, or the whole text if there was none.
    destino.append(u.constData() + desde, u.size() - desde);
    destino += '"';
}

// One JSON value written compactly: an array as it stands, anything else without the brackets
// of the array that carries it.
QByteArray json(const QJsonArray& valores) { return QJsonDocument(valores).toJson(QJsonDocument::Compact); }
// QJsonDocument holds only an array or an object at its top, hence the detour: ["Ana"] takes 7
// bytes, and the 5 from position 1 are "Ana" with its quotes.
QByteArray json(const QString& texto)
{
    const QByteArray a = json(QJsonArray{texto});
    return a.mid(1, a.size() - 2);
}

// Returns false whatever happens, so that a caller can report and leave in one statement. `error`
// may be null, and the reason is then dropped.
bool falla(QString* error, const QString& texto)
{
    if (error)
        *error = texto;
    return false;
}

const QString k_danado = QStringLiteral("El archivo está dañado: ");

// A table's name, columns and types, as both readers check them.
bool cabeza_de_tabla(const QJsonObject& o, QSet<QString>& vistas, ArchivoDeEmpresa::Tabla& t, QString* error)
{
    // A missing name, or one that is not text, becomes an empty string here and is refused by the
    // last check.
    t.nombre = o.value(QStringLiteral("tabla")).toString();
    // Which of two blocks of one table would be the true one cannot be told.
    if (vistas.contains(t.nombre))
        return falla(error, k_danado + QStringLiteral("la tabla «%1» aparece dos veces.").arg(t.nombre));
    // The caller keeps this set for one list, so the same table may stand once among "tablas" and
    // once among "referencias".
    vistas.insert(t.nombre);
    for (const QJsonValue& c : o.value(QStringLiteral("columnas")).toArray())
        t.columnas.append(c.toString());
    for (const QJsonValue& c : o.value(QStringLiteral("tipos")).toArray()) {
        const auto tipo = tipo_de_nombre(c.toString());
        if (!tipo)
            return falla(error, k_danado + QStringLiteral("la tabla «%1» nombra un tipo «%2» desconocido.").arg(t.nombre, c.toString()));
        t.tipos.append(*tipo);
    }
    // One test for several faults: a missing list came out empty and a column name that was not
    // text came out as an empty string. Equal lengths matter to the row readers, which index
    // `tipos` by the position of the cell.
    if (t.nombre.isEmpty() || t.columnas.isEmpty() || t.columnas.contains(QString()) || t.tipos.size() != t.columnas.size())
        return falla(error, k_danado + QStringLiteral("una tabla no dice bien su nombre, sus columnas o sus tipos."));
    return true;
}

// Serves for rows that are too short as well as for rows that are too long.
bool celdas_de_mas(const ArchivoDeEmpresa::Tabla& t, QString* error)
{
    return falla(error, k_danado + QStringLiteral("una fila de la tabla «%1» no tiene todas sus columnas.").arg(t.nombre));
}

// `columna` must be a valid index into the table's columns, since its name goes into the message.
bool celda_de_otro_tipo(const ArchivoDeEmpresa::Tabla& t, qsizetype columna, QString* error)
{
    return falla(error, k_danado + QStringLiteral("la columna «%1» de la tabla «%2» tiene un valor que no es de su tipo.")
                                       .arg(t.columnas.at(columna), t.nombre));
}

// The file's own fields, once the text says it is a company file: its version and company.
bool cabecera(const QJsonObject& raiz, ArchivoDeEmpresa& a, QString* error)
{
    const QJsonValue campo_version = raiz.value(QStringLiteral("version"));
    // A whole number only: 1.5 or "1" is no version at all.
    const qint64 version = campo_version.isDouble() ? campo_version.toInteger(-1) : -1;
    if (version < 1)
        return falla(error, k_danado + QStringLiteral("su versión de formato no es un número válido."));
    // A newer format is told apart from damage, because the file is good and the remedy is another
    // program version. Lower numbers from 1 up are accepted.
    if (version > ArchivoDeEmpresa::version_del_formato)
        return falla(error, QStringLiteral("El archivo fue escrito por una versión más reciente del programa (formato %1); "
                                           "actualice el programa para importarlo.")
                                .arg(version));
    a.empresa = raiz.value(QStringLiteral("empresa")).toString();
    a.nombre = raiz.value(QStringLiteral("nombre")).toString();
    // A missing or unreadable moment leaves an invalid date and is not a fault; only the company's
    // key is required.
    a.exportado = QDateTime::fromString(raiz.value(QStringLiteral("exportado")).toString(), Qt::ISODateWithMs);
    if (a.empresa.isEmpty())
        return falla(error, QStringLiteral("El archivo está dañado: no dice de qué empresa es."));
    return true;
}

// The counterpart of Lector::lista_de_tablas for a text already parsed. On a fault, `tablas` may
// hold the tables read before it, and the caller drops them.
bool de_json(const QJsonValue& valor, QList<ArchivoDeEmpresa::Tabla>& tablas, QString* error)
{
    const QString danado = k_danado;
    // A key that is absent gives an undefined value, which is no array either, so a missing list
    // and one of the wrong kind end alike.
    if (!valor.isArray())
        return falla(error, danado + QStringLiteral("le falta la lista de tablas."));
    QSet<QString> vistas;
    for (const QJsonValue& v : valor.toArray()) {
        ArchivoDeEmpresa::Tabla t;
        // An element that is not an object turns into an empty one and is refused for having no
        // name.
        const QJsonObject o = v.toObject();
        if (!cabeza_de_tabla(o, vistas, t, error))
            return false;
        for (const QJsonValue& f : o.value(QStringLiteral("filas")).toArray()) {
            const QJsonArray celdas = f.toArray();
            // Checked before the cells are read, so that `t.tipos.at(i)` below cannot go past the
            // end.
            if (celdas.size() != t.columnas.size())
                return celdas_de_mas(t, error);
            QList<rt::Value> fila;
            fila.reserve(celdas.size());
            for (qsizetype i = 0; i < celdas.size(); ++i) {
                const QJsonValue c = celdas.at(i);
                if (c.isNull()) {
                    fila.append(rt::Value());
                    continue;
                }
                // Every cell that is not null is written as a text, numbers included, so a bare 42
                // is refused where "42" is read.
                const auto valor_de_celda = c.isString() ? de_texto(c.toString(), t.tipos.at(i)) : std::nullopt;
                if (!valor_de_celda)
                    return celda_de_otro_tipo(t, i, error);
                fila.append(*valor_de_celda);
            }
            t.filas.append(fila);
        }
        tablas.append(t);
    }
    return true;
}

// The most a company file may hold once decompressed, and its bound as a multiple of the
// compressed size: real books compress far less than 100 to 1, a decompression bomb far more.
constexpr qint64 k_tope_de_texto = qint64(1) << 30;
// The floor of the bound, 67,108,864 bytes: a small file may exceed the 100 to 1 proportion as
// long as its text stays under this.
constexpr qint64 k_tope_minimo = qint64(64) << 20;
constexpr qint64 k_proporcion_maxima = 100;
// The longest single text a cell or field may hold.
constexpr qsizetype k_mayor_texto = qsizetype(16) << 20;

// Ends an inflation: the text when the stream was whole, else whether it was cut or spoiled.
std::optional<QByteArray> fin_de_inflado(z_stream& z, int rc, bool completo, QByteArray& texto, QString* error)
{
    // zlib gives Z_BUF_ERROR when it can make no progress. With no input left, that means the
    // stream stopped before its end, which is reported as a cut file and not as a spoiled one.
    const bool cortado = rc == Z_BUF_ERROR && z.avail_in == 0;
    // The stream is released here for success and failure alike, so a caller must not end it
    // again.
    inflateEnd(&z);
    if (!completo) {
        falla(error, QStringLiteral("El archivo está dañado: ")
                         + (cortado ? QStringLiteral("está cortado.") : QStringLiteral("no se puede descomprimir.")));
        return std::nullopt;
    }
    return std::move(texto);
}

// The zlib stream after the mark, as qCompress writes it: four bytes of the text's size (big
// endian) and the stream. The declared size is checked against the bounds before anything is
// decompressed, and the stream may not give one byte more than it declared.
std::optional<QByteArray> descomprimir(const QByteArray& datos, QString* error)
{
    const QString danado = QStringLiteral("El archivo está dañado: ");
    // The size field alone takes four bytes; the reads below need them to be there.
    if (datos.size() < 4) {
        falla(error, danado + QStringLiteral("está cortado."));
        return std::nullopt;
    }
    const auto* cabeza = reinterpret_cast<const unsigned char*>(datos.constData());
    // Each byte is widened before it is shifted, so a first byte of 0x80 or more cannot turn the
    // size negative. The bytes 00 00 04 00 give 1024.
    const qint64 declarado = (qint64(cabeza[0]) << 24) | (qint64(cabeza[1]) << 16) | (qint64(cabeza[2]) << 8) | qint64(cabeza[3]);
    // A file of 100,000 bytes gets the floor of 64 MiB, since 100 times its size is less; one of
    // 2,000,000 bytes may hold 200,000,000; one of 20,000,000 stops at the ceiling of 1 GiB.
    const qint64 tope = std::min(k_tope_de_texto, std::max(k_tope_minimo, k_proporcion_maxima * datos.size()));
    if (declarado > tope) {
        // The four bytes added back are the mark, which the caller took off, so the message gives
        // the size of the file itself.
        falla(error, danado + QStringLiteral("dice ocupar %L1 bytes descomprimido, más de lo que puede traer un archivo de "
                                             "%L2 bytes.")
                                  .arg(declarado)
                                  .arg(datos.size() + 4));
        return std::nullopt;
    }
    QByteArray texto;
    // The room is taken in one piece, and only after the declared size has passed the bound.
    texto.resize(declarado);
    // Zeroed because zlib reads the allocator fields on inflateInit; null there makes it use its
    // own.
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        falla(error, danado + QStringLiteral("no se puede descomprimir."));
        return std::nullopt;
    }
    // The cast is for zlib's type, which is not const; inflate reads its input and does not write
    // to it.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(datos.constData() + 4));
    z.avail_in = uInt(datos.size() - 4);
    z.next_out = reinterpret_cast<Bytef*>(texto.data());
    z.avail_out = uInt(declarado);
    // The whole input and all the declared room are given at once, so a sound stream ends in this
    // single call.
    int rc = inflate(&z, Z_FINISH);
    if (rc == Z_BUF_ERROR && z.avail_out == 0 && z.avail_in > 0) {
        // The declared room is full: the stream must end right here.
        unsigned char sobra = 0;
        // One spare byte settles what is left. A stream that ends here has only its closing bytes
        // to read and leaves the spare unused; one with more text than it declared fills it and is
        // marked as bad data below.
        z.next_out = &sobra;
        z.avail_out = 1;
        rc = inflate(&z, Z_FINISH);
        if (z.avail_out == 0)
            rc = Z_DATA_ERROR;
    }
    // A stream that ends properly but gives fewer bytes than declared is refused as well.
    return fin_de_inflado(z, rc, rc == Z_STREAM_END && qint64(z.total_out) == declarado, texto, error);
}

// The zlib stream of format 2, whose size nobody declared: it is inflated up to the same bound,
// and must end exactly at the file's end.
std::optional<QByteArray> descomprimir_flujo(const QByteArray& datos, QString* error)
{
    const QString danado = QStringLiteral("El archivo está dañado: ");
    const qint64 tope = std::min(k_tope_de_texto, std::max(k_tope_minimo, k_proporcion_maxima * datos.size()));
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        falla(error, danado + QStringLiteral("no se puede descomprimir."));
        return std::nullopt;
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(datos.constData()));
    z.avail_in = uInt(datos.size());
    QByteArray texto;
    int rc = Z_OK;
    while (rc == Z_OK) {
        // The stream is still open with the bound reached, so it is given up rather than given
        // more room. This exit does not pass through fin_de_inflado and must end the stream
        // itself.
        if (texto.size() >= tope) {
            inflateEnd(&z);
            falla(error, danado + QStringLiteral("se descomprime en más de lo que puede traer un archivo de %L1 bytes.")
                                      .arg(datos.size() + 4));
            return std::nullopt;
        }
        const qsizetype antes = texto.size();
        // The room doubles from one block: 256 KiB, 512 KiB, 1 MiB and so on up to the bound. Few
        // enlargements are needed, and the bound is not overstepped even by an allocation.
        texto.resize(std::min<qint64>(tope, antes + std::max<qint64>(k_bloque, antes)));
        z.next_out = reinterpret_cast<Bytef*>(texto.data() + antes);
        z.avail_out = uInt(texto.size() - antes);
        rc = inflate(&z, Z_NO_FLUSH);
        // Cuts off what inflate did not fill, so that size() is the true length of the text when
        // the loop tests it and when the next round appends.
        texto.resize(texto.size() - z.avail_out);
    }
    // Unlike format 1, this format declares no length to compare, so the stream's own end and the
    // absence of bytes after it are what prove the file whole.
    return fin_de_inflado(z, rc, rc == Z_STREAM_END && z.avail_in == 0, texto, error);
}

} // namespace

// The deflate state, made only for the compressed form. zlib's state points back to its z_stream,
// which must therefore stay at one address; on the heap it does.
struct ArchivoDeEmpresa::Escritor::Zlib {
    z_stream z{};
};

// `destino` is kept by reference and must outlive the writer. A constructor cannot return a
// failure, so it is left in error_, which empezar and volcar look at first.
ArchivoDeEmpresa::Escritor::Escritor(QIODevice& destino, Forma forma) : destino_(destino), forma_(forma)
{
    if (forma_ == Forma::Comprimida) {
        zlib_ = std::make_unique<Zlib>();
        if (deflateInit(&zlib_->z, k_nivel_de_compresion) != Z_OK) {
            // A stream that did not start must not be ended by the destructor. The null pointer is
            // not reached by volcar either, because error_ stops it before.
            zlib_.reset();
            error_ = QStringLiteral("No se puede comprimir.");
        }
    }
}

// Frees zlib's memory and nothing more: text still pending is not written, so a file is complete
// only after terminar has returned true.
ArchivoDeEmpresa::Escritor::~Escritor()
{
    if (zlib_)
        deflateEnd(&zlib_->z);
}

// Sends the pending text to the device, through deflate in the compressed form. With `final` it
// also closes the zlib stream, after which nothing more may be written.
bool ArchivoDeEmpresa::Escritor::volcar(bool final)
{
    // The first fault stays: later calls fail with the same reason and do not touch the device.
    if (!error_.isEmpty())
        return false;
    if (forma_ == Forma::Texto) {
        if (destino_.write(pendiente_) != pendiente_.size())
            return falla(&error_, destino_.errorString());
        pendiente_.resize(0); // keeps its room for the next block
        return true;
    }
    z_stream& z = zlib_->z;
    z.next_in = reinterpret_cast<Bytef*>(pendiente_.data());
    z.avail_in = uInt(pendiente_.size());
    char salida[64 * 1024];
    int rc = Z_OK;
    // A full output buffer means deflate may have more waiting, so it is called again. On the
    // final flush a buffer with room left is not enough, and the loop goes on until zlib reports
    // the end of the stream.
    do {
        z.next_out = reinterpret_cast<Bytef*>(salida);
        z.avail_out = sizeof salida;
        // Without a flush deflate may keep the text to itself, so a round that gives no bytes is
        // normal.
        rc = deflate(&z, final ? Z_FINISH : Z_NO_FLUSH);
        const qint64 hechos = qint64(sizeof salida - z.avail_out);
        // Z_BUF_ERROR is let through on purpose: it comes when the last round filled `salida`
        // exactly and nothing was left for the next one.
        if (rc == Z_STREAM_ERROR)
            return falla(&error_, QStringLiteral("No se puede comprimir."));
        if (hechos > 0 && destino_.write(salida, hechos) != hechos)
            return falla(&error_, destino_.errorString());
    } while (z.avail_out == 0 || (final && rc != Z_STREAM_END));
    // Emptied only now, because next_in pointed into it until deflate had taken everything.
    pendiente_.resize(0);
    return true;
}

// True may mean no more than that the text is waiting. A write fault can show in a later call, at
// the latest in terminar, so each result has to be looked at.
bool ArchivoDeEmpresa::Escritor::escribir(const QByteArray& texto)
{
    pendiente_ += texto;
    return pendiente_.size() < k_bloque || volcar(false);
}

bool ArchivoDeEmpresa::Escritor::empezar(const QString& empresa, const QString& nombre, const QDateTime& exportado)
{
    if (!error_.isEmpty())
        return false;
    // The mark goes directly to the device, outside the deflate stream, since the reader must see
    // it before it can inflate anything. This is why empezar has to be the first call.
    if (forma_ == Forma::Comprimida && destino_.write(k_marca_comprimida) != k_marca_comprimida.size())
        return falla(&error_, destino_.errorString());
    // The order of fields matters to the streaming reader: "formato" first, or Lector gives up for
    // the reading in memory, and the company's fields before "tablas", because the head is handed
    // out when the first list begins.
    return escribir(QByteArrayLiteral("{\"formato\":") + json(QString::fromLatin1(k_formato))
                    + QByteArrayLiteral(",\"version\":") + QByteArray::number(version_del_formato)
                    + QByteArrayLiteral(",\"empresa\":") + json(empresa) + QByteArrayLiteral(",\"nombre\":") + json(nombre)
                    + QByteArrayLiteral(",\"exportado\":") + json(exportado.toString(Qt::ISODateWithMs))
                    + QByteArrayLiteral(",\n\"tablas\":["));
}

bool ArchivoDeEmpresa::Escritor::cerrar_tabla()
{
    // With no table open there is nothing to close, so tabla, referencias and terminar can all
    // call this without knowing what came before.
    if (!en_tabla_)
        return true;
    en_tabla_ = false;
    return escribir(QByteArrayLiteral("]}"));
}

// Opens a table and leaves its row list open for fila. `columnas` and `tipos` must have the same
// length, or the file will be refused on reading.
bool ArchivoDeEmpresa::Escritor::tabla(const QString& nombre, const QStringList& columnas, const QList<rt::Value::Type>& tipos)
{
    QJsonArray nombres_de_tipos;
    for (rt::Value::Type tipo : tipos)
        nombres_de_tipos.append(nombre_de_tipo(tipo));
    // The table before is closed here; callers have no call for ending one.
    if (!cerrar_tabla())
        return false;
    // The comma goes before each table except the first of its list, so none is left hanging at
    // the end.
    const QByteArray separador = primera_tabla_ ? QByteArrayLiteral("\n") : QByteArrayLiteral(",\n");
    primera_tabla_ = false;
    primera_fila_ = true;
    en_tabla_ = true;
    // Name, columns and types go before "filas", because Lector hands out the table's head when
    // the rows begin and converts the cells by those types.
    return escribir(separador + QByteArrayLiteral("{\"tabla\":") + json(nombre) + QByteArrayLiteral(",\"columnas\":")
                       + json(QJsonArray::fromStringList(columnas)) + QByteArrayLiteral(",\"tipos\":") + json(nombres_de_tipos)
                       + QByteArrayLiteral(",\"filas\":["));
}

// Needs a table opened by tabla and one value per column, in the same order. The count is not
// checked here, but a reader refuses a row of another length.
bool ArchivoDeEmpresa::Escritor::fila(const QList<rt::Value>& fila)
{
    // The row is built directly in the pending block and the size is looked at once it is whole,
    // so the block may end somewhat above k_bloque.
    pendiente_ += primera_fila_ ? "\n[" : ",\n[";
    primera_fila_ = false;
    for (qsizetype i = 0; i < fila.size(); ++i) {
        if (i > 0)
            pendiente_ += ',';
        agregar_celda(pendiente_, a_texto(fila[i]));
    }
    pendiente_ += ']';
    // The count covers the company's own tables; rows of outside tables are left out of it.
    if (!en_referencias_)
        ++filas_;
    return pendiente_.size() < k_bloque || volcar(false);
}

bool ArchivoDeEmpresa::Escritor::referencias()
{
    en_referencias_ = true;
    // The second list starts afresh, so its first table must not get a comma.
    primera_tabla_ = true;
    return cerrar_tabla() && escribir(QByteArrayLiteral("],\n\"referencias\":["));
}

bool ArchivoDeEmpresa::Escritor::terminar()
{
    // An empty "referencias" list is written if nobody asked for it, because both readers require
    // the two lists.
    if (!en_referencias_ && !referencias())
        return false;
    // The final flush writes whatever is below a full block and ends the zlib stream; without it
    // the reader would find the file cut.
    return cerrar_tabla() && escribir(QByteArrayLiteral("]}\n")) && volcar(true);
}

// Goes by the last extension alone, in either case, and does not look at the content:
// "libro.2024.QZP" is compressed. Nothing comes back for other names.
std::optional<ArchivoDeEmpresa::Forma> ArchivoDeEmpresa::forma_de(const QString& path)
{
    const QString sufijo = QFileInfo(path).suffix().toLower();
    if (sufijo == u"qzp")
        return Forma::Comprimida;
    if (sufijo == u"qz2")
        return Forma::Texto;
    return std::nullopt;
}

namespace {

// The whole content through the writer, so that a file written at once and one written row by
// row are the same.
bool escribir_todo(const ArchivoDeEmpresa& a, ArchivoDeEmpresa::Escritor& e)
{
    if (!e.empezar(a.empresa, a.nombre, a.exportado))
        return false;
    const auto tablas = [&](const QList<ArchivoDeEmpresa::Tabla>& lista) {
        for (const ArchivoDeEmpresa::Tabla& t : lista) {
            if (!e.tabla(t.nombre, t.columnas, t.tipos))
                return false;
            for (const QList<rt::Value>& fila : t.filas)
                if (!e.fila(fila))
                    return false;
        }
        return true;
    };
    // The call to referencias must stand between the two lists: it closes the first and switches
    // the writer to the second. The chain stops at the first step that fails.
    return tablas(a.tablas) && e.referencias() && tablas(a.referencias) && e.terminar();
}

} // namespace

QByteArray ArchivoDeEmpresa::a_bytes(Forma forma) const
{
    QByteArray bytes;
    // The buffer writes straight into `bytes`, which is complete once escribir_todo has run
    // terminar.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Escritor e(buffer, forma);
    escribir_todo(*this, e);
    return bytes;
}

namespace {

// A file read whole: format 1, or fields in an order other than the one this program writes.
std::optional<ArchivoDeEmpresa> en_memoria(const QByteArray& bytes, ArchivoDeEmpresa::Forma forma, QString* error)
{
    const QString danado = QStringLiteral("El archivo está dañado: ");
    QByteArray texto;
    if (forma == ArchivoDeEmpresa::Forma::Comprimida) {
        const bool flujo = bytes.startsWith(k_marca_comprimida);
        if (!flujo && !bytes.startsWith(k_marca_comprimida_1)) {
            // A file cut within its mark is a cut file, not a stranger.
            const bool cortado = !bytes.isEmpty() && (k_marca_comprimida.startsWith(bytes) || k_marca_comprimida_1.startsWith(bytes));
            falla(error, cortado ? danado + QStringLiteral("está cortado.")
                                 : QStringLiteral("El archivo no es un archivo comprimido de datos de una empresa (.qzp)."));
            return std::nullopt;
        }
        // One size serves for both marks, as they are equally long. What is left is a bare stream
        // for format 2 and a size plus a stream for format 1.
        const QByteArray datos = bytes.mid(k_marca_comprimida.size());
        std::optional<QByteArray> descomprimido = flujo ? descomprimir_flujo(datos, error) : descomprimir(datos, error);
        if (!descomprimido)
            return std::nullopt;
        // Moved, so that a text of up to 1 GiB does not exist twice.
        texto = std::move(*descomprimido);
    } else {
        texto = bytes;
    }
    QJsonParseError problema{};
    const QJsonDocument doc = QJsonDocument::fromJson(texto, &problema);
    // Taken before the text is let go, as the message chosen below depends on it.
    const bool parece_json = texto.trimmed().startsWith('{');
    texto.clear(); // the document holds it now; do not keep both
    // If the text was an array or did not parse, this is an empty object and the test for
    // "formato" fails as it should.
    const QJsonObject raiz = doc.object();
    if (problema.error != QJsonParseError::NoError || raiz.value(QStringLiteral("formato")).toString() != QLatin1String(k_formato)) {
        // A text that opens as ours but does not parse was cut or spoiled; one that parses
        // but is not ours is another kind of file.
        const bool danado_de_verdad = forma == ArchivoDeEmpresa::Forma::Comprimida || (problema.error != QJsonParseError::NoError && parece_json);
        falla(error, danado_de_verdad ? danado + QStringLiteral("está cortado o su contenido no es el de los datos de una empresa.")
                                      : QStringLiteral("El archivo no es un archivo de datos de una empresa (.qz2)."));
        return std::nullopt;
    }
    ArchivoDeEmpresa a;
    if (!cabecera(raiz, a, error))
        return std::nullopt;
    if (!de_json(raiz.value(QStringLiteral("tablas")), a.tablas, error)
        || !de_json(raiz.value(QStringLiteral("referencias")), a.referencias, error))
        return std::nullopt;
    return a;
}

// Bytes of a file as they are read, inflated on the way when it is compressed; a buffer at a
// time, never the whole file.
class Flujo {
public:
    Flujo(QIODevice& origen, bool comprimido) : origen_(origen), comprimido_(comprimido)
    {
        // The size is fixed from here on: p_ and fin_ point into this buffer, and a later resize
        // could leave them dangling.
        buffer_.resize(k_bloque);
        if (comprimido_) {
            entrada_.resize(k_bloque);
            // The same bound as a file read whole, without its ceiling: nothing is held here.
            tope_ = std::max(k_tope_minimo, k_proporcion_maxima * std::max<qint64>(0, origen_.size()));
            if (inflateInit(&z_) != Z_OK)
                error_ = k_danado + QStringLiteral("no se puede descomprimir.");
            else
                zlib_abierto_ = true;
        }
    }
    // inflateEnd is due only if inflateInit succeeded.
    ~Flujo()
    {
        if (zlib_abierto_)
            inflateEnd(&z_);
    }
    // A copy would share zlib's state and hold pointers into the other object's buffer.
    Flujo(const Flujo&) = delete;
    Flujo& operator=(const Flujo&) = delete;

    // The next byte, or -1 at the end (error() says whether the end was a fault).
    int tomar()
    {
        if (p_ == fin_ && !llenar())
            return -1;
        // Through unsigned char, so that a byte of 0xFF comes out as 255 and is not confused with
        // the -1 of the end.
        return static_cast<unsigned char>(*p_++);
    }
    // Like tomar but leaves the byte in place. It may have to fill the buffer, so it can come upon
    // a fault as well.
    int mirar()
    {
        if (p_ == fin_ && !llenar())
            return -1;
        return static_cast<unsigned char>(*p_);
    }
    const QString& error() const { return error_; }
    // Appends to `texto` the bytes the buffer holds before the next quote, backslash or
    // control character: the plain run of a text, at once rather than byte by byte.
    void tramo(QByteArray& texto)
    {
        // The run also stops at the end of the buffer, even in the middle of a text. cadena then
        // takes one byte, which refills the buffer, and calls again.
        const char* q = p_;
        for (; q != fin_; ++q) {
            const unsigned char c = static_cast<unsigned char>(*q);
            if (c == '"' || c == '\\' || c < 0x20)
                break;
        }
        texto.append(p_, q - p_);
        p_ = q;
    }

private:
    // Called once every byte has been taken. True promises at least one new byte between p_ and
    // fin_; false is the end or a fault, and error_ tells which.
    bool llenar()
    {
        // After a fault or the end of the stream neither the device nor zlib is asked again.
        if (!error_.isEmpty() || terminado_)
            return false;
        if (!comprimido_) {
            const qint64 n = origen_.read(buffer_.data(), buffer_.size());
            if (n < 0)
                error_ = origen_.errorString();
            if (n <= 0)
                return false;
            p_ = buffer_.constData();
            fin_ = p_ + n;
            return true;
        }
        // Goes round because inflate may use up input without giving any bytes yet, for instance
        // while it reads a block's tables.
        for (;;) {
            // New input is read only when the old is used up, since next_in still points into
            // entrada_ until then.
            if (z_.avail_in == 0 && !sin_entrada_) {
                const qint64 n = origen_.read(entrada_.data(), entrada_.size());
                if (n < 0) {
                    error_ = origen_.errorString();
                    return false;
                }
                // An empty read is the device's end. zlib may still hold bytes to give, so this
                // alone does not stop the loop.
                sin_entrada_ = n == 0;
                z_.next_in = reinterpret_cast<Bytef*>(entrada_.data());
                z_.avail_in = uInt(n);
            }
            z_.next_out = reinterpret_cast<Bytef*>(buffer_.data());
            z_.avail_out = uInt(buffer_.size());
            const int rc = inflate(&z_, Z_NO_FLUSH);
            const qint64 hechos = buffer_.size() - qint64(z_.avail_out);
            inflados_ += hechos;
            // The total over all calls is compared, so a small file that swells without end is
            // stopped within one buffer of its bound.
            if (inflados_ > tope_) {
                error_ = k_danado + QStringLiteral("se descomprime en más de lo que puede traer un archivo de %L1 bytes.")
                                        .arg(origen_.size());
                return false;
            }
            if (rc == Z_STREAM_END) {
                terminado_ = true;
                // Nothing may follow the stream.
                char sobra = 0;
                // Input left over and one more byte on the device are both looked for. The bytes
                // just inflated are still handed out; the fault shows when the next fill is
                // refused.
                if (z_.avail_in > 0 || origen_.read(&sobra, 1) > 0)
                    error_ = k_danado + QStringLiteral("no se puede descomprimir.");
            } else if (rc == Z_BUF_ERROR && sin_entrada_ && hechos == 0) {
                // Z_BUF_ERROR by itself only says that no step was possible this round. With the
                // device at its end and nothing given, the stream will not finish.
                error_ = k_danado + QStringLiteral("está cortado.");
                return false;
            } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
                error_ = k_danado + QStringLiteral("no se puede descomprimir.");
                return false;
            }
            if (hechos > 0) {
                p_ = buffer_.constData();
                fin_ = p_ + hechos;
                return true;
            }
            // The stream closed without giving a last byte, so there is nothing to point p_ at.
            if (terminado_)
                return false;
        }
    }

    QIODevice& origen_;
    bool comprimido_;
    // Plain bytes ready for the parser. Those from p_ to fin_ have not been taken yet, and equal
    // pointers mean a fill is due.
    QByteArray buffer_;
    // Compressed bytes as they came from the device; unused for a plain text.
    QByteArray entrada_;
    const char* p_ = nullptr;
    const char* fin_ = nullptr;
    z_stream z_{};
    bool zlib_abierto_ = false;
    bool sin_entrada_ = false;
    bool terminado_ = false;
    qint64 inflados_ = 0;
    qint64 tope_ = 0;
    QString error_;
};

// OtroOrden is returned before the receptor has been told anything, so the caller may start over
// with the same one.
enum class Lectura { Hecha, Fallida, OtroOrden };

// A cell's text as its column's value. Numbers and dates are read from the bytes as they are,
// without a text made for each: a file of millions of cells has mostly these.
std::optional<rt::Value> celda_de(const QByteArray& texto, rt::Value::Type tipo)
{
    // Texts above this length take the general way through a QString, with the same result; this
    // only bounds the array on the stack.
    constexpr qsizetype k_corto = 64;
    if (tipo == rt::Value::Type::String || texto.size() > k_corto)
        return de_texto(QString::fromUtf8(texto), tipo);
    std::array<char16_t, k_corto> ancho;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const auto c = static_cast<unsigned char>(texto[i]);
        // From 0x80 up a byte is part of a longer character, so one byte would no longer be one
        // UTF-16 unit.
        if (c >= 0x80)
            return de_texto(QString::fromUtf8(texto), tipo);
        ancho[size_t(i)] = c;
    }
    return de_texto(QStringView(ancho.data(), texto.size()), tipo);
}

// Reads the text as this program writes it, a row at a time: the file's own fields first,
// then each table's name, columns and types before its rows. A text that does not start with
// the format's field was written in another order, and is read whole instead.
class Lector {
public:
    // A null `error` is replaced by a string of the reader's own. error_ can therefore be read as
    // well as written, which motivo's callers do to pass on a message just stored there.
    Lector(Flujo& flujo, ArchivoDeEmpresa::Forma forma, ArchivoDeEmpresa::Receptor& receptor, QString* error)
        : flujo_(flujo), forma_(forma), receptor_(receptor), error_(error ? error : &sin_destino_)
    {
    }

    Lectura leer()
    {
        // A plain text that opens with anything but a brace is another kind of file. A compressed
        // one already showed our mark, so there the same sight means damage.
        if (int c = siguiente(); c != '{') {
            if (c >= 0 && forma_ == ArchivoDeEmpresa::Forma::Texto)
                return fallida(QStringLiteral("El archivo no es un archivo de datos de una empresa (.qz2)."));
            return roto();
        }
        bool primera = true;
        bool tablas = false;
        bool referencias = false;
        for (int c = siguiente(); c != '}'; primera = false) {
            QByteArray clave;
            // cadena expects the opening quote to be taken already, as siguiente has just done.
            if (c != '"' || !cadena(clave) || siguiente() != ':')
                return roto();
            // Decided on the first key, before any call to the receptor, which is what allows the
            // file to be read again from the start.
            if (primera && clave != "formato")
                return Lectura::OtroOrden;
            if (clave == "tablas" || clave == "referencias") {
                const bool de_fuera = clave == "referencias";
                // In order: the list must not have come before, the head must be handed out ahead
                // of any table, and then the tables are read. A list given twice has no reason of
                // its own and is reported by roto.
                if ((de_fuera ? referencias : tablas) || !entregar_cabecera() || !lista_de_tablas(de_fuera))
                    return detenida();
                (de_fuera ? referencias : tablas) = true;
            } else {
                // Only the fields the file's head is made of are kept.
                const bool propio = !entregada_ && (clave == "formato" || clave == "version" || clave == "empresa"
                                                    || clave == "nombre" || clave == "exportado");
                QJsonValue v;
                if (!valor(propio ? &v : nullptr, 0, siguiente()))
                    return roto();
                if (propio)
                    raiz_.insert(QString::fromUtf8(clave), v);
            }
            c = siguiente();
            if (c == ',')
                c = siguiente();
            else if (c != '}')
                return roto();
        }
        // Only white space may follow the closing brace. Reading on to the end also makes Flujo
        // finish the zlib stream, so its checksum and any bytes after it are checked before
        // success is reported.
        if (siguiente() != -1 || !flujo_.error().isEmpty())
            return roto();
        // For a file without any list the head has not been checked yet; doing it here lets its
        // own faults be named before the missing list.
        if (!entregar_cabecera())
            return detenida();
        if (!tablas || !referencias)
            return fallida(k_danado + QStringLiteral("le falta la lista de tablas."));
        return Lectura::Hecha;
    }

private:
    // Takes the next character that is not JSON white space, or -1 at the end.
    int siguiente()
    {
        int c = flujo_.tomar();
        while (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            c = flujo_.tomar();
        return c;
    }

    Lectura fallida(const QString& texto)
    {
        falla(error_, texto);
        return Lectura::Fallida;
    }
    // What went wrong in the text: the inflation's fault, its end, or text that is not ours.
    Lectura roto()
    {
        // The stream's fault comes first, since text that breaks off or turns to nonsense may be
        // just its consequence.
        if (!flujo_.error().isEmpty())
            return fallida(flujo_.error());
        // mirar may have to fill the buffer and meet a fault in doing so, hence the second look at
        // error().
        if (flujo_.mirar() < 0 && flujo_.error().isEmpty())
            return fallida(k_danado + QStringLiteral("está cortado."));
        return fallida(k_danado + QStringLiteral("está cortado o su contenido no es el de los datos de una empresa."));
    }
    // After a part that failed: its own reason when it gave one.
    Lectura detenida() { return con_motivo_ ? Lectura::Fallida : roto(); }
    // Notes that a reason has been given, so that detenida does not cover it with the general
    // message of roto.
    bool motivo(const QString& texto)
    {
        falla(error_, texto);
        con_motivo_ = true;
        return false;
    }
    // For a receptor that answered no. The text is not at fault, so no message is written here.
    bool parada()
    {
        con_motivo_ = true; // the receptor's
        return false;
    }

    // Hands out the head once, at the first list or at the end of the text, and does nothing on
    // later calls.
    bool entregar_cabecera()
    {
        if (entregada_)
            return true;
        // Set ahead of the checks. From now on leer passes over the fields of the head instead of
        // keeping them.
        entregada_ = true;
        if (raiz_.value(QStringLiteral("formato")).toString() != QLatin1String(k_formato))
            return motivo(forma_ == ArchivoDeEmpresa::Forma::Texto
                              ? QStringLiteral("El archivo no es un archivo de datos de una empresa (.qz2).")
                              : k_danado + QStringLiteral("está cortado o su contenido no es el de los datos de una empresa."));
        ArchivoDeEmpresa cabeza;
        if (!cabecera(raiz_, cabeza, error_))
            return motivo(*error_);
        raiz_ = {};
        return receptor_.empresa(cabeza) || parada();
    }

    // After its opening quote: the text in UTF-8, escapes undone.
    bool cadena(QByteArray& texto)
    {
        texto.truncate(0); // keeps its room for the next cell
        for (;;) {
            flujo_.tramo(texto);
            int c = flujo_.tomar();
            if (c == '"')
                return true;
            // A bare control character is not allowed inside a JSON text. The length is tested
            // after each run, so a text may exceed the limit by about one buffer before it is
            // refused.
            if (c < 0 || c < 0x20 || texto.size() > k_mayor_texto)
                return false;
            // A plain byte here means that tramo had reached the end of the buffer: this is the
            // first byte of the next one.
            if (c != '\\') {
                texto.append(char(c));
                continue;
            }
            switch (c = flujo_.tomar()) {
            case '"': case '\\': case '/': texto.append(char(c)); break;
            case 'b': texto.append('\b'); break;
            case 'f': texto.append('\f'); break;
            case 'n': texto.append('\n'); break;
            case 'r': texto.append('\r'); break;
            case 't': texto.append('\t'); break;
            case 'u': {
                // Starts at zero because hex4 adds its digits to what is there.
                char32_t u = 0;
                if (!hex4(u))
                    return false;
                if (u >= 0xD800 && u < 0xDC00) {
                    char32_t baja = 0;
                    if (flujo_.tomar() != '\\' || flujo_.tomar() != 'u' || !hex4(baja) || baja < 0xDC00 || baja >= 0xE000)
                        return false;
                    u = 0x10000 + ((u - 0xD800) << 10) + (baja - 0xDC00);
                }
                texto.append(QString::fromUcs4(&u, 1).toUtf8());
                break;
            }
            default: return false;
            }
        }
    }
    // Takes exactly four hex digits of either case into `u`, which must come in as zero: "00e9"
    // goes 0, 0, 14, 233.
    bool hex4(char32_t& u)
    {
        for (int i = 0; i < 4; ++i) {
            const int c = flujo_.tomar();
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0)
                return false;
            u = u * 16 + char32_t(d);
        }
        return true;
    }
    // Takes the rest of null, true or false after its first letter. What follows the word is left
    // for the caller, whose next siguiente must find a comma or a closing sign.
    bool palabra(const char* resto)
    {
        for (; *resto; ++resto)
            if (flujo_.tomar() != *resto)
                return false;
        return true;
    }

    // Any value from its first character `c`, kept in `v` or, without it, passed over.
    bool valor(QJsonValue* v, int profundidad, int c)
    {
        // Each level of nesting is a call of this method, so the limit makes a text of endless
        // brackets fail instead of using up the stack.
        if (profundidad > 64)
            return false;
        if (c == '"') {
            QByteArray texto;
            if (!cadena(texto))
                return false;
            if (v)
                *v = QString::fromUtf8(texto);
            return true;
        }
        if (c == '[' || c == '{') {
            const bool objeto = c == '{';
            const int cierre = objeto ? '}' : ']';
            QJsonArray lista;
            QJsonObject campos;
            int d = siguiente();
            while (d != cierre) {
                QByteArray clave;
                if (objeto) {
                    if (d != '"' || !cadena(clave) || siguiente() != ':')
                        return false;
                    d = siguiente();
                }
                QJsonValue elemento;
                // A value being passed over passes its parts over too: it is checked in the same
                // way, but nothing is built from it.
                if (!valor(v ? &elemento : nullptr, profundidad + 1, d))
                    return false;
                if (v && objeto)
                    campos.insert(QString::fromUtf8(clave), elemento);
                else if (v)
                    lista.append(elemento);
                d = siguiente();
                if (d == ',')
                    d = siguiente();
                else if (d != cierre)
                    return false;
            }
            if (v)
                *v = objeto ? QJsonValue(campos) : QJsonValue(lista);
            return true;
        }
        if (c == 'n' || c == 't' || c == 'f') {
            if (!palabra(c == 'n' ? "ull" : c == 't' ? "rue" : "alse"))
                return false;
            if (v)
                *v = c == 'n' ? QJsonValue(QJsonValue::Null) : QJsonValue(c == 't');
            return true;
        }
        if (c != '-' && (c < '0' || c > '9'))
            return false;
        QByteArray numero(1, char(c));
        // Looks before it takes, because a number has no closing sign: the character after it is
        // the comma or bracket the caller expects.
        for (int d = flujo_.mirar(); d == '-' || d == '+' || d == '.' || d == 'e' || d == 'E' || (d >= '0' && d <= '9');
             d = flujo_.mirar()) {
            if (numero.size() > 64)
                return false;
            numero.append(char(flujo_.tomar()));
        }
        // A number is read by the JSON reader itself, as a file read whole would read it.
        const QJsonArray leido = QJsonDocument::fromJson('[' + numero + ']').array();
        // The loop gathers anything made of number characters; "1-2" or "1e" gets this far and is
        // refused here.
        if (leido.size() != 1 || !leido.at(0).isDouble())
            return false;
        if (v)
            *v = leido.at(0);
        return true;
    }

    // A list of tables, each handed to the receptor as it comes.
    bool lista_de_tablas(bool de_fuera)
    {
        // One set for each list, as in de_json, so a table may stand in both lists but not twice
        // in one.
        QSet<QString> vistas;
        if (siguiente() != '[')
            return motivo(k_danado + QStringLiteral("le falta la lista de tablas."));
        for (int c = siguiente(); c != ']';) {
            if (c != '{' || !tabla(vistas, de_fuera))
                return false;
            c = siguiente();
            if (c == ',')
                c = siguiente();
            else if (c != ']')
                return false;
        }
        return true;
    }

    bool tabla(QSet<QString>& vistas, bool de_fuera)
    {
        // The fields of the head, gathered in whatever order they come until the rows begin.
        QJsonObject cabeza;
        ArchivoDeEmpresa::Tabla t;
        bool entregada = false;
        // Checks the head and hands it out. It runs when "filas" is met, so a file with its types
        // after its rows is refused here for an incomplete head.
        const auto entregar = [&] {
            entregada = true;
            if (!cabeza_de_tabla(cabeza, vistas, t, error_))
                return motivo(*error_);
            return receptor_.tabla(t, de_fuera) || parada();
        };
        for (int c = siguiente(); c != '}';) {
            QByteArray clave;
            if (c != '"' || !cadena(clave) || siguiente() != ':')
                return false;
            if (clave == "filas") {
                if (entregada) // rows given twice
                    return false;
                if (!entregar() || !filas(t))
                    return false;
            } else {
                // Once the head is out, further fields are only passed over and cannot alter it.
                const bool de_la_cabeza = !entregada && (clave == "tabla" || clave == "columnas" || clave == "tipos");
                QJsonValue v;
                if (!valor(de_la_cabeza ? &v : nullptr, 0, siguiente()))
                    return false;
                if (de_la_cabeza)
                    cabeza.insert(QString::fromUtf8(clave), v);
            }
            c = siguiente();
            if (c == ',')
                c = siguiente();
            else if (c != '}')
                return false;
        }
        // A table without "filas" is still handed out, with no rows, just as de_json accepts it.
        if (!entregada && !entregar())
            return false;
        return receptor_.fin_de_tabla() || parada();
    }

    bool filas(const ArchivoDeEmpresa::Tabla& t)
    {
        if (siguiente() != '[')
            return false;
        // The row and the text are reused for all the rows of the table, which saves allocating
        // them for each.
        QList<rt::Value> fila;
        QByteArray texto;
        // Each column's text of the row before: a company's key, a document's on its lines,
        // a period's or a type's repeat from row to row, and share one text then.
        std::vector<std::pair<QByteArray, rt::Value>> antes(size_t(t.columnas.size()));
        for (int c = siguiente(); c != ']';) {
            if (c != '[')
                return false;
            fila.clear(); // the row before went on whole: this is a new one
            fila.reserve(t.columnas.size());
            for (int d = siguiente(); d != ']';) {
                // Tested before the cell is read, because its position indexes both `tipos` and
                // `antes`. The comma expression stores the message first and then reads it back
                // for motivo.
                if (fila.size() >= t.columnas.size())
                    return motivo((celdas_de_mas(t, error_), *error_));
                if (d == 'n') {
                    if (!palabra("ull"))
                        return false;
                    fila.append(rt::Value());
                } else {
                    std::optional<rt::Value> celda;
                    // Any other opening, such as a bare number or true, leaves `celda` empty and
                    // is reported as a value of another type.
                    if (d == '"') {
                        if (!cadena(texto))
                            return false;
                        auto& [bytes, valor] = antes[size_t(fila.size())];
                        // The stored value is null until the column has had its first text.
                        // Comparing the bytes avoids making a new string: a key repeated on 1,000
                        // rows in a row is converted once and shared.
                        if (t.tipos.at(fila.size()) == rt::Value::Type::String && !valor.is_null() && bytes == texto) {
                            celda = valor;
                        } else {
                            celda = celda_de(texto, t.tipos.at(fila.size()));
                            if (celda && celda->type() == rt::Value::Type::String) {
                                bytes.resize(texto.size()); // its own room, never shared with `texto`
                                std::copy(texto.cbegin(), texto.cend(), bytes.begin());
                                valor = *celda;
                            }
                        }
                    }
                    // A value that runs into the end of the file is a cut file, whatever it reads as.
                    if (!celda && flujo_.mirar() < 0)
                        return false;
                    if (!celda)
                        return motivo((celda_de_otro_tipo(t, fila.size(), error_), *error_));
                    fila.append(std::move(*celda));
                }
                d = siguiente();
                if (d == ',')
                    d = siguiente();
                else if (d != ']')
                    return false;
            }
            // Rows that are too long were stopped above, so a difference here means one that is
            // too short.
            if (fila.size() != t.columnas.size())
                return motivo((celdas_de_mas(t, error_), *error_));
            // The same list is emptied for the next row, so a receptor that keeps a row must take
            // its own copy, as Coleccion does by appending it.
            if (!receptor_.fila(fila))
                return parada();
            c = siguiente();
            if (c == ',')
                c = siguiente();
            else if (c != ']')
                return false;
        }
        return true;
    }

    Flujo& flujo_;
    ArchivoDeEmpresa::Forma forma_;
    ArchivoDeEmpresa::Receptor& receptor_;
    // Takes the messages when the caller gave no place for them.
    QString sin_destino_;
    QString* error_;
    QJsonObject raiz_; // the file's own fields, until they are handed out
    bool entregada_ = false;
    // A failure has already been accounted for, by a message in error_ or by the receptor's
    // refusal.
    bool con_motivo_ = false;
};

// Gathers a whole file in memory.
class Coleccion : public ArchivoDeEmpresa::Receptor {
public:
    explicit Coleccion(ArchivoDeEmpresa& a) : a_(a) {}
    bool empresa(const ArchivoDeEmpresa& cabeza) override
    {
        a_.empresa = cabeza.empresa;
        a_.nombre = cabeza.nombre;
        a_.exportado = cabeza.exportado;
        return true;
    }
    bool tabla(const ArchivoDeEmpresa::Tabla& cabeza, bool de_fuera) override
    {
        QList<ArchivoDeEmpresa::Tabla>& lista = de_fuera ? a_.referencias : a_.tablas;
        lista.append(cabeza);
        // The pointer is good until the list grows, and it grows only here, where it is set again.
        // fila relies on tabla having been called first.
        actual_ = &lista.last();
        return true;
    }
    bool fila(const QList<rt::Value>& fila) override
    {
        actual_->filas.append(fila);
        return true;
    }
    bool fin_de_tabla() override { return true; }

private:
    ArchivoDeEmpresa& a_;
    ArchivoDeEmpresa::Tabla* actual_ = nullptr;
};

// Counts each table's rows and keeps its first.
class Cuenta : public ArchivoDeEmpresa::Receptor {
public:
    explicit Cuenta(ArchivoDeEmpresa::Resumen& r) : r_(r) {}
    bool empresa(const ArchivoDeEmpresa& cabeza) override
    {
        r_.empresa = cabeza.empresa;
        r_.nombre = cabeza.nombre;
        r_.exportado = cabeza.exportado;
        return true;
    }
    bool tabla(const ArchivoDeEmpresa::Tabla& cabeza, bool de_fuera) override
    {
        // Remembered so that the rows that follow can be passed over: outside tables are neither
        // listed nor counted in the summary.
        de_fuera_ = de_fuera;
        if (!de_fuera) {
            r_.tablas.append(cabeza);
            // Kept in step with the tables, so that the last count belongs to the last table.
            r_.filas.append(0);
        }
        return true;
    }
    bool fila(const QList<rt::Value>& fila) override
    {
        if (de_fuera_)
            return true;
        // The old count is compared: at 0 the row is kept and the count becomes 1; from then on
        // rows are only counted.
        if (r_.filas.last()++ == 0)
            r_.tablas.last().filas.append(fila);
        ++r_.total;
        return true;
    }
    bool fin_de_tabla() override { return true; }

private:
    ArchivoDeEmpresa::Resumen& r_;
    bool de_fuera_ = false;
};

} // namespace

// Plays a company held in memory to a receptor in the order of calls Lector uses, so a receptor
// need not know which way its data came. It stops at the first refusal.
bool ArchivoDeEmpresa::recorrer(Receptor& receptor) const
{
    if (!receptor.empresa(*this))
        return false;
    for (const bool de_fuera : {false, true})
        for (const Tabla& t : de_fuera ? referencias : tablas) {
            // The head goes out without its rows, as it does when streaming; otherwise Coleccion
            // would keep them from the head and then add each of them again.
            Tabla cabeza{t.nombre, t.columnas, t.tipos, {}};
            if (!receptor.tabla(cabeza, de_fuera))
                return false;
            for (const QList<rt::Value>& fila : t.filas)
                if (!receptor.fila(fila))
                    return false;
            if (!receptor.fin_de_tabla())
                return false;
        }
    return true;
}

bool ArchivoDeEmpresa::leer(QIODevice& origen, Forma forma, Receptor& receptor, QString* error)
{
    // The way through memory. `inicio` holds bytes already taken from the device, which are put
    // back in front of the rest.
    const auto entera = [&](const QByteArray& inicio) {
        // The size is checked before readAll, so that an oversized file is refused without being
        // loaded.
        if (origen.size() > k_tope_de_texto)
            return falla(error, QStringLiteral("El archivo ocupa %L1 bytes, más de lo que puede traer un archivo de datos de una "
                                               "empresa.")
                                    .arg(origen.size()));
        const std::optional<ArchivoDeEmpresa> a = en_memoria(inicio + origen.readAll(), forma, error);
        return a && a->recorrer(receptor);
    };
    bool comprimido = false;
    if (forma == Forma::Comprimida) {
        // This moves the device past the mark, where the zlib stream of format 2 begins. A shorter
        // file gives fewer bytes, and en_memoria then tells a cut mark from a foreign file.
        const QByteArray marca = origen.read(k_marca_comprimida.size());
        if (marca != k_marca_comprimida)
            return entera(marca); // format 1, or says why it is none
        comprimido = true;
    }
    Lectura lectura = Lectura::Fallida;
    {
        // The block ends the inflation and frees its buffers before the file may be loaded whole
        // below.
        Flujo flujo(origen, comprimido);
        lectura = Lector(flujo, forma, receptor, error).leer();
    }
    if (lectura != Lectura::OtroOrden)
        return lectura == Lectura::Hecha;
    // Starts over from the very beginning, mark included, since en_memoria looks for it. A device
    // that cannot go back fails here.
    if (!origen.seek(0))
        return falla(error, origen.errorString());
    return entera({});
}

bool ArchivoDeEmpresa::leer(const QString& path, Receptor& receptor, QString* error)
{
    const auto forma = forma_de(path);
    if (!forma)
        return falla(error, QStringLiteral("No pude identificar el formato del archivo"));
    QFile archivo(path);
    if (!archivo.open(QIODevice::ReadOnly))
        return falla(error, archivo.errorString());
    return leer(archivo, *forma, receptor, error);
}

std::optional<ArchivoDeEmpresa> ArchivoDeEmpresa::de_bytes(const QByteArray& bytes, Forma forma, QString* error)
{
    // QBuffer wants a pointer it could write through. The copy shares its bytes with the original,
    // and as the buffer is opened for reading they are not duplicated.
    QByteArray copia = bytes;
    QBuffer buffer(&copia);
    buffer.open(QIODevice::ReadOnly);
    ArchivoDeEmpresa a;
    Coleccion coleccion(a);
    // On a fault `a` may be partly filled; it is dropped, so a caller gets a whole company or
    // none.
    if (!leer(buffer, forma, coleccion, error))
        return std::nullopt;
    return a;
}

std::optional<ArchivoDeEmpresa> ArchivoDeEmpresa::leer(const QString& path, QString* error)
{
    ArchivoDeEmpresa a;
    Coleccion coleccion(a);
    if (!leer(path, coleccion, error))
        return std::nullopt;
    return a;
}

// Reads and checks the file to its end but keeps just one row per table, so when the file is
// streamed its size hardly matters to memory.
std::optional<ArchivoDeEmpresa::Resumen> ArchivoDeEmpresa::resumir(const QString& path, QString* error)
{
    Resumen r;
    Cuenta cuenta(r);
    if (!leer(path, cuenta, error))
        return std::nullopt;
    return r;
}

bool ArchivoDeEmpresa::escribir(const QString& path, QString* error) const
{
    const auto forma = forma_de(path);
    if (!forma)
        return falla(error, QStringLiteral("El nombre del archivo debe terminar en .qzp o en .qz2."));
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failure on the way
    // leaves any earlier file of that name as it was.
    QSaveFile archivo(path);
    if (!archivo.open(QIODevice::WriteOnly))
        return falla(error, archivo.errorString());
    Escritor e(archivo, *forma);
    // Leaving without commit discards what was written. The reason comes from the writer, which
    // has kept the first fault.
    if (!escribir_todo(*this, e))
        return falla(error, e.error());
    return archivo.commit() || falla(error, archivo.errorString());
}

// Rows of the company's own tables; outside tables are left out, as in the writer's count and in
// the summary.
qint64 ArchivoDeEmpresa::cantidad_de_filas() const
{
    qint64 n = 0;
    for (const Tabla& t : tablas)
        n += t.filas.size();
    return n;
}

} // namespace qz
