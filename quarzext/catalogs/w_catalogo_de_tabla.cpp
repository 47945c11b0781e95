/*
 * Runs a catalogue window from a description of its table, on top of the generic catalogue.
 * Construction takes the class name and the grid's definition from it, create_controls fits the
 * window to the columns, and open hands the key, focus and description columns to the base class.
 * Whether the table belongs to a company decides the title, the retrieval argument and the initial
 * value of idf_empresa in new rows.
 */
#include "catalogs/w_catalogo_de_tabla.h"

#include "app/globals.h"
#include "catalogs/f_nueva_llave.h"
#include "dw/DwDefinition.h"
#include "dw/view/DataWindow.h"
#include "platform/Desktop.h"
#include "text/f_nit_valido.h"
#include "win/MessageBox.h"
#include "win/Units.h"

#include <QTabWidget>

#include <algorithm>
#include <utility>

namespace {

// The window's frame, the tab's and the grid's borders and its scroll bar, in units.
constexpr int k_holgura = 160;

} // namespace

// The body reads tabla_ and not the parameter, which has already been moved from.
w_catalogo_de_tabla::w_catalogo_de_tabla(Tabla tabla) : tabla_(std::move(tabla))
{
    set_class_name(tabla_.clase);
    set_dataobject(tabla_.dataobject);
    define_event(QStringLiteral("open"), &w_catalogo_de_tabla::open);
}

w_catalogo_de_tabla::~w_catalogo_de_tabla() = default;

void w_catalogo_de_tabla::create_controls()
{
    w_catalogo_base::create_controls();
    // Wide enough for every column of the grid, as far as the screen allows.
    int derecha = 0;
    // The right edge of the grid is the largest x plus width: columns at 10 with 300 and at 320
    // with 500 give 820, and so a wanted width of 980 with k_holgura.
    for (const rt::DwObject& o : dw_1()->definition().objects)
        derecha = std::max(derecha, o.properties.value(QStringLiteral("x")).toInt() + o.properties.value(QStringLiteral("width")).toInt());
    const QRect pantalla = rt::Desktop::available_area();
    const int maximo = !pantalla.isEmpty() ? rt::Units::from_px_x(pantalla.width()) * 9 / 10 : width();
    // The window never shrinks below its present width. The upper bound is raised to that width
    // too, because std::clamp needs its bounds in order on a narrow screen.
    resize(std::clamp(derecha + k_holgura, width(), std::max(width(), maximo)), height());
    set_title(de_empresa() && !qz::gs_nombre_empresa.isEmpty() ? tabla_.titulo + QStringLiteral(" - ") + qz::gs_nombre_empresa
                                                                : tabla_.titulo);
    tab_1()->setTabText(0, tabla_.titulo);
}

rt::Value w_catalogo_de_tabla::open(const rt::Args& a)
{
    w_catalogo_base::open(a);
    // Leaves before the columns are set up; ue_dw_recuperar makes the same test of its own and
    // reads nothing without a company.
    if (de_empresa() && qz::gs_empresa.isEmpty()) {
        rt::message_box(QStringLiteral("Alerta"), tabla_.sin_empresa, rt::Icon::Exclamation);
        close();
        return {};
    }
    of_set_columna_llave(dw_1(), tabla_.columna_llave);
    of_set_columnas(tabla_.columna_1, tabla_.columna_2);
    of_set_descripcion(tabla_.sustantivo, tabla_.columna_descripcion);
    if (de_empresa())
        of_set_inicial(QStringLiteral("idf_empresa"), qz::gs_empresa);
    return {};
}

void w_catalogo_de_tabla::ue_dw_recuperar()
{
    if (!de_empresa()) {
        w_catalogo_base::ue_dw_recuperar();
        return;
    }
    if (qz::gs_empresa.isEmpty())
        return;
    rt::Transaction* tr = qz::transaccion();
    for (const QString& columna : std::as_const(tabla_.listas_de_la_empresa)) {
        if (rt::DataStore* lista = dw_1()->get_child(columna)) {
            lista->set_trans_object(tr);
            lista->retrieve({qz::gs_empresa});
        }
    }
    dw_1()->retrieve({qz::gs_empresa});
}

void w_catalogo_de_tabla::ue_insertar()
{
    // An initial value reaches only rows inserted afterwards, so the key is renewed before each
    // insertion. Set once in open, as the company is, it would give two new rows the same key.
    if (tabla_.llave_nueva)
        of_set_inicial(tabla_.columna_llave, f_nueva_llave());
    w_catalogo_base::ue_insertar();
    // The key is the program's: the user starts at the first column of his own.
    if (tabla_.llave_nueva && !tabla_.columna_1.isEmpty())
        dw_1()->set_column(tabla_.columna_1);
}

std::int32_t w_catalogo_de_tabla::dw_1_itemchanged(int fila, const QString& columna, const QString& dato)
{
    // A blank NIT passes this check; a bad one leaves its message in is_error_item and returns 1
    // to refuse the value.
    if (columna.compare(QLatin1String("nit"), Qt::CaseInsensitive) == 0 && !dato.trimmed().isEmpty() && !f_nit_valido(dato)) {
        is_error_item = f_nit_no_valido(dato);
        return 1;
    }
    return w_catalogo_base::dw_1_itemchanged(fila, columna, dato);
}

void w_catalogo_de_tabla::of_set_inicial(const QString& columna, const QString& valor)
{
    // Tildes are doubled before quotes are escaped: O'Neil becomes O~'Neil. In the reverse order
    // the new tilde would be doubled as well, and the bare quote would end the value early.
    QString texto = valor;
    texto.replace(u'~', QStringLiteral("~~")).replace(u'\'', QStringLiteral("~'"));
    dw_1()->modify(columna + QStringLiteral(".initial='") + texto + u'\'');
}
