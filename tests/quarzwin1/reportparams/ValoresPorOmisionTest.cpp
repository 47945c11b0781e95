/*
 * Checks what the report parameter window already holds when it opens: periods, dates, accounts,
 * list rows and the account level. A test first prepares what the window reads on opening (the
 * clock, the globals in qz, extra rows in the database), then builds a parameter set and passes it
 * to abrir with a callback. The callback inspects the open window and ends by clicking accept or
 * cancel. After accept, abrir answers the same set with its values filled in, and of_get_valor
 * numbers them from 1 in the order the parameters were added; after cancel it answers null.
 */
#include "FormularioDeParametros.h"

#include "app/globals.h"
#include "core/Clock.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "reportparams/u_dw_parametros_de_reportes.h"
#include "reportparams/wp_basica.h"
#include "services/n_parametros_de_reportes.h"
#include "sheets/u_boton_imagen.h"
#include "testing/Answers.h"
#include "testing/User.h"

using rt::testing::Answers;
using rt::testing::User;

namespace {

// First line of the message shown when a list can't be read. The last test expects it to be
// followed by an empty line and the database's own text.
const QString k_sin_listas = QStringLiteral("No se pudieron leer las listas del formulario.");

// A snapshot taken while the window is open, so the expectations compare plain values and not live
// controls.
struct Periodos {
    QString inicio;      // row 1's value of periodo_inicio
    // Kept as a Value because null and the empty string mean different things here: without
    // periods the start is an empty key while the end is null.
    rt::Value final;     // and of periodo_final (null when it got no initial value)
    // Rows count from 1, so 0 stands for no current row.
    int fila_inicio = 0; // current rows of the two lists
    int fila_final = 0;
    QString llave_actual; // key of the current row of the start list
};

// Needs an open form with its row 1 and both period lists in place, as the lists are used without
// a check.
Periodos periodos(wp_basica& w)
{
    Periodos p;
    p.inicio = w.dw_1()->get_item_string(1, u"periodo_inicio");
    p.final = w.dw_1()->get_item(1, u"periodo_final");
    rt::DataStore* inicio = w.dw_1()->get_child(QStringLiteral("periodo_inicio"));
    rt::DataStore* final = w.dw_1()->get_child(QStringLiteral("periodo_final"));
    p.fila_inicio = inicio->get_row();
    p.fila_final = final->get_row();
    // Without a current row there is no key to read, and llave_actual stays empty.
    if (p.fila_inicio > 0)
        p.llave_actual = inicio->get_item_string(p.fila_inicio, u"id_periodo_mensual");
    return p;
}

} // namespace

