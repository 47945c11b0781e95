/*
 * Writes the rows of a DataWindow as text, one line per row with tabs between the fields. The
 * constructor fixes the delimiters, the date format and whether a heading line is wanted. texto
 * then plans each column once, with a rule from its type and a source in the buffer or in a
 * computed expression, and walks the rows. campo applies the rule to a value through numero, fecha
 * or limpio, appending to one growing string.
 */
#include "reportparams/n_texto_para_portapapeles.h"

#include "dw/DwBuffer.h"
#include "dw/DwDefinition.h"
#include "dw/DwFormat.h"
#include "dw/DwRowsContext.h"
#include "dw/view/DwExport.h"
#include "dw/view/DataWindow.h"

#include <QHash>

#include <charconv>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The first and the last code point of a text, surrogate pairs kept whole.
QString primer_caracter(const QString& s)
{
    return s.size() >= 2 && s[0].isHighSurrogate() && s[1].isLowSurrogate() ? s.left(2) : s.left(1);
}

QString ultimo_caracter(const QString& s)
{
    const qsizetype n = s.size();
    return n >= 2 && s[n - 1].isLowSurrogate() && s[n - 2].isHighSurrogate() ? s.right(2) : s.right(1);
}

} // namespace

// Only an exact S turns the headings on. A null date format leaves formato_de_fechas_ unset, and
// date fields then come out empty.
n_texto_para_portapapeles::n_texto_para_portapapeles(const Opciones& opciones)
    : texto_(delimitadores_de(opciones.delimitador_de_strings)),
      fecha_(delimitadores_de(opciones.delimitador_de_fechas)),
      encabezados_(!opciones.encabezados.is_null() && opciones.encabezados.to_string() == QLatin1String("S"))
{
    if (!opciones.formato_de_fechas.is_null())
        formato_de_fechas_ = opciones.formato_de_fechas.to_string();
}

// The first character opens a field and the last closes it: [] gives [ and ], while a lone quote
// serves as both. A null or empty option gives no delimiters.
n_texto_para_portapapeles::Delimitadores n_texto_para_portapapeles::delimitadores_de(const rt::Value& opcion)
{
    Delimitadores d;
    if (opcion.is_null())
        return d;
    const QString s = opcion.to_string();
    if (s.isEmpty())
        return d;
    // A tab or a line break around a field would split its line or its column.
    const auto permitido = [](const QString& c) {
        return c == QLatin1String("\t") || c == QLatin1String("\r") || c == QLatin1String("\n") ? QString() : c;
    };
    d.abre = permitido(primer_caracter(s));
    d.cierra = permitido(ultimo_caracter(s));
    // Inner delimiters are doubled only when the same one opens and closes; between [ and ] they
    // are copied as they are.
    d.doblar = !d.abre.isEmpty() && d.abre == d.cierra;
    return d;
}

// After the exact names the first four characters decide: char(40) is Texto and decimal(2) is
// Decimal. A datetime begins like date and is told apart by its full name.
n_texto_para_portapapeles::Regla n_texto_para_portapapeles::regla_de(const QString& coltype)
{
    // The full names first: "time" and "timestamp" share their first four characters.
    if (coltype == QLatin1String("time"))
        return Regla::Hora;
    if (coltype == QLatin1String("timestamp"))
        return Regla::FechaHora;
    if (coltype == QLatin1String("int") || coltype == QLatin1String("ulong") || coltype == QLatin1String("real"))
        return Regla::Numero;
    const QStringView clave = QStringView(coltype).left(4);
    if (clave == QLatin1String("numb") || clave == QLatin1String("long"))
        return Regla::Numero;
    if (clave == QLatin1String("char"))
        return Regla::Texto;
    if (clave == QLatin1String("date"))
        return coltype == QLatin1String("date") ? Regla::Fecha : Regla::FechaHora;
    if (clave == QLatin1String("deci"))
        return Regla::Decimal;
    return Regla::Otra;
}

// A format with # decides, otherwise the type does. From #,##0.00;(#,##0.00) the part before the
// semicolon counts and gives 2; #,##0 has no point and gives 0.
int n_texto_para_portapapeles::decimales(const QString& formato, const QString& coltype)
{
    if (formato.contains(u'#')) {
        const QString positivo = formato.section(u';', 0, 0);
        const qsizetype punto = positivo.indexOf(u'.');
        if (punto < 0)
            return 0;
        int n = 0;
        // Only zeros straight after the point count, so #,##0.0## gives 1.
        for (const QChar c : QStringView(positivo).mid(punto + 1).left(15)) {
            if (c != u'0')
                break;
            ++n;
        }
        return n;
    }
    // "decimal(n)": the number starts at the type's ninth character.
    const QString dentro = coltype.mid(8).section(u')', 0, 0);
    // For decimal(2) the text is now 2. Text that is no number, or a number out of range, gives 0.
    bool ok = false;
    const int n = dentro.toInt(&ok);
    return ok && n >= 0 && n <= rt::Decimal::max_scale ? n : 0;
}

