/*
 * Prepares a one-row parameter form and answers its keys, buttons and edits. The constructor event
 * sets colours, reads the drop-down lists and turns rows of them into initial values, so it has to
 * run before the form's row is built. Later, F2 and the buttons ask a picker through preguntar,
 * and what was chosen is stored in row 1 with set_item. List reads share recuperar_lista, which
 * keeps the first failure in error_de_listas_ and leaves the list usable.
 */
#include "reportparams/u_dw_parametros_de_reportes.h"

#include "app/globals.h"
#include "core/Application.h"
#include "core/Clock.h"
#include "core/FunctionRegistry.h"
#include "core/Registration.h"
#include "dw/expr/ExprLexer.h"
#include "dw/view/DwCanvas.h"
#include "win/FileDialog.h"
#include "win/Keyboard.h"
#include "win/Window.h"

namespace qz {
// 15138815 is 255 + 256 × 255 + 65536 × 230: red and green are full, blue is 230. It is read each
// time the form is prepared, so a changed value shows at the next opening.
std::int32_t gl_color_campo = 15138815; // a light cream
}

namespace {

// Searches cover the rows a period list may hold.
constexpr int k_ultima_fila_buscada = 99999;

// A drop-down column whose default needs no search. `con_empresa` must match the arguments the
// list's query takes. `colorear` colours the dropped list itself, apart from the column's own
// background.
struct Lista {
    const char* columna;
    const char* llave;   // key of row 1 that becomes the column's initial value; null: none
    bool con_empresa;
    bool colorear;
};

// Lists with a plain default: the key of their first row.
constexpr Lista k_listas_antes_de_periodos[] = {
    {"ano", "id_periodo_anual", true, true},
    {"sucursal", "id_sucursal", true, false},
    {"grupo1", nullptr, true, false},
};
constexpr Lista k_listas_despues_de_periodos[] = {
    {"documento", "id_documento", true, true},
    {"cuentabancaria", "id_cuentabancaria", true, true},
    {"usuario", nullptr, false, false},
    {"grupo_de_empresas", "id_grupo_de_empresas", true, true},
};

QString numero(std::int64_t n) { return QString::number(n); }

// Function key codes follow one another, so F2 is one past F1.
constexpr int k_f2 = rt::Keyboard::F1 + 1;
const QString k_formato_de_fecha = QStringLiteral("dd/MM/yyyy");

// A date as the form and the calendar write it, whatever the workstation's locale.
QDate leer_fecha(const QString& texto)
{
    // 05/03/2024 is read by the two-digit format and 5/3/2024 by the second one. Other text, also
    // an empty one, gives an invalid date, which callers must test.
    const QString t = texto.trimmed();
    QDate d = QDate::fromString(t, k_formato_de_fecha);
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    return d;
}

} // namespace

u_dw_parametros_de_reportes::u_dw_parametros_de_reportes()
{
    // key fires "ue_tecla" and "ue_enter" by name, so the spelling here and there must stay the
    // same.
    set_class_name(QStringLiteral("u_dw_parametros_de_reportes"));
    define_event(QStringLiteral("constructor"), &u_dw_parametros_de_reportes::constructor);
    define_control_event(QStringLiteral("key"), &u_dw_parametros_de_reportes::key);
    define_control_event(QStringLiteral("ue_tecla"), &u_dw_parametros_de_reportes::ue_tecla);
    define_control_event(QStringLiteral("ue_enter"), &u_dw_parametros_de_reportes::ue_enter);
    define_control_event(QStringLiteral("buttonclicked"), &u_dw_parametros_de_reportes::buttonclicked);
    define_control_event(QStringLiteral("itemchanged"), &u_dw_parametros_de_reportes::itemchanged);
}

u_dw_parametros_de_reportes::~u_dw_parametros_de_reportes() = default;

// Builds a single modify expression such as nivel.initial='4'. Quoting keeps a mask or a list text
// with quotes in it from ending the literal early.
void u_dw_parametros_de_reportes::fijar(const QString& columna, const QString& propiedad, const QString& valor)
{
    modify(columna + u'.' + propiedad + u'=' + rt::ExprLexer::quote(valor));
}

void u_dw_parametros_de_reportes::colorear_lista(rt::DataStore& lista)
{
    lista.modify(QStringLiteral("datawindow.color=") + rt::ExprLexer::quote(numero(qz::gl_color_campo)));
}

// For 3 levels the entries run 3, 2, 1. In each, a tab parts the shown text from the stored
// number, and a slash parts one entry from the next.
QString u_dw_parametros_de_reportes::lista_de_niveles(int niveles)
{
    if (niveles < 2 || niveles > 6)
        return {};
    QStringList entradas;
    for (int n = niveles; n >= 1; --n)
        entradas += QStringLiteral("Nivel %1\t%1").arg(n);
    return entradas.join(u'/');
}

