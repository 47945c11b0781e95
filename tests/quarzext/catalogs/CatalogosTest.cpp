/*
 * Puts the catalogue windows through the same work from one table of cases: open, type a new row,
 * save, delete, and a save the database refuses. The other tests cover what does not fit a table,
 * such as Escape, missing groups, column widths, names for screen readers and typing with the
 * caret in place. Input goes through the window's buttons, keys and cells, and results are mostly
 * read with separate queries, so a grid that only looks saved does not pass. Cases in a loop share
 * one database, so each has to leave the row counts as it found them.
 */
#include "LibrosDeCatalogos.h"

#include "app/globals.h"
#include "core/Application.h"
#include "core/Decimal.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "dw/view/DwCanvas.h"
#include "sheets/w_catalogo_base.h"
#include "testing/Answers.h"
#include "testing/User.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QList>
#include <QRegularExpression>

using rt::testing::Answers;

namespace {

using Dato = std::pair<QString, QString>; // column, text typed

// What the catalogues share: one case per window.
struct Caso {
    const char* clase;
    const char* tabla;
    // Read back from the grid after the save and expected to hold something. Only w_cuentas_puc
    // has it among the typed values; in the other cases nobody types it.
    const char* llave;
    bool de_empresa;      // a company's table: only the open company's rows
    // Order matters. The cells are typed in this order, and the second entry must be a column that
    // takes free text, because the refused save types a sentence into that column of row 1.
    QList<Dato> nueva;    // a new row as the user types it (drop-down lists by what they show)
    // The company is bound on every call, so the query needs exactly one question mark, even for a
    // table that has no company.
    const char* guardada; // counts 1 once the new row is saved (? is the open company)
    // Everything else in the new row stays valid, so this one value is what causes the refusal.
    Dato rechazado;       // typed over the new row, the database refuses it
    // Turned into text as Latin-1, unlike the query above, which is read as UTF-8; keep it to
    // plain ASCII letters.
    const char* motivo;   // in the message the user reads
};

const QList<Caso>& casos()
{
    // The query for cuentas_puc uses its question mark in a condition that is true for any company
    // key, only to accept the value bound by guardadas().
    static const QList<Caso> lista = {
        {"w_cuentas_contables", "cuentas_contables", "id_cuenta_contable", true,
         {{"cuenta", "1.1.01.01.003"}, {"nombre", "Caja de ventas"}, {"idf_tipo_de_cuenta", "Caja"}, {"idf_cuenta_puc", "1101 Caja"},
          {"clase_fde", "Efectivo y equivalentes"}},
         "SELECT COUNT(*) FROM cuentas_contables c JOIN cuentas_contables p ON p.id_cuenta_contable = c.idf_cuenta_padre "
         "WHERE c.idf_empresa = ? AND c.cuenta = '1.1.01.01.003' AND c.nombre = 'Caja de ventas' AND c.nivel = 5 "
         "AND c.idf_cuenta_puc = '1101' AND c.clase_fde = 'E' "
         "AND c.idf_tipo_de_cuenta = '0004' AND c.totalizadora = 'N' AND p.cuenta = '1.1.01.01' AND p.idf_empresa = c.idf_empresa",
         {"cuenta", "1.1.01.01.001"}, "Ya existe"},
        {"w_cuentas_bancarias", "cuentas_bancarias", "id_cuentabancaria", true,
         {{"cuentabancaria", "3020-11111-1"},
          {"banco", "Banco G&T Continental, S.A."},
          {"nombre", "Cuenta de ahorro en dólares"},
          {"idf_moneda", "Dólar de los Estados Unidos"},
          {"idf_cuenta_contable", "1.1.01.02.002 Banrural, cuenta en dólares"}},
         "SELECT COUNT(*) FROM cuentas_bancarias b JOIN cuentas_contables c ON c.id_cuenta_contable = b.idf_cuenta_contable "
         "WHERE b.idf_empresa = ? AND b.cuentabancaria = '3020-11111-1' AND b.idf_moneda = 'USD' AND b.activa = 'S' "
         "AND c.cuenta = '1.1.01.02.002' AND c.idf_empresa = b.idf_empresa",
         {"cuentabancaria", "012-345678-9"}, "Ya existe"},
        {"w_tipos_de_documento", "tipos_de_documento", "id_tipo_de_documento", true,
         {{"nombre_corto", "RECIBO"},
          {"nombre", "Recibo de caja"},
          {"libro", "Ventas"},
          {"idf_sucursal", "02 Quetzaltenango"},
          {"idf_origen_de_documento", "Contabilidad"},
          {"lado_cxx", "Clientes (CxC)"},
          {"efecto_cxx", "Abono (pago, nota de crédito)"},
          {"clase_sat", "NCRE"},
          {"signo_iva", "Resta"}},
         "SELECT COUNT(*) FROM tipos_de_documento t JOIN sucursales s ON s.id_sucursal = t.idf_sucursal "
         "JOIN origenes_de_documentos o ON o.id_origen_de_documento = t.idf_origen_de_documento "
         "WHERE t.idf_empresa = ? AND t.nombre_corto = 'RECIBO' AND t.libro = 'V' AND t.idf_cuentabancaria IS NULL "
         "AND s.sucursal = '02' AND s.idf_empresa = t.idf_empresa AND o.nombre_corto = 'CONTA' AND o.idf_empresa = t.idf_empresa "
         "AND t.lado_cxx = 'C' AND t.efecto_cxx = 'B' AND t.clase_sat = 'NCRE' AND t.signo_iva = -1",
         {"nombre_corto", "VENTA"}, "Ya existe"},
        {"w_cuentas_puc", "cuentas_puc", "id_cuenta_puc", false,
         {{"id_cuenta_puc", "1103"}, {"nombre", "Cuentas por cobrar"}, {"idf_tipo_de_cuenta", "Cuentas por cobrar"}},
         "SELECT COUNT(*) FROM cuentas_puc WHERE CAST(? AS VARCHAR(40)) IS NOT NULL AND id_cuenta_puc = '1103' "
         "AND idf_tipo_de_cuenta = '0002' AND activa = 'S'",
         {"id_cuenta_puc", "1101"}, "Ya existe"},
        {"w_clientes_y_proveedores", "clientes_y_proveedores", "id_cliente_proveedor", true,
         {{"nit", "5544332-K"}, {"nombre", "Ferretería El Martillo"}, {"direccion", "4a. calle 5-6, zona 1"}, {"tipo", "Proveedor"},
          {"dias_de_credito", "30"}, {"regimen_iva", "Pequeño contribuyente"}},
         "SELECT COUNT(*) FROM clientes_y_proveedores WHERE idf_empresa = ? AND nit = '5544332-K' "
         "AND nombre = 'Ferretería El Martillo' AND tipo = 'P' AND activo = 'S' AND dias_de_credito = 30 AND regimen_iva = 'PEQUENO'",
         {"nit", "   "}, "no cumple una regla"},
        {"w_grupos_de_activos_fijos", "grupos_de_activos_fijos", "id_grupo_de_activos_fijos", true,
         {{"nombre_corto", "EDIF"}, {"nombre", "Edificios"}, {"porcentaje_de_depreciacion", "5"},
          {"idf_cuenta_activo", "1.2.01.01.001 Mobiliario y equipo de oficina"},
          {"idf_cuenta_depreciacion", "1.2.02.01.001 Depreciación acumulada de mobiliario y equipo"}},
         "SELECT COUNT(*) FROM grupos_de_activos_fijos g JOIN cuentas_contables a ON a.id_cuenta_contable = g.idf_cuenta_activo "
         "JOIN cuentas_contables d ON d.id_cuenta_contable = g.idf_cuenta_depreciacion WHERE g.idf_empresa = ? "
         "AND g.nombre_corto = 'EDIF' AND g.porcentaje_de_depreciacion = 5 AND g.metodo_de_depreciacion = 'LINEA_RECTA' "
         "AND a.cuenta = '1.2.01.01.001' AND d.cuenta = '1.2.02.01.001' AND g.idf_cuenta_gasto IS NULL "
         "AND a.idf_empresa = g.idf_empresa AND d.idf_empresa = g.idf_empresa",
         {"porcentaje_de_depreciacion", "150"}, "no cumple una regla"},
        {"w_activos_fijos", "activos_fijos", "id_activo_fijo", true,
         {{"codigo", "V-02"},
          {"descripcion", "Camión de reparto"},
          {"idf_grupo_de_activos_fijos", "Vehículos"},
          {"fecha_de_adquisicion", "15/01/2024"},
          {"valor_de_adquisicion", "125000.50"},
          {"fecha_de_baja", "31/12/2030"},
          {"depreciacion_acumulada_inicial", "1000"},
          {"idf_sucursal", "02 Quetzaltenango"}},
         "SELECT COUNT(*) FROM activos_fijos a JOIN grupos_de_activos_fijos g "
         "ON g.id_grupo_de_activos_fijos = a.idf_grupo_de_activos_fijos WHERE a.idf_empresa = ? AND a.codigo = 'V-02' "
         "AND a.fecha_de_adquisicion = '2024-01-15' AND a.valor_de_adquisicion = 125000.50 AND a.valor_residual = 0 "
         "AND g.idf_empresa = a.idf_empresa AND a.fecha_de_baja = '2030-12-31' AND a.depreciacion_acumulada_inicial = 1000 "
         "AND a.fecha_inicio_depreciacion IS NULL AND (SELECT s.sucursal FROM sucursales s WHERE s.id_sucursal = a.idf_sucursal "
         "AND s.idf_empresa = a.idf_empresa) = '02'",
         {"valor_de_adquisicion", "-1"}, "no cumple una regla"},
    };
    return lista;
}

class Catalogos : public LibrosDeCatalogos {
protected:
    std::int64_t filas_en_la_base(const Caso& c)
    {
        // The table name is put into the text because SQL cannot take it as a bound value; it
        // comes from the fixed list above. Tables without a company are counted whole.
        return c.de_empresa ? contar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE idf_empresa = ?").arg(QString::fromLatin1(c.tabla)), {demo})
                            : contar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(c.tabla)));
    }
    std::int64_t guardadas(const Caso& c) { return contar(QString::fromUtf8(c.guardada), {demo}); }

    // A new row, typed; the row.
    int insertar(w_catalogo_base& w, const QList<Dato>& datos)
    {
        rt::testing::User::click(w, QStringLiteral("pb_insertar"));
        const int fila = w.dw_1()->get_row();
        // The typing below goes to this row number, so a window that added the row without moving
        // to it would have the wrong row changed.
        EXPECT_EQ(fila, w.dw_1()->row_count()) << "the new row is the current one";
        // A refused cell is reported with its column, and the typing goes on, so one run shows
        // every cell that fails.
        for (const auto& [columna, dato] : datos)
            EXPECT_TRUE(escribir(*w.dw_1(), fila, columna, dato)) << columna.toStdString() << " = " << dato.toStdString();
        return fila;
    }
};

} // namespace

