#pragma once

#include "core/Value.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace rt {
class DataWindow;
}

// The tab-separated text of a DataWindow's rows that the clipboard export puts on the
// clipboard: an optional heading line of column names, then one line per row of the
// primary buffer in its current order, lines joined by a single line feed. Values come from
// the buffer's typed items (a computed field is evaluated per row), never from what is
// painted. A text a spreadsheet would take for a formula is pasted as text
// (rt::DwExport::safe_text).
//
// Each field keeps its line and its column: a tab, CR, LF or CR LF inside a value becomes one
// blank, and when a delimiter opens and closes with the same character that character is
// doubled inside the value. Delimiters are characters (their first and last code points),
// amounts stay exact and numbers never take an exponent.
class n_texto_para_portapapeles {
public:
    struct Opciones {
        rt::Value delimitador_de_strings;
        rt::Value delimitador_de_fechas;
        rt::Value formato_de_fechas;
        rt::Value encabezados;
    };
    // A column chosen for export: its name in the source and the source's type text.
    struct Columna {
        QString objeto;
        QString coltype;
    };
    enum class Regla { Numero, Texto, Fecha, FechaHora, Hora, Decimal, Otra };

    explicit n_texto_para_portapapeles(const Opciones& opciones);

    // The rule a type text selects: its first four characters, exactly in lower case, with
    // int, ulong and real as numbers, time on its own and timestamp as datetime.
    static Regla regla_de(const QString& coltype);
    // Decimals of a decimal column: from the positive section of a display format with "#",
    // otherwise from the type text "decimal(n)".
    static int decimales(const QString& formato, const QString& coltype);
    // The number text without the trailing zeros of its fraction and without a trailing point.
    static QString valor_con_decimales(QString valor);

    // Appends one field of `valor` written by `regla` (`decimales` serves the decimal rule).
    void campo(QString& salida, Regla regla, const rt::Value& valor, int decimales = 0) const;
    QString campo(Regla regla, const rt::Value& valor, int decimales = 0) const;

    // The text of `origen`'s rows for `columnas`, in their order. `paso` hears the rows done
    // now and then; answering false stops the work and the answer is empty.
    std::optional<QString> texto(const rt::DataWindow& origen, const QList<Columna>& columnas,
                                 const std::function<bool(int)>& paso = {}) const;

private:
    struct Delimitadores {
        QString abre;
        QString cierra;
        bool doblar = false; // the same character on both sides
    };
    static Delimitadores delimitadores_de(const rt::Value& opcion);
    static void limpio(QString& salida, QStringView valor, const Delimitadores& d);
    static void numero(QString& salida, const rt::Value& valor);
    // The date a date field shows; none for a null value or a null date format.
    std::optional<QDate> fecha(Regla regla, const rt::Value& valor) const;

    Delimitadores texto_;
    Delimitadores fecha_;
    std::optional<QString> formato_de_fechas_;
    bool encabezados_ = false;
};
