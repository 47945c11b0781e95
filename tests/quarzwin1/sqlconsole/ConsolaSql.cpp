/*
 * Supplies the SQL console tests with a signed-in session, ways to open the console and helpers
 * that act as its user. SetUp fills the globals that the program would have after signing in, and
 * TearDown closes the windows before clearing them. Opening and running both end by handling
 * posted events, because part of the console's work is posted and would otherwise still be pending
 * when a test looks at the result.
 */
#include "ConsolaSql.h"

#include "app/globals.h"
#include "core/Application.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "menu/Menu.h"
#include "menu/MenuItem.h"
#include "quarzwin1/dialogs/DialogosTest.h"
#include "sqlconsole/w_sql_commander.h"
#include "testing/Answers.h"
#include "win/Keyboard.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>

namespace {

// A bare frame whose one purpose is to carry the program's frame menu, which is named by its class
// and loaded by the window.
class w_marco_de_consola : public rt::Window {
public:
    w_marco_de_consola() : rt::Window(rt::WindowType::MdiFrame) { set_class_name(QStringLiteral("w_marco_de_consola")); }

protected:
    void create_controls() override { set_menu_class(QStringLiteral("m_zudevirare_frame")); }
};

} // namespace

void ConsolaSql::SetUp()
{
    rt::Transaction& tr = *conexion.transaction();
    ASSERT_EQ(tr.select_into(QStringLiteral("SELECT FIRST 1 id_empresa FROM empresas ORDER BY id_empresa"), {}, {demo}), 0);
    // Ends the transaction that the query began, so a test starts without one open.
    ASSERT_EQ(tr.commit(), 0);
    qz::gs_usuario = QStringLiteral("admin");
    qz::gs_empresa = demo;
}

void ConsolaSql::TearDown()
{
    // Order matters: keys go up first, then the windows close, then what their closing posted
    // runs, and only after that are the globals emptied.
    rt::Keyboard::release_all();
    for (rt::Window* w : rt::Application::instance().open_windows())
        w->close();
    rt::Application::process_posted();
    qz::gs_empresa.clear();
    qz::gs_usuario.clear();
}

w_sql_commander* ConsolaSql::abrir()
{
    auto* w = dynamic_cast<w_sql_commander*>(rt::Window::open(QStringLiteral("w_sql_commander")));
    // The user works in it: it is the active window, where clicks move the focus.
    if (w) {
        w->widget()->activateWindow();
        // Activation is up to the window system and may take a while; the wait gives up after two
        // seconds.
        User::wait_until([w] { return w->widget()->isActiveWindow(); }, 2000);
    }
    rt::Application::process_posted();
    return w;
}

rt::Window* ConsolaSql::abrir_marco() { return rt::Window::open_instance(std::make_unique<w_marco_de_consola>()); }

w_sql_commander* ConsolaSql::abrir_desde_el_menu(rt::Window& marco)
{
    rt::MenuItem* m_sql = marco.menu() ? marco.menu()->find(QStringLiteral("m_sql")) : nullptr;
    if (!m_sql)
        return nullptr;
    rt::testing::Answers respuestas;
    // The answer has to be ready before the menu item is activated, as the question is asked
    // during that call. The 1 presses Sí.
    respuestas.box(QStringLiteral("La ventana de comandos SQL fue diseñada SOLO para el usuarios que saben programación y "
                                  "SQL. ¿Está seguro que desea usarla?"),
                   1);
    m_sql->activate();
    rt::Application::process_posted();
    auto* w = dynamic_cast<w_sql_commander*>(rt::Window::find_open(QStringLiteral("w_sql_commander")));
    if (w) {
        w->widget()->activateWindow();
        User::wait_until([w] { return w->widget()->isActiveWindow(); }, 2000);
        rt::Application::process_posted();
    }
    return w;
}

void ConsolaSql::escribir(w_sql_commander& w, const QString& texto)
{
    w.dw_2()->set_focus();
    auto* editor = qobject_cast<QPlainTextEdit*>(w.dw_2()->editor());
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    // Selecting everything first makes the new text replace the old one instead of being added to
    // it.
    editor->selectAll();
    editor->insertPlainText(texto);
}

void ConsolaSql::correr(w_sql_commander& w, const QString& texto)
{
    escribir(w, texto);
    User::click(w.pb_execute());
    rt::Application::process_posted();
}

QStringList ConsolaSql::log(const w_sql_commander& w)
{
    const QString texto = w.of_texto_del_log();
    // Splitting an empty text would give one empty line, so an empty log is answered as no lines.
    return texto.isEmpty() ? QStringList() : texto.split(QStringLiteral("\r\n"));
}

QString ConsolaSql::valor_de_entrada(w_sql_commander& w) { return w.dw_2()->get_item_string(1, u"texto"); }

QString ConsolaSql::editor_de_entrada(w_sql_commander& w) { return w.dw_2()->get_text(); }

QString ConsolaSql::leer(const QString& sql)
{
    // A fresh connection doesn't see what the program's own one has left uncommitted. The answer
    // "!" means that it could not connect.
    auto otra = conexion.database().connect();
    QString valor;
    if (!otra)
        return QStringLiteral("!");
    EXPECT_EQ(otra->select_into(sql, {}, {valor}), 0) << sql.toStdString() << ": " << otra->sql_err_text().toStdString();
    return valor;
}

void ConsolaSql::ejecutar(const QString& sql)
{
    rt::Transaction& tr = *conexion.transaction();
    ASSERT_EQ(tr.execute(sql), 0) << sql.toStdString() << ": " << tr.sql_err_text().toStdString();
    // Without the commit, leer would not see the change.
    ASSERT_EQ(tr.commit(), 0);
}