TEST_F(Catalogos, OpenShowsTheOpenCompanysRowsAndInsertSaveDeleteReachTheDatabase)
{
    for (const Caso& c : casos()) {
        SCOPED_TRACE(c.clase);
        w_catalogo_base* w = abrir(QString::fromLatin1(c.clase));
        ASSERT_NE(w, nullptr);
        rt::DataWindow& dw = *w->dw_1();
        const std::int64_t antes = filas_en_la_base(c);
        // With no stored rows the company check below would pass without looking at anything.
        ASSERT_GT(antes, 0);
        // The database count is limited to the open company, so a window that also loaded another
        // company's rows would show more.
        EXPECT_EQ(dw.row_count(), antes);
        if (c.de_empresa) {
            for (int fila = 1; fila <= dw.row_count(); ++fila)
                ASSERT_EQ(dw.get_item_string(fila, QStringLiteral("idf_empresa")), demo) << "row " << fila;
            EXPECT_TRUE(w->title().contains(qz::gs_nombre_empresa));
        }

        const int fila = insertar(*w, c.nueva);
        rt::testing::User::click(*w, QStringLiteral("pb_salvar"));
        EXPECT_EQ(filas_en_la_base(c), antes + 1);
        // The total only says that a row was added; this says it was stored with the right codes
        // and links.
        EXPECT_EQ(guardadas(c), 1);
        EXPECT_EQ(dw.modified_count(), 0) << "saved: nothing pending";
        const QString llave = dw.get_item_string(fila, QString::fromLatin1(c.llave));
        EXPECT_FALSE(llave.trimmed().isEmpty());

        {
            Answers si;
            // Answers the question about deleting with the first button. It is the only box
            // queued, and it covers both the delete and the save after it.
            si.box(1);
            // The delete button works on the current row, so the new row is made current
            // explicitly before the click.
            ASSERT_EQ(dw.set_row(fila), 1);
            rt::testing::User::click(*w, QStringLiteral("pb_eliminar"));
            EXPECT_EQ(filas_en_la_base(c), antes + 1) << "deleted only at the save";
            rt::testing::User::click(*w, QStringLiteral("pb_salvar"));
            // One box for the two clicks: the delete asks, the save does not ask again.
            ASSERT_EQ(si.boxes().size(), 1);
            EXPECT_TRUE(si.boxes()[0].text.startsWith(QStringLiteral("¿Desea eliminar "))) << si.boxes()[0].text.toStdString();
        }
        // Back to the first count, so the next case finds the tables as they were.
        EXPECT_EQ(filas_en_la_base(c), antes);
        EXPECT_EQ(guardadas(c), 0);
        EXPECT_TRUE(w->close()) << "nothing left to save";
    }
}

