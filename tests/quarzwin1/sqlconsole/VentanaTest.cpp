/*
 * Drives the SQL console window as a user would, with keys, clicks and typed text, and checks what
 * it shows and keeps: input, history, log, switches, result grid and saved CSV. The input has two
 * states that the tests tell apart, the value already accepted and the text still in its editor.
 * Helpers read the grid's columns and rows and send keys to the input. Where a step leaves posted
 * work behind, process_posted() runs it before the checks.
 */
#include "ConsolaSql.h"

#include "app/globals.h"
#include "core/Application.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "quarzwin1/dialogs/DialogosTest.h"
#include "sqlconsole/w_sql_commander.h"
#include "testing/Answers.h"
#include "win/Keyboard.h"
#include "win/RoundRectangle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

using rt::testing::Answers;

namespace {

// The column names of the result grid, and its rows as "a|b|c".
QStringList columnas(rt::DataWindow& dw)
{
    QStringList out;
    // describe answers in text, and toInt turns a text that is no number into 0, which makes the
    // list empty. Columns are numbered from 1, so the first name is asked for as "#1.name".
    const int n = dw.describe(QStringLiteral("datawindow.column.count")).toInt();
    for (int i = 1; i <= n; ++i)
        out << dw.describe(QStringLiteral("#%1.name").arg(i));
    return out;
}

// The caller picks the columns and their order: with tabla, campo and tipo a row reads
// "EMPRESAS|ID_EMPRESA|VARCHAR(40)". Rows count from 1 up to and including row_count().
QStringList filas(rt::DataWindow& dw, const QStringList& cols)
{
    QStringList out;
    for (int r = 1; r <= dw.row_count(); ++r) {
        QStringList celdas;
        for (const QString& c : cols)
            celdas << dw.get_item_string(r, c);
        out << celdas.join(u'|');
    }
    return out;
}

void tecla_en_entrada(w_sql_commander& w, int tecla)
{
    // While the cell is being edited the key has to go to its editor; without an editor the canvas
    // takes it.
    QWidget* destino = w.dw_2()->editor() ? w.dw_2()->editor() : w.dw_2()->canvas();
    User::key(destino, tecla);
}

} // namespace

TEST_F(ConsolaSql, AlAbrirLaEntradaEstaVaciaConElFocoYTodoApagado)
{
    w_sql_commander* w = abrir();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->title(), QStringLiteral("Comandos SQL")) << "sin número de hoja";
    EXPECT_EQ(w->dw_2()->row_count(), 1);
    EXPECT_EQ(valor_de_entrada(*w), QString());
    QWidget* foco = QApplication::focusWidget();
    // The focus may be on the DataWindow's widget or on a child of it, such as the cell's editor.
    EXPECT_TRUE(foco == w->dw_2()->widget() || w->dw_2()->widget()->isAncestorOf(foco));
    // With no result to save and no history to walk through, these three buttons start hidden.
    for (QPushButton* b : {w->pb_save_as(), w->pb_previo(), w->pb_siguiente()})
        EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();
    // A switch that is off has its outline in the colour of its fill, so the frame does not stand
    // out.
    for (rt::RoundRectangle* r : {w->rr_update(), w->rr_delete(), w->rr_debug(), w->rr_alter()})
        EXPECT_EQ(r->line_color(), r->fill_color()) << r->objectName().toStdString();
    EXPECT_FALSE(w->ib_update || w->ib_delete || w->ib_debug || w->ib_alter);
    ASSERT_NE(w->of_transaccion(), nullptr);
    // Being different from the program's transaction is what keeps the console's changes apart
    // from the program's work.
    EXPECT_NE(w->of_transaccion(), qz::transaccion()) << "una conexión propia";
    EXPECT_TRUE(w->of_transaccion()->is_connected());

    // The sixteen controls by name, after the three of the base sheet.
    for (const char* nombre : {"pb_execute", "pb_save_as", "pb_previo", "pb_siguiente", "mle_mensaje", "st_update",
                               "st_delete", "pb_tablas", "pb_1", "pb_limpiar", "st_debug", "st_alter", "rr_update",
                               "rr_delete", "rr_debug", "rr_alter"})
        EXPECT_NE(w->widget()->findChild<QWidget*>(QString::fromLatin1(nombre)), nullptr) << nombre;
}

