#include "FormularioDeParametros.h"

#include "core/Application.h"
#include "db/DbErrorText.h"
#include "db/Transaction.h"
#include "dw/DataStore.h"
#include "reportparams/u_dw_parametros_de_reportes.h"
#include "reportparams/wp_basica.h"
#include "services/n_parametros_de_reportes.h"
#include "sheets/u_boton_imagen.h"
#include "sheets/w_catalogo_base.h"
#include "testing/Answers.h"
#include "testing/User.h"

#include <QProcess>

using rt::testing::Answers;
using rt::testing::User;

namespace {

const QString k_sin_listas = QStringLiteral("No se pudieron leer las listas del formulario.");

// Ends every attachment to the database but the one `tr` is on, as a server that goes away
// ends them.
void cortar_las_demas(rt::Transaction& tr)
{
    ASSERT_EQ(tr.execute(QStringLiteral("DELETE FROM mon$attachments WHERE mon$attachment_id <> CURRENT_CONNECTION "
                                        "AND mon$system_flag = 0")),
              0)
        << tr.sql_err_text().toStdString();
    ASSERT_EQ(tr.commit(), 0);
}

class ConexionPerdidaDelFormulario : public FormularioDeParametros {
protected:
    // Opens the form for a start period and cancels it; the boxes it showed (as many as
    // `cajas`), and the periods its list held.
    QStringList abrir_y_cancelar(int cajas, int* periodos)
    {
        Answers usuario;
        n_parametros_de_reportes p;
        p.of_agregar_parametro(QStringLiteral("periodo_inicio"), QString(), QStringLiteral("Desde"));
        abrir(
            p, usuario,
            [&](wp_basica& w) {
                *periodos = w.dw_1()->get_child(QStringLiteral("periodo_inicio"))->row_count();
                User::click(w.pb_cancelar());
            },
            cajas);
        QStringList textos;
        for (const auto& b : usuario.boxes())
            textos << b.text;
        return textos;
    }
    // The form says once that the connection was lost, in the words of every other window,
    // and its lists stay blank.
    void dice_que_se_perdio()
    {
        int periodos = 0;
        const QStringList cajas = abrir_y_cancelar(1, &periodos);
        ASSERT_EQ(cajas.size(), 1);
        EXPECT_EQ(cajas.first(), k_sin_listas + QStringLiteral("\n\n") + rt::DbErrorText::lost_connection());
        EXPECT_EQ(periodos, 1) << "one blank row";
    }
    // The form reads its lists without a word.
    void lee_sus_listas()
    {
        int periodos = 0;
        const QStringList cajas = abrir_y_cancelar(0, &periodos);
        EXPECT_EQ(cajas, QStringList());
        EXPECT_GT(periodos, 12);
    }
};

} // namespace

// The program's connection cut under the form: it says the connection was lost, not the
// engine's English nor that no transaction is connected, and the next opening reads the lists
// on a new connection.
TEST_F(ConexionPerdidaDelFormulario, TheListsSayTheConnectionWasLostAndReadAgainAtTheNextOpening)
{
    auto otra = conexion.database().connect();
    ASSERT_TRUE(otra);
    cortar_las_demas(*otra);
    dice_que_se_perdio();
    lee_sus_listas();
}

// A catalogue opened after the connection was cut says so in the same words, and opened once
// more it reads its rows on a new connection: it held no work to give up.
TEST_F(ConexionPerdidaDelFormulario, ACatalogueSaysTheConnectionWasLostAndReadsAgainWhenOpenedOnceMore)
{
    auto otra = conexion.database().connect();
    ASSERT_TRUE(otra);
    cortar_las_demas(*otra);
    for (const bool perdida : {true, false}) {
        SCOPED_TRACE(perdida);
        Answers usuario;
        if (perdida)
            usuario.box(1);
        auto* w = dynamic_cast<w_catalogo_base*>(rt::Window::open(QStringLiteral("w_cuentas_bancarias")));
        ASSERT_NE(w, nullptr);
        if (perdida) {
            ASSERT_EQ(usuario.boxes().size(), 1);
            EXPECT_EQ(usuario.boxes().first().text, rt::DbErrorText::lost_connection());
        } else {
            EXPECT_TRUE(usuario.boxes().isEmpty());
            EXPECT_GT(w->dw_1()->row_count(), 0);
        }
        w->close();
        rt::Application::process_posted();
    }
}

// On a private server stopped and started again: while it is away the form says so every time
// it opens; once it is back, the same form reads its lists, without restarting the program.
using Server = ConexionPerdidaDelFormulario;
TEST_F(Server, TheFormsListsWorkAgainOnceTheServerIsBack)
{
    if (!TestDatabase::on_server())
        GTEST_SKIP() << "Sin servidor: tests/server/run-server-tests los corre con uno";
    const QString servidor = qEnvironmentVariable("QZ_TEST_SERVER_CONTROL");
    ASSERT_FALSE(servidor.isEmpty());
    lee_sus_listas();
    ASSERT_EQ(QProcess::execute(servidor, {QStringLiteral("stop")}), 0);
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        dice_que_se_perdio();
    }
    ASSERT_EQ(QProcess::execute(servidor, {QStringLiteral("start")}), 0);
    lee_sus_listas();
}