// The count returned is taken before the blank row is added. So 0 tells the caller that row 1 is
// the blank one and holds no default.
int u_dw_parametros_de_reportes::recuperar_lista(rt::DataStore& lista, bool con_empresa)
{
    lista.set_trans_object(qz::transaccion());
    int filas = con_empresa ? lista.retrieve({qz::gs_empresa}) : lista.retrieve();
    if (filas < 0) {
        // The form still opens and can be cancelled; the user hears of it once per opening.
        if (error_de_listas_.isEmpty())
            error_de_listas_ = lista.db_error_for_user().isEmpty() ? lista.dataobject() : lista.db_error_for_user();
        // A refused read is treated as an empty one: the rows are cleared and the negative code
        // does not reach the callers.
        lista.reset();
        filas = 0;
    }
    // Every list ends with a blank row, the only one when nothing was read: a parameter the
    // report leaves optional ("Sucursal (vacía: todas)") is emptied by choosing it. The first
    // row stays the default.
    lista.insert_row(0);
    return filas;
}

// Tries three choices and answers the first row found, or 0. On 14 May 2024 it looks for year 2024
// with correlativo 5, then for correlativo 1 of the highest year listed, then for the first row
// whose conteo_de_documentos is not 0.
int u_dw_parametros_de_reportes::periodo_por_omision(rt::DataStore& lista)
{
    const QDate hoy = rt::Clock::today();
    const auto buscar = [&lista](const QString& condicion) {
        // A negative answer from find becomes 0, so one test for 0 covers both "not found" and a
        // failed search.
        return std::max(0, lista.find(condicion, 1, k_ultima_fila_buscada));
    };
    const QString ano_y_periodo = QStringLiteral("periodos_anuales_ano_fiscal_legal=%1 and correlativo=%2");
    int fila = buscar(ano_y_periodo.arg(hoy.year()).arg(hoy.month()));
    if (fila == 0) {
        const int ultimo_ano =
            lista.describe(QStringLiteral("evaluate('max(periodos_anuales_ano_fiscal_legal)',1)")).toInt();
        fila = buscar(ano_y_periodo.arg(ultimo_ano).arg(1));
    }
    if (fila == 0)
        fila = buscar(QStringLiteral("conteo_de_documentos<>0"));
    return fila;
}

rt::Value u_dw_parametros_de_reportes::constructor(const rt::Args&)
{
    // recuperar_lista writes only into an empty text, so a message left from an earlier run would
    // hide a new failure.
    error_de_listas_.clear();
    // The lists read on a new connection once the server is back.
    qz::transaccion_para_leer();
    const QString campo = numero(qz::gl_color_campo);
    for (const char* c : {"cuentabancaria", "ano", "sucursal", "grupo1", "nivel", "grupo_de_empresas", "moneda", "libro",
                          "titulo", "usuario"})
        fijar(QString::fromLatin1(c), QStringLiteral("background.color"), campo);
    fijar(QStringLiteral("datawindow"), QStringLiteral("color"), numero(qz::gl_color_fondo));
    set_trans_object(qz::transaccion());
    fijar(QStringLiteral("empresa"), QStringLiteral("initial"), qz::gs_empresa);
    fijar(QStringLiteral("nivel"), QStringLiteral("initial"), numero(qz::gi_niveles_cuenta));

    // The default is taken only when rows were read, because otherwise row 1 is the added blank. A
    // column without a child list is skipped.
    const auto lista_simple = [this](const Lista& l) {
        const QString columna = QString::fromLatin1(l.columna);
        rt::DataStore* lista = get_child(columna);
        if (!lista)
            return;
        if (recuperar_lista(*lista, l.con_empresa) > 0 && l.llave)
            fijar(columna, QStringLiteral("initial"), lista->get_item_string(1, QString::fromLatin1(l.llave)));
        if (l.colorear)
            colorear_lista(*lista);
    };
    for (const Lista& l : k_listas_antes_de_periodos)
        lista_simple(l);

    // Both period lists list the same periods in the same order: the default's row is one row
    // of each.
    int fila_del_periodo = 0;
    QString periodo;
    if (rt::DataStore* inicio = get_child(QStringLiteral("periodo_inicio"))) {
        // With nothing read, the added blank row is row 1 and is chosen. With rows read, the
        // search may still answer 0, and then no row is set and the column keeps the initial value
        // it had.
        fila_del_periodo = recuperar_lista(*inicio, true) == 0 ? 1 : periodo_por_omision(*inicio);
        if (fila_del_periodo > 0) {
            inicio->set_row(fila_del_periodo);
            periodo = inicio->get_item_string(fila_del_periodo, u"id_periodo_mensual");
            fijar(QStringLiteral("periodo_inicio"), QStringLiteral("initial"), periodo);
        }
        colorear_lista(*inicio);
    }
    if (rt::DataStore* final = get_child(QStringLiteral("periodo_final"))) {
        // The row found in the start list is used again without a search. If it was row 5, row 5
        // becomes current here too, and the key read from the start list is the default of both
        // columns.
        if (recuperar_lista(*final, true) > 0 && fila_del_periodo > 0) {
            final->set_row(fila_del_periodo);
            fijar(QStringLiteral("periodo_final"), QStringLiteral("initial"), periodo);
        }
        colorear_lista(*final);
    }

    for (const Lista& l : k_listas_despues_de_periodos)
        lista_simple(l);

    fijar(QStringLiteral("cuenta_inicial"), QStringLiteral("editmask.mask"), qz::gs_mascara_cuenta);
    fijar(QStringLiteral("cuenta_final"), QStringLiteral("editmask.mask"), qz::gs_mascara_cuenta);
    // Both functions are found by name at run time, so a misspelt name is not caught when
    // compiling.
    const rt::FunctionRegistry& funciones = rt::FunctionRegistry::instance();
    const QString inicial = funciones.call(QStringLiteral("f_cuenta_inicial_de_empresa"), {qz::gs_empresa}).string_or();
    const QString final = funciones.call(QStringLiteral("f_cuenta_final_de_empresa"), {qz::gs_empresa}).string_or();
    fijar(QStringLiteral("cuenta_inicial"), QStringLiteral("initial"), inicial);
    fijar(QStringLiteral("cuenta_final"), QStringLiteral("initial"), final);
    fijar(QStringLiteral("cxx"), QStringLiteral("background.color"), campo);
    // Outside 2 to 6 levels the text is empty. Writing it would wipe the choices the form already
    // has, so the property is left alone.
    if (const QString niveles = lista_de_niveles(qz::gi_niveles_cuenta); !niveles.isEmpty())
        fijar(QStringLiteral("nivel"), QStringLiteral("values"), niveles);
    return {};
}

