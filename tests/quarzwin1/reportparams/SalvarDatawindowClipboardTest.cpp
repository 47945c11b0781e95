/*
 * Tests the window that copies a report's rows to the clipboard, on a report definition and rows
 * built in memory. The fixture owns the source DataWindow and a fake desktop; a test fills the
 * source, opens the window through con_ventana or copiar, changes the list of columns in dw_1 or
 * the options in dw_2, and compares the clipboard text. estado describes the source before and
 * after, which shows whether a copy disturbed it. con_ventana waits for the window to go away, so
 * the work given to it has to end with cb_salvar or cb_salir.
 */
#include "reportparams/w_salvar_datawindow_clipboard.h"

#include "core/Application.h"
#include "dw/DwBuffer.h"
#include "dw/DwDefinition.h"
#include "dw/view/DataWindow.h"
#include "testing/Answers.h"
#include "testing/FakeDesktop.h"
#include "testing/User.h"

#include <gtest/gtest.h>

#include <QPushButton>

using rt::testing::User;

namespace {

// A report of its own: objects of every band, detail texts and a line, a detail compute,
// Tags that keep columns out, and objects named out of their left-to-right order.
const char* const k_reporte = R"json({
  "name": "d_prueba_copiar",
  "style": "tabular",
  "columns": [
    { "name": "codigo", "type": "char(10)" },
    { "name": "nombre", "type": "char(40)" },
    { "name": "monto", "type": "decimal(2)" },
    { "name": "fecha", "type": "date" },
    { "name": "registro", "type": "datetime" },
    { "name": "cantidad", "type": "long" },
    { "name": "tasa", "type": "number" },
    { "name": "oculto", "type": "char(10)" },
    { "name": "clave", "type": "char(10)" },
    { "name": "grupo", "type": "char(10)" }
  ],
  "bands": { "header": { "height": 80 }, "detail": { "height": 64 }, "summary": { "height": 64 },
             "footer": { "height": 64 } },
  "groups": [ { "by": [ "grupo" ], "header.height": 64, "trailer.height": 64 } ],
  "objects": [
    { "type": "text", "name": "t_titulo", "band": "header", "x": 10, "y": 0, "width": 900, "height": 64, "text": "Título" },
    { "type": "compute", "name": "c_encabezado", "band": "header", "x": 1000, "y": 0, "width": 400, "height": 64,
      "expression": "'Hoy'" },
    { "type": "column", "name": "grupo", "band": "header.1", "x": 0, "y": 0, "width": 400, "height": 64 },
    { "type": "column", "name": "monto", "band": "detail", "x": 1200, "y": 0, "width": 300, "height": 64, "format": "#,##0.00" },
    { "type": "column", "name": "nombre", "band": "detail", "x": 400, "y": 0, "width": 700, "height": 64, "tag": "copypaste=n" },
    { "type": "text", "name": "t_nota", "band": "detail", "x": 5, "y": 0, "width": 100, "height": 64, "text": "*" },
    { "type": "line", "name": "l_raya", "band": "detail", "x1": 0, "y1": 63, "x2": 4000, "y2": 63 },
    { "type": "column", "name": "codigo", "band": "detail", "x": 110, "y": 0, "width": 280, "height": 64 },
    { "type": "column", "name": "oculto", "band": "detail", "x": 3300, "y": 0, "width": 200, "height": 64, "tag": "COPYPASTE=N" },
    { "type": "column", "name": "fecha", "band": "detail", "x": 1600, "y": 0, "width": 300, "height": 64, "format": "dd/mm/yyyy" },
    { "type": "column", "name": "registro", "band": "detail", "x": 2000, "y": 0, "width": 300, "height": 64 },
    { "type": "column", "name": "clave", "band": "detail", "x": 3600, "y": 0, "width": 200, "height": 64, "tag": "X=1;COPYPASTE=N" },
    { "type": "column", "name": "cantidad", "band": "detail", "x": 2400, "y": 0, "width": 200, "height": 64 },
    { "type": "column", "name": "tasa", "band": "detail", "x": 2700, "y": 0, "width": 200, "height": 64 },
    { "type": "compute", "name": "c_doble", "band": "detail", "x": 3000, "y": 0, "width": 250, "height": 64,
      "expression": "monto * 2" },
    { "type": "compute", "name": "c_total_grupo", "band": "trailer.1", "x": 1200, "y": 0, "width": 300, "height": 64,
      "expression": "sum(monto for group 1)" },
    { "type": "compute", "name": "c_total", "band": "summary", "x": 1200, "y": 0, "width": 300, "height": 64,
      "expression": "sum(monto for all)" },
    { "type": "compute", "name": "c_pagina", "band": "footer", "x": 10, "y": 0, "width": 300, "height": 64,
      "expression": "page()" }
  ]
})json";

