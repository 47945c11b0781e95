/*
 * Runs a report window built around one data window control, dw_1. Toolbar buttons, keys and menu
 * choices all become named window events; several of these only pass the request on to a script of
 * the same name on dw_1, where the work is done. create_controls builds the bar and the fields and
 * ends by giving dw_1 its transaction and scripts, so these are ready when open runs ue_preopen
 * and sizes the window. A busy flag and a list of waiting commands tie retrieving to saving and
 * printing, which are held back while rows arrive. The last zoom outlives the window in a static
 * field.
 */
#include "reports/w_zudevirare_reporte.h"

#include "app/globals.h"
#include "core/Application.h"
#include "core/ClassMenuNames.h"
#include "core/ClassRegistry.h"
#include "core/FunctionRegistry.h"
#include "core/Log.h"
#include "core/MessageObject.h"
#include "core/Registration.h"
#include "db/Transaction.h"
#include "dw/DwFormat.h"
#include "dw/DwRowsContext.h"
#include "dw/expr/Expression.h"
#include "dw/view/DataWindow.h"
#include "dw/view/DwLayout.h"
#include "menu/Menu.h"
#include "platform/Desktop.h"
#include "platform/Help.h"
#include "reports/acorde_de_reporte.h"
#include "reports/n_lineas_de_lectura.h"
#include "sheets/vo_botones_reportes.h"
#include "win/FileDialog.h"
#include "win/Keyboard.h"
#include "win/MessageBox.h"
#include "win/PrinterSetup.h"
#include "win/UserObject.h"

#include <QStringTokenizer>

#include <QCursor>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPrinter>
#include <QStatusBar>

#include <algorithm>
#include <cmath>
#include <utility>

// Shared by the report windows: close_event writes it and the next preparar_reporte reads it. Zero
// means no usable zoom yet, and preparar_reporte turns it into 100.
std::int16_t w_zudevirare_reporte::si_ultimo_zoom = 0;

namespace {

// Design values, in units.
constexpr int k_borde = 10;
constexpr int k_ancho_zoom = 250;
constexpr int k_alto_zoom = 88;
constexpr int k_ancho_letrero = 500;
constexpr int k_ancho_indicador = 60;
constexpr int k_ancho_pagina = 700;
// Characters of the field list the setting line keeps.
constexpr int k_largo_de_campos = 2000;

// One toolbar command. Its position in k_botones, counted from 1, is its slot on the bar and also
// the number presionar takes, so moving or inserting an entry changes which button a key chord
// presses.
struct Boton {
    const char* imagen;
    const char* evento;
    const char* tip;
};

// The bar's seventeen commands, in slot order.
const Boton k_botones[] = {
    {"Retrieve!", "ue_recuperar", "Recuperar. Recuperar el reporte con otros argumentos"},
    {"Custom008!", "ue_salvar", "Salvar. Salvar el reporte en diferentes formatos como .TXT o .CSV"},
    {"", "ue_filtrar",
     "ZudavoDariv. Imponer filtros al reporte para mostrar las líneas que cumplen con un criterio"},
    {"Sort!", "ue_ordenar", "Ordenar. Cambiar la forma en la que el reporte está ordenado"},
    {"EditDataGrid!", "ue_zoom", "Zoom. Cambiar el tamaño de las letras para visualizar mejor"},
    {"Custom072!", "ue_marcador", "Marcador.  Poner marcador en líneas seleccionadas"},
    {"BorderUnderline!", "ue_Lineas", "Líneas. Poner líneas de subrayado para hacer más fácil la lectura"},
    {"Custom043!", "ue_excel", "A Excel. Exportar el reporte a Excel"},
    {"Custom043!", "ue_copy_data", "Copiar datos al clipboard/portapapeles. Exportar vía copiar y pegar (Copy)"},
    {"Print!", "ue_help", "Ayuda. Ayuda sobre este reporte"},
    {"Print!", "ue_imprimir", "Imprimir. Enviar el reporte a la impresora"},
    {"Retrieve!", "ue_pdf", "Guardar el reporte en formato PDF"},
    {"", "ue_gofirst", "Primera página"},
    {"", "ue_goprev", "Página anterior"},
    {"", "ue_gonext", "Página siguiente"},
    {"", "ue_golast", "Última página"},
    {"Custom043!", "ue_cerrar", "Cerrar el reporte"},
};
// The slot of ue_help in k_botones, counted from 1: the tenth entry. It has to follow that entry
// if the table is reordered, because both the skip in create_controls and Ctrl+0 in ue_key rely on
// it.
constexpr int k_boton_ayuda = 10;

// Decodes as UTF-8, which keeps the accents of the tips in k_botones; the event and image names
// pass through the same way.
QString texto(const char* s) { return QString::fromUtf8(s); }

// One place for the warning box of commands that failed.
void aviso(const QString& titulo, const QString& mensaje)
{
    rt::message_box(titulo, mensaje, rt::Icon::Exclamation);
}

} // namespace

// Binds event names to handlers and touches no control: dw_1() is called inside the lambdas, when
// an event runs, since the controls are made later by create_controls. The names must match those
// in k_botones, which the bar fires as plain text.
w_zudevirare_reporte::w_zudevirare_reporte()
{
    set_class_name(QStringLiteral("w_zudevirare_reporte"));
    define_event(QStringLiteral("open"), &w_zudevirare_reporte::open);
    define_event(QStringLiteral("close"), &w_zudevirare_reporte::close_event);
    define_event(QStringLiteral("resize"), &w_zudevirare_reporte::resize_event);
    define_event(QStringLiteral("doubleclicked"), &w_zudevirare_reporte::doubleclicked);
    define_event(QStringLiteral("key"), &w_zudevirare_reporte::ue_key);
    // Report windows keep their own title, without the sheets' ":n".
    define_event(QStringLiteral("ue_registrar_hoja"), [](const rt::Args&) { return rt::Value(); });

    // Posted or triggered on the report control, as each command needs: those that open a
    // dialog of their own run after the click or key that asked for them.
    const auto reenviar = [this](const char* nombre, bool publicar) {
        // Held as a QString and captured by value, because the handler runs long after this
        // constructor has returned.
        const QString evento = texto(nombre);
        define_event(evento, [this, evento, publicar](const rt::Args&) {
            if (publicar)
                dw_1()->post_event(evento);
            else
                dw_1()->trigger_event(evento);
            return rt::Value();
        });
    };
    reenviar("ue_salvar", true);
    reenviar("ue_imprimir", true);
    reenviar("ue_zoom", false);
    reenviar("ue_ordenar", false);
    reenviar("ue_filtro_simple", false);
    // Marks the window busy before the posted event runs, so links and the right-click popup
    // already rest in the gap between the click and the start of the retrieve.
    define_event(QStringLiteral("ue_recuperar"), [this](const rt::Args&) {
        // Cleared by the retrieve itself, just before it ends.
        ib_ocupado = true;
        dw_1()->post_event(QStringLiteral("ue_recuperar"));
        return rt::Value();
    });
    define_event(QStringLiteral("ue_pdf"), &w_zudevirare_reporte::ue_pdf);
    define_event(QStringLiteral("ue_filtrar"), &w_zudevirare_reporte::ue_filtrar);
    define_event(QStringLiteral("ue_excel"), &w_zudevirare_reporte::ue_excel);
    define_event(QStringLiteral("ue_help"), &w_zudevirare_reporte::ue_help);
    define_event(QStringLiteral("ue_marcador"), &w_zudevirare_reporte::ue_marcador);
    define_event(QStringLiteral("ue_Lineas"), &w_zudevirare_reporte::ue_lineas);
    define_event(QStringLiteral("ue_lineas_ejecutar"), &w_zudevirare_reporte::ue_lineas_ejecutar);
    // The clipboard window works on dw_1 itself, handed over as an rt::Object pointer; ownership
    // stays with this window.
    define_event(QStringLiteral("ue_copy_data"), [this](const rt::Args&) {
        rt::Window::open_with_parm(QStringLiteral("w_salvar_datawindow_clipboard"),
                                   rt::Value(static_cast<rt::Object*>(dw_1())));
        return rt::Value();
    });

    // Each page command moves dw_1 and then refreshes the page texts at once, without waiting for
    // a scroll event to do it.
    const auto paginar = [this](const char* nombre, std::function<void(rt::DataWindow&)> paso) {
        define_event(texto(nombre), [this, paso](const rt::Args&) {
            paso(*dw_1());
            of_pagina_actual();
            return rt::Value();
        });
    };
    paginar("ue_gofirst", [](rt::DataWindow& dw) { dw.scroll_to_row(1); });
    paginar("ue_goprev", [](rt::DataWindow& dw) { dw.scroll_prior_page(); });
    paginar("ue_gonext", [](rt::DataWindow& dw) { dw.scroll_next_page(); });
    // The number only has to be larger than the rows of a report: the step counts on scroll_to_row
    // stopping at the last one.
    paginar("ue_golast", [](rt::DataWindow& dw) { dw.scroll_to_row(9999999); });
}

