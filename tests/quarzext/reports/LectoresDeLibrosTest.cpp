#include "FilasDelLector.h"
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

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

namespace {

// The ledger's, the journal's, the listing of documents' and the trial balance's rows come from
// readers in code; their SQL still says what they are. Both must give the same rows, value by value and in the same order, for every kind of range.
class LectoresDeLibrosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        conexion_ = std::make_unique<ConexionDePrueba>(TestDatabase::Content::Schema);
        rt::Transaction& tr = *conexion_->transaction();
        QString error;
        ASSERT_TRUE(qz::GeneradorDeLibros::generar(tr, opciones(), &error)) << error.toStdString();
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

    virtual qz::GeneradorDeLibros::Opciones opciones() const
    {
        qz::GeneradorDeLibros::Opciones o;
        o.ano_inicial = 2024;
        o.anos = 2; // the first year closed, its balances stored
        o.lineas = 1500;
        o.semilla = 11;
        return o;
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
        // A cross-tab's rows are those of its source.
        const auto def = d->cruzado ? n_generador_de_reporte::generar_origen(*d, &error)
                                    : n_generador_de_reporte::generar(*d, {}, {}, &error);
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
        const QList<QList<rt::Value>> leidas = filas_del_lector(tr, def, args);
        ASSERT_EQ(leidas.size(), esperadas.size()) << tr.sql_err_text().toStdString();
        for (qsizetype r = 0; r < leidas.size(); ++r)
            ASSERT_EQ(fila(leidas[r]), esperadas[r]) << "fila " << r + 1;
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
    // Documents dated outside their periods: the ledger by dates takes them at their dates,
    // those before the range still only in the previous balance.
    rt::Transaction& tr = *conexion_->transaction();
    for (const auto& [orden, fecha] : {std::pair{202503, "2025-02-10"}, std::pair{202502, "2025-04-20"},
                                       std::pair{202412, "2025-01-05"}, std::pair{202501, "2024-12-31"}})
        ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET fecha = ? WHERE id_documento_contable = "
                                            "(SELECT MAX(id_documento_contable) FROM documentos_contables WHERE "
                                            "idf_periodo_mensual = ? AND estado_del_documento = 'A')"),
                             {QString::fromLatin1(fecha), periodo(orden)}),
                  0);
    ASSERT_EQ(tr.commit(), 0);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.reabrir) {
            ASSERT_EQ(conexion_->transaction()->execute(QStringLiteral("DELETE FROM saldos_al_dia")), 0);
        }
        // On the reading thread alone and with helpers sorting and writing: the same rows.
        for (const int ayudantes : {0, 4})
        for (const char* clase : {"wr_libro_mayor_con_acumulado", "wr_libro_mayor_orden_fechas", "wr_libro_diario_V190124",
                                  "wr_libro_diario_landscape_orden_doctos", "wr_listado_un_periodo", "wr_balance_de_saldos"}) {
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
    // The listing of one bank account's documents.
    rt::Value banco;
    ASSERT_EQ(tr.select_into(QStringLiteral("SELECT FIRST 1 idf_cuentabancaria FROM documentos_contables "
                                            "WHERE idf_cuentabancaria IS NOT NULL GROUP BY idf_cuentabancaria ORDER BY COUNT(*) DESC"),
                             {}, {banco}),
              0);
    ASSERT_FALSE(banco.is_null());
    for (const int ayudantes : {0, 4}) {
        SCOPED_TRACE(testing::Message() << "wr_listado_un_periodo de un banco, " << ayudantes << " helpers");
        rt::ReadThreads::set_helpers(ayudantes);
        qsizetype filas = 0;
        comparar("wr_listado_un_periodo", {{QStringLiteral("empresa"), empresa_},
                                           {QStringLiteral("periodo_inicio"), periodo(202412)},
                                           {QStringLiteral("periodo_final"), periodo(202506)},
                                           {QStringLiteral("cuentabancaria"), banco}}, &filas);
        EXPECT_GT(filas, 0);
    }
    // The two orders differ where a document stands outside its period's dates.
    const auto fechas = [&](const char* clase) {
        const bool mayor = QByteArray(clase).contains("mayor");
        QString error;
        const auto d = n_definicion_de_reporte::cargar(QString::fromLatin1(clase), &error);
        const auto def = d ? n_generador_de_reporte::generar(*d, {}, {}, &error) : nullptr;
        EXPECT_TRUE(def) << error.toStdString();
        QList<QPair<QString, QDate>> r;
        if (!def)
            return r;
        const QHash<QString, rt::Value> valores{{QStringLiteral("empresa"), empresa_},
                                                {QStringLiteral("periodo_inicio"), periodo(202501)},
                                                {QStringLiteral("periodo_final"), periodo(202512)}};
        rt::Args args;
        for (const auto& a : def->arguments)
            args << valores.value(a.name, QString());
        rt::DataStore ds;
        ds.create(def);
        ds.set_trans_object(&tr);
        EXPECT_GT(ds.retrieve(args), 0);
        for (int f = 1; f <= ds.row_count(); ++f)
            if (!mayor || ds.get_item(f, QStringLiteral("clase_de_fila")).int_or(0) == 1)
                r << qMakePair(mayor ? ds.get_item_string(f, u"cuenta") : QString(),
                               ds.get_item(f, QStringLiteral("fecha")).to_date().value_or(QDate()));
        tr.commit();
        return r;
    };
    for (const auto& [por_periodo, por_fecha] : {std::pair{"wr_libro_mayor_con_acumulado", "wr_libro_mayor_orden_fechas"},
                                                 std::pair{"wr_libro_diario_V190124", "wr_libro_diario_landscape_orden_doctos"}}) {
        SCOPED_TRACE(por_fecha);
        const auto antes = fechas(por_periodo);
        const auto despues = fechas(por_fecha);
        EXPECT_NE(antes, despues);
        auto ordenadas = antes;
        std::stable_sort(ordenadas.begin(), ordenadas.end());
        EXPECT_EQ(ordenadas, despues);
    }
}