// The cases go from the strongest rule to the weakest and share one database. The last case adds a
// year that would become the latest one, so it has to stay last: the third case expects the first
// period of ano, which holds only while ano is the latest year.
TEST_F(FormularioDeParametros, TheDefaultPeriodFollowsTheClockTheLatestYearOrTheDocuments)
{
    // A later fiscal year whose only period is the fifth, without documents: the latest legal
    // year has no first period.
    const auto ano_sin_primer_periodo = [this] {
        // The year is ano + 1, so it comes before ano when years are sorted latest first.
        ejecutar(QStringLiteral("INSERT INTO periodos_anuales (id_periodo_anual, idf_empresa, ano, ano_fiscal_legal, nombre, nombre_corto) "
                                "VALUES ('YX', ?, ?, ?, 'Año siguiente', 'X')"),
                 {empresa, std::int16_t(ano + 1), QString::number(ano + 1)});
        ejecutar(QStringLiteral("INSERT INTO periodos_mensuales (id_periodo_mensual, idf_periodo_anual, idf_empresa, correlativo, "
                                "secuencia, nombre_corto, nombre, mes) VALUES ('PX5', 'YX', ?, 5, 999905, 'Mayo', 'Mayo X', ?)"),
                 {empresa, QDate(ano + 1, 5, 1)});
    };
    // preparar may be left empty when a case needs no extra rows. esperado is a function and not a
    // value, so it is worked out after preparar has changed the database.
    const struct Caso {
        const char* nombre;
        QDate hoy;
        std::function<void()> preparar;
        std::function<QString()> esperado;
    } casos[] = {
        {"el período de hoy", QDate(ano, 5, 10), {}, [this] { return periodo(ano, 5); }},
        {"hoy en el período 12", QDate(ano, 12, 31), {}, [this] { return periodo(ano, 12); }},
        {"mes sin período: el primero del último año", QDate(ano + 3, 2, 1), {}, [this] { return periodo(ano, 1); }},
        {"último año sin primer período: el primero con documentos", QDate(ano + 3, 2, 1), ano_sin_primer_periodo,
         [this] {
             // The expected key comes from a query of the test's own: skip the added year, keep
             // the periods that have at least one document, and take the first by latest year and
             // then lowest correlativo.
             QString llave;
             // In the list's order: the latest year first, so the open year rather than a closed one.
             EXPECT_EQ(tr().select_into(QStringLiteral("SELECT FIRST 1 p.id_periodo_mensual FROM periodos_mensuales p "
                                                       "JOIN periodos_anuales a ON a.id_periodo_anual = p.idf_periodo_anual "
                                                       "WHERE p.idf_periodo_anual <> 'YX' AND p.idf_empresa = ? AND EXISTS "
                                                       "(SELECT 1 FROM documentos_contables d WHERE d.idf_periodo_mensual = "
                                                       "p.id_periodo_mensual) ORDER BY a.ano DESC, p.correlativo"),
                                        {empresa}, {llave}),
                       0);
             return llave;
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The clock has to be fixed before the window opens, because the default period is chosen
        // during the opening.
        rt::Clock::set_fixed(QDateTime(c.hoy, QTime(8, 0)));
        if (c.preparar)
            c.preparar();
        const QString esperado = c.esperado();
        // An empty expected key would equal the blank row's key, and the case would then pass
        // without any default having been found.
        ASSERT_FALSE(esperado.isEmpty());
        Answers usuario;
        n_parametros_de_reportes p;
        // The empty initial value leaves the window's default in place; a value given here would
        // replace it. The end period isn't asked for at all, yet it must get the same default.
        p.of_agregar_parametro(QStringLiteral("periodo_inicio"), QString(), QStringLiteral("Desde"));
        abrir(p, usuario, [&](wp_basica& w) {
            const Periodos v = periodos(w);
            EXPECT_EQ(v.inicio, esperado);
            EXPECT_EQ(v.final.string_or(), esperado);
            // This also gives the next check its meaning: two lists without a current row would
            // both be on row 0 and look equal, but the key read here would then be empty and fail.
            EXPECT_EQ(v.llave_actual, esperado) << "the list opens on it";
            EXPECT_EQ(v.fila_final, v.fila_inicio) << "both lists on the same row";
            User::click(w.pb_cancelar());
        });
    }
}

// The dates start where the report's parameters say; the form has no date of its own.
TEST_F(FormularioDeParametros, TheDatesStartWhereTheReportSaysAndNowhereElse)
{
    // A fixed day makes a wrong default visible: a form that filled in today's date would answer
    // 10 May where null is expected.
    rt::Clock::set_fixed(QDateTime(QDate(ano, 5, 10), QTime(9, 0)));
    for (const bool del_reporte : {false, true}) {
        SCOPED_TRACE(del_reporte);
        Answers usuario;
        n_parametros_de_reportes p;
        // The initial value is text with the day first: 03/02 must come back as 3 February, not 2
        // March.
        p.of_agregar_parametro(QStringLiteral("fecha_inicio"), del_reporte ? QStringLiteral("03/02/%1").arg(ano) : QString(),
                               QStringLiteral("Desde"));
        p.of_agregar_parametro(QStringLiteral("fecha_final"), QString(), QStringLiteral("Hasta"));
        // abrir answers a plain rt::Object, so the cast gets back the set whose values are read
        // below.
        auto* r = dynamic_cast<n_parametros_de_reportes*>(abrir(p, usuario, [](wp_basica& w) { User::click(w.pb_aceptar()); }));
        ASSERT_NE(r, nullptr);
        // to_date answers an optional, so a date that was never filled in compares equal to
        // nullopt.
        EXPECT_EQ(r->of_get_valor(1).to_date(), del_reporte ? std::optional<QDate>(QDate(ano, 2, 3)) : std::nullopt);
        // The end date stays null even when the start date has a value; one is not copied to the
        // other.
        EXPECT_TRUE(r->of_get_valor(2).is_null());
    }
}

// Both cases must look the same to the user: a company that exists but has no rows of its own, and
// no company at all.
TEST_F(FormularioDeParametros, ACompanyWithoutPeriodsOrListsGetsBlankRows)
{
    ejecutar(QStringLiteral("INSERT INTO empresas (id_empresa, nombre, nit) VALUES ('VACIA', 'Sin Períodos, S.A.', '2-2')"));
    const struct {
        const char* nombre;
        QString empresa;
    } casos[] = {{"empresa sin períodos", QStringLiteral("VACIA")}, {"ninguna empresa abierta", QString()}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Has to be set before abrir, as the lists are read for this company while the window
        // opens.
        qz::gs_empresa = c.empresa;
        Answers usuario;
        n_parametros_de_reportes p;
        abrir(p, usuario, [&](wp_basica& w) {
            const Periodos v = periodos(w);
            EXPECT_EQ(v.inicio, QString()) << "the blank row's empty key";
            EXPECT_TRUE(v.final.is_null()) << "periodo_final gets no initial value";
            for (const char* l : {"ano", "sucursal", "grupo1", "periodo_inicio", "periodo_final", "documento", "cuentabancaria",
                                  "grupo_de_empresas"}) {
                // A list with nothing to show must still have one row with an empty key. The key
                // is the first column, and its name is taken from the list's definition because it
                // differs from list to list.
                rt::DataStore* lista = w.dw_1()->get_child(QString::fromLatin1(l));
                ASSERT_NE(lista, nullptr) << l;
                EXPECT_EQ(lista->row_count(), 1) << l;
                EXPECT_EQ(lista->get_item_string(1, lista->definition().columns[0].name), QString()) << l;
            }
            // Users don't depend on the company, so this list is filled where the ones above are
            // blank.
            EXPECT_GE(w.dw_1()->get_child(QStringLiteral("usuario"))->row_count(), 1) << "every user, whatever the company";
            EXPECT_EQ(w.dw_1()->get_item_string(1, u"cuenta_inicial"), QString());
            User::click(w.pb_cancelar());
        });
    }
}

// The expected defaults are read from the database before the window opens, so the test doesn't
// depend on which accounts or years the demo company has.
TEST_F(FormularioDeParametros, TheCompanyListsAndAccountsGiveTheOtherDefaults)
{
    QString cuenta_inicial, cuenta_final;
    // The lowest and highest account of the company are the expected start and end of the range.
    ASSERT_EQ(tr().select_into(QStringLiteral("SELECT MIN(cuenta), MAX(cuenta) FROM cuentas_contables WHERE idf_empresa = ?"),
                               {empresa}, {cuenta_inicial, cuenta_final}),
              0);
    QString ano_mas_reciente;
    ASSERT_EQ(tr().select_into(QStringLiteral("SELECT FIRST 1 id_periodo_anual FROM periodos_anuales WHERE idf_empresa = ? "
                                              "ORDER BY ano DESC"),
                               {empresa}, {ano_mas_reciente}),
              0);
    // This user isn't tied to the open company in any way; finding it in the list below shows that
    // the list isn't limited to that company.
    ejecutar(QStringLiteral("INSERT INTO usuarios (id_usuario, password, nombre) VALUES ('otra', 'x', 'De otra empresa')"));
    Answers usuario;
    n_parametros_de_reportes p;
    abrir(p, usuario, [&](wp_basica& w) {
        rt::DataWindow& dw = *w.dw_1();
        EXPECT_EQ(dw.get_item_string(1, u"empresa"), empresa);
        // The expected accounts are trimmed because blanks around what the query returns don't
        // belong to the form's value.
        EXPECT_EQ(dw.get_item_string(1, u"cuenta_inicial"), cuenta_inicial.trimmed());
        EXPECT_EQ(dw.get_item_string(1, u"cuenta_final"), cuenta_final.trimmed());
        EXPECT_EQ(dw.describe(QStringLiteral("cuenta_inicial.editmask.mask")), qz::gs_mascara_cuenta);
        EXPECT_EQ(dw.get_item_string(1, u"ano"), ano_mas_reciente);
        EXPECT_EQ(dw.get_item_string(1, u"moneda"), qz::gs_moneda_empresa);
        for (const char* l : {"sucursal", "documento", "cuentabancaria"}) {
            rt::DataStore* lista = dw.get_child(QString::fromLatin1(l));
            // Checked with ASSERT because row 1 of the list is read next.
            ASSERT_GE(lista->row_count(), 1) << l;
            EXPECT_EQ(dw.get_item_string(1, QString::fromLatin1(l)), lista->get_item_string(1, lista->definition().columns[0].name))
                << l << ": the first row's key";
        }
        EXPECT_TRUE(dw.get_item(1, u"grupo1").is_null()) << "no default";
        EXPECT_TRUE(dw.get_item(1, u"usuario").is_null()) << "no default";
        // find answers the row it found, looking at rows 1 to 100 here, so 1 or more means that
        // the user is listed.
        EXPECT_GE(dw.get_child(QStringLiteral("usuario"))->find(QStringLiteral("id_usuario='otra'"), 1, 100), 1);
        for (const char* l : {"moneda", "categoria", "libro"}) {
            rt::DataStore* lista = dw.get_child(QString::fromLatin1(l));
            EXPECT_GE(lista->row_count(), 1) << l << " fills itself " << lista->db_error_text().toStdString();
        }
        // describe answers text, so the colour number is turned into text before comparing.
        for (const char* c : {"cuentabancaria", "titulo", "usuario", "cxx", "libro"})
            EXPECT_EQ(dw.describe(QString::fromLatin1(c) + QStringLiteral(".background.color")), QString::number(qz::gl_color_campo))
                << c;
        User::click(w.pb_cancelar());
    });
}

TEST_F(FormularioDeParametros, TheLevelListFollowsTheDepthOfTheChart)
{
    // The list as stored in the form. An entry is a label, a tab and the value, and a slash
    // separates entries, deepest level first.
    const QString guardada = QStringLiteral("Nivel 6\t6/Nivel 5\t5/Nivel 4\t4/Nivel 3\t3/Nivel 2\t2/Nivel 1\t1");
    // For 2 to 6 levels the entries deeper than the chart are missing from the front: with 3, the
    // list starts at Nivel 3 and ends at Nivel 1. Outside that range the stored list is left
    // alone, so 1 and 7 both show six entries.
    const std::pair<int, QString> casos[] = {
        {2, QStringLiteral("Nivel 2\t2/Nivel 1\t1")},
        {3, QStringLiteral("Nivel 3\t3/Nivel 2\t2/Nivel 1\t1")},
        {4, QStringLiteral("Nivel 4\t4/Nivel 3\t3/Nivel 2\t2/Nivel 1\t1")},
        {5, QStringLiteral("Nivel 5\t5/Nivel 4\t4/Nivel 3\t3/Nivel 2\t2/Nivel 1\t1")},
        {6, guardada},
        {1, guardada}, // the stored list stays
        {7, guardada},
    };
    for (const auto& [niveles, lista] : casos) {
        SCOPED_TRACE(niveles);
        qz::gi_niveles_cuenta = std::int16_t(niveles);
        Answers usuario;
        n_parametros_de_reportes p;
        p.of_agregar_parametro(QStringLiteral("nivel"), QString(), QStringLiteral("Nivel"));
        rt::Object* respuesta = abrir(p, usuario, [&](wp_basica& w) {
            EXPECT_EQ(w.dw_1()->describe(QStringLiteral("nivel.values")), lista);
            User::click(w.pb_aceptar());
        });
        ASSERT_EQ(respuesta, &p);
        // The starting value follows the chart even where the list doesn't: with 7 levels the list
        // ends at 6, yet the value is 7. The fallback 0 is not among the cases, so a null value
        // can't pass.
        EXPECT_EQ(p.of_get_valor(1).int_or(0), niveles) << "starts at the deepest level";
    }
}

TEST_F(FormularioDeParametros, AReportsOwnStartPeriodReplacesTheDefaultUnlessEmpty)
{
    // With PROPIO the start must be that very text; with an empty value it must be the period of
    // the fixture's day, as if the report had said nothing.
    const std::pair<QString, QString> casos[] = {
        {QStringLiteral("PROPIO"), QStringLiteral("PROPIO")},
        {QString(), periodo(ano, 5)},
    };
    for (const auto& [inicial, esperado] : casos) {
        SCOPED_TRACE(inicial.toStdString());
        Answers usuario;
        n_parametros_de_reportes p;
        p.of_agregar_parametro(QStringLiteral("periodo_inicio"), inicial, QStringLiteral("Desde"));
        p.of_agregar_parametro(QStringLiteral("periodo_final"), QString(), QStringLiteral("Hasta"));
        ASSERT_EQ(abrir(p, usuario, [](wp_basica& w) { User::click(w.pb_aceptar()); }), &p);
        EXPECT_EQ(p.of_get_valor(1).to_string(), esperado);
        // The end keeps its own default even when the report sets the start: PROPIO is not carried
        // over to it.
        EXPECT_EQ(p.of_get_valor(2).to_string(), periodo(ano, 5));
    }
}

TEST_F(FormularioDeParametros, AListTheDatabaseRefusesIsToldOnceAndLeftBlank)
{
    // A legal year that is no number: the period list's retrieval fails.
    ejecutar(QStringLiteral("INSERT INTO periodos_anuales (id_periodo_anual, idf_empresa, ano, ano_fiscal_legal, nombre, nombre_corto) "
                            "VALUES ('YMAL', ?, 1990, 'XXXX', 'Año roto', 'Roto')"),
             {empresa});
    // The period belongs to the broken year, which brings that year into what the period lists
    // read.
    ejecutar(QStringLiteral("INSERT INTO periodos_mensuales (id_periodo_mensual, idf_periodo_anual, idf_empresa, correlativo, "
                            "secuencia, nombre_corto, nombre, mes) VALUES ('PMAL', 'YMAL', ?, 1, 199001, 'Enero', 'Enero 1990', ?)"),
             {empresa, QDate(1990, 1, 1)});
    Answers usuario;
    n_parametros_de_reportes p;
    p.of_agregar_parametro(QStringLiteral("periodo_inicio"), QString(), QStringLiteral("Desde"));
    rt::Object* respuesta = abrir(p, usuario, [&](wp_basica& w) {
        // Both period lists fail on the same data, and each must fall back to a single blank row
        // instead of staying without rows.
        for (const char* l : {"periodo_inicio", "periodo_final"})
            EXPECT_EQ(w.dw_1()->get_child(QString::fromLatin1(l))->row_count(), 1) << l;
        EXPECT_EQ(w.dw_1()->get_item_string(1, u"periodo_inicio"), QString());
        // A failed list would have one row, so two or more years show that this one was really
        // read.
        EXPECT_GE(w.dw_1()->get_child(QStringLiteral("ano"))->row_count(), 2) << "the other lists are read";
        User::click(w.pb_cancelar());
    }, 1);
    EXPECT_EQ(respuesta, nullptr);
    const auto cajas = usuario.boxes();
    ASSERT_EQ(cajas.size(), 1) << "once, though two lists failed";
    EXPECT_TRUE(cajas[0].text.startsWith(k_sin_listas + QStringLiteral("\n\n"))) << cajas[0].text.toStdString();
    // The 2 stands for the two line breaks after the fixed message; a longer text means that
    // something follows them.
    EXPECT_GT(cajas[0].text.size(), k_sin_listas.size() + 2) << "with the database's text";
}
