/*
 * Drives the window that splits an accounting document's value into VAT parts, as a scripted user
 * would. The fixture owns a one-row document and the parameters that point to it; each test fills
 * that row, opens the window with a piece of work to do inside it, then checks the window's own
 * grid, the answer and the document. The window works on a copy: the document changes only on
 * acceptance, which answers "1", while closing or an unusable document answers an empty string.
 * The answer travels in the application's message, and some effects are posted, so tests run the
 * posted queue before looking for them.
 */
#include "app/globals.h"
#include "core/Application.h"
#include "dw/view/DataWindow.h"
#include "sheets/structdef_parametros_iva.h"
#include "support/FunctionOverride.h"
#include "support/celdas.h"
#include "taxforms/u_dw_iva_de_documento.h"
#include "taxforms/w_iva_de_documento.h"
#include "testing/Answers.h"
#include "testing/User.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include <functional>
#include <optional>

using rt::testing::Answers;
using rt::testing::User;

namespace {

// An amount as the tests write it: "" is null.
rt::Value monto(const char* texto)
{
    // A null pointer counts as empty text, so both give a null value and not a zero.
    if (!texto || !*texto)
        return {};
    // The text must be a valid decimal, since the parse result is dereferenced directly.
    return rt::Value(*rt::Decimal::parse(QString::fromLatin1(texto)));
}

// What a cell of a DataWindow holds, as the tests compare it: "" for null, amounts normalized.
QString celda(const rt::DataWindow& dw, int fila, const QString& columna)
{
    // Null and empty text both come out as "", so a test that must tell them apart compares the
    // values themselves.
    const rt::Value& v = dw.get_item(fila, columna);
    if (v.is_null())
        return {};
    // Two places hide anything below a cent: 99.991 reads as 99.99. Tests on sub-cent amounts
    // compare the decimals instead.
    if (const std::optional<rt::Decimal> d = v.is_number() ? v.to_decimal() : std::nullopt)
        return d->rescaled(2).to_string();
    return v.to_string();
}

// The document window's header: one row of the document's definition, current, that the VAT
// window is opened on, and the VAT rate the grid asks for.
class IvaDeDocumento : public ::testing::Test {
protected:
    // Replaces the rate lookup for the life of the fixture. The function reads `tasa` when it is
    // called, so a test may change the rate between openings, and it records each key it was asked
    // for.
    IvaDeDocumento()
        : tasa_(QStringLiteral("f_tasa_de_iva"), [this](rt::Args& a) {
              claves_pedidas.append(a.value(0).string_or());
              return tasa;
          })
    {
    }
    void SetUp() override
    {
        // The same definition is used by every test that needs a usable document; a DataWindow
        // without its columns is refused on opening.
        documento.set_dataobject(QStringLiteral("d_documento_contable"));
        documento.insert_row(0);
        // The window reads and writes the document's current row, so one must be current before it
        // is opened.
        documento.set_row(1);
        parametros.dw_documento = &documento;
        // With form 1 and no exports the window chooses side P, which the tests that don't set a
        // form rely on.
        parametros.forma_iva = std::int16_t(1);
        parametros.clave_de_tasas = QStringLiteral("GENERAL");
    }
    // The country and the background colour are process-wide, and a value left by one test would
    // change which fields the next one finds locked.
    void TearDown() override { qz::reset_globals(); }

    // Writes straight into the document, not into the window's grid, so it prepares what the
    // window will find on opening. An empty text stores null.
    void poner(const char* columna, const char* valor, int fila = 1)
    {
        documento.set_item(fila, QString::fromLatin1(columna), monto(valor));
    }
    // A document of this value and split, every other part 0.
    void split(const char* valor, const char* bienes = "0", const char* servicios = "0")
    {
        // Gallons, rates and the side are left alone: a test that loops over cases keeps there
        // what the former round wrote, unless it sets them again. Only row 1 is filled.
        for (const char* c : {"importaciones", "exportaciones", "combustibles", "otros_impuestos"})
            poner(c, "0");
        poner("valor", valor);
        poner("bienes", bienes);
        poner("servicios", servicios);
    }
    // Opens the window on the document as document entry does, lets the user work in it, and
    // answers what it answered.
    // Each box the window shows must be one of `cajas`, in order; the user presses OK.
    QString abrir(Answers& usuario, const std::function<void(w_iva_de_documento&)>& trabajo = {},
                  const QStringList& cajas = {}, rt::Object* parametro = nullptr)
    {
        // The work and the boxes are queued before the opening, because they are used up while
        // open_response is still running and nothing can be added from here afterwards.
        usuario.drive(QStringLiteral("w_iva_de_documento"), [trabajo](rt::Window& w) {
            // Calling an empty std::function throws, so a test without work of its own passes
            // through here.
            if (trabajo)
                trabajo(dynamic_cast<w_iva_de_documento&>(w));
        });
        for (const QString& texto : cajas)
            usuario.box(texto, 1);
        // A test may pass another object in place of the fixture's parameters, to see how the
        // window takes an unusable one.
        rt::Window::open_response(QStringLiteral("w_iva_de_documento"), rt::Value(parametro ? parametro : &parametros));
        // Read only once open_response has returned, when the window has left its answer there.
        return rt::Application::instance().message().string_parm;
    }
    // The cell is made current first, because the same key acts differently by column: F5, for
    // one, computes only in otros_impuestos.
    static void tecla(rt::DataWindow& dw, const char* columna, int qt_key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        dw.set_row(1);
        dw.set_column(QString::fromLatin1(columna));
        User::key(dw, qt_key, mods);
    }

