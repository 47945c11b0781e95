/*
 * Runs an editable catalogue window, from building its controls to saving its grid. Bar buttons,
 * keys and the closing question end in named events; those fired on the grid call virtual methods,
 * so a descendant's override is reached by every route. Edits live in the grid's row flags until a
 * save, which checks the key column, writes the grids, commits, and only then clears the flags.
 * Database errors pass through one handler, which shows them at once or, during a save, keeps them
 * for after the rollback. Layout runs on opening and on each resize, with a flag that stops it
 * from re-entering itself.
 */
#include "sheets/w_catalogo_base.h"

#include "app/globals.h"
#include "core/Log.h"
#include "core/Registration.h"
#include "db/DbErrorText.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "platform/Help.h"
#include "sheets/u_boton_imagen.h"
#include "sheets/vo_barra_de_botones.h"
#include "win/Keyboard.h"
#include "win/MessageBox.h"
#include "win/Units.h"

#include <QPushButton>
#include <QTabWidget>

#include <utility>

namespace {

// Border and button sizes are in the window's units, not pixels; the layout converts them through
// rt::Units.
constexpr int k_borde = 5;
constexpr int k_alto_boton_cerrar = 100;
constexpr int k_ancho_boton_cerrar = 300;
// Rows named one by one in a save's log line; the rest are counted.
constexpr int k_filas_en_el_registro = 20;

} // namespace

w_catalogo_base::w_catalogo_base() : rt::Window(rt::WindowType::Main)
{
    set_class_name(QStringLiteral("w_catalogo_base"));
    define_event(QStringLiteral("open"), &w_catalogo_base::open);
    define_event(QStringLiteral("resize"), &w_catalogo_base::resize_event);
    define_event(QStringLiteral("closequery"), &w_catalogo_base::closequery);
    define_event(QStringLiteral("ue_cerrar"), &w_catalogo_base::ue_cerrar);
    // Escape closes the window as its close button does, asking first about unsaved changes.
    define_event(QStringLiteral("key"), [this](const rt::Args& a) {
        if (a.value(0).int_or(0) != rt::Keyboard::Escape)
            return rt::Value(std::int32_t(0));
        // Posted, not triggered, so the key handler returns before the window starts to close.
        post_event(QStringLiteral("ue_cerrar"));
        return rt::Value(std::int32_t(1));
    });
    define_event(QStringLiteral("ue_boton_salvar"), [this](const rt::Args&) { on_boton(QStringLiteral("salvar")); return rt::Value(); });
    for (const char* boton : {"recuperar", "insertar", "eliminar", "primero", "previo", "siguiente", "ultimo", "ordenar", "help"}) {
        const QString nombre = QString::fromLatin1(boton);
        // A name such as "primero" becomes the event "ue_boton_primero", which calls
        // on_boton("primero"). The name is captured by value because the handler outlives this
        // loop.
        define_event(QStringLiteral("ue_boton_") + nombre, [this, nombre](const rt::Args&) {
            on_boton(nombre);
            return rt::Value();
        });
    }
}

// The watcher's callback uses this window's members, so it goes first, before any of them is
// destroyed. The QPointer is null if the watcher is already gone, and deleting null does nothing.
w_catalogo_base::~w_catalogo_base() { delete iw_vigia_de_pagina.data(); }

