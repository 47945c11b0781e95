/*
 * Edits rights over companies and keeps users from changing their own, or those of companies where
 * they lack code "9". of_motivo_de_rechazo holds the rule for one user and company, and
 * of_motivo_de_fila applies it to a row's present and retrieved values. Editing, deleting and
 * saving go through these two, where an empty text means allowed and any other text is the message
 * to show. The base catalogue does the actual work once the checks pass.
 */
#include "catalogs/w_asignacion_de_derechos.h"

#include "access/f_derecho_del_usuario.h"
#include "app/globals.h"
#include "core/Registration.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "win/MessageBox.h"

namespace {

const QString k_usuario = QStringLiteral("idf_usuario");
const QString k_empresa = QStringLiteral("idf_empresa");

// Both states mean the row has not been saved yet: New is untouched, NewModified has values typed
// in.
bool es_nueva(rt::DwRowStatus estado) { return estado == rt::DwRowStatus::New || estado == rt::DwRowStatus::NewModified; }

} // namespace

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

// Goes over the rows twice before the base saves: first for missing values, then for permission.
// Either pass ends the save at the first row that fails.
std::int32_t w_asignacion_de_derechos::ue_salvar()
{
    if (dw_1()->accept_text() == -1)
        return -1;
    for (int fila = 1; fila <= dw_1()->row_count(); ++fila) {
        const rt::DwRowStatus estado = dw_1()->get_item_status(fila, {});
        // Unedited rows, and inserted ones with nothing typed, need no values yet.
        if (estado == rt::DwRowStatus::New || estado == rt::DwRowStatus::NotModified)
            continue;
        const struct {
            QString columna, falta, elija;
        } datos[] = {{QStringLiteral("idf_usuario"), QStringLiteral("usuario"), QStringLiteral("el usuario")},
                     {QStringLiteral("idf_empresa"), QStringLiteral("empresa"), QStringLiteral("la empresa")}};
        for (const auto& [columna, falta, elija] : datos) {
            if (dw_1()->get_item_string(fila, columna).trimmed().isEmpty()) {
                rt::message_box(QStringLiteral("Falta un dato"),
                                QStringLiteral("La fila %1 no tiene %2. Elija %3 de la lista antes de guardar.")
                                    .arg(fila)
                                    .arg(falta, elija),
                                rt::Icon::Exclamation);
                // Puts the cursor on the missing field, so the user can pick from its list at
                // once.
                dw_1()->set_row(fila);
                dw_1()->scroll_to_row(fila);
                dw_1()->set_column(columna);
                return -1;
            }
        }
    }
    // Checked again here, in the transaction that writes, whatever the grid let through.
    const struct {
        rt::DwBufferKind buffer;
        int filas;
    } buffers[] = {{rt::DwBufferKind::Primary, dw_1()->row_count()}, {rt::DwBufferKind::Delete, dw_1()->deleted_count()}};
    // Deleted rows sit in a buffer of their own with their own numbering from 1, so checking the
    // visible rows alone would let a forbidden deletion through.
    for (const auto& [buffer, filas] : buffers) {
        for (int fila = 1; fila <= filas; ++fila) {
            // A deleted row is written whatever its status, unless it never reached the database.
            const rt::DwRowStatus estado = dw_1()->get_item_status(fila, {}, buffer);
            const bool escrita = buffer == rt::DwBufferKind::Delete ? !es_nueva(estado)
                                                                     : estado != rt::DwRowStatus::NotModified && estado != rt::DwRowStatus::New;
            if (!escrita)
                continue;
            const QString motivo = of_motivo_de_fila(fila, buffer);
            if (motivo.isEmpty())
                continue;
            rt::message_box(QStringLiteral("Asignación de derechos"), motivo + QStringLiteral("\nNo se guardó ningún cambio."),
                            rt::Icon::Exclamation);
            // A deleted row is no longer on the grid, so there is nothing to select for it.
            if (buffer == rt::DwBufferKind::Primary) {
                dw_1()->set_row(fila);
                dw_1()->scroll_to_row(fila);
            }
            // The base save has not run yet, so one refused row holds back all the changes,
            // including the permitted ones.
            return -1;
        }
    }
    return w_catalogo_de_tabla::ue_salvar();
}

