#include "reports/n_generador_de_reporte.h"

#include "dw/DataStore.h"
#include "dw/DwDefinition.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <cmath>

const QString n_generador_de_reporte::k_sin_datos = QStringLiteral("Sin datos para los parámetros elegidos.");

namespace {

// The runtime's units: 96 dots per inch, 7 pixels per 32 units across, 1 pixel per 4 down.
constexpr double k_unidades_por_pulgada_x = 96.0 * 32.0 / 7.0;
constexpr int k_margen = 110;
constexpr int k_separacion = 10;

struct Medidas {
    int ancho = 0;
    int alto = 64;         // one line
    QString letra = QStringLiteral("-9");
    QString letra_titulo = QStringLiteral("-12");
};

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

class Hoja {
public:
    explicit Hoja(const Medidas& m) : m_(m) {}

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
        // Only the retrieved values go to the clipboard export.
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
};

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
    const int x = o.value(QStringLiteral("x")).toInt();
    const int ancho = o.value(QStringLiteral("width")).toInt();
    const QString mayor = QStringLiteral("max(abs(%1) for all)").arg(monto);
    const QString hay_negativos = QStringLiteral("min(%1 for all) < 0").arg(monto);
    const QString largo = QStringLiteral("if(%1 = 0 or isnull(%2), 0, abs(%2) / %1 * if(%3, %4, %5))")
                              .arg(mayor, monto, hay_negativos)
                              .arg(ancho / 2.0)
                              .arg(ancho);
    const QString eje = QStringLiteral("if(%1, %2, %3)").arg(hay_negativos).arg(x + ancho / 2.0).arg(x);
    o.insert(QStringLiteral("x"), QStringLiteral("%1\t%2 - if(%3 < 0, %4, 0)").arg(x).arg(eje, monto, largo));
    o.insert(QStringLiteral("width"), QStringLiteral("0\t") + largo);
    // Blue, and red for what goes the other way.
    const QString color = QStringLiteral("12874308\tif(%1 < 0, 5263615, 12874308)").arg(monto);
    o.insert(QStringLiteral("brush.color"), color);
    o.insert(QStringLiteral("pen.color"), color);
    o.remove(QStringLiteral("font.height"));
}

QJsonObject columna(const QString& nombre, const QString& tipo)
{
    return {{QStringLiteral("name"), nombre}, {QStringLiteral("dbname"), nombre}, {QStringLiteral("type"), tipo}};
}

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

std::shared_ptr<rt::DwDefinition> definir(const QJsonObject& o, const QString& clase, QString* error)
{
    QString e;
    auto def = rt::DwDefinition::from_json(QJsonDocument(o).toJson(QJsonDocument::Compact), &e);
    if (!def && error)
        *error = QStringLiteral("«%1»: %2").arg(clase, e);
    return def;
}

} // namespace

int n_generador_de_reporte::ancho_de_pagina(const n_definicion_de_reporte& d)
{
    const double pulgadas = d.orientacion == u"horizontal" ? (d.papel == u"oficio" ? 14.0 : 11.0) : 8.5;
    return int(std::lround(pulgadas * k_unidades_por_pulgada_x)) - 2 * k_margen;
}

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
    return definir(o, d.clase, error);
}