// Defaulted in this file, where the included headers give the full types of the members held by
// unique_ptr, which deleting them needs.
w_zudevirare_reporte::~w_zudevirare_reporte() = default;

// Null until create_controls has made the field, so callers test it. The static_cast holds because
// the widget wrapped there is a QLineEdit; changing that widget means changing this cast.
QLineEdit* w_zudevirare_reporte::sle_zoom() const
{
    return sle_zoom_ ? static_cast<QLineEdit*>(sle_zoom_->widget()) : nullptr;
}

// Same rule as sle_zoom(): null before create_controls, and the wrapped widget must remain a
// QLabel.
QLabel* w_zudevirare_reporte::st_billboard() const
{
    return st_billboard_ ? static_cast<QLabel*>(st_billboard_->widget()) : nullptr;
}

// Looked up by name on each call instead of being kept, because the side window can be closed
// while the report is open. Null means it is not open.
rt::Window* w_zudevirare_reporte::ventana_lateral() { return rt::Window::find_open(QStringLiteral("w_mensajes")); }

// The order matters. The base class makes the data windows, the bar must have its buttons before
// its height places dw_1, and the zoom field must exist before preparar_reporte writes into it.
void w_zudevirare_reporte::create_controls()
{
    w_zudevirare_basesheet::create_controls();
    // The report menu only: whatever menu the base sheet made goes first.
    set_menu(nullptr);
    // The menu is built only when the window's menu name is this one, ignoring case; with another
    // name the window stays without the menu cleared above. A failure to build it stops the
    // creation of the window with a message.
    if (menu_name().compare(QStringLiteral("m_zudevirare_reporte"), Qt::CaseInsensitive) == 0 &&
        !set_menu_class(QStringLiteral("m_zudevirare_reporte"))) {
        stop_creation(QStringLiteral("No se pudo crear el menú m_zudevirare_reporte"));
    }
    // Hidden but not idle: dw_2 holds the monthly periods that fila_del_periodo searches.
    dw_2()->set_visible(false);
    dw_3()->set_visible(false);

    auto* zoom = new QLineEdit();
    zoom->setObjectName(QStringLiteral("sle_zoom"));
    zoom->setReadOnly(true);
    zoom->setAlignment(Qt::AlignRight);
    zoom->setAccessibleName(QStringLiteral("Zoom"));
    sle_zoom_ = std::make_unique<rt::UserObject>(zoom);
    sle_zoom_->place_on(this);
    sle_zoom_->resize(k_ancho_zoom, k_alto_zoom);

    auto* indicador = new QFrame();
    indicador->setObjectName(QStringLiteral("r_marcador"));
    indicador->setFrameShape(QFrame::Box);
    r_marcador_ = std::make_unique<rt::UserObject>(indicador);
    r_marcador_->place_on(this);
    r_marcador_->resize(k_ancho_indicador, k_alto_zoom);
    // The low byte is red: 0x00FFFF reads as red FF, green FF, blue 00.
    r_marcador_->set_back_color(0x00FFFF); // yellow, as the marks
    r_marcador_->set_visible(false);

    uo_botones_ = std::make_unique<vo_botones_reportes>();
    uo_botones_->place_on(this);
    uo_botones_->move(k_borde, k_borde);
    // The script fills the bar and is run by the trigger just after it, so it has to be set first.
    uo_botones_->set_script(QStringLiteral("constructor"), [this](const rt::Args&) {
        uo_botones_->of_estilo_botones(true);
        for (int n = 1; n <= int(std::size(k_botones)); ++n) {
            // Without help its slot is left empty and the others keep their numbers: printing is
            // still button 11, so key chords go on reaching the right command.
            if (n == k_boton_ayuda && !ib_ayuda)
                continue;
            const Boton& b = k_botones[n - 1];
            uo_botones_->of_agregar_boton(std::int16_t(n), texto(b.imagen), QString(), texto(b.evento), texto(b.tip));
        }
        return rt::Value();
    });
    uo_botones_->trigger_event(QStringLiteral("constructor"));

    auto* letrero = new QLabel(QStringLiteral("Zoom:"));
    letrero->setObjectName(QStringLiteral("st_billboard"));
    letrero->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    st_billboard_ = std::make_unique<rt::UserObject>(letrero);
    st_billboard_->place_on(this);
    st_billboard_->resize(k_ancho_letrero, k_alto_zoom);
    // Only the height on the window counts here; resize_event works out x from the right edge of
    // dw_1 and lines the label up with this y.
    sle_zoom_->move(0, k_borde);

    auto* pagina = new QLabel();
    pagina->setObjectName(QStringLiteral("st_pagina"));
    pagina->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    st_pagina_ = std::make_unique<rt::UserObject>(pagina);
    st_pagina_->place_on(this);
    st_pagina_->resize(k_ancho_pagina, k_alto_zoom);
    // Starts hidden, as there is no page to tell yet; of_mostrar_pagina shows it once both page
    // texts are filled.
    st_pagina_->set_visible(false);

    // Placed below the bar with a margin on either side of it: a bar 120 units high puts dw_1 at y
    // = 10 + 120 + 10 = 140.
    dw_1()->move(k_borde, k_borde + uo_botones_->height() + k_borde);
    preparar_reporte();
}

