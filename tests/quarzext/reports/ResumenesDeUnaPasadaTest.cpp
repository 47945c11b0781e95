#include "LibrosComparados.h"
#include "support/consultas.h"

#include <QDate>
#include <QSet>

namespace {

// The summaries that read a range's lines in one walk from the periods (and the balances before
// it from the stored closings) give, row by row and value by value, what their texts gave when
// they read the lines per account or per period. The texts they had are kept beside these tests
// (anterior_<file>.sql) as the reference.
using Libros = LibrosDeComparacion;

class ResumenesDeUnaPasadaTest : public LibrosComparados {};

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
        {"wr_balance_general_con_porcentaje", "anterior_wr_balance_general.sql"},
        {"wr_libro_inventarios", "anterior_wr_balance_general.sql"},
        {"wr_balance_general_06meses", "anterior_wr_balance_general_06meses.sql"},
        {"wr_crosstab_cashflow_trimestre", "anterior_wr_crosstab_cashflow_trimestre.sql"},
        {"wr_estado_de_resultados_sucursal", "anterior_wr_estado_de_resultados_sucursal.sql"},
        {"wr_libro_mayor_resumido", "anterior_wr_libro_mayor_resumido.sql"},
        {"wr_libro_mayor_resumido_portrait", "anterior_wr_libro_mayor_resumido.sql"},
        {"wr_libro_diario_resumido", "anterior_wr_libro_diario_resumido.sql"},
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
    // The cash flow of each bank account that moved in the year alone: another bank's lines
    // count as money in or out.
    rt::Transaction& tr = *conexion_->transaction();
    const QStringList bancos =
        texto_de(tr,
                 QStringLiteral("SELECT LIST(b.id_cuentabancaria, '|') FROM cuentas_bancarias b WHERE b.idf_empresa = ? AND EXISTS "
                                "(SELECT 1 FROM detalles_de_documentos dd JOIN documentos_contables d ON d.id_documento_contable = "
                                "dd.idf_documento_contable JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual "
                                "WHERE dd.idf_cuenta_contable = b.idf_cuenta_contable AND pm.idf_periodo_anual = ?)"),
                 {empresa_, ano_fiscal(ano_)})
            .split(u'|', Qt::SkipEmptyParts);
    ASSERT_FALSE(bancos.isEmpty());
    for (const QString& banco : bancos) {
        SCOPED_TRACE(banco.toStdString());
        comparar(QStringLiteral("wr_crosstab_cashflow_trimestre"), QStringLiteral("anterior_wr_crosstab_cashflow_trimestre.sql"),
                 {{QStringLiteral("empresa"), empresa_}, {QStringLiteral("ano"), ano_fiscal(ano_)},
                  {QStringLiteral("cuentabancaria"), banco}});
    }
}

