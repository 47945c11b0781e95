#include "TextoAnteriorTest.h"

#include <gtest/gtest.h>

namespace {

// The summaries that read a range's lines in one walk from the periods (and the balances before
// it from the stored closings) give, row by row and value by value, what their texts gave when
// they read the lines per account or per period.
class ResumenesDeUnaPasadaTest : public TextoAnteriorTest {};

TEST_P(ResumenesDeUnaPasadaTest, EachSummaryGivesTheRowsOfItsFormerText)
{
    struct Caso {
        const char* clase;
        const char* anterior; // the text it had
    };
    const Caso casos[] = {
        {"wr_estado_de_resultados", "anterior_wr_estado_de_resultados.sql"},
        {"wr_estado_de_resultados_ytd", "anterior_wr_estado_de_resultados_ytd.sql"},
        {"wr_estado_de_resultados_acumulado", "anterior_estado_de_resultados_por_mes.sql"},
        {"wr_crosstab_edr_interno_trimestre", "anterior_estado_de_resultados_por_mes.sql"},
        {"wr_neto_mensual_de_cuentas_por_ano", "anterior_cuentas_por_mes.sql"},
        {"wr_cargos_y_abonos_mensuales", "anterior_cuentas_por_mes.sql"},
        {"wr_saldos_mensuales_de_cuentas", "anterior_wr_saldos_mensuales_de_cuentas.sql"},
        {"wr_ecpn", "anterior_wr_ecpn.sql"},
        {"wr_estado_de_flujo_de_efectivo", "anterior_wr_estado_de_flujo_de_efectivo.sql"},
        {"wr_estado_de_origen_y_aplicacion", "anterior_wr_estado_de_origen_y_aplicacion.sql"},
        {"wr_balance_de_saldos_puc", "anterior_balance_de_saldos_puc.sql"},
        {"wr_bal_saldos_puc_presentacion", "anterior_balance_de_saldos_puc_resumen.sql"},
        {"wr_balance_general", "anterior_wr_balance_general.sql"},
        {"wr_libro_inventarios", "anterior_wr_balance_general.sql"},
        {"wr_balance_general_06meses", "anterior_wr_balance_general_06meses.sql"},
        {"wr_crosstab_cashflow_trimestre", "anterior_wr_crosstab_cashflow_trimestre.sql"},
        {"wr_estado_de_resultados_sucursal", "anterior_wr_estado_de_resultados_sucursal.sql"},
        {"wr_libro_mayor_resumido", "anterior_wr_libro_mayor_resumido.sql"},
    };
    // Each year: its whole range (the closing period with its closing posted), a range inside it
    // starting after its first period, and a middle period for the year to date; the deepest
    // level and the second.
    for (int ano = GetParam().generados ? ano_ - 2 : ano_; ano <= ano_; ++ano) {
        for (int nivel : {niveles_, 2}) {
            for (const auto& [inicio, final_] : {std::pair{1, 13}, std::pair{4, 7}}) {
                const QHash<QString, rt::Value> valores{{QStringLiteral("empresa"), empresa_},
                                                        {QStringLiteral("periodo_inicio"), periodo(ano, inicio)},
                                                        {QStringLiteral("periodo_final"), periodo(ano, final_)},
                                                        {QStringLiteral("ano"), ano_fiscal(ano)},
                                                        {QStringLiteral("nivel"), nivel},
                                                        {QStringLiteral("cuentabancaria"), rt::Value()},
                                                        {QStringLiteral("cuenta_inicial"), rt::Value()},
                                                        {QStringLiteral("cuenta_final"), rt::Value()}};
                for (const Caso& c : casos) {
                    SCOPED_TRACE(QStringLiteral("%1 %2 nivel %3 de %4 a %5").arg(QLatin1String(c.clase)).arg(ano).arg(nivel).arg(inicio).arg(final_).toStdString());
                    comparar(QLatin1String(c.clase), QLatin1String(c.anterior), valores);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Libros, ResumenesDeUnaPasadaTest,
                         ::testing::Values(Libros{"demostracion", false}, Libros{"generados", true}),
                         [](const ::testing::TestParamInfo<Libros>& i) { return std::string(i.param.nombre); });

} // namespace
