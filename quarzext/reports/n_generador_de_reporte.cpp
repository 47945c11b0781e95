/*
 * Turns a report definition into DataWindow definitions, built as JSON objects and parsed by
 * definir, and reshapes rows for the two layouts that a query cannot fill directly. A plain report
 * needs one step: generar gives a layout that carries its own select. A cross-tab or a report with
 * sections needs two: generar_origen gives a bare definition that reads the rows, then girar
 * pivots them into a grid or seccionar copies them with computed rows added. Both halves must
 * agree on column names and order, which generar fixes. mostrar_avisos works last, on a window
 * that already holds the layout.
 */
#include "reports/n_generador_de_reporte.h"

#include "dw/DataStore.h"
#include "dw/DwDefinition.h"
#include "dw/view/DataWindow.h"
#include "dw/view/DwTextWrap.h"
#include "reports/n_lector_de_la_exportacion.h"
#include "reports/n_lector_de_la_matriz_de_documentos.h"
#include "reports/n_lector_de_conteo_de_documentos.h"
#include "reports/n_lector_de_fallas_de_correlativo.h"
#include "reports/n_lector_de_partes_por_mes.h"
#include "reports/n_lector_del_balance_de_saldos.h"
#include "reports/n_lector_del_libro_diario.h"
#include "reports/n_lector_del_libro_mayor.h"
#include "services/n_parametros_de_reportes.h"
#include "win/Units.h"

#include <QApplication>
#include <QFont>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <algorithm>
#include <cmath>

const QString n_generador_de_reporte::k_sin_datos = QStringLiteral("Sin datos para los parámetros elegidos.");

namespace {

// The runtime's units: 96 dots per inch, 7 pixels per 32 units across, 1 pixel per 4 down.
constexpr double k_unidades_por_pulgada_x = 96.0 * 32.0 / 7.0;
// Taken from each side of the paper by ancho_de_pagina, in units across, so the columns share what
// lies between the margins.
constexpr int k_margen = 110;
// The gap after each column. Widths are shared out with the gap included and generar takes it off
// when it places the column, so ancho_del_titulo has to add it too.
constexpr int k_separacion = 10;

// Sizes that depend on the definition's type size. A negative font height is a size in points, so
// "-9" is 9 points; ancho_del_titulo turns the sign around to measure with the same font. Heights
// are in units down, at 4 to the pixel: a line of 64 is 16 pixels.
struct Medidas {
    int ancho = 0;
    int alto = 64;         // one line
    QString letra = QStringLiteral("-9");
    QString letra_titulo = QStringLiteral("-12");
};

// "pequena" shortens the line and both fonts together. Change one without the others and text is
// cut or rows stand apart, since every vertical position in generar is worked out from alto.
Medidas medidas(const n_definicion_de_reporte& d)
{
    Medidas m;
    m.ancho = n_generador_de_reporte::ancho_de_pagina(d);
    if (d.letra == u"pequena") {
        m.alto = 52;
        m.letra = QStringLiteral("-7");
        m.letra_titulo = QStringLiteral("-10");
    }
    return m;
}

// Collects the layout's objects in the order they are added. It keeps a reference to the Medidas
// it is given, which must outlive it.
class Hoja {
public:
    explicit Hoja(const Medidas& m) : m_(m) {}

