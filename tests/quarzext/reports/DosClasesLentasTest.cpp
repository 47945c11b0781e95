#include "LibrosComparados.h"

namespace {

// The accounts under their cash-flow class, read in one walk down the chart, and one account's
// chart over the periods, read from its lines once, give row by row and value by value what
// their texts gave when they walked the class view per account and read the lines again per
// period. The texts they had are kept beside these tests (anterior_<file>.sql).
using Libros = LibrosDeComparacion;

class DosClasesLentasTest : public LibrosComparados {
protected:
    void comparar(const char* clase, const char* archivo, const QHash<QString, rt::Value>& valores)
    {
        const QString anterior = texto_de_prueba(archivo);
        ASSERT_FALSE(anterior.isEmpty()) << archivo;
        const QList<QStringList> antes = filas(QLatin1String(clase), anterior, valores);
        const QList<QStringList> ahora = filas(QLatin1String(clase), {}, valores);
        EXPECT_FALSE(ahora.isEmpty());
        ASSERT_EQ(ahora.size(), antes.size());
        for (qsizetype i = 0; i < ahora.size(); ++i)
            EXPECT_EQ(ahora[i].join(u'|').toStdString(), antes[i].join(u'|').toStdString()) << "fila " << i;
    }
};

TEST_P(DosClasesLentasTest, TheCashFlowChartGivesTheRowsOfItsFormerText)
{
    const QHash<QString, rt::Value> valores{{QStringLiteral("empresa"), empresa_}};
    {
        SCOPED_TRACE("clases por el tipo");
        comparar("wr_nomenclatura_fde", "anterior_wr_nomenclatura_fde.sql", valores);
    }
    // An account's own class, the one its children take from it, and a grandchild's own class
    // under it, besides the ones the types imply.
    rt::Transaction& tr = *conexion_->transaction();
    rt::Value madre, nieto;
    ASSERT_EQ(tr.select_into(QStringLiteral("SELECT FIRST 1 m.id_cuenta_contable FROM cuentas_contables m WHERE m.idf_empresa = ? "
                                            "AND EXISTS (SELECT 1 FROM cuentas_contables h JOIN cuentas_contables n "
                                            "ON n.idf_cuenta_padre = h.id_cuenta_contable WHERE h.idf_cuenta_padre = m.id_cuenta_contable) "
                                            "ORDER BY m.cuenta"),
                             {empresa_}, {madre}),
              0);
    ASSERT_EQ(tr.select_into(QStringLiteral("SELECT FIRST 1 n.id_cuenta_contable FROM cuentas_contables h JOIN cuentas_contables n "
                                            "ON n.idf_cuenta_padre = h.id_cuenta_contable WHERE h.idf_cuenta_padre = ? ORDER BY n.cuenta"),
                             {madre}, {nieto}),
              0);
    ASSERT_EQ(tr.execute(QStringLiteral("UPDATE cuentas_contables SET clase_fde = 'I' WHERE id_cuenta_contable = ?"), {madre}), 0)
        << tr.sql_err_text().toStdString();
    ASSERT_EQ(tr.execute(QStringLiteral("UPDATE cuentas_contables SET clase_fde = 'F' WHERE id_cuenta_contable = ?"), {nieto}), 0)
        << tr.sql_err_text().toStdString();
    ASSERT_EQ(tr.commit(), 0);
    SCOPED_TRACE("clases propias y de la cuenta madre");
    comparar("wr_nomenclatura_fde", "anterior_wr_nomenclatura_fde.sql", valores);
}

TEST_P(DosClasesLentasTest, TheChartOfOneAccountGivesTheRowsOfItsFormerText)
{
    // The account with the most lines, and every top account with the branch below it.
    rt::Transaction& tr = *conexion_->transaction();
    QStringList cuentas;
    rt::Value cuenta;
    ASSERT_EQ(tr.select_into(QStringLiteral("SELECT FIRST 1 c.cuenta FROM detalles_de_documentos dd JOIN cuentas_contables c "
                                            "ON c.id_cuenta_contable = dd.idf_cuenta_contable WHERE dd.idf_empresa = ? "
                                            "GROUP BY c.cuenta ORDER BY COUNT(*) DESC, c.cuenta"),
                             {empresa_}, {cuenta}),
              0);
    cuentas << cuenta.to_string();
    {
        rt::Statement st(tr, QStringLiteral("SELECT cuenta FROM cuentas_contables WHERE idf_empresa = ? AND idf_cuenta_padre IS NULL "
                                            "ORDER BY cuenta"));
        ASSERT_EQ(st.open({empresa_}), 0) << tr.sql_err_text().toStdString();
        QList<rt::Value> fila;
        while (st.fetch(fila) == 0)
            cuentas << fila.constFirst().to_string();
    }
    tr.commit();
    ASSERT_GT(cuentas.size(), 1);
    // Each year whole (its closing period too) and a range inside it that starts after its first
    // period; on the generated books the years before are closed with their balances stored, and
    // a range runs from one year into the next.
    struct Rango {
        int ano_inicio, inicio, ano_final, final_;
    };
    QList<Rango> rangos;
    for (int ano = GetParam().generados ? ano_ - 2 : ano_; ano <= ano_; ++ano)
        rangos << Rango{ano, 1, ano, 13} << Rango{ano, 4, ano, 7};
    if (GetParam().generados)
        rangos << Rango{ano_ - 1, 6, ano_, 3};
    for (const Rango& r : rangos) {
        for (const QString& c : cuentas) {
            SCOPED_TRACE(QStringLiteral("%1 de %2-%3 a %4-%5").arg(c).arg(r.ano_inicio).arg(r.inicio).arg(r.ano_final).arg(r.final_).toStdString());
            comparar("wr_grafica_una_cuenta_periodo", "anterior_wr_grafica_una_cuenta_periodo.sql",
                     {{QStringLiteral("empresa"), empresa_},
                      {QStringLiteral("cuenta_inicial"), c},
                      {QStringLiteral("periodo_inicio"), periodo(r.ano_inicio, r.inicio)},
                      {QStringLiteral("periodo_final"), periodo(r.ano_final, r.final_)}});
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Libros, DosClasesLentasTest, ::testing::Values(Libros{"demostracion", false}, Libros{"generados", true}),
                         [](const ::testing::TestParamInfo<Libros>& i) { return std::string(i.param.nombre); });

} // namespace