// Chooses the connection a report reads on: the report's own when it fits or can be made,
// otherwise the program's. The caller gets a pointer it does not own.
rt::Transaction* w_zudevirare_reporte::of_transaccion_de_reporte()
{
    rt::Transaction* programa = qz::transaccion();
    // A lost program connection still names the database: the report reads on its own
    // attachment once the server is back, whatever the program's connection waits for.
    if (!programa || programa->connected_database().isEmpty())
        return programa;
    // An attachment of its own is reused only while it is connected and names the same database as
    // the program. After the program moves to another database the test fails and a new attachment
    // is made below.
    if (itr_reporte_ && itr_reporte_->is_connected() &&
        itr_reporte_->connected_database() == programa->connected_database())
        return itr_reporte_.get();
    // Replacing a lent transaction would destroy it under the retrieve that is using it, so it is
    // returned even though it failed the test above.
    if (itr_reporte_ && itr_reporte_->is_lent())
        return itr_reporte_.get(); // still reading: it ends with its retrieve
    auto propia = std::make_unique<rt::Transaction>();
    propia->read_only = true;
    // Zero means connected. On failure the new object is dropped, itr_reporte_ is left as it was,
    // and the report reads on the program's connection instead of not opening.
    if (propia->connect_like(*programa) != 0) {
        rt::log_error(QStringLiteral("El reporte %1 lee en la conexión del programa: %2")
                          .arg(class_name(), propia->sql_err_text()));
        return programa;
    }
    // The assignment destroys the former attachment, if there was one, so a pointer to it obtained
    // from an earlier call must not be used after this.
    itr_reporte_ = std::move(propia);
    return itr_reporte_.get();
}

// dw_1's constructor: the report's own transaction, print preview at the zoom carried over, rulers.
void w_zudevirare_reporte::preparar_reporte()
{
    rt::DataWindow& dw = *dw_1();
    dw.set_trans_object(of_transaccion_de_reporte());
    // One state of the books, also when it reads on the program's connection.
    dw.store().set_report(true);
    dw.modify(QStringLiteral("DataWindow.Print.Preview=yes"));
    // Covers both the initial 0 and a zoom too small to read: 49 becomes 100, while 50 is kept.
    if (si_ultimo_zoom < 50)
        si_ultimo_zoom = 100;
    dw.modify(QStringLiteral("DataWindow.Print.preview.zoom=") + QString::number(si_ultimo_zoom));
    mostrar_zoom(si_ultimo_zoom);
    dw.modify(QStringLiteral("datawindow.print.preview.rulers=yes"));

    // From here on dw_1 gets the scripts that the window's events post or trigger by name. They
    // capture this, so they are valid only while the window lives.
    dw.set_script(QStringLiteral("key"), [this](const rt::Args& a) { return dw_tecla(a); });
    dw.set_script(QStringLiteral("ue_recuperar"), [this](const rt::Args& a) { return dw_recuperar(a); });
    // Leaves a mark for dw_recuperar, which needs it to tell a retrieve that failed in the
    // database from one the user cancelled.
    dw.set_script(QStringLiteral("dberror"), [this](const rt::Args&) {
        ib_error_de_base = true;
        return rt::Value(std::int32_t(0));
    });
    // The end of a retrieve, in a fixed order: the window stops being busy, of_post_recuperar runs
    // if the report asked for it, and then the commands that waited are posted. As they are
    // posted, a save or a print finds the rows as of_post_recuperar left them.
    dw.set_script(QStringLiteral("retrieveend"), [this](const rt::Args&) {
        ib_ocupado = false;
        if (ib_post_recuperar)
            of_post_recuperar();
        // The list is emptied before its events are posted, so a command that has to wait again
        // goes into a fresh list and not into the one being walked.
        for (const QString& evento : std::exchange(is_al_terminar_de_recuperar, {}))
            dw_1()->post_event(evento);
        return rt::Value();
    });
    // While rows are arriving this only enters the waiting list; retrieveend posts it again later
    // and it then reaches save_as.
    dw.set_script(QStringLiteral("ue_salvar"), [this](const rt::Args&) {
        if (al_terminar_de_recuperar(QStringLiteral("ue_salvar")))
            return rt::Value();
        // Only -1 brings up the warning; any other result ends without a word.
        if (dw_1()->save_as() == -1)
            aviso(QStringLiteral("Salvar"), QStringLiteral("No se pudo guardar el reporte: revise que la carpeta "
                                                             "exista y que tenga permiso para escribir en ella."));
        return rt::Value();
    });
    dw.set_script(QStringLiteral("ue_zoom"), [this](const rt::Args& a) { return dw_zoom(a); });
    dw.set_script(QStringLiteral("ue_imprimir"), [this](const rt::Args& a) { return dw_imprimir(a); });
    dw.set_script(QStringLiteral("ue_ordenar"), [this](const rt::Args& a) { return dw_ordenar(a); });
    dw.set_script(QStringLiteral("ue_pdf"), [this](const rt::Args& a) { return dw_pdf(a); });
    dw.set_script(QStringLiteral("ue_filtro_simple"), [this](const rt::Args&) {
        dw_1()->set_filter(QString());
        dw_1()->filter();
        return rt::Value();
    });
    // The rows that come back after the filter is removed have to be sorted into place and counted
    // in their groups, which is why reordenar follows.
    dw.set_script(QStringLiteral("ue_quitar_filtro"), [this](const rt::Args&) {
        dw_1()->set_filter(QStringLiteral(""));
        dw_1()->filter();
        reordenar();
        return rt::Value();
    });
    dw.set_script(QStringLiteral("ue_filtro_parametro"), [this](const rt::Args& a) { return dw_filtro_parametro(a); });
    dw.set_script(QStringLiteral("ue_anexo_agregar"), [this](const rt::Args& a) { return dw_anexo_agregar(a); });
    // Cleared first, so that an adding mode left behind by dw_anexo_agregar does not carry over
    // when the annexes are merely consulted.
    dw.set_script(QStringLiteral("ue_anexo_consultar"), [this](const rt::Args&) {
        is_modo_anexo.clear();
        rt::Window::open_with_parm(QStringLiteral("w_reporte_anexo"), rt::Value(static_cast<rt::Object*>(this)));
        return rt::Value();
    });
    // Links rest while the window is busy and in reports that do not switch ib_enlaces on.
    dw.set_script(QStringLiteral("ue_enlace"), [this](const rt::Args&) {
        if (!ib_ocupado && ib_enlaces)
            of_enlace();
        return rt::Value();
    });
    dw.set_script(QStringLiteral("clicked"), [this](const rt::Args& a) {
        // The third argument is the row clicked; a missing one counts as 0. With bookmarks on,
        // each click on a row reverses its selection, so a second click takes the mark away.
        const int fila = a.value(2).int_or(0);
        if (ib_marcador && fila > 0)
            dw_1()->select_row(fila, !dw_1()->is_selected(fila));
        return rt::Value();
    });
    dw.set_script(QStringLiteral("doubleclicked"), [this](const rt::Args& a) { return dw_doble_clic(a); });
    dw.set_script(QStringLiteral("rbuttondown"), [this](const rt::Args& a) { return dw_boton_derecho(a); });
    // Scrolling with the bar, wheel or keys changes the first row on the page, and the page texts
    // are derived from that row.
    dw.set_script(QStringLiteral("scrollvertical"), [this](const rt::Args&) {
        of_pagina_actual();
        return rt::Value();
    });
    // The count grows while the pages are counted behind the one shown.
    dw.set_script(QStringLiteral("pagecountchanged"), [this](const rt::Args&) {
        of_pagina_actual();
        return rt::Value();
    });
}

void w_zudevirare_reporte::mostrar_zoom(int zoom)
{
    if (QLineEdit* e = sle_zoom())
        e->setText(QString::number(zoom) + u'%');
}