    // Gives back a reference into the list so that the caller can add properties to the object.
    // The next call may move the list's storage, so finish with one object before adding another;
    // generar keeps such references in short blocks for this reason. A height of 0 means one line.
    QJsonObject& agregar(const char* tipo, const QString& nombre, const QString& banda, int x, int y, int ancho,
                         int alto = 0)
    {
        QJsonObject o{{QStringLiteral("type"), QLatin1String(tipo)},
                      {QStringLiteral("name"), nombre},
                      {QStringLiteral("band"), banda},
                      {QStringLiteral("x"), x},
                      {QStringLiteral("y"), y},
                      {QStringLiteral("width"), ancho},
                      {QStringLiteral("height"), alto ? alto : m_.alto},
                      {QStringLiteral("font.height"), m_.letra}};
        // Only the rows' values go to the clipboard export.
        if (qstrcmp(tipo, "column") != 0)
            o.insert(QStringLiteral("tag"), QStringLiteral("COPYPASTE=N"));
        objetos_.append(o);
        return objetos_.last();
    }
    QJsonObject& texto(const QString& nombre, const QString& banda, int x, int y, int ancho, const QString& t)
    {
        QJsonObject& o = agregar("text", nombre, banda, x, y, ancho);
        o.insert(QStringLiteral("text"), t);
        return o;
    }
    QJsonObject& calculo(const QString& nombre, const QString& banda, int x, int y, int ancho, const QString& e)
    {
        QJsonObject& o = agregar("compute", nombre, banda, x, y, ancho);
        o.insert(QStringLiteral("expression"), e);
        return o;
    }
    QJsonArray lista() const
    {
        QJsonArray a;
        for (const QJsonObject& o : objetos_)
            a.append(o);
        return a;
    }

private:
    const Medidas& m_;
    QList<QJsonObject> objetos_;
};

// One column as it will be drawn, whatever it came from: a retrieved column, an expression, a bar,
// a cross-tab measure or a percentage. generar fills the first eight fields by position, so a
// field inserted among them would shift the values after it. ancho holds the share of the page at
// first and the real width in units once the columns are placed.
struct Visible {
    QString nombre;
    QString titulo;
    QString formato;
    bool derecha = false;
    bool total = false;
    QString total_de;
    QString expresion;
    QString barra;
    int x = 0;
    int ancho = 0;
    bool ajustar = false;
    QString sangria = {}; // the row's level, as an expression
    QString encima = {};  // a cross-tab's heading over its measures
    QString tipo = {};    // a computed column's declared type, for the exports
};

// How wide a heading is drawn, in units across, with its margins: bold, in the report's type.
int ancho_del_titulo(const QString& titulo, const Medidas& m)
{
    QFont letra = QApplication::font();
    letra.setPointSize(-m.letra.toInt());
    letra.setBold(true);
    const double px = rt::DwTextWrap(letra, 1e6).advance(titulo) + 6;
    return int(std::ceil(px * 32.0 / 7.0)) + k_separacion;
}

// Each column's width: its share of the page; a heading wider than its share widens its column
// with room taken from the columns whose text wraps (down to half their share), never from a
// column whose data would then be cut.
QList<int> anchos_de_columnas(const QList<Visible>& visibles, const Medidas& m)
{
    // The shares need not add up to 100, since each is taken over their sum. With shares 1 and 3
    // on a page of 3510 units the columns get 878 and 2633.
    const int n = int(visibles.size());
    int partes = 0;
    for (const Visible& v : visibles)
        partes += v.ancho;
    QList<int> ancho(n, 0);
    for (int i = 0; i < n; ++i)
        ancho[i] = partes > 0 ? int(std::lround(double(m.ancho) * visibles[i].ancho / partes)) : 0;
    QList<int> falta(n, 0);
    QList<int> cede(n, 0);
    long faltante = 0;
    long disponible = 0;
    // What each column lacks for its heading, and what each wrapping column can spare. A wrapping
    // column stops at its own heading's width or at half its share, whichever is larger, so one
    // that lacks room itself gives nothing. Bars are left out, as they have no text to wrap.
    for (int i = 0; i < n; ++i) {
        const int minimo = ancho_del_titulo(visibles[i].titulo, m);
        falta[i] = std::max(0, minimo - ancho[i]);
        faltante += falta[i];
        if (visibles[i].ajustar && visibles[i].barra.isEmpty()) {
            cede[i] = std::max(0, ancho[i] - std::max(minimo, ancho[i] / 2));
            disponible += cede[i];
        }
    }
    if (faltante == 0 || disponible == 0)
        return ancho;
    // What the wrapping columns can give, shared by what each lacks and each can give.
    const double dado = double(std::min(faltante, disponible));
    // Gains are rounded down and losses up, so this step cannot make the columns wider together
    // than they were. If two headings lack 30 and 10 and the wrapping columns can spare 20, the
    // headings gain 15 and 5.
    for (int i = 0; i < n; ++i) {
        ancho[i] += int(std::floor(dado * falta[i] / faltante));
        ancho[i] -= int(std::ceil(dado * cede[i] / disponible));
    }
    return ancho;
}

// Each level past the first moves a name this far right.
constexpr int k_paso_de_sangria = 60;

// Sets the format and right alignment shared by a column's values, its subtotals and its grand
// total, so that the three line up and read alike.
void poner(QJsonObject& o, const Visible& v)
{
    if (!v.formato.isEmpty())
        o.insert(QStringLiteral("format"), v.formato);
    if (v.derecha)
        o.insert(QStringLiteral("alignment"), QStringLiteral("1"));
}

// A bar of the row's amount in proportion to the largest of the report. With a negative amount
// anywhere the axis stands in the middle and negatives grow to its left.
void barra(QJsonObject& o, const QString& monto)
{
    // The fixed position and width must be read first, because both properties are replaced by
    // expressions below. In a property with a tab, the part before it is the plain value and the
    // part after it the expression worked out for each row.
    const int x = o.value(QStringLiteral("x")).toInt();
    const int ancho = o.value(QStringLiteral("width")).toInt();
    const QString mayor = QStringLiteral("max(abs(%1) for all)").arg(monto);
    const QString hay_negativos = QStringLiteral("min(%1 for all) < 0").arg(monto);
    // The length is 0 when the largest amount is 0, which would divide by zero, or when the row's
    // amount is null. Otherwise it is the amount's part of the full width, or of half of it when
    // there are negatives. With width 200, largest 50 and amount -25, it is 25 / 50 * 100 = 50.
    const QString largo = QStringLiteral("if(%1 = 0 or isnull(%2), 0, abs(%2) / %1 * if(%3, %4, %5))")
                              .arg(mayor, monto, hay_negativos)
                              .arg(ancho / 2.0)
                              .arg(ancho);
    const QString eje = QStringLiteral("if(%1, %2, %3)").arg(hay_negativos).arg(x + ancho / 2.0).arg(x);
    // A negative bar starts its own length before the axis, so it ends there. In the example
    // above, with the column at 100, the axis is at 200 and the bar runs from 150 to 200.
    o.insert(QStringLiteral("x"), QStringLiteral("%1\t%2 - if(%3 < 0, %4, 0)").arg(x).arg(eje, monto, largo));
    o.insert(QStringLiteral("width"), QStringLiteral("0\t") + largo);
    // Blue, and red for what goes the other way.
    const QString color = QStringLiteral("12874308\tif(%1 < 0, 5263615, 12874308)").arg(monto);
    o.insert(QStringLiteral("brush.color"), color);
    o.insert(QStringLiteral("pen.color"), color);
    // A rectangle has no text, so the font height that agregar gives to every object is taken out.
    o.remove(QStringLiteral("font.height"));
}

QJsonObject columna(const QString& nombre, const QString& tipo)
{
    return {{QStringLiteral("name"), nombre}, {QStringLiteral("dbname"), nombre}, {QStringLiteral("type"), tipo}};
}

// Declares the arguments in the order argumentos() lists them. A name that is not among the
// parameters, such as empresa, lado or usuario, is declared a string.
QJsonArray argumentos(const n_definicion_de_reporte& d)
{
    QJsonArray a;
    for (const QString& nombre : d.argumentos()) {
        const auto* p = d.parametro(nombre);
        a.append(QJsonObject{{QStringLiteral("name"), nombre},
                             {QStringLiteral("type"), p ? p->tipo : QStringLiteral("string")}});
    }
    return a;
}

// The single way from JSON to a definition, used by generar and generar_origen. Returns null and
// names the class in the error when the JSON does not parse, the reader is unknown or its columns
// differ. When the definition names a reader and the JSON has a table, the reader is attached as
// the row source.
std::shared_ptr<rt::DwDefinition> definir(const QJsonObject& o, const n_definicion_de_reporte& d, QString* error)
{
    QString e;
    auto def = rt::DwDefinition::from_json(QJsonDocument(o).toJson(QJsonDocument::Compact), &e);
    if (!def) {
        if (error)
            *error = QStringLiteral("«%1»: %2").arg(d.clase, e);
        return def;
    }
    // A cross-tab's layout reads no rows: its source does.
    if (d.fuente.isEmpty() || !o.contains(QLatin1String("table")))
        return def;
    // Each branch picks a reader and the column list belonging to that same variant. The flag
    // passed to the constructor and the one passed to columnas have to match, or the check below
    // would compare against another variant's columns.
    std::shared_ptr<const rt::DwRowSource> lector;
    QStringList suyas;
    if (d.fuente == u"libro_mayor" || d.fuente == u"libro_mayor_por_fecha") {
        lector = std::make_shared<n_lector_del_libro_mayor>(d.fuente == u"libro_mayor_por_fecha");
        suyas = n_lector_del_libro_mayor::columnas();
    } else if (d.fuente == u"libro_diario" || d.fuente == u"libro_diario_por_fecha") {
        lector = std::make_shared<n_lector_del_libro_diario>(d.fuente == u"libro_diario_por_fecha");
        suyas = n_lector_del_libro_diario::columnas();
    } else if (d.fuente == u"listado_de_documentos") {
        lector = std::make_shared<n_lector_del_libro_diario>(true, true);
        suyas = n_lector_del_libro_diario::columnas(true);
    } else if (d.fuente == u"exportacion_contable" || d.fuente == u"exportacion_de_documentos") {
        const bool documentos = d.fuente == u"exportacion_de_documentos";
        lector = std::make_shared<n_lector_de_la_exportacion>(documentos);
        suyas = n_lector_de_la_exportacion::columnas(documentos);
    } else if (d.fuente == u"matriz_de_documentos") {
        lector = std::make_shared<n_lector_de_la_matriz_de_documentos>();
        suyas = n_lector_de_la_matriz_de_documentos::columnas();
    } else if (d.fuente == u"partes_por_mes" || d.fuente == u"cargos_y_abonos_por_mes") {
        const bool cargos_y_abonos = d.fuente == u"cargos_y_abonos_por_mes";
        lector = std::make_shared<n_lector_de_partes_por_mes>(cargos_y_abonos);
        suyas = n_lector_de_partes_por_mes::columnas(cargos_y_abonos);
    } else if (d.fuente == u"documentos_por_tipo" || d.fuente == u"documentos_por_usuario" ||
               d.fuente == u"documentos_por_empresa_y_usuario") {
        using C = n_lector_de_conteo_de_documentos::Conteo;
        const C conteo = d.fuente == u"documentos_por_tipo"      ? C::por_tipo
                         : d.fuente == u"documentos_por_usuario" ? C::por_usuario
                                                                 : C::por_empresa_y_usuario;
        lector = std::make_shared<n_lector_de_conteo_de_documentos>(conteo);
        suyas = n_lector_de_conteo_de_documentos::columnas(conteo);
    } else if (d.fuente == u"fallas_de_correlativo") {
        lector = std::make_shared<n_lector_de_fallas_de_correlativo>();
        suyas = n_lector_de_fallas_de_correlativo::columnas();
    } else if (d.fuente == u"balance_de_saldos") {
        lector = std::make_shared<n_lector_del_balance_de_saldos>();
        suyas = n_lector_del_balance_de_saldos::columnas();
    } else {
        if (error)
            *error = QStringLiteral("«%1»: no hay lector «%2»").arg(d.clase, d.fuente);
        return {};
    }
    // Names must match in number and in order, not just as a set. Reordering, adding or renaming a
    // retrieved column in a definition with a reader therefore stops the report with an error
    // here, before any row lands in the wrong column.
    QStringList nombres;
    for (const auto& c : def->columns)
        nombres << c.name;
    if (nombres != suyas) {
        if (error)
            *error = QStringLiteral("«%1»: las columnas no son las del lector «%2»").arg(d.clase, d.fuente);
        return {};
    }
    def->row_source = std::move(lector);
    return def;
}

} // namespace

