/*
 * Lets the user mark bank documents as reconciled in a chosen period. Retrieving settles unsaved
 * marks, asks for a bank account and then a period, and loads the documents for both. The chosen
 * period and its month name are kept in the window, and a double click or the multiply key copies
 * them into the current row. A null idf_periodo_conciliacion is what makes a row unmarked, and the
 * filters, colours and toggles all test it. Marks stay in the grid until saved. The closing
 * methods seed account types through the shared helper.
 */
#include "catalogs/w_reconciliacion.h"

#include "app/globals.h"
#include "core/Application.h"
#include "core/FunctionRegistry.h"
#include "core/Registration.h"
#include "dw/DataStore.h"
#include "dw/view/DataWindow.h"
#include "sheets/vo_barra_de_botones.h"
#include "win/Keyboard.h"
#include "win/MessageBox.h"
#include "win/Units.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QTabWidget>

namespace {

const QString k_mes_nombre = QStringLiteral("mes_nombre");
const QString k_periodo = QStringLiteral("idf_periodo_conciliacion");

rt::Value llamar(const char* funcion, const QString& llave)
{
    return rt::FunctionRegistry::instance().call(QString::fromLatin1(funcion), {llave});
}

// Ignores case because the column name comes from the grid, whose spelling may differ from the
// constant.
bool es_mes_nombre(const QString& columna) { return columna.compare(k_mes_nombre, Qt::CaseInsensitive) == 0; }

} // namespace

w_reconciliacion::w_reconciliacion()
{
    set_class_name(QStringLiteral("w_reconciliacion"));
    set_dataobject(QStringLiteral("d_reconciliacion"));
    define_event(QStringLiteral("open"), &w_reconciliacion::open);
    // The retrieval asks about pending marks itself, with the choice to save them first.
    define_event(QStringLiteral("ue_boton_recuperar"), [this](const rt::Args&) {
        dw_1()->trigger_event(QStringLiteral("ue_dw_recuperar"));
        return rt::Value();
    });
    // Kept as an event so that the clear button can post it and have the focus move once the click
    // has been dealt with.
    define_event(QStringLiteral("ue_columna_mes"), [this](const rt::Args&) {
        dw_1()->set_column(k_mes_nombre);
        return rt::Value();
    });
}

w_reconciliacion::~w_reconciliacion() = default;

void w_reconciliacion::create_controls()
{
    w_catalogo_base::create_controls();
    // Wide enough for every column of a document and its mark.
    resize(4150, 2300);
    set_title(QStringLiteral("Conciliación bancaria"));
    tab_1()->setTabText(0, QStringLiteral("Documentos"));
    // Entries 12 and 13: the filter and the sort buttons.
    uo_barra()->of_mostrar_boton(12);
    uo_barra()->of_mostrar_boton(13);

    gb_1_ = new QGroupBox(widget());
    gb_1_->setObjectName(QStringLiteral("gb_1"));
    auto* renglon = new QHBoxLayout(gb_1_);
    renglon->setContentsMargins(8, 2, 8, 2);
    // Each entry carries the address of the member that will hold its button, so one loop creates
    // the three and fills the members.
    const struct {
        QRadioButton** boton;
        const char* nombre;
        QString texto;
        QString filtro;
    } radios[] = {
        {&rb_todos_, "rb_todos", QStringLiteral("Todos"), QStringLiteral("")},
        {&rb_sinmarcar_, "rb_sinmarcar", QStringLiteral("Si&n marcar"), QStringLiteral(" ISNULL(idf_periodo_conciliacion)")},
        {&rb_marcados_, "rb_marcados", QStringLiteral("Marcados"), QStringLiteral(" not ISNULL(idf_periodo_conciliacion)")},
    };
    for (const auto& r : radios) {
        auto* boton = new QRadioButton(r.texto, gb_1_);
        boton->setObjectName(QString::fromLatin1(r.nombre));
        // Copied because the table is local to this method, while the click handler runs long
        // after it has returned.
        const QString filtro = r.filtro;
        QObject::connect(boton, &QRadioButton::clicked, boton, [this, filtro] { filtrar(filtro); });
        renglon->addWidget(boton);
        *r.boton = boton;
    }
    // Checking by code does not emit clicked, so no filter runs while the window is being built.
    rb_todos_->setChecked(true);

    rt::DataWindow& dw = *dw_1();
    dw.set_script(QStringLiteral("doubleclicked"), [this](const rt::Args& a) {
        const int fila = a.value(2).int_or(0);
        // Row 0 or less means the click fell outside the rows; other columns ignore the double
        // click.
        if (fila <= 0 || !es_mes_nombre(dw_1()->get_column_name()))
            return rt::Value();
        // Works as a toggle: an unmarked row takes the chosen period, a marked one loses both its
        // period and its month name, which must change together.
        if (dw_1()->get_item(fila, k_periodo).is_null()) {
            marcar(fila);
        } else {
            dw_1()->set_item(fila, k_periodo, rt::Value());
            dw_1()->set_item(fila, k_mes_nombre, rt::Value());
        }
        return rt::Value();
    });
    dw.set_script(QStringLiteral("buttonclicked"), [this](const rt::Args& a) {
        const int fila = a.value(0).int_or(0);
        if (a.value(2).string_or().compare(QLatin1String("b_quitar"), Qt::CaseInsensitive) != 0 || fila <= 0)
            return rt::Value();
        // The last argument makes button 2, No, the default, so pressing Enter by habit keeps the
        // mark.
        if (rt::message_box(QStringLiteral("Alerta"),
                            QStringLiteral("Quitar el periodo de conciliación es una operación delicada que siempre tiene "
                                           "repercusiones. ¿Está seguro que desea hacerlo?"),
                            rt::Icon::Question, rt::Buttons::YesNo, 2)
            != 1)
            return rt::Value();
        dw_1()->set_item(fila, k_mes_nombre, rt::Value());
        dw_1()->set_item(fila, k_periodo, rt::Value());
        post_event(QStringLiteral("ue_columna_mes"));
        return rt::Value();
    });
}

