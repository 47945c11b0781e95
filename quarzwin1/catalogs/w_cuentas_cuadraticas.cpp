/*
 * Specialises the company catalogue for reconciliation accounts and offers a starter set when the
 * company has none. Each retrieval first sets the company as the initial value of new rows, then
 * loads the grid through the ancestor. If a company is open and the load succeeded, the empty grid
 * leads to one question and, on agreement, to the generic rows. Those rows stay pending in the
 * grid until the user saves.
 */
#include "catalogs/w_cuentas_cuadraticas.h"

#include "app/globals.h"
#include "core/Registration.h"
#include "dw/view/DataWindow.h"
#include "win/MessageBox.h"

namespace {

struct Generica {
    const char* codigo;
    const char* nombre_corto;
    // Holds UTF-8 text with accents, unlike the two codes above, which are plain ASCII; hence the
    // different conversions when the row is filled.
    const char* nombre;
};

// In the order they are appended; "6100" is the short name of two of them.
constexpr Generica k_genericas[] = {
    {"CCCL", "1010", "Cuentas por cobrar clientes locales"},
    {"CCCE", "1020", "Cuentas por cobrar clientes exterior"},
    {"CCRL", "2010", "Cuentas por cobrar relacionadas locales"},
    {"CCRE", "2020", "Cuentas por cobrar relacionadas exterior"},
    {"CXCS", "3010", "Cuentas por cobrar socios"},
    {"CXCE", "3020", "Cuentas por cobrar empleados"},
    {"ANTC", "3030", "Anticipos clientes"},
    {"INTG", "4010", "Intereses ganados"},
    {"ITRA", "5010", "Ingresos por transferencia de fondos entre cuentas"},
    {"DPRE", "6100", "Desembolso préstamos"},
    {"OTRI", "4999", "Otros ingresos"},
    {"PROV", "6010", "Proveedores"},
    {"GOPE", "6020", "Gastos operativos"},
    {"PANT", "6030", "Pagos anticipados"},
    {"PPRE", "6040", "Pago a prestamos"},
    {"PINT", "6050", "Pago intereses"},
    {"PDIV", "6060", "Pago de dividendos"},
    {"CXPS", "6090", "Cuentas por pagar socios"},
    {"CPRL", "6100", "Cuentas por pagar relacionadas locales"},
    {"CPRE", "6110", "Cuentas por pagar relacionadas exterior"},
    {"ETEC", "6120", "Egresos por transferencia de fondos entre cuentas"},
    {"OTRE", "9099", "Otros egresos"},
};

} // namespace

// No llave_generada is given: the account code is the key and the user types it, so an ordinary
// insert sets the company alone.
w_cuentas_cuadraticas::w_cuentas_cuadraticas()
    : w_catalogo_de_empresa({.clase = QStringLiteral("w_cuentas_cuadraticas"),
                             .titulo = QStringLiteral("Cuentas para conciliación cuadrática"),
                             .dataobject = QStringLiteral("d_cuentas_cuadraticas"),
                             .columna_llave = QStringLiteral("id_cuenta_cuadratica"),
                             .columna_1 = QStringLiteral("id_cuenta_cuadratica"),
                             .columna_2 = QStringLiteral("nombre_corto"),
                             .sustantivo = QStringLiteral("la cuenta"),
                             .columna_descripcion = QStringLiteral("nombre"),
                             .sombrear_llave = true})
{
}

void w_cuentas_cuadraticas::ue_dw_recuperar()
{
    // Every row of the grid, loaded or typed, is the retrieved company's.
    dw_1()->modify(QStringLiteral("idf_empresa.initial='") + qz::gs_empresa + u'\'');
    // Must follow the initial value above and precede the check below, since recuperada() reports
    // on this very retrieval.
    w_catalogo_de_empresa::ue_dw_recuperar();
    // Without a company, or when the retrieval failed (its error has been shown), an empty
    // grid says nothing about the company's accounts.
    if (qz::gs_empresa.isEmpty() || !recuperada())
        return;
    of_cargar_genericas();
}

std::int16_t w_cuentas_cuadraticas::of_cargar_genericas()
{
    // Makes the question appear once, at the first missing account, and not for each of the 22.
    bool preguntar = true;
    rt::DataWindow& dw = *dw_1();
    if (dw.row_count() > 0)
        return 1;
    for (const Generica& g : k_genericas) {
        const QString codigo = QString::fromLatin1(g.codigo);
        // Looks up the code and not the short name, because DPRE and CPRL share "6100" and the
        // second would be taken for present. A result of 0 means not found; the large end row
        // covers the whole grid.
        if (dw.find(QStringLiteral("id_cuenta_cuadratica='") + codigo + u'\'', 1, 9999999) != 0)
            continue;
        if (preguntar) {
            // Only the first button, Yes, answers 1. No and Cancel both leave with -1, and as the
            // question comes before the first insertion the grid is still empty then.
            if (rt::message_box(QStringLiteral("Confirme"), QStringLiteral("Cargar las cuentas cuadráticas genéricas. ¿Desea hacerlo?"),
                                rt::Icon::Question, rt::Buttons::YesNoCancel)
                != 1)
                return -1;
            preguntar = false;
        }
        // Row 0 means append. This goes straight to the grid, without insertar_con_valores, so
        // idf_empresa comes from the initial value that ue_dw_recuperar set; calling this method
        // before that would leave the rows without this company.
        const int fila = dw.insert_row(0);
        dw.set_item(fila, QStringLiteral("id_cuenta_cuadratica"), codigo);
        dw.set_item(fila, QStringLiteral("nombre_corto"), QString::fromLatin1(g.nombre_corto));
        dw.set_item(fila, QStringLiteral("nombre"), QString::fromUtf8(g.nombre));
    }
    return 1;
}

RT_REGISTER_CLASS(w_cuentas_cuadraticas);
