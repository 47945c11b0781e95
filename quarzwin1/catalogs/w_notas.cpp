/*
 * Keeps two grids of notes on two tab pages and saves them as a unit. ii_tab_actual follows the
 * visible page, and insert or delete requests that reach the other page's grid are passed across
 * to the right one. New notes get their key from the database before the row exists. Saving
 * accepts pending edits, writes both grids without clearing their change marks, commits, and
 * clears the marks only after the commit succeeds. A failure goes through one routine that rolls
 * back, shows the error and brings up the page concerned.
 */
#include "catalogs/w_notas.h"

#include "app/globals.h"
#include "core/FunctionRegistry.h"
#include "core/Registration.h"
#include "db/DbErrorText.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "win/Keyboard.h"
#include "win/MessageBox.h"
#include "win/Units.h"

#include <QTabWidget>

namespace {

// Letter key codes run consecutively from KeyA, so Q is KeyA + 16.
constexpr int k_tecla_q = rt::Keyboard::KeyA + ('Q' - 'A');

} // namespace

w_notas::w_notas()
{
    set_class_name(QStringLiteral("w_notas"));
    set_dataobject(QStringLiteral("d_notas_del_sistema"));
    define_event(QStringLiteral("open"), &w_notas::open);
    // Posted on a page change, so it runs after the tab has finished switching and finds
    // ii_tab_actual already updated.
    define_event(QStringLiteral("ue_foco_de_pagina"), [this](const rt::Args&) {
        (ii_tab_actual == 1 ? dw_1() : dw_2())->set_focus();
        return rt::Value();
    });
}

w_notas::~w_notas() = default;

void w_notas::create_controls()
{
    w_catalogo_base::create_controls();
    set_title(QStringLiteral("Apuntes de la empresa y del sistema"));
    tab_1()->setTabText(0, QStringLiteral("Notas del sistema"));
    // Created without a parent because addTab takes ownership of the page.
    tabpage_2_ = new QWidget();
    tabpage_2_->setObjectName(QStringLiteral("tabpage_2"));
    tab_1()->addTab(tabpage_2_, QStringLiteral("Notas de la empresa"));

    dw_2_ = std::make_unique<rt::DataWindow>();
    dw_2_->place_on(this, tabpage_2_);
    dw_2_->set_dataobject(QStringLiteral("d_notas_de_la_empresa"));
    // The second grid gets its own scripts here, and they call back into the window so that both
    // grids share its rules on page, key and company.
    dw_2_->set_script(QStringLiteral("ue_insertar"), [this](const rt::Args&) { dw_2_insertar(); return rt::Value(); });
    dw_2_->set_script(QStringLiteral("ue_recuperar"), [this](const rt::Args&) {
        dw_2_->retrieve({qz::gs_empresa});
        return rt::Value();
    });
    dw_2_->set_script(QStringLiteral("ue_eliminar"), [this](const rt::Args&) { eliminar(*dw_2_, 2); return rt::Value(); });
    dw_2_->set_script(QStringLiteral("ue_dw_teclas"), [this](const rt::Args& a) {
        // Posted and not triggered, so the key event ends before the window that owns the grid
        // starts to close.
        if (es_ctrl_q(a.value(0).int_or(0), a.value(1).int_or(0)))
            post_event(QStringLiteral("ue_cerrar"));
        return rt::Value(std::int32_t(0));
    });
    dw_2_->set_script(QStringLiteral("key"), [this](const rt::Args& a) { return dw_2_->trigger_event(QStringLiteral("ue_dw_teclas"), a); });
    preparar_grilla(*dw_2_);

    // Both grids report a refused statement to the save, which shows it after its rollback.
    for (rt::DataWindow* grilla : {dw_1(), dw_2_.get()})
        grilla->set_script(QStringLiteral("dberror"), [this, grilla](const rt::Args&) {
            // Copied while the failure is current, because fallar rolls back before the message is
            // shown. Both grids write to the same field, so ue_salvar empties it before each
            // update.
            is_error_de_base = grilla->store().db_error_for_user();
            return rt::Value(std::int32_t(1));
        });

    QObject::connect(tab_1(), &QTabWidget::currentChanged, tab_1(), [this](int indice) {
        // Tab indexes start at 0 and the pages here at 1: index 1 is page 2, the company notes.
        ii_tab_actual = std::int16_t(indice + 1);
        post_event(QStringLiteral("ue_foco_de_pagina"));
    });
}

