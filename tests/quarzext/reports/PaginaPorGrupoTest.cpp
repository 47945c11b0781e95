/*
 * Checks report groups that begin a new page and number their pages separately, from the JSON
 * definition through to the exported PDF. One test feeds bad group keys to the parser and compares
 * the exact error text. The other generates a data window from the same definition, fills its
 * store by hand, lays it out in print preview and records the supplier, heading and page text of
 * each page. Those recorded strings are the yardstick for the PDF, so the export comes last. The
 * PDF is read back by running pdfinfo and pdftotext, which must be installed.
 */
#include "dw/DwDefinition.h"
#include "dw/DwRowsContext.h"
#include "dw/view/DataWindow.h"
#include "dw/view/DwLayout.h"
#include "reports/n_definicion_de_reporte.h"
#include "reports/n_generador_de_reporte.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Purchases by supplier, one supplier per page, its pages numbered alone. The rows are put in
// by hand: the SQL named only has to exist.
const char* const k_compras = R"json({
  "titulo": "Compras por proveedor",
  "sql": "wr_listado_empresas.sql",
  "columnas": [
    { "nombre": "nit", "tipo": "char(20)", "titulo_oculto": "NIT" },
    { "nombre": "nombre", "tipo": "char(100)", "titulo_oculto": "Proveedor" },
    { "nombre": "factura", "tipo": "char(20)", "titulo": "Factura", "ancho": 15 },
    { "nombre": "descripcion", "tipo": "char(200)", "titulo": "Descripción", "ancho": 30, "ajustar_texto": true },
    { "nombre": "monto", "tipo": "decimal(2)", "titulo": "Monto", "ancho": 15, "total": true }
  ],
  "grupos": [ { "por": [ "nit" ], "encabezado": "'Proveedor: ' + nombre", "pie": "'Total del proveedor'",
                "pagina_nueva": true, "numerar_por_grupo": true } ]
})json";

QJsonObject compras() { return QJsonDocument::fromJson(QByteArray(k_compras)).object(); }

QString pdf(const char* program, const QStringList& args)
{
    QProcess p;
    p.start(QString::fromLatin1(program), args);
    // A program that cannot start, or is still running after 60 seconds, gives a null string, so a
    // caller looking for some text in it fails its expectation instead of hanging.
    if (!p.waitForFinished(60000))
        return QString();
    // Compatibility normalization splits ligatures such as "ﬁ" into plain letters and joins loose
    // accents to their letter, so extracted text can match literals like "Página".
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

} // namespace