std::shared_ptr<rt::DwDefinition> n_generador_de_reporte::generar(const n_definicion_de_reporte& d, const Encabezado& e,
                                                                  const Columnas& cruzadas, QString* error)
{
    const Medidas m = medidas(d);
    const int h = m.alto;
    QJsonArray columnas;
    QList<Visible> visibles;
    int partes = 0;
    const auto sumar_visible = [&](const Visible& v, int ancho) {
        visibles << v;
        visibles.last().ancho = ancho;
        partes += ancho;
    };
    if (d.cruzado) {
        // The row keys as the definition lays them out, then one column per heading and the total.
        for (const auto& c : d.columnas)
            if (d.cruzado->filas.contains(c.nombre)) {
                columnas.append(columna(c.nombre, c.tipo));
                sumar_visible(Visible{c.nombre, c.titulo, c.formato, false, false, c.nombre, {}, {}}, c.ancho);
                visibles.last().ajustar = c.ajustar_texto;
            }
        const auto* valor = [&]() -> const n_definicion_de_reporte::Columna* {
            for (const auto& c : d.columnas)
                if (c.nombre == d.cruzado->valor)
                    return &c;
            return nullptr;
        }();
        const QString tipo = valor ? valor->tipo : QStringLiteral("decimal(2)");
        const QString formato = valor && !valor->formato.isEmpty() ? valor->formato : QStringLiteral("#,##0.00");
        const int ancho = valor ? valor->ancho : 8;
        for (int k = 0; k <= cruzadas.size(); ++k) {
            const bool total = k == cruzadas.size();
            const QString nombre = total ? QStringLiteral("total") : QStringLiteral("c_%1").arg(k + 1);
            columnas.append(columna(nombre, tipo));
            sumar_visible(Visible{nombre, total ? QStringLiteral("Total") : cruzadas[k], formato, true, true, nombre, {}, {}},
                          ancho);
        }
    } else {
        for (const auto& c : d.columnas) {
            if (c.expresion.isEmpty() && c.barra.isEmpty())
                columnas.append(columna(c.nombre, c.tipo));
            if (!c.titulo.isEmpty()) {
                sumar_visible(Visible{c.nombre, c.titulo, c.formato, c.alineacion == u"derecha", c.total, c.total_de,
                                      c.expresion, c.barra},
                              c.ancho);
                visibles.last().ajustar = c.ajustar_texto;
            }
        }
    }
    // Widths in proportion to the shares, so that the columns fill the page.
    int x = 0;
    for (Visible& v : visibles) {
        const int ancho = partes > 0 ? int(std::lround(double(m.ancho) * v.ancho / partes)) : 0;
        v.x = x;
        v.ancho = std::max(ancho - k_separacion, 10);
        x += ancho;
    }
    const int ancho = m.ancho;

    Hoja hoja(m);
    // The page's header.
    const int mitad = ancho / 2;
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
        QJsonObject& t = hoja.texto(QStringLiteral("t_titulo"), QStringLiteral("header"), 0, 16 + 2 * h, ancho, e.titulo);
        t.insert(QStringLiteral("font.weight"), QStringLiteral("700"));
        t.insert(QStringLiteral("font.height"), m.letra_titulo);
        t.insert(QStringLiteral("height"), h + 16);
        t.insert(QStringLiteral("alignment"), QStringLiteral("2"));
    }
    hoja.texto(QStringLiteral("t_parametros"), QStringLiteral("header"), 0, 40 + 3 * h, ancho, e.parametros)
        .insert(QStringLiteral("alignment"), QStringLiteral("2"));
    const int y_titulos = 56 + 4 * h;
    for (const Visible& v : visibles) {
        QJsonObject& t = hoja.texto(v.nombre + QStringLiteral("_t"), QStringLiteral("header"), v.x, y_titulos, v.ancho,
                                    v.titulo);
        t.insert(QStringLiteral("font.weight"), QStringLiteral("700"));
        if (v.derecha)
            t.insert(QStringLiteral("alignment"), QStringLiteral("1"));
    }
    // A column kept out of sight still has a heading in the header, unseen, for the exports.
    if (!d.cruzado)
        for (const auto& c : d.columnas)
            if (c.titulo.isEmpty() && !c.titulo_oculto.isEmpty() && c.expresion.isEmpty() && c.barra.isEmpty())
                hoja.texto(c.nombre + QStringLiteral("_t"), QStringLiteral("header"), 0, y_titulos, 10, c.titulo_oculto)
                    .insert(QStringLiteral("visible"), QStringLiteral("0"));
    {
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

    // The detail.
    for (const Visible& v : visibles) {
        if (!v.barra.isEmpty()) {
            barra(hoja.agregar("rectangle", v.nombre, QStringLiteral("detail"), v.x, 8, v.ancho, h - 16), v.barra);
        } else {
            QJsonObject& o = v.expresion.isEmpty()
                                 ? hoja.agregar("column", v.nombre, QStringLiteral("detail"), v.x, 0, v.ancho)
                                 : hoja.calculo(v.nombre, QStringLiteral("detail"), v.x, 0, v.ancho, v.expresion);
            poner(o, v);
            // The row grows to the wrapped text's lines; the other columns stay on its first.
            if (v.ajustar)
                o.insert(QStringLiteral("height.autosize"), QStringLiteral("yes"));
        }
    }
    // What a sum adds: the rows the definition names, or all.
    const auto suma = [&d](const QString& columna_, const QString& alcance) {
        const QString termino = d.filas_de_total.isEmpty()
                                    ? columna_
                                    : QStringLiteral("if(%1, %2, 0)").arg(d.filas_de_total, columna_);
        return QStringLiteral("sum(%1 for %2)").arg(termino, alcance);
    };
    const int x_rotulo = visibles.isEmpty() ? 0 : visibles.first().x;
    const int primer_total = [&] {
        for (const Visible& v : visibles)
            if (v.total)
                return v.x;
        return ancho;
    }();
    const int ancho_rotulo = std::max(primer_total - x_rotulo - k_separacion, 10);

    // Groups: a header with its expression, a trailer with its subtotals.
    QJsonArray grupos;
    QJsonObject bandas{{QStringLiteral("header"), QJsonObject{{QStringLiteral("height"), alto_encabezado}}},
                       {QStringLiteral("detail"), QJsonObject{{QStringLiteral("height"), h}}},
                       {QStringLiteral("footer"), QJsonObject{{QStringLiteral("height"), 0}}}};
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
        if (grupo.numerar_por_grupo)
            nivel.insert(QStringLiteral("resetpagecount"), QStringLiteral("yes"));
        grupos.append(nivel);
        if (!grupo.encabezado.isEmpty())
            hoja.calculo(QStringLiteral("compute_grupo_") + n, QStringLiteral("header.") + n, 0, 8, ancho, grupo.encabezado)
                .insert(QStringLiteral("font.weight"), QStringLiteral("700"));
        if (!grupo.pie.isEmpty())
            hoja.calculo(QStringLiteral("compute_pie_") + n, QStringLiteral("trailer.") + n, x_rotulo, 8, ancho_rotulo,
                         grupo.pie)
                .insert(QStringLiteral("font.weight"), QStringLiteral("700"));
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
        QJsonObject& t = hoja.texto(QStringLiteral("t_sin_datos"), QStringLiteral("summary"), 0, 16 + h + 16, ancho,
                                    k_sin_datos);
        t.insert(QStringLiteral("alignment"), QStringLiteral("2"));
        t.insert(QStringLiteral("visible"), QStringLiteral("0"));
    }
    bandas.insert(QStringLiteral("summary"), QJsonObject{{QStringLiteral("height"), 16 + 2 * h + 32}});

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
    if (!d.cruzado)
        o.insert(QStringLiteral("table"),
                 QJsonObject{{QStringLiteral("select"), d.sql}, {QStringLiteral("arguments"), argumentos(d)}});
    return definir(o, d.clase, error);
}

