/*
 * Builds the small set of books that the period tests work on and gives them the means to change
 * and inspect it. SetUp creates a company with four accounts and two years of open periods, and
 * TearDown closes windows and clears the globals the window depends on. Writes go through tr() and
 * are committed at once, while states, counts, balances and expected sums are read over new
 * connections that see committed data alone. The last two methods work the window itself: one
 * opens it, the other selects a period and presses the button.
 */
#include "LibroDePeriodos.h"

#include "app/globals.h"
#include "core/Application.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "periods/w_proceso_abrir_cerrar_periodos.h"
#include "schema/GeneradorDeLibros.h"
#include "sheets/u_boton_imagen.h"
#include "sheets/vo_botones.h"
#include "support/celdas.h"
#include "testing/User.h"
#include "win/Keyboard.h"
#include "win/Window.h"

#include <QDate>
#include <QWidget>

#include <map>

namespace {
// Indexed by month number minus one. Period 13 has no entry here and is named apart in SetUp.
const char* const k_meses[] = {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio",
                               "Agosto", "Septiembre", "Octubre", "Noviembre", "Diciembre"};
}

void LibroDePeriodos::SetUp()
{
    QString tipo;
    // The accounts below need an account type, and whichever comes first will do. The test stops
    // here if the table has none.
    ASSERT_EQ(tr().select_into(QStringLiteral("SELECT FIRST 1 id_tipo_de_cuenta FROM tipos_de_cuenta"), {}, {tipo}), 0);
    ejecutar(QStringLiteral("INSERT INTO empresas (id_empresa, nombre, nit) VALUES (?, 'Periodos de Prueba, S.A.', '1-1')"), {empresa});
    for (const char* c : {"A", "B", "C", "D"})
        ejecutar(QStringLiteral("INSERT INTO cuentas_contables (id_cuenta_contable, idf_empresa, cuenta, nombre, nivel, "
                                "idf_tipo_de_cuenta) VALUES (?, ?, ?, ?, 1, ?)"),
                 {cuenta(c), empresa, cuenta(c), QStringLiteral("Cuenta ") + cuenta(c), tipo});
    ejecutar(QStringLiteral("INSERT INTO tipos_de_documento (id_tipo_de_documento, idf_empresa, nombre_corto, nombre) "
                            "VALUES ('T1', ?, 'PARTIDA', 'Partida de diario')"),
             {empresa});
    for (int ano : {2023, 2024}) {
        const QString llave = QString::number(ano);
        ejecutar(QStringLiteral("INSERT INTO periodos_anuales (id_periodo_anual, idf_empresa, ano, ano_fiscal_legal, nombre, "
                                "nombre_corto) VALUES (?, ?, ?, ?, ?, ?)"),
                 {llave, empresa, std::int16_t(ano), llave, QStringLiteral("Año fiscal ") + llave, llave});
        // Thirteen periods a year: twelve dated on the first of their month, and a closing one
        // dated 31 December. The sequence is year * 100 + period, so the last of 2023 is 202313
        // and still sorts before 202401.
        for (int c = 1; c <= 13; ++c) {
            const QString corto = c == 13 ? QStringLiteral("Cierre") : QString::fromLatin1(k_meses[c - 1]);
            ejecutar(QStringLiteral("INSERT INTO periodos_mensuales (id_periodo_mensual, idf_periodo_anual, idf_empresa, "
                                    "correlativo, secuencia, nombre_corto, nombre, mes, periodo_abierto) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'S')"),
                     {periodo(ano, c), llave, empresa, std::int16_t(c), ano * 100 + c, corto,
                      corto + QStringLiteral(" de ") + llave, c == 13 ? QDate(ano, 12, 31) : QDate(ano, c, 1)});
        }
    }
    // An administrator by default, because opening periods is refused to others. Tests about
    // permissions replace the name.
    qz::gs_usuario = QStringLiteral("admin");
    qz::gs_empresa = empresa;
    qz::gs_nombre_empresa = QStringLiteral("Periodos de Prueba, S.A.");
}

