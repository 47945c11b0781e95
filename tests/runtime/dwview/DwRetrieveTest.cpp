#include "runtime/dw/CuentasDatabase.h"
#include "runtime/dwview/DwViewFixture.h"

#include "dw/DwDefinition.h"
#include "dw/view/DataWindow.h"
#include "testing/Answers.h"
#include "testing/User.h"

#include <QEvent>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>

namespace {

class DwRetrieve : public CuentasDatabase {
protected:
    // 1,500 accounts of E1 besides the sample's: many pages. The rows E1 then has.
    int many_accounts()
    {
        constexpr int extra = 1500;
        for (int i = 1; i <= extra; ++i)
            EXPECT_EQ(tr->execute(QStringLiteral("INSERT INTO cuentas (id_cuenta, nombre, nivel, saldo) VALUES (?, ?, 3, 1)"),
                                  {QStringLiteral("9%1").arg(i, 5, 10, QChar(u'0')), QStringLiteral("Cuenta %1").arg(i)}),
                      0);
        EXPECT_EQ(tr->commit(), 0);
        return 4 + extra;
    }
    // The control in print preview on screen, reading through the fixture's transaction.
    static void show_preview(rt::DataWindow& dw, rt::Transaction* t)
    {
        dw.set_trans_object(t);
        ::show_preview(dw);
    }
};

// The paints of a control's picture, with the rows it held at each.
class Paints : public QObject {
public:
    explicit Paints(const rt::DataWindow& dw) : dw_(dw) { dw.canvas()->viewport()->installEventFilter(this); }
    QList<int> rows;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            rows.append(dw_.row_count());
        return QObject::eventFilter(watched, event);
    }

private:
    const rt::DataWindow& dw_;
};

} // namespace

TEST_F(DwRetrieve, ACancelledRetrieveLeavesNoHalfReport)
{
    rt::DataWindow dw;
    ASSERT_EQ(dw.set_dataobject(QStringLiteral("d_muestra_cuentas")), 1);
    dw.set_trans_object(tr.get());
    QList<int> ends;
    QList<rt::Args> errors;
    dw.set_script(QStringLiteral("retrieveend"), [&](const rt::Args& a) {
        ends.append(int(a.value(0).int_or(-1)));
        return rt::Value();
    });
    dw.set_script(QStringLiteral("dberror"), [&](const rt::Args& a) {
        errors.append(a);
        return rt::Value();
    });
    dw.set_script(QStringLiteral("retrieverow"), [&](const rt::Args& a) {
        if (a.value(0).int_or(0) == 2)
            dw.db_cancel();
        return rt::Value();
    });
    EXPECT_EQ(dw.retrieve({"E1"}), -1);
    EXPECT_EQ(dw.row_count(), 0);
    EXPECT_EQ(dw.get_row(), 0);
    EXPECT_TRUE(ends.isEmpty());
    EXPECT_TRUE(errors.isEmpty()) << "a cancel is not a database error";

    dw.set_script(QStringLiteral("retrieverow"), [](const rt::Args&) { return rt::Value(); });
    EXPECT_EQ(dw.retrieve({"E1"}), 4);
    EXPECT_EQ(ends, QList<int>{4});
    EXPECT_EQ(dw.get_row(), 1);
    EXPECT_EQ(dw.page_count(), 1);

    // A database error reaches the holder's script through the control.
    EXPECT_EQ(dw.modify(QStringLiteral("datawindow.table.select='SELECT nada FROM ninguna'")), QString());
    EXPECT_EQ(dw.retrieve({"E1"}), -1);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_NE(errors[0].value(0).int_or(0), 0);
    EXPECT_EQ(dw.row_count(), 0);
}