// The detail columns and computes in order of their x: codigo at 110, nombre at 400, monto at
// 1200, up to c_doble at 3000. nombre is listed because its tag is in lower case; oculto and clave
// are kept out by COPYPASTE=N, which for clave is the second entry of the tag. The detail text and
// the line do not count.
const QStringList k_listadas = {"codigo", "nombre", "monto", "fecha", "registro", "cantidad", "tasa", "c_doble"};
const QString k_encabezado = QStringLiteral("codigo\tnombre\tmonto\tfecha\tregistro\tcantidad\ttasa\tc_doble");

rt::Value texto(const char* s) { return rt::Value(QString::fromUtf8(s)); }
// The parse result is dereferenced unchecked, so the literal must be a valid number.
rt::Value decimal(const char* s) { return rt::Value(*rt::Decimal::parse(QString::fromLatin1(s))); }

// One row as retrieved: codigo, nombre, monto, fecha, registro, cantidad, tasa; the others empty.
QList<rt::Value> fila(const char* codigo, const rt::Value& nombre, const rt::Value& monto, const rt::Value& fecha = {},
                      const rt::Value& registro = {}, const rt::Value& cantidad = {}, const rt::Value& tasa = {})
{
    // Values go by position, so these ten must keep the order of the definition's columns. An
    // argument left out is a null Value. oculto and clave get a text of their own, so that a
    // column that should be kept out would show up in the copy, and the rows all fall in the same
    // group.
    return {texto(codigo), nombre, monto, fecha, registro, cantidad, tasa, texto("x"), texto("y"), texto("G1")};
}

// Everything of the source that the window must leave as it found it.
QStringList estado(const rt::DataWindow& dw)
{
    QStringList s;
    const rt::DwBuffer& d = dw.data();
    // Rows in the primary, filter and delete buffers: two retrieved rows give "2/0/0".
    s << QStringLiteral("%1/%2/%3").arg(d.row_count()).arg(d.filtered_count()).arg(d.deleted_count());
    s << dw.describe(QStringLiteral("datawindow.table.filter")) << dw.describe(QStringLiteral("datawindow.table.sort"));
    // The three buffers are walked because a copy could also disturb rows that are filtered out or
    // deleted. Each row becomes one line with its status, then value and status of each column.
    for (rt::DwBufferKind b : {rt::DwBufferKind::Primary, rt::DwBufferKind::Filter, rt::DwBufferKind::Delete})
        for (int r = 1; r <= d.count(b); ++r) {
            QString linea = QString::number(int(d.row_status(r, b)));
            // item counts columns from 0 and item_status from 1, hence c + 1 for the same column.
            // A null is written as <nulo> so that it differs from an empty string.
            for (int c = 0; c < d.column_count(); ++c)
                linea += u'|' + d.item(r, c, b).string_or(QStringLiteral("<nulo>")) + u':' +
                         QString::number(int(d.item_status(r, c + 1, b)));
            s << linea;
        }
    // The current row is part of the state too, since walking the source could move it.
    s << QString::number(dw.get_row());
    return s;
}

class SalvarDatawindowClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        auto def = rt::DwDefinition::from_json(QByteArray(k_reporte), &error);
        ASSERT_TRUE(def) << error.toStdString();
        ASSERT_EQ(origen_.create(def), 1);
        // A known text on the clipboard tells a window that copied nothing from one that copied an
        // empty text.
        escritorio_.set_clipboard_text(QStringLiteral("lo de antes"));
    }

    // Adds rows as if retrieved, so they carry no changes of their own. It does not empty the
    // source first: calls add up, and a test that wants a fresh start calls reset. The rows go
    // straight into the buffer, so the DataWindow is told with changed().
    void llenar(const QList<QList<rt::Value>>& filas)
    {
        for (const auto& f : filas)
            origen_.store().data().append_retrieved(f);
        origen_.changed();
    }

    // The first row has a value in every listed column; the second has only its codigo, so that
    // nulls of each type are copied as well.
    void llenar_dos()
    {
        llenar({fila("A1", texto("Caja"), decimal("12.25"), rt::Value(QDate(2024, 1, 31)),
                     rt::Value(QDateTime(QDate(2024, 1, 31), QTime(14, 30))), rt::Value(std::int32_t(3)), decimal("0.50")),
                fila("B2", rt::Value(), rt::Value())});
    }

    // Opens the window as the report viewer does and hands it to `trabajo`, which must close it.
    void con_ventana(const std::function<void(w_salvar_datawindow_clipboard&)>& trabajo, rt::Object* parametro = nullptr)
    {
        // The call returns with the window still open, which is why trabajo can be run on it
        // afterwards. Without a parameter of its own the window gets the fixture's source.
        rt::Window* w = rt::Window::open_with_parm(QStringLiteral("w_salvar_datawindow_clipboard"),
                                                   rt::Value(parametro ? parametro : static_cast<rt::Object*>(&origen_)));
        ASSERT_NE(w, nullptr);
        // The weak reference turns null once the window is destroyed, so it can be polled after
        // trabajo has closed it, when w itself may no longer be used.
        rt::WeakRef<rt::Window> ref(w);
        trabajo(dynamic_cast<w_salvar_datawindow_clipboard&>(*w));
        EXPECT_TRUE(User::wait_until([&] { return !ref.get(); })) << "the window is still open";
        rt::Application::process_posted();
    }

    // The text "Copiar" puts on the clipboard after `preparar` has set the window up.
    QString copiar(const std::function<void(w_salvar_datawindow_clipboard&)>& preparar = {})
    {
        // The click comes after preparar, so the options are in place when the text is made. If
        // the window does not open, the assertion leaves con_ventana and the text returned is
        // whatever the clipboard held before.
        con_ventana([&](w_salvar_datawindow_clipboard& w) {
            if (preparar)
                preparar(w);
            User::click(w, QStringLiteral("cb_salvar"));
        });
        return escritorio_.clipboard();
    }

    // The options live in the single row of dw_2. The value is set directly, without passing
    // through the keyboard, so nulls and odd texts can be given too.
    static void opcion(w_salvar_datawindow_clipboard& w, const char* columna, const rt::Value& valor)
    {
        ASSERT_EQ(w.dw_2()->set_item(1, QString::fromLatin1(columna), valor), 1);
    }

    static void exportar(w_salvar_datawindow_clipboard& w, const QString& objeto, const rt::Value& valor)
    {
        // The row is looked up by object name, so tests do not depend on positions in the list.
        // find gives 0 when there is no match, which the next line turns into a failure.
        const int fila = w.dw_1()->find(QStringLiteral("objeto = '%1'").arg(objeto), 1, w.dw_1()->row_count());
        ASSERT_GT(fila, 0) << objeto.toStdString();
        ASSERT_EQ(w.dw_1()->set_item(fila, QStringLiteral("exportar"), valor), 1);
    }

    // Declared before the source, so the fake desktop is created first and destroyed last.
    rt::testing::FakeDesktop escritorio_;
    rt::DataWindow origen_;
};