// The open items of a side at a date, which find the credits that fall short in their list and
// the charges that their kept amounts give apart, give row by row and value by value what the
// procedure as migration 0059 made it gave reading every credit, and so does the ageing, which
// reads those charges in SQL: at month ends and around reversals of a paid charge and of a
// payment, with charges paid in full and in part, a credit that falls short and an advance.
// The list stays what the documents and their types say through applications, reversals and a
// type that changes side.
TEST_P(ResumenesDeUnaPasadaTest, OpenItemsAndTheAgeingGiveWhatReadingEveryCreditGave)
{
    rt::Transaction& tr = *conexion_->transaction();
    {
        QFile f(QStringLiteral(":/schema/0059_aplicaciones_hasta_la_reversion.sql"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(f.readAll());
        const QString cabeza = QStringLiteral("CREATE OR ALTER PROCEDURE pr_saldos_cxx (");
        const qsizetype desde = texto.indexOf(cabeza);
        const qsizetype hasta = texto.indexOf(QStringLiteral("\nEND^"), desde);
        ASSERT_TRUE(desde >= 0 && hasta > desde);
        const QString anterior = QStringLiteral("CREATE PROCEDURE pr_saldos_cxx_anterior (") +
                                 texto.mid(desde + cabeza.size(), hasta + 4 - desde - cabeza.size());
        ASSERT_EQ(tr.execute_immediate(anterior), 0) << tr.sql_err_text().toStdString();
        ASSERT_EQ(tr.commit(), 0);
    }
    QDate desde, hasta;
    ASSERT_EQ(tr.select_into(QStringLiteral("SELECT MIN(fecha), MAX(fecha) FROM documentos_contables WHERE idf_empresa = ?"),
                             {empresa_}, {desde, hasta}),
              0);
    // A credit of each side that falls short of its value: its first application halved (its
    // charge is then paid in part), and an advance applied to nothing.
    for (const char* lado : {"P", "C"}) {
        ASSERT_EQ(tr.execute(QStringLiteral("UPDATE aplicaciones_de_documentos SET valor = ROUND(valor / 2, 2), "
                                            "valor_base = ROUND(valor_base / 2, 2) WHERE id_aplicacion_de_documento = "
                                            "(SELECT FIRST 1 a.id_aplicacion_de_documento FROM aplicaciones_de_documentos a "
                                            "JOIN documentos_contables d ON d.id_documento_contable = a.idf_documento_contable "
                                            "JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento "
                                            "WHERE a.idf_empresa = ? AND t.lado_cxx = ? AND a.valor > 1 "
                                            "ORDER BY a.fecha, a.id_aplicacion_de_documento)"),
                             {empresa_, QString::fromLatin1(lado)}),
                  0)
            << tr.sql_err_text().toStdString();
        ASSERT_EQ(tr.execute(QStringLiteral("INSERT INTO documentos_contables (id_documento_contable, idf_empresa, idf_periodo_mensual, "
                                            "secuencia_mes_fiscal, idf_tipo_de_documento, fecha, numero, nit, valor, descripcion) "
                                            "SELECT FIRST 1 'ANT' || t.lado_cxx, d.idf_empresa, d.idf_periodo_mensual, "
                                            "980000 + ASCII_VAL(t.lado_cxx), d.idf_tipo_de_documento, d.fecha, 'A' || t.lado_cxx, d.nit, "
                                            "1234.56, 'Anticipo de prueba' FROM documentos_contables d "
                                            "JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento "
                                            "WHERE d.idf_empresa = ? AND t.lado_cxx = ? AND t.efecto_cxx = 'B' ORDER BY d.fecha DESC"),
                             {empresa_, QString::fromLatin1(lado)}),
                  0)
            << tr.sql_err_text().toStdString();
    }
    // A charge paid in full by one credit, and a payment applied in full to one charge, each
    // reversed ten days after the application (in a month of the books): the charge's payment
    // stands in the company's favour from the reversal on, and the paid charge is open again.
    QList<QDate> fechas;
    for (const char* efecto : {"A", "B"}) {
        QString documento, tipo, nit;
        QDate ultima;
        rt::Value valor;
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT FIRST 1 d.id_documento_contable, d.idf_tipo_de_documento, d.nit, d.valor, "
                                                "MAX(a.fecha) FROM documentos_contables d "
                                                "JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento "
                                                "JOIN aplicaciones_de_documentos a ON %1 = d.id_documento_contable "
                                                "WHERE d.idf_empresa = ? AND t.efecto_cxx = ? AND d.estado_del_documento = 'A' "
                                                "AND d.idf_reversion IS NULL AND d.idf_documento_revertido IS NULL "
                                                "GROUP BY 1, 2, 3, 4 HAVING COUNT(*) = 1 AND SUM(a.valor_base) = d.valor "
                                                "ORDER BY MAX(a.fecha) DESC")
                                     .arg(QLatin1String(*efecto == 'A' ? "a.idf_documento_aplicado" : "a.idf_documento_contable")),
                                 {empresa_, QString::fromLatin1(efecto)}, {documento, tipo, nit, valor, ultima}),
                  0)
            << tr.sql_err_text().toStdString();
        const QDate fecha = std::min(ultima.addDays(10), hasta);
        ASSERT_EQ(tr.execute(QStringLiteral("INSERT INTO documentos_contables (id_documento_contable, idf_empresa, idf_periodo_mensual, "
                                            "secuencia_mes_fiscal, idf_tipo_de_documento, fecha, numero, nit, valor, descripcion, "
                                            "idf_documento_revertido) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'Reversión de prueba', ?)"),
                             {QStringLiteral("REV") + QLatin1String(efecto), empresa_, periodo(fecha.year(), fecha.month()),
                              std::int32_t(990000 + *efecto), tipo, fecha, QStringLiteral("R") + QLatin1String(efecto), nit, valor,
                              documento}),
                  0)
            << tr.sql_err_text().toStdString();
        fechas << ultima.addDays(-1) << ultima << fecha.addDays(-1) << fecha;
    }
    ASSERT_EQ(tr.commit(), 0);
    for (QDate d(desde.year(), desde.month(), 1); d <= hasta; d = d.addMonths(1))
        fechas << d.addMonths(1).addDays(-1);

    const QString items = QStringLiteral("SELECT * FROM %1(?, ?, ?) ORDER BY id_documento_base");
    // The ageing as it read every open item through the procedure.
    const QString antiguedad = texto_de_prueba("anterior_wr_bas_cxx.sql");
    ASSERT_FALSE(antiguedad.isEmpty());
    QSet<QString> parciales, creditos, reversiones;
    for (const QString& lado : {QStringLiteral("P"), QStringLiteral("C")}) {
        for (const QDate& al : std::as_const(fechas)) {
            SCOPED_TRACE((lado + u' ' + al.toString(Qt::ISODate)).toStdString());
            const QList<QStringList> antes = filas_de(items.arg(QStringLiteral("pr_saldos_cxx_anterior")), {empresa_, lado, al});
            const QList<QStringList> ahora = filas_de(items.arg(QStringLiteral("pr_saldos_cxx")), {empresa_, lado, al});
            ASSERT_EQ(ahora.size(), antes.size());
            for (qsizetype i = 0; i < ahora.size(); ++i) {
                EXPECT_EQ(ahora[i].join(u'|').toStdString(), antes[i].join(u'|').toStdString()) << "fila " << i;
                const QString& id = ahora[i].value(4);
                if (ahora[i].value(12).startsWith(u'-'))
                    creditos.insert(id);
                else if (ahora[i].value(11) != QStringLiteral("0.00"))
                    parciales.insert(id);
                if (id.startsWith(QStringLiteral("REV")))
                    reversiones.insert(id);
            }
            const QHash<QString, rt::Value> valores{{QStringLiteral("empresa"), empresa_}, {QStringLiteral("fecha_final"), al}};
            const QList<QStringList> reporte = filas(QStringLiteral("wr_bas_cxx"), {}, valores, lado);
            const QList<QStringList> reporte_antes =
                filas(QStringLiteral("wr_bas_cxx"), QString(antiguedad).replace(QStringLiteral("pr_saldos_cxx("), QStringLiteral("pr_saldos_cxx_anterior(")),
                      valores, lado);
            ASSERT_EQ(reporte.size(), reporte_antes.size());
            for (qsizetype i = 0; i < reporte.size(); ++i)
                EXPECT_EQ(reporte[i].join(u'|').toStdString(), reporte_antes[i].join(u'|').toStdString()) << "fila " << i;
        }
    }
    EXPECT_EQ(creditos_pendientes_errados(tr), 0);
    EXPECT_GE(numero_de(tr, QStringLiteral("SELECT COUNT(*) FROM creditos_pendientes_cxx")), 2) << "at least the advances";
    ASSERT_EQ(tr.execute(QStringLiteral("UPDATE tipos_de_documento SET lado_cxx = IIF(lado_cxx = 'P', 'C', 'P') WHERE id_tipo_de_documento = "
                                        "(SELECT idf_tipo_de_documento FROM documentos_contables WHERE id_documento_contable = 'ANTP')")),
              0)
        << tr.sql_err_text().toStdString();
    EXPECT_EQ(creditos_pendientes_errados(tr), 0) << "after a type changed side";
    ASSERT_EQ(tr.rollback(), 0);
    EXPECT_FALSE(parciales.isEmpty()) << "some charge is paid in part";
    EXPECT_TRUE(creditos.contains(QStringLiteral("ANTP")) && creditos.contains(QStringLiteral("ANTC"))) << "the advances are open";
    EXPECT_TRUE(reversiones.isEmpty()) << "a reversal is never an open item";
}

INSTANTIATE_TEST_SUITE_P(Libros, ResumenesDeUnaPasadaTest,
                         ::testing::Values(Libros{"demostracion", false}, Libros{"generados", true}),
                         [](const ::testing::TestParamInfo<Libros>& i) { return std::string(i.param.nombre); });

} // namespace
