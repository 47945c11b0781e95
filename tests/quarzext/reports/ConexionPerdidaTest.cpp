#include "app/globals.h"
#include "core/Application.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "reports/wr_definido.h"
#include "support/quarzext/UsuarioDeParametros.h"
#include "support/quarzext/w_marco_para_reportes.h"
#include "support/quarzmain/ConexionDePrueba.h"

#include <gtest/gtest.h>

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

} // namespace

// A report whose own attachment was lost reads again on a new one; when the program's
// connection is lost too (the server went away), the report says so, not that a statement is
// not prepared: the trial balance (read by the program's own reader) and a report read by its
// SQL alike.
TEST(ConexionPerdida, AReportReadsAgainOrSaysTheConnectionWasLost)
{
    ConexionDePrueba conexion;
    rt::Transaction& programa = *conexion.transaction();
    rt::Value empresa;
    ASSERT_EQ(programa.select_into(QStringLiteral("SELECT MIN(id_empresa) FROM empresas"), {}, {empresa}), 0);
    rt::Value desde, hasta;
    ASSERT_EQ(programa.select_into(QStringLiteral("SELECT FIRST 1 id_periodo_mensual FROM v_periodos_ordenados WHERE idf_empresa = ? "
                                                  "ORDER BY orden"),
                                   {empresa}, {desde}),
              0);
    ASSERT_EQ(programa.select_into(QStringLiteral("SELECT FIRST 1 id_periodo_mensual FROM v_periodos_ordenados WHERE idf_empresa = ? "
                                                  "ORDER BY orden DESC"),
                                   {empresa}, {hasta}),
              0);
    ASSERT_EQ(programa.commit(), 0);
    const QMap<QString, QString> periodos{{QStringLiteral("periodo_inicio"), desde.to_string()},
                                          {QStringLiteral("periodo_final"), hasta.to_string()},
                                          {QStringLiteral("nivel"), QStringLiteral("9")}};
    rt::WeakRef<rt::Window> marco(w_marco_para_reportes::abrir_en(empresa.to_string()));
    ASSERT_TRUE(marco.get());
    QList<rt::WeakRef<wr_definido>> reportes;
    for (const char* clase : {"wr_balance_de_saldos", "wr_nomenclatura_jerarquia_validacion"}) {
        SCOPED_TRACE(clase);
        UsuarioDeParametros usuario;
        usuario.aceptar(QString::fromLatin1(clase) == u"wr_balance_de_saldos" ? periodos : QMap<QString, QString>());
        wr_definido* r = w_marco_para_reportes::abrir_reporte(marco.get(), QString::fromLatin1(clase));
        ASSERT_NE(r, nullptr);
        ASSERT_TRUE(usuario.boxes().isEmpty()) << usuario.boxes().value(0).text.toStdString();
        const int filas = r->dw_1()->row_count();
        EXPECT_GT(filas, 0);

        // Its own attachment lost: the next retrieve reads the same rows on a new one.
        cortar_las_demas(programa);
        EXPECT_EQ(recuperar(r, false), QStringList());
        EXPECT_EQ(r->dw_1()->row_count(), filas);
        reportes.append(rt::WeakRef<wr_definido>(r));
    }

    // Every attachment lost, the program's own too, as when the server stops.
    auto otra = conexion.database().connect();
    ASSERT_TRUE(otra);
    cortar_las_demas(*otra);
    for (const auto& r : reportes) {
        ASSERT_TRUE(r.get());
        SCOPED_TRACE(r->class_name().toStdString());
        const QStringList perdida = recuperar(r.get(), true);
        ASSERT_EQ(perdida.size(), 1);
        EXPECT_TRUE(perdida.first().startsWith(QStringLiteral("Se perdió la conexión con la base de datos")))
            << perdida.first().toStdString();
        r->close();
        rt::Application::process_posted();
    }
    w_marco_para_reportes::cerrar_y_olvidar(marco);
}
