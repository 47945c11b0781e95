/*
 * Runs the companies catalogue on the generic table catalogue: the constructor describes the
 * table, and the overrides add what companies need around the base behaviour. The currency list is
 * loaded whole with each retrieve and then narrowed by a filter to the current row's company,
 * again at each row change. Saving notes what is about to change, lets the base save, and acts on
 * the notes only if the base answers 1.
 */
#include "catalogs/w_empresas.h"

#include "app/globals.h"
#include "core/Registration.h"
#include "dw/DataStore.h"
#include "dw/view/DataWindow.h"
#include "win/MessageBox.h"
#include "win/Window.h"

w_empresas::w_empresas()
    : w_catalogo_de_tabla({
          .clase = QStringLiteral("w_empresas"),
          .titulo = QStringLiteral("Empresas"),
          .dataobject = QStringLiteral("d_empresas"),
          .columna_llave = QStringLiteral("id_empresa"),
          .columna_1 = QStringLiteral("nombre"),
          .columna_2 = QStringLiteral("nit"),
          .sustantivo = QStringLiteral("la empresa"),
          .columna_descripcion = QStringLiteral("nombre"),
      })
{
}

namespace {
// Loading and filtering must reach the same child list, so both take the column name from here.
const QString k_moneda = QStringLiteral("idf_moneda");
} // namespace

void w_empresas::create_controls()
{
    w_catalogo_de_tabla::create_controls();
    // Before the new row's editor is made, so its list is already that company's.
    dw_1()->set_script(QStringLiteral("rowfocuschanging"), [this](const rt::Args& a) {
        // Without a usable number the row is 0, which the filter treats as no row.
        of_monedas_de_la_fila(static_cast<int>(a.value(1).int_or(0)));
        return rt::Value(std::int32_t(0));
    });
}

void w_empresas::ue_dw_recuperar()
{
    // Afresh each time: currencies may have been added since.
    if (rt::DataStore* monedas = dw_1()->get_child(k_moneda)) {
        monedas->set_trans_object(qz::transaccion());
        // The last row's filter is dropped so that the retrieve starts without one; the end of
        // this method narrows the list again.
        monedas->set_filter(QString());
        monedas->retrieve();
    }
    w_catalogo_de_tabla::ue_dw_recuperar();
    // Comes after the base retrieve, because only then is the new current row known.
    of_monedas_de_la_fila(dw_1()->get_row());
}

void w_empresas::of_monedas_de_la_fila(int fila)
{
    rt::DataStore* monedas = dw_1()->get_child(k_moneda);
    if (!monedas)
        return;
    QString empresa = fila > 0 ? dw_1()->get_item_string(fila, QStringLiteral("id_empresa")) : QString();
    // The tilde is doubled first; in the other order the tildes that escape the quotes would be
    // doubled too, and the quote would end the literal. For example a~b'c becomes a~~b~'c.
    empresa.replace(u'~', QStringLiteral("~~")).replace(u'\'', QStringLiteral("~'"));
    monedas->set_filter(QStringLiteral("idf_empresa = '") + empresa + u'\'');
    monedas->filter();
}

std::int32_t w_empresas::ue_salvar()
{
    dw_1()->accept_text();
    bool nuevas = false;
    bool abierta = false;
    for (int fila = 1; fila <= dw_1()->row_count(); ++fila) {
        // The statuses are read before the base saves, while they still tell new rows from changed
        // ones. A row that is New but untouched sets neither flag.
        const rt::DwRowStatus estado = dw_1()->get_item_status(fila, {});
        nuevas = nuevas || estado == rt::DwRowStatus::NewModified;
        abierta = abierta || (estado == rt::DwRowStatus::DataModified &&
                              dw_1()->get_item_string(fila, QStringLiteral("id_empresa")) == qz::gs_empresa);
    }
    const std::int32_t rc = w_catalogo_de_tabla::ue_salvar();
    // After a failed save there is neither a reload of the frame nor advice about a new company.
    if (rc != 1)
        return rc;
    if (abierta && qz::gw_frame)
        qz::gw_frame->trigger_event(QStringLiteral("ue_recargar_empresa"));
    if (nuevas)
        rt::message_box(QStringLiteral("Empresas"),
                        QStringLiteral("La empresa quedó creada sin datos. Antes de registrar documentos ingrese sus monedas, "
                                       "sucursales, cuentas contables, períodos contables y tipos de documentos en el menú "
                                       "Configuración, y asigne los derechos de los usuarios."),
                        rt::Icon::Information);
    return rc;
}

void w_empresas::ue_eliminar()
{
    const int fila = dw_1()->get_row();
    if (fila <= 0)
        return;
    const rt::DwRowStatus estado = dw_1()->get_item_status(fila, {});
    // A row not saved yet holds nothing of a company: it simply goes.
    if (estado == rt::DwRowStatus::New || estado == rt::DwRowStatus::NewModified) {
        // Only rows never stored reach the base's deletion; for a stored one the user is just
        // pointed to the menu.
        w_catalogo_de_tabla::ue_eliminar();
        return;
    }
    rt::message_box(QStringLiteral("Eliminar"),
                    QStringLiteral("Una empresa se elimina con todos sus datos desde Archivo > Eliminar los datos de una "
                                   "empresa."),
                    rt::Icon::Information);
}

RT_REGISTER_CLASS(w_empresas);
