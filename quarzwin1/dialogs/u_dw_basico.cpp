/*
 * Keeps rows of values in memory and applies textual property assignments, telling descendants
 * through virtual hooks what to draw again. Rows are numbered from 1 outside and from 0 in filas_,
 * and every row has one value per column. Each change is stored before its hook is called, so an
 * override can read the new state back through get_item, get_row, describe or colour_of. modify
 * splits its text with asignaciones, then checks and stores the pairs one by one.
 */
#include "dialogs/u_dw_basico.h"

namespace {

// Splits "a.b=1 c.d='x y'" into its assignments.
QList<QPair<QString, QString>> asignaciones(const QString& texto, QString* error)
{
    QList<QPair<QString, QString>> out;
    int i = 0;
    const int n = static_cast<int>(texto.size());
    while (i < n) {
        while (i < n && texto[i].isSpace())
            ++i;
        if (i >= n)
            break;
        const int inicio = i;
        while (i < n && texto[i] != u'=' && !texto[i].isSpace())
            ++i;
        const QString nombre = texto.mid(inicio, i - inicio);
        while (i < n && texto[i].isSpace())
            ++i;
        // Blanks are allowed on both sides of the sign, so "a.b = 1" reads like "a.b=1". The error
        // text is what marks a failure, since blank input also gives an empty list.
        if (i >= n || texto[i] != u'=') {
            *error = QStringLiteral("Falta \"=\" después de \"%1\"").arg(nombre);
            return {};
        }
        ++i;
        while (i < n && texto[i].isSpace())
            ++i;
        QString valor;
        // A quoted value runs to the next quote of the same kind, with no escapes, so "it's" fits
        // only in double quotes. An unquoted one ends at the next blank and may be empty.
        if (i < n && (texto[i] == u'\'' || texto[i] == u'"')) {
            const QChar comilla = texto[i++];
            const int fin = static_cast<int>(texto.indexOf(comilla, i));
            if (fin < 0) {
                *error = QStringLiteral("Falta la comilla final del valor de \"%1\"").arg(nombre);
                return {};
            }
            valor = texto.mid(i, fin - i);
            i = fin + 1;
        } else {
            const int v = i;
            while (i < n && !texto[i].isSpace())
                ++i;
            valor = texto.mid(v, i - v);
        }
        out.append({nombre, valor});
    }
    return out;
}

} // namespace

u_dw_basico::u_dw_basico(const QStringList& columnas, QWidget* widget) : rt::UserObject(widget), columnas_(columnas)
{
    set_class_name(QStringLiteral("datawindow"));
}

int u_dw_basico::column_index(const QString& columna) const
{
    for (int i = 0; i < columnas_.size(); ++i)
        if (columnas_[i].compare(columna, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int u_dw_basico::insert_row(int before)
{
    QList<rt::Value> fila(columnas_.size());
    int numero = row_count() + 1;
    // With three rows, insert_row(2) puts the new row at index 1 and answers 2, while
    // insert_row(0) or insert_row(9) appends it and answers 4.
    if (before > 0 && before <= row_count()) {
        filas_.insert(before - 1, fila);
        numero = before;
    } else {
        filas_.append(fila);
    }
    on_rows_changed();
    return numero;
}

int u_dw_basico::set_item(int fila, const QString& columna, const rt::Value& valor)
{
    const int c = column_index(columna);
    if (fila < 1 || fila > row_count() || c < 0)
        return -1;
    filas_[fila - 1][c] = valor;
    on_item_changed(fila, c);
    return 1;
}

rt::Value u_dw_basico::get_item(int fila, const QString& columna) const
{
    const int c = column_index(columna);
    // Descendants read row 1 even before any row exists; this check gives them an empty Value
    // instead of an access out of bounds.
    if (fila < 1 || fila > row_count() || c < 0)
        return {};
    return filas_[fila - 1][c];
}

QString u_dw_basico::get_item_string(int fila, const QString& columna) const
{
    const rt::Value v = get_item(fila, columna);
    return v.is_null() ? QString() : v.to_string();
}

int u_dw_basico::set_row(int fila)
{
    if (fila < 1 || fila > row_count())
        return -1;
    fila_actual_ = fila;
    on_row_focus_changed();
    return 1;
}

QString u_dw_basico::modify(const QString& expresion)
{
    QString error;
    const auto lista = asignaciones(expresion, &error);
    if (!error.isEmpty())
        return error;
    // Syntax errors were caught above, before anything was stored. An unknown object is found only
    // here, so the assignments ahead of it stay applied.
    for (const auto& [nombre, valor] : lista) {
        const int punto = static_cast<int>(nombre.lastIndexOf(u'.'));
        const QString objeto = nombre.left(punto).toLower();
        const QString propiedad = nombre.mid(punto + 1).toLower();
        // The split is at the last dot, and a name with no dot, or with nothing before it, is
        // refused. "Busqueda.Color" is stored as "busqueda.color", the lower-case key that
        // describe and colour_of look up.
        if (punto <= 0 || (objeto != QLatin1String("datawindow") && column_index(objeto) < 0))
            return QStringLiteral("Objeto desconocido en \"%1\"").arg(nombre);
        propiedades_.insert(objeto + u'.' + propiedad, valor);
        on_property_changed(objeto, propiedad);
    }
    return {};
}

QString u_dw_basico::describe(const QString& propiedad) const
{
    const QString clave = propiedad.trimmed().toLower();
    const QString objeto = clave.left(clave.lastIndexOf(u'.'));
    if (objeto != QLatin1String("datawindow") && column_index(objeto) < 0)
        return QStringLiteral("!");
    return propiedades_.value(clave, QStringLiteral("?"));
}

std::int32_t u_dw_basico::colour_of(const QString& objeto) const
{
    // An unset property reads as an empty text, which fails to convert just as a non-numeric or
    // too large one does, and each gives -1.
    bool ok = false;
    const std::int32_t c = propiedades_.value(objeto.toLower() + QStringLiteral(".color")).toInt(&ok);
    return ok ? c : -1;
}

void u_dw_basico::fire_click(int fila, const QString& objeto, bool boton)
{
    trigger_event(boton ? QStringLiteral("buttonclicked") : QStringLiteral("clicked"),
                  {rt::Value(std::int32_t(fila)), rt::Value(objeto)});
}