// Within a day the ledger takes a type's numbers as numbers, "4" before "39" before "40", in its
// SQL and in its reader alike.
TEST_F(LectoresDeLibrosTest, WithinADayTheLedgerTakesTheNumbersAsNumbers)
{
    rt::Transaction& tr = *conexion_->transaction();
    QList<QList<rt::Value>> docs;
    {
        rt::Statement st(tr, QStringLiteral(
            "SELECT FIRST 3 d.id_documento_contable, t.nombre_corto, (SELECT MIN(dd.id_detalle_de_documento) FROM "
            "detalles_de_documentos dd WHERE dd.idf_documento_contable = d.id_documento_contable) FROM documentos_contables d "
            "JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento "
            "WHERE d.idf_periodo_mensual = ? AND d.estado_del_documento = 'A' AND d.idf_tipo_de_documento = "
            "(SELECT FIRST 1 x.idf_tipo_de_documento FROM documentos_contables x WHERE x.idf_periodo_mensual = ? "
            "AND x.estado_del_documento = 'A' GROUP BY x.idf_tipo_de_documento HAVING COUNT(*) >= 3 ORDER BY x.idf_tipo_de_documento) "
            "ORDER BY d.id_documento_contable"));
        ASSERT_EQ(st.open({periodo(202503), periodo(202503)}), 0) << tr.sql_err_text().toStdString();
        QList<rt::Value> f;
        while (st.fetch(f) == 0)
            docs << f;
    }
    ASSERT_EQ(docs.size(), 3);
    rt::Value cuenta, id_cuenta;
    ASSERT_EQ(tr.select_into(QStringLiteral("SELECT c.cuenta, c.id_cuenta_contable FROM detalles_de_documentos dd JOIN "
                                            "cuentas_contables c ON c.id_cuenta_contable = dd.idf_cuenta_contable WHERE "
                                            "dd.id_detalle_de_documento = ?"),
                             {docs[0][2]}, {cuenta, id_cuenta}),
              0);
    const char* numeros[] = {"39", "4", "40"};
    for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET numero = ?, fecha = '2025-03-15' WHERE id_documento_contable = ?"),
                             {QString::fromLatin1(numeros[k]), docs[k][0]}),
                  0);
        ASSERT_EQ(tr.execute(QStringLiteral("UPDATE detalles_de_documentos SET idf_cuenta_contable = ? WHERE id_detalle_de_documento = ?"),
                             {id_cuenta, docs[k][2]}),
                  0);
    }
    ASSERT_EQ(tr.commit(), 0);
    const QHash<QString, rt::Value> valores{{QStringLiteral("empresa"), empresa_},
                                            {QStringLiteral("periodo_inicio"), periodo(202503)},
                                            {QStringLiteral("periodo_final"), periodo(202503)},
                                            {QStringLiteral("cuenta_inicial"), cuenta},
                                            {QStringLiteral("cuenta_final"), cuenta}};
    for (const int ayudantes : {0, 4}) {
        rt::ReadThreads::set_helpers(ayudantes);
        qsizetype filas = 0;
        comparar("wr_libro_mayor_con_acumulado", valores, &filas);
    }
    QString error;
    const auto d = n_definicion_de_reporte::cargar(QStringLiteral("wr_libro_mayor_con_acumulado"), &error);
    ASSERT_TRUE(d) << error.toStdString();
    const auto def = n_generador_de_reporte::generar(*d, {}, {}, &error);
    ASSERT_TRUE(def) << error.toStdString();
    rt::Args args;
    for (const auto& a : def->arguments)
        args << valores.value(a.name);
    rt::DataStore ds;
    ds.create(def);
    ds.set_trans_object(&tr);
    ASSERT_GT(ds.retrieve(args), 0);
    QStringList del_dia;
    const QString tipo = docs[0][1].to_string().trimmed();
    for (int r = 1; r <= ds.row_count(); ++r)
        for (const char* n : numeros)
            if (ds.get_item_string(r, u"documento") == tipo + u' ' + QLatin1String(n))
                del_dia << QString::fromLatin1(n);
    EXPECT_EQ(del_dia, (QStringList{"4", "39", "40"}));
    tr.commit();
}

