/*
 * Learns from Firebird's system tables which tables a company's data lives in, and in what order
 * they can be copied. leer() gathers tables, columns, primary keys and foreign keys in one map by
 * name, marks the tables that have a company column, and sorts those so that parents come before
 * children. The lookups by name then serve from the two lists it fills, and give nothing until it
 * has succeeded. Columna::no_cabe() uses the types read there to tell beforehand whether a value
 * fits its column.
 */
#include "companydata/TablasDeEmpresa.h"

#include "db/DbErrorText.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <cstdint>
#include <functional>

namespace qz {

namespace {

// Reads every row of a catalogue query; false with the database's text.
bool filas(rt::Transaction& tr, const QString& sql, const std::function<void(const QList<rt::Value>&)>& cada,
           QString* error)
{
    // `cada` gets each row as it is fetched, so when a later fetch fails it has already seen the
    // earlier ones. leer() gathers into locals, and a failure there leaves its lists empty.
    rt::Statement st(tr, sql);
    int rc = st.open();
    QList<rt::Value> fila;
    while (rc == 0) {
        rc = st.fetch(fila);
        if (rc == 0)
            cada(fila);
    }
    // 100, the end of the rows, is the only good way out of the loop; an empty result is a
    // success.
    if (rc != 100) {
        if (error)
            *error = rt::DbErrorText::for_user(tr);
        return false;
    }
    return true;
}

// The system tables keep names in capitals and padded with blanks. All names are compared in this
// trimmed, lower-case form, so anything looked up must be in it too.
QString nombre(const rt::Value& v) { return v.to_string().trimmed().toLower(); }

} // namespace

bool TablasDeEmpresa::leer(rt::Transaction& tr, QString* error)
{
    // Pointers handed out by tabla() and tabla_de_la_base() die here.
    todas_.clear();
    tablas_.clear();
    // Only plain identifiers go into the statements the copy builds from these names.
    static const QRegularExpression identificador(QStringLiteral("^[a-z][a-z0-9_$]*$"));
    // Holds the user's tables alone, without views or system tables. The queries that follow read
    // the whole catalogue and drop the rows whose table is not in this map.
    QMap<QString, Tabla> por_nombre;
    if (!filas(tr,
               QStringLiteral("SELECT r.rdb$relation_name FROM rdb$relations r "
                              "WHERE COALESCE(r.rdb$system_flag, 0) = 0 AND r.rdb$view_blr IS NULL"),
               [&](const QList<rt::Value>& f) {
                   const QString t = nombre(f.value(0));
                   if (identificador.match(t).hasMatch())
                       por_nombre[t].nombre = t;
               },
               error))
        return false;
    if (!filas(tr,
               QStringLiteral("SELECT rf.rdb$relation_name, rf.rdb$field_name, IIF(f.rdb$computed_blr IS NULL, 0, 1), "
                              "f.rdb$field_type, COALESCE(f.rdb$field_scale, 0), COALESCE(f.rdb$character_length, 0), "
                              "IIF(COALESCE(rf.rdb$null_flag, f.rdb$null_flag, 0) = 1, 1, 0), "
                              "IIF(rf.rdb$default_value IS NULL AND f.rdb$default_value IS NULL, 0, 1) "
                              "FROM rdb$relation_fields rf JOIN rdb$fields f ON f.rdb$field_name = rf.rdb$field_source "
                              "ORDER BY rf.rdb$relation_name, rf.rdb$field_position"),
               [&](const QList<rt::Value>& f) {
                   const auto t = por_nombre.find(nombre(f.value(0)));
                   const QString c = nombre(f.value(1));
                   // Computed columns are left out, as they cannot be written. A flag that cannot
                   // be read counts as computed, by the default of 1.
                   if (t != por_nombre.end() && f.value(2).int_or(1) == 0 && identificador.match(c).hasMatch()) {
                       // Both lists grow together: definiciones[i] describes columnas[i].
                       t->columnas.append(c);
                       // The catalogue keeps the scale as a negative number: a NUMERIC(18,2) has
                       // -2 there and 2 here. A column is required if either it or its domain says
                       // so, and the same goes for having a default.
                       t->definiciones.append({.tipo = int(f.value(3).int_or(0)),
                                               .escala = -int(f.value(4).int_or(0)),
                                               .largo = int(f.value(5).int_or(0)),
                                               .obligatoria = f.value(6).int_or(0) == 1,
                                               .con_defecto = f.value(7).int_or(0) == 1});
                   }
               },
               error))
        return false;
    // Sorted by the position in the index, so that a key of several columns keeps its declared
    // order.
    if (!filas(tr,
               QStringLiteral("SELECT rc.rdb$relation_name, s.rdb$field_name FROM rdb$relation_constraints rc "
                              "JOIN rdb$index_segments s ON s.rdb$index_name = rc.rdb$index_name "
                              "WHERE rc.rdb$constraint_type = 'PRIMARY KEY' ORDER BY rc.rdb$relation_name, s.rdb$field_position"),
               [&](const QList<rt::Value>& f) {
                   const auto t = por_nombre.find(nombre(f.value(0)));
                   if (t != por_nombre.end())
                       t->llave.append(nombre(f.value(1)));
               },
               error))
        return false;
    QHash<QString, Referencia> referencias; // by constraint, to gather the columns of one key
    QStringList orden;
    // One row comes for each pair of columns, matched by their position in the two indexes. A
    // foreign key of two columns gives two rows, gathered into one Referencia where columnas[k]
    // refers to columnas_destino[k].
    if (!filas(tr,
               QStringLiteral("SELECT rc.rdb$constraint_name, rc.rdb$relation_name, s.rdb$field_name, "
                              "uq.rdb$relation_name, su.rdb$field_name FROM rdb$relation_constraints rc "
                              "JOIN rdb$ref_constraints ref ON ref.rdb$constraint_name = rc.rdb$constraint_name "
                              "JOIN rdb$relation_constraints uq ON uq.rdb$constraint_name = ref.rdb$const_name_uq "
                              "JOIN rdb$index_segments s ON s.rdb$index_name = rc.rdb$index_name "
                              "JOIN rdb$index_segments su ON su.rdb$index_name = uq.rdb$index_name "
                              "AND su.rdb$field_position = s.rdb$field_position "
                              "WHERE rc.rdb$constraint_type = 'FOREIGN KEY' "
                              "ORDER BY rc.rdb$constraint_name, s.rdb$field_position"),
               [&](const QList<rt::Value>& f) {
                   const QString clave = f.value(0).to_string().trimmed() + u'|' + nombre(f.value(1));
                   // A QHash has no order of its own; this list keeps the query's, so the
                   // references of a table come out the same each time.
                   if (!referencias.contains(clave))
                       orden.append(clave);
                   Referencia& r = referencias[clave];
                   r.tabla = nombre(f.value(3));
                   r.columnas.append(nombre(f.value(2)));
                   r.columnas_destino.append(nombre(f.value(4)));
               },
               error))
        return false;
    for (const QString& clave : orden) {
        // The part of the key after the bar is the table that declares the reference.
        const auto t = por_nombre.find(clave.section(u'|', 1));
        if (t != por_nombre.end())
            t->referencias.append(referencias.value(clave));
    }

    // The change is made in the map itself, not in a copy, because the sort below reads
    // columna_empresa from it. A table with neither column stays in todas_ only.
    for (Tabla& t : por_nombre) {
        if (t.nombre == u"empresas")
            t.columna_empresa = QStringLiteral("id_empresa");
        else if (t.columnas.contains(u"idf_empresa"))
            t.columna_empresa = QStringLiteral("idf_empresa");
        todas_.append(t);
    }

    // Parents first; among tables free to go, alphabetical, so the order does not depend on
    // the catalogue's. A cycle (none today) leaves its tables at the end in name order.
    QMap<QString, QSet<QString>> pendientes;
    for (const Tabla& t : std::as_const(todas_)) {
        if (t.columna_empresa.isEmpty())
            continue;
        QSet<QString>& padres = pendientes[t.nombre];
        // Two kinds of parent are left out because they would never be struck off: the table
        // itself, when it refers to its own rows, and tables without a company column, which are
        // not being sorted.
        for (const Referencia& r : t.referencias)
            if (r.tabla != t.nombre && por_nombre.value(r.tabla).columna_empresa.size() > 0)
                padres.insert(r.tabla);
    }
    // Each round takes the first table by name with no parents pending and strikes it from the
    // others. If c refers to a, and b to c, the order is a, c, b: b comes before c by name but has
    // to wait for it.
    while (!pendientes.isEmpty()) {
        QString libre;
        for (auto it = pendientes.cbegin(); it != pendientes.cend(); ++it)
            if (it.value().isEmpty()) {
                libre = it.key();
                break;
            }
        // With a cycle no table is free; taking the first one anyway makes every round remove a
        // table, so the loop ends.
        if (libre.isEmpty())
            libre = pendientes.firstKey();
        pendientes.remove(libre);
        for (QSet<QString>& padres : pendientes)
            padres.remove(libre);
        tablas_.append(por_nombre.value(libre));
    }
    return true;
}

std::optional<QString> TablasDeEmpresa::Columna::no_cabe(const rt::Value& valor) const
{
    // An empty value is judged only by whether the column is required, even if the column has a
    // default.
    if (valor.is_null())
        return obligatoria ? std::optional<QString>(QStringLiteral("está vacía y exige un valor")) : std::nullopt;
    // The engine's storage of each type (RDB$FIELD_TYPE): whole numbers, scaled or not.
    std::int64_t maximo = 0;
    switch (tipo) {
    case 7: maximo = 32767; break;                  // SMALLINT
    case 8: maximo = 2147483647; break;             // INTEGER
    case 16: maximo = INT64_MAX; break;             // BIGINT, NUMERIC(18,s)
    case 14:                                        // CHAR
    case 37: {                                      // VARCHAR
        const qsizetype caracteres = valor.to_string().size();
        // A length of 0 means that the catalogue gave none, and nothing is checked.
        if (largo > 0 && caracteres > largo)
            return QStringLiteral("tiene %1 caracteres y solo guarda %2").arg(caracteres).arg(largo);
        return std::nullopt;
    }
    // Dates, floating point numbers, blobs and the other types are not judged here and pass.
    default: return std::nullopt;
    }
    const std::optional<rt::Decimal> numero = valor.to_decimal();
    if (!numero || !numero->is_valid())
        return QStringLiteral("tiene «%1», que no es un número").arg(valor.to_string());
    // Refuses digits that would be lost. 12.345 for a scale of 2 changes when rescaled, and is
    // told as 3 decimals where only 2 are kept.
    if (numero->rescaled(escala) != *numero) {
        const int decimales = numero->normalized().scale();
        return QStringLiteral("tiene %1, con %2 decimales, y solo guarda %3")
            .arg(numero->to_string())
            .arg(decimales)
            .arg(escala);
    }
    // The range applies to the whole number that is stored, not to the one shown. In a SMALLINT of
    // scale 2, 327.68 is 32768 and does not fit, while -327.68 is -32768 and does. The lower limit
    // is written as -maximo - 1 so that it does not overflow for BIGINT.
    const std::optional<std::int64_t> escalado = numero->to_scaled(escala);
    if (!escalado || *escalado > maximo || *escalado < -maximo - 1)
        return QStringLiteral("tiene %1, que no cabe en ella").arg(numero->to_string());
    return std::nullopt;
}

const TablasDeEmpresa::Tabla* TablasDeEmpresa::tabla(const QString& nombre) const
{
    // Company tables only, parents first; null for any other table, even if the database has it.
    for (const Tabla& t : tablas_)
        if (t.nombre == nombre)
            return &t;
    return nullptr;
}

const TablasDeEmpresa::Tabla* TablasDeEmpresa::tabla_de_la_base(const QString& nombre) const
{
    // Looks among all the user's tables, with or without a company column.
    for (const Tabla& t : todas_)
        if (t.nombre == nombre)
            return &t;
    return nullptr;
}

} // namespace qz