TEST_F(Catalogos, ARefusedSaveShowsTheDatabasesMessageRollsBackAndKeepsTheEdits)
{
    for (const Caso& c : casos()) {
        SCOPED_TRACE(c.clase);
        w_catalogo_base* w = abrir(QString::fromLatin1(c.clase));
        ASSERT_NE(w, nullptr);
        rt::DataWindow& dw = *w->dw_1();
        const std::int64_t antes = filas_en_la_base(c);
        // A change to a stored row and a refused new row in one save: neither is written.
        const QString columna_cambiada = c.nueva[1].first;
        // The column is the second one of the new row's values, for instance banco for the bank
        // accounts and descripcion for the assets. The sentence is unlike any stored value, so
        // finding it in the table could only mean that it was saved.
        const QString cambio = QStringLiteral("Cambio que no se guarda");
        EXPECT_TRUE(escribir(dw, 1, columna_cambiada, cambio));
        const int fila = insertar(*w, c.nueva);
        // Typed over a value that was good. For the accounts, 1.1.01.01.003 becomes 1.1.01.01.001,
        // which the books already have.
        EXPECT_TRUE(escribir(dw, fila, c.rechazado.first, c.rechazado.second));
        {
            Answers usuario;
            usuario.box(1);
            rt::testing::User::click(*w, QStringLiteral("pb_salvar"));
            ASSERT_EQ(usuario.boxes().size(), 1);
            const QString mensaje = usuario.boxes()[0].text;
            EXPECT_EQ(usuario.boxes()[0].title, QStringLiteral("Error al guardar"));
            // This first line promises that nothing was saved; the two counts below hold the
            // window to it.
            EXPECT_TRUE(mensaje.startsWith(QStringLiteral("No se guardó ningún cambio.\n"))) << mensaje.toStdString();
            EXPECT_TRUE(mensaje.contains(QString::fromLatin1(c.motivo))) << mensaje.toStdString();
            EXPECT_FALSE(mensaje.contains(QString::fromLatin1(c.tabla), Qt::CaseInsensitive))
                << "the table by the user's name, not the database's: " << mensaje.toStdString();
        }
        EXPECT_EQ(filas_en_la_base(c), antes);
        // The change to row 1 is valid by itself. Finding no trace of it shows that the whole save
        // was undone, not just the refused row.
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(QString::fromLatin1(c.tabla), columna_cambiada),
                         {cambio}),
                  0)
            << "the change went back with the refused row";
        // The changed first row and the new one. A save that cleared the marks before the database
        // had agreed would give less, and the user's work could no longer be saved again.
        EXPECT_EQ(dw.modified_count(), 2) << "both rows are still there to be mended";
        EXPECT_EQ(dw.get_item_string(1, columna_cambiada), cambio);
        const QString queda = dw.get_item_string(fila, c.rechazado.first);
        // A numeric column may give the value back in another form, such as 150.00 for 150, so it
        // is also compared as a number.
        EXPECT_TRUE(queda == c.rechazado.second || rt::Decimal::parse(queda) == rt::Decimal::parse(c.rechazado.second))
            << queda.toStdString();

        Answers no_guardar;
        // Answer 2 is No. The count after closing makes sure that it really drops both rows.
        no_guardar.box(QStringLiteral("¿Desea guardar los cambios antes de cerrar?"), 2);
        EXPECT_TRUE(w->close());
        EXPECT_EQ(filas_en_la_base(c), antes);
    }
}