void LibroDePeriodos::TearDown()
{
    rt::Keyboard::release_all();
    {
        // A plain key lets go of the modifiers a chord left in the application's state.
        QWidget nadie;
        rt::testing::User::key(&nadie, Qt::Key_A);
    }
    // A test that stops at a failed ASSERT does not reach its own close, so windows may still be
    // open here. Posted events are run afterwards, before the globals are cleared.
    for (rt::Window* w : rt::Application::instance().open_windows())
        w->close();
    rt::Application::process_posted();
    qz::gs_empresa.clear();
    qz::gs_nombre_empresa.clear();
    qz::gs_usuario.clear();
}

// Commits after each statement, so that the window and the separate reading connections can see
// the result. A failed ASSERT leaves this helper alone; the calling test goes on, marked as
// failed.
void LibroDePeriodos::ejecutar(const QString& sql, const rt::Args& args)
{
    ASSERT_EQ(tr().execute(sql, args), 0) << sql.toStdString() << ": " << tr().sql_err_text().toStdString();
    ASSERT_EQ(tr().commit(), 0);
}

// Counts over a new connection, which leaves out work not yet committed. The result is -1 if no
// connection can be made, a value that no real count can equal.
std::int64_t LibroDePeriodos::contar(const QString& sql, const rt::Args& args)
{
    auto otra = conexion.database().connect();
    std::int64_t n = -1;
    if (otra) {
        EXPECT_EQ(otra->select_into(sql, args, {n}), 0) << sql.toStdString() << ": " << otra->sql_err_text().toStdString();
    }
    return n;
}

// Writes one document with its lines. The running number gives keys such as D1 and D2, and the
// date is copied from the period's own row so that the two agree.
void LibroDePeriodos::documento(const QString& en, const QList<Linea>& lineas)
{
    const QString id = QStringLiteral("D%1").arg(++documentos_);
    ejecutar(QStringLiteral("INSERT INTO documentos_contables (id_documento_contable, idf_empresa, idf_periodo_mensual, "
                            "secuencia_mes_fiscal, idf_tipo_de_documento, fecha) "
                            "SELECT ?, ?, ?, ?, 'T1', mes FROM periodos_mensuales WHERE id_periodo_mensual = ?"),
             {id, empresa, en, documentos_, en});
    // Raised inside the braced list, which is evaluated from left to right: the key and the line
    // number of the first line both use 1.
    int n = 0;
    for (const Linea& l : lineas)
        ejecutar(QStringLiteral("INSERT INTO detalles_de_documentos (id_detalle_de_documento, idf_documento_contable, "
                                "idf_empresa, linea, idf_cuenta_contable, debe, haber) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {QStringLiteral("%1-%2").arg(id).arg(++n), id, empresa, n, cuenta(l.cuenta),
                  rt::Decimal::parse(QString::fromLatin1(l.debe)).value_or(rt::Decimal()),
                  rt::Decimal::parse(QString::fromLatin1(l.haber)).value_or(rt::Decimal())});
}

// Maps account to balance as committed text. Keys are trimmed to compare equal with the names used
// in the tests, and an account without a row is simply absent, which is different from a balance
// of 0.00.
QMap<QString, QString> LibroDePeriodos::saldos(const QString& de)
{
    QMap<QString, QString> m;
    auto otra = conexion.database().connect();
    if (!otra)
        return m;
    rt::Statement s(*otra, QStringLiteral("SELECT idf_cuenta_contable, saldo FROM saldos_de_cuentas WHERE idf_periodo_mensual = ?"));
    EXPECT_EQ(s.open({de}), 0);
    QString c;
    rt::Decimal v;
    while (s.fetch({c, v}) == 0)
        m.insert(c.trimmed(), v.to_string());
    return m;
}

QString LibroDePeriodos::estado(const QString& de)
{
    auto otra = conexion.database().connect();
    QString e;
    if (otra) {
        EXPECT_EQ(otra->select_into(QStringLiteral("SELECT periodo_abierto FROM periodos_mensuales WHERE id_periodo_mensual = ?"),
                                    {de}, {e}),
                  0);
    }
    return e;
}

