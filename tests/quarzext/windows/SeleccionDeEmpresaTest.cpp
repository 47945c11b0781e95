/*
 * Drives the company chooser through its real window against a demo database: which companies it
 * lists for a user, which row it starts on and what it answers for several ways of closing it. The
 * fixture connects, adds a second company and two users, and publishes the connection and the user
 * through the qz globals before a window opens. Tests hand their clicks and keys to elegir, which
 * opens the chooser and returns the text left in the application's message. That text is a company
 * key, a marker for no company, or empty after a cancel.
 */
#include "app/globals.h"
#include "core/Application.h"
#include "db/Transaction.h"
#include "services/n_administrador_de_conexiones.h"
#include "settings/n_configuracion_del_programa.h"
#include "startup/f_empresa_seleccionada.h"
#include "support/TestDatabase.h"
#include "support/quarzext/otra_empresa.h"
#include "testing/Answers.h"
#include "testing/User.h"
#include "windows/w_seleccion_de_empresa.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>

namespace {

// The demo company, a second one ("Otra") and a user "ana" with rights on the second only.
class SeleccionDeEmpresa : public ::testing::Test {
protected:
    void SetUp() override
    {
        // of_conectar_dbparm reports success as 1, while the Transaction calls below report it as
        // 0.
        ASSERT_EQ(conexion.of_conectar_dbparm(db.dbparm()), 1) << conexion.of_get_mensaje().toStdString();
        qz::gn_conexion = &conexion;
        n_configuracion_del_programa::cargar();
        rt::Transaction& tr = *conexion.of_get_transaccion();
        // Read before the second company is added: the query has no WHERE, so afterwards it would
        // match both.
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT id_empresa FROM empresas"), {}, {demo}), 0);
        otra = otra_empresa(tr, 12);
        ASSERT_FALSE(otra.isEmpty());
        ASSERT_EQ(tr.execute(QStringLiteral("INSERT INTO usuarios (id_usuario, password) VALUES ('ana', 'x')")), 0);
        ASSERT_EQ(tr.execute(QStringLiteral("INSERT INTO usuarios (id_usuario, password) VALUES ('luis', 'x')")), 0);
        // Gives ana rights on the second company alone; luis gets no row here, which is what
        // leaves his list empty in the tests.
        ASSERT_EQ(tr.execute(QStringLiteral("INSERT INTO derechos (idf_empresa, idf_usuario, derecho) VALUES (?, 'ana', '3')"), {otra}), 0);
        qz::gs_usuario = QStringLiteral("admin");
    }
    void TearDown() override
    {
        // The global points at a member of the fixture, so it is cleared before that member
        // disconnects and is destroyed.
        qz::gn_conexion = nullptr;
        conexion.of_desconectar();
    }

    // Opens the chooser as the frame does and works it; answers what it answered.
    QString elegir(const std::function<void(w_seleccion_de_empresa&)>& trabajo)
    {
        rt::testing::Answers respuestas;
        // The handler has to be registered before open_response, which opens the window by this
        // name and has the answer ready when it returns.
        respuestas.drive(QStringLiteral("w_seleccion_de_empresa"),
                         [&](rt::Window& w) { trabajo(dynamic_cast<w_seleccion_de_empresa&>(w)); });
        rt::Window::open_response(QStringLiteral("w_seleccion_de_empresa"), QString());
        return rt::Application::instance().message().string_parm;
    }

    static QStringList llaves(const w_seleccion_de_empresa& w)
    {
        QStringList l;
        for (int f = 0; f < w.dw_empresas()->rowCount(); ++f)
            l << w.dw_empresas()->item(f, 0)->text();
        return l;
    }
    static QString actual(const w_seleccion_de_empresa& w)
    {
        const int f = w.dw_empresas()->currentRow();
        return f < 0 ? QString() : w.dw_empresas()->item(f, 0)->text();
    }
    static QPushButton* boton(w_seleccion_de_empresa& w, const char* nombre)
    {
        return w.widget()->findChild<QPushButton*>(QString::fromLatin1(nombre));
    }

    // Declared before conexion so that it is destroyed after it: the connection goes first, then
    // the database it was using.
    TestDatabase db{TestDatabase::Content::Demo};
    n_administrador_de_conexiones conexion;
    QString demo;
    QString otra;
};

} // namespace

TEST_F(SeleccionDeEmpresa, ListaLasEmpresasConDerechosDelUsuario)
{
    const QStringList todas = {otra, demo}; // by name: "Agrícola ..." before "Comercializadora ..."
    // Both admin and Administrador get the two companies with no row in derechos added for them
    // here, ANA matches the stored ana whatever the case, and luis expects an empty list.
    const QList<std::pair<QString, QStringList>> casos = {
        {QStringLiteral("admin"), todas}, {QStringLiteral("Administrador"), todas}, {QStringLiteral("ana"), {otra}},
        {QStringLiteral("ANA"), {otra}},  {QStringLiteral("luis"), {}},
    };
    for (const auto& [usuario, esperadas] : casos) {
        SCOPED_TRACE(usuario.toStdString());
        qz::gs_usuario = usuario;
        elegir([&](w_seleccion_de_empresa& w) {
            EXPECT_EQ(llaves(w), esperadas);
            rt::testing::User::click(boton(w, "cb_cancelar"));
        });
    }
    qz::gs_usuario = QStringLiteral("admin");
    elegir([&](w_seleccion_de_empresa& w) {
        const QTableWidget* t = w.dw_empresas();
        EXPECT_EQ(t->horizontalHeaderItem(0)->text(), QStringLiteral("Código"));
        EXPECT_EQ(t->horizontalHeaderItem(1)->text(), QStringLiteral("NIT"));
        EXPECT_EQ(t->horizontalHeaderItem(2)->text(), QStringLiteral("Nombre"));
        EXPECT_EQ(t->item(0, 1)->text(), QStringLiteral("7654321-0"));
        EXPECT_EQ(t->item(0, 2)->text(), QStringLiteral("Agrícola Otra, S.A."));
        EXPECT_EQ(t->item(1, 2)->text(), QStringLiteral("Comercializadora La Demostración, S.A."));
        rt::testing::User::click(boton(w, "cb_cancelar"));
    });
}

