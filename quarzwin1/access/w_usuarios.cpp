/*
 * Maintains users and, for the current user, the rights per company. dw_1 lists the users and
 * dw_derechos_ follows its current row: leaving a row first settles unsaved rights, and arriving
 * at one posts ue_recuperar to load that user's. Edits stay in the two grids until of_grabar
 * hashes the typed passwords and saves both in one transaction. Only the user "admin" gets past
 * open, and that user's own rights are not listed.
 */
#include "access/w_usuarios.h"

#include "app/globals.h"
#include "core/FunctionRegistry.h"
#include "core/Registration.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "sheets/vo_barra_de_botones.h"
#include "win/MessageBox.h"
#include "win/Units.h"

#include <QTabWidget>

namespace {

const QString k_id_usuario = QStringLiteral("id_usuario");
const QString k_dummy_pwd = QStringLiteral("dummy_pwd");
const QString k_admin = QStringLiteral("admin");

} // namespace

w_usuarios::w_usuarios()
{
    set_class_name(QStringLiteral("w_usuarios"));
    set_dataobject(QStringLiteral("d_usuarios"));
    define_event(QStringLiteral("open"), &w_usuarios::open);
    define_event(QStringLiteral("resize"), &w_usuarios::resize_event);
}

w_usuarios::~w_usuarios() = default;

void w_usuarios::create_controls()
{
    // The ancestor runs first: the tab, its page, the button bar and dw_1 used below must already
    // exist.
    w_catalogo_base::create_controls();
    set_title(QStringLiteral("Usuarios"));
    tab_1()->setTabText(0, QStringLiteral("Usuarios y empresas"));
    tab_1()->setGeometry(rt::Units::to_px(5, 5 + uo_barra()->height() + 5, 2600, 1500));

    dw_derechos_ = std::make_unique<rt::DataWindow>();
    dw_derechos_->place_on(this, tabpage_1());
    dw_derechos_->set_dataobject(QStringLiteral("d_derechos_de_usuario"));
    preparar_grilla(*dw_derechos_);
    dw_derechos_->set_script(QStringLiteral("ue_recuperar"), [this](const rt::Args& a) { return ue_recuperar(a); });
    dw_derechos_->set_script(QStringLiteral("itemchanged"), [this](const rt::Args&) { return rt::Value(derechos_itemchanged()); });
    of_set_registro(dw_derechos_.get(), QStringLiteral("derechos"), {QStringLiteral("idf_usuario"), QStringLiteral("idf_empresa")});
    dw_1()->resize(2500, 600);
    dw_derechos_->move(5, 620);
    dw_derechos_->resize(2500, 760);

    dw_1()->set_script(QStringLiteral("rowfocuschanging"), [this](const rt::Args&) {
        // Rights typed for one user are not dropped when another user is chosen.
        dw_derechos_->accept_text();
        if (dw_derechos_->modified_count() == 0)
            return rt::Value(std::int32_t(0));
        const QString pregunta = QStringLiteral("Los derechos de «%1» tienen cambios sin guardar. ¿Desea guardarlos?")
                                     .arg(usuario_de_derechos_);
        switch (rt::message_box(QStringLiteral("Derechos"), pregunta, rt::Icon::Question, rt::Buttons::YesNoCancel, 3)) {
        // of_grabar returns nothing, so success is judged by what is still pending: if changes
        // remain after it, the focus stays where it is.
        case 1: of_grabar(); return rt::Value(std::int32_t(of_hay_cambios() ? 1 : 0));
        // Discarding empties the grid, so the old edits no longer count as changes while the next
        // user's rights are on their way.
        case 2: dw_derechos_->reset(); return rt::Value(std::int32_t(0));
        default: return rt::Value(std::int32_t(1));
        }
    });
    dw_1()->set_script(QStringLiteral("rowfocuschanged"), [this](const rt::Args&) {
        // Posted, so the retrieval runs after the row change has finished and reads the new
        // current row.
        dw_derechos_->post_event(QStringLiteral("ue_recuperar"));
        return rt::Value();
    });
}