    rt::DataWindow documento;
    // Holds a plain pointer to `documento`; both are members, so the pointer is good for the whole
    // test.
    structdef_parametros_iva parametros;
    // The rate in percent: with 12, a tax of 10 % is taken out of 122.00 as 10.00.
    rt::Value tasa = rt::Value(rt::Decimal(12));
    // The keys given to the rate lookup, in call order, so a test can also prove that no rate was
    // asked for.
    QStringList claves_pedidas;

private:
    // Declared last so that it is built after, and destroyed before, the members its function
    // reads.
    FunctionOverride tasa_;
};

} // namespace

// Without exports, form -1 gives side E and 0, 1 or null give P, overriding the document's flag.
// Exports count from one cent up: 0.009 is still none, 0.01 keeps the flag.
TEST_F(IvaDeDocumento, OpensWithTheDocumentsSplitAndChoosesTheSideFromTheFormWithoutExports)
{
    // An empty `forma` is a null form, and an empty flag stands for null both in the document and
    // in the grid.
    struct Caso {
        const char* exportaciones;
        std::optional<std::int16_t> forma;
        const char* bandera_del_documento;
        const char* bandera;
    };
    const Caso casos[] = {
        {"", -1, "P", "E"},       {"0.00", -1, "", "E"},   {"0.00", 0, "E", "P"}, {"", 1, "E", "P"},
        {"0.00", std::nullopt, "", "P"}, {"0.009", -1, "P", "E"},
        // With exports the document's own flag stays, whatever the form.
        {"0.01", -1, "P", "P"},   {"0.01", 1, "E", "E"},   {"250.00", std::nullopt, "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.exportaciones) + " / " + (c.forma ? std::to_string(*c.forma) : "null"));
        split("300.00", "100.00", "50.25");
        poner("exportaciones", c.exportaciones);
        // An empty flag must go in as null, the state of a document whose side was never chosen,
        // and not as an empty string.
        documento.set_item(1, u"importacion_o_exportacion", *c.bandera_del_documento ? rt::Value(c.bandera_del_documento) : rt::Value());
        // Copied into the parameters before opening, since the window decides the side as it
        // opens.
        parametros.forma_iva = c.forma;
        Answers usuario;
        abrir(usuario, [&](w_iva_de_documento& w) {
            rt::DataWindow& g = *w.dw_1();
            EXPECT_EQ(celda(g, 1, QStringLiteral("importacion_o_exportacion")), QString::fromLatin1(c.bandera));
            // The form is a number, so celda gives it two places: -1 reads as "-1.00".
            EXPECT_EQ(celda(g, 1, QStringLiteral("forma_del_iva")), c.forma ? QString::number(*c.forma) + QStringLiteral(".00") : QString());
            EXPECT_EQ(celda(g, 1, QStringLiteral("valor")), QStringLiteral("300.00"));
            EXPECT_EQ(celda(g, 1, QStringLiteral("servicios")), QStringLiteral("50.25"));
            // The expected text goes through the same rescaling as the cell, so the 0.009 case
            // does not depend on how the rounding falls.
            EXPECT_EQ(celda(g, 1, QStringLiteral("Exportaciones")), *c.exportaciones ? monto(c.exportaciones).to_decimal()->rescaled(2).to_string() : QString());
        });
        EXPECT_TRUE(usuario.all_used());
    }
}

// A null country behaves as GT: gallons can be edited and a null rate gets its default. For SV the
// gallons are locked and null rates stay null, yet null gallons become 0 in both.
TEST_F(IvaDeDocumento, OutsideGuatemalaTheGallonsAreLockedInTheGridsColourAndTheRatesAreNotDefaulted)
{
    struct Caso {
        std::optional<QString> pais;
        bool bloqueado;
        const char* idps;
        const char* idpr;
        const char* idpd;
        const char* idpo;
    };
    // Only idps and idpd start null, so only they differ by country: 4.70 and 1.30 for GT, empty
    // for SV. The rates 0 and 2.5 are kept as they are.
    const Caso casos[] = {
        {QStringLiteral("GT"), false, "4.70", "0.00", "1.30", "2.50"},
        {std::nullopt, false, "4.70", "0.00", "1.30", "2.50"},
        {QStringLiteral("SV"), true, "", "0.00", "", "2.50"},
    };
    // Set before opening; the locked fields must then report this very colour.
    qz::gl_color_fondo = 15780518;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pais.value_or(QStringLiteral("null")).toStdString());
        qz::gs_codigo_pais = c.pais;
        split("10.00", "10.00");
        // All four are emptied first, so that one given amount among nulls shows that only the
        // nulls are turned into 0.
        for (const char* g : {"galoness", "galonesr", "galonesd", "galoneso"})
            poner(g, "");
        poner("galonesr", "3.000");
        poner("idps", "");
        poner("idpr", "0"); // a zero rate is a rate
        poner("idpd", "");
        poner("idpo", "2.5");
        Answers usuario;
        abrir(usuario, [&](w_iva_de_documento& w) {
            rt::DataWindow& g = *w.dw_1();
            EXPECT_EQ(celda(g, 1, QStringLiteral("galoness")), QStringLiteral("0.00")) << "null gallons are 0 everywhere";
            EXPECT_EQ(celda(g, 1, QStringLiteral("galonesr")), QStringLiteral("3.00"));
            EXPECT_EQ(celda(g, 1, QStringLiteral("idps")), QString::fromLatin1(c.idps));
            EXPECT_EQ(celda(g, 1, QStringLiteral("idpr")), QString::fromLatin1(c.idpr));
            EXPECT_EQ(celda(g, 1, QStringLiteral("idpd")), QString::fromLatin1(c.idpd));
            EXPECT_EQ(celda(g, 1, QStringLiteral("idpo")), QString::fromLatin1(c.idpo));
            for (const char* galones : {"galoness", "galonesr", "galonesd", "galoneso"}) {
                const QString n = QString::fromLatin1(galones);
                // Compared as a yes or no, so an unlocked field may describe its protection in any
                // way other than "1".
                EXPECT_EQ(g.describe(n + QStringLiteral(".protect")) == u"1", c.bloqueado) << galones;
                if (c.bloqueado) {
                    EXPECT_EQ(g.describe(n + QStringLiteral(".background.color")), QStringLiteral("15780518")) << galones;
                }
            }
            // Tab passes over locked gallon fields.
            tecla(g, "importacion_o_exportacion", Qt::Key_Tab);
            EXPECT_EQ(g.get_column_name(), c.bloqueado ? QStringLiteral("idps") : QStringLiteral("galoness"));
        });
    }
}

