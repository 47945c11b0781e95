#include "LibrosComparados.h"

#include <QSet>

#include <vector>

namespace {

// The quadratic reconciliation reads each period's lines once, classes them by a table of the
// accounts made once per statement and walks the year a period after another. On books whose
// counterparts have quadratic accounts of their own, of their parent and of none, each class
// gives, row by row and value by value, what its former text gave (kept beside these tests as
// anterior_<file>.sql), and its figures add up as the reconciliation must.
class ConciliacionCuadraticaTest : public LibrosComparados {
protected:
    void SetUp() override
    {
        LibrosComparados::SetUp();
        if (HasFatalFailure())
            return;
        rt::Transaction& tr = *conexion_->transaction();
        for (const auto& [codigo, nombre] : {std::pair{"1000", "Cobros a clientes"}, std::pair{"6100", "Pagos a proveedores"},
                                             std::pair{"6200", "Otros pagos"}}) {
            ASSERT_EQ(tr.execute(QStringLiteral("INSERT INTO cuentas_cuadraticas (idf_empresa, id_cuenta_cuadratica, nombre_corto, nombre) "
                                                "VALUES (?, ?, ?, ?)"),
                                 {empresa_, QString::fromLatin1(codigo), QString::fromLatin1(codigo), QString::fromUtf8(nombre)}),
                      0)
                << tr.sql_err_text().toStdString();
        }
        // The two counterparts most used beside a bank account: the first takes its parent's
        // account (those above it have others, greater and smaller, which the nearest hides),
        // the second has one of its own; every other counterpart stays without one.
        QStringList cuentas;
        {
            rt::Statement st(tr, QStringLiteral("SELECT FIRST 2 dd.idf_cuenta_contable FROM detalles_de_documentos dd "
                                                "WHERE dd.idf_empresa = ? AND dd.idf_cuenta_contable NOT IN "
                                                "(SELECT b.idf_cuenta_contable FROM cuentas_bancarias b) "
                                                "AND EXISTS (SELECT 1 FROM detalles_de_documentos bl JOIN cuentas_bancarias b "
                                                "ON b.idf_cuenta_contable = bl.idf_cuenta_contable "
                                                "WHERE bl.idf_documento_contable = dd.idf_documento_contable) "
                                                "GROUP BY dd.idf_cuenta_contable ORDER BY COUNT(*) DESC, dd.idf_cuenta_contable"));
            ASSERT_EQ(st.open({empresa_}), 0) << tr.sql_err_text().toStdString();
            QList<rt::Value> fila;
            while (st.fetch(fila) == 0)
                cuentas << fila.value(0).to_string();
        }
        ASSERT_EQ(cuentas.size(), 2);
        const QString padre = QStringLiteral("(SELECT c.idf_cuenta_padre FROM cuentas_contables c WHERE c.id_cuenta_contable = %1)");
        const QString uno = padre.arg(QStringLiteral("?"));
        const QString arriba[] = {uno, padre.arg(uno), padre.arg(padre.arg(uno))};
        const struct {
            const char* codigo;
            QString cuenta;
            int cual;
        } asignaciones[] = {{"6100", arriba[0], 0}, {"6200", arriba[1], 0}, {"1000", arriba[2], 0}, {"1000", QStringLiteral("?"), 1}};
        for (const auto& a : asignaciones) {
            ASSERT_EQ(tr.execute(QStringLiteral("UPDATE cuentas_contables SET idf_cuenta_cuadratica = ? WHERE id_cuenta_contable = %1").arg(a.cuenta),
                                 {QString::fromLatin1(a.codigo), cuentas[a.cual]}),
                      0)
                << tr.sql_err_text().toStdString();
        }
        ASSERT_EQ(tr.commit(), 0);
    }

    QHash<QString, rt::Value> valores(int ano, int correlativo)
    {
        return {{QStringLiteral("empresa"), empresa_},
                {QStringLiteral("periodo_inicio"), periodo(ano, correlativo)},
                {QStringLiteral("ano"), ano_fiscal(ano)}};
    }

    // What the bank accounts' ledger accounts moved in a period, in cents (debits in).
    std::int64_t movimiento_de_bancos(int ano, int correlativo)
    {
        rt::Value monto;
        EXPECT_EQ(conexion_->transaction()->select_into(
                      QStringLiteral("SELECT SUM(dd.debe - dd.haber) FROM documentos_contables d "
                                     "JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable "
                                     "WHERE d.idf_periodo_mensual = ? AND d.estado_del_documento = 'A' AND dd.idf_cuenta_contable IN "
                                     "(SELECT b.idf_cuenta_contable FROM cuentas_bancarias b WHERE b.idf_empresa = ?)"),
                      {periodo(ano, correlativo), empresa_}, {monto}),
                  0);
        conexion_->transaction()->commit();
        return centavos(monto.to_string());
    }

