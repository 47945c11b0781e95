#include "db/Statement.h"
#include "db/Transaction.h"
#include "dw/DataStore.h"
#include "dw/DwDefinition.h"
#include "dw/DwRetriever.h"
#include "reports/n_definicion_de_reporte.h"
#include "reports/n_generador_de_reporte.h"
#include "reports/n_lector_de_libros.h"
#include "schema/GeneradorDeLibros.h"
#include "threads/ReadThreads.h"
#include "support/quarzmain/ConexionDePrueba.h"

#include <gtest/gtest.h>

#include <QHash>

#include <memory>

namespace {

// The ledger's, the journal's and the trial balance's rows come from readers in code; their
// SQL still says what they are. Both must give the same rows, value by value and in the same order, for every kind of range.
class LectoresDeLibrosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        conexion_ = std::make_unique<ConexionDePrueba>(TestDatabase::Content::Schema);
        rt::Transaction& tr = *conexion_->transaction();
        qz::GeneradorDeLibros::Opciones o;
        o.ano_inicial = 2024;
        o.anos = 2; // the first year closed, its balances stored
        o.lineas = 1500;
        o.semilla = 11;
        QString error;
        ASSERT_TRUE(qz::GeneradorDeLibros::generar(tr, o, &error)) << error.toStdString();
        rt::Value empresa;
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT id_empresa FROM empresas"), {}, {empresa}), 0);
        empresa_ = empresa.to_string();
        // A voided document, and a line and a document without a description.
        ASSERT_EQ(tr.execute(QStringLiteral(
                      "UPDATE documentos_contables SET estado_del_documento = 'N' WHERE id_documento_contable = "
                      "(SELECT MIN(d.id_documento_contable) FROM documentos_contables d JOIN v_periodos_ordenados p "
                      "ON p.id_periodo_mensual = d.idf_periodo_mensual WHERE p.orden = 202504)")),
                  0);
        ASSERT_EQ(tr.execute(QStringLiteral(
                      "UPDATE detalles_de_documentos SET descripcion = NULL WHERE id_detalle_de_documento = "
                      "(SELECT MAX(id_detalle_de_documento) FROM detalles_de_documentos)")),
                  0);
        ASSERT_EQ(tr.execute(QStringLiteral(
                      "UPDATE documentos_contables SET descripcion = NULL WHERE id_documento_contable = "
                      "(SELECT MAX(idf_documento_contable) FROM detalles_de_documentos WHERE descripcion IS NULL)")),
                  0);
        ASSERT_EQ(tr.commit(), 0);
    }

    QString periodo(int orden)
    {
        rt::Value id;
        EXPECT_EQ(conexion_->transaction()->select_into(
                      QStringLiteral("SELECT id_periodo_mensual FROM v_periodos_ordenados WHERE orden = ?"), {orden}, {id}),
                  0);
        return id.to_string();
    }

    // Each row as its values' texts, null apart.
    static QStringList fila(const QList<rt::Value>& valores)
    {
        QStringList r;
        for (const rt::Value& v : valores)
            r << (v.is_null() ? QStringLiteral("<nulo>") : v.to_string());
        return r;
    }

    void comparar(const char* clase, const QHash<QString, rt::Value>& valores, qsizetype* filas)
    {
        rt::Transaction& tr = *conexion_->transaction();
        QString error;
        const auto d = n_definicion_de_reporte::cargar(QString::fromLatin1(clase), &error);
        ASSERT_TRUE(d) << error.toStdString();
        const auto def = n_generador_de_reporte::generar(*d, {}, {}, &error);
        ASSERT_TRUE(def) << error.toStdString();
        ASSERT_TRUE(def->row_source);
        rt::Args args;
        for (const auto& a : def->arguments)
            args << valores.value(a.name);

        QString sql;
        rt::Args posicionales;
        ASSERT_TRUE(rt::DwRetriever::bind_arguments(*def, args, &sql, &posicionales, &error)) << error.toStdString();
        QList<QStringList> esperadas;
        {
            rt::Statement st(tr, sql);
            ASSERT_EQ(st.open(posicionales), 0) << tr.sql_err_text().toStdString();
            QList<rt::Value> f;
            while (st.fetch(f) == 0)
                esperadas << fila(f);
            ASSERT_EQ(tr.sql_code(), 100) << tr.sql_err_text().toStdString();
        }
        *filas = esperadas.size();
        rt::DataStore ds;
        ds.create(def);
        ds.set_trans_object(&tr);
        ASSERT_EQ(ds.retrieve(args), esperadas.size()) << tr.sql_err_text().toStdString();
        for (int r = 1; r <= ds.row_count(); ++r) {
            QList<rt::Value> f;
            for (int c = 1; c <= def->column_count(); ++c)
                f << ds.get_item(r, QStringLiteral("#%1").arg(c));
            ASSERT_EQ(fila(f), esperadas[r - 1]) << "fila " << r;
        }
        tr.commit();
    }

    void TearDown() override { rt::ReadThreads::set_helpers(-1); }

    std::unique_ptr<ConexionDePrueba> conexion_;
    QString empresa_;
};