// A retrieve short of arguments asks for the missing ones by name and type, filled with what
// they had last; a cancel or a value of the wrong type leaves the rows as they were.
TEST_F(DwRetrieve, MissingArgumentsAreAskedFor)
{
    auto def = rt::DwDefinition::load(QStringLiteral("d_muestra_cuentas"));
    ASSERT_TRUE(def);
    def->select = QStringLiteral("SELECT id_cuenta, nombre, nivel, saldo, fecha, activa FROM cuentas "
                                 "WHERE idf_empresa = :empresa AND fecha >= :desde");
    def->arguments.append({QStringLiteral("desde"), QStringLiteral("date")});
    rt::DataWindow dw;
    ASSERT_EQ(dw.create(def), 1);
    dw.set_trans_object(tr.get());
    int ends = 0;
    dw.set_script(QStringLiteral("retrieveend"), [&](const rt::Args&) {
        ++ends;
        return rt::Value();
    });
    using Shown = rt::testing::Answers::Shown;
    {
        rt::testing::Answers user;
        user.arguments({"E1", "01/01/2024"});
        EXPECT_EQ(dw.retrieve(), 2);
        ASSERT_EQ(user.shown().size(), 1);
        EXPECT_EQ(user.shown()[0].kind, Shown::Kind::Arguments);
        EXPECT_EQ(user.shown()[0].items, (QStringList{"empresa (string)", "desde (date)"}));
        EXPECT_EQ(user.shown()[0].values, (QStringList{"", ""}));
    }
    struct Case {
        const char* name;
        rt::Args given;
        QStringList typed; // empty: the user cancels
        QStringList asked, prefilled;
        int answer;
        const char* message;
    } cases[] = {
        {"cancelled", {}, {}, {"empresa (string)", "desde (date)"}, {"E1", "01/01/2024"}, -1, nullptr},
        {"not a date", {}, {"E1", "ayer"}, {"empresa (string)", "desde (date)"}, {"E1", "01/01/2024"}, -1,
         "«ayer» no es un valor válido para el argumento «desde» (date)."},
        {"only the missing one", {"E1"}, {"31/12/2023"}, {"desde (date)"}, {"01/01/2024"}, 3, nullptr},
        {"last values are the last given", {}, {"E2", "01/01/2024"}, {"empresa (string)", "desde (date)"},
         {"E1", "31/12/2023"}, 1, nullptr},
    };
    int rows = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::testing::Answers user;
        if (c.typed.isEmpty())
            user.cancel_arguments();
        else
            user.arguments(c.typed);
        if (c.message)
            user.box(QString::fromUtf8(c.message), 1);
        const int before = ends;
        EXPECT_EQ(dw.retrieve(c.given), c.answer);
        ASSERT_FALSE(user.shown().isEmpty());
        EXPECT_EQ(user.shown()[0].items, c.asked);
        EXPECT_EQ(user.shown()[0].values, c.prefilled);
        if (c.answer >= 0)
            rows = c.answer;
        EXPECT_EQ(dw.row_count(), rows) << "a refused prompt keeps the rows";
        EXPECT_EQ(ends - before, c.answer >= 0 ? 1 : 0);
    }

    // Every argument given: no prompt.
    EXPECT_EQ(dw.retrieve({"E1", QDate(2024, 1, 1)}), 2);

    // A window's own parameter window in the prompt's place.
    QList<QStringList> asked;
    dw.set_argument_prompt([&](const QList<rt::DwDefinition::Argument>& missing, const rt::Args& last) -> std::optional<rt::Args> {
        QStringList names;
        for (const auto& a : missing)
            names += a.name + u'=' + last.value(names.size()).to_string();
        asked += names;
        if (asked.size() > 1)
            return std::nullopt;
        return rt::Args{"E2", QDate(2024, 1, 1)};
    });
    EXPECT_EQ(dw.retrieve(), 1);
    EXPECT_EQ(dw.get_item_string(1, u"id_cuenta"), QStringLiteral("2101"));
    EXPECT_EQ(dw.retrieve(), -1);
    EXPECT_EQ(dw.row_count(), 1);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0], (QStringList{"empresa=E1", "desde=2024-01-01"}));
    EXPECT_EQ(asked[1], (QStringList{"empresa=E2", "desde=2024-01-01"}));
}