TEST_F(SeleccionDeEmpresa, CadaFormaDeCerrarContestaLoSuyo)
{
    struct Caso {
        const char* como;
        std::function<void(w_seleccion_de_empresa&)> hacer;
        QString respuesta;
    };
    // Aceptar takes the row current on opening, the first, so it expects otra. Enter and double
    // click go to row 1 and expect demo, which shows that the answer follows the chosen row and
    // not the opening one.
    const QList<Caso> casos = {
        {"Aceptar", [](w_seleccion_de_empresa& w) { rt::testing::User::click(boton(w, "cb_aceptar")); }, otra},
        {"Enter en la lista", [](w_seleccion_de_empresa& w) {
             w.dw_empresas()->setCurrentCell(1, 0);
             rt::testing::User::key(w.dw_empresas(), Qt::Key_Return);
         }, demo},
        {"doble clic", [](w_seleccion_de_empresa& w) {
             QTableWidget* t = w.dw_empresas();
             // visualItemRect is in viewport coordinates, so the click is sent to the viewport and
             // not to the table itself.
             rt::testing::User::double_click(t->viewport(), t->visualItemRect(t->item(1, 2)).center());
         }, demo},
        {"Sin empresa", [](w_seleccion_de_empresa& w) { rt::testing::User::click(boton(w, "cb_sin_empresa")); }, QStringLiteral("(NULL!ID)")},
        {"Cancelar", [](w_seleccion_de_empresa& w) { rt::testing::User::click(boton(w, "cb_cancelar")); }, QString()},
        {"Escape", [](w_seleccion_de_empresa& w) { rt::testing::User::key(w.dw_empresas(), Qt::Key_Escape); }, QString()},
        {"Enter sobre Cancelar", [](w_seleccion_de_empresa& w) {
             boton(w, "cb_cancelar")->setFocus();
             rt::testing::User::key(boton(w, "cb_cancelar"), Qt::Key_Return);
         }, QString()},
        {"la barra de título", [](w_seleccion_de_empresa& w) { w.widget()->close(); }, QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.como);
        bool cerrada = false;
        const QString respuesta = elegir([&](w_seleccion_de_empresa& w) {
            // The action may destroy the window, so w is not touched afterwards: the weak
            // reference is tested for null before is_open is asked.
            rt::WeakRef<rt::Window> ref(&w);
            c.hacer(w);
            cerrada = !ref.get() || !ref->is_open();
        });
        EXPECT_TRUE(cerrada);
        EXPECT_EQ(respuesta, c.respuesta);
    }
}

TEST_F(SeleccionDeEmpresa, OfreceLaEmpresaAbiertaOLaUltimaDelUsuario)
{
    qz::gs_empresa = demo;
    elegir([&](w_seleccion_de_empresa& w) {
        EXPECT_EQ(actual(w), demo);
        rt::testing::User::click(boton(w, "cb_cancelar"));
    });
    // With no company open and nothing recorded yet, the first row is expected; this step must run
    // before demo is recorded below.
    qz::gs_empresa.clear();
    elegir([&](w_seleccion_de_empresa& w) {
        EXPECT_EQ(actual(w), otra) << "sin otra preferencia, la primera";
        rt::testing::User::click(boton(w, "cb_cancelar"));
    });
    // Records demo while gs_usuario is still admin. gs_empresa stays empty, so the demo row now
    // comes from that record and not from an open company.
    f_empresa_seleccionada(demo, QString());
    elegir([&](w_seleccion_de_empresa& w) {
        EXPECT_EQ(actual(w), demo);
        rt::testing::User::click(boton(w, "cb_cancelar"));
    });
    qz::gs_usuario = QStringLiteral("ana");
    elegir([&](w_seleccion_de_empresa& w) {
        EXPECT_EQ(actual(w), otra) << "lo que recuerda admin no cuenta para ana";
        rt::testing::User::click(boton(w, "cb_cancelar"));
    });
}

TEST_F(SeleccionDeEmpresa, SinEmpresasAceptarNoContestaNada)
{
    qz::gs_usuario = QStringLiteral("luis");
    // With no row to take, of_aceptar called directly answers -1 and Enter leaves the window open,
    // so Sin empresa is what ends the chooser.
    const QString respuesta = elegir([&](w_seleccion_de_empresa& w) {
        EXPECT_FALSE(boton(w, "cb_aceptar")->isEnabled());
        EXPECT_EQ(w.of_aceptar(), -1);
        rt::testing::User::key(w.dw_empresas(), Qt::Key_Return);
        EXPECT_TRUE(w.is_open());
        rt::testing::User::click(boton(w, "cb_sin_empresa"));
    });
    EXPECT_EQ(respuesta, QStringLiteral("(NULL!ID)"));
}