// Builds the controls in dependency order: the page must exist before the watcher and the grid
// that sit on it, and the grid needs its scripts and data object before dw_1_constructor, which
// descendants extend.
void w_catalogo_base::create_controls()
{
    resize(3000, 1800);
    // Kept at the right edge of the tab by the layout.
    cb_cerrar_ = new QPushButton(QStringLiteral("Cerrar"), widget());
    cb_cerrar_->setObjectName(QStringLiteral("cb_cerrar"));
    QObject::connect(cb_cerrar_, &QPushButton::clicked, cb_cerrar_, [this] { post_event(QStringLiteral("ue_cerrar")); });

    uo_barra_ = std::make_unique<vo_barra_de_botones>();
    uo_barra_->place_on(this);
    uo_barra_->trigger_event(QStringLiteral("constructor"));

    tab_1_ = new QTabWidget(widget());
    tab_1_->setObjectName(QStringLiteral("tab_1"));
    tabpage_1_ = new QWidget();
    tabpage_1_->setObjectName(QStringLiteral("tabpage_1"));
    tab_1_->addTab(tabpage_1_, QStringLiteral("Catálogo"));
    // Qt gives the page its size only once the window shows, after the layout of the open
    // event: the controls are fitted again whenever the page changes size.
    iw_vigia_de_pagina = rt::ResizeWatcher::watch(tabpage_1_, [this] {
        // The layout itself resizes the tab and so the page; without this test it would call
        // itself from inside its own run.
        if (!ib_ajustando)
            of_ajustar_controles();
    });

    dw_1_ = std::make_unique<rt::DataWindow>();
    dw_1_->place_on(this, tabpage_1_);
    // The scripts call the virtuals through this window, so an override takes effect without
    // setting the script again.
    dw_1_->set_script(QStringLiteral("ue_salvar"), [this](const rt::Args&) { return rt::Value(ue_salvar()); });
    dw_1_->set_script(QStringLiteral("ue_insertar"), [this](const rt::Args&) { ue_insertar(); return rt::Value(); });
    dw_1_->set_script(QStringLiteral("ue_dw_recuperar"), [this](const rt::Args&) { ue_dw_recuperar(); return rt::Value(); });
    dw_1_->set_script(QStringLiteral("ue_eliminar"), [this](const rt::Args&) { ue_eliminar(); return rt::Value(); });
    dw_1_->set_script(QStringLiteral("ue_dw_teclas"), [this](const rt::Args& a) {
        return rt::Value(ue_dw_teclas(a.value(0).int_or(0), a.value(1).int_or(0)));
    });
    // Passes the key and its flags on unchanged, and hands back what ue_dw_teclas answers.
    dw_1_->set_script(QStringLiteral("key"), [this](const rt::Args& a) {
        return dw_1_->trigger_event(QStringLiteral("ue_dw_teclas"), a);
    });
    dw_1_->set_script(QStringLiteral("itemchanged"), [this](const rt::Args& a) {
        return rt::Value(dw_1_itemchanged(a.value(0).int_or(0), a.value(1).string_or(), a.value(2).string_or()));
    });
    dw_1_->set_script(QStringLiteral("itemerror"), [this](const rt::Args&) {
        // With no text left by the item-changed script, there is nothing to show here and the
        // answer is 0.
        if (is_error_item.isEmpty())
            return rt::Value(std::int32_t(0));
        // Taken and cleared in one step, before the message opens, so the same text cannot appear
        // again for a later error.
        const QString texto = std::exchange(is_error_item, QString());
        rt::message_box(QStringLiteral("Dato no válido"), texto, rt::Icon::Exclamation);
        return rt::Value(std::int32_t(1));
    });
    if (!is_dataobject.isEmpty())
        dw_1_->set_dataobject(is_dataobject);
    dw_1_constructor();
}

void w_catalogo_base::dw_1_constructor() { preparar_grilla(*dw_1_); }

// The "dberror" script holds the grid by reference and reads the error from that grid's own store,
// so in a window with several grids each reports its own. The grid must therefore live as long as
// its script can fire.
void w_catalogo_base::preparar_grilla(rt::DataWindow& grilla)
{
    grilla.set_trans_object(qz::transaccion());
    grilla.modify(QStringLiteral("datawindow.color='%1'").arg(qz::gl_color_fondo));
    grilla.set_script(QStringLiteral("dberror"),
                      [this, &grilla](const rt::Args&) { return mostrar_error_de_base(grilla.store().db_error_for_user()); });
}

// Accepts the value by default. An override that rejects one fills is_error_item and answers 1;
// the grid's "itemerror" script then shows that text.
std::int32_t w_catalogo_base::dw_1_itemchanged(int, const QString&, const QString&) { return 0; }

// Binds the connection before retrieving, since the retrieval reads through it. A descendant's
// configuration comes after this method, so the first retrieval runs before the key column and the
// noun are set.
rt::Value w_catalogo_base::open(const rt::Args&)
{
    // The connection may have been made after the grid was built, or anew since one was lost.
    dw_1_->set_trans_object(qz::transaccion_para_leer());
    dw_1_->trigger_event(QStringLiteral("ue_dw_recuperar"));
    of_ajustar_controles();
    dw_1_->set_focus();
    return {};
}

// The column always applies to dw_1; the grid argument is not read. While no column is set, a save
// skips the check for empty keys and a new row does not move to a key column.
std::int16_t w_catalogo_base::of_set_columna_llave(rt::DataWindow*, const QString& columna)
{
    is_columna_llave = columna;
    return 1;
}

std::int16_t w_catalogo_base::of_set_columnas(const QString& primera, const QString& segunda)
{
    is_columna_1 = primera;
    is_columna_2 = segunda;
    return 1;
}