// --- choosers, buttons and the item rule

QString u_dw_parametros_de_reportes::parametro_del_calendario(const QString& columna, const QDate& fecha)
{
    // 3 February 2024 for fecha_inicio gives "Fecha de inicio;03/02/2024". Any other column gets
    // the final title.
    const QString titulo = columna == u"fecha_inicio" ? QStringLiteral("Fecha de inicio;") : QStringLiteral("Fecha final;");
    return fecha.isValid() ? titulo + fecha.toString(k_formato_de_fecha) : titulo;
}

// 31/12/1901 is refused and 01/01/1902 passes. The 1 January 1900 that ue_tecla sends for an edit
// without a date is refused as well, so getting it back unchanged stores nothing.
QDate u_dw_parametros_de_reportes::fecha_elegida(const QString& respuesta)
{
    const QDate d = leer_fecha(respuesta);
    return d.isValid() && d.year() > 1901 ? d : QDate();
}

// The answer comes back in the application's shared message, so it is read at once, before another
// window can replace it. A holder that is not a Window is passed as null.
QString u_dw_parametros_de_reportes::preguntar(const QString& ventana, const rt::Value& parametro)
{
    rt::Window::open_response(ventana, parametro, dynamic_cast<rt::Window*>(holder()));
    return rt::Application::instance().message().string_parm;
}

// Only an edit standing on this same column is marked clean. Text pending in another column stays
// pending.
void u_dw_parametros_de_reportes::escribir(const QString& columna, const rt::Value& valor)
{
    // What was typed and not accepted gives way to the choice, so the next Tab keeps it.
    if (canvas() && get_column_name() == columna)
        canvas()->set_editor_clean();
    set_item(1, columna, valor);
}

void u_dw_parametros_de_reportes::enviar_tab() { handle_key(rt::Keyboard::Tab, 0); }

void u_dw_parametros_de_reportes::elegir_fecha(const QString& columna, const QString& parametro)
{
    const QString respuesta = preguntar(QStringLiteral("w_calendario"), parametro);
    const QDate fecha = fecha_elegida(respuesta);
    if (!fecha.isValid())
        return;
    // A button can be pressed while another column is current, so the column is made current
    // before its edit is filled. Edit and row then hold the same date when the Tab accepts it.
    set_column(columna);
    set_text(respuesta);
    set_item(1, columna, rt::Value(fecha));
    enviar_tab();
}

// Answers 1 for the two keys handled here and 0 for the rest. F2 passes its arguments on because
// ue_tecla checks the key code again.
rt::Value u_dw_parametros_de_reportes::key(const rt::Args& args)
{
    const int tecla = int(args.value(0).int_or(0));
    if (tecla == k_f2) {
        trigger_event(QStringLiteral("ue_tecla"), args);
        return rt::Value(std::int32_t(1));
    }
    if (tecla == rt::Keyboard::Enter) {
        trigger_event(QStringLiteral("ue_enter"));
        return rt::Value(std::int32_t(1));
    }
    return rt::Value(std::int32_t(0));
}

