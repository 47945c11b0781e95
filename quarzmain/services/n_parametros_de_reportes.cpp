/*
 * Collects report parameters, turns them into an entry form and reads the answers back. Entries
 * live in parallel lists, where one index means the same parameter in each, so every addition
 * appends to all of them. The usual order is to add parameters, build the form on a DataStore, let
 * the user fill in row 1, read the values, and then fetch them by position.
 */
#include "services/n_parametros_de_reportes.h"

#include "core/Registration.h"
#include "dw/DataStore.h"

n_parametros_de_reportes::n_parametros_de_reportes()
{
    set_class_name(QStringLiteral("n_parametros_de_reportes"));
    trigger_event(QStringLiteral("constructor"));
}

n_parametros_de_reportes::~n_parametros_de_reportes() { trigger_event(QStringLiteral("destructor")); }

std::int16_t n_parametros_de_reportes::of_agregar_parametro(const Texto& columna, const Texto& inicial, const Texto& etiqueta,
                                                            const Texto& lista)
{
    // The count and the four lists grow together; the loops below index the lists by this count
    // without checking their sizes.
    ++ii_cantidad;
    is_valores_iniciales.append(inicial);
    is_columnas.append(columna);
    is_etiquetas.append(etiqueta);
    is_listas_de_valores.append(lista);
    return 1;
}

std::int16_t n_parametros_de_reportes::of_agregar_parametro_con_texto(const Texto& columna, const Texto& inicial,
                                                                      const Texto& etiqueta, const Texto& texto)
{
    // One additional text serves the whole object, so a later call replaces it, and null is stored
    // as empty.
    is_texto_adicional = texto.value_or(QString());
    return of_agregar_parametro(columna, inicial, etiqueta, std::nullopt);
}

std::int16_t n_parametros_de_reportes::of_set_titulo(const QString& titulo)
{
    is_titulo = titulo;
    return 1;
}

QString n_parametros_de_reportes::escapar(const QString& texto)
{
    QString out = texto;
    // Tildes are doubled first. In the other order the tilde put before an apostrophe would be
    // doubled too. For example, a~b'c becomes a~~b~'c.
    out.replace(u'~', QStringLiteral("~~"));
    out.replace(u'\'', QStringLiteral("~'"));
    return out;
}

std::int16_t n_parametros_de_reportes::of_construir_formulario(rt::DataStore& dw)
{
    // Every column is locked first and the parameters' columns are opened afterwards, so a column
    // that is no parameter stays protected. If the count is not a number, toInt gives 0 and
    // nothing is locked.
    const int n = dw.describe(QStringLiteral("datawindow.column.count")).toInt();
    for (int k = 1; k <= n; ++k) {
        dw.modify(QStringLiteral("#%1.protect=1").arg(k));
        dw.modify(QStringLiteral("#%1.background.mode='1'").arg(k));
    }
    for (int i = 0; i < ii_cantidad; ++i) {
        const QString c = is_columnas[i].value_or(QString());
        dw.modify(c + QStringLiteral(".protect=0"));
        dw.modify(c + QStringLiteral(".background.mode='0'"));
        dw.modify(QStringLiteral("t_") + c + QStringLiteral(".font.Weight='700'"));
        dw.modify(QStringLiteral("t_") + c + QStringLiteral(".color='0'"));
        // A null label keeps the form's own text, while an empty one blanks it.
        if (is_etiquetas[i])
            dw.modify(QStringLiteral("t_") + c + QStringLiteral(".text='") + escapar(*is_etiquetas[i]) + u'\'');
    }
    for (int i = 0; i < ii_cantidad; ++i) {
        const Texto& v = is_valores_iniciales[i];
        // Null and empty are alike here: the column keeps the initial value of its definition.
        if (v && !v->isEmpty())
            dw.modify(is_columnas[i].value_or(QString()) + QStringLiteral(".initial='") + escapar(*v) + u'\'');
    }
    for (int i = 0; i < ii_cantidad; ++i) {
        const Texto& v = is_listas_de_valores[i];
        if (v && !v->isEmpty())
            dw.modify(is_columnas[i].value_or(QString()) + QStringLiteral(".values='") + escapar(*v) + u'\'');
    }
    return 1;
}

std::int16_t n_parametros_de_reportes::of_leer_valores(rt::DataStore& dw)
{
    for (int i = 0; i < ii_cantidad; ++i) {
        const QString c = is_columnas[i].value_or(QString());
        // Four letters identify the type without its size: char(20) gives "char" and decimal(2)
        // gives "deci". A datetime column also gives "date" and is read as a date.
        const QString key = dw.describe(c + QStringLiteral(".ColType")).left(4).toLower();
        rt::Value v;
        if (key == u"char") {
            const rt::Value& item = dw.get_item(1, c);
            v = item.is_null() ? rt::Value() : rt::Value(item.to_string());
        } else if (key == u"date") {
            const auto d = dw.get_item_date(1, c);
            v = d ? rt::Value(*d) : rt::Value();
        } else if (key == u"deci" || key == u"numb" || key == u"real") {
            // Read as an exact decimal: an amount never passes through double.
            const auto d = dw.get_item_decimal(1, c);
            v = d ? rt::Value(*d) : rt::Value();
        } else if (key == u"int" || key == u"int ") {
            const auto d = dw.get_item_decimal(1, c);
            // The fraction is cut off, not rounded: 12.9 gives 12. A null item stays null.
            v = d ? rt::Value(std::int16_t(d->truncate(0).to_int64().value_or(0))) : rt::Value();
        } else if (key == u"long") {
            const auto d = dw.get_item_decimal(1, c);
            v = d ? rt::Value(std::int32_t(d->truncate(0).to_int64().value_or(0))) : rt::Value();
        } else {
            continue; // a type nobody reads keeps what the slot held
        }
        // Pads with nulls up to this slot. If entry 1 was skipped and entry 2 is read first, slot
        // 0 becomes null and the value still lands in slot 1.
        while (ia_valores.size() <= i)
            ia_valores.append(rt::Value());
        ia_valores[i] = v;
    }
    return 1;
}

rt::Value n_parametros_de_reportes::of_get_valor(std::int16_t indice) const
{
    // Callers count from 1, so index 1 reads slot 0; an index out of range gives null.
    if (indice < 1 || indice > ia_valores.size())
        return {};
    return ia_valores[indice - 1];
}

RT_REGISTER_CLASS(n_parametros_de_reportes);