// The noun comes with its article, as in "el usuario". Trimming matters because de_sustantivo
// looks for "el " at the very start.
std::int16_t w_catalogo_base::of_set_descripcion(const QString& sustantivo, const QString& columna)
{
    is_sustantivo = sustantivo.trimmed();
    is_columna_descripcion = columna;
    return 1;
}

// Spanish contracts "de el" to "del": "el registro" gives "del registro", while "la cuenta" gives
// "de la cuenta".
QString w_catalogo_base::de_sustantivo() const
{
    if (is_sustantivo.startsWith(QLatin1String("el ")))
        return QStringLiteral("del ") + is_sustantivo.mid(3);
    return QStringLiteral("de ") + is_sustantivo;
}

// Places the bar, then the tab below it, then the grid inside the page. The page's size is read
// only after the tab has its geometry, because the grid is fitted to it.
void w_catalogo_base::of_ajustar_controles()
{
    ib_ajustando = true;
    // The floor of 600 units keeps the later subtractions positive in a very small window. With a
    // width of 3000 and the margin of 40, ancho is 2960 and the tab gets 2950, one border less on
    // each side.
    const int ancho = std::max(width() - ii_margen_ancho, 600);
    const int alto = std::max(height() - ii_margen_alto, 600);
    uo_barra_->move(k_borde, k_borde);
    const int y_tab = k_borde + uo_barra_->height() + k_borde;
    tab_1_->setGeometry(rt::Units::to_px(k_borde, y_tab, ancho - 2 * k_borde, alto - y_tab - k_borde));
    colocar_cerrar();
    const QSize pagina = tabpage_1_->size();
    dw_1_->move(k_borde, k_borde);
    dw_1_->resize(rt::Units::from_px_x(pagina.width()) - 2 * k_borde, rt::Units::from_px_y(pagina.height()) - 2 * k_borde);
    ib_ajustando = false;
}

// Works in pixels, as the tab's geometry does. QRect::right() is left + width - 1, hence the + 1:
// a tab at 5 with width 600 ends at 605, and a button 100 wide starts at 505.
void w_catalogo_base::colocar_cerrar()
{
    const QRect tab = tab_1_->geometry();
    cb_cerrar_->setGeometry(tab.right() + 1 - rt::Units::to_px_x(k_ancho_boton_cerrar), rt::Units::to_px_y(k_borde),
                            rt::Units::to_px_x(k_ancho_boton_cerrar), rt::Units::to_px_y(k_alto_boton_cerrar));
}

rt::Value w_catalogo_base::resize_event(const rt::Args&)
{
    if (!ib_ajustando)
        of_ajustar_controles();
    return {};
}

// Drops the event's result. A caller that must know whether the save worked asks of_hay_cambios
// afterwards, as closequery does.
void w_catalogo_base::of_grabar() { dw_1_->trigger_event(QStringLiteral("ue_salvar")); }

// Accepts the text first, so a value still being typed in a cell counts as a change.
bool w_catalogo_base::of_hay_cambios()
{
    dw_1_->accept_text();
    return dw_1_->modified_count() + dw_1_->deleted_count() > 0;
}

// Being const, it leaves a cell being edited alone, so text not yet accepted is not counted. The
// null test covers calls before create_controls has built the grid.
bool w_catalogo_base::has_unsaved_changes() const { return dw_1_ && dw_1_->modified_count() + dw_1_->deleted_count() > 0; }

// Skips rows inserted but never filled in, and rows unchanged since they were read. A key made of
// spaces counts as empty: with rows that are unchanged, untouched new, and new with key "  ", the
// answer is 3.
int w_catalogo_base::fila_sin_llave() const
{
    if (is_columna_llave.isEmpty())
        return 0;
    for (int fila = 1; fila <= dw_1_->row_count(); ++fila) {
        const rt::DwRowStatus estado = dw_1_->get_item_status(fila, {});
        if (estado != rt::DwRowStatus::New && estado != rt::DwRowStatus::NotModified &&
            dw_1_->get_item_string(fila, is_columna_llave).trimmed().isEmpty())
            return fila;
    }
    return 0;
}

// Registering a grid again replaces its entry. Registering dw_1 turns off its default naming by
// key and description.
void w_catalogo_base::of_set_registro(rt::DataWindow* grid, const QString& sustantivo, const QStringList& columnas)
{
    registros_.insert(grid, Registro{sustantivo, columnas});
}