// Drops zeros only after a point: 12.500 becomes 12.5, 3.000 becomes 3. and then 3, and 100 stays
// whole.
QString n_texto_para_portapapeles::valor_con_decimales(QString valor)
{
    const qsizetype punto = valor.indexOf(u'.');
    if (punto >= 0)
        while (valor.size() > punto + 1 && valor.endsWith(u'0'))
            valor.chop(1);
    if (valor.endsWith(u'.'))
        valor.chop(1);
    return valor;
}

// Keeps a value within its line and column: tabs and line breaks become spaces, and inner
// delimiters are doubled where doblar is set. With the double quote, a"b is written as "a""b". A
// value with nothing to replace is appended in one piece.
void n_texto_para_portapapeles::limpio(QString& salida, QStringView valor, const Delimitadores& d)
{
    salida += d.abre;
    bool simple = !d.doblar || !valor.contains(d.abre);
    if (simple)
        for (const QChar c : valor)
            if (c == u'\t' || c == u'\n' || c == u'\r') {
                simple = false;
                break;
            }
    if (simple) {
        salida += valor;
    } else {
        for (qsizetype i = 0; i < valor.size(); ++i) {
            const QChar c = valor[i];
            if (c == u'\r') {
                // A carriage return with its line feed is one break and gives one space.
                if (i + 1 < valor.size() && valor[i + 1] == u'\n')
                    ++i;
                salida += u' ';
            } else if (c == u'\t' || c == u'\n') {
                salida += u' ';
            } else if (d.doblar && valor.mid(i).startsWith(d.abre)) {
                salida += d.abre;
                salida += d.abre;
                // Steps over the second half of a delimiter made of a surrogate pair; for a single
                // unit it adds 0.
                i += d.abre.size() - 1;
            } else {
                salida += c;
            }
        }
    }
    salida += d.cierra;
}

// A null, an infinity, a NaN or a value with no valid decimal leaves the field empty.
void n_texto_para_portapapeles::numero(QString& salida, const rt::Value& valor)
{
    switch (valor.type()) {
    case rt::Value::Type::Null: return;
    case rt::Value::Type::Int:
    case rt::Value::Type::Long:
    case rt::Value::Type::LongLong: salida += QString::number(*valor.to_int64()); return;
    case rt::Value::Type::Double: {
        const double d = *valor.to_double();
        if (!std::isfinite(d))
            return;
        // The fewest digits that read back as the same double, never an exponent.
        char buffer[400];
        // Fixed notation needs 309 digits for the largest double and some 326 characters for the
        // smallest, which the buffer holds. Zero is passed as 0.0 so that a negative zero does not
        // print as -0.
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, d == 0 ? 0.0 : d, std::chars_format::fixed);
        if (r.ec == std::errc())
            salida += valor_con_decimales(QString::fromLatin1(buffer, r.ptr - buffer));
        return;
    }
    default: {
        const auto d = valor.to_decimal();
        if (d && d->is_valid())
            salida += valor_con_decimales(d->normalized().to_string());
        return;
    }
    }
}

// No result means an empty field without delimiters. Of a date with a time only the day is kept.
std::optional<QDate> n_texto_para_portapapeles::fecha(Regla regla, const rt::Value& valor) const
{
    if (valor.is_null() || !formato_de_fechas_)
        return std::nullopt;
    if (regla == Regla::Fecha)
        return valor.to_date();
    if (const auto momento = valor.to_datetime())
        return momento->date();
    return std::nullopt;
}