void w_usuarios::dw_1_constructor()
{
    w_catalogo_base::dw_1_constructor();
    // The expression after the tab is evaluated for each row, so the user name has a different
    // background mode in new rows than in stored ones.
    dw_1()->modify(QStringLiteral("id_usuario.background.mode='0\t if(  isrownew(), 0,1)'"));
}

rt::Value w_usuarios::open(const rt::Args& a)
{
    if (qz::gs_usuario != k_admin) {
        rt::message_box(QStringLiteral("Usuarios"), QStringLiteral("Solo el administrador (admin) puede mantener los usuarios."),
                        rt::Icon::StopSign);
        close();
        return {};
    }
    // The rights grid needs its transaction before a ue_recuperar reaches it, and the ancestor's
    // opening below can already cause one.
    dw_derechos_->set_trans_object(qz::transaccion());
    w_catalogo_base::open(a);
    of_set_columna_llave(dw_1(), k_id_usuario);
    of_set_columnas(k_id_usuario, QStringLiteral("password"));
    of_set_descripcion(QStringLiteral("el usuario"), k_id_usuario);
    // The first row became current while retrieving, before the grid had a holder for it.
    dw_derechos_->post_event(QStringLiteral("ue_recuperar"));
    return {};
}

void w_usuarios::of_ajustar_controles()
{
    // The resizing below can raise "resize" while the layout is half done; the flag makes
    // resize_event ignore it and must be cleared on leaving, or later resizes would be ignored
    // too.
    ib_ajustando = true;
    resize(ii_margen_ancho + rt::Units::from_px_x(tab_1()->width()) + 10,
           ii_margen_alto + rt::Units::from_px_y(tab_1()->height()) + uo_barra()->height() + 45);
    dw_1()->move(5, 5);
    dw_1()->resize(rt::Units::from_px_x(tabpage_1()->width()) - ii_margen_ancho - 10, dw_1()->height());
    colocar_cerrar();
    ib_ajustando = false;
}

rt::Value w_usuarios::resize_event(const rt::Args&)
{
    // The rights grid takes the width of the user grid above it and keeps its own height.
    if (!ib_ajustando)
        dw_derechos_->resize(dw_1()->width(), dw_derechos_->height());
    return {};
}

void w_usuarios::ue_dw_recuperar() { dw_1()->retrieve({qz::gs_usuario}); }

// Answers 0 to take the typed value, 1 to refuse it with is_error_item as the message, and 2 when
// the value has already been stored here in another form. The ancestor's own answer is not used.
std::int32_t w_usuarios::dw_1_itemchanged(int fila, const QString& columna, const QString& dato)
{
    w_catalogo_base::dw_1_itemchanged(fila, columna, dato);
    if (columna != k_id_usuario)
        return 0; // a typed password waits for the save, where the final user name is known
    const QString nombre = dato.toLower();
    if (nombre == u"administrador") {
        is_error_item = QStringLiteral("No puede definir un usuario 'administrador' porque Quarzelo Contador considera admin "
                                       "y administrador como equivalentes");
        return 1;
    }
    // Typing "Ana" puts "ana" in both the edit box and the row; answering 2 then keeps the typed
    // "Ana" from being stored over it.
    dw_1()->set_text(nombre);
    dw_1()->set_item(fila, k_id_usuario, nombre);
    return 2;
}

rt::Value w_usuarios::ue_recuperar(const rt::Args&)
{
    const int fila = dw_1()->get_row();
    // With no current row, or a new user still unnamed, the name is null and the retrieval below
    // runs with a null argument.
    const rt::Value nombre = fila > 0 ? dw_1()->get_item(fila, k_id_usuario) : rt::Value();
    // Kept as the name of the user whose rights are loaded, for the question asked when the row is
    // about to change.
    usuario_de_derechos_ = nombre.string_or();
    if (fila > 0 && usuario_de_derechos_ == k_admin) {
        dw_derechos_->reset();
        return {};
    }
    dw_derechos_->retrieve({nombre});
    return {};
}