// Builds one text from the row flags, so it must run before they are reset. For dw_1 with a new
// row A1 called Caja and a deleted row B2 called Banco, it gives "nuevos A1 «Caja»; borrados B2
// «Banco»". A registered noun goes in front with a colon; a grid with no changes gives an empty
// text.
QString w_catalogo_base::cambios_para_el_registro(const rt::DataWindow& grid) const
{
    // dw_1's rows: "key «description»"; another grid's: its columns joined by "/".
    QStringList columnas;
    QString sustantivo;
    const auto r = registros_.constFind(&grid);
    const bool principal = &grid == dw_1_.get() && r == registros_.cend();
    if (principal) {
        // A column that serves as both key and description is taken once, and the row then goes by
        // that single value.
        for (const QString& c : {is_columna_llave, is_columna_descripcion})
            if (!c.isEmpty() && !columnas.contains(c))
                columnas << c;
    } else if (r != registros_.cend()) {
        sustantivo = r->sustantivo;
        columnas = r->columnas;
    }
    const auto nombre = [&](int fila, rt::DwBufferKind buffer) {
        QStringList partes;
        for (const QString& c : columnas)
            partes << grid.get_item(fila, c, buffer, buffer == rt::DwBufferKind::Delete).string_or().trimmed();
        // A grid with no naming columns falls back to the row's position, as in "fila 3".
        if (partes.isEmpty())
            return QStringLiteral("fila %1").arg(fila);
        if (principal && partes.size() == 2)
            return QStringLiteral("%1 «%2»").arg(partes[0], partes[1]);
        return partes.join(u'/');
    };
    QStringList nuevos, cambiados, borrados;
    // Rows hidden by a filter can carry changes too, so both buffers are read; each numbers its
    // rows from 1.
    for (const rt::DwBufferKind buffer : {rt::DwBufferKind::Primary, rt::DwBufferKind::Filter}) {
        const int filas = buffer == rt::DwBufferKind::Primary ? grid.row_count() : grid.filtered_count();
        for (int fila = 1; fila <= filas; ++fila) {
            const rt::DwRowStatus estado = grid.get_item_status(fila, {}, buffer);
            if (estado == rt::DwRowStatus::NewModified)
                nuevos << nombre(fila, buffer);
            else if (estado == rt::DwRowStatus::DataModified)
                cambiados << nombre(fila, buffer);
        }
    }
    for (int fila = 1; fila <= grid.deleted_count(); ++fila) {
        // A row inserted and deleted before any save was never stored.
        const rt::DwRowStatus estado = grid.get_item_status(fila, {}, rt::DwBufferKind::Delete);
        if (estado != rt::DwRowStatus::New && estado != rt::DwRowStatus::NewModified)
            borrados << nombre(fila, rt::DwBufferKind::Delete);
    }
    QStringList partes;
    const auto agregar = [&](const char* que, const QStringList& filas) {
        if (filas.isEmpty())
            return;
        // With 25 rows, the first 20 are named and " y 5 más" follows.
        QString texto = QString::fromUtf8(que) + u' ' + filas.mid(0, k_filas_en_el_registro).join(QStringLiteral(", "));
        if (filas.size() > k_filas_en_el_registro)
            texto += QStringLiteral(" y %1 más").arg(filas.size() - k_filas_en_el_registro);
        partes << texto;
    };
    agregar("nuevos", nuevos);
    agregar("cambiados", cambiados);
    agregar("borrados", borrados);
    if (partes.isEmpty())
        return {};
    const QString cambios = partes.join(QStringLiteral("; "));
    return sustantivo.isEmpty() ? cambios : sustantivo + QStringLiteral(": ") + cambios;
}