// Upright, both papers are 8.5 inches wide; lying down, "oficio" is 14 inches and "carta" 11. In
// units, upright gives 3730 - 220 = 3510 and "carta" lying down 4827 - 220 = 4607.
int n_generador_de_reporte::ancho_de_pagina(const n_definicion_de_reporte& d)
{
    const double pulgadas = d.orientacion == u"horizontal" ? (d.papel == u"oficio" ? 14.0 : 11.0) : 8.5;
    return int(std::lround(pulgadas * k_unidades_por_pulgada_x)) - 2 * k_margen;
}

// A definition with the query, its arguments and the retrieved columns, and nothing to draw.
// Computed columns and bars are left out because the select does not return them. Having a table,
// it gets the definition's reader when there is one.
std::shared_ptr<rt::DwDefinition> n_generador_de_reporte::generar_origen(const n_definicion_de_reporte& d, QString* error)
{
    QJsonArray columnas;
    for (const auto& c : d.columnas)
        if (c.expresion.isEmpty() && c.barra.isEmpty())
            columnas.append(columna(c.nombre, c.tipo));
    const QJsonObject o{{QStringLiteral("name"), d.clase},
                        {QStringLiteral("style"), QStringLiteral("tabular")},
                        {QStringLiteral("table"),
                         QJsonObject{{QStringLiteral("select"), d.sql}, {QStringLiteral("arguments"), argumentos(d)}}},
                        {QStringLiteral("columns"), columnas}};
    return definir(o, d, error);
}