// The exports to pivot tables, of the lines and of the documents alone, read a date range in
// code: the rows of their SQL for the whole book (the lines read in ranges of their keys), a year
// of it (in one join), a few days (the first part alone), none, and a range the wrong way round.
// With documents of one day, type and number (by key), one without number, origin or
// description, one without lines, a voided one, and lines on accounts of the first and second
// levels.
TEST_F(LectoresDeLibrosTest, TheExportGivesTheRowsOfItsSqlForEveryKindOfDateRange)
{
    rt::Transaction& tr = *conexion_->transaction();
    QList<rt::Value> docs;
    {
        // Two of March and one of April: a sequence is unique in its period alone.
        rt::Statement st(tr, QStringLiteral("SELECT FIRST 2 id_documento_contable FROM documentos_contables "
                                            "WHERE idf_periodo_mensual = ? AND estado_del_documento = 'A' ORDER BY id_documento_contable DESC"));
        for (const int orden : {202503, 202504}) {
            ASSERT_EQ(st.open({periodo(orden)}), 0) << tr.sql_err_text().toStdString();
            QList<rt::Value> f;
            while (st.fetch(f) == 0)
                if (docs.size() < 3)
                    docs << f.value(0);
        }
    }
    ASSERT_EQ(docs.size(), 3);
    for (const auto& [d, secuencia] : {std::pair{docs[0], 9007}, std::pair{docs[1], 9008}, std::pair{docs[2], 9007}})
        ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET fecha = '2025-03-15', numero = 'A-7', "
                                            "secuencia_mes_fiscal = ?, idf_tipo_de_documento = (SELECT idf_tipo_de_documento "
                                            "FROM documentos_contables WHERE id_documento_contable = ?) WHERE id_documento_contable = ?"),
                             {secuencia, docs[0], d}),
                  0)
            << tr.sql_err_text().toStdString();
    ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET numero = NULL, idf_origen_de_documento = NULL, "
                                        "descripcion = NULL WHERE id_documento_contable = ?"),
                         {docs[1]}),
              0)
        << tr.sql_err_text().toStdString();
    // A document without lines: the export of documents lists it with no debits.
    ASSERT_EQ(tr.execute(QStringLiteral("DELETE FROM detalles_de_documentos WHERE idf_documento_contable = ?"), {docs[2]}), 0)
        << tr.sql_err_text().toStdString();
    for (int nivel : {1, 2})
        ASSERT_EQ(tr.execute(QStringLiteral("UPDATE detalles_de_documentos SET idf_cuenta_contable = (SELECT FIRST 1 id_cuenta_contable "
                                            "FROM cuentas_contables WHERE idf_empresa = ? AND nivel = ? ORDER BY cuenta) "
                                            "WHERE id_detalle_de_documento = (SELECT MIN(id_detalle_de_documento) FROM "
                                            "detalles_de_documentos WHERE idf_documento_contable = ?)"),
                             {empresa_, nivel, docs[nivel - 1]}),
                  0)
            << tr.sql_err_text().toStdString();
    ASSERT_EQ(tr.commit(), 0);
    struct Caso {
        const char *nombre, *inicio, *final_;
        bool filas;
    };
    const Caso casos[] = {
        {"todo el libro", "2024-01-01", "2025-12-31", true},
        {"un año de los dos", "2025-01-01", "2025-12-31", true},
        {"unos días", "2025-03-14", "2025-03-16", true},
        {"días sin documentos", "2031-01-01", "2031-01-31", false},
        {"al revés", "2025-12-31", "2025-01-01", false},
    };
    for (const Caso& c : casos)
        for (const int ayudantes : {0, 4})
        for (const char* clase : {"wr_exportacion_tablas_dinamicas", "wr_exportacion_tablasdinamicas_no_conta"}) {
            SCOPED_TRACE(testing::Message() << c.nombre << ", " << clase << ", " << ayudantes << " helpers");
            rt::ReadThreads::set_helpers(ayudantes);
            qsizetype filas = 0;
            comparar(clase, {{QStringLiteral("empresa"), empresa_},
                             {QStringLiteral("fecha_inicio"), QDate::fromString(QLatin1String(c.inicio), Qt::ISODate)},
                             {QStringLiteral("fecha_final"), QDate::fromString(QLatin1String(c.final_), Qt::ISODate)}},
                     &filas);
            EXPECT_EQ(filas > 0, c.filas);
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

// A year of many documents a month: the books read their first period's first days apart, a
// few hundred documents at a time, before the rest of it.
class LibroDeMuchosDocumentosTest : public LectoresDeLibrosTest {
protected:
    qz::GeneradorDeLibros::Opciones opciones() const override
    {
        qz::GeneradorDeLibros::Opciones o;
        o.ano_inicial = 2025;
        o.lineas = 20000;
        o.semilla = 5;
        return o;
    }
};

// The first days read apart come first and the rest of the period after them, without a day
// split between the two, also when the first day alone has more documents than a part: the
// rows are the SQL's.
TEST_F(LibroDeMuchosDocumentosTest, ReadsTheFirstDaysApartAndGivesTheRowsOfItsSql)
{
    rt::Transaction& tr = *conexion_->transaction();
    const QString enero = periodo(202501);
    rt::Value documentos;
    ASSERT_EQ(tr.select_into(QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE idf_periodo_mensual = ?"),
                             {enero}, {documentos}),
              0);
    ASSERT_GT(documentos.int_or(0), 450); // more than the ledger's and the journal's first parts
    struct Caso {
        const char* nombre;
        int desde;
        const char *inicial, *final_;
    };
    const Caso casos[] = {
        {"el año desde su primer periodo", 202501, "", ""},
        {"sin periodo inicial: el saldo anterior va después", 0, "", ""},
        {"la caja y los bancos, cada cuenta por su índice", 202501, "1.1.01", "1.1.01.99"},
    };
    // 2: a first day of more documents than a part. 1 and 3: a February document on the first
    // account dated within the first part's days, then before January: by dates it comes
    // before the January days after it, which the head must not have written.
    const char* const de_febrero[] = {nullptr, "2025-01-02", nullptr, "2024-12-31"};
    for (int paso = 0; paso < 4; ++paso) {
        if (paso == 2) {
            ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET fecha = '2025-01-01' "
                                                "WHERE idf_periodo_mensual = ? AND fecha < '2025-01-28'"),
                                 {enero}),
                      0);
            ASSERT_EQ(tr.commit(), 0);
        }
        if (de_febrero[paso]) {
            ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET fecha = ? WHERE id_documento_contable = "
                                                "(SELECT MAX(d.id_documento_contable) FROM documentos_contables d "
                                                "JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable "
                                                "JOIN cuentas_contables c ON c.id_cuenta_contable = dd.idf_cuenta_contable "
                                                "WHERE d.idf_periodo_mensual = ? AND d.fecha > '2025-02-01' AND d.estado_del_documento = 'A' "
                                                "AND c.cuenta = (SELECT MIN(c2.cuenta) FROM detalles_de_documentos x "
                                                "JOIN cuentas_contables c2 ON c2.id_cuenta_contable = x.idf_cuenta_contable))"),
                                 {QString::fromLatin1(de_febrero[paso]), periodo(202502)}),
                      0);
            ASSERT_EQ(tr.commit(), 0);
        }
        for (const Caso& c : casos)
            for (const char* clase : {"wr_libro_mayor_con_acumulado", "wr_libro_mayor_orden_fechas", "wr_libro_diario_V190124",
                                      "wr_libro_diario_landscape_orden_doctos", "wr_listado_un_periodo"}) {
                SCOPED_TRACE(testing::Message() << c.nombre << ", " << clase << ", step " << paso);
                qsizetype filas = 0;
                comparar(clase, {{QStringLiteral("empresa"), empresa_},
                      {QStringLiteral("periodo_inicio"), c.desde ? rt::Value(periodo(c.desde)) : rt::Value(QStringLiteral("no-existe"))},
                      {QStringLiteral("periodo_final"), periodo(202512)},
                      {QStringLiteral("cuenta_inicial"), QString::fromLatin1(c.inicial)},
                      {QStringLiteral("cuenta_final"), QString::fromLatin1(c.final_)}}, &filas);
                EXPECT_EQ(filas > 0, c.desde != 0 || QByteArray(clase).contains("mayor"));
            }
    }
}