// Runs the base opening, lets ue_preopen set the report up, and only then measures and places the
// window.
rt::Value w_zudevirare_reporte::open(const rt::Args& a)
{
    w_zudevirare_basesheet::open(a);
    // The base opening can end with the window closed; nothing below may touch it then.
    if (!is_open())
        return {};
    // Kept to notice whether ue_preopen put another data object in dw_1. The preview settings made
    // by preparar_reporte belong to the definition that was replaced and have to be applied again.
    const QString objeto = dw_1()->dataobject();
    trigger_event(QStringLiteral("ue_preopen"));
    // A report set up in ue_preopen gets a new definition: it is shown as the control was.
    if (dw_1()->dataobject() != objeto) {
        dw_1()->modify(QStringLiteral("DataWindow.Print.Preview=yes"));
        dw_1()->modify(QStringLiteral("DataWindow.Print.preview.zoom=") + QString::number(si_ultimo_zoom));
        dw_1()->modify(QStringLiteral("datawindow.print.preview.rulers=yes"));
    }
    // Taken before the resizes below, so it holds the width the control had when the report was
    // set up and not the one fitted to the screen.
    ii_ancho_reporte = dw_1()->width();
    // Set as the property itself: a title with quotes ("Cuentas de O'Brien") stays whole.
    dw_1()->definition().properties.insert(QStringLiteral("print.documentname"), title());

    move(0, 0);
    rt::Window* marco = parent_window() ? parent_window() : rt::Window::main_frame();
    if (marco && marco != this) {
        // First only the height is set, from the frame: 2400 units there leave 1900 here. The
        // width is chosen next, by the size of the screen.
        resize(width(), marco->height() - 500);
        // Up to 1024 pixels the report takes nearly the whole frame and the side window is
        // minimized. On wider screens it leaves 2500 units free but keeps the bar whole: with a
        // frame of 4500 and a bar of 2300, the larger of 2000 and 2300 + 20 + 100 gives 2420.
        const int pantalla = rt::Desktop::screen_size().width();
        if (pantalla <= 1024) {
            resize(marco->width() - 100, height());
            if (rt::Window* lateral = ventana_lateral()) {
                lateral->set_window_state(rt::WindowState::Minimized);
                ib_ventana_minimizada = true;
            }
        } else {
            // Never narrower than the bar, so that every command stays in reach.
            resize(std::max(marco->width() - 2500, uo_botones_->width() + 2 * k_borde + 100), height());
        }
    }
    // Called directly so that the controls are laid out for the final size and the report's
    // definition, whether or not the resizes above raised the event.
    resize_event({});
    of_pagina_actual();
    return {};
}

// Stops the reading, saves the zoom for the next report and puts the side window back, but only if
// this window was the one that minimized it.
rt::Value w_zudevirare_reporte::close_event(const rt::Args& a)
{
    w_zudevirare_basesheet::close_event(a);
    // Rows still arriving stop with the window.
    if (ib_ocupado)
        dw_1()->db_cancel();
    // The zoom is read from the control because the menu may have changed it. An answer that is no
    // number is stored as 0, which the next report turns into 100; a number is clamped to fit 16
    // bits, so 150 stays 150 and 40000 would become 32767.
    bool ok = false;
    const int zoom = dw_1()->describe(QStringLiteral("DataWindow.Print.preview.zoom")).toInt(&ok);
    si_ultimo_zoom = ok ? std::int16_t(std::clamp(zoom, -32768, 32767)) : std::int16_t(0);
    if (ib_ventana_minimizada)
        if (rt::Window* lateral = ventana_lateral())
            lateral->set_window_state(rt::WindowState::Normal);
    return {};
}

// Lays the top fields out from right to left, each taking its x from the one before, so the order
// of the moves cannot change. For a window 3000 wide with dw_1 at x 10: dw_1 is 2900 wide, the
// zoom field goes to 2660, its label to 2150, the bookmark sign to 2080 and the page label to
// 1370.
rt::Value w_zudevirare_reporte::resize_event(const rt::Args&)
{
    rt::DataWindow& dw = *dw_1();
    dw.resize(width() - 100, height() - uo_botones_->height() - 200);
    sle_zoom_->move(dw.x() + dw.width() - sle_zoom_->width(), sle_zoom_->y());
    st_billboard_->move(st_billboard_->x(), sle_zoom_->y());
    st_billboard_->resize(st_billboard_->width(), sle_zoom_->height());
    st_billboard_->move(sle_zoom_->x() - 10 - st_billboard_->width(), st_billboard_->y());
    r_marcador_->move(st_billboard_->x() - r_marcador_->width() - 10, r_marcador_->y());
    st_pagina_->move(r_marcador_->x() - st_pagina_->width() - 10, sle_zoom_->y());
    return {};
}

// With Shift, tells the class name of the window and leaves it on the clipboard; without it a
// double-click on the window does nothing.
rt::Value w_zudevirare_reporte::doubleclicked(const rt::Args&)
{
    if (!rt::Keyboard::is_down(rt::Keyboard::Shift))
        return {};
    of_copiar_texto(class_name());
    rt::message_box(QStringLiteral("Ventana"), class_name());
    return {};
}

// --- keys

void w_zudevirare_reporte::presionar(int n) { uo_botones_->of_presionar_boton(std::int16_t(n)); }

// Keys pressed away from dw_1. A chord may carry an event, a button or both, and each is served:
// the event is posted, the button pressed at once. The answer is 1 when the chord meant something
// and 0 when the key is free for others.
rt::Value w_zudevirare_reporte::ue_key(const rt::Args& a)
{
    const qz::Acorde acorde = qz::acorde_de_reporte(a.value(0).int_or(0), rt::Keyboard::is_down(rt::Keyboard::Control),
                                                    rt::Keyboard::is_down(rt::Keyboard::Alt));
    if (!acorde.evento.isEmpty())
        post_event(acorde.evento);
    // Away from the report, Ctrl+0 is the help button.
    const int boton = acorde.zoom_100 ? k_boton_ayuda : acorde.boton;
    if (boton > 0)
        presionar(boton);
    return rt::Value(std::int32_t(acorde.hay_accion() ? 1 : 0));
}

// Keys pressed inside dw_1. It differs from ue_key in one chord: here Ctrl+0 sets the zoom to 100
// instead of pressing the help button.
rt::Value w_zudevirare_reporte::dw_tecla(const rt::Args& a)
{
    const qz::Acorde acorde = qz::acorde_de_reporte(a.value(0).int_or(0), rt::Keyboard::is_down(rt::Keyboard::Control),
                                                    rt::Keyboard::is_down(rt::Keyboard::Alt));
    if (!acorde.evento.isEmpty())
        post_event(acorde.evento);
    if (acorde.boton > 0)
        presionar(acorde.boton);
    if (acorde.zoom_100) {
        dw_1()->modify(QStringLiteral("datawindow.print.preview.zoom=100"));
        // Read back from the control, so the field shows the zoom in force and not the one that
        // was asked for.
        mostrar_zoom(dw_1()->describe(QStringLiteral("datawindow.print.preview.zoom")).toInt());
    }
    return rt::Value(std::int32_t(acorde.hay_accion() ? 1 : 0));
}

// --- commands

rt::Value w_zudevirare_reporte::ue_pdf(const rt::Args&)
{
    // The Shift key is read now and not in dw_pdf, because that event is posted and may even wait
    // for the rows, when the key is long released. Shift alone means save without opening; with
    // Ctrl or Alt also down the file is still opened.
    ib_abrir_pdf = true;
    const bool shift = rt::Keyboard::is_down(rt::Keyboard::Shift);
    const bool ctrl = rt::Keyboard::is_down(rt::Keyboard::Control);
    const bool alt = rt::Keyboard::is_down(rt::Keyboard::Alt);
    if (shift && !ctrl && !alt)
        ib_abrir_pdf = false;
    dw_1()->post_event(QStringLiteral("ue_pdf"));
    return {};
}