void w_reconciliacion::dw_1_constructor()
{
    w_catalogo_base::dw_1_constructor();
    // Marked rows show the month in the grid's colour, the others in the column's own.
    rt::DataWindow& dw = *dw_1();
    const QString fondo = dw.describe(QStringLiteral("datawindow.color"));
    // Read before the modify below, which replaces this plain colour with an expression. With a
    // column colour of 255 and a grid colour of 16777215 the result is IF(
    // isnull(idf_periodo_conciliacion),255,16777215).
    const QString propio = dw.describe(QStringLiteral("mes_nombre.background.color"));
    dw.modify(QStringLiteral("mes_nombre.background.color='1\t IF( isnull(idf_periodo_conciliacion),") + propio + u',' + fondo
              + QStringLiteral(")'"));
}

rt::Value w_reconciliacion::open(const rt::Args& a)
{
    w_catalogo_base::open(a);
    // The window may have been closed during the ancestor's open; ue_dw_recuperar does so when a
    // chooser returns nothing. Nothing further should be set up then.
    if (!is_open())
        return {};
    if (qz::gs_empresa.isEmpty()) {
        close();
        return {};
    }
    of_set_columna_llave(dw_1(), QStringLiteral("cuenta"));
    of_set_columnas(QStringLiteral("serie"), k_periodo);
    of_set_descripcion(QStringLiteral("el documento"), QStringLiteral("numero"));
    llenar_periodos();
    return {};
}

// Fills the list behind the period column, which has its own retrieval apart from the grid's. The
// appended row offers an empty choice. A column without such a list yields null and is left alone.
void w_reconciliacion::llenar_periodos()
{
    rt::DataStore* periodos = dw_1()->get_child(k_periodo);
    if (!periodos)
        return;
    periodos->set_trans_object(qz::transaccion());
    periodos->retrieve({qz::gs_empresa});
    periodos->insert_row(0);
}

// Answers whether the rows may be replaced: true with nothing pending, after a successful save or
// after discarding; false on Cancel, the default button, or when the save fails.
bool w_reconciliacion::resolver_marcas_pendientes()
{
    if (!of_hay_cambios())
        return true;
    switch (rt::message_box(QStringLiteral("Alerta"), QStringLiteral("Hay marcas de conciliación sin grabar. ¿Desea grabarlas?"),
                            rt::Icon::Question, rt::Buttons::YesNoCancel, 3)) {
    // A save succeeds only with 1; an event that returns no value is read as -1, so the marks are
    // not thrown away on a doubtful answer.
    case 1: return dw_1()->trigger_event(QStringLiteral("ue_salvar")).int_or(-1) == 1;
    // Empties the grid, pending marks included, without writing anything; the retrieval that
    // follows fills it again.
    case 2: dw_1()->reset(); return true;
    default: return false;
    }
}