QStringList listadas(const w_salvar_datawindow_clipboard& w)
{
    QStringList l;
    for (int r = 1; r <= w.dw_1()->row_count(); ++r)
        l << w.dw_1()->get_item_string(r, QStringLiteral("objeto"));
    return l;
}

} // namespace

TEST_F(SalvarDatawindowClipboardTest, ListaLosObjetosDelDetalleConTipoDeIzquierdaADerechaAunqueSeAbraDosVeces)
{
    llenar_dos();
    const QStringList antes = estado(origen_);
    // The second round shows that neither the source nor the list keeps anything from the first
    // opening.
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        con_ventana([&](w_salvar_datawindow_clipboard& w) {
            EXPECT_EQ(w.title(), QStringLiteral("Copiar datos al portapapeles"));
            EXPECT_EQ(w.window_type(), rt::WindowType::Response);
            EXPECT_TRUE(w.is_visible());
            // The ampersand only marks the button's shortcut letter, so it is removed before
            // comparing.
            EXPECT_EQ(w.cb_salvar()->text().remove(u'&'), QStringLiteral("Copiar"));
            EXPECT_EQ(w.cb_salir()->text().remove(u'&'), QStringLiteral("Salir"));
            EXPECT_EQ(w.idw_origen(), &origen_);
            EXPECT_EQ(listadas(w), k_listadas);
            const rt::DataWindow& l = *w.dw_1();
            for (int r = 1; r <= l.row_count(); ++r)
                EXPECT_EQ(l.get_item_string(r, QStringLiteral("exportar")), QStringLiteral("S"));
            // Row 3 is monto and row 8 is c_doble. The order value of monto, 1200, is the x of its
            // object in the definition, which is what sorts the list from left to right.
            EXPECT_EQ(l.get_item_string(3, QStringLiteral("coltype")), QStringLiteral("decimal(2)"));
            EXPECT_EQ(l.get_item_string(3, QStringLiteral("formato")), QStringLiteral("#,##0.00"));
            EXPECT_EQ(l.get_item_string(3, QStringLiteral("tipo")), QStringLiteral("column"));
            EXPECT_EQ(l.get_item_number(3, QStringLiteral("orden")), 1200.0);
            EXPECT_EQ(l.get_item_string(8, QStringLiteral("tipo")), QStringLiteral("compute"));
            EXPECT_EQ(l.get_item_string(8, QStringLiteral("coltype")), QStringLiteral("number"));
            // What the user reads: the kinds in Spanish, not the definition's words.
            const struct {
                int fila;
                const char* objeto;
                const char* visto;
            } vistos[] = {{3, "coltype_es", "Número con decimales"}, {3, "tipo_es", "Columna"},
                          {8, "coltype_es", "Número"},              {8, "tipo_es", "Cálculo"}};
            for (const auto& v : vistos)
                EXPECT_EQ(l.describe(QStringLiteral("Evaluate('%1', %2)").arg(QString::fromLatin1(v.objeto)).arg(v.fila)),
                          QString::fromUtf8(v.visto))
                    << v.objeto << " " << v.fila;
            const rt::DataWindow& o = *w.dw_2();
            ASSERT_EQ(o.row_count(), 1);
            // string_or turns a null into an empty text, so either one passes as no delimiter.
            EXPECT_TRUE(o.get_item(1, QStringLiteral("delimitador_de_strings")).string_or().isEmpty());
            EXPECT_TRUE(o.get_item(1, QStringLiteral("delimitador_de_fechas")).string_or().isEmpty());
            EXPECT_EQ(o.get_item_string(1, QStringLiteral("formato_de_fechas")), QStringLiteral("dd/mm/yyyy"));
            EXPECT_EQ(o.get_item_string(1, QStringLiteral("encabezados")), QStringLiteral("S"));
            User::click(w, QStringLiteral("cb_salir"));
        });
        EXPECT_EQ(escritorio_.clipboard(), QStringLiteral("lo de antes")) << "Salir leaves the clipboard alone";
        EXPECT_EQ(estado(origen_), antes);
    }
}

