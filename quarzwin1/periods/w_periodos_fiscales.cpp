/*
 * Keeps a company's fiscal years in one grid and, below it, the periods of the current year.
 * Changing the row or retrieving the years posts ue_recuperar to the months' grid, which stores
 * pending edits before it loads the other year's rows. ue_insertar and of_agregar_periodo_13 take
 * their dates from n_calendario_fiscal and save at once, taking their new rows back off the grids
 * if the save is refused. The two sizing paths share ib_ajustando, which keeps the window's own
 * adjustments from being handled as a user's resize.
 */
#include "periods/w_periodos_fiscales.h"

#include "app/globals.h"
#include "core/Application.h"
#include "core/Clock.h"
#include "core/FunctionRegistry.h"
#include "core/Registration.h"
#include "db/Transaction.h"
#include "dw/DwDefinition.h"
#include "dw/view/DataWindow.h"
#include "periods/n_calendario_fiscal.h"
#include "sheets/u_boton_imagen.h"
#include "sheets/vo_barra_de_botones.h"
#include "win/Keyboard.h"
#include "win/MessageBox.h"
#include "win/Units.h"

#include <QCoreApplication>
#include <QTabWidget>

#include <algorithm>
#include <array>

namespace {

constexpr int k_borde = 5;
constexpr int k_alto_anos = 560;       // the years' grid keeps its height; the months take the rest
constexpr int k_margen_meses = 20;
constexpr int k_ancho_tab = 3300;      // the tab as drawn; the window takes its size from it
constexpr int k_alto_tab = 2300;

QString funcion_texto(const char* nombre, const rt::Args& args = {})
{
    return rt::FunctionRegistry::instance().call(QString::fromLatin1(nombre), args).string_or();
}

// Keeps null apart from zero: a null answer becomes nullopt, so that a caller can tell "could not
// count" from "counted none".
std::optional<int> funcion_numero(const char* nombre, const rt::Args& args = {})
{
    const rt::Value v = rt::FunctionRegistry::instance().call(QString::fromLatin1(nombre), args);
    if (v.is_null())
        return std::nullopt;
    return int(v.int_or(0));
}

// The whole text must be a number once its outer blanks are gone: " 2024 " gives 2024, while
// "2024a" and an empty text give nullopt.
std::optional<int> numero(const QString& texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

} // namespace

w_periodos_fiscales::w_periodos_fiscales()
{
    set_class_name(QStringLiteral("w_periodos_fiscales"));
    set_dataobject(QStringLiteral("d_periodos_anuales"));
    define_event(QStringLiteral("open"), &w_periodos_fiscales::open);
    define_event(QStringLiteral("resize"), &w_periodos_fiscales::resize_event);
    // The button bar's import event serves here to add period 13; mostrar_importar gives the
    // button the matching picture and tooltip.
    define_event(QStringLiteral("ue_boton_importar"), [this](const rt::Args&) {
        of_agregar_periodo_13();
        return rt::Value();
    });
}

w_periodos_fiscales::~w_periodos_fiscales() = default;

std::span<const qz::TipoDeCuenta> w_periodos_fiscales::tipos_de_cuenta()
{
    // The standard types but the last, with "Gastos" in class 5.
    static const auto tipos = [] {
        // Built on the first call and kept for the whole run, so the span handed out stays valid.
        std::array<qz::TipoDeCuenta, 17> t{};
        // copy_n takes as many entries as the array holds without checking the source, so the
        // standard table must have at least 17.
        std::copy_n(qz::tipos_de_cuenta_estandar().begin(), t.size(), t.begin());
        // The type is found by its position, the ninth: reordering the standard table would
        // reclassify another one.
        t[8].clasificacion = 5;
        return t;
    }();
    return tipos;
}

std::int16_t w_periodos_fiscales::of_crear_tipos_de_cuenta(rt::DataStore& tipos)
{
    // The seeding is shared with the other windows that keep account types; each passes its
    // own table.
    qz::asegurar_tipos_de_cuenta(tipos, tipos_de_cuenta());
    return 1;
}

void w_periodos_fiscales::create_controls()
{
    w_catalogo_base::create_controls();
    set_title(QStringLiteral("Períodos contables anuales y mensuales"));
    tab_1()->setTabText(0, QStringLiteral("Años fiscales"));
    // This size must be set before of_ajustar_controles runs, because the window's own size is
    // worked out from the tab's.
    tab_1()->resize(rt::Units::to_px_x(k_ancho_tab), rt::Units::to_px_y(k_alto_tab));

    tab_detalle_ = new QTabWidget(tabpage_1());
    tab_detalle_->setObjectName(QStringLiteral("tab_detalle"));
    // The page is created without a parent; addTab hands it over to the tab widget, which then
    // owns it.
    tabpage_meses_ = new QWidget();
    tabpage_meses_->setObjectName(QStringLiteral("tabpage_meses"));
    tab_detalle_->addTab(tabpage_meses_, QStringLiteral("Períodos mensuales"));

    dw_meses_ = std::make_unique<rt::DataWindow>();
    dw_meses_->widget()->setObjectName(QStringLiteral("dw_meses"));
    dw_meses_->place_on(this, tabpage_meses_);
    dw_meses_->set_dataobject(QStringLiteral("d_periodos_mensuales"));
    preparar_grilla(*dw_meses_);
    // Reloading is an event of the grid so that other code can post it and let the event in
    // progress finish first.
    dw_meses_->set_script(QStringLiteral("ue_recuperar"), [this](const rt::Args&) {
        ue_recuperar();
        return rt::Value();
    });
    dw_meses_->set_script(QStringLiteral("clicked"), [this](const rt::Args& a) {
        dw_meses_clicked(a.value(2).int_or(0));
        return rt::Value();
    });
    // The arguments differ by event: buttonclicked brings the row first and the object's name
    // third, while clicked and doubleclicked bring the row third.
    dw_meses_->set_script(QStringLiteral("buttonclicked"), [this](const rt::Args& a) {
        dw_meses_buttonclicked(a.value(0).int_or(0), a.value(2).string_or());
        return rt::Value();
    });
    dw_meses_->set_script(QStringLiteral("itemchanged"), [this](const rt::Args& a) {
        return rt::Value(dw_meses_itemchanged(int(a.value(0).int_or(0)), a.value(1).string_or(), a.value(2).string_or()));
    });
    dw_meses_->set_script(QStringLiteral("doubleclicked"), [this](const rt::Args& a) {
        dw_meses_doubleclicked(a.value(2).int_or(0), a.value(3).string_or());
        return rt::Value();
    });
    dw_meses_->set_script(QStringLiteral("key"), [this](const rt::Args& a) {
        if (a.value(0).int_or(0) == 'Q' && rt::Keyboard::is_down(rt::Keyboard::Control)) {
            // Posted rather than called, so that the grid is done with its key script before the
            // window closes.
            post_event(QStringLiteral("ue_cerrar"));
            return rt::Value(std::int32_t(1));
        }
        return rt::Value(std::int32_t(0));
    });
}

void w_periodos_fiscales::dw_1_constructor()
{
    w_catalogo_base::dw_1_constructor();
    rt::DataWindow& anos = *dw_1();
    anos.set_script(QStringLiteral("rowfocuschanged"), [this](const rt::Args&) {
        // Posted, so the months are read by whichever row is current when the event runs, not by
        // the one current now.
        dw_meses_->post_event(QStringLiteral("ue_recuperar"));
        return rt::Value();
    });
    anos.set_script(QStringLiteral("clicked"), [this](const rt::Args& a) {
        const int fila = a.value(2).int_or(0);
        // A click outside the rows gives no valid row, and setting the row that is already current
        // would be pointless.
        if (fila >= 1 && fila != dw_1()->get_row())
            dw_1()->set_row(fila);
        return rt::Value();
    });
    const QString color = anos.describe(QStringLiteral("datawindow.color"));
    // The part after the tab is an expression worked out for each row: tasa_retencion_isr is white
    // where formato_retencion is FIJO and takes the grid's own colour elsewhere, so it blends in.
    anos.modify(QStringLiteral("tasa_retencion_isr.background.color='0\t if(formato_retencion<>~'FIJO~',%1,rgb(255,255,255) )'").arg(color));
    anos.modify(QStringLiteral("formato_retencion.background.color='%1'").arg(qz::gl_color_resaltado));
}

rt::Value w_periodos_fiscales::open(const rt::Args& a)
{
    w_catalogo_base::open(a);
    // The years are retrieved by company, so without one the window closes before any of its
    // columns are set up.
    if (qz::gs_empresa.isEmpty()) {
        close();
        return {};
    }
    of_set_columna_llave(dw_1(), QStringLiteral("ano"));
    of_set_descripcion(QStringLiteral("el año"), QStringLiteral("nombre_corto"));
    of_set_columnas(QStringLiteral("ano"), QStringLiteral("tasa_de_iva"));
    set_title(title() + QStringLiteral(" - ") + qz::gs_nombre_empresa);
    mostrar_importar();
    return {};
}

// Called from open and again after each load of the months, so that the button keeps its period 13
// look.
void w_periodos_fiscales::mostrar_importar()
{
    uo_barra()->of_mostrar_importar();
    uo_barra()->boton(QStringLiteral("pb_importar"))->set_imagen(QStringLiteral("dia13.png"));
    uo_barra()->boton(QStringLiteral("pb_importar"))->set_tooltip(QStringLiteral("Agregar el período 13 (cierre) al año"));
}

void w_periodos_fiscales::of_ajustar_controles()
{
    // Resizing the window below raises its resize event; with the flag set, resize_event leaves at
    // once instead of sizing the tab back from the window.
    ib_ajustando = true;
    // The window takes its size from the tab; the resize handling does the reverse.
    const int barra = uo_barra()->height();
    const int ancho_tab = rt::Units::from_px_x(tab_1()->width());
    const int alto_tab = rt::Units::from_px_y(tab_1()->height());
    resize(ancho_tab + ii_margen_ancho + 10, ii_margen_alto + alto_tab + barra + 10);
    uo_barra()->move(k_borde, k_borde);
    // The tab starts below the bar with a border above and below it: a bar 100 units high puts it
    // at 2 * 5 + 100 = 110.
    tab_1()->move(rt::Units::to_px_x(k_borde), rt::Units::to_px_y(2 * k_borde + barra));
    colocar_cerrar();
    dw_1()->move(5, 5);
    dw_1()->resize(rt::Units::from_px_x(tabpage_1()->width()) - 10 - ii_margen_ancho, k_alto_anos);
    dw_meses_->move(k_margen_meses, k_margen_meses);
    ajustar_meses();
    ib_ajustando = false;
}

// The last step of both sizing paths. It measures everything from the tab page and the years'
// grid, so these must have their new sizes before the call.
void w_periodos_fiscales::ajustar_meses()
{
    // The months' tab fills the page under the years; the months keep within their page,
    // whatever room the years leave them.
    const int ancho_pagina = rt::Units::from_px_x(tabpage_1()->width());
    const int alto_pagina = rt::Units::from_px_y(tabpage_1()->height());
    // With the years' grid at 5 and 560 high, the months' tab starts at 5 + 560 + 5 = 570.
    const int y_detalle = dw_1()->y() + dw_1()->height() + k_borde;
    tab_detalle_->setGeometry(rt::Units::to_px(k_borde, y_detalle, ancho_pagina - 2 * k_borde, alto_pagina - y_detalle - k_borde));
    // The new geometry reaches the inner page through a layout request; delivering it now gives
    // tabpage_meses_ its real size before it is measured.
    QCoreApplication::sendPostedEvents(tab_detalle_, QEvent::LayoutRequest);
    const int ancho = std::min(dw_1()->width() - 80, rt::Units::from_px_x(tabpage_meses_->width()) - 2 * k_margen_meses);
    const int alto = std::min(alto_pagina - dw_1()->height() - 20, rt::Units::from_px_y(tabpage_meses_->height()) - 2 * k_margen_meses);
    // A very small window makes these differences negative, so they stop at zero.
    dw_meses_->resize(std::max(ancho, 0), std::max(alto, 0));
}

rt::Value w_periodos_fiscales::resize_event(const rt::Args&)
{
    if (ib_ajustando)
        return {};
    // The tab follows the window; the pages it lays out change size here too, and not later,
    // so that the fitting of the page does not size the window again.
    ib_ajustando = true;
    tab_1()->resize(rt::Units::to_px_x(width() - ii_margen_ancho - 75), rt::Units::to_px_y(height() - ii_margen_alto - 185));
    // The null receiver delivers the layout requests waiting on every object, the tab's pages
    // included, whose width is read next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    colocar_cerrar();
    // Only the width follows the window; the years' grid keeps the height it has.
    dw_1()->resize(rt::Units::from_px_x(tabpage_1()->width()) - 10, dw_1()->height());
    ajustar_meses();
    ib_ajustando = false;
    return {};
}

bool w_periodos_fiscales::of_hay_cambios()
{
    // The base's answer is kept first and the months are accepted regardless, because a value
    // still being typed does not count as modified until accept_text stores it.
    const bool anos = w_catalogo_base::of_hay_cambios();
    dw_meses_->accept_text();
    return anos || dw_meses_->modified_count() + dw_meses_->deleted_count() > 0;
}

void w_periodos_fiscales::ue_dw_recuperar()
{
    dw_1()->retrieve({qz::gs_empresa});
    // The months follow the row the retrieval left current.
    dw_meses_->post_event(QStringLiteral("ue_recuperar"));
}

std::int32_t w_periodos_fiscales::ue_salvar()
{
    // A value refused in either grid stops the save before anything is written; when the years
    // refuse, the months are not even tried.
    if (dw_1()->accept_text() == -1 || dw_meses_->accept_text() == -1)
        return -1;
    return grabar_en_una_transaccion({dw_1(), dw_meses_.get()});
}

void w_periodos_fiscales::error(const QString& texto)
{
    rt::message_box(QStringLiteral("Períodos contables"), texto, rt::Icon::Exclamation);
}

// True means that the months on screen can be replaced: either nothing was pending or the save
// succeeded. Callers must stop on false, or the edits would be lost.
bool w_periodos_fiscales::guardar_meses_pendientes()
{
    if (dw_meses_->modified_count() + dw_meses_->deleted_count() == 0)
        return true;
    return grabar_en_una_transaccion({dw_meses_.get()}) == 1;
}

void w_periodos_fiscales::ue_recuperar()
{
    // A value the grid refuses also stops the reload, so the user can still correct it.
    if (dw_meses_->accept_text() == -1)
        return;
    // Edits of the months shown go in before another year's months replace them; refused,
    // they stay on screen with the rows they belong to.
    if (!guardar_meses_pendientes())
        return;
    const int fila = dw_1()->get_row();
    // Without a current year the grid is emptied, so it does not go on showing the periods of
    // another one.
    if (fila <= 0) {
        dw_meses_->reset();
        return;
    }
    dw_meses_->retrieve({dw_1()->get_item_string(fila, QStringLiteral("id_periodo_anual"))});
    mostrar_importar();
}

void w_periodos_fiscales::dw_meses_clicked(int fila)
{
    if (fila > 0 && fila != dw_meses_->get_row())
        dw_meses_->set_row(fila);
}

void w_periodos_fiscales::dw_meses_buttonclicked(int fila, const QString& objeto)
{
    if (fila <= 0 || objeto.compare(QLatin1String("b_recalc"), Qt::CaseInsensitive) != 0)
        return;
    // Only the answer 1, Yes, goes on.
    if (rt::message_box(QStringLiteral("Alerta"),
                        QStringLiteral("Cambiar el correlativo puede generarle problemas. ¿Está seguro que desea recalcular el correlativo?"),
                        rt::Icon::Question, rt::Buttons::YesNo, 2) != 1)
        return;
    // The recount works on the current row; the row the button reports only proves that a row was
    // hit.
    const int actual = dw_meses_->get_row();
    if (actual <= 0)
        return;
    const QString periodo = dw_meses_->get_item_string(actual, QStringLiteral("id_periodo_mensual"));
    const std::optional<int> a = funcion_numero("f_conteo_periodo_a", {periodo});
    // Null means that the count failed, and the stored counter is left alone; zero is a real
    // answer and resets the counter without asking for the second count.
    if (!a) {
        error(QStringLiteral("No se pudo contar los documentos del período: el correlativo queda como estaba."));
        return;
    }
    if (*a == 0) {
        dw_meses_->set_item(actual, QStringLiteral("sq_doctos_en_periodo"), std::int32_t(0));
        return;
    }
    const std::optional<int> b = funcion_numero("f_conteo_periodo_b", {periodo});
    // The larger of the two counts wins: 8 and 12 give 12, while 8 and 5, or 8 and a failed second
    // count, give 8.
    dw_meses_->set_item(actual, QStringLiteral("sq_doctos_en_periodo"), std::int32_t(b && *b >= *a ? *b : *a));
}

// Answers 0 to let the typed value through and 2 to refuse it. Only sq_doctos_en_periodo is
// checked.
std::int32_t w_periodos_fiscales::dw_meses_itemchanged(int fila, const QString& columna, const QString& dato)
{
    if (fila <= 0 || columna.compare(QLatin1String("sq_doctos_en_periodo"), Qt::CaseInsensitive) != 0)
        return 0;
    const std::optional<int> escrito = numero(dato);
    if (!escrito)
        return 0; // the column's own validation answers
    // The next document takes the counter plus one: a number already given would repeat.
    const std::optional<int> mayor =
        funcion_numero("f_conteo_periodo_b", {dw_meses_->get_item_string(fila, QStringLiteral("id_periodo_mensual"))});
    // With 57 as the highest number in use, 57 passes and 56 is refused; when that number cannot
    // be obtained the value passes.
    if (!mayor || *escrito >= *mayor)
        return 0;
    error(QStringLiteral("El correlativo de documentos de «%1» no puede ser menor que %2, el número más alto que ya tiene un "
                         "documento del período.")
              .arg(dw_meses_->get_item_string(fila, QStringLiteral("nombre")).trimmed())
              .arg(*mayor));
    return 2;
}

void w_periodos_fiscales::dw_meses_doubleclicked(int fila, const QString& objeto)
{
    if (fila <= 0 || objeto.compare(QLatin1String("correlativo"), Qt::CaseInsensitive) != 0)
        return;
    rt::message_box(QStringLiteral("id"), dw_meses_->get_item_string(fila, QStringLiteral("id_periodo_mensual")));
}

// Takes back an insertion whose save was refused. The new row must still be the last one, since it
// is found by position alone.
void w_periodos_fiscales::descartar_ultima(rt::DataWindow& dw)
{
    if (dw.row_count() <= 0)
        return;
    // A row never stored leaves no trace in the delete buffer.
    dw.delete_row(dw.row_count());
}

// Adds the closing period to the current year and saves it at once. Each check, and the request
// for the key, comes before insert_row, so a refusal on the way leaves the grid untouched.
void w_periodos_fiscales::of_agregar_periodo_13()
{
    const int fila = dw_1()->get_row();
    if (fila <= 0)
        return;
    rt::DataWindow& meses = *dw_meses_;
    // The year already has its closing period, so there is nothing to add or report.
    if (meses.row_count() > 12)
        return;
    if (meses.row_count() < 12) {
        error(QStringLiteral("El año tiene %1 períodos: el período 13 se agrega a un año que tiene sus doce meses.")
                  .arg(meses.row_count()));
        return;
    }
    // Only "N" in the twelfth month stops the addition; any other content lets it go on.
    if (meses.get_item_string(12, QStringLiteral("periodo_abierto")) == u"N") {
        rt::message_box(QStringLiteral("Alerta"), QStringLiteral("No puedo agrega periodo 13 cuando el periodo 12 está cerrado"));
        return;
    }
    // An empty date becomes an invalid one, so both cases end in the same message.
    const QDate mes_12 = meses.get_item_date(12, QStringLiteral("mes")).value_or(QDate());
    if (!mes_12.isValid()) {
        error(QStringLiteral("El período 12 no tiene fecha: no puedo agregar el período 13."));
        return;
    }
    const QString llave = funcion_texto("f_nueva_llave");
    if (llave.isEmpty()) {
        error(QStringLiteral("No se pudo obtener una llave nueva de la base de datos: no se agregó el período 13."));
        return;
    }
    const int nueva = meses.insert_row(0);
    meses.set_item(nueva, QStringLiteral("id_periodo_mensual"), llave);
    meses.set_item(nueva, QStringLiteral("idf_periodo_anual"), dw_1()->get_item_string(fila, QStringLiteral("id_periodo_anual")));
    meses.set_item(nueva, QStringLiteral("idf_empresa"), meses.get_item_string(12, QStringLiteral("idf_empresa")));
    meses.set_item(nueva, QStringLiteral("secuencia"), std::int32_t(13));
    meses.set_item(nueva, QStringLiteral("correlativo"), std::int32_t(13));
    meses.set_item(nueva, QStringLiteral("nombre_corto"), meses.get_item_string(12, QStringLiteral("nombre_corto")));
    // A twelfth month dated 1 June 2025 gives a closing period dated 30 June 2025 and named
    // "Cierre de 2025", even if the fiscal year began in 2024.
    const QDate cierre = n_calendario_fiscal::fecha_de_cierre(mes_12);
    meses.set_item(nueva, QStringLiteral("nombre"), n_calendario_fiscal::nombre_de_cierre(cierre));
    meses.set_item(nueva, QStringLiteral("mes"), cierre);
    if (grabar_en_una_transaccion({&meses}) != 1)
        descartar_ultima(meses);
}

// A year counts as present if either column holds it, the text in nombre_corto or the number in
// ano, so a row with only one of them filled in still blocks a duplicate.
bool w_periodos_fiscales::ano_presente(int ano) const
{
    for (int f = 1; f <= dw_1()->row_count(); ++f) {
        if (numero(dw_1()->get_item_string(f, QStringLiteral("nombre_corto"))) == ano ||
            dw_1()->get_item_number(f, QStringLiteral("ano")) == double(ano))
            return true;
    }
    return false;
}

// Proposes the year to create, or nullopt when there is none to propose. An empty grid asks the
// user; otherwise the last row decides.
std::optional<int> w_periodos_fiscales::ano_propuesto()
{
    rt::DataWindow& anos = *dw_1();
    if (anos.row_count() <= 0) {
        rt::Window::open_response(QStringLiteral("w_primer_ano"), {}, this);
        // The dialog leaves its answer in the application's message, so it must be read before
        // another window replaces it. An empty text, or a year outside 1900 to 9999, cancels the
        // insertion.
        const std::optional<int> ano = numero(rt::Application::instance().message().string_parm);
        if (!ano || *ano < 1900 || *ano > 9999)
            return std::nullopt;
        return ano;
    }
    const std::optional<int> ultimo = numero(anos.get_item_string(anos.row_count(), QStringLiteral("nombre_corto")));
    // After a last row of "2024" it tries 2025, and 2026 if 2025 is already in the grid. A last
    // row whose name is not a number starts from the year after today's.
    int ano = ultimo ? *ultimo + 1 : rt::Clock::today().year() + 1;
    while (ano_presente(ano))
        ++ano;
    return ano;
}

// Creates a year with all its periods in one go: it stores pending edits, settles the year with
// the user, works out the calendar, obtains the keys, and only then fills both grids and saves
// them together.
void w_periodos_fiscales::ue_insertar()
{
    rt::DataWindow& anos = *dw_1();
    rt::DataWindow& meses = *dw_meses_;
    // The months' grid is emptied further on, so edits of the year on screen must be stored first.
    if (meses.accept_text() == -1 || !guardar_meses_pendientes())
        return;
    const std::optional<int> propuesto = ano_propuesto();
    if (!propuesto)
        return;
    const QString ano = QString::number(*propuesto);
    if (rt::message_box(QStringLiteral("Alerta"),
                        QStringLiteral("Insertaré un nuevo registro para que pueda operar el año %1. ¿Es el año %1 el que pretende crear?").arg(ano),
                        rt::Icon::Question, rt::Buttons::YesNo, 2) != 1)
        return;

    // A missing first month becomes 0, which makes no valid date, and a missing count becomes 0
    // periods; either way the list comes back empty and the size check refuses it. A count of 13
    // adds the closing period.
    const auto calendario = n_calendario_fiscal::periodos(
        *propuesto, funcion_numero("f_mes_inicial_del_ano_fiscal", {qz::gs_empresa}).value_or(0),
        funcion_numero("f_periodos_del_ano_fiscal", {qz::gs_empresa}).value_or(0),
        [](int mes) { return funcion_texto("f_nombre_del_mes", {std::int16_t(mes)}).trimmed(); });
    if (calendario.size() < 12) {
        error(QStringLiteral("La empresa no tiene definido su primer mes o su número de períodos del año fiscal: no se creó el año %1.").arg(ano));
        return;
    }
    // Every key and number is asked before anything is inserted, so that a refusal leaves the
    // grids as they were.
    const QString llave_ano = funcion_texto("f_nueva_llave");
    QList<std::pair<QString, int>> llaves;
    // Entry i belongs to period i of the calendar. A null sequence number becomes -1, so the check
    // that follows catches it together with the empty keys.
    for (int i = 0; i < calendario.size(); ++i)
        llaves.append({funcion_texto("f_nueva_llave"), funcion_numero("f_secuencia_de_periodo", {qz::gs_empresa}).value_or(-1)});
    const bool sin_llave = llave_ano.isEmpty() || std::any_of(llaves.cbegin(), llaves.cend(), [](const auto& p) {
                               return p.first.isEmpty() || p.second < 0;
                           });
    if (sin_llave) {
        error(QStringLiteral("No se pudo obtener las llaves nuevas de la base de datos: no se creó el año %1.").arg(ano));
        return;
    }

    w_catalogo_base::ue_insertar();
    const int fila = anos.get_row();
    // Only a row still in status New is filled in, so a stored year is not overwritten if the
    // base's insertion left another row current.
    if (fila <= 0 || anos.get_item_status(fila, {}) != rt::DwRowStatus::New)
        return;
    anos.set_item(fila, QStringLiteral("id_periodo_anual"), llave_ano);
    anos.set_item(fila, QStringLiteral("idf_empresa"), funcion_texto("f_texto_de_llave", {qz::gs_empresa}));
    anos.set_item(fila, QStringLiteral("nombre"), QStringLiteral("Año fiscal ") + ano);
    anos.set_item(fila, QStringLiteral("nombre_corto"), ano);
    anos.set_item(fila, QStringLiteral("ano_fiscal_legal"), ano);
    anos.set_item(fila, QStringLiteral("ano"), std::int32_t(*propuesto));
    anos.scroll_to_row(fila);

    meses.reset();
    for (int i = 0; i < calendario.size(); ++i) {
        const n_calendario_fiscal::Periodo& p = calendario[i];
        const int m = meses.insert_row(0);
        meses.set_item(m, QStringLiteral("id_periodo_mensual"), llaves[i].first);
        // The link to the year, and the key by which ue_recuperar finds these rows later.
        meses.set_item(m, QStringLiteral("idf_periodo_anual"), llave_ano);
        meses.set_item(m, QStringLiteral("idf_empresa"), qz::gs_empresa);
        meses.set_item(m, QStringLiteral("secuencia"), std::int32_t(llaves[i].second));
        meses.set_item(m, QStringLiteral("correlativo"), std::int32_t(p.correlativo));
        meses.set_item(m, QStringLiteral("nombre_corto"), p.nombre_corto);
        meses.set_item(m, QStringLiteral("nombre"), p.nombre);
        meses.set_item(m, QStringLiteral("mes"), p.mes);
    }
    // The year and its periods are one transaction: a refusal leaves neither.
    if (grabar_en_una_transaccion({&anos, &meses}) != 1) {
        descartar_ultima(anos);
        // The unsaved months must go before the reload: ue_recuperar stores pending rows first,
        // and would try again to save periods whose year no longer exists. It then loads the
        // months of the year that is left current.
        meses.reset();
        dw_meses_->post_event(QStringLiteral("ue_recuperar"));
    }
}

RT_REGISTER_CLASS(w_periodos_fiscales);