// In print preview the first page is painted as soon as its rows are in, long before the last
// row; the rest is laid out once all have arrived. A cancel after the first page still leaves
// nothing of the report, and the rows of the report before are never painted meanwhile.
TEST_F(DwRetrieve, ThePreviewPaintsItsFirstPageWhileTheRowsStillArrive)
{
    const int total = many_accounts();
    rt::DataWindow dw;
    ASSERT_EQ(dw.set_dataobject(QStringLiteral("d_muestra_cuentas")), 1);
    show_preview(dw, tr.get());

    Paints paints(dw);
    ASSERT_EQ(dw.retrieve({"E1"}), total);
    // The empty page may be painted while the query opens (the window just shown, the progress
    // box over it on a busy machine); the first page with rows comes long before the last row.
    const auto con_filas = std::find_if(paints.rows.begin(), paints.rows.end(), [](int n) { return n > 0; });
    ASSERT_NE(con_filas, paints.rows.end());
    EXPECT_LT(*con_filas, total / 4) << "the first page shows while the rows arrive";
    const int pages = dw.page_count();
    EXPECT_GT(pages, 10);
    EXPECT_EQ(dw.describe(QStringLiteral("Evaluate('pagecount()', 1)")), QString::number(pages));
    dw.scroll_to_row(total);
    EXPECT_EQ(dw.current_page(), pages) << "every row is laid out";

    // Again, cancelled after the first page: the old rows never show, and none stay.
    dw.scroll_to_row(1);
    paints.rows.clear();
    dw.set_script(QStringLiteral("retrieverow"), [&](const rt::Args& a) {
        if (a.value(0).int_or(0) == total / 2)
            dw.db_cancel();
        return rt::Value();
    });
    EXPECT_EQ(dw.retrieve({"E1"}), -1);
    ASSERT_FALSE(paints.rows.isEmpty());
    EXPECT_TRUE(std::all_of(paints.rows.begin(), paints.rows.end(), [&](int n) { return n < total / 2; }));
    EXPECT_EQ(dw.row_count(), 0);
    EXPECT_EQ(dw.page_count(), 1);
    dw.canvas()->viewport()->repaint();
    for (const rt::DwPrimitive& p : dw.canvas()->shown_primitives())
        EXPECT_EQ(p.row, 0) << p.object.toStdString();
}

// A page printed or saved says the report's final page count. Asked while the rows still
// arrive, a print or a save is refused and writes nothing; asked while the preview still counts
// its pages, it counts them all before the first is drawn.
TEST_F(DwRetrieve, APrintedPageCarriesTheFinalPageCount)
{
    const int total = many_accounts();
    rt::DataWindow dw;
    ASSERT_EQ(dw.set_dataobject(QStringLiteral("d_muestra_cuentas")), 1);
    ASSERT_EQ(dw.modify(QStringLiteral("create compute(band=header name=c_pagina x=1300 y=4 width=1200 height=64 "
                                       "expression=\"'Página ' + string(page()) + ' de ' + string(pagecount())\")")),
              QString());
    show_preview(dw, tr.get());

    QTemporaryDir dir;
    const QString temprano = dir.filePath(QStringLiteral("temprano.pdf"));
    const QString texto = dir.filePath(QStringLiteral("temprano.txt"));
    int pdf_temprano = 0, texto_temprano = 0, impreso = 0;
    dw.set_script(QStringLiteral("retrieverow"), [&](const rt::Args& a) {
        if (a.value(0).int_or(0) == total / 2) {
            pdf_temprano = dw.save_as(temprano, rt::DataWindow::PDF);
            texto_temprano = dw.save_as(texto, rt::DataWindow::Text);
            impreso = dw.print();
        }
        return rt::Value();
    });
    ASSERT_EQ(dw.retrieve({"E1"}), total);
    EXPECT_EQ(pdf_temprano, -1);
    EXPECT_EQ(texto_temprano, -1);
    EXPECT_EQ(impreso, -1);
    EXPECT_FALSE(QFile::exists(temprano));
    EXPECT_FALSE(QFile::exists(texto));

    dw.changed(); // laid out anew: the preview counts its pages again, behind the first
    ASSERT_FALSE(dw.page_count_known());
    const QString pdf = dir.filePath(QStringLiteral("contando.pdf"));
    ASSERT_EQ(dw.save_as(pdf, rt::DataWindow::PDF), 1);
    ASSERT_TRUE(rt::testing::User::wait_until([&] { return dw.page_count_known(); }));
    const int paginas = dw.page_count();
    ASSERT_GT(paginas, 10);
    const QString escrito = run_tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    static const QRegularExpression pie(QStringLiteral("Página (\\d+) de (\\d+)"));
    QStringList totales;
    int vistas = 0;
    for (auto it = pie.globalMatch(escrito); it.hasNext(); ++vistas)
        totales.append(it.next().captured(2));
    EXPECT_EQ(vistas, paginas);
    totales.removeDuplicates();
    EXPECT_EQ(totales, QStringList{QString::number(paginas)});
}
