/*
 * Checks that the SQL console works in a transaction of its own, apart from the program's. The
 * tests run statements in a w_sql_commander, compare the saved name of a company with the one the
 * program's connection reads, and follow pending changes through ROLLBACK, COMMIT and the closing
 * of the window or its frame. Answers plays the user: a reply has to be queued before the step
 * that opens its box, and boxes() then tells what was shown.
 */
#include "ConsolaSql.h"

#include "app/globals.h"
#include "core/Application.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "menu/Menu.h"
#include "menu/MenuItem.h"
#include "sqlconsole/w_sql_commander.h"
#include "support/quarzext/otra_empresa.h"
#include "testing/Answers.h"

#include <gtest/gtest.h>

#include <QMdiSubWindow>

using rt::testing::Answers;

namespace {

// Queued together with a button number, counted from 1 in Yes, No, Cancel order: 1 commits and
// closes, 2 discards and closes, 3 leaves the window open.
const QString k_pregunta_al_cerrar =
    QStringLiteral("Hay cambios sin confirmar en la ventana de comandos SQL. ¿Desea confirmarlos (COMMIT)?");

// Adds two ways of reading one company's name, so that a test can tell a pending change from a
// committed one.
class ConsolaSqlTransaccion : public ConsolaSql {
protected:
    QString nombre_guardado() { return leer(QStringLiteral("SELECT nombre FROM empresas WHERE id_empresa = '") + demo + u'\''); }
    // The name as the program's own connection sees it now.
    QString nombre_para_el_programa()
    {
        QString nombre;
        // EXPECT and not ASSERT, since a gtest ASSERT returns without a value and would not
        // compile in a method that returns a QString.
        EXPECT_EQ(conexion.transaction()->select_into(QStringLiteral("SELECT nombre FROM empresas WHERE id_empresa = ?"),
                                                      {demo}, {nombre}),
                  0);
        return nombre;
    }
    // Only builds the statement; the caller runs it. It has no closing semicolon, so it can be
    // joined to others and also compared with the log line as it stands. The name goes between the
    // quotes unchanged, so it must not hold an apostrophe.
    QString cambiar_nombre(const QString& nombre)
    {
        return QStringLiteral("UPDATE empresas SET nombre = '") + nombre + QStringLiteral("' WHERE id_empresa = '") + demo +
               u'\'';
    }
};

} // namespace

TEST_F(ConsolaSqlTransaccion, UnCambioEsInvisibleParaElProgramaHastaSuPropioCommit)
{
    const QString original = nombre_guardado();
    w_sql_commander* w = abrir();
    ASSERT_NE(w, nullptr);
    correr(*w, QStringLiteral("ENABLE UPDATE; ") + cambiar_nombre(QStringLiteral("Consola")));
    // The whole log is compared: the UPDATE leaves one line and ENABLE UPDATE none.
    EXPECT_EQ(log(*w), QStringList{QStringLiteral("EJECUTADO: ") + cambiar_nombre(QStringLiteral("Consola"))});
    EXPECT_TRUE(w->of_hay_cambios_pendientes());
    EXPECT_EQ(nombre_para_el_programa(), original);
    // The program's COMMIT is not the console's.
    ASSERT_EQ(conexion.transaction()->commit(), 0);
    EXPECT_EQ(nombre_guardado(), original);

    correr(*w, QStringLiteral("rollback"));
    EXPECT_EQ(log(*w).last(), QStringLiteral("ROLLBACK: cambios descartados"));
    EXPECT_FALSE(w->of_hay_cambios_pendientes());
    EXPECT_EQ(nombre_guardado(), original);

    // A change that touches no row still ran; the console's COMMIT then ends its work.
    correr(*w, cambiar_nombre(QStringLiteral("Consola")) + QStringLiteral("; UPDATE empresas SET nombre = 'nadie' WHERE 1 = 0;COMMIT"));
    // This run needs no second ENABLE UPDATE, as the switch outlives both the first run and the
    // rollback. After the COMMIT its line is the only one in the log: those of the two UPDATEs and
    // of the earlier ROLLBACK are gone.
    EXPECT_EQ(log(*w), QStringList{QStringLiteral("EJECUTADO: COMMIT")});
    EXPECT_FALSE(w->of_hay_cambios_pendientes());
    EXPECT_EQ(nombre_guardado(), QStringLiteral("Consola"));
    EXPECT_EQ(nombre_para_el_programa(), QStringLiteral("Consola"));
    EXPECT_TRUE(w->close());
}