// Works in a fixed order: list the visible columns, share out the width, lay out header, detail,
// groups and totals, build the definition, then check the expressions. cruzadas gives the headings
// of a cross-tab's data columns and is not used for other reports. Returns null with the error set
// when a check fails.
std::shared_ptr<rt::DwDefinition> n_generador_de_reporte::generar(const n_definicion_de_reporte& d, const Encabezado& e,
                                                                  const Columnas& cruzadas, QString* error)
{
    const Medidas m = medidas(d);
    const int h = m.alto;
    QJsonArray columnas;
    QList<Visible> visibles;
    const auto sumar_visible = [&](const Visible& v, int ancho) {
        visibles << v;
        visibles.last().ancho = ancho;
    };
    const auto columna_de = [&d](const QString& nombre) -> const n_definicion_de_reporte::Columna* {
        for (const auto& c : d.columnas)
            if (c.nombre == nombre)
                return &c;
        return nullptr;
    };
    // A cross-tab's columns are not those of the query: its row keys come first, then one column
    // for each heading and measure. The columns that supply headings, order and amounts stay in
    // the source definition.
    if (d.cruzado) {
        // The row keys as the definition lays them out, then the measures of each heading, and
        // those of the total.
        for (const auto& c : d.columnas)
            if (d.cruzado->filas.contains(c.nombre)) {
                columnas.append(columna(c.nombre, c.tipo));
                // A key without a title (the group's, shown in its header) stays out of sight.
                if (c.titulo.isEmpty())
                    continue;
                sumar_visible(Visible{c.nombre, c.titulo, c.formato, false, false, c.nombre, {}, {}}, c.ancho);
                visibles.last().ajustar = c.ajustar_texto;
                visibles.last().sangria = c.sangria;
            }
        const auto& medidas = d.cruzado->medidas;
        const int por_encabezado = int(medidas.size());
        const int hasta = int(cruzadas.size()) + (d.cruzado->total ? 1 : 0);
        // The extra turn, when k equals the number of headings, makes the total's columns.
        // Measures vary fastest, so two headings A and B with two measures give A1, A2, B1, B2,
        // then the total's two. girar stores its grid in this same order.
        for (int k = 0; k < hasta; ++k) {
            const bool total = k == cruzadas.size();
            const QString encima = total ? QStringLiteral("Total") : cruzadas[k];
            for (int j = 0; j < por_encabezado; ++j) {
                const auto& medida = medidas[j];
                // A measure borrows type, format and width from the retrieved column it comes
                // from; a computed one borrows from the first name in its formula, so "VENTAS -
                // COSTO" looks like VENTAS. Percentages, and formulas whose first name is itself
                // computed, find no column and take the defaults.
                const auto* base = columna_de(medida.es_porcentaje() ? QString() : medida.formula.isEmpty() ? medida.nombre
                                                                                                  : medida.formula.first().nombre);
                const QString tipo = base && !medida.es_porcentaje() ? base->tipo : QStringLiteral("decimal(4)");
                const QString formato = base && !base->formato.isEmpty() && !medida.es_porcentaje() ? base->formato
                                                                                               : QStringLiteral("#,##0.00");
                const QString nombre = n_generador_de_reporte::columna_cruzada(k, j, por_encabezado, int(cruzadas.size()));
                columnas.append(columna(nombre, tipo));
                // With a single measure the heading itself serves as the column's title and no
                // second line of headings is needed.
                const QString titulo = por_encabezado == 1 ? encima : medida.titulo;
                sumar_visible(Visible{nombre, titulo, formato, true, true, nombre, {}, {}},
                              medida.ancho > 0 ? medida.ancho : medida.es_porcentaje() ? 7 : base ? base->ancho : 8);
                if (por_encabezado > 1)
                    visibles.last().encima = encima;
            }
        }
    } else {
        // The retrieved columns; in a statement each amount is followed by its percentage of
        // the base, and the rows the engine computes carry a mark.
        const bool porcentajes = d.secciones && !d.secciones->base.isEmpty();
        for (const auto& c : d.columnas) {
            if (c.expresion.isEmpty() && c.barra.isEmpty())
                columnas.append(columna(c.nombre, c.tipo));
            if (!c.titulo.isEmpty()) {
                sumar_visible(Visible{c.nombre, c.titulo, c.formato, c.alineacion == u"derecha", c.total, c.total_de,
                                      c.expresion, c.barra},
                              c.ancho);
                visibles.last().ajustar = c.ajustar_texto;
                visibles.last().sangria = c.sangria;
                visibles.last().tipo = c.tipo;
            }
            // The percentage column goes right after its amount and is named with the suffix
            // "_pct", the name seccionar writes to. It is declared even when the amount has no
            // title, because seccionar fills it whether or not it is shown.
            if (porcentajes && d.secciones->montos.contains(c.nombre)) {
                const QString nombre = c.nombre + QStringLiteral("_pct");
                columnas.append(columna(nombre, QStringLiteral("decimal(4)")));
                if (!c.titulo.isEmpty())
                    sumar_visible(Visible{nombre, d.secciones->titulo_porcentaje, QStringLiteral("#,##0.00"), true, false,
                                          nombre, {}, {}},
                                  d.secciones->ancho_porcentaje);
            }
        }
        // Holds 1 in the rows seccionar computes and 0 in those it copies; the bold expression
        // below depends on it.
        if (d.secciones)
            columnas.append(columna(QStringLiteral("fila_calculada"), QStringLiteral("long")));
    }
    // Widths in proportion to the shares, so that the columns fill the page; a heading wider than
    // its share widens its column with room from the columns that wrap.
    const QList<int> anchos = anchos_de_columnas(visibles, m);
    // Columns are laid from left to right. Each starts where the one before it ends with its gap:
    // a first width of 878 is drawn 868 wide and the second column starts at 878. The floor of 10
    // keeps a column without a share from having no width or a negative one.
    int x = 0;
    for (int i = 0; i < visibles.size(); ++i) {
        Visible& v = visibles[i];
        v.x = x;
        v.ancho = std::max(anchos[i] - k_separacion, 10);
        x += anchos[i];
    }
    const int ancho = m.ancho;

    Hoja hoja(m);
    // The page's header.
    const int mitad = ancho / 2;
    // Header lines are stacked by hand in multiples of h. With h = 64 they stand at 8 (company and
    // page), 72 (tax number and date), 144 (title, 80 high) and 232 (parameters). A line added
    // between them has to push down all that follow, y_titulos included.
    hoja.texto(QStringLiteral("t_empresa"), QStringLiteral("header"), 0, 8, mitad, e.empresa)
        .insert(QStringLiteral("font.weight"), QStringLiteral("700"));
    hoja.calculo(QStringLiteral("compute_pagina"), QStringLiteral("header"), mitad, 8, ancho - mitad,
                 QStringLiteral("'Página ' + string(page()) + ' de ' + string(pagecount())"))
        .insert(QStringLiteral("alignment"), QStringLiteral("1"));
    hoja.texto(QStringLiteral("t_nit"), QStringLiteral("header"), 0, 8 + h, mitad,
               e.nit.isEmpty() ? QString() : QStringLiteral("NIT: ") + e.nit);
    hoja.texto(QStringLiteral("t_fecha"), QStringLiteral("header"), mitad, 8 + h, ancho - mitad,
               QStringLiteral("Fecha: ") + e.fecha)
        .insert(QStringLiteral("alignment"), QStringLiteral("1"));
    {
        // The title's larger font needs more than a line, so its box is h + 16 high, and the
        // parameters begin 8 units below it.
        QJsonObject& t = hoja.texto(QStringLiteral("t_titulo"), QStringLiteral("header"), 0, 16 + 2 * h, ancho, e.titulo);
        t.insert(QStringLiteral("font.weight"), QStringLiteral("700"));
        t.insert(QStringLiteral("font.height"), m.letra_titulo);
        t.insert(QStringLiteral("height"), h + 16);
        t.insert(QStringLiteral("alignment"), QStringLiteral("2"));
    }
    hoja.texto(QStringLiteral("t_parametros"), QStringLiteral("header"), 0, 40 + 3 * h, ancho, e.parametros)
        .insert(QStringLiteral("alignment"), QStringLiteral("2"));
    // The warnings the rows give (a year whose closing is missing) stand under the parameters,
    // one line each (mostrar_avisos makes room for more than one).
    const bool con_aviso = !d.aviso.isEmpty() || !d.aviso_de_cierre.isEmpty();
    if (con_aviso) {
        // Laid with empty text; mostrar_avisos fills it once the warnings are known. It exists
        // only when the definition can give a warning.
        QJsonObject& t = hoja.texto(QStringLiteral("t_aviso"), QStringLiteral("header"), 0, 44 + 4 * h, ancho, QString());
        t.insert(QStringLiteral("alignment"), QStringLiteral("2"));
        t.insert(QStringLiteral("font.weight"), QStringLiteral("700"));
    }
    const bool hay_encima = std::any_of(visibles.begin(), visibles.end(), [](const Visible& v) { return !v.encima.isEmpty(); });
    // Titles start after four lines, with one more for headings over measures and one more for a
    // warning. With h = 64 that is 312, 376 or 440.
    const int y_titulos = 56 + ((hay_encima ? 5 : 4) + (con_aviso ? 1 : 0)) * h;
    // A cross-tab's heading spans the measures under it.
    for (int i = 0; i < visibles.size();) {
        int fin = i;
        while (fin + 1 < visibles.size() && !visibles[i].encima.isEmpty() && visibles[fin + 1].encima == visibles[i].encima)
            ++fin;
        if (!visibles[i].encima.isEmpty()) {
            QJsonObject& t = hoja.texto(visibles[i].nombre + QStringLiteral("_e"), QStringLiteral("header"), visibles[i].x,
                                        y_titulos - h, visibles[fin].x + visibles[fin].ancho - visibles[i].x,
                                        visibles[i].encima);
            t.insert(QStringLiteral("font.weight"), QStringLiteral("700"));
            t.insert(QStringLiteral("alignment"), QStringLiteral("2"));
        }
        i = fin + 1;
    }
    for (const Visible& v : visibles) {
        QJsonObject& t = hoja.texto(v.nombre + QStringLiteral("_t"), QStringLiteral("header"), v.x, y_titulos, v.ancho,
                                    v.titulo);
        t.insert(QStringLiteral("font.weight"), QStringLiteral("700"));
        if (v.derecha)
            t.insert(QStringLiteral("alignment"), QStringLiteral("1"));
    }
    // A column kept out of sight still has a heading in the header, unseen, for the exports (in a
    // cross-tab, a row key: the others are turned into its headings).
    for (const auto& c : d.columnas)
        if (!d.cruzado || d.cruzado->filas.contains(c.nombre))
            if (c.titulo.isEmpty() && !c.titulo_oculto.isEmpty() && c.expresion.isEmpty() && c.barra.isEmpty())
                hoja.texto(c.nombre + QStringLiteral("_t"), QStringLiteral("header"), 0, y_titulos, 10, c.titulo_oculto)
                    .insert(QStringLiteral("visible"), QStringLiteral("0"));
    if (d.secciones)
        hoja.texto(QStringLiteral("fila_calculada_t"), QStringLiteral("header"), 0, y_titulos, 10, QStringLiteral("Fila calculada"))
            .insert(QStringLiteral("visible"), QStringLiteral("0"));
    {
        // A line is placed by its two ends rather than by a box, so the position, size and font
        // that agregar sets are removed before x1, x2, y1 and y2 go in.
        QJsonObject& l = hoja.agregar("line", QStringLiteral("l_inferior"), QStringLiteral("header"), 0, 0, 0, 0);
        for (const char* k : {"x", "y", "width", "height", "font.height"})
            l.remove(QLatin1String(k));
        const int y = y_titulos + h + 4;
        l.insert(QStringLiteral("x1"), 0);
        l.insert(QStringLiteral("x2"), ancho);
        l.insert(QStringLiteral("y1"), y);
        l.insert(QStringLiteral("y2"), y);
    }
    const int alto_encabezado = y_titulos + h + 16;

    // The detail; rows the definition names in bold (and the statement's computed rows).
    QString negrita = d.negrita;
    // The definition's own expression is put in parentheses so that an "and" or "or" inside it
    // cannot mix with the added condition.
    if (d.secciones)
        negrita = negrita.isEmpty() ? QStringLiteral("fila_calculada = 1")
                                    : QStringLiteral("(%1) or fila_calculada = 1").arg(negrita);
    for (const Visible& v : visibles) {
        if (!v.barra.isEmpty()) {
            // A bar is 8 units short of the row at top and bottom, so bars of consecutive rows do
            // not touch.
            barra(hoja.agregar("rectangle", v.nombre, QStringLiteral("detail"), v.x, 8, v.ancho, h - 16), v.barra);
        } else {
            QJsonObject& o = v.expresion.isEmpty()
                                 ? hoja.agregar("column", v.nombre, QStringLiteral("detail"), v.x, 0, v.ancho)
                                 : hoja.calculo(v.nombre, QStringLiteral("detail"), v.x, 0, v.ancho, v.expresion);
            poner(o, v);
            // A computed column (a running balance) is one of the rows' values, in every export.
            if (!v.expresion.isEmpty()) {
                // Without the mark that agregar puts on everything but columns, the value goes out
                // with the row's other data.
                o.remove(QStringLiteral("tag"));
                if (!v.tipo.isEmpty())
                    o.insert(QStringLiteral("coltype"), v.tipo);
            }
            // The row grows to the wrapped text's lines; the other columns stay on its first.
            if (v.ajustar)
                o.insert(QStringLiteral("height.autosize"), QStringLiteral("yes"));
            if (!negrita.isEmpty())
                o.insert(QStringLiteral("font.weight"), QStringLiteral("400\tif(%1, 700, 400)").arg(negrita));
            if (!v.sangria.isEmpty()) {
                // Level 1 or a null level is not moved; level 3 moves (3 - 1) * 60 = 120 units.
                // The width shrinks by the same amount, so the right edge stays put and the text
                // does not run into the next column.
                const QString corrida = QStringLiteral("if(isnull(%1), 0, if(%1 > 1, (%1 - 1) * %2, 0))")
                                            .arg(QStringLiteral("(") + v.sangria + u')')
                                            .arg(k_paso_de_sangria);
                o.insert(QStringLiteral("x"), QStringLiteral("%1\t%1 + %2").arg(v.x).arg(corrida));
                o.insert(QStringLiteral("width"), QStringLiteral("%1\t%1 - %2").arg(v.ancho).arg(corrida));
            }
        }
    }
    // What a sum adds: the rows the definition names, or all.
    const auto suma = [&d](const QString& columna_, const QString& alcance) {
        QString termino = d.filas_de_total.isEmpty()
                              ? columna_
                              : QStringLiteral("if(%1, %2, 0)").arg(d.filas_de_total, columna_);
        if (alcance == u"all" && !d.fuera_del_total.isEmpty())
            termino = QStringLiteral("if(%1, 0, %2)").arg(d.fuera_del_total, termino);
        return QStringLiteral("sum(%1 for %2)").arg(termino, alcance);
    };
    const int x_rotulo = visibles.isEmpty() ? 0 : visibles.first().x;
    // The left edge of the first column with a total, or the page's width when there is none.
    // Labels of subtotals and totals end before it so that they do not cover an amount; when the
    // first column itself has a total, the label is reduced to 10 units.
    const int primer_total = [&] {
        for (const Visible& v : visibles)
            if (v.total)
                return v.x;
        return ancho;
    }();
    const int ancho_rotulo = std::max(primer_total - x_rotulo - k_separacion, 10);

    // Groups: a header with its expression, a trailer with its subtotals.
    QJsonArray grupos;
    // The bands' heights must cover what is placed in them. The footer is empty, as page number
    // and date go in the header.
    QJsonObject bandas{{QStringLiteral("header"), QJsonObject{{QStringLiteral("height"), alto_encabezado}}},
                       {QStringLiteral("detail"), QJsonObject{{QStringLiteral("height"), h}}},
                       {QStringLiteral("footer"), QJsonObject{{QStringLiteral("height"), 0}}}};
    // Groups go from the outermost in, numbered from 1 in band and object names: the first group's
    // header is "header.1". The trailer keeps its height even without a text, since the subtotals
    // are drawn there.
    for (int g = 0; g < d.grupos.size(); ++g) {
        const auto& grupo = d.grupos[g];
        const QString n = QString::number(g + 1);
        QJsonObject nivel{{QStringLiteral("by"), QJsonArray::fromStringList(grupo.por)},
                          {QStringLiteral("header.height"), grupo.encabezado.isEmpty() ? 0 : h + 16},
                          {QStringLiteral("trailer.height"), h + 24}};
        if (grupo.pagina_nueva) {
            nivel.insert(QStringLiteral("newpage"), QStringLiteral("yes"));
            nivel.insert(QStringLiteral("header.repeat"), QStringLiteral("yes"));
        }
        // The header's page text uses page() and pagecount(), so this option makes it count within
        // the group.
        if (grupo.numerar_por_grupo)
            nivel.insert(QStringLiteral("resetpagecount"), QStringLiteral("yes"));
        grupos.append(nivel);
        if (!grupo.encabezado.isEmpty())
            hoja.calculo(QStringLiteral("compute_grupo_") + n, QStringLiteral("header.") + n, 0, 8, ancho, grupo.encabezado)
                .insert(QStringLiteral("font.weight"), QStringLiteral("700"));
        if (!grupo.pie.isEmpty()) {
            // The label has the width before the first total: a long one (a company's name)
            // wraps there, its totals on its first line, rather than being cut.
            QJsonObject& pie = hoja.calculo(QStringLiteral("compute_pie_") + n, QStringLiteral("trailer.") + n, x_rotulo, 8,
                                            ancho_rotulo, grupo.pie);
            pie.insert(QStringLiteral("font.weight"), QStringLiteral("700"));
            pie.insert(QStringLiteral("height.autosize"), QStringLiteral("yes"));
        }
        // Each group repeats the subtotals of every column with a total. The group's number ends
        // the name, which keeps the same column's subtotals apart between levels.
        for (const Visible& v : visibles)
            if (v.total) {
                QJsonObject& o = hoja.calculo(QStringLiteral("compute_") + v.nombre + QStringLiteral("_") + n,
                                              QStringLiteral("trailer.") + n, v.x, 8, v.ancho,
                                              suma(v.total_de, QStringLiteral("group ") + n));
                poner(o, v);
                o.insert(QStringLiteral("font.weight"), QStringLiteral("700"));
            }
    }
    // The totals, and the text of a report without rows.
    bool hay_totales = false;
    for (const Visible& v : visibles)
        if (v.total) {
            hay_totales = true;
            QJsonObject& o = hoja.calculo(QStringLiteral("total_") + v.nombre, QStringLiteral("summary"), v.x, 16, v.ancho,
                                          suma(v.total_de, QStringLiteral("all")));
            poner(o, v);
            o.insert(QStringLiteral("font.weight"), QStringLiteral("700"));
        }
    if (hay_totales)
        hoja.texto(QStringLiteral("t_totales"), QStringLiteral("summary"), x_rotulo, 16, ancho_rotulo,
                   QStringLiteral("Totales"))
            .insert(QStringLiteral("font.weight"), QStringLiteral("700"));
    {
        // Laid hidden below the totals line, for a report that finds no rows. With h = 64 the
        // totals take 16 to 80 and this text 96 to 160, inside a summary band of 176.
        QJsonObject& t = hoja.texto(QStringLiteral("t_sin_datos"), QStringLiteral("summary"), 0, 16 + h + 16, ancho,
                                    k_sin_datos);
        t.insert(QStringLiteral("alignment"), QStringLiteral("2"));
        t.insert(QStringLiteral("visible"), QStringLiteral("0"));
    }
    bandas.insert(QStringLiteral("summary"), QJsonObject{{QStringLiteral("height"), 16 + 2 * h + 32}});

    // For the paper, 1 is letter and 5 is legal; for the orientation, 1 is landscape and 2 is
    // portrait.
    QJsonObject dw{{QStringLiteral("print.paper.size"), d.papel == u"oficio" ? QStringLiteral("5") : QStringLiteral("1")},
                   {QStringLiteral("print.orientation"), d.orientacion == u"horizontal" ? QStringLiteral("1")
                                                                                         : QStringLiteral("2")},
                   {QStringLiteral("print.documentname"), e.titulo}};
    QJsonObject o{{QStringLiteral("name"), d.clase},
                  {QStringLiteral("style"), QStringLiteral("tabular")},
                  {QStringLiteral("datawindow"), dw},
                  {QStringLiteral("columns"), columnas},
                  {QStringLiteral("bands"), bandas},
                  {QStringLiteral("groups"), grupos},
                  {QStringLiteral("objects"), hoja.lista()}};
    // A cross-tab or a report with sections gets no query, because its columns are not the ones
    // the select returns; its rows are put in afterwards. This also keeps definir from attaching a
    // reader to it.
    if (!d.cruzado && !d.secciones)
        o.insert(QStringLiteral("table"),
                 QJsonObject{{QStringLiteral("select"), d.sql}, {QStringLiteral("arguments"), argumentos(d)}});
    auto def = definir(o, d, error);
    if (!def)
        return def;
    // The definition's expressions, each named by its key, must hold on these columns.
    QList<QPair<QString, QString>> expresiones;
    if (!d.negrita.isEmpty())
        expresiones << qMakePair(QStringLiteral("negrita"), d.negrita);
    if (!d.filas_de_total.isEmpty())
        expresiones << qMakePair(QStringLiteral("filas_de_total"), d.filas_de_total);
    if (!d.fuera_del_total.isEmpty())
        expresiones << qMakePair(QStringLiteral("fuera_del_total"), d.fuera_del_total);
    for (const auto& c : d.columnas) {
        if (!c.sangria.isEmpty())
            expresiones << qMakePair(QStringLiteral("sangria» de «") + c.nombre, c.sangria);
        if (!c.expresion.isEmpty() && !c.titulo.isEmpty())
            expresiones << qMakePair(QStringLiteral("expresion» de «") + c.nombre, c.expresion);
    }
    for (const auto& g : d.grupos)
        for (const QString& texto_de_grupo : {g.encabezado, g.pie})
            if (!texto_de_grupo.isEmpty())
                expresiones << qMakePair(QStringLiteral("grupos"), texto_de_grupo);
    for (const auto& [llave, texto] : expresiones) {
        QString problema;
        // A group's text is checked as it stands. The rest may give a condition, a number or a
        // text, so each is wrapped in an expression that gives 0 either way: what matters is
        // whether it can be read on these columns.
        const QString envuelta = llave == u"grupos" ? texto : QStringLiteral("if(isnull(%1), 0, 0)").arg(texto);
        if (!def->property_expression(envuelta, &problema)) {
            if (error)
                *error = QStringLiteral("«%1»: «%2» no se entiende: %3").arg(d.clase, llave, problema);
            return {};
        }
    }
    return def;
}