// The pending amount is the value less its parts, and it must lie strictly between -0.01 and 0.01.
// So 100.00 against 99.991 leaves 0.009 and passes, while 100.00 against 99.99 leaves 0.01 and is
// refused.
TEST_F(IvaDeDocumento, AcceptsOnlyWhenTheValueIsAssignedToTheCentAndWritesTheSplitBack)
{
    struct Caso {
        const char* valor;
        const char* bienes;
        const char* servicios;
        // Points to the window's own message, so the test follows its wording; null means the case
        // is accepted.
        const QString* rechazo; // the box's text, or accepted
    };
    const Caso casos[] = {
        {"100.00", "99.99", "0", &w_iva_de_documento::k_pendiente},   // 0.01 pending
        {"100.00", "99.991", "0", nullptr},                            // 0.009
        {"100.00", "60.00", "40.00", nullptr},                         // 0
        {"100.00", "100.009", "0", nullptr},                           // -0.009
        {"100.00", "100.00", "0.01", &w_iva_de_documento::k_excedido}, // -0.01
        {"", "0", "0", &w_iva_de_documento::k_sin_valor},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.valor) + " " + c.bienes + " " + c.servicios);
        // Puts the parts back to 0, which both undoes what an accepted case wrote and lets a
        // refusal prove that nothing was written.
        split(c.valor);
        Answers usuario;
        const QString respuesta = abrir(
            usuario,
            [&](w_iva_de_documento& w) {
                // Typed amounts have two places: the sub-cent cases are put in the row itself.
                w.dw_1()->set_item(1, u"bienes", monto(c.bienes));
                w.dw_1()->set_item(1, u"servicios", monto(c.servicios));
                User::click(w.pb_ok());
                // A refusal leaves the window open so the user can correct the split; an
                // acceptance closes it.
                EXPECT_EQ(w.is_open(), c.rechazo != nullptr);
                // After a refusal the window is left by its close button, which is why the answer
                // is then empty.
                if (c.rechazo)
                    User::click(w.pb_cerrar());
            },
            c.rechazo ? QStringList{*c.rechazo} : QStringList());
        EXPECT_TRUE(usuario.all_used());
        ASSERT_EQ(usuario.boxes().size(), c.rechazo ? 1 : 0);
        if (c.rechazo) {
            const Answers::Shown caja = usuario.boxes().constFirst();
            EXPECT_EQ(caja.title, QStringLiteral("Error al ingresar datos"));
            EXPECT_EQ(caja.text, *c.rechazo);
            EXPECT_EQ(caja.icon, rt::Icon::StopSign);
            EXPECT_EQ(caja.buttons, rt::Buttons::Ok);
            EXPECT_EQ(respuesta, QString());
            EXPECT_EQ(celda(documento, 1, QStringLiteral("bienes")), QStringLiteral("0.00")) << "nothing was written";
        } else {
            EXPECT_EQ(respuesta, QStringLiteral("1"));
            // Whole decimals are compared, because celda would show 99.991 as 99.99 and hide a
            // digit lost on the way back.
            EXPECT_EQ(documento.get_item_decimal(1, u"bienes"), monto(c.bienes).to_decimal());
            EXPECT_EQ(documento.get_item_decimal(1, u"servicios"), monto(c.servicios).to_decimal());
            // The side chosen on opening is written back with the amounts: form 1 without exports
            // gives P.
            EXPECT_EQ(celda(documento, 1, QStringLiteral("importacion_o_exportacion")), QStringLiteral("P"));
        }
    }
}

