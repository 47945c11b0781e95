/*
 * Edits the rights grid of users and companies, and holds back a save while a row about to be
 * written lacks either one. The constructor gives the base catalogue its settings, ue_insertar
 * sets the company before the base adds the row, and ue_salvar runs its checks before the base
 * saves.
 */
#include "catalogos/w_asignacion_de_derechos.h"

#include "app/globals.h"
#include "dw/view/DataWindow.h"
#include "win/MessageBox.h"

w_asignacion_de_derechos::w_asignacion_de_derechos()
    : w_catalogo_de_tabla({
          .clase = QStringLiteral("w_asignacion_de_derechos"),
          .titulo = QStringLiteral("Asignación de derechos"),
          .dataobject = QStringLiteral("d_derechos"),
          .columna_llave = QStringLiteral("idf_usuario"),
          .llave_nueva = false,
          .columna_1 = QStringLiteral("idf_usuario"),
          .columna_2 = QStringLiteral("idf_empresa"),
          .sustantivo = QStringLiteral("el derecho"),
          .columna_descripcion = QStringLiteral("descripcion"),
      })
{
}

void w_asignacion_de_derechos::ue_insertar()
{
    // The open company is the likely one; the user may choose another.
    of_set_inicial(QStringLiteral("idf_empresa"), qz::gs_empresa);
    w_catalogo_de_tabla::ue_insertar();
}

std::int32_t w_asignacion_de_derechos::ue_salvar()
{
    if (dw_1()->accept_text() == -1)
        return -1;
    for (int fila = 1; fila <= dw_1()->row_count(); ++fila) {
        const rt::DwRowStatus estado = dw_1()->get_item_status(fila, {});
        // A row inserted but never filled in, and a retrieved row without edits, are passed over,
        // so an untouched blank row does not block the save.
        if (estado == rt::DwRowStatus::New || estado == rt::DwRowStatus::NotModified)
            continue;
        const struct {
            QString columna, falta, elija;
        } datos[] = {{QStringLiteral("idf_usuario"), QStringLiteral("usuario"), QStringLiteral("el usuario")},
                     {QStringLiteral("idf_empresa"), QStringLiteral("empresa"), QStringLiteral("la empresa")}};
        // Row 3 without a company gives "La fila 3 no tiene empresa. Elija la empresa de la lista
        // antes de guardar."
        for (const auto& [columna, falta, elija] : datos) {
            if (dw_1()->get_item_string(fila, columna).trimmed().isEmpty()) {
                rt::message_box(QStringLiteral("Falta un dato"),
                                QStringLiteral("La fila %1 no tiene %2. Elija %3 de la lista antes de guardar.")
                                    .arg(fila)
                                    .arg(falta, elija),
                                rt::Icon::Exclamation);
                // The cursor goes to the first missing field, user before company, and the base
                // save is not reached.
                dw_1()->set_row(fila);
                dw_1()->scroll_to_row(fila);
                dw_1()->set_column(columna);
                return -1;
            }
        }
    }
    return w_catalogo_de_tabla::ue_salvar();
}
