/*
 * Builds a workbook of one sheet without holding its rows in memory. The constructor opens a
 * scratch file and writes the start of the worksheet XML, encabezados and fila append one row
 * each, and terminar closes the XML and packs it with the fixed parts into the .xlsx. The row
 * counter is shared, so headings must be written before the data. After a failed write or a full
 * sheet, abierta_ turns false and every later write is refused, with the reason left in error_.
 */
#include "companydata/LibroXlsx.h"

#include <zip.h>

#include <QDateTime>

#include <cmath>
#include <list>

namespace qz {

namespace {

// Excel's last row.
constexpr qint64 k_filas_de_una_hoja = 1048576;

// The styles the cells use, by index of cellXfs.
enum Estilo { k_normal = 0, k_negrita = 1, k_fecha = 2, k_fecha_y_hora = 3, k_hora = 4 };

// A cell's s attribute is an index into cellXfs, so its five xf entries must stand in the order of
// Estilo: k_fecha = 2 picks the third, which uses format 164, dd/mm/yyyy. A new style needs an xf
// at the end, a higher count and a new Estilo value together.
const char* const k_estilos =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<numFmts count="3"><numFmt numFmtId="164" formatCode="dd/mm/yyyy"/>)"
    R"(<numFmt numFmtId="165" formatCode="dd/mm/yyyy hh:mm:ss"/><numFmt numFmtId="166" formatCode="hh:mm:ss"/></numFmts>)"
    R"(<fonts count="2"><font><sz val="11"/><name val="Calibri"/></font><font><b/><sz val="11"/><name val="Calibri"/></font></fonts>)"
    R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
    R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
    R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
    R"(<cellXfs count="5"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
    R"(<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/>)"
    R"(<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)"
    R"(<xf numFmtId="165" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)"
    R"(<xf numFmtId="166" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs>)"
    R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles></styleSheet>)";

// The part names here must match the entry names terminar gives the archive, with a leading slash
// added.
const char* const k_tipos =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
    R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
    R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
    R"(</Types>)";

// Readers start from this part, which leads them to the workbook.
const char* const k_relaciones =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
    R"(</Relationships>)";

// rId1 is the id that the sheet element written in terminar refers to. The targets are relative to
// xl/, the workbook's own folder.
const char* const k_relaciones_del_libro =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(</Relationships>)";

// Text as XML character data; characters XML cannot hold are left out.
QByteArray xml(const QString& texto)
{
    QString out;
    out.reserve(texto.size());
    // Goes by UTF-16 units: both halves of a surrogate pair reach the last branch and toUtf8 joins
    // them again. For example, a<b becomes a&lt;b.
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u == u'&')
            out += QStringLiteral("&amp;");
        else if (u == u'<')
            out += QStringLiteral("&lt;");
        else if (u == u'>')
            out += QStringLiteral("&gt;");
        else if (u == u'"')
            out += QStringLiteral("&quot;");
        else if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
            continue;
        else if (u == 0xFFFE || u == 0xFFFF)
            continue;
        else
            out += c;
    }
    return out.toUtf8();
}

// The text sits inside the cell, not in a shared string table, so a row can be written without
// knowing the others. xml:space keeps leading and trailing spaces.
QByteArray celda_de_texto(const QByteArray& ref, const QString& texto, int estilo)
{
    QByteArray c = "<c r=\"" + ref + "\" t=\"inlineStr\"";
    if (estilo != k_normal)
        c += " s=\"" + QByteArray::number(estilo) + '"';
    return c + "><is><t xml:space=\"preserve\">" + xml(texto) + "</t></is></c>";
}

// The number goes in unescaped, so it must be plain digits with a point as decimal sign, whatever
// the locale.
QByteArray celda_de_numero(const QByteArray& ref, const QByteArray& numero, int estilo = k_normal)
{
    QByteArray c = "<c r=\"" + ref + '"';
    if (estilo != k_normal)
        c += " s=\"" + QByteArray::number(estilo) + '"';
    return c + "><v>" + numero + "</v></c>";
}