rt::Value w_zudevirare_reporte::ue_filtrar(const rt::Args&)
{
    // No menu object means nothing to show, so the command ends quietly; the other popups of this
    // window do the same.
    std::unique_ptr<rt::Menu> popup = rt::Menu::create(QStringLiteral("m_zudavodariv_reporte"));
    if (!popup)
        return {};
    // The menu is told everything before it is displayed. The values go by position: window,
    // report control, user, window class and data object, the last two naming the report.
    popup->trigger_event(QStringLiteral("of_preparar"),
                         {rt::Value(static_cast<rt::Object*>(this)), rt::Value(static_cast<rt::Object*>(dw_1())),
                          rt::Value(qz::gs_usuario), rt::Value(class_name()), rt::Value(dw_1()->dataobject())});
    popup->popup(this, QCursor::pos());
    // The popup goes when its display returns.
    return {};
}

rt::Value w_zudevirare_reporte::ue_excel(const rt::Args&)
{
    std::unique_ptr<rt::Object> opciones = rt::ClassRegistry::instance().create(QStringLiteral("n_opciones_excel"));
    // These arguments are passed by reference: the function can write into the list, and the
    // fourth entry, index 3, is read further down as the path to export to. Changing their order
    // breaks that reading.
    rt::Args args = {QStringLiteral("Exportar los datos del reporte a Excel"), QStringLiteral("xlsx"),
                     QStringLiteral("Archivos de Excel (*.xlsx),*.xlsx,Todos los archivos(*.*),*.*"), QString(""),
                     QString("")};
    const rt::Value elegido =
        rt::FunctionRegistry::instance().call_by_ref(QStringLiteral("f_elegir_archivo_salvar"), args);
    // Only the answer 1 goes on to export.
    if (elegido.int_or(0) != 1 || !opciones)
        return {};
    // Headings, numeric amounts, date cells, shown rows only, fitted widths.
    for (int miembro : {1, 5, 6, 7, 8})
        opciones->trigger_event(QStringLiteral("of_poner"), {rt::Value(std::int32_t(miembro)), rt::Value(true)});
    // The exporter gets the options by pointer while the unique_ptr here keeps owning them, so
    // they last until this event returns.
    rt::FunctionRegistry::instance().call(QStringLiteral("f_exportar_a_excel"),
                                          {rt::Value(static_cast<rt::Object*>(dw_1())), args.value(3),
                                           rt::Value(opciones.get())});
    return {};
}

rt::Value w_zudevirare_reporte::ue_help(const rt::Args&)
{
    rt::Help::show_topic(il_tema_de_ayuda);
    return {};
}

// --- the report control's events

bool w_zudevirare_reporte::al_terminar_de_recuperar(const QString& evento)
{
    // Answers true when the calling command must stop now because rows are still arriving; the
    // command is then in the list that retrieveend posts. Asking again for the same one adds
    // nothing, so three clicks on print give one print job.
    if (!dw_1()->retrieving())
        return false;
    if (!is_al_terminar_de_recuperar.contains(evento)) {
        is_al_terminar_de_recuperar.append(evento);
        // The log has two wordings: printing for ue_imprimir, and saving for the other commands
        // that wait, ue_salvar and ue_pdf.
        rt::log_info(QStringLiteral("«%1» sigue recibiendo filas: %2 cuando terminen de llegar")
                         .arg(title(), evento == u"ue_imprimir" ? QStringLiteral("se imprime")
                                                                : QStringLiteral("se guarda")));
    }
    return true;
}

rt::Value w_zudevirare_reporte::dw_recuperar(const rt::Args&)
{
    rt::DataWindow& dw = *dw_1();
    // Cleared before the retrieve, so that only an error of this one counts when the result is
    // judged below.
    ib_error_de_base = false;
    const int filas = dw.retrieve(ia_argumentos);
    // retrieveend clears the flag as well; this line covers a retrieve that ends without raising
    // that event, which would otherwise leave links and the right-click popup disabled.
    ib_ocupado = false;
    // A retrieve that brought no report takes with it what waited for its rows.
    if (filas < 0)
        is_al_terminar_de_recuperar.clear();
    // A cancelled prompt keeps the rows; a retrieve stopped while rows arrived leaves none.
    const bool cancelada = filas < 0 && !ib_error_de_base && dw.row_count() == 0;
    // The label doubles as a notice. A negative result with no database error and no rows shows
    // the cancellation; the same result with 40 rows still in the report shows the usual text, as
    // does the next good retrieve.
    if (QLabel* l = st_billboard())
        l->setText(cancelada ? QStringLiteral("Recuperación cancelada") : QStringLiteral("Zoom:"));
    of_pagina_actual();
    return {};
}

rt::Value w_zudevirare_reporte::dw_zoom(const rt::Args&)
{
    std::unique_ptr<rt::Menu> popup = rt::Menu::create(QStringLiteral("m_zoom_reporte"));
    if (!popup)
        return {};
    // The menu gets the zoom field together with the control, so it has at hand both the zoom and
    // the place where it is shown.
    popup->trigger_event(QStringLiteral("of_set_objetos"), {rt::Value(static_cast<rt::Object*>(dw_1())),
                                                             rt::Value(static_cast<rt::Object*>(sle_zoom_.get()))});
    popup->popup(this, QCursor::pos());
    return {};
}

rt::Value w_zudevirare_reporte::dw_imprimir(const rt::Args&)
{
    // Comes before the dialog, so the user is not asked about printing a report whose rows are
    // still arriving.
    if (al_terminar_de_recuperar(QStringLiteral("ue_imprimir")))
        return {};
    rt::Window::open_response(QStringLiteral("w_imprimir_reporte"), rt::Value(static_cast<rt::Object*>(dw_1())));
    // The dialog answers through the application's message object, which is shared, so it is read
    // straight after the dialog closes. Decimals are dropped: 1.7 counts as 1 and prints, 0.9
    // counts as 0 and does not.
    const double respuesta = rt::Application::instance().message().double_parm;
    if (std::trunc(respuesta) != 1)
        return {};
    if (dw_1()->print() == -1) {
        aviso(QStringLiteral("Imprimir"), QStringLiteral("No se pudo imprimir el reporte: la impresora no lo aceptó "
                                                           "o la impresión se canceló."));
        return {};
    }
    // For support: which report went where, and how much of it.
    const QPrinter& impresora = rt::PrinterSetup::printer();
    // Qt gives an output file name only when the printer writes to a file; otherwise the printer's
    // name is logged.
    const QString destino = impresora.outputFileName().isEmpty()
                                ? QStringLiteral("la impresora «%1»").arg(impresora.printerName())
                                : QStringLiteral("el archivo «%1»").arg(impresora.outputFileName());
    const QString rango = dw_1()->describe(QStringLiteral("datawindow.print.page.range")).trimmed();
    const QString paginas = rango.isEmpty() ? QStringLiteral("todas las páginas") : QStringLiteral("páginas ") + rango;
    const QString copias = dw_1()->describe(QStringLiteral("datawindow.print.copies")).trimmed();
    // The arguments fill the places in order: title, destination and pages take %1 to %3, the page
    // count %4, and the copies, their singular or plural word and the company %5 to %7.
    rt::log_info(QStringLiteral("Imprimió «%1» en %2: %3 de %4, %5 %6, empresa %7")
                     .arg(title(), destino, paginas)
                     .arg(dw_1()->page_count())
                     .arg(copias, copias == u"1" ? QStringLiteral("copia") : QStringLiteral("copias"), qz::gs_empresa));
    return {};
}