// The matrix of documents against accounts reads its periods in code: the rows of its SQL for
// the whole book (the lines read in ranges of their keys), a year of it and some months (each
// period's in one join), one type of document, the accounts of a level, of the deepest and of no
// level given (each line into the top of its branch), and a first period that does not exist;
// with documents dated outside their periods and a line on an account of the first level.
TEST_F(LectoresDeLibrosTest, TheMatrixOfDocumentsGivesTheRowsOfItsSqlForEveryKindOfRange)
{
    rt::Transaction& tr = *conexion_->transaction();
    for (const auto& [orden, fecha] : {std::pair{202503, "2025-02-10"}, std::pair{202502, "2025-04-20"},
                                       std::pair{202501, "2024-12-31"}})
        ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET fecha = ? WHERE id_documento_contable = "
                                            "(SELECT MAX(id_documento_contable) FROM documentos_contables WHERE "
                                            "idf_periodo_mensual = ? AND estado_del_documento = 'A')"),
                             {QString::fromLatin1(fecha), periodo(orden)}),
                  0);
    ASSERT_EQ(tr.execute(QStringLiteral("UPDATE detalles_de_documentos SET idf_cuenta_contable = (SELECT FIRST 1 id_cuenta_contable "
                                        "FROM cuentas_contables WHERE idf_empresa = ? AND nivel = 1 ORDER BY cuenta) "
                                        "WHERE id_detalle_de_documento = (SELECT MIN(dd.id_detalle_de_documento) FROM "
                                        "detalles_de_documentos dd JOIN documentos_contables d ON d.id_documento_contable = "
                                        "dd.idf_documento_contable WHERE d.idf_periodo_mensual = ?)"),
                         {empresa_, periodo(202506)}),
              0)
        << tr.sql_err_text().toStdString();
    rt::Value tipo, niveles;
    ASSERT_EQ(tr.select_into(QStringLiteral("SELECT FIRST 1 idf_tipo_de_documento FROM documentos_contables "
                                            "GROUP BY 1 ORDER BY COUNT(*) DESC, 1"),
                             {}, {tipo}),
              0);
    ASSERT_EQ(tr.select_into(QStringLiteral("SELECT MAX(nivel) FROM cuentas_contables"), {}, {niveles}), 0);
    ASSERT_EQ(tr.commit(), 0);
    struct Caso {
        const char* nombre;
        int desde, hasta; // 0: a period that does not exist
        bool filas;
    };
    const Caso casos[] = {
        {"todo el libro", 202401, 202513, true},
        {"un año de los dos", 202501, 202512, true},
        {"unos meses", 202503, 202506, true},
        {"un periodo inicial que no existe", 0, 202506, false},
    };
    // The matrix of one bank account's documents reads them the same way: each bank of the
    // books, one that does not exist and none.
    QStringList bancos;
    {
        rt::Statement st(tr, QStringLiteral("SELECT id_cuentabancaria FROM cuentas_bancarias ORDER BY 1"));
        QList<rt::Value> f;
        int rc = st.open({});
        while (rc == 0 && (rc = st.fetch(f)) == 0)
            bancos << f[0].to_string();
        ASSERT_EQ(rc, 100);
    }
    ASSERT_FALSE(bancos.isEmpty());
    struct Matriz {
        const char* clase;
        const char* parametro; // of the documents it takes
        QList<rt::Value> valores;
    };
    const Matriz matrices[] = {
        {"wr_doctos_vrs_cuentas_contables", "documento", {rt::Value(), tipo}},
        {"wr_movimiento_bancario_contabilidad", "cuentabancaria",
         {bancos.front(), bancos.back(), QStringLiteral("no-existe"), rt::Value()}},
    };
    for (const Matriz& m : matrices)
        for (const Caso& c : casos)
            for (const rt::Value& cuales : m.valores)
                for (const rt::Value& nivel : {rt::Value(2), niveles, rt::Value()}) {
                    SCOPED_TRACE(testing::Message() << m.clase << ", " << c.nombre << ", " << m.parametro << " "
                                                    << cuales.to_string().toStdString() << ", nivel "
                                                    << nivel.to_string().toStdString());
                    qsizetype filas = 0;
                    comparar(m.clase,
                             {{QStringLiteral("empresa"), empresa_},
                              {QStringLiteral("periodo_inicio"),
                               c.desde ? rt::Value(periodo(c.desde)) : rt::Value(QStringLiteral("no-existe"))},
                              {QStringLiteral("periodo_final"), periodo(c.hasta)},
                              {QLatin1String(m.parametro), cuales},
                              {QStringLiteral("nivel"), nivel}},
                             &filas);
                    // A bank account must be one of the books'.
                    EXPECT_EQ(filas > 0, c.filas && (m.parametro == std::string_view("documento") ||
                                                     bancos.contains(cuales.to_string())));
                }
}

