/*
 * Sets up the base catalogue for the open company's fixed assets and stops an insertion when there
 * is no group to choose. Apart from that check, inserting is left to the base class.
 */
#include "catalogs/w_activos_fijos.h"

#include "core/Registration.h"
#include "dw/view/DataWindow.h"
#include "win/MessageBox.h"

w_activos_fijos::w_activos_fijos()
    : w_catalogo_de_tabla({
          .clase = QStringLiteral("w_activos_fijos"),
          .titulo = QStringLiteral("Activos fijos"),
          .dataobject = QStringLiteral("d_activos_fijos"),
          .columna_llave = QStringLiteral("id_activo_fijo"),
          .columna_1 = QStringLiteral("codigo"),
          .columna_2 = QStringLiteral("descripcion"),
          .sustantivo = QStringLiteral("el activo fijo"),
          .columna_descripcion = QStringLiteral("descripcion"),
          .sin_empresa = QStringLiteral("Seleccione primero una empresa: los activos fijos son de cada empresa."),
          .listas_de_la_empresa = {QStringLiteral("idf_grupo_de_activos_fijos"), QStringLiteral("idf_sucursal")},
      })
{
}

void w_activos_fijos::ue_insertar()
{
    const rt::DataStore* grupos = dw_1()->get_child(QStringLiteral("idf_grupo_de_activos_fijos"));
    // The test looks at the rows loaded in the group column's drop-down list, not at the table
    // itself. Groups created meanwhile do not count until the list is loaded again, which is why
    // the message also asks the user to retrieve. A missing list is treated like an empty one.
    if (!grupos || grupos->row_count() == 0) {
        rt::message_box(QStringLiteral("Activos fijos"),
                        QStringLiteral("La empresa no tiene grupos de activos fijos. Cree primero los grupos en "
                                       "Configuración > Grupos de activos fijos y vuelva a recuperar."),
                        rt::Icon::Exclamation);
        return;
    }
    w_catalogo_de_tabla::ue_insertar();
}

RT_REGISTER_CLASS(w_activos_fijos);
