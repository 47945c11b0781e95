/*
 * Keeps a company's chart of accounts consistent while it is typed. Each retrieval fills the grid,
 * adds the inherited values and reads the company's mask; a typed account number is then split
 * into levels, measured against that mask and tied to its parent among the grid's rows. The mask
 * must therefore be read before the first edit.
 */
#include "catalogs/w_cuentas_contables.h"

#include "app/globals.h"
#include "core/Registration.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>

namespace {

// Digits of each level of a mask: "#.#.##" gives 1, 1, 2.
QList<qsizetype> digitos_por_nivel(const QString& mascara)
{
    // Whatever is not "#" separates, and empty groups are dropped: "#.#.##.##.###" gives 1, 1, 2,
    // 2, 3. An empty mask gives an empty list.
    QList<qsizetype> niveles;
    for (const QString& grupo : mascara.split(QRegularExpression(QStringLiteral("[^#]+")), Qt::SkipEmptyParts))
        niveles.append(grupo.size());
    return niveles;
}

} // namespace

w_cuentas_contables::w_cuentas_contables()
    : w_catalogo_de_tabla({
          .clase = QStringLiteral("w_cuentas_contables"),
          .titulo = QStringLiteral("Cuentas contables"),
          .dataobject = QStringLiteral("d_cuentas_contables"),
          .columna_llave = QStringLiteral("id_cuenta_contable"),
          .columna_1 = QStringLiteral("cuenta"),
          .columna_2 = QStringLiteral("nombre"),
          .sustantivo = QStringLiteral("la cuenta"),
          .columna_descripcion = QStringLiteral("nombre"),
          .sin_empresa = QStringLiteral("Seleccione primero una empresa: las cuentas contables son de cada empresa."),
      })
{
}

void w_cuentas_contables::ue_dw_recuperar()
{
    w_catalogo_de_tabla::ue_dw_recuperar();
    // Must follow the retrieval directly: it needs the rows, and it ends by clearing the update
    // flags of the whole grid, which would lose track of edits still to be saved.
    mostrar_heredados();
    // Cleared first so that the mask of a company opened earlier cannot linger when the select
    // finds nothing. With an empty mask no account number fits.
    is_mascara.clear();
    rt::Transaction* tr = qz::transaccion();
    if (tr && !qz::gs_empresa.isEmpty())
        tr->select_into(QStringLiteral("SELECT mascara_cuenta FROM empresas WHERE id_empresa = ?"), {qz::gs_empresa},
                        {is_mascara});
}

std::int32_t w_cuentas_contables::dw_1_itemchanged(int fila, const QString& columna, const QString& dato)
{
    if (columna.compare(QLatin1String("cuenta"), Qt::CaseInsensitive) != 0)
        return w_catalogo_de_tabla::dw_1_itemchanged(fila, columna, dato);
    static const QRegularExpression separador(QStringLiteral("\\D"));
    const QString cuenta = dato.trimmed();
    // An emptied cell is the user's to fill again; the save asks for it.
    if (cuenta.isEmpty())
        return 0;
    const QStringList partes = cuenta.split(separador);
    const QList<qsizetype> niveles = digitos_por_nivel(is_mascara);
    // Comparing the counts first keeps niveles[i] within the list. An account may stop at an upper
    // level: "1.1.01" has three of the five levels of "#.#.##.##.###", with 1, 1 and 2 digits.
    bool encaja = partes.size() <= niveles.size();
    for (qsizetype i = 0; encaja && i < partes.size(); ++i)
        encaja = partes[i].size() == niveles[i];
    if (!encaja) {
        is_error_item = QStringLiteral("La cuenta «%1» no sigue la máscara %2 de la empresa: escriba cada nivel con sus "
                                       "dígitos, separados como en la máscara.")
                            .arg(cuenta, is_mascara);
        return 1;
    }
    // Stays null for an account of the first level, which has no parent.
    rt::Value padre;
    if (partes.size() > 1) {
        // "1.1.01" is cut at its last separator and looks for "1.1". The search covers the grid's
        // rows, so a parent typed but not yet saved counts; the row being edited is skipped, as an
        // account cannot be its own parent.
        const QString numero_padre = cuenta.left(cuenta.lastIndexOf(separador));
        for (int r = 1; r <= dw_1()->row_count() && padre.is_null(); ++r)
            if (r != fila && dw_1()->get_item_string(r, QStringLiteral("cuenta")) == numero_padre)
                padre = dw_1()->get_item(r, QStringLiteral("id_cuenta_contable"));
        if (padre.is_null()) {
            is_error_item = QStringLiteral("No existe la cuenta %1, de la que depende la cuenta %2. Créela primero.")
                                .arg(numero_padre, cuenta);
            return 1;
        }
    }
    // Written only after every check has passed, so a refused number leaves the row's level and
    // parent as they were.
    dw_1()->set_item(fila, QStringLiteral("nivel"), std::int32_t(partes.size()));
    dw_1()->set_item(fila, QStringLiteral("idf_cuenta_padre"), padre);
    return 0;
}

void w_cuentas_contables::mostrar_heredados()
{
    rt::Transaction* tr = qz::transaccion();
    rt::DataWindow& dw = *dw_1();
    if (!tr || qz::gs_empresa.isEmpty() || dw.row_count() == 0)
        return;
    // Row numbers by account key, so each view is read once and its values placed without
    // searching the grid.
    QHash<QString, int> filas;
    for (int r = 1; r <= dw.row_count(); ++r)
        filas.insert(dw.get_item_string(r, u"id_cuenta_contable"), r);
    const struct {
        const char* sql;
        const char* columna;
    } heredados[] = {
        {"SELECT id_cuenta_contable, idf_cuenta_puc FROM v_cuenta_puc WHERE idf_empresa = ? AND heredada = 'S'", "puc_heredada"},
        {"SELECT id_cuenta_contable, clase_fde FROM v_clase_fde WHERE idf_empresa = ? AND origen IN ('A', 'T')", "fde_heredada"},
    };
    for (const auto& h : heredados) {
        rt::Statement s(*tr, QString::fromLatin1(h.sql));
        // A query that cannot be opened leaves its column unfilled, and the other one is still
        // tried.
        if (s.open({qz::gs_empresa}) != 0)
            continue;
        QList<rt::Value> f;
        // Rows count from 1 and value() gives 0 for a key that is not in the hash, so an account
        // outside the grid is passed over.
        while (s.fetch(f) == 0)
            if (const int r = filas.value(f.value(0).to_string()); r > 0)
                dw.set_item(r, QString::fromLatin1(h.columna), f.value(1));
    }
    // Shown, not typed: the rows stay as retrieved.
    dw.reset_update();
}

RT_REGISTER_CLASS(w_cuentas_contables);