TEST_F(ConsolaSqlTransaccion, UnCambioQueLaBaseRechazaMuestraSuTextoYLaCorridaSigue)
{
    w_sql_commander* w = abrir();
    ASSERT_NE(w, nullptr);
    // The SELECT gives the grid a dataobject; without it the check on CLEAR at the end would pass
    // even if CLEAR had not run.
    correr(*w, QStringLiteral("ENABLE UPDATE; SELECT id_empresa FROM empresas"));
    const QStringList antes = log(*w);
    Answers respuestas;
    respuestas.box(1);
    correr(*w, QStringLiteral("UPDATE empresas SET nit = NULL; CLEAR"));
    ASSERT_EQ(respuestas.boxes().size(), 1);
    EXPECT_EQ(respuestas.boxes()[0].title, QStringLiteral("Error de SQL"));
    EXPECT_TRUE(respuestas.boxes()[0].text.contains(QStringLiteral("NIT"))) << respuestas.boxes()[0].text.toStdString();
    // The refusal is told in the box alone, so the console's log stays as it was before the run.
    EXPECT_EQ(log(*w), antes);
    EXPECT_FALSE(w->of_hay_cambios_pendientes());
    EXPECT_EQ(w->dw_1()->dataobject(), QString()) << "CLEAR corrió después";
}

TEST_F(ConsolaSqlTransaccion, AlCerrarConCambiosPendientesSePregunta)
{
    const QString original = nombre_guardado();
    w_sql_commander* w = abrir();
    ASSERT_NE(w, nullptr);
    correr(*w, QStringLiteral("ENABLE UPDATE; ") + cambiar_nombre(QStringLiteral("Pendiente")));
    {
        // The block ends this Answers before the second one further down is created.
        Answers respuestas;
        respuestas.box(k_pregunta_al_cerrar, 3);
        // Cancel keeps both the window and its pending change, which is why the next close asks
        // the same question again.
        EXPECT_FALSE(w->close());
        ASSERT_EQ(respuestas.boxes().size(), 1);
        EXPECT_EQ(respuestas.boxes()[0].title, QStringLiteral("Confirme"));
        EXPECT_EQ(respuestas.boxes()[0].buttons, rt::Buttons::YesNoCancel);
        EXPECT_EQ(respuestas.boxes()[0].default_button, 3);
        respuestas.box(k_pregunta_al_cerrar, 2);
        EXPECT_TRUE(w->close());
    }
    // Answering No discarded the change: the saved name is the one read at the start.
    EXPECT_EQ(nombre_guardado(), original);

    w = abrir();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->ib_update) << "una consola nueva empieza apagada";
    EXPECT_TRUE(w->is_historial.isEmpty());
    correr(*w, QStringLiteral("ENABLE UPDATE; ") + cambiar_nombre(QStringLiteral("Confirmado")));
    Answers respuestas;
    respuestas.box(k_pregunta_al_cerrar, 1);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(nombre_guardado(), QStringLiteral("Confirmado"));
}