TEST_F(ConsolaSql, F9CorreLaEntradaYF8VaciaSoloSuValor)
{
    w_sql_commander* w = abrir();
    ASSERT_NE(w, nullptr);
    // Typed over two lines and not accepted: F9 runs what the editor holds.
    escribir(*w, QStringLiteral("SELECT id_empresa\nFROM empresas"));
    tecla_en_entrada(*w, Qt::Key_F9);
    rt::Application::process_posted();
    // The history keeps the line break, as CR LF although a plain LF was typed, while the log line
    // shows the same query with a space in its place.
    EXPECT_EQ(w->is_historial, (QStringList{QStringLiteral("SELECT id_empresa\r\nFROM empresas")}));
    EXPECT_EQ(log(*w), (QStringList{QStringLiteral("Recuperadas 1 filas de [SELECT id_empresa FROM empresas]")}));
    QWidget* foco = QApplication::focusWidget();
    EXPECT_TRUE(foco == w->dw_2()->widget() || w->dw_2()->widget()->isAncestorOf(foco)) << "el foco vuelve a la entrada";

    // F9 in the result grid runs the input too: the window's keys work from any of its controls.
    w->dw_1()->set_focus();
    User::key(w->dw_1()->canvas(), Qt::Key_F9);
    rt::Application::process_posted();
    // The same text run twice makes two entries; repeats are not merged.
    EXPECT_EQ(w->is_historial.size(), 2);

    // F8 and F9 held together: the text runs first, then the value is emptied; the editor
    // keeps what was typed and not accepted.
    escribir(*w, QStringLiteral("CLEAR"));
    // Key 119 is down before F9 is sent and released after it, so the F9 event is handled while
    // both are held.
    rt::Keyboard::press(119);
    tecla_en_entrada(*w, Qt::Key_F9);
    rt::Keyboard::release(119);
    rt::Application::process_posted();
    EXPECT_EQ(w->is_historial.last(), QStringLiteral("CLEAR"));
    // An empty dataobject shows that CLEAR did run before the value was emptied.
    EXPECT_EQ(w->dw_1()->dataobject(), QString());
    EXPECT_EQ(valor_de_entrada(*w), QString());
    EXPECT_EQ(editor_de_entrada(*w), QStringLiteral("CLEAR"));

    // The clear button empties both.
    User::click(w->pb_limpiar());
    EXPECT_EQ(valor_de_entrada(*w), QString());
    EXPECT_EQ(editor_de_entrada(*w), QString());
}

TEST_F(ConsolaSql, ElHistorialSeRecorreSinEjecutarYCadaCorridaSeAgrega)
{
    w_sql_commander* w = abrir();
    ASSERT_NE(w, nullptr);
    // An empty input runs nothing, but is history.
    correr(*w, QString());
    // The entry is an empty string, and this one entry is enough to bring up both history buttons.
    EXPECT_EQ(w->is_historial, QStringList{QString()});
    EXPECT_FALSE(w->pb_previo()->isHidden());
    EXPECT_FALSE(w->pb_siguiente()->isHidden());
    User::click(w->pb_previo());
    User::click(w->pb_siguiente());
    // With a single entry, back and forward both stay at position 1; positions count from 1.
    EXPECT_EQ(w->ii_posicion_historial, 1);

    correr(*w, QStringLiteral("CLEAR"));
    correr(*w, QStringLiteral("// dos"));
    correr(*w, QStringLiteral("// tres"));
    ASSERT_EQ(w->is_historial.size(), 4);
    // Four times back (the last at the start does nothing), four times forward.
    const QStringList esperados = {"// dos", "CLEAR", "", "", "CLEAR", "// dos", "// tres", "// tres"};
    QStringList vistos;
    for (QPushButton* b : {w->pb_previo(), w->pb_siguiente()})
        for (int i = 0; i < 4; ++i) {
            User::click(b);
            vistos << valor_de_entrada(*w);
        }
    EXPECT_EQ(vistos, esperados);
    EXPECT_EQ(w->is_historial.size(), 4) << "recorrer no ejecuta";

    // Running an entry taken from the history adds it again as the newest.
    User::click(w->pb_previo());
    User::click(w->pb_execute());
    ASSERT_EQ(w->is_historial.size(), 5);
    EXPECT_EQ(w->is_historial.last(), QStringLiteral("// dos"));
    User::click(w->pb_previo());
    // One step back from the new entry 5 is entry 4. Had the position stayed at 3 after the run,
    // this would show "CLEAR".
    EXPECT_EQ(valor_de_entrada(*w), QStringLiteral("// tres"));
}