// Sets the state of all the company's periods directly in the table. The window's run is bypassed,
// so no balances are calculated or removed.
void LibroDePeriodos::estados(const QString& e)
{
    ejecutar(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = ? WHERE idf_empresa = ?"), {e, empresa});
}

QList<QMap<QString, QString>> LibroDePeriodos::sumas_corridas(const QStringList& periodos)
{
    QList<QMap<QString, QString>> todas;
    // Kept across the loop and not reset, so an account seen once stays in each later period. With
    // A 100 and B -100 followed by A 50 and C -50, the second map is A 150, B -100, C -50. The
    // periods must therefore come oldest first.
    std::map<QString, rt::Decimal> corriendo;
    auto otra = conexion.database().connect();
    if (!otra)
        return todas;
    for (const QString& p : periodos) {
        rt::Statement s(*otra, QStringLiteral("SELECT d.idf_cuenta_contable, SUM(d.debe - d.haber) FROM detalles_de_documentos d "
                                              "JOIN documentos_contables x ON x.id_documento_contable = d.idf_documento_contable "
                                              "WHERE x.idf_periodo_mensual = ? GROUP BY 1"));
        EXPECT_EQ(s.open({p}), 0);
        QString c;
        rt::Decimal suma;
        while (s.fetch({c, suma}) == 0)
            corriendo[c.trimmed()] += suma;
        QMap<QString, QString> m;
        rt::Decimal total;
        for (const auto& [k, v] : corriendo) {
            // Two decimals, to give the same text as the stored balances that these maps are
            // compared with.
            m.insert(k, v.rescaled(2).to_string());
            total += v;
        }
        EXPECT_TRUE(total.is_zero()) << p.toStdString() << ": the books balance";
        todas.append(m);
    }
    return todas;
}

// Creates a company with a year of documents starting in 2022 and sets its periods open, so that a
// run has them all to close. The global company is left alone: a test that opens the window on
// these books sets it.
QString LibroDePeriodos::libro_generado(std::int64_t lineas)
{
    qz::GeneradorDeLibros::Opciones o;
    o.ano_inicial = 2022;
    o.lineas = lineas;
    qz::GeneradorDeLibros::Resultado r;
    QString error;
    EXPECT_TRUE(qz::GeneradorDeLibros::generar(tr(), o, &error, &r)) << error.toStdString();
    EXPECT_EQ(tr().commit(), 0);
    EXPECT_EQ(tr().execute(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'S' WHERE idf_empresa = ?"), {r.id_empresa}), 0);
    EXPECT_EQ(tr().commit(), 0);
    return r.id_empresa;
}

// Sorted by year and then by number within the year, because callers take the list position as the
// period's place and add up balances in this order.
QStringList LibroDePeriodos::periodos_de_la_empresa(const QString& de)
{
    QStringList lista;
    rt::Statement s(tr(), QStringLiteral("SELECT m.id_periodo_mensual FROM periodos_mensuales m JOIN periodos_anuales a ON "
                                         "a.id_periodo_anual = m.idf_periodo_anual WHERE m.idf_empresa = ? ORDER BY a.ano, m.correlativo"));
    EXPECT_EQ(s.open({de}), 0);
    QString p;
    while (s.fetch({p}) == 0)
        lista.append(p.trimmed());
    return lista;
}

// The result is null if the opened window is not of the expected class, so callers check it before
// use.
w_proceso_abrir_cerrar_periodos* LibroDePeriodos::abrir()
{
    return dynamic_cast<w_proceso_abrir_cerrar_periodos*>(rt::Window::open(QStringLiteral("w_proceso_abrir_cerrar_periodos")));
}

// Rows count from 1, so 0 or less means that the window does not show the period. Any answers must
// be queued beforehand, since the click runs the whole change, questions included, before it
// returns.
void LibroDePeriodos::cambiar(w_proceso_abrir_cerrar_periodos& w, const QString& periodo)
{
    const int fila = fila_con(*w.dw_1(), QStringLiteral("id_periodo_mensual"), periodo);
    ASSERT_GT(fila, 0) << periodo.toStdString();
    ASSERT_EQ(w.dw_1()->set_row(fila), 1);
    rt::testing::User::click(w.uo_1()->boton(1));
}