n_generador_de_reporte::Giro n_generador_de_reporte::girar(const rt::DataStore& origen,
                                                         const n_definicion_de_reporte::Cruzado& c)
{
    Giro g;
    // Numbers order as numbers: 9 before 10.
    const auto clave_de_orden = [](const rt::Value& v) {
        const auto n = v.to_decimal();
        return n && n->sign() >= 0 ? QStringLiteral("%1").arg(n->to_string(), 40, u'0') : v.to_string();
    };
    QMap<QString, QString> encabezados;
    for (int r = 1; r <= origen.row_count(); ++r)
        encabezados.insert(clave_de_orden(origen.get_item(r, c.orden)), origen.get_item_string(r, c.columna));
    if (encabezados.size() > k_maximo_de_columnas) {
        g.error = QStringLiteral("El reporte tendría %1 columnas y caben %2: elija un rango más corto.")
                      .arg(encabezados.size())
                      .arg(k_maximo_de_columnas);
        return g;
    }
    const QStringList ordenes = encabezados.keys();
    g.encabezados = encabezados.values();
    QHash<QString, int> indice;
    for (int r = 1; r <= origen.row_count(); ++r) {
        QStringList partes;
        rt::Args claves;
        for (const QString& k : c.filas) {
            claves << origen.get_item(r, k);
            partes << origen.get_item_string(r, k);
        }
        const QString clave = partes.join(QChar(0x1f));
        auto it = indice.find(clave);
        if (it == indice.end()) {
            it = indice.insert(clave, int(g.claves.size()));
            g.claves << claves;
            g.valores << QList<rt::Decimal>(ordenes.size() + 1, rt::Decimal(0));
        }
        const int columna = int(ordenes.indexOf(clave_de_orden(origen.get_item(r, c.orden))));
        const rt::Decimal v = origen.get_item_decimal(r, c.valor).value_or(rt::Decimal(0));
        g.valores[*it][columna] += v;
        g.valores[*it].last() += v;
    }
    return g;
}