TEST_F(ConsolaSql, LasListasDeTablasYCamposNoMuestranLasDelSistema)
{
    w_sql_commander* w = abrir();
    ASSERT_NE(w, nullptr);
    // Text left in the editor, to show that the button's own query takes its place in the input.
    escribir(*w, QStringLiteral("texto anterior"));
    User::click(w->pb_tablas());
    rt::Application::process_posted();
    rt::DataWindow& grilla = *w->dw_1();
    EXPECT_TRUE(valor_de_entrada(*w).startsWith(QStringLiteral("SELECT DISTINCT\r\n    table_name  AS Tabla\r\nFROM")));
    EXPECT_TRUE(valor_de_entrada(*w).endsWith(QStringLiteral("ORDER BY\r\n    table_name;")));
    // The button's query went through the history like a typed one; the earlier text did not run
    // and is not there.
    EXPECT_EQ(w->is_historial.size(), 1);
    // The alias Tabla becomes the column name in lower case, while the heading, tabla_t, keeps it
    // as written.
    ASSERT_EQ(columnas(grilla), QStringList{"tabla"});
    EXPECT_EQ(grilla.describe(QStringLiteral("tabla_t.text")), QStringLiteral("Tabla"));
    const QStringList tablas = filas(grilla, {"tabla"});
    EXPECT_TRUE(tablas.contains(QStringLiteral("EMPRESAS")));
    EXPECT_TRUE(tablas.contains(QStringLiteral("DETALLES_DE_DOCUMENTOS")));
    EXPECT_FALSE(tablas.contains(QStringLiteral("V_TABLAS")));
    EXPECT_TRUE(tablas.filter(QStringLiteral("$")).isEmpty());
    // Sorting a copy and comparing checks the order the query gave, without a fixed list of
    // tables.
    QStringList ordenadas = tablas;
    ordenadas.sort();
    EXPECT_EQ(tablas, ordenadas);
    EXPECT_FALSE(w->pb_save_as()->isHidden());

    User::click(w->pb_1());
    rt::Application::process_posted();
    ASSERT_EQ(columnas(grilla), (QStringList{"tabla", "campo", "tipo"}));
    // Two properties asked for in one describe come back in one text, split by a line feed.
    EXPECT_EQ(grilla.describe(QStringLiteral("campo_t.text tipo_t.text")), QStringLiteral("Campo\nTipo"));
    const QStringList campos = filas(grilla, {"tabla", "campo", "tipo"});
    const qsizetype primero = campos.indexOf(QStringLiteral("EMPRESAS|ID_EMPRESA|VARCHAR(40)"));
    // indexOf gives -1 for a missing row, and the next check would then look at row 0, so the test
    // stops here.
    ASSERT_GE(primero, 0);
    // value() gives an empty string past the end of the list, so a missing next row fails the
    // check instead of breaking the run.
    EXPECT_TRUE(campos.value(primero + 1).startsWith(QStringLiteral("EMPRESAS|NOMBRE|"))) << "por posición del campo";
    EXPECT_TRUE(campos.filter(QStringLiteral("V_TABLAS|")).isEmpty());
    EXPECT_EQ(w->is_historial.size(), 2);
}