TEST_F(SalvarDatawindowClipboardTest, CopiaLasFilasConOSinEncabezado)
{
    // How the values are written: the tasa of 0.50 loses its last zero, c_doble is 12.25 * 2 =
    // 24.5, and registro loses its 14:30 because the date format has no time.
    const QString primera = QStringLiteral("A1\tCaja\t12.25\t31/01/2024\t31/01/2024\t3\t0.5\t24.5");
    // Eight fields need seven tabs, even when all but the first are null. The compute on a null
    // monto is empty too.
    const QString segunda = QStringLiteral("B2\t\t\t\t\t\t\t");
    const struct {
        int filas;
        const char* encabezados;
        QString esperado;
    } casos[] = {
        {2, "S", k_encabezado + u'\n' + primera + u'\n' + segunda},
        {2, "N", primera + u'\n' + segunda},
        {0, "S", k_encabezado},
        {0, "N", QString()},
    };
    // Without rows or headings the copy must still replace the clipboard: the case before leaves
    // the headings there, so an empty text can only come from this copy.
    for (const auto& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 filas, encabezados %2").arg(c.filas).arg(QLatin1String(c.encabezados)).toStdString());
        // llenar_dos adds to what is there, so the rows of the case before are removed first.
        origen_.reset();
        if (c.filas)
            llenar_dos();
        const QStringList antes = estado(origen_);
        EXPECT_EQ(copiar([&](auto& w) { opcion(w, "encabezados", texto(c.encabezados)); }), c.esperado);
        EXPECT_EQ(estado(origen_), antes);
    }
}

TEST_F(SalvarDatawindowClipboardTest, SoloSeCopianLasColumnasMarcadasConSMayuscula)
{
    llenar_dos();
    // Only an exact "S" marks a column; "N", an empty text, a null and a lower-case "s" all leave
    // it out. Each opening starts with every row at "S", so nothing carries over from the value
    // before.
    for (const rt::Value& valor : {texto("N"), texto(""), rt::Value(), texto("s")}) {
        SCOPED_TRACE(valor.string_or(QStringLiteral("<nulo>")).toStdString());
        const QString t = copiar([&](auto& w) {
            exportar(w, QStringLiteral("nombre"), valor);
            exportar(w, QStringLiteral("c_doble"), valor);
        });
        // Six columns remain of the eight, so the heading and both rows have five tabs, with no
        // empty place where nombre and c_doble were.
        EXPECT_EQ(t, QStringLiteral("codigo\tmonto\tfecha\tregistro\tcantidad\ttasa\n"
                                    "A1\t12.25\t31/01/2024\t31/01/2024\t3\t0.5\n"
                                    "B2\t\t\t\t\t"));
    }
    // Nothing marked: an empty heading, no line feed before the first row, every row empty.
    for (const char* encabezados : {"S", "N"}) {
        SCOPED_TRACE(encabezados);
        const QString t = copiar([&](auto& w) {
            opcion(w, "encabezados", texto(encabezados));
            for (const QString& o : k_listadas)
                exportar(w, o, texto("N"));
        });
        // Three empty lines joined would hold two line feeds. One is expected with and without
        // headings, because the empty heading is not followed by one; the one left parts the two
        // rows.
        EXPECT_EQ(t, QStringLiteral("\n"));
    }
}