// Row flags stay set until the commit succeeds. If the first grid is written and the second
// refused, the rollback undoes both, and the first grid's rows are still marked, so the next save
// writes them again.
std::int32_t w_catalogo_base::grabar_en_una_transaccion(std::initializer_list<rt::DataWindow*> grids)
{
    // Named before the write: a successful save leaves no row marked.
    QStringList cambios;
    for (const rt::DataWindow* dw : grids)
        if (const QString c = cambios_para_el_registro(*dw); !c.isEmpty())
            cambios << c;
    rt::Transaction* tr = qz::transaccion();
    // From here until the flag drops, mostrar_error_de_base stores the error's text instead of
    // opening a message inside the transaction.
    ib_grabando = true;
    is_error_al_grabar.clear();
    bool escrito = true;
    for (rt::DataWindow* dw : grids) {
        // The first refusal ends the loop; later grids are not tried, since everything will be
        // rolled back.
        if (dw->update(false, false) == -1) {
            escrito = false;
            break;
        }
    }
    // Commits only if every grid was written. A missing transaction counts as a failure, and both
    // it and a refused commit get their text here, not from a grid's "dberror".
    if (escrito && (!tr || tr->commit() != 0)) {
        escrito = false;
        is_error_al_grabar = tr ? rt::DbErrorText::for_user(*tr) : QStringLiteral("No hay conexión con la base de datos.");
    }
    ib_grabando = false;
    if (!escrito) {
        if (tr)
            tr->rollback();
        rt::message_box(QStringLiteral("Error al guardar"),
                        QStringLiteral("No se guardó ningún cambio.\n") + is_error_al_grabar,
                        rt::Icon::StopSign);
        return -1;
    }
    for (rt::DataWindow* dw : grids)
        dw->reset_update();
    // Logged only after the commit, so a save that was rolled back leaves no such line.
    registrar_guardado(cambios);
    return 1;
}

void w_catalogo_base::registrar_guardado(const QStringList& cambios) const
{
    // The catalogue by its page's name; a window of several pages by its title.
    const QString pestana = tab_1_ && tab_1_->count() == 1 ? tab_1_->tabText(0) : QString();
    // "Catálogo" is the name create_controls gives the page; while it is unchanged it tells
    // nothing, so the window's title is used.
    const QString catalogo = pestana.isEmpty() || pestana == u"Catálogo" ? title() : pestana;
    // The three values go in through one arg() call, so a "%1" inside a row's name is not taken
    // for a placeholder. A line reads: Guardó «Bancos», empresa 01: nuevos A1 «Caja».
    rt::log_info(QStringLiteral("Guardó «%1»%2: %3")
                     .arg(catalogo, qz::gs_empresa.isEmpty() ? QString() : QStringLiteral(", empresa ") + qz::gs_empresa,
                          cambios.isEmpty() ? QStringLiteral("sin cambios") : cambios.join(QStringLiteral(" | "))));
}

// Accepts the cell being edited first, so the key check and the write both see its value. Answers
// 1 after a commit and -1 when the text is refused, a key is missing or the save was rolled back.
std::int32_t w_catalogo_base::ue_salvar()
{
    if (dw_1_->accept_text() == -1)
        return -1;
    if (const int fila = fila_sin_llave()) {
        rt::message_box(QStringLiteral("Falta el código"),
                        QStringLiteral("La fila %1 no tiene código. Escriba el código %2 antes de guardar.").arg(fila).arg(de_sustantivo()),
                        rt::Icon::Exclamation);
        // Puts the cursor on the empty key so the user can type it at once.
        mover_a(fila);
        dw_1_->set_column(is_columna_llave);
        return -1;
    }
    return grabar_en_una_transaccion({dw_1_.get()});
}

void w_catalogo_base::ue_insertar()
{
    // Row 0 asks for the new row at the end of the grid.
    const int fila = dw_1_->insert_row(0);
    if (fila <= 0)
        return;
    mover_a(fila);
    if (!is_columna_llave.isEmpty())
        dw_1_->set_column(is_columna_llave);
    dw_1_->set_focus();
}

void w_catalogo_base::ue_dw_recuperar() { dw_1_->retrieve(); }

// Removes the row from the grid only; the table changes at the next save. Without a current row it
// does nothing.
void w_catalogo_base::ue_eliminar()
{
    const int fila = dw_1_->get_row();
    if (fila <= 0)
        return;
    QString que = is_sustantivo;
    if (!is_columna_descripcion.isEmpty()) {
        const QString descripcion = dw_1_->get_item_string(fila, is_columna_descripcion);
        if (!descripcion.isEmpty())
            que += QStringLiteral(" «") + descripcion + QStringLiteral("»");
    }
    // The second button, No, is the default, so Enter alone does not delete. Only answer 1, Yes,
    // goes on.
    if (rt::message_box(QStringLiteral("Eliminar"),
                        QStringLiteral("¿Desea eliminar %1?\nSe borrará de la base de datos al guardar.").arg(que),
                        rt::Icon::Question, rt::Buttons::YesNo, 2) != 1)
        return;
    dw_1_->delete_row(fila);
}

