#include "companydata/RevisionDeImportacion.h"

#include "core/Log.h"
#include "db/Statement.h"
#include "db/Transaction.h"

// Table and column names come from the database's own catalogue (TablasDeEmpresa admits plain
// identifiers only); every value goes in as a bound parameter.

namespace qz {

namespace {

using Tabla = TablasDeEmpresa::Tabla;
using Referencia = TablasDeEmpresa::Referencia;

// Firebird's SQLCODEs of the refusals an inserted row can meet.
constexpr int k_llave_foranea = -530;
constexpr int k_repetido = -803;
constexpr int k_regla = -297;
constexpr int k_vacia = -625;
constexpr int k_no_cabe = -802;
constexpr int k_conversion = -413;

} // namespace

RevisionDeImportacion::RevisionDeImportacion(rt::Transaction& tr, const TablasDeEmpresa& catalogo, LlaveEnElArchivo en_el_archivo)
    : tr_(tr), catalogo_(catalogo), en_el_archivo_(std::move(en_el_archivo))
{
}

QString RevisionDeImportacion::fila(const Tabla& tabla, const QStringList& columnas, const QList<rt::Value>& valores, qint64 numero)
{
    QStringList llave;
    for (const QString& c : tabla.llave) {
        if (c == tabla.columna_empresa)
            continue;
        const qsizetype i = columnas.indexOf(c);
        if (i < 0 || i >= valores.size() || valores[i].is_null()) {
            llave.clear();
            break;
        }
        llave.append(valores[i].to_string());
    }
    if (llave.isEmpty())
        return QStringLiteral("La fila %1 de la tabla «%2»").arg(numero).arg(tabla.nombre);
    return QStringLiteral("La fila «%1» de la tabla «%2»").arg(llave.join(u'/'), tabla.nombre);
}

QString RevisionDeImportacion::falla_de_la_base(rt::Transaction& tr)
{
    rt::log_error(QStringLiteral("Datos de una empresa: ") + tr.sql_err_text());
    return QStringLiteral("La base de datos no respondió como se esperaba; el detalle quedó en el registro del programa.");
}

QString RevisionDeImportacion::rechazo(const Tabla& tabla, const QStringList& columnas, const QList<rt::Value>& valores, qint64 numero)
{
    const int codigo = tr_.sql_db_code();
    rt::log_error(QStringLiteral("Importación de una empresa, tabla %1: %2").arg(tabla.nombre, tr_.sql_err_text()));
    // The row as the file names it: its key back from the one it was given here.
    QList<rt::Value> del_archivo = valores;
    if (tabla.llave.size() == 1)
        if (const qsizetype i = columnas.indexOf(tabla.llave.first()); i >= 0 && i < del_archivo.size() && !del_archivo[i].is_null())
            del_archivo[i] = en_el_archivo_(tabla.nombre, del_archivo[i].to_string());
    const QString cual = fila(tabla, columnas, del_archivo, numero);
    switch (codigo) {
    case k_llave_foranea:
        // Which of its references finds no row: asked one by one, only now that one failed.
        for (const Referencia& r : tabla.referencias) {
            rt::Args args;
            QStringList condiciones;
            bool completa = true;
            for (qsizetype k = 0; k < r.columnas.size() && completa; ++k) {
                const qsizetype i = columnas.indexOf(r.columnas[k]);
                completa = i >= 0 && i < valores.size() && !valores[i].is_null();
                if (completa) {
                    args.append(valores[i]);
                    condiciones.append(r.columnas_destino[k] + QStringLiteral(" = ?"));
                }
            }
            if (!completa)
                continue;
            std::int64_t n = 0;
            if (tr_.select_into(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(r.tabla, condiciones.join(QStringLiteral(" AND "))),
                                args, {n})
                    == 0
                && n == 0) {
                QStringList propias, referidos;
                for (qsizetype k = 0; k < r.columnas.size(); ++k)
                    if (r.columnas[k] != tabla.columna_empresa) {
                        propias.append(r.columnas[k]);
                        referidos.append(args[k].to_string());
                    }
                return QStringLiteral("%1 se refiere en la columna «%2» a «%3», una fila de la tabla «%4» que el archivo no trae.")
                    .arg(cual, propias.join(QStringLiteral(", ")), referidos.join(u'/'), r.tabla);
            }
        }
        return cual + QStringLiteral(" se refiere a una fila que el archivo no trae.");
    case k_repetido: return cual + QStringLiteral(" repite un valor que en su tabla no puede repetirse.");
    case k_regla: return cual + QStringLiteral(" no cumple una de las reglas de su tabla (por ejemplo, un monto negativo).");
    case k_vacia: return cual + QStringLiteral(" deja vacía una columna que exige un valor.");
    case k_no_cabe:
    case k_conversion: return cual + QStringLiteral(" tiene un valor que no cabe en su columna.");
    default: return QStringLiteral("La base de datos no aceptó %1; el detalle quedó en el registro del programa.").arg(cual.toLower());
    }
}

RevisionDeImportacion::Guarda RevisionDeImportacion::guarda(const Tabla& tabla, const Referencia& r) const
{
    const Tabla* destino = catalogo_.tabla(r.tabla);
    if (!destino || destino->columna_empresa.isEmpty())
        return Guarda::Ninguna;
    bool propias = false;
    for (qsizetype k = 0; k < r.columnas.size(); ++k) {
        if (r.columnas[k] != tabla.columna_empresa)
            propias = true;
        else if (r.columnas_destino[k] == destino->columna_empresa)
            return Guarda::LaLlaveForanea;
    }
    if (!propias)
        return Guarda::Ninguna; // the company column itself, checked row by row as the file was read
    if (r.columnas.size() == 1 && destino->llave == r.columnas_destino)
        return Guarda::EnElArchivo;
    return Guarda::EnLaBase;
}

QString RevisionDeImportacion::ajena(const QString& fila, const QString& tabla, const QStringList& columnas, const QStringList& referidos,
                                     const QString& destino)
{
    return QStringLiteral("La fila «%1» de la tabla «%2» se refiere en la columna «%3» a «%4», una fila de la tabla «%5» "
                          "que el archivo no trae: es de otra empresa de esta base de datos.")
        .arg(fila, tabla, columnas.join(QStringLiteral(", ")), referidos.join(u'/'), destino);
}

std::optional<QString> RevisionDeImportacion::fuera_del_archivo(const Tabla& tabla, const Referencia& r, const QStringList& columnas,
                                                                const QList<rt::Value>& valores)
{
    const qsizetype i = columnas.indexOf(r.columnas.first());
    const rt::Value referido = valores.value(i);
    std::int64_t n = 0;
    if (tr_.select_into(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(r.tabla, r.columnas_destino.first()), {referido}, {n})
        != 0)
        return falla_de_la_base(tr_);
    if (n == 0)
        return std::nullopt;
    // The row by its key as the file gives it: the values have not been given this database's keys yet.
    QStringList llave;
    for (const QString& c : tabla.llave_o_primera())
        if (c != tabla.columna_empresa)
            llave.append(valores.value(columnas.indexOf(c)).to_string());
    return ajena(llave.join(u'/'), tabla.nombre, r.columnas, {referido.to_string()}, r.tabla);
}

std::optional<QString> RevisionDeImportacion::referencias_ajenas(const QString& empresa, const QSet<QString>& tablas_del_archivo)
{
    for (const Tabla& t : catalogo_.tablas()) {
        if (!tablas_del_archivo.contains(t.nombre))
            continue;
        const QStringList llave = t.llave_o_primera();
        for (const Referencia& r : t.referencias) {
            if (guarda(t, r) != Guarda::EnLaBase)
                continue;
            const Tabla* destino = catalogo_.tabla(r.tabla);
            QStringList propias, junta, no_nulas;
            for (qsizetype k = 0; k < r.columnas.size(); ++k) {
                junta.append(QStringLiteral("d.%1 = t.%2").arg(r.columnas_destino[k], r.columnas[k]));
                if (r.columnas[k] != t.columna_empresa) {
                    propias.append(r.columnas[k]);
                    no_nulas.append(QStringLiteral("t.%1 IS NOT NULL").arg(r.columnas[k]));
                }
            }
            QStringList seleccion;
            for (const QString& c : llave + propias)
                seleccion.append(QStringLiteral("t.") + c);
            rt::Statement st(tr_, QStringLiteral("SELECT FIRST 1 %1 FROM %2 t WHERE t.%3 = ? AND %4 "
                                                 "AND NOT EXISTS (SELECT 1 FROM %5 d WHERE %6 AND d.%7 = ?)")
                                      .arg(seleccion.join(QStringLiteral(", ")), t.nombre, t.columna_empresa,
                                           no_nulas.join(QStringLiteral(" AND ")), destino->nombre,
                                           junta.join(QStringLiteral(" AND ")), destino->columna_empresa));
            QList<rt::Value> f;
            int rc = st.open({empresa, empresa});
            if (rc == 0)
                rc = st.fetch(f);
            if (rc == 100)
                continue;
            if (rc != 0)
                return falla_de_la_base(tr_);
            QStringList referidos;
            for (qsizetype k = llave.size(); k < f.size(); ++k)
                referidos.append(f[k].to_string());
            return ajena(llave_de_fila(t, f.mid(0, llave.size())), t.nombre, propias, referidos, destino->nombre);
        }
    }
    return std::nullopt;
}

std::optional<QString> RevisionDeImportacion::documentos_descuadrados(const QString& empresa)
{
    // The books' rule: a document's lines add up to the same on both sides.
    rt::Statement st(tr_, QStringLiteral("SELECT FIRST 1 idf_documento_contable, debe, haber FROM resumenes_de_documentos "
                                         "WHERE empresa_del_documento = ? AND descuadrado = 'S'"));
    QList<rt::Value> f;
    int rc = st.open({empresa});
    if (rc == 0)
        rc = st.fetch(f);
    if (rc == 100)
        return std::nullopt;
    if (rc != 0)
        return falla_de_la_base(tr_);
    const QString documento = f.value(0).to_string();
    rt::Value numero, periodo;
    if (tr_.select_into(QStringLiteral("SELECT d.secuencia_mes_fiscal, p.nombre FROM documentos_contables d "
                                       "LEFT JOIN periodos_mensuales p ON p.id_periodo_mensual = d.idf_periodo_mensual "
                                       "WHERE d.id_documento_contable = ?"),
                        {documento}, {numero, periodo})
        != 0)
        return falla_de_la_base(tr_);
    return QStringLiteral("El documento «%1» (número %2 del período «%3») no cuadra: sus líneas suman %4 en el debe y %5 en el "
                          "haber.")
        .arg(en_el_archivo_(QStringLiteral("documentos_contables"), documento), numero.to_string(), periodo.to_string(),
             f.value(1).to_string(), f.value(2).to_string());
}

QString RevisionDeImportacion::llave_de_fila(const Tabla& tabla, const QList<rt::Value>& llave) const
{
    QStringList partes;
    const QStringList columnas = tabla.llave_o_primera();
    for (qsizetype k = 0; k < columnas.size(); ++k)
        if (columnas[k] != tabla.columna_empresa)
            partes.append(llave.value(k).to_string());
    if (partes.size() == 1 && tabla.llave.size() == 1)
        return en_el_archivo_(tabla.nombre, partes.first());
    return partes.join(u'/');
}

} // namespace qz