rt::Value w_zudevirare_reporte::dw_ordenar(const rt::Args&)
{
    // A result below 1 means no new order was set, and the rows stay as they are.
    if (dw_1()->set_sort(QString()) < 1)
        return {};
    dw_1()->sort();
    // Groups break where neighbouring rows differ, so after the rows move they have to be worked
    // out again.
    dw_1()->group_calc();
    return {};
}

// Applies the sort order already set; used after a filter changes the rows shown. The groups come
// second because they depend on the order of the rows.
void w_zudevirare_reporte::reordenar()
{
    dw_1()->sort();
    dw_1()->group_calc();
}

rt::Value w_zudevirare_reporte::dw_pdf(const rt::Args&)
{
    if (al_terminar_de_recuperar(QStringLiteral("ue_pdf")))
        return {};
    rt::DataWindow& dw = *dw_1();
    // Both export settings go in before save_as, which works from the control's properties.
    dw.modify(QStringLiteral("DataWindow.Export.PDF.Method=0"));
    dw.modify(QStringLiteral("DataWindow.Export.PDF.NativeOptions.CustomSize=5"));
    const rt::FileDialog::Result elegido =
        rt::FileDialog::save(QStringLiteral("Salvar como PDF"), QStringLiteral("Archivos PDF (*.PDF *.pdf)"));
    if (elegido.code != 1)
        return {};
    // The extension is added only when the name has none: "ventas" becomes "ventas.pdf", while
    // "ventas.2" already has the suffix "2" and is left alone.
    QString ruta = elegido.path;
    if (QFileInfo(ruta).suffix().isEmpty())
        ruta += QStringLiteral(".pdf");
    // No box stops the user in the export; what went wrong is said in the status line and the
    // log, so a file that could not be written is never taken for saved.
    const auto en_la_linea_de_estado = [](const QString& texto) {
        // Without a main window the message is left out and the log alone keeps it. Qt takes the
        // time in milliseconds, so it stays for 15 seconds.
        if (rt::Window* marco = rt::Window::main_frame(); marco && marco->main_window())
            marco->main_window()->statusBar()->showMessage(texto, 15000);
    };
    // Here anything but 1 counts as a failure, and the event ends before trying to open a file
    // that may not exist.
    if (dw.save_as(ruta, rt::DataWindow::PDF) != 1) {
        const QString texto = QStringLiteral("No se pudo guardar el PDF en %1: revise que la carpeta exista y que "
                                             "tenga permiso para escribir en ella.")
                                  .arg(ruta);
        rt::log_error(texto);
        en_la_linea_de_estado(texto);
        return {};
    }
    // ib_abrir_pdf still holds what ue_pdf decided, also when the export had to wait for rows. A
    // file that cannot be opened is logged as information and not as an error, because the PDF
    // itself was saved.
    if (ib_abrir_pdf && !rt::Desktop::open(ruta)) {
        const QString texto = QStringLiteral("El PDF se guardó en %1, pero no hay un programa que lo abra.").arg(ruta);
        rt::log_info(texto);
        en_la_linea_de_estado(texto);
    }
    return {};
}

rt::Value w_zudevirare_reporte::dw_filtro_parametro(const rt::Args&)
{
    // Taken from the shared message object before anything else is called, since another window or
    // function could put its own text there.
    const QString criterio = rt::Application::instance().message().string_parm;
    const QString expresion =
        rt::FunctionRegistry::instance().call(QStringLiteral("f_expresion_de_filtro"), {rt::Value(criterio)}).string_or();
    // The criterion typed by the user has been turned into an expression by this point; the
    // warning quotes the criterion, which the user will recognize, and not the expression.
    if (dw_1()->set_filter(expresion) != 1) {
        // The rows stay as they were.
        aviso(QStringLiteral("Filtrar"),
              QStringLiteral("No se pudo filtrar el reporte con «%1»: nombra una columna que el reporte no tiene, "
                             "o tiene comillas o paréntesis sin cerrar.")
                  .arg(criterio));
        return {};
    }
    // set_filter only sets the condition and filter applies it; sorting and grouping then work on
    // the rows that remain.
    dw_1()->filter();
    reordenar();
    return {};
}

rt::Value w_zudevirare_reporte::dw_anexo_agregar(const rt::Args&)
{
    rt::Window::open_response(QStringLiteral("w_reporte_acceso"), rt::Value(static_cast<rt::Object*>(dw_1())));
    // The access window answers through string_parm. Only the exact text expected goes on; with
    // any other the annex window is not opened.
    if (rt::Application::instance().message().string_parm != QLatin1String("$QRX$"))
        return {};
    // Set before the annex window opens, because that window receives this one as its parameter
    // and the mode must already be in place.
    is_modo_anexo = QStringLiteral("AGREGAR");
    rt::Window::open_with_parm(QStringLiteral("w_reporte_anexo"), rt::Value(static_cast<rt::Object*>(this)));
    return {};
}

// Two uses: a plain double-click on a row drills down into it, and Ctrl+Shift gives the field list
// of the report. Other key combinations do nothing.
rt::Value w_zudevirare_reporte::dw_doble_clic(const rt::Args& a)
{
    const bool ctrl = rt::Keyboard::is_down(rt::Keyboard::Control);
    const bool shift = rt::Keyboard::is_down(rt::Keyboard::Shift);
    const bool alt = rt::Keyboard::is_down(rt::Keyboard::Alt);
    const int fila = a.value(2).int_or(0);
    if (!ctrl && !shift && !alt && fila >= 1 && fila <= dw_1()->row_count()) {
        // The row is made current first, so a ue_drilldown script can work on the current row. The
        // bounds above keep out clicks outside the rows, which arrive as 0.
        dw_1()->set_row(fila);
        dw_1()->trigger_event(QStringLiteral("ue_drilldown"));
    } else if (ctrl && shift) {
        const QString linea = linea_de_campos();
        of_copiar_texto(linea);
        rt::message_box(QStringLiteral("Campos"), linea);
    }
    return {};
}

// The detail band's columns and computed fields but those named by default ("compute_n").
QString w_zudevirare_reporte::linea_de_campos() const
{
    // Each name is added with a comma in front and the first comma is dropped at the end: cuenta
    // and debe give ",cuenta,debe" and then "cuenta,debe". The list is cut by characters, so a
    // long one may end in the middle of a name.
    const rt::DataWindow& dw = *dw_1();
    QString campos;
    for (const QStringView nombre : QStringTokenizer(dw.describe(QStringLiteral("datawindow.objects")), u'\t')) {
        if (nombre.isEmpty() || nombre.left(8).compare(u"compute_", Qt::CaseInsensitive) == 0)
            continue;
        const QString n = nombre.toString();
        const QString tipo = dw.describe(n + QStringLiteral(".type"));
        // Texts, lines and fields of other bands are left out: only what repeats with each row is
        // listed.
        if ((tipo == u"column" || tipo == u"compute") && dw.describe(n + QStringLiteral(".band")) == u"detail")
            campos += u',' + n;
    }
    return class_name() + u'\t' + QStringLiteral("DuzodoVudav.ocultar=") + campos.mid(1, k_largo_de_campos);
}

// --- functions

