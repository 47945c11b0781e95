#include "app/globals.h"
#include "core/Application.h"
#include "db/DbErrorText.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "reports/wr_definido.h"
#include "support/quarzext/UsuarioDeParametros.h"
#include "support/quarzext/w_marco_para_reportes.h"
#include "support/quarzmain/ConexionDePrueba.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace {

// Ends every attachment to the database but the one `tr` is on, as a server that goes away
// ends them: the next call on one of them finds its connection lost.
void cortar_las_demas(rt::Transaction& tr)
{
    ASSERT_EQ(tr.execute(QStringLiteral("DELETE FROM mon$attachments WHERE mon$attachment_id <> CURRENT_CONNECTION "
                                        "AND mon$system_flag = 0")),
              0)
        << tr.sql_err_text().toStdString();
    ASSERT_EQ(tr.commit(), 0);
}

// Asks the open report for its rows again, the form accepted as it stands; the messages shown.
QStringList recuperar(wr_definido* r, bool con_aviso)
{
    UsuarioDeParametros usuario;
    usuario.aceptar();
    if (con_aviso)
        usuario.box(1);
    r->trigger_event(QStringLiteral("ue_pedir_parametros"));
    rt::Application::process_posted();
    QStringList textos;
    for (const auto& b : usuario.boxes())
        textos << b.text;
    return textos;
}

// The trial balance (read by the program's own reader) and a report read by its SQL, open in
// the program's frame on the demo company, with the rows each read first.
class ConexionPerdida : public ::testing::Test {
protected:
    struct Reporte {
        rt::WeakRef<wr_definido> ventana;
        int filas = 0;
    };

    void SetUp() override
    {
        rt::Transaction& tr = programa();
        rt::Value empresa;
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT MIN(id_empresa) FROM empresas"), {}, {empresa}), 0);
        rt::Value desde, hasta;
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT FIRST 1 id_periodo_mensual FROM v_periodos_ordenados WHERE idf_empresa = ? "
                                                "ORDER BY orden"),
                                 {empresa}, {desde}),
                  0);
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT FIRST 1 id_periodo_mensual FROM v_periodos_ordenados WHERE idf_empresa = ? "
                                                "ORDER BY orden DESC"),
                                 {empresa}, {hasta}),
                  0);
        ASSERT_EQ(tr.commit(), 0);
        const QMap<QString, QString> periodos{{QStringLiteral("periodo_inicio"), desde.to_string()},
                                              {QStringLiteral("periodo_final"), hasta.to_string()},
                                              {QStringLiteral("nivel"), QStringLiteral("9")}};
        marco = rt::WeakRef<rt::Window>(w_marco_para_reportes::abrir_en(empresa.to_string()));
        ASSERT_TRUE(marco.get());
        for (const char* clase : {"wr_balance_de_saldos", "wr_nomenclatura_jerarquia_validacion"}) {
            SCOPED_TRACE(clase);
            UsuarioDeParametros usuario;
            usuario.aceptar(QString::fromLatin1(clase) == u"wr_balance_de_saldos" ? periodos : QMap<QString, QString>());
            wr_definido* r = w_marco_para_reportes::abrir_reporte(marco.get(), QString::fromLatin1(clase));
            ASSERT_NE(r, nullptr);
            ASSERT_TRUE(usuario.boxes().isEmpty()) << usuario.boxes().value(0).text.toStdString();
            EXPECT_GT(r->dw_1()->row_count(), 0);
            reportes.append({rt::WeakRef<wr_definido>(r), r->dw_1()->row_count()});
        }
    }
    void TearDown() override
    {
        for (const auto& r : reportes)
            if (wr_definido* w = r.ventana.get())
                w->close();
        rt::Application::process_posted();
        w_marco_para_reportes::cerrar_y_olvidar(marco);
    }

    rt::Transaction& programa() { return *conexion.transaction(); }

    // The report says the connection was lost, and keeps its window.
    void dice_que_se_perdio(const Reporte& r)
    {
        ASSERT_TRUE(r.ventana.get());
        SCOPED_TRACE(r.ventana->class_name().toStdString());
        const QStringList perdida = recuperar(r.ventana.get(), true);
        ASSERT_EQ(perdida.size(), 1);
        EXPECT_TRUE(perdida.first().startsWith(QStringLiteral("Se perdió la conexión con la base de datos")))
            << perdida.first().toStdString();
    }
    // The report reads its rows again without a word.
    void lee_otra_vez(const Reporte& r)
    {
        ASSERT_TRUE(r.ventana.get());
        SCOPED_TRACE(r.ventana->class_name().toStdString());
        EXPECT_EQ(recuperar(r.ventana.get(), false), QStringList());
        EXPECT_EQ(r.ventana->dw_1()->row_count(), r.filas);
    }
    // The program's own connection, lost: a statement says so; the ROLLBACK that gives up the
    // work begins anew on a new connection, and the next statement reads.
    void el_programa_sigue()
    {
        rt::Transaction& tr = programa();
        std::int64_t n = 0;
        EXPECT_EQ(tr.select_into(QStringLiteral("SELECT COUNT(*) FROM empresas"), {}, {n}), -1);
        EXPECT_TRUE(rt::DbErrorText::for_user(tr).startsWith(QStringLiteral("Se perdió la conexión")))
            << rt::DbErrorText::for_user(tr).toStdString();
        EXPECT_FALSE(tr.is_connected());
        EXPECT_EQ(tr.rollback(), 0) << tr.sql_err_text().toStdString();
        EXPECT_TRUE(tr.is_connected());
        EXPECT_EQ(tr.select_into(QStringLiteral("SELECT COUNT(*) FROM empresas"), {}, {n}), 0);
        EXPECT_GT(n, 0);
    }

    ConexionDePrueba conexion;
    rt::WeakRef<rt::Window> marco;
    QList<Reporte> reportes;
};

} // namespace

