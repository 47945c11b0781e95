#include "ConsolaSql.h"

#include "core/Application.h"
#include "core/Log.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "quarzwin1/dialogs/DialogosTest.h"
#include "sqlconsole/w_sql_commander.h"
#include "support/registro_de_prueba.h"
#include "testing/Answers.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QRegularExpression>

#include <functional>

using rt::testing::Answers;

namespace {

// The rows the result grid shows, each as "id|nombre".
QStringList filas_de_empresas(rt::DataWindow& grilla)
{
    QStringList out;
    for (int r = 1; r <= grilla.row_count(); ++r)
        out << grilla.get_item_string(r, u"id_empresa") + u'|' + grilla.get_item_string(r, u"nombre");
    return out;
}

} // namespace

// As the user works it in the program: Ayuda › Comandos SQL in the frame, Sí, the query typed
// key by key into the input that has the focus, then each way of running it.
TEST_F(ConsolaSql, LoEscritoCorreConF9ConElBotonYTrasTab)
{
    QString nombre;
    ASSERT_EQ(conexion.transaction()->select_into(QStringLiteral("SELECT nombre FROM empresas WHERE id_empresa = ?"), {demo},
                                                  {nombre}),
              0);
    const QString consulta = QStringLiteral("select id_empresa, nombre from empresas where id_empresa = '") + demo + u'\'';
    struct Caso {
        const char* como;
        std::function<void(w_sql_commander&)> correr;
    };
    const QList<Caso> casos = {
        {"F9 en la entrada", [](w_sql_commander& w) { User::key(w, Qt::Key_F9); }},
        {"clic en «Ejecutar (F9)»", [](w_sql_commander& w) { User::click(w.pb_execute()); }},
        {"Tab y luego F9", [](w_sql_commander& w) {
             User::key(w, Qt::Key_Tab);
             User::key(w, Qt::Key_F9);
         }},
        {"F9 con el foco en la grilla de resultados", [](w_sql_commander& w) {
             User::click(w.dw_1()->canvas());
             User::key(w, Qt::Key_F9);
         }},
    };
    rt::Window* marco = abrir_marco();
    ASSERT_NE(marco, nullptr);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.como);
        w_sql_commander* w = abrir_desde_el_menu(*marco);
        ASSERT_NE(w, nullptr);
        User::type(*w, consulta);
        c.correr(*w);
        EXPECT_TRUE(User::wait_until([w] { return w->dw_1()->row_count() > 0; }, 5000));
        EXPECT_EQ(filas_de_empresas(*w->dw_1()), QStringList{demo + u'|' + nombre});
        EXPECT_EQ(log(*w), QStringList{QStringLiteral("Recuperadas 1 filas de [") + consulta + u']'});
        EXPECT_EQ(w->is_historial, QStringList{consulta});
        EXPECT_TRUE(w->close());
        rt::Application::process_posted();
    }
    EXPECT_TRUE(marco->close());
}

// What does not run says so, in a box and in the log: a query on the users (their password
// hashes stay out of sight), a query the database refuses, a change it refuses.
TEST_F(ConsolaSql, LoQueNoCorreLoDiceEnUnCuadroYEnElRegistro)
{
    struct Caso {
        const char* que;
        QString escrito;
        QString titulo;
        QString palabras; // looked for in the box's text: the database's own where it refused
        QString en_el_registro;
        QString otra_linea = {};
    };
    const QList<Caso> casos = {
        {"consulta sobre los usuarios", "select id_usuario, nombre from usuarios", "Alerta",
         "no ejecuta consultas que nombran a los usuarios", "Cuadro «Alerta»: ",
         "Comandos SQL: Consulta no ejecutada, nombra a los usuarios: [select id_usuario, nombre from usuarios]"},
        {"columna que no existe", "select nada from empresas", "Error en SyntaxFromSQL", "NADA",
         "Cuadro «Error en SyntaxFromSQL»: "},
        {"cambio que la base rechaza", "ENABLE UPDATE; UPDATE empresas SET nada = 1", "Error de SQL", "NADA",
         "Cuadro «Error de SQL»: "},
    };
    // Every line begins with its time; the program's own (not Qt's warnings) also name the user.
    const QRegularExpression con_hora(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} \\[\\d+\\] (\\w+): "));
    rt::log_set_user(QStringLiteral("admin"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        RegistroDePrueba registro;
        w_sql_commander* w = abrir();
        ASSERT_NE(w, nullptr);
        Answers respuestas;
        respuestas.box(1);
        User::type(*w, c.escrito);
        User::key(*w, Qt::Key_F9);
        rt::Application::process_posted();
        const QList<Answers::Shown> cajas = respuestas.boxes();
        ASSERT_EQ(cajas.size(), 1);
        EXPECT_EQ(cajas[0].title, c.titulo);
        EXPECT_TRUE(cajas[0].text.contains(c.palabras, Qt::CaseInsensitive)) << cajas[0].text.toStdString();
        EXPECT_EQ(w->dw_1()->row_count(), 0);
        // One line per box, the database's words included, each line with its time and user.
        const QStringList lineas = registro.text().split(u'\n', Qt::SkipEmptyParts);
        const QStringList del_caso = lineas.filter(c.en_el_registro);
        ASSERT_EQ(del_caso.size(), 1) << registro.text().toStdString();
        EXPECT_TRUE(del_caso[0].contains(c.palabras, Qt::CaseInsensitive)) << del_caso[0].toStdString();
        if (!c.otra_linea.isEmpty()) {
            EXPECT_EQ(lineas.filter(c.otra_linea).size(), 1) << registro.text().toStdString();
        }
        for (const QString& l : lineas) {
            const QRegularExpressionMatch m = con_hora.match(l);
            EXPECT_TRUE(m.hasMatch()) << l.toStdString();
            if (m.captured(1) != u"warning") {
                EXPECT_TRUE(l.mid(m.capturedEnd()).startsWith(QStringLiteral("[admin] "))) << l.toStdString();
            }
        }
        EXPECT_TRUE(w->close());
        rt::Application::process_posted();
    }
    rt::log_set_user(QString());
}