TEST_F(Catalogos, ACompanysCatalogueWithoutAnOpenCompanySaysSoAndCloses)
{
    // Cleared after the fixture has prepared everything, so only the windows notice that no
    // company is open.
    qz::gs_empresa.clear();
    for (const Caso& c : casos()) {
        if (!c.de_empresa)
            continue;
        SCOPED_TRACE(c.clase);
        Answers usuario;
        usuario.box(1);
        // The window closes itself while opening, so the caller gets null; the next check makes
        // sure that it is not left among the open windows either.
        EXPECT_EQ(abrir(QString::fromLatin1(c.clase)), nullptr);
        EXPECT_EQ(rt::Window::find_open(QString::fromLatin1(c.clase)), nullptr);
        ASSERT_EQ(usuario.boxes().size(), 1);
        EXPECT_TRUE(usuario.boxes()[0].text.startsWith(QStringLiteral("Seleccione primero una empresa: ")))
            << usuario.boxes()[0].text.toStdString();
    }
    // The tax authority's chart belongs to no company.
    w_catalogo_base* puc = abrir(QStringLiteral("w_cuentas_puc"));
    // No box is queued for this one: it has to open without a question, although no company is
    // open.
    ASSERT_NE(puc, nullptr);
    EXPECT_EQ(puc->dw_1()->row_count(), 2);
    puc->close();
}

