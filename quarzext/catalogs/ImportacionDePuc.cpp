/*
 * Turns a CSV chart of accounts into rows of cuentas_puc in two separate steps. leer decodes the
 * bytes, maps the header, checks the lines against the types that leer_tipos fetched, and hands
 * over either a full list or the faults. escribir then takes that list and updates or inserts row
 * by row in the caller's transaction, stopping at the first refusal. The intended order is
 * leer_tipos, leer, escribir, with texto turning the faults into a message.
 */
#include "catalogs/ImportacionDePuc.h"

#include "accounting/EscritorDeDocumentos.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "processes/LectorCsv.h"
#include "text/CodificacionDeTexto.h"

#include <QSet>

#include <algorithm>
#include <array>

namespace qz {

namespace {

// These values index both k_columnas and the positions found in the header, so the names must keep
// this order. The required columns come first, which lets one loop from Codigo to Nombre check
// them; Columnas is the count.
enum Columna { Codigo, Nombre, Tipo, Activa, Columnas };
const std::array<QString, Columnas> k_columnas = {QStringLiteral("codigo"), QStringLiteral("nombre"), QStringLiteral("tipo"),
                                                  QStringLiteral("activa")};

} // namespace

// The map is emptied before the query, so a refused query leaves it empty instead of holding older
// types.
QString ImportacionDePuc::leer_tipos(rt::Transaction& tr, QHash<QString, QString>* tipos)
{
    tipos->clear();
    rt::Statement s(tr, QStringLiteral("SELECT id_tipo_de_cuenta, nombre FROM tipos_de_cuenta"));
    if (s.open({}) != 0)
        return EscritorDeDocumentos::respuesta_de_la_base(tr);
    QList<rt::Value> f;
    while (s.fetch(f) == 0)
        tipos->insert(f.value(0).to_string().trimmed(), f.value(1).to_string().trimmed());
    return {};
}

// A failure to decode or to split the text ends the reading with that one fault. Past that point
// faults are gathered, first for the header and then for the lines, so the user can correct many
// at once.
QList<ImportacionDePuc::Falta> ImportacionDePuc::leer(const QByteArray& bytes, const QHash<QString, QString>& tipos, QList<Cuenta>* cuentas)
{
    cuentas->clear();
    QString error;
    int linea_error = 0;
    const std::optional<QString> texto = CodificacionDeTexto::decodificar(bytes, {}, &error, &linea_error);
    if (!texto)
        return {{linea_error, error}};
    QList<LectorCsv::Fila> filas;
    if (!LectorCsv::leer(*texto, LectorCsv::separador(*texto), &filas, &error, &linea_error))
        return {{linea_error, error}};
    if (filas.isEmpty())
        return {{1, QStringLiteral("El archivo está vacío.")}};

    QList<Falta> faltas;
    const LectorCsv::Fila& encabezado = filas.first();
    // Holds the position of each known column in the header, -1 when absent. A header
    // "nombre;codigo" gives Codigo 1, Nombre 0, and -1 for Tipo and Activa, so the columns may
    // come in any order.
    std::array<int, Columnas> donde;
    donde.fill(-1);
    for (int i = 0; i < encabezado.campos.size(); ++i) {
        const auto c = std::find(k_columnas.begin(), k_columnas.end(), LectorCsv::nombre_de_columna(encabezado.campos[i]));
        // A column with an unknown name is ignored, but it still counts towards the number of
        // fields a line must have.
        if (c == k_columnas.end())
            continue;
        int& columna = donde[std::size_t(c - k_columnas.begin())];
        if (columna >= 0)
            faltas.append({encabezado.linea, QStringLiteral("La columna «%1» está dos veces.").arg(*c)});
        columna = i;
    }
    for (int c = Codigo; c <= Nombre; ++c)
        if (donde[std::size_t(c)] < 0)
            faltas.append({encabezado.linea, QStringLiteral("Falta la columna «%1».").arg(k_columnas[std::size_t(c)])});
    // Without a sound header the fields cannot be told apart, so the lines are not looked at.
    if (!faltas.isEmpty())
        return faltas;
    if (filas.size() == 1)
        return {{encabezado.linea, QStringLiteral("El archivo no tiene cuentas, solo el encabezado.")}};

    // A type is written as its key or its name, in any case.
    QHash<QString, QString> tipo_por_texto;
    // Keys and names share one upper-case lookup that leads to the key, so with a type 0001 named
    // "Activo" both "0001" and "activo" give 0001.
    for (auto t = tipos.cbegin(); t != tipos.cend(); ++t) {
        tipo_por_texto.insert(t.key().toUpper(), t.key());
        tipo_por_texto.insert(t.value().toUpper(), t.key());
    }
    QHash<QString, int> linea_del_codigo;
    for (qsizetype f = 1; f < filas.size(); ++f) {
        const LectorCsv::Fila& fila = filas[f];
        const int n = fila.linea;
        // With the header "codigo,nombre", an unquoted "1105,Caja, menor" has three fields against
        // two. The line is skipped because its values may sit under the wrong columns and would
        // raise misleading faults.
        if (fila.campos.size() != encabezado.campos.size()) {
            faltas.append({n, QStringLiteral("La línea tiene %1 campos y el encabezado %2: ¿una coma o un punto y coma fuera de comillas?")
                                  .arg(fila.campos.size())
                                  .arg(encabezado.campos.size())});
            continue;
        }
        const auto campo = [&](Columna c) { return fila.campos.value(donde[c]).trimmed(); };
        const auto falta = [&](const QString& t) { faltas.append({n, t}); };
        Cuenta cuenta{.linea = n, .codigo = campo(Codigo), .nombre = campo(Nombre).simplified()};
        if (cuenta.codigo.isEmpty())
            falta(QStringLiteral("La línea no tiene código."));
        else if (cuenta.codigo.size() > 20)
            falta(QStringLiteral("El código «%1» pasa de 20 caracteres.").arg(cuenta.codigo));
        else if (const auto antes = linea_del_codigo.constFind(cuenta.codigo); antes != linea_del_codigo.cend())
            falta(QStringLiteral("El código «%1» ya está en la línea %2.").arg(cuenta.codigo).arg(*antes));
        else
            linea_del_codigo.insert(cuenta.codigo, n);
        if (cuenta.nombre.isEmpty())
            falta(QStringLiteral("La cuenta «%1» no tiene nombre.").arg(cuenta.codigo));
        else if (cuenta.nombre.size() > 200)
            falta(QStringLiteral("El nombre de la cuenta «%1» pasa de 200 caracteres.").arg(cuenta.codigo));
        // The position is tested first because campo needs a real index; without the column the
        // type stays unset.
        if (donde[Tipo] >= 0) {
            const QString tipo = campo(Tipo);
            if (tipo.isEmpty())
                cuenta.tipo = QString();
            else if (const auto t = tipo_por_texto.constFind(tipo.toUpper()); t != tipo_por_texto.cend())
                cuenta.tipo = *t;
            else
                falta(QStringLiteral("El tipo de cuenta «%1» no existe: escriba su código (0001) o su nombre.").arg(tipo));
        }
        // An empty field leaves activa unset, just like a missing column: escribir then keeps the
        // stored flag, or uses "S" for a new account.
        if (donde[Activa] >= 0) {
            const QString activa = campo(Activa).toUpper();
            if (activa == u"S" || activa == u"N")
                cuenta.activa = activa;
            else if (!activa.isEmpty())
                falta(QStringLiteral("«%1» en la columna activa: escriba S o N.").arg(campo(Activa)));
        }
        cuentas->append(cuenta);
    }
    // Rows with faults were added too, so the list is emptied here and the caller cannot write
    // part of a file.
    if (!faltas.isEmpty())
        cuentas->clear();
    return faltas;
}

// Expects the list as leer leaves it. On an error the rows already written stay pending in `tr`,
// so the caller must decide on the rollback, and the counts then include the row that failed.
QString ImportacionDePuc::escribir(rt::Transaction& tr, const QList<Cuenta>& cuentas, Resultado* resultado)
{
    *resultado = {};
    QSet<QString> guardadas;
    {
        // The inner block ends the statement's life before the writes begin on the same
        // transaction.
        rt::Statement s(tr, QStringLiteral("SELECT id_cuenta_puc FROM cuentas_puc"));
        if (s.open({}) != 0)
            return EscritorDeDocumentos::respuesta_de_la_base(tr);
        QList<rt::Value> f;
        while (s.fetch(f) == 0)
            guardadas.insert(f.value(0).to_string());
    }
    for (int i = 0; i < cuentas.size(); ++i) {
        const Cuenta& c = cuentas[i];
        // The order comes from the place in the list, not from the file line: the first account
        // gets 1 even though the header stands above it.
        const std::int32_t orden = i + 1;
        int rc = 0;
        // The stored codes choose between update and insert. In the update a null flag falls
        // through COALESCE to the value already in the row.
        if (guardadas.contains(c.codigo)) {
            // An empty or missing optional column leaves the stored value as it is.
            rc = tr.execute(QStringLiteral("UPDATE cuentas_puc SET nombre = ?, orden = ?, "
                                           "idf_tipo_de_cuenta = IIF(CAST(? AS CHAR(1)) = 'S', CAST(? AS VARCHAR(40)), idf_tipo_de_cuenta), "
                                           "activa = COALESCE(CAST(? AS CHAR(1)), activa) WHERE id_cuenta_puc = ?"),
                            {c.nombre, orden, QString::fromLatin1(c.tipo ? "S" : "N"),
                             c.tipo && !c.tipo->isEmpty() ? rt::Value(*c.tipo) : rt::Value(), c.activa ? rt::Value(*c.activa) : rt::Value(),
                             c.codigo});
            ++resultado->actualizadas;
        } else {
            rc = tr.execute(QStringLiteral("INSERT INTO cuentas_puc (id_cuenta_puc, nombre, orden, idf_tipo_de_cuenta, activa) "
                                           "VALUES (?, ?, ?, ?, ?)"),
                            {c.codigo, c.nombre, orden, c.tipo && !c.tipo->isEmpty() ? rt::Value(*c.tipo) : rt::Value(),
                             c.activa.value_or(QStringLiteral("S"))});
            // A code inserted here counts as stored from now on, so a repeat in the list would
            // update it instead of inserting it twice.
            guardadas.insert(c.codigo);
            ++resultado->nuevas;
        }
        if (rc != 0)
            return QStringLiteral("La cuenta «%1» de la línea %2: %3").arg(c.codigo).arg(c.linea).arg(EscritorDeDocumentos::respuesta_de_la_base(tr));
    }
    return {};
}

// With 23 faults the text has twenty lines and then "... y 3 más." A fault whose line is 0 is
// shown without the "Línea" prefix.
QString ImportacionDePuc::texto(const QList<Falta>& faltas)
{
    QStringList lineas;
    for (const Falta& f : faltas.mid(0, 20))
        lineas.append(f.linea > 0 ? QStringLiteral("Línea %1: %2").arg(f.linea).arg(f.texto) : f.texto);
    if (faltas.size() > 20)
        lineas.append(QStringLiteral("... y %1 más.").arg(faltas.size() - 20));
    return lineas.join(u'\n');
}

} // namespace qz
