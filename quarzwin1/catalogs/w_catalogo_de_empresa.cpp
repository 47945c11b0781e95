/*
 * Runs several catalogues through one window class, with the differences held in a configuration
 * record. At program start each configured class name is registered with a factory that builds the
 * window from its record. Opening checks that a company is open and hands the key, columns and
 * wording to the ancestor; retrieving remembers which company the rows belong to. An insert
 * gathers the generated key and the company, places them as column initial values and only then
 * lets the ancestor add the row, so any refusal leaves the grid without a new row.
 */
#include "catalogs/w_catalogo_de_empresa.h"

#include "app/globals.h"
#include "core/ClassRegistry.h"
#include "core/FunctionRegistry.h"
#include "dw/view/DataWindow.h"
#include "win/MessageBox.h"

#include <QTabWidget>

#include <utility>

namespace {

const QString k_sin_empresa = QStringLiteral("Seleccione primero una empresa.");

// A missing or blank result becomes an empty text, which insertar_con_valores treats as a failed
// lookup.
QString llamar(const char* funcion, const rt::Args& args = {})
{
    return rt::FunctionRegistry::instance().call(QString::fromLatin1(funcion), args).string_or().trimmed();
}

} // namespace

const QList<w_catalogo_de_empresa::Configuracion>& w_catalogo_de_empresa::configuraciones()
{
    // The optional fields left out keep their defaults and switch steps off. w_monedas has no
    // llave_generada, so its new rows receive just idf_empresa; w_sucursales gets a fresh
    // id_sucursal and a company looked up through f_llave_de_empresa.
    static const QList<Configuracion> lista = {
        {.clase = QStringLiteral("w_origenes_de_documentos"),
         .titulo = QStringLiteral("Orígenes de documentos"),
         .dataobject = QStringLiteral("d_origenes_de_documentos"),
         .columna_llave = QStringLiteral("nombre_corto"),
         .columna_1 = QStringLiteral("nombre_corto"),
         .columna_2 = QStringLiteral("sistema"),
         .sustantivo = QStringLiteral("el origen de documentos"),
         .columna_descripcion = QStringLiteral("nombre"),
         .llave_generada = QStringLiteral("id_origen_de_documento")},
        {.clase = QStringLiteral("w_monedas"),
         .titulo = QStringLiteral("Monedas"),
         .dataobject = QStringLiteral("d_monedas"),
         .columna_llave = QStringLiteral("id_moneda"),
         .columna_1 = QStringLiteral("id_moneda"),
         .columna_2 = QStringLiteral("activa"),
         .sustantivo = QStringLiteral("la moneda"),
         .columna_descripcion = QStringLiteral("descripcion"),
         .sombrear_llave = true},
        {.clase = QStringLiteral("w_sucursales"),
         .titulo = QStringLiteral("Sucursales"),
         .dataobject = QStringLiteral("d_sucursales"),
         .columna_llave = QStringLiteral("sucursal"),
         .columna_1 = QStringLiteral("sucursal"),
         .columna_2 = QStringLiteral("nombre"),
         .sustantivo = QStringLiteral("la sucursal"),
         .columna_descripcion = QStringLiteral("nombre"),
         .llave_generada = QStringLiteral("id_sucursal"),
         .sombrear_llave = true,
         .empresa_por_llave = true},
    };
    return lista;
}

// The argument is moved into the member before the body runs, so the body must read configuracion_
// and not the parameter.
w_catalogo_de_empresa::w_catalogo_de_empresa(Configuracion configuracion) : configuracion_(std::move(configuracion))
{
    set_class_name(configuracion_.clase);
    set_dataobject(configuracion_.dataobject);
    define_event(QStringLiteral("open"), &w_catalogo_de_empresa::open);
}

w_catalogo_de_empresa::~w_catalogo_de_empresa() = default;

void w_catalogo_de_empresa::create_controls()
{
    w_catalogo_base::create_controls();
    set_title(qz::gs_nombre_empresa.isEmpty() ? configuracion_.titulo
                                              : configuracion_.titulo + QStringLiteral(" - ") + qz::gs_nombre_empresa);
    tab_1()->setTabText(0, configuracion_.titulo);
}