// Names a data column from positions counted from 0; a heading equal to the number of headings
// means the total. With 3 headings and 2 measures, (0, 1) gives c_1_2 and (3, 0) gives total_1.
// With one measure the second number is dropped: c_1, c_2, c_3, total.
QString n_generador_de_reporte::columna_cruzada(int encabezado, int medida, int medidas, int encabezados)
{
    const bool total = encabezado == encabezados;
    if (medidas == 1)
        return total ? QStringLiteral("total") : QStringLiteral("c_%1").arg(encabezado + 1);
    return total ? QStringLiteral("total_%1").arg(medida + 1) : QStringLiteral("c_%1_%2").arg(encabezado + 1).arg(medida + 1);
}

namespace {

// A percentage kept to four places; none of a zero base.
rt::Decimal porcentaje(const rt::Decimal& valor, const rt::Decimal& base)
{
    return base.is_zero() ? rt::Decimal(0) : (valor * rt::Decimal(100) / base).round(4);
}

} // namespace

// Pivots the source rows into one grid row for each set of keys, with (headings + 1) * measures
// cells. Cell k * m + j holds measure j under heading k, and k = n is the total. It runs in stages
// that depend on each other: sums, the balance's total, computed measures, then percentages.
n_generador_de_reporte::Giro n_generador_de_reporte::girar(const rt::DataStore& origen,
                                                         const n_definicion_de_reporte::Cruzado& c, const QString& grupo)
{
    Giro g;
    QList<n_definicion_de_reporte::Medida> medidas = c.medidas;
    if (medidas.isEmpty())
        medidas << n_definicion_de_reporte::Medida{c.valor, QString(), {}, {}, {}};
    const int m = int(medidas.size());
    // Numbers order as numbers: 9 before 10.
    const auto clave_de_orden = [](const rt::Value& v) {
        // Non-negative numbers are padded with zeros to 40 characters, so "9" sorts before "10" as
        // text. Anything else, such as a date or a negative number, sorts by its own text.
        const auto n = v.to_decimal();
        return n && n->sign() >= 0 ? QStringLiteral("%1").arg(n->to_string(), 40, u'0') : v.to_string();
    };
    // The map both sorts the headings and removes repeats. Rows with the same order value share
    // one column, and the last of them read gives its heading.
    QMap<QString, QString> encabezados;
    for (int r = 1; r <= origen.row_count(); ++r)
        encabezados.insert(clave_de_orden(origen.get_item(r, c.orden)), origen.get_item_string(r, c.columna));
    // Checked before any amount is added, so a refused report returns just the error and an empty
    // grid.
    if (encabezados.size() > k_maximo_de_columnas) {
        g.error = QStringLiteral("El reporte tendría %1 columnas y caben %2: elija un rango más corto.")
                      .arg(encabezados.size())
                      .arg(k_maximo_de_columnas);
        return g;
    }
    // keys() and values() follow the same order, so a position found in ordenes is also the
    // position in g.encabezados.
    const QStringList ordenes = encabezados.keys();
    const int n = int(ordenes.size());
    g.encabezados = encabezados.values();
    g.medidas = m;
    QHash<QString, int> indice;
    for (int r = 1; r <= origen.row_count(); ++r) {
        QStringList partes;
        rt::Args claves;
        for (const QString& k : c.filas) {
            claves << origen.get_item(r, k);
            partes << origen.get_item_string(r, k);
        }
        // The separator keeps different keys apart: without it "1" with "23" and "12" with "3"
        // would become the same row. Rows keep the order in which their keys first appear.
        const QString clave = partes.join(QChar(0x1f));
        auto it = indice.find(clave);
        if (it == indice.end()) {
            it = indice.insert(clave, int(g.claves.size()));
            g.claves << claves;
            // Starting from zeros, a key with no rows under some heading shows 0 there.
            g.valores << QList<rt::Decimal>((n + 1) * m, rt::Decimal(0));
        }
        // The search finds a position because the first pass put each row's order value in the
        // map.
        const int columna = int(ordenes.indexOf(clave_de_orden(origen.get_item(r, c.orden))));
        for (int j = 0; j < m; ++j) {
            // Computed measures and percentages are not in the source rows; their cells stay at 0
            // until the stages below fill them.
            if (!medidas[j].formula.isEmpty() || medidas[j].es_porcentaje())
                continue;
            const rt::Decimal v = origen.get_item_decimal(r, medidas[j].nombre).value_or(rt::Decimal(0));
            g.valores[*it][columna * m + j] += v;
            if (!c.total_ultimo)
                g.valores[*it][n * m + j] += v;
        }
    }
    // A balance's total is its last heading's value.
    if (c.total_ultimo && n > 0)
        for (auto& fila : g.valores)
            for (int j = 0; j < m; ++j)
                fila[n * m + j] = fila[(n - 1) * m + j];
    // Computed measures from those before them, in every column and the total.
    const auto indice_de = [&](const QString& nombre) {
        for (int j = 0; j < m; ++j)
            if (medidas[j].nombre == nombre)
                return j;
        return -1;
    };
    // Measures are worked out from left to right, so a formula can use one computed before it. The
    // total's cell comes from the totals of its terms: with sales 100 and cost 60 it holds 40.
    for (auto& fila : g.valores)
        for (int k = 0; k <= n; ++k)
            for (int j = 0; j < m; ++j)
                if (!medidas[j].formula.isEmpty()) {
                    rt::Decimal v(0);
                    for (const auto& t : medidas[j].formula)
                        v = t.signo > 0 ? v + fila[k * m + indice_de(t.nombre)] : v - fila[k * m + indice_de(t.nombre)];
                    fila[k * m + j] = v;
                }
    // Percentages over the base group's subtotal in each column, or over the column's total.
    const int columna_de_grupo = int(c.filas.indexOf(grupo));
    for (int j = 0; j < m; ++j) {
        if (!medidas[j].es_porcentaje())
            continue;
        const int de = indice_de(medidas[j].porcentaje_de);
        // The bases need every row, so they are added up completely before any percentage is
        // written. If the base group adds up to 200 in a column, an amount of 50 there gives 25.
        QList<rt::Decimal> bases((n + 1), rt::Decimal(0));
        for (int f = 0; f < g.valores.size(); ++f) {
            if (!medidas[j].base.isEmpty() &&
                (columna_de_grupo < 0 || g.claves[f][columna_de_grupo].to_string().trimmed() != medidas[j].base))
                continue;
            for (int k = 0; k <= n; ++k)
                bases[k] += g.valores[f][k * m + de];
        }
        for (auto& fila : g.valores)
            for (int k = 0; k <= n; ++k)
                fila[k * m + j] = porcentaje(fila[k * m + de], bases[k]);
    }
    return g;
}