TEST_F(ConsolaSql, LaGrillaEsDeSoloLecturaConElColorDeFondoYSeGuardaComoCsvSinEncabezado)
{
    // Set before the window opens, so that the result grid built later takes this colour; describe
    // gives it back as decimal text.
    qz::gl_color_fondo = 15780518;
    w_sql_commander* w = abrir();
    ASSERT_NE(w, nullptr);
    correr(*w, QStringLiteral("SELECT id_empresa, nombre FROM empresas WHERE id_empresa = '") + demo + QStringLiteral("'"));
    rt::DataWindow& grilla = *w->dw_1();
    ASSERT_EQ(grilla.row_count(), 1);
    EXPECT_EQ(grilla.describe(QStringLiteral("datawindow.color")), QStringLiteral("15780518"));
    EXPECT_EQ(grilla.describe(QStringLiteral("#1.protect #2.protect")), QStringLiteral("1\n1"));
    // A click on a cell opens no edit.
    grilla.move_to(1, 2);
    EXPECT_EQ(grilla.editor(), nullptr);
    const QString nombre = grilla.get_item_string(1, u"nombre");

    QTemporaryDir carpeta;
    const QString archivo = carpeta.filePath(QStringLiteral("resultado.csv"));
    // The extra spaces around the path are on purpose: the log line and the file name show the
    // path without them.
    correr(*w, QStringLiteral("OUTPUT TO  ") + archivo + QStringLiteral("  "));
    EXPECT_EQ(log(*w).last(), QStringLiteral("OUTPUT: Éxito guardando datos CSV en  [") + archivo + u']');
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Empty parts are skipped so that the line end after the last row does not count as a line; a
    // heading row would make the count 2.
    const QStringList lineas = QString::fromUtf8(f.readAll()).split(QStringLiteral("\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lineas.size(), 1) << "sin fila de encabezados";
    EXPECT_TRUE(lineas[0].contains(demo));
    EXPECT_TRUE(lineas[0].contains(nombre));

    // A folder that cannot be written: the error, and no file at all.
    const QString imposible = carpeta.filePath(QStringLiteral("no/existe/salida.csv"));
    Answers respuestas;
    // The reply is tied to the text of the box, and the failure is also written to the log.
    respuestas.box(QStringLiteral("No se ha salvado el archivo de la sentencia OUTPUT"), 1);
    correr(*w, QStringLiteral("OUTPUT TO ") + imposible);
    EXPECT_EQ(log(*w).last(), QStringLiteral("OUTPUT: no pudo salvar en el archivo"));
    EXPECT_FALSE(QFileInfo::exists(imposible));
    // The earlier file is still the only one in the folder, so the failed save left nothing
    // behind.
    EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::Files), QStringList{"resultado.csv"});

    // CLEAR drops the grid and hides the save button; with no grid OUTPUT writes nothing.
    correr(*w, QStringLiteral("clear"));
    EXPECT_TRUE(w->pb_save_as()->isHidden());
    EXPECT_EQ(grilla.row_count(), 0);
    respuestas.box(QStringLiteral("No se ha salvado el archivo de la sentencia OUTPUT"), 1);
    correr(*w, QStringLiteral("OUTPUT TO ") + carpeta.filePath(QStringLiteral("vacio.csv")));
    EXPECT_FALSE(QFileInfo::exists(carpeta.filePath(QStringLiteral("vacio.csv"))));

    // The save button with an empty grid does nothing.
    correr(*w, QStringLiteral("SELECT id_empresa FROM empresas WHERE 1 = 0"));
    // The button depends on there being a grid, not on its rows, so a result with no rows still
    // shows it.
    EXPECT_FALSE(w->pb_save_as()->isHidden());
    User::click(w->pb_save_as());
    // Both queued replies must have been used up, which means that each of the two failed OUTPUT
    // runs did show its box.
    EXPECT_TRUE(respuestas.all_used());
}

TEST_F(ConsolaSql, UnUsuarioConRestriccionesNoLaAbre)
{
    // A user without rights on the company is restricted.
    qz::gs_usuario = QStringLiteral("cajero");
    Answers respuestas;
    respuestas.box(QStringLiteral("La ventana de comandos SQL solo está disponible para usuarios sin restricciones"), 1);
    EXPECT_EQ(abrir(), nullptr);
    // Besides the null result, no console may be left among the open windows.
    EXPECT_EQ(rt::Window::find_open(QStringLiteral("w_sql_commander")), nullptr);
}

// Typed keys, not text put into the edit: the cell gets its edit only when it fits the area.
TEST_F(ConsolaSql, WhatTheUserTypesAtOnceLandsInTheInput)
{
    w_sql_commander* w = abrir();
    ASSERT_NE(w, nullptr);
    // Typing follows the opening directly, with no process_posted() between them, so the input
    // must be ready for the first key.
    User::type(*w, QStringLiteral("SELECT 1"));
    ASSERT_NE(w->dw_2()->editor(), nullptr);
    // get_text reads what the editor holds; the text has not been accepted into the cell's value.
    EXPECT_EQ(w->dw_2()->get_text(), QStringLiteral("SELECT 1"));
}