rt::Value u_dw_parametros_de_reportes::ue_enter(const rt::Args&)
{
    enviar_tab();
    return {};
}

// The key flags are not looked at, which is why Shift, Ctrl and Alt make no difference. Without a
// current row nothing opens.
rt::Value u_dw_parametros_de_reportes::ue_tecla(const rt::Args& args)
{
    const QString columna = get_column_name();
    const int fila = get_row();
    if (args.value(0).int_or(0) != k_f2 || fila == 0)
        return {};
    // A picker that answers writes row 1 and moves on.
    const auto de_lista = [this, &columna](const QString& ventana, const rt::Value& parametro) {
        // An empty answer means nothing was chosen: no value is written and no Tab is sent.
        const QString respuesta = preguntar(ventana, parametro);
        if (respuesta.isEmpty())
            return;
        escribir(columna, respuesta);
        enviar_tab();
    };
    if (columna == u"archivo") {
        const rt::FileDialog::Result r =
            rt::FileDialog::open(QStringLiteral("Archivo XLS de la SAT"), QStringLiteral("Archivos XLS (*.xls *.XLS)"));
        // Any code but 1 leaves the column as it was. No Tab follows, so the form stays on
        // archivo.
        if (r.code == 1)
            escribir(columna, r.path);
    } else if (columna == u"documento_contable") {
        de_lista(QStringLiteral("w_seleccion_de_documento_contable"), qz::gs_empresa);
    } else if (columna == u"periodo_inicio" || columna == u"periodo_final") {
        de_lista(QStringLiteral("w_seleccion_de_periodo"), QString());
    } else if (columna == u"cuenta_inicial" || columna == u"cuenta_final") {
        de_lista(QStringLiteral("w_seleccion_de_cuenta"), QStringLiteral("A"));
    } else if (columna == u"nit") {
        de_lista(QStringLiteral("w_seleccion_de_nit"), QString());
    } else if (columna == u"fecha_inicio" || columna == u"fecha_final") {
        // What the edit shows, accepted or not; no date reads as 1 January 1900.
        QDate fecha = leer_fecha(get_text());
        if (!fecha.isValid())
            fecha = QDate(1900, 1, 1);
        elegir_fecha(columna, parametro_del_calendario(columna, fecha));
    } else if (columna == u"documento") {
        const QString respuesta = preguntar(QStringLiteral("w_seleccion_de_documento"), rt::Value());
        if (!respuesta.isEmpty())
            escribir(columna, respuesta);
    }
    return {};
}

rt::Value u_dw_parametros_de_reportes::buttonclicked(const rt::Args& args)
{
    // Without its first two characters the button's name is the column's name: "b_fecha_final"
    // gives "fecha_final". A new button has to keep to this pattern.
    const QString boton = args.value(2).string_or();
    if (boton == u"b_periodo_inicio" || boton == u"b_periodo_final") {
        // Straight into the row, protected or not, and without the item rule.
        const QString respuesta = preguntar(QStringLiteral("w_seleccion_de_periodo"), QString());
        if (!respuesta.isEmpty())
            escribir(boton.mid(2), respuesta);
    } else if (boton == u"b_fecha_inicio" || boton == u"b_fecha_final") {
        const QString columna = boton.mid(2);
        QString protegida = describe(columna + QStringLiteral(".protect"));
        // The property may be a value, a tab and an expression; only the value counts. Without a
        // tab indexOf gives -1, and left then keeps the whole text. A value that is not a number
        // counts as unprotected.
        protegida = protegida.left(protegida.indexOf(u'\t'));
        bool es_numero = false;
        if (protegida.trimmed().toInt(&es_numero) != 0 && es_numero)
            return {};
        // F2 starts from the text in the edit, the button from the date stored in row 1. A null
        // date leaves the parameter ending at its semicolon.
        elegir_fecha(columna, parametro_del_calendario(columna, get_item_date(1, columna).value_or(QDate())));
    }
    return {};
}

// The new start period is taken from the event's third argument, not from the row. Periods written
// through escribir do not pass here, so they leave an empty end period empty.
rt::Value u_dw_parametros_de_reportes::itemchanged(const rt::Args& args)
{
    // A start period chosen in its column names the end period too, while that holds nothing.
    if (get_column_name() == u"periodo_inicio" && get_item(1, u"periodo_final").is_null())
        set_item(1, u"periodo_final", args.value(2).string_or());
    return rt::Value(std::int32_t(0));
}

RT_REGISTER_CLASS(u_dw_parametros_de_reportes);