void w_zudevirare_reporte::of_pagina_actual()
{
    // The page is asked for at the first row on view: with row 41 the request is
    // Evaluate('page()', 41). The answer "!" stands for a request that failed and becomes an empty
    // text, so it is never shown as a page.
    const QString fila = dw_1()->describe(QStringLiteral("datawindow.firstrowonpage"));
    const auto evaluar = [&](const char* funcion) {
        const QString r = dw_1()->describe(QStringLiteral("Evaluate('%1', %2)").arg(texto(funcion), fila));
        return r == QLatin1String("!") ? QString() : r;
    };
    is_pagina = evaluar("page()");
    is_paginas = evaluar("pagecount()");
    // While pages are still being counted the total would be wrong, so an ellipsis takes its
    // place; pagecountchanged calls this again as the count advances. A failed request stays
    // empty.
    if (!is_paginas.isEmpty() && !dw_1()->page_count_known())
        is_paginas = QStringLiteral("…");
}

// Has no work of its own and answers 1. retrieveend calls it only when ib_post_recuperar is set,
// before any waiting command is posted.
std::int32_t w_zudevirare_reporte::of_post_recuperar() { return 1; }

void w_zudevirare_reporte::of_mostrar_pagina()
{
    // Both texts are needed: if either is empty the label is cleared and hidden, so half a
    // sentence never appears.
    const bool hay = !is_pagina.isEmpty() && !is_paginas.isEmpty();
    if (auto* l = static_cast<QLabel*>(st_pagina_->widget()))
        l->setText(hay ? QStringLiteral("Página %1 de %2").arg(is_pagina, is_paginas) : QString());
    st_pagina_->set_visible(hay);
}

// --- account levels

std::int32_t w_zudevirare_reporte::of_totalizar_niveles(std::int32_t ai_nivel)
{
    // Found once and kept for the roll-up, which may ask for many parents. If the function is not
    // registered the rows are left untouched and the answer is still 1.
    const rt::FunctionRegistry::Function f_cuenta_padre =
        rt::FunctionRegistry::instance().find(QStringLiteral("f_cuenta_padre"));
    if (!f_cuenta_padre)
        return 1;
    const auto padre = [&](int nivel, const QString& cuenta) {
        rt::Args args{rt::Value(qz::gs_mascara_cuenta), rt::Value(qz::gi_niveles_cuenta),
                      rt::Value(std::int16_t(nivel)), rt::Value(cuenta)};
        // The call must come before the name is read: f_cuenta_padre leaves the parent's name in a
        // global, and the next call overwrites it.
        const QString codigo = f_cuenta_padre(args).string_or();
        return n_totales_por_nivel::Padre{codigo, qz::gs_nombre_cuenta_padre};
    };
    // in_totales_ has to be the same object from one call to the next, because it remembers the
    // level reached. The lambda captures by reference, which is fine as it is used only during
    // this call.
    in_totales_.totalizar(dw_1()->store(), ai_nivel, qz::gi_niveles_cuenta, padre);
    // The roll-up worked on the store directly, so the control has to be told that its rows
    // changed.
    dw_1()->changed();
    return 1;
}

// With accounts of 5 levels, 3 removes the rows of levels 4 and 5. Roll up first: amounts held
// only in the removed rows are gone afterwards.
std::int32_t w_zudevirare_reporte::of_cortar_nivel(std::int32_t ai_nivel)
{
    n_totales_por_nivel::cortar(dw_1()->store(), ai_nivel, qz::gi_niveles_cuenta);
    dw_1()->changed();
    return 1;
}

// The opposite end: 3 removes the rows of levels 1 and 2 and keeps 3 and deeper.
std::int32_t w_zudevirare_reporte::of_podar_nivel(std::int32_t ai_nivel)
{
    n_totales_por_nivel::podar(dw_1()->store(), ai_nivel);
    dw_1()->changed();
    return 1;
}

// --- periods and width

int w_zudevirare_reporte::fila_del_periodo(const QString& periodo)
{
    // Gives the row of a period in dw_2, or 0 when it is not there; rows count from 1, so 0 cannot
    // be a row. The list is read on first use for the company of that moment and not read again
    // while it has rows.
    rt::DataWindow& dw = *dw_2();
    if (dw.row_count() == 0)
        dw.retrieve({rt::Value(qz::gs_empresa)});
    // The keys are compared as they are: a quote in one is no part of an expression.
    for (int r = 1; r <= dw.row_count(); ++r)
        if (dw.get_item_string(r, u"id_periodo_mensual") == periodo)
            return r;
    return 0;
}

std::optional<QString> w_zudevirare_reporte::of_periodo_mensual_anterior(const QString& as_periodo)
{
    // The period before is the row above, so the result depends on dw_2 keeping its periods in
    // order of time. The first row and an unknown period both give no value.
    const int f = fila_del_periodo(as_periodo);
    if (f <= 1)
        return std::nullopt;
    return dw_2()->get_item_string(f - 1, u"id_periodo_mensual");
}

std::optional<QString> w_zudevirare_reporte::of_periodo_mensual_siguiente(const QString& as_periodo)
{
    // An unknown period and the last row have nothing after them: with 12 rows, row 11 gives row
    // 12 and row 12 gives no value.
    const int f = fila_del_periodo(as_periodo);
    if (f < 1 || f + 1 > dw_2()->row_count())
        return std::nullopt;
    return dw_2()->get_item_string(f + 1, u"id_periodo_mensual");
}

std::int32_t w_zudevirare_reporte::of_ocultar_objetos(rt::DataWindow& adw_reporte, std::optional<std::int32_t> al_x_limite)
{
    // Without a limit nothing is hidden.
    if (!al_x_limite)
        return 1;
    const QString objetos = adw_reporte.describe(QStringLiteral("datawindow.objects"));
    for (const QStringView nombre : QStringTokenizer(objetos, u'\t')) {
        if (nombre.isEmpty())
            continue;
        const QString n = nombre.toString();
        // Lines have no x: their start is x1. A position that is no number counts 0.
        int x = adw_reporte.describe(n + QStringLiteral(".x")).toInt();
        if (x == 0)
            x = adw_reporte.describe(n + QStringLiteral(".x1")).toInt();
        // Decided by where an object starts: with a limit of 3000, one at 3200 is hidden and one
        // at 2900 stays, even if it reaches past 3000. Hidden objects also move to x 0, so they no
        // longer start beyond the limit. Calling again with a larger limit does not bring them
        // back.
        if (x >= *al_x_limite) {
            adw_reporte.modify(n + QStringLiteral(".visible='0'"));
            adw_reporte.modify(n + QStringLiteral(".x=0"));
        }
    }
    return 1;
}

// Has no action of its own; the ue_enlace script calls it when the window is idle and links are
// on.
std::int32_t w_zudevirare_reporte::of_enlace() { return 1; }

void w_zudevirare_reporte::of_copiar_texto(const QString& texto_) { rt::Desktop::set_clipboard_text(texto_); }

void w_zudevirare_reporte::of_derechos_menu()
{
    // Rights are worked out for the company and user in force at the time of the call.
    rt::FunctionRegistry::instance().call(QStringLiteral("f_derechos_en_menu"),
                                          {rt::Value(static_cast<rt::Object*>(menu())), rt::Value(qz::gs_empresa),
                                           rt::Value(qz::gs_usuario)});
}

// --- reading aids and the column popup