// With two rows and the second current, the window must read and write row 2 only, and name that
// row in the notice it posts.
TEST_F(IvaDeDocumento, AcceptanceWritesIntoTheCallersCurrentRowAndTellsItAfterTheWindowClosed)
{
    documento.insert_row(0);
    split("80.00", "80.00");
    documento.set_row(2);
    // split fills row 1 only, so the parts of row 2 are set to 0 here before its value is.
    for (const char* c : {"valor", "bienes", "servicios", "importaciones", "exportaciones", "combustibles", "otros_impuestos"})
        poner(c, "0", 2);
    poner("valor", "500.00", 2);
    int avisos = 0;
    int fila_avisada = 0;
    // Counts the notices and keeps the row from the first argument. It stands in for the code of
    // the document window, which learns of the new split through this event.
    documento.set_script(QStringLiteral("itemchanged"), [&](const rt::Args& a) {
        ++avisos;
        fila_avisada = int(a.value(0).int_or(0));
        return rt::Value(std::int32_t(0));
    });
    Answers usuario;
    const QString respuesta = abrir(usuario, [&](w_iva_de_documento& w) {
        EXPECT_EQ(celda(*w.dw_1(), 1, QStringLiteral("valor")), QStringLiteral("500.00"));
        // 200 and 300 make up the 500.00 of the row, so nothing is pending and OK accepts.
        EXPECT_TRUE(escribir_en_celda(*w.dw_1(), 1, QStringLiteral("bienes"), QStringLiteral("200")));
        EXPECT_TRUE(escribir_en_celda(*w.dw_1(), 1, QStringLiteral("combustibles"), QStringLiteral("300")));
        w.dw_1()->set_item(1, u"idps", monto("5.25"));
        User::click(w.pb_ok());
    });
    EXPECT_EQ(respuesta, QStringLiteral("1"));
    // The notice waits in the queue, so the caller gets its answer before its itemchanged code
    // runs.
    EXPECT_EQ(avisos, 0) << "posted, not fired";
    rt::Application::process_posted();
    EXPECT_EQ(avisos, 1);
    EXPECT_EQ(fila_avisada, 2);
    EXPECT_EQ(celda(documento, 2, QStringLiteral("bienes")), QStringLiteral("200.00"));
    EXPECT_EQ(celda(documento, 2, QStringLiteral("combustibles")), QStringLiteral("300.00"));
    EXPECT_EQ(documento.get_item_decimal(2, u"idps"), monto("5.25").to_decimal());
    // The gallons were null in the document; the window turned them into 0 on opening and the
    // acceptance wrote that back.
    EXPECT_EQ(celda(documento, 2, QStringLiteral("galoness")), QStringLiteral("0.00"));
    EXPECT_EQ(celda(documento, 1, QStringLiteral("bienes")), QStringLiteral("80.00")) << "the other row is untouched";
    // Still null: row 1 did not even receive the default that a null rate gets when a row is
    // opened.
    EXPECT_EQ(celda(documento, 1, QStringLiteral("idps")), QString());
}

// The amount has 18 significant digits, more than a double can hold: passing through one at any
// step would turn it into 10000000000000000.
TEST_F(IvaDeDocumento, TheLargestAmountGoesThroughOpenAndAcceptUnchanged)
{
    split("9999999999999999.99", "9999999999999999.99");
    poner("galoness", "9999999999999999.99");
    // Zero and not null, because a null rate can be given a default on opening.
    poner("idps", "0");
    Answers usuario;
    EXPECT_EQ(abrir(usuario, [](w_iva_de_documento& w) { User::click(w.pb_ok()); }), QStringLiteral("1"));
    EXPECT_EQ(documento.get_item_decimal(1, u"valor"), rt::Decimal::parse(u"9999999999999999.99"));
    EXPECT_EQ(documento.get_item_decimal(1, u"bienes"), rt::Decimal::parse(u"9999999999999999.99"));
    EXPECT_EQ(documento.get_item_decimal(1, u"galoness"), rt::Decimal::parse(u"9999999999999999.99"));
}