void w_asignacion_de_derechos::ue_eliminar()
{
    const int fila = dw_1()->get_row();
    // A row not yet saved can be dropped without a check, as removing it changes nobody's stored
    // rights. With no current row the base decides what to do.
    if (fila > 0 && !es_nueva(dw_1()->get_item_status(fila, {}))) {
        if (const QString motivo = of_motivo_de_fila(fila, rt::DwBufferKind::Primary); !motivo.isEmpty()) {
            rt::message_box(QStringLiteral("Asignación de derechos"), motivo, rt::Icon::Exclamation);
            return;
        }
    }
    w_catalogo_de_tabla::ue_eliminar();
}

std::int32_t w_asignacion_de_derechos::dw_1_itemchanged(int fila, const QString& columna, const QString& dato)
{
    // The row is tested as it stands before the new value is looked at, so a row the user may not
    // change refuses edits in any column, the code included.
    QString motivo = of_motivo_de_fila(fila, rt::DwBufferKind::Primary);
    if (motivo.isEmpty() && (columna == k_usuario || columna == k_empresa)) {
        // The row as it will stand once the value is taken.
        const QString usuario = columna == k_usuario ? dato : dw_1()->get_item_string(fila, k_usuario);
        const QString empresa = columna == k_empresa ? dato : dw_1()->get_item_string(fila, k_empresa);
        motivo = of_motivo_de_rechazo(usuario, empresa);
    }
    if (motivo.isEmpty())
        return w_catalogo_de_tabla::dw_1_itemchanged(fila, columna, dato);
    // The value as it was comes back: the row stays as the user may leave it.
    rt::message_box(QStringLiteral("Asignación de derechos"), motivo, rt::Icon::Exclamation);
    return 2;
}

// Moving a saved row from company A to company B needs full rights in both: B is tested through
// the present values and A through the retrieved ones. A new row has no earlier owner, so its
// present values are enough.
QString w_asignacion_de_derechos::of_motivo_de_fila(int fila, rt::DwBufferKind buffer) const
{
    const rt::DataWindow* dw = dw_1();
    const auto valor = [&](const QString& columna, bool original) { return dw->get_item(fila, columna, buffer, original).string_or(); };
    QString motivo = of_motivo_de_rechazo(valor(k_usuario, false), valor(k_empresa, false));
    // A retrieved row also speaks for the user and company it had: moving it elsewhere changes them.
    if (motivo.isEmpty() && !es_nueva(dw->get_item_status(fila, {}, buffer)))
        motivo = of_motivo_de_rechazo(valor(k_usuario, true), valor(k_empresa, true));
    return motivo;
}

// The order matters: "admin" passes before anything else, and the user's own rows are refused
// before the company is looked at, so even code "9" does not let users change their own rights.
QString w_asignacion_de_derechos::of_motivo_de_rechazo(const QString& usuario, const QString& empresa) const
{
    const QString yo = qz::gs_usuario.trimmed().toLower();
    if (yo == u"admin")
        return {};
    if (!usuario.trimmed().isEmpty() && usuario.trimmed().toLower() == yo)
        return QStringLiteral("No puede cambiar sus propios derechos. Pídalo a un usuario que tenga todos los derechos en la empresa.");
    // A blank company passes because there is nothing to compare yet; ue_salvar stops such a row
    // before it is written. Otherwise the code must be exactly "9", so a user with "2" is refused.
    if (empresa.trimmed().isEmpty() || f_derecho_del_usuario(empresa, yo) == QStringLiteral("9"))
        return {};
    // Starts as the key, so the message still names the company when there is no transaction to
    // read its name.
    QString nombre = empresa;
    if (rt::Transaction* tr = qz::transaccion())
        tr->select_into(QStringLiteral("SELECT nombre FROM empresas WHERE id_empresa = ?"), {empresa}, {rt::Into(nombre)});
    return QStringLiteral("Solo puede cambiar derechos en las empresas donde usted tiene todos los derechos (9). En «%1» no los tiene.")
        .arg(nombre.trimmed());
}

RT_REGISTER_CLASS(w_asignacion_de_derechos);