TEST(PaginaPorGrupo, BadKeysAreRefusedNamingTheDefinitionAndTheKey)
{
    // Replaces the whole group list and leaves the title, SQL and columns as they were, so the
    // groups are the only difference from the definition accepted at the end of the test.
    const auto con_grupos = [](const QJsonArray& grupos) {
        QJsonObject o = compras();
        o.insert(QStringLiteral("grupos"), grupos);
        return o;
    };
    // Has neither page key, which lets the second case ask for numbering without a new page.
    const QJsonObject por_nit{{"por", QJsonArray{"nit"}}, {"encabezado", "nombre"}};
    const auto con = [&](std::initializer_list<std::pair<const char*, QJsonValue>> claves) {
        QJsonObject g = por_nit;
        for (const auto& [k, v] : claves)
            g.insert(QLatin1String(k), v);
        return g;
    };
    const struct {
        const char* caso;
        QJsonObject definicion;
        QString error;
    } casos[] = {
        {"no es booleano", con_grupos({con({{"pagina_nueva", "sí"}})}),
         "«wr_prueba»: «pagina_nueva» del grupo 1 es true o false"},
        {"numerar sin página nueva", con_grupos({con({{"numerar_por_grupo", true}})}),
         "«wr_prueba»: «numerar_por_grupo» del grupo 1 pide «pagina_nueva»"},
        {"dos grupos numeran",
         con_grupos({con({{"pagina_nueva", true}, {"numerar_por_grupo", true}}),
                     con({{"pagina_nueva", true}, {"numerar_por_grupo", true}})}),
         "«wr_prueba»: «numerar_por_grupo» va en un solo grupo"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QString error;
        EXPECT_FALSE(n_definicion_de_reporte::de_json(QStringLiteral("wr_prueba"), c.definicion, &error));
        EXPECT_EQ(error, c.error);
    }
    // The unaltered definition must still parse, with both flags set; the assertion stops the test
    // before a missing result is dereferenced.
    const auto bien = n_definicion_de_reporte::de_json(QStringLiteral("wr_prueba"), compras());
    ASSERT_TRUE(bien);
    EXPECT_TRUE(bien->grupos[0].pagina_nueva);
    EXPECT_TRUE(bien->grupos[0].numerar_por_grupo);
}

// Three suppliers of 4, 120 and 2 purchases, some with descriptions that wrap: each begins a
// page, its heading tops each of its pages, "Página n de m" counts its own pages, and the PDF
// (on the viewer's Legal sheet) has the preview's pages.
TEST(PaginaPorGrupo, EachSupplierBeginsAPageWithItsHeadingAndItsOwnPageCount)
{
    const auto d = n_definicion_de_reporte::de_json(QStringLiteral("wr_prueba"), compras());
    ASSERT_TRUE(d);
    QString error;
    n_generador_de_reporte::Encabezado e;
    e.empresa = QStringLiteral("Empresa de prueba");
    e.titulo = d->titulo;
    auto def = n_generador_de_reporte::generar(*d, e, {}, &error);
    ASSERT_TRUE(def) << error.toStdString();
    rt::DataWindow dw;
    dw.create(def);
    dw.widget()->resize(800, 600);
    const QString larga = QStringLiteral("Repuestos y servicio de mantenimiento preventivo del equipo de bombeo");
    const struct {
        const char* nit;
        const char* nombre;
        int compras;
    } proveedores[] = {{"111", "Ferretería El Martillo", 4}, {"222", "Distribuidora Central", 120}, {"333", "Papelería Lux", 2}};
    QMap<int, QString> primera_de; // the first row of each supplier
    for (const auto& p : proveedores) {
        // Taken before the appends, so it is the number the supplier's first purchase is about to
        // get: 1, 5 and 125, counting rows from 1.
        primera_de.insert(dw.store().data().row_count() + 1, QString::fromUtf8(p.nombre));
        for (int i = 1; i <= p.compras; ++i)
            dw.store().data().append_retrieved({QString::fromLatin1(p.nit), QString::fromUtf8(p.nombre),
                                                QStringLiteral("F-%1").arg(i), i % 4 == 0 ? larga : QStringLiteral("Compra"),
                                                rt::Value(rt::Decimal::from_scaled(1000 * i, 2))});
    }
    // The rows went straight into the store, so the window is told of them before its layout is
    // used.
    dw.changed();
    dw.modify(QStringLiteral("DataWindow.Print.Preview=yes"));
    const rt::DwLayout& l = dw.layout();
    l.count_pages();
    const auto filas = dw.rows_context(&l);
    const int paginas = l.page_count();
    ASSERT_GT(paginas, 4);

    // Page by page: its supplier (of its rows, or of the page before), and what its header says.
    QStringList proveedor_de, encabezado_de, pagina_de;
    for (int i = 0; i < paginas; ++i) {
        QString encabezado, pagina;
        for (const rt::DwPrimitive& p : l.page_primitives(i, rt::DwLayout::paper(dw.definition()), *filas, {})) {
            if (p.object == u"compute_grupo_1") {
                // Tested before the assignment, so a second heading on the same page is caught
                // rather than overwriting the first.
                EXPECT_TRUE(encabezado.isEmpty()) << "the heading once on page " << i + 1;
                encabezado = p.text;
            }
            if (p.object == u"compute_pagina")
                pagina = p.text;
        }
        const int primera = l.page(i).first_row;
        if (primera_de.contains(primera)) {
            EXPECT_EQ(l.page(i).body.front().band, l.band_index(QStringLiteral("header.1"))) << "a supplier begins the page";
        }
        // upperBound finds the first key above the row, and one step back gives the supplier that
        // owns it: row 60 finds 125 and steps back to 5, Distribuidora Central. Key 1 is always
        // present, so the step never leaves the map. A page with no first row takes the supplier
        // of the page before, which means the first page must have rows.
        proveedor_de << (primera > 0 ? (--primera_de.upperBound(primera)).value() : proveedor_de.last());
        encabezado_de << encabezado;
        pagina_de << pagina;
    }
    // The "de m" part needs each supplier's total, known only once the pages have been walked,
    // hence a second pass.
    QMap<QString, int> paginas_de;
    for (const QString& p : proveedor_de)
        ++paginas_de[p];
    EXPECT_EQ(paginas_de.size(), 3);
    EXPECT_GT(paginas_de.value(QStringLiteral("Distribuidora Central")), 2);
    QMap<QString, int> vistas;
    for (int i = 0; i < paginas; ++i) {
        SCOPED_TRACE(i + 1);
        const QString& p = proveedor_de[i];
        // A missing key starts at 0, so the count restarts at 1 for each supplier whatever the
        // page's place in the document.
        const int n = ++vistas[p];
        EXPECT_EQ(encabezado_de[i], QStringLiteral("Proveedor: ") + p);
        EXPECT_EQ(pagina_de[i], QStringLiteral("Página %1 de %2").arg(n).arg(paginas_de.value(p)));
        if (i > 0 && p != proveedor_de[i - 1]) {
            EXPECT_TRUE(primera_de.contains(l.page(i).first_row)) << "a supplier's first row begins its page";
        }
    }

    // The PDF on the viewer's Legal sheet: the same pages, saying the same.
    dw.modify(QStringLiteral("DataWindow.Export.PDF.NativeOptions.CustomSize=5"));
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("compras.pdf"));
    ASSERT_EQ(dw.save_as(ruta, rt::DataWindow::PDF), 1);
    // The spaces copy pdfinfo's column padding, and the line break makes the whole number match: 5
    // is not found in 51.
    EXPECT_TRUE(pdf("pdfinfo", {ruta}).contains(QStringLiteral("Pages:           %1\n").arg(paginas)));
    for (int i = 0; i < paginas; ++i) {
        const QString n = QString::number(i + 1);
        // The same number as first and last page extracts that page alone, counted from 1, and the
        // final dash sends the text to standard output, where pdf() reads it.
        const QString texto = pdf("pdftotext", {QStringLiteral("-f"), n, QStringLiteral("-l"), n, ruta, QStringLiteral("-")});
        EXPECT_TRUE(texto.contains(pagina_de[i])) << n.toStdString();
        EXPECT_TRUE(texto.contains(encabezado_de[i])) << n.toStdString();
    }
}