// Answers 1 for a key it handles and 0 for others. Both actions are posted, so they run after the
// key event has finished, and F11 takes the same path as the bar's save button.
std::int32_t w_catalogo_base::ue_dw_teclas(int tecla, int)
{
    switch (tecla) {
    case rt::Keyboard::F1 + 3: dw_1_->post_event(QStringLiteral("ue_insertar")); return 1;  // F4
    case rt::Keyboard::F1 + 10: post_event(QStringLiteral("ue_boton_salvar")); return 1;   // F11
    default: return 0;
    }
}

// Sorts by the column the cursor is in. The first call on "nombre" sets "nombre A", the second
// finds that and sets "nombre D", the third goes back to "nombre A"; a different column starts
// ascending.
void w_catalogo_base::ue_ordenar_filas()
{
    const QString columna = dw_1_->get_column_name();
    if (columna.isEmpty())
        return;
    // The same column twice in a row turns the order round.
    const bool descendente = dw_1_->describe(QStringLiteral("datawindow.table.sort")) == columna + QStringLiteral(" A");
    dw_1_->set_sort(columna + (descendente ? QStringLiteral(" D") : QStringLiteral(" A")));
    dw_1_->sort();
}

void w_catalogo_base::mover_a(int fila)
{
    dw_1_->set_row(fila);
    dw_1_->scroll_to_row(fila);
}

// Receives the part of the event's name after "ue_boton_"; a name not listed does nothing. The
// grid's actions go through its events, so they run the same scripts as when fired elsewhere.
void w_catalogo_base::on_boton(const QString& boton)
{
    if (boton == u"salvar") {
        of_grabar();
    } else if (boton == u"recuperar") {
        // Retrieving replaces the rows and their edits, so it asks first, with No as the default.
        if (of_hay_cambios() &&
            rt::message_box(QStringLiteral("Recuperar"),
                            QStringLiteral("Hay cambios sin guardar que se perderán al recuperar. ¿Desea continuar?"),
                            rt::Icon::Question, rt::Buttons::YesNo, 2) != 1)
            return;
        dw_1_->trigger_event(QStringLiteral("ue_dw_recuperar"));
    } else if (boton == u"insertar") {
        dw_1_->trigger_event(QStringLiteral("ue_insertar"));
    } else if (boton == u"eliminar") {
        dw_1_->trigger_event(QStringLiteral("ue_eliminar"));
    } else if (boton == u"primero") {
        mover_a(1);
    } else if (boton == u"previo") {
        // Stays within the grid: from row 1 the target is max(1, 0) = 1, and "siguiente" on row 5
        // of 5 gives min(5, 6) = 5.
        mover_a(std::max(1, dw_1_->get_row() - 1));
    } else if (boton == u"siguiente") {
        mover_a(std::min(dw_1_->row_count(), dw_1_->get_row() + 1));
    } else if (boton == u"ultimo") {
        mover_a(dw_1_->row_count());
    } else if (boton == u"ordenar") {
        ue_ordenar_filas();
    } else if (boton == u"help") {
        rt::Help::show_index();
    }
}

// Answer 0 lets the window close and 1 keeps it open. A save that is refused leaves its rows
// marked, so choosing Yes then keeps the window and the edits.
rt::Value w_catalogo_base::closequery(const rt::Args&)
{
    if (!of_hay_cambios())
        return rt::Value(std::int32_t(0));
    // Cancelar by default: Enter neither saves nor throws the changes away unasked.
    switch (rt::message_box(QStringLiteral("Cerrar"), QStringLiteral("¿Desea guardar los cambios antes de cerrar?"),
                            rt::Icon::Question, rt::Buttons::YesNoCancel, 3)) {
    case 1:
        of_grabar();
        // Closes only when the save left nothing pending.
        return rt::Value(std::int32_t(of_hay_cambios() ? 1 : 0));
    // No closes without saving; Cancelar, and any other answer, keeps the window open.
    case 2: return rt::Value(std::int32_t(0));
    default: return rt::Value(std::int32_t(1));
    }
}

rt::Value w_catalogo_base::ue_cerrar(const rt::Args&)
{
    close();
    return {};
}

// Answers 1 on both paths, because the user learns of the error either here or from the save once
// it has rolled back.
rt::Value w_catalogo_base::mostrar_error_de_base(const QString& texto)
{
    if (ib_grabando)
        is_error_al_grabar = texto;
    else
        rt::message_box(QStringLiteral("Error de base de datos"), texto, rt::Icon::StopSign);
    return rt::Value(std::int32_t(1));
}

RT_REGISTER_CLASS(w_catalogo_base);