// The window fills in defaults on opening and the user edits two amounts, yet after closing the
// document must hold exactly what it did, nulls included.
TEST_F(IvaDeDocumento, CancelAfterEditingLeavesTheDocumentAsItWasAndAnswersNothing)
{
    split("120.00", "100.00", "20.00");
    // The grid replaces this null and the null side below with values of its own, so a write-back
    // on cancelling would show up here.
    poner("idps", "");
    documento.set_item(1, u"importacion_o_exportacion", rt::Value());
    QList<rt::Value> antes;
    // The list is the window's own, so the comparison covers each column it names without
    // repeating them here.
    for (const QString& c : w_iva_de_documento::is_columnas())
        antes.append(documento.get_item(1, c));
    bool avisado = false;
    documento.set_script(QStringLiteral("itemchanged"), [&](const rt::Args&) {
        avisado = true;
        return rt::Value(std::int32_t(0));
    });
    Answers usuario;
    const QString respuesta = abrir(usuario, [](w_iva_de_documento& w) {
        // Goods and services are swapped, 100 and 20 into 20 and 100: the total still fits 120.00,
        // so only the close button keeps the edit out.
        EXPECT_TRUE(escribir_en_celda(*w.dw_1(), 1, QStringLiteral("bienes"), QStringLiteral("20")));
        EXPECT_TRUE(escribir_en_celda(*w.dw_1(), 1, QStringLiteral("servicios"), QStringLiteral("100")));
        User::click(w.pb_cerrar());
    });
    // A notice would be posted, so without this the check that none was sent would pass for the
    // wrong reason.
    rt::Application::process_posted();
    EXPECT_EQ(respuesta, QString());
    EXPECT_FALSE(avisado);
    for (int i = 0; i < antes.size(); ++i)
        EXPECT_TRUE(documento.get_item(1, w_iva_de_documento::is_columnas()[i]).same_as(antes[i])) << w_iva_de_documento::is_columnas()[i].toStdString();
}

TEST_F(IvaDeDocumento, EnterOnTheAcceptButtonAndTheNumericPadSlashAcceptWithTheSameChecks)
{
    // Each way: first with a cent pending (refused with the message), then assigned.
    const std::function<void(w_iva_de_documento&)> formas[] = {
        [](w_iva_de_documento& w) {
            // The focus must be on the button, because Enter inside the grid moves on to the next
            // field.
            w.pb_ok()->setFocus();
            User::key(w.pb_ok(), Qt::Key_Return);
        },
        [](w_iva_de_documento& w) {
            w.dw_1()->set_focus();
            tecla(*w.dw_1(), "bienes", Qt::Key_Slash, Qt::KeypadModifier);
            EXPECT_TRUE(w.is_open()) << "the accept runs after the key";
            EXPECT_EQ(w.dw_1()->get_text(), QStringLiteral("99.99")) << "the slash is no part of the amount";
            // The slash only posts the acceptance; its box or its closing happens here.
            rt::Application::process_posted();
        },
    };
    for (const auto& aceptar : formas) {
        // Also clears the 0.01 of services that the former way wrote into the document, so each
        // way starts with a cent pending.
        split("100.00", "99.99");
        Answers usuario;
        const QString respuesta = abrir(
            usuario,
            [&](w_iva_de_documento& w) {
                // 99.99 of 100.00 is assigned, so this first attempt uses up the one box expected.
                aceptar(w);
                // A failed ASSERT returns from this lambda only, and the checks after the opening
                // still run.
                ASSERT_TRUE(w.is_open());
                // The missing cent: 99.99 + 0.01 = 100.00, and the same key now closes the window.
                EXPECT_TRUE(escribir_en_celda(*w.dw_1(), 1, QStringLiteral("servicios"), QStringLiteral("0.01")));
                aceptar(w);
                EXPECT_FALSE(w.is_open());
            },
            {w_iva_de_documento::k_pendiente});
        EXPECT_TRUE(usuario.all_used());
        EXPECT_EQ(respuesta, QStringLiteral("1"));
        EXPECT_EQ(celda(documento, 1, QStringLiteral("servicios")), QStringLiteral("0.01"));
    }
}