// Days and the fraction of a day, as a plain number (ten decimals hold the milliseconds).
QByteArray dias(qint64 serial, const QTime& hora)
{
    // With serial 2 and 18:00, 64800000 / 86400000 is 0.75 and the result is 2.7500000000. One
    // millisecond is about 0.0000000116 of a day.
    return QByteArray::number(double(serial) + double(hora.msecsSinceStartOfDay()) / 86400000.0, 'f', 10);
}

} // namespace

// Excel allows 31 characters in a sheet name. A constructor cannot answer false, so a failed open
// shows at the first write, through abierta_ and error_.
LibroXlsx::LibroXlsx(const QString& trabajo, const QString& hoja) : hoja_(trabajo), nombre_(hoja.left(31))
{
    abierta_ = hoja_.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (!abierta_) {
        error_ = hoja_.errorString();
        return;
    }
    escribir(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
             "\n"
             R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)");
}

// The scratch XML goes whether or not terminar ran; after a successful terminar the archive
// already holds its content.
LibroXlsx::~LibroXlsx()
{
    if (hoja_.isOpen())
        hoja_.close();
    hoja_.remove();
}

bool LibroXlsx::escribir(const QByteArray& texto)
{
    if (!abierta_)
        return false;
    // A short write counts as a failure too. QFile buffers, so a full disk may show only when
    // terminar closes the file.
    if (hoja_.write(texto) != texto.size()) {
        error_ = hoja_.errorString();
        abierta_ = false;
    }
    return abierta_;
}

QString LibroXlsx::letras(int columna)
{
    QString out;
    // Letters count from 1 and have no zero, hence the n - 1 in both places. Column 27 starts with
    // n = 28: 27 % 26 gives B, then n = 1 gives A, so the result is AB; column 25 gives Z.
    for (int n = columna + 1; n > 0; n = (n - 1) / 26)
        out.prepend(QChar(u'A' + (n - 1) % 26));
    return out;
}

qint64 LibroXlsx::serial(const QDate& fecha)
{
    // Day 60 is Excel's 29 February 1900; from 1 March 1900 on, days count from 30 December 1899.
    const qint64 dias = QDate(1899, 12, 30).daysTo(fecha);
    // 28 February 1900 is 60 days from the base and becomes 59; 1 March is 61 and stays 61, so no
    // real date gets 60.
    return dias < 61 ? dias - 1 : dias;
}

bool LibroXlsx::encabezados(const QStringList& nombres)
{
    QByteArray linea = "<row r=\"" + QByteArray::number(++filas_) + "\">";
    for (int c = 0; c < nombres.size(); ++c)
        linea += celda_de_texto((letras(c) + QString::number(filas_)).toLatin1(), nombres[c], k_negrita);
    return escribir(linea + "</row>");
}

bool LibroXlsx::fila(const QList<rt::Value>& valores)
{
    // The heading row counts towards the limit as well. Clearing abierta_ makes terminar fail too,
    // so a cut-off table never becomes a workbook.
    if (filas_ >= k_filas_de_una_hoja) {
        error_ = QStringLiteral("la tabla tiene más filas de las que caben en una hoja de Excel");
        abierta_ = false;
        return false;
    }
    const QByteArray numero = QByteArray::number(++filas_);
    QByteArray linea = "<row r=\"" + numero + "\">";
    for (int c = 0; c < valores.size(); ++c) {
        const rt::Value& v = valores[c];
        // Column letters plus row number: the third value of row 5 goes to C5.
        const QByteArray ref = letras(c).toLatin1() + numero;
        switch (v.type()) {
        // No cell is written, and the later ones keep their columns because each carries its own
        // reference.
        case rt::Value::Type::Null: break;
        // The digits go out as to_string gives them, without a detour through double that could
        // round them.
        case rt::Value::Type::Decimal: linea += celda_de_numero(ref, v.to_decimal()->to_string().toLatin1()); break;
        case rt::Value::Type::Int:
        case rt::Value::Type::Long:
        case rt::Value::Type::LongLong: linea += celda_de_numero(ref, QByteArray::number(*v.to_int64())); break;
        case rt::Value::Type::Double: {
            const double d = *v.to_double();
            // A numeric cell cannot hold NaN or infinity, so those go as text. Seventeen
            // significant digits are enough to read the same double back.
            linea += std::isfinite(d) ? celda_de_numero(ref, QByteArray::number(d, 'g', 17))
                                      : celda_de_texto(ref, v.to_string(), k_normal);
            break;
        }
        case rt::Value::Type::Boolean:
            linea += "<c r=\"" + ref + "\" t=\"b\"><v>" + (*v.to_bool() ? "1" : "0") + "</v></c>";
            break;
        case rt::Value::Type::Date:
            // Dates and times are stored as plain numbers; only the style makes Excel show them as
            // dates.
            linea += celda_de_numero(ref, QByteArray::number(serial(*v.to_date())), k_fecha);
            break;
        case rt::Value::Type::DateTime: {
            const QDateTime dt = *v.to_datetime();
            linea += celda_de_numero(ref, dias(serial(dt.date()), dt.time()), k_fecha_y_hora);
            break;
        }
        // Serial 0 leaves just the fraction of the day: 06:00 is 0.25.
        case rt::Value::Type::Time: linea += celda_de_numero(ref, dias(0, *v.to_time()), k_hora); break;
        default: {
            const QString texto = v.to_string();
            // Empty text leaves no cell, just like null. Excel holds at most 32767 characters in a
            // cell; the cut comes before escaping, so it cannot split an entity.
            if (!texto.isEmpty())
                linea += celda_de_texto(ref, texto.left(32767), k_normal);
            break;
        }
        }
    }
    return escribir(linea + "</row>");
}