// A null text still gets its delimiters, while a null of another rule adds nothing. Numbers and
// decimals are never delimited.
void n_texto_para_portapapeles::campo(QString& salida, Regla regla, const rt::Value& valor, int decimales) const
{
    switch (regla) {
    case Regla::Numero: numero(salida, valor); return;
    case Regla::Texto: limpio(salida, valor.is_null() ? QString() : rt::DwExport::safe_text(valor.to_string()), texto_); return;
    case Regla::Fecha:
    case Regla::FechaHora:
        if (const auto dia = fecha(regla, valor))
            limpio(salida, rt::DwFormat::apply(rt::Value(*dia), *formato_de_fechas_), fecha_);
        return;
    case Regla::Hora:
        // Times have a fixed form and need no date format, but they take the dates' delimiters.
        if (const auto hora = valor.to_time())
            limpio(salida, hora->toString(QStringLiteral("HH:mm:ss")), fecha_);
        return;
    case Regla::Decimal: {
        const auto d = valor.to_decimal();
        if (!d || !d->is_valid())
            return;
        // Rounded exactly, half away from zero; every integer digit is written.
        const rt::Decimal redondeado = d->rescaled(decimales);
        // With 2 decimals, 2.345 becomes 2.35. If the rescaled number is not valid, the unrounded
        // one is written.
        salida += redondeado.is_valid() ? redondeado.to_string() : d->to_string();
        return;
    }
    case Regla::Otra:
        if (!valor.is_null())
            limpio(salida, valor.type() == rt::Value::Type::String ? rt::DwExport::safe_text(valor.to_string()) : valor.to_string(), {});
        return;
    }
}

QString n_texto_para_portapapeles::campo(Regla regla, const rt::Value& valor, int decimales) const
{
    QString s;
    campo(s, regla, valor, decimales);
    return s;
}

std::optional<QString> n_texto_para_portapapeles::texto(const rt::DataWindow& origen, const QList<Columna>& columnas,
                                                        const std::function<bool(int)>& paso) const
{
    const rt::DwBuffer& datos = origen.data();
    const rt::DwDefinition& definicion = origen.definition();
    struct Plan {
        Regla regla;
        int columna;
        std::shared_ptr<const rt::Expression> calculo;
        int decimales = 0;
        // A report repeats its dates: each is formatted once per copy.
        QHash<qint64, QString> fechas;
    };
    std::vector<Plan> planes;
    planes.reserve(size_t(columnas.size()));
    bool con_calculos = false;
    for (const Columna& c : columnas) {
        Plan p{regla_de(c.coltype), datos.column(c.objeto), nullptr, 0, {}};
        // Not a buffer column, so a computed one is looked up. If there is none either, the field
        // is written as a null of its rule.
        if (p.columna < 0) {
            p.calculo = definicion.computed(c.objeto, nullptr);
            con_calculos = con_calculos || p.calculo;
        }
        // Once per copy: the format does not change while the rows are written.
        if (p.regla == Regla::Decimal)
            p.decimales = decimales(origen.describe(c.objeto + QStringLiteral(".Format")), c.coltype);
        planes.push_back(std::move(p));
    }
    const std::unique_ptr<rt::DwRowsContext> contexto = con_calculos ? datos.context() : nullptr;

    QString salida;
    if (encabezados_) {
        QStringList nombres;
        for (const Columna& c : columnas)
            nombres += c.objeto;
        salida = nombres.join(u'\t');
    }
    const int filas = datos.row_count();
    // Reckons 12 characters a field and one for the line break: 1000 rows of 10 columns reserve
    // 121000. It is an estimate, not a limit.
    salida.reserve(salida.size() + qsizetype(filas) * (qsizetype(planes.size()) * 12 + 1));
    const rt::Value nulo;
    rt::Value calculado;
    for (int fila = 1; fila <= filas; ++fila) {
        // The break goes before a line, so the text does not end in one; the first row gets it
        // only after a heading.
        if (fila > 1 || !salida.isEmpty())
            salida += u'\n';
        bool primero = true;
        for (Plan& p : planes) {
            if (!primero)
                salida += u'\t';
            primero = false;
            const rt::Value& valor = p.columna >= 0 ? datos.item(fila, p.columna)
                                     : p.calculo   ? (calculado = p.calculo->evaluate(*contexto, fila))
                                                   : nulo;
            if (p.regla != Regla::Fecha && p.regla != Regla::FechaHora) {
                campo(salida, p.regla, valor, p.decimales);
            } else if (const auto dia = fecha(p.regla, valor)) {
                // Keyed by the day alone, since the time is not written: 08:00 and 17:30 of one
                // day share an entry.
                auto hecho = p.fechas.constFind(dia->toJulianDay());
                if (hecho == p.fechas.constEnd())
                    hecho = p.fechas.insert(dia->toJulianDay(), campo(p.regla, valor));
                salida += *hecho;
            }
        }
        // Asks at rows 1024, 2048 and so on, so a shorter copy never asks. A refusal drops the
        // text built so far.
        if (paso && (fila & 1023) == 0 && !paso(fila))
            return std::nullopt;
    }
    return salida;
}