TEST_F(LectoresDeLibrosTest, GivesTheRowsOfItsSqlForEveryKindOfRange)
{
    struct Caso {
        const char* nombre;
        int desde, hasta;             // periods' order; 0: a period that does not exist
        const char *inicial, *final_; // account codes, "" for none
        bool reabrir = false;         // the closing's stored balances taken off the list first
    };
    const Caso casos[] = {
        {"el año abierto entero, desde el cierre guardado", 202501, 202512, "", ""},
        {"meses del medio: las líneas anteriores suman al saldo", 202503, 202506, "", ""},
        {"de un año al otro, con el periodo de cierre", 202410, 202502, "", ""},
        {"solo unas cuentas", 202502, 202504, "1", "2"},
        {"la caja y los bancos: cada cuenta por su índice", 202501, 202512, "1.1.01", "1.1.01.99"},
        {"casi todas las cuentas: las líneas de las demás quedan fuera", 202501, 202512, "1.1.02", "9"},
        {"todo el libro: ningún documento fuera de los periodos leídos", 202401, 202513, "", ""},
        {"todo el libro, casi todas las cuentas", 202401, 202513, "1.1.02", "9"},
        {"sin cierre guardado", 202502, 202505, "", "", true},
        {"un periodo inicial que no existe", 0, 202503, "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.reabrir) {
            ASSERT_EQ(conexion_->transaction()->execute(QStringLiteral("DELETE FROM saldos_al_dia")), 0);
        }
        // On the reading thread alone and with helpers sorting and writing: the same rows.
        for (const int ayudantes : {0, 4})
        for (const char* clase : {"wr_libro_mayor_con_acumulado", "wr_libro_diario_V190124", "wr_balance_de_saldos"}) {
            SCOPED_TRACE(testing::Message() << clase << ", " << ayudantes << " helpers");
            rt::ReadThreads::set_helpers(ayudantes);
            qsizetype filas = 0;
            comparar(clase, {{QStringLiteral("empresa"), empresa_},
                  {QStringLiteral("periodo_inicio"), c.desde ? rt::Value(periodo(c.desde)) : rt::Value(QStringLiteral("no-existe"))},
                  {QStringLiteral("periodo_final"), periodo(c.hasta)},
                  {QStringLiteral("cuenta_inicial"), QString::fromLatin1(c.inicial)},
                  {QStringLiteral("cuenta_final"), QString::fromLatin1(c.final_)}}, &filas);
            // Without a first period only the ledger has rows: the lines up to the last.
            EXPECT_EQ(filas > 0, c.desde != 0 || QByteArray(clase).contains("mayor"));
        }
    }
}

// A statement that does not prepare (a database of another version) is a failure with the
// database's reason, not a read of columns that are not there.
TEST_F(LectoresDeLibrosTest, AnAmountCheckOnAStatementThatDoesNotPrepareFails)
{
    rt::Transaction& tr = *conexion_->transaction();
    EXPECT_FALSE(n_lector_de_libros::en_centesimos(tr, QStringLiteral("SELECT debe FROM tabla_que_no_existe"), {0}));
    EXPECT_TRUE(tr.sql_err_text().contains(QStringLiteral("TABLA_QUE_NO_EXISTE"), Qt::CaseInsensitive))
        << tr.sql_err_text().toStdString();
    EXPECT_TRUE(n_lector_de_libros::en_centesimos(tr, QStringLiteral("SELECT debe, haber FROM detalles_de_documentos"), {0, 1}));
}

} // namespace