rt::Value w_notas::open(const rt::Args& a)
{
    w_catalogo_base::open(a);
    of_set_columnas(QStringLiteral("titulo"), QStringLiteral("texto"));
    of_set_descripcion(QStringLiteral("la nota "), QString());
    of_set_registro(dw_1(), QStringLiteral("notas del sistema"), {QStringLiteral("titulo")});
    of_set_registro(dw_2_.get(), QStringLiteral("notas de la empresa"), {QStringLiteral("titulo")});
    // With no company there is nothing to show on the second page; hiding it keeps the user on
    // page 1.
    if (qz::gs_empresa.isEmpty())
        tab_1()->setTabVisible(1, false);
    return {};
}

void w_notas::of_ajustar_controles()
{
    w_catalogo_base::of_ajustar_controles();
    // A resize can arrive before create_controls has made the second grid, and ib_ajustando marks
    // an adjustment already in progress.
    if (!dw_2_ || ib_ajustando)
        return;
    // Laid out like the first grid, whichever page shows.
    dw_2_->move(dw_1()->x(), dw_1()->y());
    dw_2_->resize(rt::Units::from_px_x(tabpage_1()->width()) - 10, rt::Units::from_px_y(tabpage_1()->height()) - 10);
}

// Both grids accept the text being edited before the answer is formed. The ancestor's result is
// held in a variable so that a change in the first grid does not skip accept_text on the second.
// Deleted rows count as changes too.
bool w_notas::of_hay_cambios()
{
    const bool primera = w_catalogo_base::of_hay_cambios();
    dw_2_->accept_text();
    return primera || dw_2_->modified_count() + dw_2_->deleted_count() > 0;
}

void w_notas::ue_dw_recuperar()
{
    // dw_2_insertar compares this with the open company before it adds a note.
    is_empresa_recuperada = qz::gs_empresa;
    if (dw_1()->retrieve({qz::gs_empresa}) != 0) {
        dw_1()->set_column(QStringLiteral("titulo"));
        dw_1()->set_focus();
    }
    dw_2_->trigger_event(QStringLiteral("ue_recuperar"));
}

bool w_notas::negar_insercion(const QString& motivo)
{
    rt::message_box(QStringLiteral("Apuntes"), QStringLiteral("No se insertó ninguna nota. ") + motivo, rt::Icon::Exclamation);
    return false;
}

// The key is both set as the initial value and handed back: the first grid's insert relies on the
// initial value, while dw_2_insertar also writes it into the row. Trimming makes a blank answer
// count as no key.
bool w_notas::preparar_llave(rt::DataWindow& grilla, QString* llave)
{
    *llave = rt::FunctionRegistry::instance().call(QStringLiteral("f_nuevo_id")).string_or().trimmed();
    if (llave->isEmpty())
        return negar_insercion(QStringLiteral("No se pudo obtener una llave nueva de la base de datos."));
    const QString error = grilla.modify(QStringLiteral("id_nota.initial='") + *llave + u'\'');
    if (!error.isEmpty())
        return negar_insercion(QStringLiteral("No se pudo dar a la nota nueva su llave: ") + error);
    return true;
}

void w_notas::ue_insertar()
{
    // Toolbar and key requests may arrive at either grid. With page 2 showing, this passes the
    // request to dw_2, whose own test then holds, so the two do not bounce it back and forth.
    if (ii_tab_actual != 1) {
        dw_2_->trigger_event(QStringLiteral("ue_insertar"));
        return;
    }
    QString llave;
    if (!preparar_llave(*dw_1(), &llave))
        return;
    w_catalogo_base::ue_insertar();
    dw_1()->set_column(QStringLiteral("titulo"));
}

void w_notas::dw_2_insertar()
{
    if (ii_tab_actual != 2) {
        dw_1()->trigger_event(QStringLiteral("ue_insertar"));
        return;
    }
    if (qz::gs_empresa.isEmpty()) {
        negar_insercion(QStringLiteral("Seleccione primero una empresa."));
        return;
    }
    // The company can change while the window is open; a note added then would be listed among
    // another company's notes.
    if (qz::gs_empresa != is_empresa_recuperada) {
        negar_insercion(QStringLiteral("Las notas son de otra empresa que la abierta: recupérelas antes de insertar."));
        return;
    }
    QString llave;
    if (!preparar_llave(*dw_2_, &llave))
        return;
    // Key and company are both in place before insert_row, which applies the initial values as it
    // creates the row.
    const QString error = dw_2_->modify(QStringLiteral("idf_empresa.initial='") + qz::gs_empresa + u'\'');
    if (!error.isEmpty()) {
        negar_insercion(QStringLiteral("No se pudo dar a la nota nueva su empresa: ") + error);
        return;
    }
    const int fila = dw_2_->insert_row(0);
    if (fila <= 0)
        return;
    // A DataWindow row holding nothing but initial values counts as new and unmodified. Writing
    // the key marks it as changed, so it is part of the next save even if nothing is typed.
    dw_2_->set_item(fila, QStringLiteral("id_nota"), llave);
    dw_2_->scroll_to_row(fila);
    dw_2_->set_row(fila);
    dw_2_->set_column(QStringLiteral("titulo"));
    dw_2_->set_focus();
}