TEST_F(Catalogos, AssetsOfACompanyWithoutGroupsAskForTheGroupsFirst)
{
    // The assets go first because they point at their groups.
    ASSERT_EQ(tr().execute(QStringLiteral("DELETE FROM activos_fijos WHERE idf_empresa = ?"), {demo}), 0);
    ASSERT_EQ(tr().execute(QStringLiteral("DELETE FROM grupos_de_activos_fijos WHERE idf_empresa = ?"), {demo}), 0);
    ASSERT_EQ(tr().commit(), 0);
    w_catalogo_base* w = abrir(QStringLiteral("w_activos_fijos"));
    ASSERT_NE(w, nullptr);
    Answers usuario;
    // Queued only after the window is open, so it is the insert that has to bring the message up,
    // not the opening.
    usuario.box(QStringLiteral("La empresa no tiene grupos de activos fijos. Cree primero los grupos en Configuración > "
                               "Grupos de activos fijos y vuelva a recuperar."),
                1);
    rt::testing::User::click(*w, QStringLiteral("pb_insertar"));
    EXPECT_EQ(w->dw_1()->row_count(), 0) << "no row that could never be saved";
    // No row was added, so nothing is pending and closing asks nothing.
    EXPECT_TRUE(w->close());
}

TEST_F(Catalogos, EscapeClosesTheWindowAskingFirstWhenChangesArePending)
{
    w_catalogo_base* w = abrir(QStringLiteral("w_tipos_de_documento"));
    ASSERT_NE(w, nullptr);
    // Becomes empty when the window is gone, which a plain pointer could not tell.
    rt::WeakRef<rt::Window> ventana(w);
    rt::DataWindow& dw = *w->dw_1();
    // Tied to the grid of this first window, so it must not be used once that window has closed;
    // the end of the test presses the key on the new window's own grid.
    const auto escape = [&dw] {
        rt::testing::User::key(dw, Qt::Key_Escape);
        // The key only gets the closing under way; the posted work has to run before the window
        // can be seen to be gone.
        rt::Application::process_posted();
    };

    ASSERT_TRUE(escribir(dw, 1, QStringLiteral("nombre"), QStringLiteral("Cheque de caja")));
    {
        Answers usuario;
        usuario.box(QStringLiteral("¿Desea guardar los cambios antes de cerrar?"), 3); // Cancelar
        escape();
        EXPECT_TRUE(ventana) << "cancelled: the window and its change stay";
    }
    // Cancelling must leave the edit itself in place, not just the window.
    EXPECT_EQ(dw.get_item_string(1, QStringLiteral("nombre")), QStringLiteral("Cheque de caja"));
    {
        Answers usuario;
        usuario.box(QStringLiteral("¿Desea guardar los cambios antes de cerrar?"), 2); // No
        escape();
        EXPECT_FALSE(ventana);
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM tipos_de_documento WHERE nombre = 'Cheque de caja'"), {}), 0)
        << "No discards the change";

    // Nothing pending: Escape closes at once.
    w = abrir(QStringLiteral("w_tipos_de_documento"));
    ASSERT_NE(w, nullptr);
    ventana = w;
    // No Answers object exists here, because with nothing pending no question is expected.
    rt::testing::User::key(*w->dw_1(), Qt::Key_Escape);
    rt::Application::process_posted();
    EXPECT_FALSE(ventana);
}

TEST_F(Catalogos, EveryPictureOnlyButtonHasANameForScreenReaders)
{
    w_catalogo_base* w = abrir(QStringLiteral("w_tipos_de_documento"));
    ASSERT_NE(w, nullptr);
    int sin_texto = 0;
    for (QAbstractButton* b : w->widget()->findChildren<QAbstractButton*>()) {
        // Buttons with a text already have something to be read out, and hidden ones are not
        // offered. isVisibleTo asks whether the button would show along with the window, so the
        // result does not depend on the window being on screen.
        if (!b->text().isEmpty() || !b->isVisibleTo(w->widget()))
            continue;
        ++sin_texto;
        EXPECT_FALSE(b->accessibleName().isEmpty()) << b->objectName().toStdString();
    }
    // Without this the loop could pass by finding no such button at all.
    EXPECT_GT(sin_texto, 0) << "the bar's buttons show pictures only";
    EXPECT_TRUE(w->close());
}

TEST_F(Catalogos, GridColumnsShowTheirWholeHeadingsAndValues)
{
    // This list is separate from casos() because it includes w_empresas, which has no case there.
    for (const char* clase : {"w_empresas", "w_tipos_de_documento", "w_clientes_y_proveedores", "w_cuentas_contables", "w_cuentas_puc",
                              "w_grupos_de_activos_fijos", "w_activos_fijos"}) {
        SCOPED_TRACE(clase);
        w_catalogo_base* w = abrir(QString::fromLatin1(clase));
        ASSERT_NE(w, nullptr);
        int textos = 0;
        // These are the pieces the grid shows, headings and values alike, each with its font and
        // its rectangle.
        for (const rt::DwPrimitive& p : w->dw_1()->canvas()->shown_primitives()) {
            if (p.kind != rt::DwPrimitive::Kind::Text || p.text.isEmpty())
                continue;
            ++textos;
            // The text is measured in the very font it is drawn with; exactly as wide as the
            // rectangle still fits.
            EXPECT_LE(QFontMetrics(p.font).horizontalAdvance(p.text), p.rect.width()) << p.object.toStdString() << ": "
                                                                                       << p.text.toStdString();
        }
        EXPECT_GT(textos, 0);
        EXPECT_TRUE(w->close());
    }
}

// The address of a customer, typed as a user types it: entered by Tab, what is typed replaces
// it; after the close question is cancelled, typing goes on where the caret was. What is
// stored is what the user typed, at the place they typed it.
TEST_F(Catalogos, AnAddressTypedIntoTheGridIsStoredAsTypedWhereItWasTyped)
{
    // The second case starts from what the first one stored. "Zona 10, Ciudad" gets " sur" at its
    // end, the question is cancelled, and ", Zona 10" follows, so the database must hold "Zona 10,
    // Ciudad sur, Zona 10". A caret that jumped, or a selection made again when the focus came
    // back, would give another text.
    const struct {
        const char* caso;
        const char* antes;     // null: straight from the name, by Tab
        const char* escrito;
        bool pregunta;         // Escape asks to save; the box is cancelled, and typing goes on
        const char* despues;
        const char* guardado;  // %1: the address as it was
    } casos[] = {
        {"Tab from the name replaces the address", nullptr, "Zona 10, Ciudad", false, "", "Zona 10, Ciudad"},
        {"the close question cancelled, typing goes on at the caret", " sur", "", true, ", Zona 10", "%1 sur, Zona 10"},
    };
    w_catalogo_base* w = abrir(QStringLiteral("w_clientes_y_proveedores"));
    ASSERT_NE(w, nullptr);
    rt::DataWindow& dw = *w->dw_1();
    // The keys are sent to the top-level window and not to the editor, so the focus has to be in
    // the right place; hence the waits below.
    QWidget* ventana = w->widget()->window();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QString llave = dw.get_item_string(1, QStringLiteral("id_cliente_proveedor"));
        // Read again on each pass, because the first one changes the address that the second one
        // adds to.
        const QString direccion = dw.get_item_string(1, QStringLiteral("direccion"));
        ASSERT_FALSE(direccion.isEmpty());
        ASSERT_EQ(dw.set_row(1), 1);
        // The first case starts in the name, so that Tab is what enters the address; the second
        // starts in the address itself.
        ASSERT_EQ(dw.set_column(QString::fromLatin1(c.antes ? "direccion" : "nombre")), 1);
        QApplication::setActiveWindow(ventana);
        dw.set_focus();
        // Typing before the editor exists and has the focus would lose the first letters or send
        // them elsewhere.
        ASSERT_TRUE(rt::testing::User::wait_until([&] { return dw.editor() && QApplication::focusWidget() == dw.editor(); }));
        if (c.antes) {
            // Puts the caret at the end, so the text is added to the address instead of replacing
            // it.
            rt::testing::User::system_key(ventana, Qt::Key_End);
            rt::testing::User::system_type(ventana, QString::fromLatin1(c.antes));
        } else {
            rt::testing::User::system_key(ventana, Qt::Key_Tab);
            ASSERT_EQ(dw.get_column_name(), QStringLiteral("direccion"));
        }
        rt::testing::User::system_type(ventana, QString::fromLatin1(c.escrito));
        if (c.pregunta) {
            Answers usuario;
            // The box is answered with a real Escape on the box itself, which has to count as
            // answer 3, Cancel.
            usuario.box(QStringLiteral("¿Desea guardar los cambios antes de cerrar?"), 3,
                        [](QWidget* arriba) { rt::testing::User::system_key(arriba, Qt::Key_Escape); });
            // This Escape goes to the catalogue window and brings the question up; the one above
            // goes to the question.
            rt::testing::User::system_key(ventana, Qt::Key_Escape);
            rt::Application::process_posted();
            EXPECT_TRUE(usuario.all_used());
            QApplication::setActiveWindow(ventana); // as the window manager gives it back
        }
        // The box may have taken the focus, so the test waits for the editor again before going
        // on. It does not press End or click, since that would move the caret being tested.
        ASSERT_TRUE(rt::testing::User::wait_until([&] { return dw.editor() && QApplication::focusWidget() == dw.editor(); }));
        rt::testing::User::system_type(ventana, QString::fromLatin1(c.despues));
        // Nothing leaves the cell first, so the save itself has to take in the text that is still
        // in the editor.
        rt::testing::User::click(*w, QStringLiteral("pb_salvar"));
        EXPECT_EQ(dw.modified_count(), 0);
        QString guardada;
        // Asks the database by the row's key; the grid alone could show the text without its
        // having been stored.
        ASSERT_EQ(tr().select_into(QStringLiteral("SELECT direccion FROM clientes_y_proveedores WHERE id_cliente_proveedor = ?"),
                                   {llave}, {guardada}),
                  0);
        // In the first case there is no %1 to replace, so the old address must be gone completely.
        EXPECT_EQ(guardada, QString::fromLatin1(c.guardado).replace(QStringLiteral("%1"), direccion));
    }
    EXPECT_TRUE(w->close()) << "nothing left to save";
}