void w_catalogo_de_empresa::dw_1_constructor()
{
    // The text before the tab is the fixed value and the text after it the expression evaluated
    // per row: mode 0 (opaque) for a new row, 1 (transparent) for the others.
    w_catalogo_base::dw_1_constructor();
    if (configuracion_.sombrear_llave)
        dw_1()->modify(configuracion_.columna_llave + QStringLiteral(".background.mode='0\t if(  isrownew(), 0,1)'"));
}

rt::Value w_catalogo_de_empresa::open(const rt::Args& a)
{
    w_catalogo_base::open(a);
    // Rows written without a company would belong to none.
    if (qz::gs_empresa.isEmpty()) {
        rt::message_box(configuracion_.titulo, k_sin_empresa, rt::Icon::Exclamation);
        close();
        return {};
    }
    of_set_columna_llave(dw_1(), configuracion_.columna_llave);
    of_set_columnas(configuracion_.columna_1, configuracion_.columna_2);
    of_set_descripcion(configuracion_.sustantivo, configuracion_.columna_descripcion);
    return {};
}

void w_catalogo_de_empresa::ue_dw_recuperar()
{
    // Recorded before the retrieval so that insertar_con_valores can notice when the open company
    // has changed since. Zero rows still count as a successful retrieval; a negative result does
    // not.
    is_empresa_recuperada = qz::gs_empresa;
    ib_recuperada = dw_1()->retrieve({qz::gs_empresa}) >= 0;
}

// Builds the list of initial values, generated key first and company last. For w_sucursales that
// gives two pairs, id_sucursal and idf_empresa; for w_monedas, idf_empresa alone.
void w_catalogo_de_empresa::ue_insertar()
{
    QList<std::pair<QString, QString>> iniciales;
    if (!configuracion_.llave_generada.isEmpty())
        iniciales.append({configuracion_.llave_generada, llamar("f_nuevo_id")});
    const QString empresa = configuracion_.empresa_por_llave ? llamar("f_llave_de_empresa", {qz::gs_empresa}) : qz::gs_empresa;
    iniciales.append({QStringLiteral("idf_empresa"), empresa});
    insertar_con_valores(iniciales);
}

bool w_catalogo_de_empresa::insertar_con_valores(const QList<std::pair<QString, QString>>& iniciales)
{
    // Returns false so that each refusal below can show its reason and leave in one statement.
    auto negar = [this](const QString& motivo) {
        rt::message_box(configuracion_.titulo, QStringLiteral("No se insertó ninguna fila. ") + motivo, rt::Icon::Exclamation);
        return false;
    };
    if (qz::gs_empresa.isEmpty())
        return negar(k_sin_empresa);
    // The open company is a global that can change while this window stays open. Inserting then
    // would put a row of one company among those of another.
    if (qz::gs_empresa != is_empresa_recuperada)
        return negar(QStringLiteral("La lista es de otra empresa que la abierta: recupérela antes de insertar."));
    // An empty value is refused before it reaches the grid, and the column decides which message
    // the user reads. A non-empty answer from modify is its error text, and it also stops the
    // insert.
    for (const auto& [columna, valor] : iniciales) {
        if (valor.isEmpty())
            return negar(columna == u"idf_empresa" ? QStringLiteral("No se encontró la empresa abierta en la base de datos.")
                                                   : QStringLiteral("No se pudo obtener una llave nueva de la base de datos."));
        const QString error = dw_1()->modify(columna + QStringLiteral(".initial='") + valor + u'\'');
        if (!error.isEmpty())
            return negar(QStringLiteral("No se pudo dar a la fila nueva su valor de %1: %2").arg(columna, error));
    }
    // Comes last because a row takes its initial values at the moment it is created; setting them
    // afterwards would affect just the next row.
    w_catalogo_base::ue_insertar();
    return true;
}

// One class name per catalogue, all built from this window and their configuration.
[[maybe_unused]] static const bool registrados = [] {
    // Each factory captures its own copy of the record, so it does not depend on the loop
    // variable. The list is a local static of configuraciones(), built on first call, which makes
    // it usable during static initialisation.
    for (const w_catalogo_de_empresa::Configuracion& c : w_catalogo_de_empresa::configuraciones())
        rt::ClassRegistry::instance().register_class(c.clase, [c] { return std::make_unique<w_catalogo_de_empresa>(c); });
    return true;
}();