QString n_generador_de_reporte::seccionar(const rt::DataStore& origen, const n_definicion_de_reporte& d,
                                          rt::DataStore& destino)
{
    const auto& s = *d.secciones;
    // The sections' sums, then the computed rows' values from them, in the definition's order.
    QHash<QString, QList<rt::Decimal>> sumas;
    const QList<rt::Decimal> ceros(s.montos.size(), rt::Decimal(0));
    const auto montos_de = [&](int r) {
        QList<rt::Decimal> v;
        for (const QString& m : s.montos)
            v << origen.get_item_decimal(r, m).value_or(rt::Decimal(0));
        return v;
    };
    for (int r = 1; r <= origen.row_count(); ++r) {
        // Rows shown below an account already counted (its sub-accounts) do not add again.
        if (!s.suma.isEmpty() && origen.get_item_decimal(r, s.suma).value_or(rt::Decimal(0)).is_zero())
            continue;
        // Section names are trimmed here and wherever rows are read below, so padding from a
        // fixed-length column does not split a section or hide it from a formula.
        auto& suma = sumas[origen.get_item_string(r, s.columna).trimmed()];
        if (suma.isEmpty())
            suma = ceros;
        const auto v = montos_de(r);
        for (int i = 0; i < v.size(); ++i)
            suma[i] += v[i];
    }
    QList<QList<rt::Decimal>> calculadas;
    // calculadas stays in step with s.filas, position by position. A named result goes in among
    // the sections' sums, so later formulas can use it, but not earlier ones. A name with no sum
    // counts as zero: with VENTAS at 100 and no COSTO rows, "VENTAS - COSTO" is 100.
    for (const auto& f : s.filas) {
        QList<rt::Decimal> v = ceros;
        for (const auto& t : f.formula) {
            const QList<rt::Decimal> de = sumas.value(t.nombre, ceros);
            for (int i = 0; i < v.size(); ++i)
                v[i] = t.signo > 0 ? v[i] + de[i] : v[i] - de[i];
        }
        calculadas << v;
        if (!f.nombre.isEmpty())
            sumas.insert(f.nombre, v);
    }
    // Without a base, or with one that has no sum, the zeros make porcentaje give 0 instead of
    // dividing.
    const QList<rt::Decimal> base = s.base.isEmpty() ? ceros : sumas.value(s.base, ceros);
    const auto poner_montos = [&](int fila, const QList<rt::Decimal>& v) {
        for (int i = 0; i < v.size(); ++i) {
            destino.set_item(fila, s.montos[i], rt::Value(v[i]));
            if (!s.base.isEmpty())
                destino.set_item(fila, s.montos[i] + QStringLiteral("_pct"), rt::Value(porcentaje(v[i], base[i])));
        }
    };
    // A section's computed rows follow its last row; those of sections without rows come in
    // where the sections' order puts them.
    QList<bool> puestas(s.filas.size(), false);
    // Puts in the pending computed rows whose section stands at position hasta or before it.
    // puestas keeps each from going in twice. A section missing from valores has position -1, so
    // its rows go in at the first call.
    const auto poner_calculadas = [&](qsizetype hasta) {
        for (int i = 0; i < s.filas.size(); ++i)
            if (!puestas[i] && s.valores.indexOf(s.filas[i].despues_de) <= hasta) {
                puestas[i] = true;
                const int f = destino.insert_row(0);
                destino.set_item(f, s.columna, rt::Value(s.filas[i].despues_de));
                destino.set_item(f, s.texto, rt::Value(s.filas[i].texto));
                destino.set_item(f, u"fila_calculada", rt::Value(std::int32_t(1)));
                poner_montos(f, calculadas[i]);
            }
    };
    QStringList retrieved;
    for (const auto& c : d.columnas)
        if (c.expresion.isEmpty() && c.barra.isEmpty())
            retrieved << c.nombre;
    for (int r = 1; r <= origen.row_count(); ++r) {
        const QString seccion = origen.get_item_string(r, s.columna).trimmed();
        const qsizetype orden = s.valores.indexOf(seccion);
        // Catches up on sections that had no rows. With sections A, B, C and rows in A and C
        // alone, B's computed rows go in just before C's first row; A's went in after its last.
        // The first section has nothing before it.
        if (orden > 0)
            poner_calculadas(orden - 1);
        const int f = destino.insert_row(0);
        if (f < 1)
            return QStringLiteral("No se pudo armar el reporte.");
        // Amounts are copied here with the rest and then written again by poner_montos, which
        // turns a null into 0 and adds the percentage.
        for (const QString& c : retrieved)
            destino.set_item(f, c, origen.get_item(r, c));
        destino.set_item(f, u"fila_calculada", rt::Value(std::int32_t(0)));
        poner_montos(f, montos_de(r));
        // The check for the last row comes first, so row r + 1 is read only when it exists.
        if (r == origen.row_count() || origen.get_item_string(r + 1, s.columna).trimmed() != seccion)
            poner_calculadas(orden);
    }
    // Places what is left, such as rows of sections after the last one seen. With no source rows
    // at all, the computed rows are still inserted, with zero amounts.
    poner_calculadas(s.valores.size());
    // Clears the change marks left by the inserts, so the built rows do not count as edits waiting
    // to be saved.
    destino.reset_update();
    return QString();
}

