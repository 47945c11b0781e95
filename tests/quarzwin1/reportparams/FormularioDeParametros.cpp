/*
 * Sets the stage for the tests of the report parameter form and gives them helpers to run SQL,
 * find a period and work the window. SetUp reads the first company, copies its data to the
 * program's globals and fixes the clock; TearDown undoes both, so nothing leaks into the next
 * test. abrir queues the user's actions before it opens the window, because they run while the
 * opening call is still in progress.
 */
#include "FormularioDeParametros.h"

#include "app/globals.h"
#include "app/n_empresa_actual.h"
#include "core/Application.h"
#include "core/Clock.h"
#include "db/Transaction.h"
#include "reportparams/wp_basica.h"
#include "services/n_parametros_de_reportes.h"
#include "testing/Answers.h"

void FormularioDeParametros::SetUp()
{
    QString mascara, moneda;
    bool sin_moneda = false;
    ASSERT_EQ(tr().select_into(QStringLiteral("SELECT FIRST 1 id_empresa, mascara_cuenta, idf_moneda FROM empresas ORDER BY id_empresa"),
                               {}, {empresa, mascara, rt::Into(moneda, &sin_moneda)}),
              0);
    qz::gs_usuario = QStringLiteral("admin");
    qz::gs_empresa = empresa;
    qz::gs_moneda_empresa = moneda;
    qz::gs_mascara_cuenta = mascara;
    QString edicion, patron;
    // Only the number of account levels is kept; the two texts derived from the mask are dropped.
    n_empresa_actual::convertir_mascara(mascara, edicion, patron, &qz::gi_niveles_cuenta);
    std::int32_t ultimo = 0;
    // The year is stored as text, so it is cast to get the largest number and not the last string.
    ASSERT_EQ(tr().select_into(QStringLiteral("SELECT MAX(CAST(ano_fiscal_legal AS INTEGER)) FROM periodos_anuales WHERE idf_empresa = ?"),
                               {empresa}, {ultimo}),
              0);
    ano = ultimo;
    rt::Clock::set_fixed(QDateTime(QDate(ano, 5, 10), QTime(9, 0)));
}

void FormularioDeParametros::TearDown()
{
    rt::Clock::set_fixed(std::nullopt);
    qz::gs_usuario.clear();
    qz::gs_empresa.clear();
    qz::gs_moneda_empresa.clear();
    qz::gs_mascara_cuenta.clear();
    qz::gi_niveles_cuenta = 0;
}

void FormularioDeParametros::ejecutar(const QString& sql, const rt::Args& args)
{
    ASSERT_EQ(tr().execute(sql, args), 0) << tr().sql_err_text().toStdString();
    ASSERT_EQ(tr().commit(), 0);
}

std::int64_t FormularioDeParametros::contar(const QString& sql, const rt::Args& args)
{
    // Starts at -1 so that a failed select cannot be taken for a count of zero.
    std::int64_t n = -1;
    EXPECT_EQ(tr().select_into(sql, args, {n}), 0) << tr().sql_err_text().toStdString();
    return n;
}

rt::Object* FormularioDeParametros::abrir(n_parametros_de_reportes& parametros, rt::testing::Answers& usuario,
                                          const std::function<void(wp_basica&)>& trabajo, int cajas)
{
    // trabajo is captured by reference, which holds because the window is worked before abrir
    // returns.
    usuario.drive(QStringLiteral("wp_basica"), [&trabajo](rt::Window& w) {
        auto* ventana = dynamic_cast<wp_basica*>(&w);
        ASSERT_NE(ventana, nullptr);
        trabajo(*ventana);
    });
    for (int i = 0; i < cajas; ++i)
        usuario.box(1);
    rt::Window::open_response(QStringLiteral("wp_basica"), rt::Value(static_cast<rt::Object*>(&parametros)));
    return rt::Application::instance().message().object_parm.get();
}

QString FormularioDeParametros::periodo(int de, int correlativo)
{
    QString llave;
    // The legal year is compared as text and the position as a 16-bit integer. If no period
    // matches, the expectation fails and the key returned is empty.
    EXPECT_EQ(tr().select_into(QStringLiteral("SELECT p.id_periodo_mensual FROM periodos_mensuales p JOIN periodos_anuales a "
                                              "ON a.id_periodo_anual = p.idf_periodo_anual WHERE p.idf_empresa = ? "
                                              "AND a.ano_fiscal_legal = ? AND p.correlativo = ?"),
                               {empresa, QString::number(de), std::int16_t(correlativo)}, {llave}),
              0);
    return llave;
}