TEST_F(SalvarDatawindowClipboardTest, LasOpcionesDelUsuarioDanLosDelimitadoresYElFormato)
{
    llenar_dos();
    const QString t = copiar([&](w_salvar_datawindow_clipboard& w) {
        rt::DataWindow& o = *w.dw_2();
        // The delimiters start empty, so typing is enough; the date format already holds
        // dd/mm/yyyy and has to be replaced with retype. The last two clicks turn off the headings
        // and the first list row, codigo.
        User::click(o, 1, QStringLiteral("delimitador_de_strings"));
        User::type(o, QStringLiteral("\""));
        User::click(o, 1, QStringLiteral("delimitador_de_fechas"));
        User::type(o, QStringLiteral("#"));
        User::click(o, 1, QStringLiteral("formato_de_fechas"));
        User::retype(o, QStringLiteral("yyyy-mm-dd"));
        User::click(o, 1, QStringLiteral("encabezados"));
        User::click(*w.dw_1(), 1, QStringLiteral("exportar"));
    });
    // The date delimiter and format also apply to registro, a datetime. Nulls differ by type: the
    // null nombre of the second row still gets its two quotes, while null dates get no delimiters
    // at all.
    EXPECT_EQ(t, QStringLiteral("\"Caja\"\t12.25\t#2024-01-31#\t#2024-01-31#\t3\t0.5\t24.5\n"
                                "\"\"\t\t\t\t\t\t"));
}

TEST_F(SalvarDatawindowClipboardTest, SigueElOrdenYElFiltroDelOrigenSinTocarlos)
{
    // Rows go in unsorted as C3, A1, D4, B2. Deleting row 3 removes D4, the filter hides B2, and
    // the descending sort leaves C3 before A1. The delete has to come first, since it counts on
    // the order in which the rows were added.
    for (const char* c : {"C3", "A1", "D4", "B2"})
        llenar({fila(c, texto(c), decimal("1"))});
    origen_.delete_row(3); // D4
    ASSERT_EQ(origen_.set_filter(QStringLiteral("codigo <> 'B2'")), 1);
    origen_.filter();
    ASSERT_EQ(origen_.set_sort(QStringLiteral("codigo D")), 1);
    origen_.sort();
    // Leaves row 1, by now C3, with a modified status that estado records, so a copy that reset
    // the update flags would be noticed.
    origen_.set_item(1, QStringLiteral("monto"), decimal("5")); // a row changed since its retrieve
    const QStringList antes = estado(origen_);
    const QString t = copiar([&](auto& w) {
        opcion(w, "encabezados", texto("N"));
        // Unmarks from the third column on, which leaves codigo and nombre. fila was given the
        // same text for both, hence the repeated values below.
        for (const QString& o : k_listadas.mid(2))
            exportar(w, o, texto("N"));
    });
    EXPECT_EQ(t, QStringLiteral("C3\tC3\nA1\tA1"));
    EXPECT_EQ(estado(origen_), antes);
}

TEST_F(SalvarDatawindowClipboardTest, CadaFilaEsUnaLineaConTantosCamposComoElEncabezado)
{
    // Texts with tabs, line breaks, or characters that also serve as delimiters below, besides an
    // empty one and a null. Any of them copied as it stands could split a row or shift its fields.
    const rt::Value hostiles[] = {texto("a\tb"),        texto("a\r\nb"),      texto("línea\nnueva\r"),
                                  texto("dijo \"sí\""), texto("D'León"),     texto("(f(x))"),
                                  texto("«x»\t\t"),     texto("\"\r\n'\t("), texto(""),
                                  rt::Value()};
    for (const rt::Value& h : hostiles)
        llenar({fila("X", h, rt::Value(), rt::Value(QDate(2024, 2, 29)))});
    const int tabs = int(k_encabezado.count(u'\t'));
    // One character, a pair, a tab and none. The tab matters most: used as a delimiter it would
    // add fields to the line if it were written out.
    for (const char* delimitador : {"\"", "'", "()", "«»", "\t", ""}) {
        SCOPED_TRACE(delimitador);
        const QString t = copiar([&](auto& w) {
            opcion(w, "delimitador_de_strings", texto(delimitador));
            opcion(w, "delimitador_de_fechas", texto(delimitador));
        });
        const QStringList lineas = t.split(u'\n');
        // One line for each of the ten rows plus the heading. Each must hold as many tabs as the
        // heading, seven, whatever the value or delimiter.
        ASSERT_EQ(lineas.size(), int(std::size(hostiles)) + 1);
        EXPECT_EQ(lineas[0], k_encabezado);
        for (const QString& l : lineas)
            EXPECT_EQ(l.count(u'\t'), tabs) << l.toStdString();
        EXPECT_FALSE(t.contains(u'\r'));
    }
}