// Writes the warnings into t_aviso and makes the header taller or shorter to fit them. The layout
// must have the t_aviso and t_parametros that generar lays out.
void n_generador_de_reporte::mostrar_avisos(rt::DataWindow& dw, const QStringList& avisos)
{
    // Each warning broken into the lines its box holds, bold in the report's type, as the
    // layout measures them: the box is as high as those lines, and a long one wraps even alone.
    QFont letra = QApplication::font();
    letra.setStyleStrategy(QFont::PreferNoShaping);
    bool con_letra = false;
    const int puntos = dw.describe(QStringLiteral("t_aviso.font.height")).toInt(&con_letra);
    // Falls back to 8 points when the height cannot be read as a negative number, that is, as a
    // size in points.
    letra.setPointSizeF(con_letra && puntos < 0 ? -puntos : 8);
    letra.setBold(true);
    const rt::DwTextWrap partir(letra, std::max(1, rt::Units::to_px_x(dw.describe(QStringLiteral("t_aviso.width")).toInt()) - 4));
    QStringList lineas;
    for (const QString& aviso : avisos)
        lineas += partir.wrap(aviso);
    const QString texto = lineas.join(u'\n');
    // With the same text the box already has its height, so there is nothing to move.
    if (dw.describe(QStringLiteral("t_aviso.text")) == texto)
        return;
    // One line is the height of the parameters' line above it.
    const int linea = dw.describe(QStringLiteral("t_parametros.height")).toInt();
    const int y = dw.describe(QStringLiteral("t_aviso.y")).toInt();
    // At least one line is kept, so an empty list of warnings brings the box back to the height
    // generar gave it.
    const int alto = std::max<int>(1, int(lineas.size())) * linea;
    // Measured against the present height rather than the original one, so repeated calls do not
    // pile up. Going from one line of 64 to three grows by 128; going back to one gives -128, and
    // everything returns to its place.
    const int crece = alto - dw.describe(QStringLiteral("t_aviso.height")).toInt();
    QStringList cambios{QStringLiteral("t_aviso.text='") + n_parametros_de_reportes::escapar(texto) + u'\''};
    if (linea > 0 && crece != 0) {
        cambios << QStringLiteral("t_aviso.height=%1").arg(alto);
        for (const QString& o : dw.describe(QStringLiteral("datawindow.objects")).split(u'\t', Qt::SkipEmptyParts)) {
            if (dw.describe(o + QStringLiteral(".band")) != u"header")
                continue;
            // Objects strictly below the warning's top are moved, which leaves the warning itself
            // and the lines above it alone. The ruling line has y1 and y2 in place of y; a
            // property that does not read as a plain number is skipped.
            for (const char* eje : {"y", "y1", "y2"}) {
                bool numero = false;
                const int v = dw.describe(o + u'.' + QLatin1String(eje)).toInt(&numero);
                if (numero && v > y)
                    cambios << QStringLiteral("%1.%2=%3").arg(o, QLatin1String(eje)).arg(v + crece);
            }
        }
        // The header grows by as much as its contents moved, so the titles and the line under them
        // do not fall outside the band. The changes are sent in a single modify.
        cambios << QStringLiteral("datawindow.header.height=%1").arg(dw.describe(QStringLiteral("datawindow.header.height")).toInt() + crece);
    }
    dw.modify(cambios.join(u' '));
}