std::int32_t w_usuarios::derechos_itemchanged()
{
    const int fila = dw_derechos_->get_row();
    // A null idf_empresa marks a company for which this user has no stored right yet. Once it is
    // filled in, later edits of the row stop here and are saved as ordinary changes.
    if (fila <= 0 || !dw_derechos_->get_item(fila, u"idf_empresa").is_null())
        return 0;
    const int actual = dw_1()->get_row();
    const rt::Value usuario = actual > 0 ? dw_1()->get_item(actual, k_id_usuario) : rt::Value();
    dw_derechos_->set_item(fila, u"idf_empresa", dw_derechos_->get_item(fila, u"id_empresa"));
    dw_derechos_->set_item(fila, u"idf_usuario", usuario);
    // NewModified makes the save insert the row instead of updating one that does not exist. It
    // comes after the set_item calls, so it is the status the row is left with.
    dw_derechos_->set_item_status(fila, {}, rt::DwBufferKind::Primary, rt::DwRowStatus::NewModified);
    return 0;
}

void w_usuarios::ue_eliminar()
{
    const int fila = dw_1()->get_row();
    if (fila <= 0)
        return;
    if (dw_1()->get_item_string(fila, k_id_usuario) == k_admin) {
        rt::message_box(QStringLiteral("Alerta del sistema"), QStringLiteral("No puede borrar el usuario administrador"));
        return;
    }
    // The ancestor's deletion returns no result, so the row count tells whether it happened: 5
    // rows before and 4 after is a deletion, 5 and 5 is not.
    const int antes = dw_1()->row_count();
    w_catalogo_base::ue_eliminar();
    if (dw_1()->row_count() < antes) {
        // The deleted user's rights go with it (the database deletes them in the same save).
        dw_derechos_->reset();
        dw_derechos_->post_event(QStringLiteral("ue_recuperar"));
    }
}

bool w_usuarios::of_hay_cambios()
{
    const bool usuarios = w_catalogo_base::of_hay_cambios();
    // Reached even when the users have changes, so a right still being typed is always taken into
    // the grid before the answer.
    dw_derechos_->accept_text();
    return usuarios || dw_derechos_->modified_count() > 0;
}

// Replaces typed passwords by their hashes in the column that is saved. Existing users with
// nothing typed keep the stored hash. One failure returns false and stops the save, though rows
// handled before it already hold their new hash in the grid.
bool w_usuarios::codificar_passwords()
{
    for (int fila = 1; fila <= dw_1()->row_count(); ++fila) {
        const rt::Value tecleado = dw_1()->get_item(fila, k_dummy_pwd);
        const bool nueva = dw_1()->get_item_status(fila, {}) == rt::DwRowStatus::NewModified;
        // A new user without a typed password gets the blank one, like the first administrator.
        if (tecleado.is_null() && !nueva)
            continue;
        // The name takes part in the hash and is passed in lower case, the form in which the login
        // sends it for checking.
        const QString nombre = dw_1()->get_item_string(fila, k_id_usuario).toLower();
        const rt::Value hash = rt::FunctionRegistry::instance().call(QStringLiteral("f_codificar_password"),
                                                                     {tecleado.string_or(), nombre});
        if (hash.string_or().isEmpty()) {
            rt::message_box(QStringLiteral("Error"), QStringLiteral("No se pudo codificar la contraseña del usuario «%1».").arg(nombre),
                            rt::Icon::StopSign);
            return false;
        }
        dw_1()->set_item(fila, u"password", hash);
    }
    return true;
}

void w_usuarios::of_grabar()
{
    // Both grids take in their last typed cell first; if either refuses, nothing is hashed or
    // saved.
    if (dw_1()->accept_text() == -1 || dw_derechos_->accept_text() == -1)
        return;
    if (!codificar_passwords())
        return;
    // After a failed save the typed passwords stay in the grid, so the next attempt can hash them
    // again.
    if (grabar_en_una_transaccion({dw_1(), dw_derechos_.get()}) != 1)
        return;
    // The typed passwords are not kept once their hashes are stored.
    for (int fila = 1; fila <= dw_1()->row_count(); ++fila)
        dw_1()->set_item(fila, k_dummy_pwd, rt::Value());
    // Clearing the typed passwords marks the rows as modified; without this reset of_hay_cambios
    // would report changes right after a successful save.
    dw_1()->reset_update();
}

RT_REGISTER_CLASS(w_usuarios);