void w_reconciliacion::ue_dw_recuperar()
{
    // Without a company the open closes the window, before any chooser.
    if (qz::gs_empresa.isEmpty() || !resolver_marcas_pendientes())
        return;
    rt::MessageObject& mensaje = rt::Application::instance().message();
    rt::Window::open_response(QStringLiteral("w_seleccion_de_cuenta_bancaria"), QString(), this);
    // Copied at once, since both choosers answer through the same message object and the second
    // one overwrites this text.
    const QString cuenta = mensaje.string_parm;
    if (cuenta.isEmpty()) {
        close();
        return;
    }
    const QString nombre_cuenta = llamar("f_nombre_de_cuenta_bancaria", cuenta).string_or();
    rt::Window::open_response(QStringLiteral("w_seleccion_de_periodo_conciliacion"), QString(), this);
    // Stored in the window and not in a local because marcar writes it into rows long after this
    // retrieval. An empty answer closes the window, as there would be no period to mark with.
    is_periodo_conciliacion = mensaje.string_parm;
    if (is_periodo_conciliacion.isEmpty()) {
        close();
        return;
    }
    // The chooser may have added periods.
    llenar_periodos();
    is_mes_nombre = llamar("f_mes_nombre_de_periodo_conciliacion", is_periodo_conciliacion).string_or();
    set_title(QStringLiteral("Marcando documentos ") + nombre_cuenta + QStringLiteral(" como conciliados el periodo ") +
              is_mes_nombre);
    // A period without a number is retrieved as 0. The three arguments go to the grid in the order
    // account, period key, period number.
    const std::int32_t numero = std::int32_t(llamar("f_numero_de_periodo_conciliacion", is_periodo_conciliacion).int_or(0));
    dw_1()->retrieve({cuenta, is_periodo_conciliacion, numero});
}

// Writes the key that is tested everywhere else and the month name that the user sees. Relies on
// ue_dw_recuperar having set both values.
void w_reconciliacion::marcar(int fila)
{
    dw_1()->set_item(fila, k_periodo, is_periodo_conciliacion);
    dw_1()->set_item(fila, k_mes_nombre, is_mes_nombre);
}

std::int32_t w_reconciliacion::ue_dw_teclas(int tecla, int banderas)
{
    // The ancestor handles the key first, and its answer stands unless the multiply key is down on
    // the month column of a real row.
    const std::int32_t respuesta = w_catalogo_base::ue_dw_teclas(tecla, banderas);
    const int fila = dw_1()->get_row();
    if (!rt::Keyboard::is_down(rt::Keyboard::Multiply) || !es_mes_nombre(dw_1()->get_column_name()) || fila <= 0)
        return respuesta;
    // The key can only add a mark. On a marked row it points to the button, which asks for
    // confirmation before removing one.
    if (dw_1()->get_item(fila, k_periodo).is_null())
        marcar(fila);
    else
        rt::message_box(QStringLiteral("Alerta"), QStringLiteral("Para quitar el periodo de conciliación debe oprimir el botón respectivo"));
    return 1;
}

void w_reconciliacion::ue_ordenar_filas()
{
    // A null text: the grid asks for the sort columns in its own dialog.
    dw_1()->set_sort(QString());
    dw_1()->sort();
}

// An empty filter brings every row back. Sorting again is needed because rows returning from the
// filtered set are not put back in sort order. The filter is not rerun when a mark changes, so a
// row just marked under "Sin marcar" stays visible until a filter is clicked.
void w_reconciliacion::filtrar(const QString& filtro)
{
    dw_1()->set_filter(filtro);
    dw_1()->filter();
    dw_1()->sort();
}

void w_reconciliacion::of_ajustar_controles()
{
    w_catalogo_base::of_ajustar_controles();
    // The ancestor may ask for an adjustment before create_controls has made the group box.
    if (!gb_1_)
        return;
    // Placed 20 units to the right of the button bar, so the ancestor must have positioned the bar
    // first; to_px turns the units into the pixels Qt expects.
    const int x = uo_barra()->x() + uo_barra()->width() + 20;
    gb_1_->setGeometry(rt::Units::to_px(x, 0, 1500, uo_barra()->height() + 10));
}

std::span<const qz::TipoDeCuenta> w_reconciliacion::tipos_de_cuenta() { return qz::tipos_de_cuenta_estandar(); }

// Answers 1 whatever the outcome; a type that could not be stored shows up in the log and not in
// this result.
std::int16_t w_reconciliacion::of_crear_tipos_de_cuenta(rt::DataStore& lista)
{
    qz::asegurar_tipos_de_cuenta(lista, tipos_de_cuenta());
    return 1;
}

std::int16_t w_reconciliacion::of_asegurar_tipo_de_cuenta(rt::DataStore& lista, const QString& codigo, const QString& nombre,
                                                          std::int16_t clasificacion)
{
    // TipoDeCuenta holds bare pointers, so these two byte arrays must stay alive until the call
    // ends. Taking constData() from a temporary would leave the pointers dangling.
    const QByteArray c = codigo.toUtf8();
    const QByteArray n = nombre.toUtf8();
    const qz::TipoDeCuenta tipo{c.constData(), n.constData(), clasificacion};
    // The span presents the single record as a table of one, so the lookup, storing and logging
    // are the same as for the full list. An existing code keeps its own name and classification.
    qz::asegurar_tipos_de_cuenta(lista, std::span(&tipo, 1));
    return 1;
}

RT_REGISTER_CLASS(w_reconciliacion);