TEST_F(SalvarDatawindowClipboardTest, SinObjetosQueListarLaVentanaSeVeVaciaYCopiaNada)
{
    QString error;
    // The only detail object is a text and the only column object sits in the header, so neither
    // qualifies for the list.
    auto def = rt::DwDefinition::from_json(R"json({ "name": "d_sin_columnas", "style": "tabular",
        "columns": [ { "name": "a", "type": "char(5)" } ],
        "bands": { "header": { "height": 64 }, "detail": { "height": 64 } },
        "objects": [ { "type": "text", "name": "t_a", "band": "detail", "x": 0, "y": 0, "width": 100, "height": 64, "text": "a" },
                     { "type": "column", "name": "a", "band": "header", "x": 0, "y": 0, "width": 100, "height": 64 } ] })json",
                                           &error);
    ASSERT_TRUE(def) << error.toStdString();
    rt::DataWindow vacio;
    ASSERT_EQ(vacio.create(def), 1);
    // With a row present, the empty copy comes from having no columns to list and not from having
    // no data.
    vacio.insert_row(0);
    con_ventana(
        [&](w_salvar_datawindow_clipboard& w) {
            EXPECT_TRUE(w.is_visible());
            EXPECT_EQ(w.dw_1()->row_count(), 0);
            User::click(w, QStringLiteral("cb_salvar"));
        },
        &vacio);
    // Empty and not "lo de antes": the copy did run and replaced the clipboard.
    EXPECT_EQ(escritorio_.clipboard(), QString());
}

TEST_F(SalvarDatawindowClipboardTest, SinUnDataWindowQueCopiarLoDiceYSeCierra)
{
    rt::testing::Answers respuestas;
    // Queued before the opening, because the message appears while open_with_parm is still
    // running.
    respuestas.box(QStringLiteral("No hay datos de un reporte para copiar."), 1);
    // A DataStore holds rows but is not a DataWindow control, so the window refuses it: it shows
    // the message and the opening call gives null.
    rt::DataStore no_es_control;
    EXPECT_EQ(rt::Window::open_with_parm(QStringLiteral("w_salvar_datawindow_clipboard"),
                                         rt::Value(static_cast<rt::Object*>(&no_es_control))),
              nullptr);
    EXPECT_EQ(rt::Window::find_open(QStringLiteral("w_salvar_datawindow_clipboard")), nullptr);
    ASSERT_EQ(respuestas.boxes().size(), 1);
    EXPECT_EQ(respuestas.boxes()[0].title, QStringLiteral("Copiar datos al portapapeles"));
    EXPECT_EQ(escritorio_.clipboard(), QStringLiteral("lo de antes"));
}

TEST_F(SalvarDatawindowClipboardTest, LasFuncionesDeLaVentana)
{
    con_ventana([&](w_salvar_datawindow_clipboard& w) {
        // Zeros are dropped only after the decimal point: 12.500 becomes 12.5, while 1200 keeps
        // its own.
        EXPECT_EQ(w.of_valor_con_decimales(QStringLiteral("12.500")), QStringLiteral("12.5"));
        EXPECT_EQ(w.of_valor_con_decimales(QStringLiteral("1200")), QStringLiteral("1200"));
        // This function leaves a tab in place, though a copied row does not show it.
        EXPECT_EQ(w.of_retornar_texto(QStringLiteral("a\tb")), QStringLiteral("a\tb"));
        // The source has no rows in this test, so the headings alone are copied, and 1 is the
        // answer of a copy that worked.
        EXPECT_EQ(w.of_copiar_al_portapapeles(), 1);
        EXPECT_EQ(escritorio_.clipboard(), k_encabezado) << "copied by the function itself, the window still open";
        User::click(w, QStringLiteral("cb_salir"));
    });
}