namespace {

// A described number; anything else ("!" for a missing object) counts as 0.
int numero(const rt::DataWindow& dw, const QString& pedido)
{
    // Only whole numbers count: " 12 " gives 12, and "12.5" gives 0.
    bool ok = false;
    const int n = dw.describe(pedido).trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Width of the report: its line l_inferior, 0 without it.
int ancho_del_reporte(const rt::DataWindow& dw)
{
    return numero(dw, QStringLiteral("l_inferior.x2")) - numero(dw, QStringLiteral("l_inferior.x1"));
}

// A cell's value as the column popup shows and filters it: text trimmed, anything else as
// the report's expressions write it (dates dd/mm/yyyy, whole numbers as digits); a missing
// value stays missing.
rt::Value valor_de_celda(rt::DataWindow& dw, const QString& objeto, int fila)
{
    // A data column is read from the row; any other name is looked up among the computed fields
    // and evaluated for that row. A name that is neither leaves the value null.
    const rt::DwDefinition& d = dw.definition();
    rt::Value v;
    if (d.column_index(objeto) >= 0) {
        v = dw.get_item(fila, objeto);
    } else {
        // The row context is given the address of this layout, so the layout must last until the
        // evaluation is over.
        const rt::DwLayout& diseno = dw.layout();
        const std::unique_ptr<rt::DwRowsContext> filas = dw.rows_context(&diseno);
        if (const auto e = d.computed(objeto, nullptr))
            v = e->evaluate(*filas, fila);
    }
    // Returned before formatting, which would turn a missing value into text and lose the
    // difference.
    if (v.is_null())
        return v;
    const QString texto_ = rt::DwFormat::plain(v);
    // Only text loses its outer blanks: "  Caja " becomes "Caja".
    return rt::Value(v.type() == rt::Value::Type::String ? texto_.trimmed() : texto_);
}

} // namespace

// Turns bookmarks on and off. Turning them off removes the frame and the sign on the window; rows
// already selected are not deselected here.
rt::Value w_zudevirare_reporte::ue_marcador(const rt::Args&)
{
    rt::DataWindow& dw = *dw_1();
    // The frame in the report tells whether bookmarks are on.
    if (numero(dw, QStringLiteral("rr_marcador.width")) > 0) {
        dw.modify(QStringLiteral("destroy rr_marcador"));
        ib_marcador = false;
        r_marcador_->set_visible(false);
        return {};
    }
    ib_marcador = true;
    const int alto = numero(dw, QStringLiteral("datawindow.detail.height"));
    const int ancho = ancho_del_reporte(dw);
    // The frame needs the height of the detail band and the width of the report's line; if either
    // is 0 it is not drawn. It is 15 units wider than the report: 3000 gives 3015.
    if (alto != 0 && ancho != 0)
        of_crear_marcador(0, 0, alto, ancho + 15, 255);
    r_marcador_->set_visible(true);
    return {};
}

rt::Value w_zudevirare_reporte::ue_lineas(const rt::Args&)
{
    std::unique_ptr<rt::Menu> popup = rt::Menu::create(QStringLiteral("m_lineas_reporte"));
    if (!popup)
        return {};
    // The menu gets this window because ue_lineas_ejecutar, which draws the chosen lines, is
    // defined on it.
    popup->trigger_event(QStringLiteral("of_set_ventana"), {rt::Value(static_cast<rt::Object*>(this))});
    popup->popup(this, QCursor::pos());
    // The chosen lines are drawn by now; the popup goes with this event.
    return {};
}

rt::Value w_zudevirare_reporte::ue_lineas_ejecutar(const rt::Args&)
{
    // The choice arrives in the shared message object: 0 only removes the line, values below 100
    // draw it in one fixed colour, and 100 or more use the coloured variant.
    const std::int64_t opcion = rt::Application::instance().message().long_parm;
    rt::DataWindow& dw = *dw_1();
    // Never two lines: the old one goes whatever comes next (no line to destroy is no harm).
    dw.modify(QStringLiteral("destroy l_linea_indicadora"));
    if (opcion == 0)
        return {};
    const int ancho = ancho_del_reporte(dw);
    // Ten units above the bottom of the detail band, so the line stays inside it: a height of 80
    // gives y 70.
    const int y = numero(dw, QStringLiteral("datawindow.detail.height")) - 10;
    if (ancho == 0)
        return {};
    // Limited to the 16-bit range before it is used as the spacing: 5 stays 5, and 40000 becomes
    // 32767.
    const int cada = int(std::clamp<std::int64_t>(opcion, -32768, 32767));
    if (opcion < 100)
        of_crear_lineas(0, ancho, y, 8437888, cada);
    else
        of_crear_lineas_color(0, ancho, y, cada);
    return {};
}

std::int32_t w_zudevirare_reporte::of_crear_marcador(int x, int y, int alto, int ancho, std::int32_t color)
{
    // n_lineas_de_lectura only writes the description of the object; it exists in the report once
    // modify has taken it. The two functions below work the same way.
    dw_1()->modify(n_lineas_de_lectura::marcador(x, y, alto, ancho, color));
    return 1;
}

std::int32_t w_zudevirare_reporte::of_crear_lineas(int x1, int x2, int y, std::int32_t color, int cada)
{
    dw_1()->modify(n_lineas_de_lectura::linea(x1, x2, y, color, cada));
    return 1;
}

std::int32_t w_zudevirare_reporte::of_crear_lineas_color(int x1, int x2, int y, int cada)
{
    dw_1()->modify(n_lineas_de_lectura::linea_color(x1, x2, y, cada));
    return 1;
}

// A right-click on a value of the report offers to filter by it (the column popup). While
// the rows are being read it rests.
rt::Value w_zudevirare_reporte::dw_boton_derecho(const rt::Args& a)
{
    if (ib_ocupado)
        return {};
    rt::DataWindow& dw = *dw_1();
    // A click away from the rows brings 0, and the current row is used in its place.
    int fila = a.value(2).int_or(0);
    if (fila == 0)
        fila = dw.get_row();
    const QString objeto = a.value(3).string_or();
    const QString tipo = objeto.isEmpty() ? QString() : dw.describe(objeto + QStringLiteral(".type"));
    // Starts as a text value and is replaced only when the click fell on a column or computed
    // field of an existing row, so the popup receives a value either way.
    rt::Value valor{QString()};
    if (fila >= 1 && fila <= dw.row_count() &&
        (tipo == QLatin1String("column") || tipo == QLatin1String("compute")))
        valor = valor_de_celda(dw, objeto, fila);
    // With Shift, Ctrl or Alt held down the popup does not appear and the current row does not
    // change.
    if (rt::Keyboard::is_down(rt::Keyboard::Shift) || rt::Keyboard::is_down(rt::Keyboard::Control) ||
        rt::Keyboard::is_down(rt::Keyboard::Alt))
        return {};
    if (fila < 1)
        return {};
    // Moving to the row may not succeed, so the current row is checked afterwards; without one
    // there is nothing to filter by.
    dw.set_row(fila);
    if (dw.get_row() < 1)
        return {};
    std::unique_ptr<rt::Menu> popup = rt::Menu::create(QStringLiteral("m_duzodovudav_columna"));
    if (!popup)
        return {};
    // The three calls fill the menu before it is displayed: the control and object name, whether
    // links are on, and the value. The object name may be empty or belong to something that is not
    // a column.
    popup->trigger_event(QStringLiteral("of_set_columna"),
                         {rt::Value(static_cast<rt::Object*>(&dw)), rt::Value(objeto)});
    popup->trigger_event(QStringLiteral("of_set_enlaces"), {rt::Value(ib_enlaces)});
    popup->trigger_event(QStringLiteral("of_set_valor"), {valor});
    popup->popup(this, QCursor::pos());
    return {};
}

// Registers the window under its class name, the one set_class_name gives it in the constructor.
RT_REGISTER_CLASS(w_zudevirare_reporte);
// The menu name must be the one create_controls compares with menu_name(), or the window opens
// without its menu.
RT_REGISTER_MENU_NAME(w_zudevirare_reporte, "m_zudevirare_reporte");