// The exports' first part ends on a day whole: also when the range's first day alone holds more
// documents than a part, and when the range is that day.
TEST_F(LibroDeMuchosDocumentosTest, TheExportReadsItsFirstDaysApartAndGivesTheRowsOfItsSql)
{
    rt::Transaction& tr = *conexion_->transaction();
    // Its rest written on helpers in several units, or on the reading thread alone.
    const auto exportar = [&](const char* inicio, const char* final_) {
        for (const int ayudantes : {0, 4})
        for (const char* clase : {"wr_exportacion_tablas_dinamicas", "wr_exportacion_tablasdinamicas_no_conta"}) {
            SCOPED_TRACE(testing::Message() << clase << ", " << inicio << " a " << final_ << ", " << ayudantes << " helpers");
            rt::ReadThreads::set_helpers(ayudantes);
            qsizetype filas = 0;
            comparar(clase, {{QStringLiteral("empresa"), empresa_},
                             {QStringLiteral("fecha_inicio"), QDate::fromString(QLatin1String(inicio), Qt::ISODate)},
                             {QStringLiteral("fecha_final"), QDate::fromString(QLatin1String(final_), Qt::ISODate)}},
                     &filas);
            EXPECT_GT(filas, 0);
        }
    };
    exportar("2025-01-01", "2025-12-31");
    ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET fecha = '2025-01-02' "
                                        "WHERE idf_periodo_mensual = ? AND fecha < '2025-01-28'"),
                         {periodo(202501)}),
              0);
    ASSERT_GT(tr.sql_n_rows(), 200);
    ASSERT_EQ(tr.commit(), 0);
    for (const auto& [inicio, final_] : {std::pair{"2025-01-01", "2025-12-31"}, std::pair{"2025-01-02", "2025-01-02"},
                                         std::pair{"2025-01-02", "2025-02-10"}})
        exportar(inicio, final_);
}