TEST_F(IvaDeDocumento, TaxesIncludedInTheValueComeOutOfItIntoOtherTaxesAndTheRestIntoServices)
{
    struct Caso {
        const char* clave;
        const char* valor;
        const char* tasa;
        const char* otros;
        const char* servicios;
    };
    // Tax and services always add up to the value: 100.00 / 1.22 × 0.10 rounds to 8.20, and
    // services take the remaining 91.80. With a null rate or a null value both cells become null
    // instead of keeping old figures.
    const Caso casos[] = {
        {"inguat", "122.00", "12", "10.00", "112.00"},
        {"timbre_de_prensa", "112.50", "12", "0.50", "112.00"},
        {"inguat", "100.00", "12", "8.20", "91.80"},
        {"tap", "1.13", "12", "0.01", "1.12"},
        {"inguat", "-122.00", "12", "-10.00", "-112.00"}, // a credit note
        {"tap", "-1.13", "12", "-0.01", "-1.12"},
        {"inguat", "122.00", "", "", ""},                 // no rate for the key
        {"inguat", "", "12", "", ""},
        {"iva", "122.00", "12", "7.00", "33.00"},         // not a tax of the grid: nothing changes
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.clave) + " " + c.valor);
        // The 33.00 here and the 7.00 below are marks: they survive only where the event changes
        // nothing, as with the key "iva".
        split(c.valor, "0", "33.00");
        poner("otros_impuestos", "7.00");
        tasa = monto(c.tasa);
        // The list belongs to the fixture and would otherwise still hold the keys of the former
        // case.
        claves_pedidas.clear();
        Answers usuario;
        abrir(usuario, [&](w_iva_de_documento& w) {
            // The event takes the tax's key from the application's message, so it must be set just
            // before triggering.
            rt::Application::instance().message().string_parm = QString::fromLatin1(c.clave);
            w.dw_1()->trigger_event(QStringLiteral("ue_calcular_impuestos"));
            EXPECT_EQ(celda(*w.dw_1(), 1, QStringLiteral("otros_impuestos")), QString::fromLatin1(c.otros));
            EXPECT_EQ(celda(*w.dw_1(), 1, QStringLiteral("servicios")), QString::fromLatin1(c.servicios));
        });
        // The rate is asked for once, with the key from the parameters and not the tax's own, even
        // when the value is null. An unknown tax returns before asking.
        EXPECT_EQ(claves_pedidas, QString::fromLatin1(c.clave) == u"iva" ? QStringList() : QStringList{QStringLiteral("GENERAL")});
    }

    // A rate that leaves nothing to divide by changes nothing and says so.
    split("122.00", "0", "33.00");
    poner("otros_impuestos", "7.00");
    // With inguat the divisor would be 100 - 112 + 10 = -2 percent, so the window shows the box
    // and leaves both cells alone.
    tasa = monto("-112");
    Answers usuario;
    abrir(
        usuario,
        [&](w_iva_de_documento& w) {
            rt::Application::instance().message().string_parm = QStringLiteral("inguat");
            w.dw_1()->trigger_event(QStringLiteral("ue_calcular_impuestos"));
            EXPECT_EQ(celda(*w.dw_1(), 1, QStringLiteral("otros_impuestos")), QStringLiteral("7.00"));
            EXPECT_EQ(celda(*w.dw_1(), 1, QStringLiteral("servicios")), QStringLiteral("33.00"));
        },
        {QStringLiteral("La tasa de IVA -112 no es válida: no puedo calcular el impuesto.")});
    EXPECT_TRUE(usuario.all_used());
}

// F5 does nothing in services. In other taxes it takes inguat out of 122.00, giving 10.00 and
// 112.00.
TEST_F(IvaDeDocumento, F5ComputesInguatOnlyInOtherTaxesReplacingWhatWasThere)
{
    split("122.00");
    // 10 gallons at 1.30 make the 13.00 set below; F5 must put 10.00 in its place, not 23.00.
    poner("galonesd", "10");
    poner("idpd", "1.30");
    Answers usuario;
    abrir(usuario, [](w_iva_de_documento& w) {
        rt::DataWindow& g = *w.dw_1();
        g.set_item(1, u"otros_impuestos", monto("13.00")); // an IDP amount
        tecla(g, "servicios", Qt::Key_F5);
        EXPECT_EQ(celda(g, 1, QStringLiteral("otros_impuestos")), QStringLiteral("13.00"));
        EXPECT_EQ(celda(g, 1, QStringLiteral("servicios")), QStringLiteral("0.00"));
        tecla(g, "otros_impuestos", Qt::Key_F5);
        EXPECT_EQ(celda(g, 1, QStringLiteral("otros_impuestos")), QStringLiteral("10.00"));
        EXPECT_EQ(celda(g, 1, QStringLiteral("servicios")), QStringLiteral("112.00"));
    });
}