TEST_F(ConsolaSqlTransaccion, SiElCommitAlCerrarFallaLaVentanaSeQueda)
{
    rt::Transaction& tr = *conexion.transaction();
    // A second company is needed so that the UPDATE without WHERE leaves two rows with the same
    // nombre_corto, 'Igual'.
    ASSERT_FALSE(otra_empresa(tr, 1).isEmpty());
    ASSERT_EQ(tr.execute(QStringLiteral("UPDATE empresas SET nombre_corto = 'Igual'")), 0);
    // Committed here so that the console, on its own connection, meets the duplicates.
    ASSERT_EQ(tr.commit(), 0);
    w_sql_commander* w = abrir();
    ASSERT_NE(w, nullptr);
    // The unique index is built at COMMIT, where the duplicates stop it.
    correr(*w, QStringLiteral("ENABLE ALTER; ALTER TABLE empresas ADD CONSTRAINT uq_consola UNIQUE (nombre_corto)"));
    ASSERT_TRUE(w->of_hay_cambios_pendientes()) << log(*w).join(u'\n').toStdString();
    Answers respuestas;
    // Two boxes in a row: Yes to the question, then the button of the error box that the failed
    // COMMIT brings up.
    respuestas.box(k_pregunta_al_cerrar, 1).box(1);
    EXPECT_FALSE(w->close());
    ASSERT_EQ(respuestas.boxes().size(), 2);
    EXPECT_EQ(respuestas.boxes()[1].title, QStringLiteral("Error de SQL"));
    EXPECT_FALSE(respuestas.boxes()[1].text.isEmpty()) << "el texto de la base";
    EXPECT_TRUE(w->is_open());
    // The change is still pending after the failed COMMIT, so closing asks once more; No lets the
    // window go.
    respuestas.box(k_pregunta_al_cerrar, 2);
    EXPECT_TRUE(w->close());
}

TEST_F(ConsolaSqlTransaccion, ComandosSqlDelMenuPreguntaYAbreUnaHojaSinNumero)
{
    rt::Window* marco = abrir_marco();
    ASSERT_NE(marco, nullptr);
    rt::MenuItem* m_sql = marco->menu()->find(QStringLiteral("m_sql"));
    ASSERT_NE(m_sql, nullptr);
    Answers respuestas;
    // Button 2 refuses the warning, and it is also the default one, so no console may be open
    // afterwards.
    respuestas.box(2);
    EXPECT_TRUE(m_sql->activate());
    ASSERT_EQ(respuestas.boxes().size(), 1);
    EXPECT_EQ(respuestas.boxes()[0].title, QStringLiteral("Confirmación"));
    EXPECT_EQ(respuestas.boxes()[0].text,
              QStringLiteral("La ventana de comandos SQL fue diseñada SOLO para el usuarios que saben programación y SQL. "
                             "¿Está seguro que desea usarla?"));
    EXPECT_EQ(respuestas.boxes()[0].default_button, 2);
    EXPECT_EQ(rt::Window::find_open(QStringLiteral("w_sql_commander")), nullptr);

    respuestas.box(1);
    EXPECT_TRUE(m_sql->activate());
    // Posted work has to run before the new sheet is looked up.
    rt::Application::process_posted();
    auto* w = dynamic_cast<w_sql_commander*>(rt::Window::find_open(QStringLiteral("w_sql_commander")));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parent_window(), marco);
    ASSERT_NE(w->sub_window(), nullptr) << "una hoja del marco";
    EXPECT_EQ(w->title(), QStringLiteral("Comandos SQL"));
    ASSERT_NE(w->menu(), nullptr);
    EXPECT_EQ(w->menu()->class_name(), QStringLiteral("m_zudevirare_sheet"));

    // Closing the frame asks about the console's pending changes too.
    const QString original = nombre_guardado();
    correr(*w, QStringLiteral("ENABLE UPDATE; ") + cambiar_nombre(QStringLiteral("Marco")));
    // Cancel in the console's question stops the closing of the whole frame, and the console stays
    // open with its change.
    respuestas.box(k_pregunta_al_cerrar, 3);
    EXPECT_FALSE(marco->close());
    EXPECT_TRUE(w->is_open());
    respuestas.box(k_pregunta_al_cerrar, 2);
    EXPECT_TRUE(marco->close());
    EXPECT_EQ(nombre_guardado(), original);
}
