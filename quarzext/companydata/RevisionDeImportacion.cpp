/*
 * Turns the database's refusals during a company import into sentences for the user, and looks for
 * faults the engine itself accepts. A failed insert goes to rechazo(), which picks the sentence by
 * SQLCODE and asks regla() about a broken CHECK. guarda() sorts each foreign key by what keeps it
 * within the company: fuera_del_archivo() serves the kind settled before a row is written,
 * referencias_ajenas() the kind settled afterwards. The checks answer nothing for a pass, and a
 * text for the first fault or for a failed query. All work on one transaction, whose last error
 * has to be read before another statement runs on it.
 */
#include "companydata/RevisionDeImportacion.h"

#include "core/Log.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <ibase.h>

#include <QRegularExpression>

// Table and column names come from the database's own catalogue (TablasDeEmpresa admits plain
// identifiers only); every value goes in as a bound parameter.

namespace qz {

namespace {

using Tabla = TablasDeEmpresa::Tabla;
using Referencia = TablasDeEmpresa::Referencia;

// Firebird's SQLCODEs of the refusals an inserted row can meet.
constexpr int k_llave_foranea = -530;
// Covers primary keys as well as unique constraints and indexes.
constexpr int k_repetido = -803;
constexpr int k_regla = -297;
// Covers both a null in a NOT NULL column and a value refused by a domain's CHECK; rechazo() tells
// them apart by the texts of the error.
constexpr int k_vacia = -625;
// Arithmetic overflow and string truncation share this code.
constexpr int k_no_cabe = -802;
// A value the engine could not convert to the column's type, such as letters where a number goes.
constexpr int k_conversion = -413;

// The rules the import's tables declare by name, each said as what the row does wrong.
const std::pair<const char*, const char*> k_reglas[] = {
    {"CK_APLICACIONES_A_OTRO", "aplica un documento a sí mismo"},
    {"CK_APLICACIONES_VALORES", "tiene un monto aplicado negativo"},
    {"CK_TIPOS_LADO_Y_EFECTO", "tiene lado de cuentas por pagar o cobrar sin efecto, o efecto sin lado"},
    {"CK_ACTIVOS_VALORES", "tiene un valor residual mayor que su costo, o una depreciación inicial mayor que lo que se puede "
                           "depreciar"},
    {"CK_ACTIVOS_FECHAS", "tiene una fecha de baja anterior a la de adquisición"},
    {"CK_MONEDAS_TEXTOS", "deja en blanco el código o la descripción"},
    {"CK_ORIGENES_TEXTOS", "deja en blanco el nombre corto o el nombre"},
    {"CK_CUADRATICAS_TEXTOS", "deja en blanco el código, el nombre corto o el nombre"},
    {"CK_SUCURSALES_TEXTOS", "deja en blanco el código o el nombre"},
    {"CK_PERIODOS_CONCILIACION", "no tiene nombre o su mes no es válido"},
    {"CK_PERIODOS_CORRELATIVO", "tiene un número de período que no está entre 1 y 13 (ni entre 101 y 113)"},
    {"CK_RETENCION_ISR_TRAMO", "tiene un límite superior del tramo que no es mayor que el inferior"},
    {"CK_RETENCION_ISR_PORCENTAJE", "tiene un porcentaje que no está entre 0 y 100"},
    {"CK_TIPOS_CLASIFICACION", "tiene una clasificación que no está entre 1 y 6"},
};

// The first part of an engine error that carries `codigo`, or null when none does. The pointer
// goes into the caller's list, so it is good only while that list lives.
const rt::Transaction::ErrorPart* parte(const QList<rt::Transaction::ErrorPart>& partes, long codigo)
{
    for (const auto& p : partes)
        if (p.code == codigo)
            return &p;
    return nullptr;
}

// The first row a query answers: 0 with it in `f`, 100 when there is none, -1 when it failed.
int primera_fila(rt::Transaction& tr, const QString& sql, const rt::Args& args, QList<rt::Value>& f)
{
    // `f` means something only when the answer is 0. Callers must tell 100 from -1: the first is a
    // check that found nothing wrong, the second a check that did not run.
    rt::Statement st(tr, sql);
    int rc = st.open(args);
    if (rc == 0)
        rc = st.fetch(f);
    // The code of open() is passed on as it is when it is not 0, without a fetch.
    return rc;
}

// A rule declared with its column (a name the engine made up) said from its own text: the
// column, and what it admits.
QString regla_por_su_texto(QString fuente, const QStringList& columnas, const QList<rt::Value>& valores)
{
    // Line breaks and runs of blanks become one space, so a rule written over several lines still
    // meets the patterns below, which are anchored at both ends.
    fuente = fuente.simplified();
    static const QRegularExpression envoltura(QStringLiteral(R"(^CHECK\s*\((.*)\)$)"), QRegularExpression::CaseInsensitiveOption);
    if (const auto m = envoltura.match(fuente); m.hasMatch())
        fuente = m.captured(1).trimmed();
    // The row's value for a column of the rule, in quotes and cut to 40 characters. The rule's
    // text may have the column in capitals while `columnas` is in lower case, hence toLower(). A
    // column the row lacks, or a null, gives empty quotes.
    const auto valor = [&](const QString& columna) {
        const qsizetype i = columnas.indexOf(columna.toLower());
        const QString v = i >= 0 && i < valores.size() && !valores[i].is_null() ? valores[i].to_string() : QString();
        return QStringLiteral("«%1»").arg(v.left(40));
    };
    // Each pattern takes one whole simple condition. With the wrapper gone, "CHECK (VALOR >= 0)"
    // is "VALOR >= 0" and matches here; "VALOR >= 0 AND VALOR < 10" matches none of the five and
    // is quoted as it stands at the end.
    static const QRegularExpression no_negativo(QStringLiteral(R"(^(\w+)\s*>=\s*0$)"));
    static const QRegularExpression positivo(QStringLiteral(R"(^(\w+)\s*>\s*0$)"));
    static const QRegularExpression entre(QStringLiteral(R"(^(\w+)\s+BETWEEN\s+(\S+)\s+AND\s+(\S+)$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression uno_de(QStringLiteral(R"(^(\w+)\s+IN\s*\((.*)\)$)"), QRegularExpression::CaseInsensitiveOption);
    // The form a rule against blank texts takes: CHAR_LENGTH(TRIM(NOMBRE)) > 0 yields the column
    // «nombre».
    static const QRegularExpression en_blanco(QStringLiteral(R"(^CHAR_LENGTH\s*\(\s*TRIM\s*\(\s*(\w+)\s*\)\s*\)\s*>\s*0$)"),
                                              QRegularExpression::CaseInsensitiveOption);
    // The arguments go in one call of arg(), which fills the places in a single pass. A value from
    // the file that itself holds "%1" is therefore not taken for a place to fill, as it could be
    // in a chain of calls.
    if (const auto m = no_negativo.match(fuente); m.hasMatch())
        return QStringLiteral("tiene en la columna «%1» un valor negativo (%2)").arg(m.captured(1).toLower(), valor(m.captured(1)));
    if (const auto m = positivo.match(fuente); m.hasMatch())
        return QStringLiteral("tiene en la columna «%1» %2, y debe ser mayor que cero").arg(m.captured(1).toLower(), valor(m.captured(1)));
    if (const auto m = entre.match(fuente); m.hasMatch())
        return QStringLiteral("tiene en la columna «%1» %2, fuera de %3 a %4")
            .arg(m.captured(1).toLower(), valor(m.captured(1)), m.captured(2), m.captured(3));
    // The list is shown without its quotes: IN ('A', 'B') is said as (A, B).
    if (const auto m = uno_de.match(fuente); m.hasMatch())
        return QStringLiteral("tiene en la columna «%1» %2, que no es uno de los valores que admite (%3)")
            .arg(m.captured(1).toLower(), valor(m.captured(1)), m.captured(2).remove(u'\'').simplified());
    if (const auto m = en_blanco.match(fuente); m.hasMatch())
        return QStringLiteral("deja en blanco la columna «%1»").arg(m.captured(1).toLower());
    // A condition of any other shape is quoted, up to 200 characters, rather than interpreted.
    return QStringLiteral("no cumple la regla de su tabla «%1»").arg(fuente.left(200));
}

} // namespace

// The transaction and the catalogue are held by reference and must outlive this object; the
// function is moved in and owned.
RevisionDeImportacion::RevisionDeImportacion(rt::Transaction& tr, const TablasDeEmpresa& catalogo, LlaveEnElArchivo en_el_archivo)
    : tr_(tr), catalogo_(catalogo), en_el_archivo_(std::move(en_el_archivo))
{
}

QString RevisionDeImportacion::fila(const Tabla& tabla, const QStringList& columnas, const QList<rt::Value>& valores, qint64 numero)
{
    // Gathers the key's values in the key's own order. A key of (idf_empresa, codigo, linea) with
    // codigo 12 and linea 3 gives «12/3».
    QStringList llave;
    for (const QString& c : tabla.llave) {
        if (c == tabla.columna_empresa)
            continue;
        const qsizetype i = columnas.indexOf(c);
        // One missing or null part spoils the whole key, so the parts already gathered are dropped
        // too: half a key could name several rows. The row is then told by its number.
        if (i < 0 || i >= valores.size() || valores[i].is_null()) {
            llave.clear();
            break;
        }
        llave.append(valores[i].to_string());
    }
    // Also reached when the company column is the table's whole key, since the loop skips it.
    if (llave.isEmpty())
        return QStringLiteral("La fila %1 de la tabla «%2»").arg(numero).arg(tabla.nombre);
    return QStringLiteral("La fila «%1» de la tabla «%2»").arg(llave.join(u'/'), tabla.nombre);
}

QString RevisionDeImportacion::falla_de_la_base(rt::Transaction& tr)
{
    // The engine's text is taken from the transaction's last error, so this has to be called right
    // after the statement that failed, before another one runs on `tr`.
    rt::log_error(QStringLiteral("Datos de una empresa: ") + tr.sql_err_text());
    return QStringLiteral("La base de datos no respondió como se esperaba; el detalle quedó en el registro del programa.");
}

QString RevisionDeImportacion::rechazo(const Tabla& tabla, const QStringList& columnas, const QList<rt::Value>& valores, qint64 numero)
{
    // Kept before anything else, because the branches below may run queries on this same
    // transaction, and those would leave their own outcome in place of the insert's.
    const int codigo = tr_.sql_db_code();
    rt::log_error(QStringLiteral("Importación de una empresa, tabla %1: %2").arg(tabla.nombre, tr_.sql_err_text()));
    // The row as the file names it: its key back from the one it was given here.
    QList<rt::Value> del_archivo = valores;
    // Only a one-column key is turned back into the file's. The change is made in a copy: the
    // foreign key queries and regla() below need `valores` with the keys that were really sent to
    // the database.
    if (tabla.llave.size() == 1)
        if (const qsizetype i = columnas.indexOf(tabla.llave.first()); i >= 0 && i < del_archivo.size() && !del_archivo[i].is_null())
            del_archivo[i] = en_el_archivo_(tabla.nombre, del_archivo[i].to_string());
    const QString cual = fila(tabla, columnas, del_archivo, numero);
    switch (codigo) {
    case k_llave_foranea:
        // Which of its references finds no row: asked one by one, only now that one failed.
        for (const Referencia& r : tabla.referencias) {
            // `args` and `condiciones` grow together, one entry for each column of the reference,
            // so the placeholders and the bound values stay in the same order.
            rt::Args args;
            QStringList condiciones;
            bool completa = true;
            for (qsizetype k = 0; k < r.columnas.size() && completa; ++k) {
                const qsizetype i = columnas.indexOf(r.columnas[k]);
                // A foreign key with a null in any of its columns is not checked by the engine, so
                // such a reference cannot be the one that failed. A column absent from the row is
                // treated the same way.
                completa = i >= 0 && i < valores.size() && !valores[i].is_null();
                if (completa) {
                    args.append(valores[i]);
                    condiciones.append(r.columnas_destino[k] + QStringLiteral(" = ?"));
                }
            }
            if (!completa)
                continue;
            std::int64_t n = 0;
            // Asked on the import's own transaction, so rows it has already written count as
            // present. If the query itself fails, this reference is passed over and the next one
            // is tried; the refusal is still told, in general words, after the loop.
            if (tr_.select_into(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(r.tabla, condiciones.join(QStringLiteral(" AND "))),
                                args, {n})
                    == 0
                && n == 0) {
                // The company column is left out of the sentence. `completa` held for every
                // column, so args[k] is the value of r.columnas[k].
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
        // Reached when every complete reference does find its row, or when the queries could not
        // tell.
        return cual + QStringLiteral(" se refiere a una fila que el archivo no trae.");
    case k_repetido: return cual + QStringLiteral(" repite un valor que en su tabla no puede repetirse.");
    case k_regla: return cual + u' ' + regla(columnas, valores) + u'.';
    case k_vacia: {
        // A column that takes no null, or a value its domain's rule does not admit.
        const auto* p = parte(tr_.sql_err_parts(), isc_not_valid);
        // The first text of this error names the column with its table, each in quotes:
        // "MONEDAS"."CODIGO" loses the quotes, is split at the dot, and the last piece gives
        // codigo. Without the error part the list is empty, and value(-1) below then yields an
        // empty name instead of failing.
        const QStringList nombres = p && !p->texts.isEmpty() ? QString(p->texts[0]).remove(u'"').split(u'.') : QStringList();
        const QString columna = nombres.value(nombres.size() - 1).toLower();
        // The second text is the value refused; the engine writes a null as *** null ***, which is
        // what separates an empty column from a value the domain's rule turns down.
        const QString valor = p ? p->texts.value(1) : QString();
        if (!p || valor == u"*** null ***")
            return columna.isEmpty() ? cual + QStringLiteral(" deja vacía una columna que exige un valor.")
                                     : cual + QStringLiteral(" deja vacía la columna «%1», que exige un valor.").arg(columna);
        return cual + QStringLiteral(" tiene en la columna «%1» el valor «%2», que la columna no admite.").arg(columna, valor.left(40));
    }
    // Overflow, truncation and failed conversion end in the same sentence, which names no column.
    case k_no_cabe:
    case k_conversion: return cual + QStringLiteral(" tiene un valor que no cabe en su columna.");
    default: return QStringLiteral("La base de datos no aceptó %1; el detalle quedó en el registro del programa.").arg(cual.toLower());
    }
}

QString RevisionDeImportacion::regla(const QStringList& columnas, const QList<rt::Value>& valores)
{
    // The name of the broken constraint is the first text of the error. It is copied out here,
    // before the query below uses the transaction, and put in capitals to compare with k_reglas.
    const auto* p = parte(tr_.sql_err_parts(), isc_check_constraint);
    const QString nombre = p ? p->texts.value(0).trimmed().toUpper() : QString();
    // The phrases have no subject and no full stop: rechazo() puts the row before them and the
    // stop after.
    for (const auto& [restriccion, frase] : k_reglas)
        if (nombre == QLatin1String(restriccion))
            return QString::fromUtf8(frase);
    // A constraint missing from k_reglas is looked up by name. Firebird carries out a CHECK
    // through system triggers, one for inserts and one for updates, that hold the same source
    // text; FIRST 1 takes either.
    rt::Value fuente;
    if (!nombre.isEmpty() &&
        tr_.select_into(QStringLiteral("SELECT FIRST 1 t.RDB$TRIGGER_SOURCE FROM RDB$CHECK_CONSTRAINTS c JOIN RDB$TRIGGERS t "
                                       "ON t.RDB$TRIGGER_NAME = c.RDB$TRIGGER_NAME WHERE c.RDB$CONSTRAINT_NAME = ?"),
                        {rt::Value(nombre)}, {fuente}) == 0 &&
        !fuente.is_null())
        return regla_por_su_texto(fuente.to_string(), columnas, valores);
    // Left for when the engine gave no name, or the source could not be read or is null: the name
    // alone is said.
    return QStringLiteral("no cumple la regla «%1» de su tabla").arg(nombre.toLower());
}

std::optional<QString> RevisionDeImportacion::aplicaciones_indebidas(const QString& empresa)
{
    // Two queries, each bringing back one offending row at most: first the kinds of the two
    // documents, then the sums. The second runs only if the first finds nothing.
    const QString tabla = QStringLiteral("aplicaciones_de_documentos");
    const QString documentos = QStringLiteral("documentos_contables");
    // Keys read from the database are the ones given here; both helpers turn them back to the
    // file's before they are shown.
    const auto fila = [&](const rt::Value& id) {
        return QStringLiteral("La fila «%1» de la tabla «%2»").arg(en_el_archivo_(tabla, id.to_string()), tabla);
    };
    const auto documento = [&](const rt::Value& id) { return en_el_archivo_(documentos, id.to_string()); };
    // Between a credit (a payment, a credit note) and a charge of the same side: payables
    // with payables, receivables with receivables.
    {
        QList<rt::Value> f;
        // The types come by LEFT JOIN and are compared with IS DISTINCT FROM, so a document with
        // no type, whose effect is null, is caught as well. With an inner join or a plain <> it
        // would slip through unseen. In the result, columns 3 and 4 are the side and effect of the
        // applied document, 5 and 6 those of the document it is applied to.
        const int rc = primera_fila(tr_, QStringLiteral(
                                  "SELECT FIRST 1 a.id_aplicacion_de_documento, c.id_documento_contable, d.id_documento_contable, "
                                  "tc.lado_cxx, tc.efecto_cxx, td.lado_cxx, td.efecto_cxx "
                                  "FROM aplicaciones_de_documentos a "
                                  "JOIN documentos_contables c ON c.id_documento_contable = a.idf_documento_contable "
                                  "JOIN documentos_contables d ON d.id_documento_contable = a.idf_documento_aplicado "
                                  "LEFT JOIN tipos_de_documento tc ON tc.id_tipo_de_documento = c.idf_tipo_de_documento "
                                  "LEFT JOIN tipos_de_documento td ON td.id_tipo_de_documento = d.idf_tipo_de_documento "
                                  "WHERE a.idf_empresa = ? AND (tc.efecto_cxx IS DISTINCT FROM 'B' OR td.efecto_cxx IS DISTINCT "
                                  "FROM 'A' OR tc.lado_cxx IS DISTINCT FROM td.lado_cxx)"), {empresa}, f);
        // 100 is the good outcome here, no offending row, and goes on to the second query.
        if (rc != 0 && rc != 100)
            return falla_de_la_base(tr_);
        if (rc == 0) {
            const QString cual = fila(f[0]);
            // The query says that one of three conditions failed, not which one. They are tried in
            // order, effects first, so that the last sentence, about sides, is used only when both
            // effects are right. Values are trimmed because a CHAR column comes padded with
            // blanks.
            if (f[4].to_string().trimmed() != u"B")
                return QStringLiteral("%1 aplica el documento «%2», cuyo tipo no es un pago ni una nota de crédito de cuentas por "
                                      "pagar o por cobrar: no se aplica a cargos.")
                    .arg(cual, documento(f[1]));
            if (f[6].to_string().trimmed() != u"A")
                return QStringLiteral("%1 aplica a «%2», un documento cuyo tipo no es un cargo (factura, nota de débito) de "
                                      "cuentas por pagar o por cobrar.")
                    .arg(cual, documento(f[2]));
            return QStringLiteral("%1 aplica «%2», de cuentas por %3, a «%4», de cuentas por %5: solo se aplica dentro de un "
                                  "mismo lado.")
                .arg(cual, documento(f[1]), f[3].to_string().trimmed() == u"P" ? QStringLiteral("pagar") : QStringLiteral("cobrar"),
                     documento(f[2]), f[5].to_string().trimmed() == u"P" ? QStringLiteral("pagar") : QStringLiteral("cobrar"));
        }
    }
    // Within the charge's amount, unless an application says the user consented to more.
    QList<rt::Value> f;
    // Adds up, for each charge, what credits in state 'A' apply to it, taking valor_base where
    // there is one and valor otherwise. A charge of 100 with applications of 60 and 50, all marked
    // 'N', sums 110 and is refused, naming the one of 60, since the inner query takes the largest.
    // MAX(sobreaplicacion) stays 'N' only if no application in the sum has a later letter, so a
    // single 'S' lets the charge through. A charge with no amount counts as 0.
    const int rc = primera_fila(tr_, QStringLiteral(
                              "SELECT FIRST 1 d.id_documento_contable, d.valor, SUM(COALESCE(a.valor_base, a.valor)), "
                              "(SELECT FIRST 1 b.id_aplicacion_de_documento FROM aplicaciones_de_documentos b WHERE "
                              " b.idf_documento_aplicado = d.id_documento_contable ORDER BY COALESCE(b.valor_base, b.valor) DESC) "
                              "FROM aplicaciones_de_documentos a "
                              "JOIN documentos_contables c ON c.id_documento_contable = a.idf_documento_contable "
                              "JOIN documentos_contables d ON d.id_documento_contable = a.idf_documento_aplicado "
                              "WHERE a.idf_empresa = ? AND c.estado_del_documento = 'A' "
                              "GROUP BY d.id_documento_contable, d.valor "
                              "HAVING SUM(COALESCE(a.valor_base, a.valor)) > COALESCE(d.valor, 0) AND MAX(a.sobreaplicacion) = 'N'"), {empresa}, f);
    if (rc != 0 && rc != 100)
        return falla_de_la_base(tr_);
    if (rc == 100)
        return std::nullopt;
    return QStringLiteral("%1 lleva lo aplicado al documento «%2» a %3, más que su valor (%4), y ninguna de sus aplicaciones está "
                          "marcada como sobreaplicación.")
        .arg(fila(f[3]), documento(f[0]), f[2].to_string(), f[1].to_string());
}

RevisionDeImportacion::Guarda RevisionDeImportacion::guarda(const Tabla& tabla, const Referencia& r) const
{
    // The catalogue's tabla() knows company tables only, so a null here means a table shared by
    // all companies.
    const Tabla* destino = catalogo_.tabla(r.tabla);
    if (!destino || destino->columna_empresa.isEmpty())
        return Guarda::Ninguna;
    bool propias = false;
    for (qsizetype k = 0; k < r.columnas.size(); ++k) {
        // The column must be paired with the target's company column to count. (idf_empresa,
        // idf_cuenta) to (idf_empresa, id_cuenta) returns here, and so does idf_empresa alone to
        // id_empresa of «empresas». A company column paired with some other column of the target
        // proves nothing, and the loop goes on.
        if (r.columnas[k] != tabla.columna_empresa)
            propias = true;
        else if (r.columnas_destino[k] == destino->columna_empresa)
            return Guarda::LaLlaveForanea;
    }
    if (!propias)
        return Guarda::Ninguna; // the company column itself, checked row by row as the file was read
    // The target column has to be the target's whole key. A single column that refers to a unique
    // column outside the key falls to EnLaBase.
    if (r.columnas.size() == 1 && destino->llave == r.columnas_destino)
        return Guarda::EnElArchivo;
    // Such a reference has at least one column besides the company's, and its target is in the
    // catalogue; referencias_ajenas() relies on both.
    return Guarda::EnLaBase;
}

QString RevisionDeImportacion::ajena(const QString& fila, const QString& tabla, const QStringList& columnas, const QStringList& referidos,
                                     const QString& destino)
{
    // Takes names and values ready to show, because its two callers get the row's key in different
    // ways: from the file's values or from the written row.
    return QStringLiteral("La fila «%1» de la tabla «%2» se refiere en la columna «%3» a «%4», una fila de la tabla «%5» "
                          "que el archivo no trae: es de otra empresa de esta base de datos.")
        .arg(fila, tabla, columnas.join(QStringLiteral(", ")), referidos.join(u'/'), destino);
}

std::optional<QString> RevisionDeImportacion::fuera_del_archivo(const Tabla& tabla, const Referencia& r, const QStringList& columnas,
                                                                const QList<rt::Value>& valores)
{
    // Only the first column is looked at, which is enough for a reference kept EnElArchivo, the
    // one kind that may be passed here.
    const qsizetype i = columnas.indexOf(r.columnas.first());
    const rt::Value referido = valores.value(i);
    std::int64_t n = 0;
    // The caller has already seen that the file does not bring the row. If the database has it all
    // the same, it was there before the import, and the insert would quietly succeed and tie two
    // companies together.
    if (tr_.select_into(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(r.tabla, r.columnas_destino.first()), {referido}, {n})
        != 0)
        return falla_de_la_base(tr_);
    // A null reference also ends here, since "= NULL" matches no row.
    if (n == 0)
        return std::nullopt;
    // The row by its key as the file gives it: the values have not been given this database's keys yet.
    QStringList llave;
    // For that reason llave_de_fila(), which translates keys back, is not used here.
    for (const QString& c : tabla.llave_o_primera())
        if (c != tabla.columna_empresa)
            llave.append(valores.value(columnas.indexOf(c)).to_string());
    return ajena(llave.join(u'/'), tabla.nombre, r.columnas, {referido.to_string()}, r.tabla);
}

std::optional<QString> RevisionDeImportacion::referencias_ajenas(const QString& empresa, const QSet<QString>& tablas_del_archivo)
{
    // Tables the file does not bring are skipped, and so are references that guarda() leaves to
    // another check. One query is run for each reference left.
    for (const Tabla& t : catalogo_.tablas()) {
        if (!tablas_del_archivo.contains(t.nombre))
            continue;
        const QStringList llave = t.llave_o_primera();
        for (const Referencia& r : t.referencias) {
            if (guarda(t, r) != Guarda::EnLaBase)
                continue;
            // Not null: guarda() answers EnLaBase only after finding this same table.
            const Tabla* destino = catalogo_.tabla(r.tabla);
            QStringList propias, junta, no_nulas;
            // `junta` pairs all the columns, the company's too if the reference has it, while
            // `propias` and `no_nulas` leave it out. A null in any of the latter means that the
            // row refers to nothing, so it must not be reported.
            for (qsizetype k = 0; k < r.columnas.size(); ++k) {
                junta.append(QStringLiteral("d.%1 = t.%2").arg(r.columnas_destino[k], r.columnas[k]));
                if (r.columnas[k] != t.columna_empresa) {
                    propias.append(r.columnas[k]);
                    no_nulas.append(QStringLiteral("t.%1 IS NOT NULL").arg(r.columnas[k]));
                }
            }
            // The key's columns come first and the reference's own after them; the result is cut
            // at llave.size() further down to tell them apart.
            QStringList seleccion;
            for (const QString& c : llave + propias)
                seleccion.append(QStringLiteral("t.") + c);
            // Looks for a row of this company whose target, sought among this company's rows only,
            // does not exist. The foreign key has already ensured that the target exists
            // somewhere, so what is found refers to another company. The company is bound twice,
            // once for each side.
            rt::Statement st(tr_, QStringLiteral("SELECT FIRST 1 %1 FROM %2 t WHERE t.%3 = ? AND %4 "
                                                 "AND NOT EXISTS (SELECT 1 FROM %5 d WHERE %6 AND d.%7 = ?)")
                                      .arg(seleccion.join(QStringLiteral(", ")), t.nombre, t.columna_empresa,
                                           no_nulas.join(QStringLiteral(" AND ")), destino->nombre,
                                           junta.join(QStringLiteral(" AND ")), destino->columna_empresa));
            QList<rt::Value> f;
            int rc = st.open({empresa, empresa});
            if (rc == 0)
                rc = st.fetch(f);
            // No such row: on to the next reference.
            if (rc == 100)
                continue;
            if (rc != 0)
                return falla_de_la_base(tr_);
            QStringList referidos;
            for (qsizetype k = llave.size(); k < f.size(); ++k)
                referidos.append(f[k].to_string());
            // The row's key is given as the file has it, but the values it refers to are shown as
            // they are in the database.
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
    // The flag and both sums come already worked out from resumenes_de_documentos; nothing is
    // added up here.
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
    // A second query fetches what the user knows the document by. The period comes by LEFT JOIN,
    // so a document without one is still found and its period is shown empty.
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
    // `llave` has to follow llave_o_primera() position by position, company column included: k
    // counts the skipped column too, or the values after it would shift by one.
    QStringList partes;
    const QStringList columnas = tabla.llave_o_primera();
    for (qsizetype k = 0; k < columnas.size(); ++k)
        if (columnas[k] != tabla.columna_empresa)
            partes.append(llave.value(k).to_string());
    // Only a key of exactly one column is turned back into the file's, as in rechazo(). The test
    // on tabla.llave keeps out a table with no declared key, whose column is not one.
    if (partes.size() == 1 && tabla.llave.size() == 1)
        return en_el_archivo_(tabla.nombre, partes.first());
    return partes.join(u'/');
}

} // namespace qz