    static std::int64_t centavos(const QString& texto) { return qRound64(texto.toDouble() * 100); }
};

TEST_P(ConciliacionCuadraticaTest, EachClassGivesTheRowsOfItsFormerText)
{
    struct Caso {
        const char* clase;
        const char* anterior;
        bool mensual;
    };
    const Caso casos[] = {
        {"wr_ccuadratica_tipo_mes_v230619", "anterior_ccuadratica_mes.sql", true},
        {"wr_ccuadratica_det_mes_v230619", "anterior_ccuadratica_mes.sql", true},
        {"wr_ccuadratica_v230619", "anterior_ccuadratica_ano.sql", false},
        {"wr_ccuadratica_det_v230619", "anterior_ccuadratica_ano.sql", false},
    };
    QHash<QString, qsizetype> vistas;
    // Each year (the closed ones too); of the monthly classes its first period, the third (with
    // a voided document), the last of the year and the closing period.
    for (int ano = GetParam().generados ? ano_ - 2 : ano_; ano <= ano_; ++ano) {
        for (const Caso& c : casos) {
            const std::vector<int> correlativos = c.mensual ? std::vector<int>{1, 3, 12, 13} : std::vector<int>{1};
            for (int correlativo : correlativos) {
                SCOPED_TRACE(QStringLiteral("%1 %2 periodo %3").arg(QLatin1String(c.clase)).arg(ano).arg(correlativo).toStdString());
                const QString anterior = texto_de_prueba(c.anterior);
                ASSERT_FALSE(anterior.isEmpty()) << c.anterior;
                const QList<QStringList> antes = filas(QLatin1String(c.clase), anterior, valores(ano, correlativo));
                const QList<QStringList> ahora = filas(QLatin1String(c.clase), {}, valores(ano, correlativo));
                vistas[c.clase] += ahora.size();
                ASSERT_EQ(ahora.size(), antes.size());
                for (qsizetype i = 0; i < ahora.size(); ++i)
                    EXPECT_EQ(ahora[i].join(u'|').toStdString(), antes[i].join(u'|').toStdString()) << "fila " << i;
            }
        }
    }
    for (const Caso& c : casos)
        EXPECT_GT(vistas.value(QLatin1String(c.clase)), 0) << c.clase;
}

TEST_P(ConciliacionCuadraticaTest, TheYearIsItsMonthsAndEachMonthIsWhatTheBanksMoved)
{
    // Columns of the monthly rows: orden, periodo, tipo, fecha, documento, cuenta_cuadratica,
    // ingresos, egresos, id_documento_contable; the year's have neto before the key.
    const QList<QStringList> ano = filas(QStringLiteral("wr_ccuadratica_det_v230619"), {}, valores(ano_, 1));
    QSet<QString> cuentas;
    qsizetype vistas = 0;
    for (int correlativo = 1; correlativo <= 13; ++correlativo) {
        SCOPED_TRACE(correlativo);
        const QList<QStringList> mes = filas(QStringLiteral("wr_ccuadratica_det_mes_v230619"), {}, valores(ano_, correlativo));
        QList<QStringList> del_ano;
        for (const QStringList& f : ano)
            if (f.value(0) == QString::number(ano_ * 100 + correlativo))
                del_ano << f;
        ASSERT_EQ(del_ano.size(), mes.size());
        std::int64_t neto = 0;
        for (qsizetype i = 0; i < mes.size(); ++i) {
            const QStringList& m = mes[i];
            const QStringList& a = del_ano[i];
            EXPECT_EQ((a.mid(0, 8) << a.value(9)).join(u'|').toStdString(), m.join(u'|').toStdString()) << "fila " << i;
            EXPECT_EQ(centavos(a.value(8)), centavos(m.value(6)) - centavos(m.value(7))) << "fila " << i;
            EXPECT_TRUE(centavos(m.value(6)) == 0 || centavos(m.value(7)) == 0) << "fila " << i;
            EXPECT_NE(centavos(m.value(6)) - centavos(m.value(7)), 0) << "fila " << i;
            neto += centavos(m.value(6)) - centavos(m.value(7));
            cuentas << m.value(5);
        }
        vistas += mes.size();
        EXPECT_EQ(neto, movimiento_de_bancos(ano_, correlativo));
    }
    EXPECT_EQ(vistas, ano.size());
    // Counterparts without a quadratic account are listed, never dropped, beside those classed
    // by their own account and by their parent's (which hides those above it).
    for (const char* cuenta : {"Sin cuenta cuadrática", "1000 Cobros a clientes", "6100 Pagos a proveedores"})
        EXPECT_TRUE(cuentas.contains(QString::fromUtf8(cuenta))) << cuenta;
}

INSTANTIATE_TEST_SUITE_P(Libros, ConciliacionCuadraticaTest,
                         ::testing::Values(LibrosDeComparacion{"demostracion", false}, LibrosDeComparacion{"generados", true}),
                         [](const ::testing::TestParamInfo<LibrosDeComparacion>& i) { return std::string(i.param.nombre); });

} // namespace