// A report whose own attachment was lost reads again on a new one; when the program's
// connection is lost too, the trial balance, whose form is checked through it, says so, not
// that a statement is not prepared, and both read again at the next try, without restarting
// the program.
TEST_F(ConexionPerdida, AReportReadsAgainOrSaysTheConnectionWasLost)
{
    // Its own attachment lost: the next retrieve reads the same rows on a new one.
    cortar_las_demas(programa());
    for (const Reporte& r : reportes)
        lee_otra_vez(r);

    // Every attachment lost, the program's own too, as when the server stops and is back.
    auto otra = conexion.database().connect();
    ASSERT_TRUE(otra);
    cortar_las_demas(*otra);
    el_programa_sigue();
    cortar_las_demas(*otra);
    dice_que_se_perdio(reportes[0]);
    lee_otra_vez(reportes[1]);
    lee_otra_vez(reportes[0]);
}

// On a private server that is stopped and started again: while it is away every report and
// the program's own connection say the connection was lost, however often asked; once it is
// back, the same windows read again and the program goes on after its ROLLBACK.
using ServidorQueVuelve = ConexionPerdida;
TEST_F(ServidorQueVuelve, TheReportsAndTheProgramWorkAgainOnceTheServerIsBack)
{
    if (!TestDatabase::on_server())
        GTEST_SKIP() << "Sin servidor: tests/server/run-server-tests los corre con uno";
    const QString servidor = qEnvironmentVariable("QZ_TEST_SERVER_CONTROL");
    ASSERT_FALSE(servidor.isEmpty());

    ASSERT_EQ(QProcess::execute(servidor, {QStringLiteral("stop")}), 0);
    for (int vez = 0; vez < 2; ++vez)
        for (const Reporte& r : reportes)
            dice_que_se_perdio(r);
    rt::Transaction& tr = programa();
    std::int64_t n = 0;
    EXPECT_EQ(tr.select_into(QStringLiteral("SELECT COUNT(*) FROM empresas"), {}, {n}), -1);
    EXPECT_EQ(tr.rollback(), -1);
    EXPECT_TRUE(rt::DbErrorText::for_user(tr).startsWith(QStringLiteral("Se perdió la conexión")))
        << rt::DbErrorText::for_user(tr).toStdString();

    ASSERT_EQ(QProcess::execute(servidor, {QStringLiteral("start")}), 0);
    for (const Reporte& r : reportes)
        lee_otra_vez(r);
    EXPECT_EQ(tr.rollback(), 0) << tr.sql_err_text().toStdString();
    EXPECT_EQ(tr.select_into(QStringLiteral("SELECT COUNT(*) FROM empresas"), {}, {n}), 0);
    EXPECT_GT(n, 0);
}