bool LibroXlsx::terminar(const QString& destino, QString* error)
{
    const auto falla = [&](const QString& texto) {
        error_ = texto;
        if (error)
            *error = texto;
        return false;
    };
    if (!escribir("</sheetData></worksheet>"))
        return falla(error_);
    // Closing flushes the buffer, so the last write errors appear here, and libzip will find the
    // whole sheet on disk.
    hoja_.close();
    if (hoja_.error() != QFileDevice::NoError)
        return falla(hoja_.errorString());

    int codigo = 0;
    zip_t* libro = zip_open(QFile::encodeName(destino).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    if (!libro) {
        zip_error_t e;
        zip_error_init_with_code(&e, codigo);
        const QString texto = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        return falla(texto);
    }
    // libzip reads the buffers when it closes the archive: they live until then.
    std::list<QByteArray> partes;
    // The sheet name lands inside an attribute, which is why xml() escapes quotes as well.
    const QByteArray libro_xml = QByteArray(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                                            "\n"
                                            R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                                            R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                                            R"(<sheets><sheet name=")") +
                                 xml(nombre_) + R"(" sheetId="1" r:id="rId1"/></sheets></workbook>)";
    const std::pair<const char*, QByteArray> fijas[] = {
        {"[Content_Types].xml", k_tipos},
        {"_rels/.rels", k_relaciones},
        {"xl/workbook.xml", libro_xml},
        {"xl/_rels/workbook.xml.rels", k_relaciones_del_libro},
        {"xl/styles.xml", k_estilos},
    };
    bool ok = true;
    for (const auto& [nombre, contenido] : fijas) {
        // The source points into this copy without owning it (the final 0), and a std::list does
        // not move its elements as it grows.
        const QByteArray& guardado = partes.emplace_back(contenido);
        zip_source_t* fuente = zip_source_buffer(libro, guardado.constData(), zip_uint64_t(guardado.size()), 0);
        if (!fuente || zip_file_add(libro, nombre, fuente, ZIP_FL_ENC_UTF_8) < 0) {
            if (fuente)
                zip_source_free(fuente);
            ok = false;
            break;
        }
    }
    if (ok) {
        // Added by file name, so the sheet is read from disk during zip_close and never loaded
        // whole. The scratch file must exist until then.
        zip_source_t* fuente = zip_source_file(libro, QFile::encodeName(hoja_.fileName()).constData(), 0, 0);
        if (!fuente || zip_file_add(libro, "xl/worksheets/sheet1.xml", fuente, ZIP_FL_ENC_UTF_8) < 0) {
            if (fuente)
                zip_source_free(fuente);
            ok = false;
        }
    }
    // zip_close runs only if every part was added. In either failure the archive is still open, so
    // its message is copied before zip_discard frees it.
    if (!ok || zip_close(libro) != 0) {
        const QString texto = QString::fromUtf8(zip_strerror(libro));
        zip_discard(libro);
        return falla(texto);
    }
    return true;
}

} // namespace qz