void w_notas::ue_eliminar() { eliminar(*dw_1(), 1); }

// `pagina` is the page that `grilla` sits on. If the other page is showing, the request goes to
// that page's grid, so a hidden note is not deleted.
void w_notas::eliminar(rt::DataWindow& grilla, int pagina)
{
    if (ii_tab_actual != pagina) {
        (pagina == 1 ? dw_2_.get() : dw_1())->trigger_event(QStringLiteral("ue_eliminar"));
        return;
    }
    const int fila = grilla.get_row();
    if (fila <= 0)
        return;
    if (rt::message_box(QStringLiteral("Borrar la nota"), QStringLiteral("¿Está seguro que desea hacerlo?"), rt::Icon::StopSign,
                        rt::Buttons::YesNo)
        == 2)
        return;
    // Takes the note out of the grid only; the database row goes when ue_salvar runs, and until
    // then of_hay_cambios reports it.
    grilla.delete_row(fila);
}

void w_notas::seleccionar(int pagina) { tab_1()->setCurrentIndex(pagina - 1); }

// The rollback precedes the message so that the transaction is not held open while the dialog
// waits for the user. The page is selected afterwards, and the -1 is passed on as the result of
// the save.
std::int32_t w_notas::fallar(const QString& titulo, const QString& texto, int pagina)
{
    if (rt::Transaction* tr = qz::transaccion())
        tr->rollback();
    rt::message_box(titulo, texto, rt::Icon::Information);
    seleccionar(pagina);
    return -1;
}

// Returns 1 once both grids are committed and -1 otherwise. No statement is sent until both grids
// have accepted their edits; a rejected edit brings its page to the front.
std::int32_t w_notas::ue_salvar()
{
    if (dw_1()->accept_text() == -1) {
        seleccionar(1);
        return -1;
    }
    if (dw_2_->accept_text() == -1) {
        seleccionar(2);
        return -1;
    }
    const struct {
        rt::DataWindow* grilla;
        const char* titulo;
        int pagina;
    } grillas[] = {{dw_1(), "Error Tab 1", 1}, {dw_2_.get(), "Error Tab 2", 2}};
    // Named before the write: a successful save leaves no row marked.
    QStringList cambios;
    // Grids without changes yield an empty text and are left out of the list that
    // registrar_guardado receives after the commit.
    for (const auto& g : grillas)
        if (const QString c = cambios_para_el_registro(*g.grilla); !c.isEmpty())
            cambios << c;
    for (const auto& g : grillas) {
        is_error_de_base.clear();
        // The first false skips accept_text, already done above; the second keeps the change
        // marks. If grid 1 succeeds and grid 2 fails, the rollback undoes both, and grid 1 must
        // still hold its marks to be written again.
        if (g.grilla->update(false, false) == -1)
            return fallar(QString::fromLatin1(g.titulo), is_error_de_base, g.pagina);
    }
    rt::Transaction* tr = qz::transaccion();
    // A missing transaction and a refused commit end the same way, but the text differs because
    // there is no connection to ask for an error.
    if (!tr || tr->commit() != 0) {
        const QString texto = tr ? rt::DbErrorText::for_user(*tr) : QStringLiteral("No hay conexión con la base de datos.");
        return fallar(QStringLiteral("Error al guardar"), QStringLiteral("No se guardó ningún cambio.\n") + texto, ii_tab_actual);
    }
    // Only now are the changes permanent. Clearing the marks earlier would lose track of them if
    // the commit failed.
    dw_1()->reset_update();
    dw_2_->reset_update();
    registrar_guardado(cambios);
    return 1;
}

// The flags are a bit mask, so Ctrl is tested with & and Ctrl+Shift+Q matches as well.
bool w_notas::es_ctrl_q(int tecla, int banderas) { return tecla == k_tecla_q && (banderas & rt::Keyboard::FlagControl); }

std::int32_t w_notas::ue_dw_teclas(int tecla, int banderas)
{
    if (es_ctrl_q(tecla, banderas)) {
        post_event(QStringLiteral("ue_cerrar"));
        return 0;
    }
    // Function keys are consecutive: F1 + 10 is F11, which saves, and F1 + 3 is F4, which inserts.
    // Sent to the first grid whatever the page, as ue_insertar redirects by page and a save covers
    // both grids.
    if (tecla == rt::Keyboard::F1 + 10)
        dw_1()->post_event(QStringLiteral("ue_salvar"));
    else if (tecla == rt::Keyboard::F1 + 3)
        dw_1()->post_event(QStringLiteral("ue_insertar"));
    return 0;
}

RT_REGISTER_CLASS(w_notas);