// A year whose documents all lie in its first month: that month's rows are written on helpers
// in several units, as on the reading thread alone.
class LibroDeUnMesTest : public LibroDeMuchosDocumentosTest {
protected:
    qz::GeneradorDeLibros::Opciones opciones() const override
    {
        qz::GeneradorDeLibros::Opciones o = LibroDeMuchosDocumentosTest::opciones();
        o.hasta = QDate(2025, 1, 31);
        return o;
    }
};

// Also the ledger's first account, whose first days the head writes and whose rest comes
// with the other accounts, its previous balance before them or, without a first period, after.
TEST_F(LibroDeUnMesTest, AMonthWrittenInSeveralUnitsOnHelpersGivesTheRowsOfItsSql)
{
    rt::Value lineas;
    ASSERT_EQ(conexion_->transaction()->select_into(
                  QStringLiteral("SELECT COUNT(*) FROM detalles_de_documentos dd JOIN documentos_contables d ON "
                                 "d.id_documento_contable = dd.idf_documento_contable WHERE d.idf_periodo_mensual = ?"),
                  {periodo(202501)}, {lineas}),
              0);
    ASSERT_GT(lineas.int_or(0), 16384); // two units' worth and more
    for (const int desde : {202501, 0})
        for (const int ayudantes : {0, 4})
            for (const char* clase : {"wr_libro_mayor_con_acumulado", "wr_libro_mayor_orden_fechas", "wr_libro_diario_V190124",
                                      "wr_libro_diario_landscape_orden_doctos", "wr_listado_un_periodo"}) {
                SCOPED_TRACE(testing::Message() << clase << ", " << ayudantes << " helpers, from " << desde);
                rt::ReadThreads::set_helpers(ayudantes);
                qsizetype filas = 0;
                comparar(clase, {{QStringLiteral("empresa"), empresa_},
                      {QStringLiteral("periodo_inicio"), desde ? rt::Value(periodo(desde)) : rt::Value(QStringLiteral("no-existe"))},
                      {QStringLiteral("periodo_final"), periodo(202512)},
                      {QStringLiteral("cuenta_inicial"), QStringLiteral("")},
                      {QStringLiteral("cuenta_final"), QStringLiteral("")}}, &filas);
                EXPECT_EQ(filas > 16384, desde != 0 || QByteArray(clase).contains("mayor"));
            }
}

} // namespace