// The star writes the pending amount into the current column. Anything under a cent, or negative,
// gives 0.00, and in otros_impuestos and galoness the star changes nothing.
TEST_F(IvaDeDocumento, StarPutsThePendingAmountInPlaceOfWhatTheColumnHeld)
{
    struct Caso {
        const char* columna;
        const char* servicios; // sets the pending amount of a 100.00 document
        const char* despues;
    };
    // 100.00 less 99.99 puts 0.01; less 99.991 leaves 0.009, under a cent, so 0.00; less 100.50
    // leaves -0.50, also 0.00.
    const Caso casos[] = {
        {"bienes", "99.99", "0.01"},
        {"bienes", "99.991", "0.00"},
        {"bienes", "100.00", "0.00"},
        {"bienes", "100.50", "0.00"},
        {"servicios", "", "30.00"}, // holding 50.00 with 30.00 pending: replaced, not added to
        {"importaciones", "40.00", "60.00"},
        {"combustibles", "40.00", "60.00"},
        {"otros_impuestos", "40.00", "0.00"},
        {"galoness", "40.00", "0.00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.columna) + " " + c.servicios);
        split("100.00");
        Answers usuario;
        abrir(usuario, [&](w_iva_de_documento& w) {
            rt::DataWindow& g = *w.dw_1();
            // What the column itself holds counts as assigned: 100.00 - 20.00 - 50.00 = 30.00, and
            // that 30.00 then replaces the 50.00.
            if (QString::fromLatin1(c.columna) == u"servicios") {
                g.set_item(1, u"bienes", monto("20.00"));
                g.set_item(1, u"servicios", monto("50.00"));
            } else {
                g.set_item(1, u"servicios", monto(c.servicios));
            }
            tecla(g, c.columna, Qt::Key_Asterisk, Qt::KeypadModifier);
            EXPECT_EQ(celda(g, 1, QString::fromLatin1(c.columna)), QString::fromLatin1(c.despues));
            // Accepting the edit text writes it into the cell again, so a star or an old amount
            // left in the editor would fail here or undo the new figure.
            EXPECT_EQ(g.accept_text(), 1) << "the star is no part of the amount";
            EXPECT_EQ(celda(g, 1, QString::fromLatin1(c.columna)), QString::fromLatin1(c.despues));
        });
    }
}

// An edit in a gallon column posts a recalculation that adds gallons times rate and overwrites
// other taxes. Edits in other columns leave that cell alone.
TEST_F(IvaDeDocumento, ChangingGallonsPutsTheIdpTotalInOtherTaxes)
{
    split("500.00");
    poner("otros_impuestos", "10.00"); // an INGUAT amount, to be replaced
    poner("galoness", "2");
    Answers usuario;
    abrir(usuario, [](w_iva_de_documento& w) {
        rt::DataWindow& g = *w.dw_1();
        EXPECT_TRUE(escribir_en_celda(g, 1, QStringLiteral("bienes"), QStringLiteral("100")));
        // Gives a recalculation the chance to run, so the check below proves that none was posted.
        rt::Application::process_posted();
        EXPECT_EQ(celda(g, 1, QStringLiteral("otros_impuestos")), QStringLiteral("10.00")) << "not a gallon column";
        // 2 × 4.70 + 3.33 × 1.30 = 13.729
        EXPECT_TRUE(escribir_en_celda(g, 1, QStringLiteral("galonesd"), QStringLiteral("3.33")));
        EXPECT_EQ(celda(g, 1, QStringLiteral("otros_impuestos")), QStringLiteral("10.00")) << "after the edit, not during it";
        // The 13.729 is rounded to 13.73 and replaces the 10.00, where adding would give 23.73.
        // The wait is needed because the total is computed after the edit has ended.
        EXPECT_TRUE(User::wait_until([&] { return celda(g, 1, QStringLiteral("otros_impuestos")) == u"13.73"; }));
    });
}

// Enter acts as Tab inside the grid and does not accept. Ctrl+E and Ctrl+P set the side from any
// column tried here, while the bare letter or Shift added to Ctrl does nothing.
TEST_F(IvaDeDocumento, EnterMovesOnAsTabAndCtrlLettersSetTheSide)
{
    split("100.00");
    Answers usuario;
    abrir(usuario, [](w_iva_de_documento& w) {
        rt::DataWindow& g = *w.dw_1();
        g.set_focus();
        tecla(g, "bienes", Qt::Key_Return);
        EXPECT_EQ(g.get_column_name(), QStringLiteral("servicios"));
        EXPECT_TRUE(w.is_open());
        EXPECT_EQ(celda(g, 1, QStringLiteral("importacion_o_exportacion")), QStringLiteral("P"));
        struct Caso {
            Qt::Key letra;
            Qt::KeyboardModifiers mods;
            const char* columna;
            const char* bandera;
        };
        // Order matters, because each expected side carries over: an ignored key must leave what
        // the case before it set, so the last Ctrl+Shift+P still shows E.
        const Caso casos[] = {
            {Qt::Key_E, Qt::ControlModifier, "bienes", "E"},
            {Qt::Key_P, Qt::ControlModifier, "galonesr", "P"},
            {Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier, "servicios", "P"},
            {Qt::Key_E, Qt::NoModifier, "importacion_o_exportacion", "P"},
            {Qt::Key_E, Qt::ControlModifier, "idpo", "E"},
            {Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier, "bienes", "E"},
        };
        for (const Caso& c : casos) {
            tecla(g, c.columna, c.letra, c.mods);
            EXPECT_EQ(celda(g, 1, QStringLiteral("importacion_o_exportacion")), QString::fromLatin1(c.bandera)) << c.columna;
        }
    });
}

// Each unusable parameter gets its own message and the window ends without an answer. The same
// check runs again on acceptance, since the document can change while the window is open.
TEST_F(IvaDeDocumento, WithoutAUsableDocumentItSaysSoAndClosesAnsweringNothing)
{
    rt::DataWindow otra;
    // This one has a current row but not the document's columns, so it gets past the row check and
    // fails on «valor».
    otra.set_dataobject(QStringLiteral("d_primer_ano"));
    otra.insert_row(0);
    otra.set_row(1);
    rt::DataWindow vacio;
    // The right definition without any row, so there is no current document to show.
    vacio.set_dataobject(QStringLiteral("d_documento_contable"));
    // Its DataWindow is never set, which the window reports as a document no longer open.
    structdef_parametros_iva sin_dw;
    structdef_parametros_iva con_otra;
    con_otra.dw_documento = &otra;
    structdef_parametros_iva sin_fila;
    sin_fila.dw_documento = &vacio;
    // An object of another type, which cannot be taken as the window's parameters.
    rt::Object ajeno;
    struct Caso {
        rt::Object* parametro;
        QString texto;
    };
    const Caso casos[] = {
        {&ajeno, QStringLiteral("No recibí los datos del documento: no puedo mostrar su IVA.")},
        {&sin_dw, QStringLiteral("El documento ya no está abierto: no puedo mostrar ni guardar su IVA.")},
        {&sin_fila, QStringLiteral("No hay un documento escogido: no puedo mostrar ni guardar su IVA.")},
        {&con_otra, QStringLiteral("Falta la columna «valor» en el documento: no puedo mostrar ni guardar el IVA del documento.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        Answers usuario;
        // Stays false if the work is not run at all, and also if it finds the window already
        // closed; both are right here.
        bool abierta = false;
        EXPECT_EQ(abrir(usuario, [&](w_iva_de_documento& w) { abierta = w.is_open(); }, {c.texto}, c.parametro), QString());
        EXPECT_FALSE(abierta);
        EXPECT_TRUE(usuario.all_used());
    }

    // The document's row gone while the window was open: nothing is written.
    split("100.00", "100.00");
    Answers usuario;
    const QString respuesta = abrir(
        usuario,
        [&](w_iva_de_documento& w) {
            // Removes the rows behind the window's back, after the opening found one.
            documento.reset();
            User::click(w.pb_ok());
            // Unlike a wrong split, this cannot be corrected in the window, so it closes instead
            // of staying open.
            EXPECT_FALSE(w.is_open());
        },
        {QStringLiteral("No hay un documento escogido: no puedo mostrar ni guardar su IVA.")});
    EXPECT_EQ(respuesta, QString());
    EXPECT_TRUE(usuario.all_used());
}

// Typing 7 over a cell that holds 0 must give 7.00, whether the cell is entered by setting the
// column, by Tab or by a click.
TEST_F(IvaDeDocumento, AnAmountTypedReplacesTheZeroItFindsHoweverTheCellIsEntered)
{
    split("1120.00");
    Answers usuario;
    abrir(usuario, [](w_iva_de_documento& w) {
        rt::DataWindow& g = *w.dw_1();
        g.set_focus();
        struct Caso {
            const char* columna;
            bool con_clic; // else reached with Tab from the cell before
            const char* antes;
        };
        // The four share one window and run in order; each uses a column still at 0, so a typed 7
        // cannot be mistaken for an earlier one.
        const Caso casos[] = {
            {"bienes", false, nullptr}, // where the window opens
            {"servicios", false, "bienes"},
            {"importaciones", true, nullptr},
            {"galonesr", true, nullptr},
        };
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.columna);
            if (c.con_clic) {
                User::click(g, 1, QString::fromLatin1(c.columna));
            } else if (c.antes) {
                tecla(g, c.antes, Qt::Key_Tab);
            } else {
                g.set_row(1);
                g.set_column(QString::fromLatin1(c.columna));
            }
            // Stops here if the focus went elsewhere, since the 7 would then be typed into another
            // column.
            ASSERT_EQ(g.get_column_name(), QString::fromLatin1(c.columna));
            User::type(g, QStringLiteral("7"));
            // The typed text reaches the cell only when it is accepted, and 1 says that it was.
            EXPECT_EQ(g.accept_text(), 1);
            EXPECT_EQ(celda(g, 1, QString::fromLatin1(c.columna)), QStringLiteral("7.00"));
        }
        // Leaves without accepting: three parts of 7.00 are far from 1120.00, and OK would be
        // refused with a box.
        User::click(w.pb_cerrar());
    });
}
