/*
 * Checks the sign-in window: the user it proposes, what it hands to the login check, how it counts
 * failures, and what it remembers and logs. A test calls ingresar(), which opens the window, works
 * it from inside and returns its answer, the user's name or an empty text. revisar() puts a
 * recorder in place of f_validar_usuario, so intentos_ shows what was checked, while cajas_ holds
 * the message boxes. The last user is kept in the registry, outside these objects, so the fixture
 * removes it before and after a test.
 */
#include "AccesoTest.h"

#include "access/f_codificar_password.h"
#include "access/f_leer_configuracion.h"
#include "access/f_validar_usuario.h"
#include "access/w_login.h"
#include "app/globals.h"
#include "db/Transaction.h"
#include "platform/Registry.h"
#include "settings/n_configuracion_del_programa.h"
#include "support/quarzmain/ConexionDePrueba.h"
#include "support/FunctionOverride.h"
#include "support/registro_de_prueba.h"
#include "testing/Answers.h"

#include <QAccessible>
#include <QRegularExpression>
#include <QLineEdit>
#include <QPushButton>

using namespace acceso;

namespace {

const QString k_aviso = QStringLiteral("Sin password. Solo [ENTER]");
// The last part has to match the profile that SetUp() puts in gs_perfil, or the tests would look
// at another profile's saved user.
const QString k_clave_del_perfil = QStringLiteral("Perfiles\\Prueba");

// What the window passed to the login check.
struct Intento {
    // Kept as rt::Value and not as text, so that a test can tell null from an empty string by its
    // type.
    rt::Value usuario;
    rt::Value password;
};

class Login : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before any window opens. The longer name is what the window's perfil column is
        // expected to show.
        qz::gs_perfil = QStringLiteral("Prueba");
        qz::gs_perfil_nombre = QStringLiteral("Base de prueba");
        olvidar_ultimo_usuario();
    }
    void TearDown() override { olvidar_ultimo_usuario(); }

    static void olvidar_ultimo_usuario()
    {
        // The full key is built just as it is where a test plants a saved user, so both act on the
        // same place.
        rt::Registry::remove_key(n_configuracion_del_programa::actual().clave_de_registro(k_clave_del_perfil));
    }
    static QString ultimo_usuario() { return f_leer_configuracion(k_clave_del_perfil, QStringLiteral("usuario")); }

    // Opens the window as the login step does, works it, and answers the boxes it shows with
    // OK, expecting these texts.
    QString ingresar(const std::function<void(w_login&)>& trabajo, const QStringList& cajas = {})
    {
        // Plays the person at the screen. The work and the boxes have to be set up before the
        // window opens, because opening does not return until it has closed.
        rt::testing::Answers usuario;
        usuario.drive(QStringLiteral("w_login"), [&](rt::Window& w) {
            // Lets the posted part of the opening run first, so that the work starts with the
            // proposed user and the hint in place.
            rt::Application::process_posted(); // ue_postopen
            trabajo(dynamic_cast<w_login&>(w));
        });
        // The boxes are expected in the order of the list, and each is answered with its first
        // button.
        for (const QString& texto : cajas)
            usuario.box(texto, 1);
        // Returns when the window has closed. The work must therefore end by signing in,
        // cancelling or failing for good, and what it captured by reference is still alive while
        // it runs.
        rt::Window::open_response(QStringLiteral("w_login"));
        cajas_ = usuario.boxes();
        return respuesta();
    }

    // The login check, recorded; it answers as told, or as the database says.
    FunctionOverride revisar(std::function<bool(const QString&, const QString&)> respuesta = f_validar_usuario)
    {
        // The arguments are recorded as they came, before string_or() turns them into text for the
        // answer. By default the real check answers, against the test database. Callers keep the
        // returned object in a local for the whole test, since the replacement is tied to it.
        return FunctionOverride(QStringLiteral("f_validar_usuario"), [this, respuesta](const rt::Args& a) {
            intentos_.append({a.value(0), a.value(1)});
            return rt::Value(respuesta(a.value(0).string_or(), a.value(1).string_or()));
        });
    }

    // Rows are numbered from 1, and the form has its data in that row.
    static QString celda(w_login& w, const char16_t* columna) { return w.dw_1()->get_item_string(1, columna); }
    // Needed before changing the user, because the window opens with the password column current.
    static void al_usuario(w_login& w) { User::click_at(*w.dw_1(), User::object(*w.dw_1(), QStringLiteral("usuario"), 1)); }

    ConexionDePrueba conexion_;
    QList<Intento> intentos_;
    QList<rt::testing::Answers::Shown> cajas_;
};

} // namespace

TEST_F(Login, ProponeElUltimoUsuarioOAdminYSoloAvisaDeAdminSinPassword)
{
    struct Caso {
        const char* que;
        QString guardado;
        QString password_de_admin;
        QString usuario;
        QString aviso;
    };
    // The hint needs both things at once: admin proposed and a blank password. The second case has
    // the blank password but proposes contador, and the third proposes admin but with a password,
    // so neither shows it.
    const QList<Caso> casos = {
        {"sin último usuario", {}, {}, QStringLiteral("admin"), k_aviso},
        {"otro usuario guardado", QStringLiteral("contador"), {}, QStringLiteral("contador"), {}},
        {"admin guardado y con password", QStringLiteral("admin"), QStringLiteral("secreto"), QStringLiteral("admin"), {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // Without this, the user saved for one case would be proposed in the next.
        olvidar_ultimo_usuario();
        if (!c.guardado.isEmpty())
            rt::Registry::set(n_configuracion_del_programa::actual().clave_de_registro(k_clave_del_perfil),
                              QStringLiteral("usuario"), c.guardado);
        // The password is stored encoded together with the user's name, the blank one too. It is
        // written in every case, so none depends on what the case before left; 0 means the
        // statement succeeded.
        rt::Transaction* tr = conexion_.transaction();
        ASSERT_EQ(tr->execute(QStringLiteral("UPDATE usuarios SET password = ? WHERE id_usuario = 'admin'"),
                              {f_codificar_password(c.password_de_admin, QStringLiteral("admin"))}),
                  0);
        ingresar([&](w_login& w) {
            EXPECT_EQ(celda(w, u"usuario"), c.usuario);
            EXPECT_EQ(celda(w, u"perfil"), QStringLiteral("Base de prueba"));
            EXPECT_EQ(celda(w, u"advertencia"), c.aviso);
            EXPECT_EQ(w.dw_1()->get_column_name(), QStringLiteral("password")) << "se escribe en el password";
            // The hint is set once: changing the user afterwards leaves it as it is.
            al_usuario(w);
            User::retype(*w.dw_1(), QStringLiteral("otro"));
            // Leaving the column makes the typed name its value, so the hint is read again after a
            // real change of user.
            User::key(User::keyboard(*w.dw_1()), Qt::Key_Tab);
            EXPECT_EQ(celda(w, u"advertencia"), c.aviso);
            User::click(w.pb_cancelar());
        });
    }
}

TEST_F(Login, AdministradorEnCualquierLetraEntraComoAdmin)
{
    // Uses the real check, so the signing in below also proves that the database accepts the blank
    // password.
    const auto revision = revisar();
    EXPECT_EQ(ingresar([&](w_login& w) {
                  // The window goes away while this function is still running; from then on only
                  // the weak reference may be used, not w.
                  rt::WeakRef<rt::Window> ventana(&w);
                  al_usuario(w);
                  User::retype(*w.dw_1(), QStringLiteral("AdMiNiStRaDoR"));
                  User::key(User::keyboard(*w.dw_1()), Qt::Key_Return);
                  EXPECT_EQ(w.dw_1()->get_column_name(), QStringLiteral("password")) << "Enter en el usuario pasa al password";
                  // Gives a posted accept the chance to run, so the empty list shows that none was
                  // posted.
                  rt::Application::process_posted();
                  EXPECT_TRUE(intentos_.isEmpty()) << "Enter en el usuario no revisa nada";
                  // The demo's admin has a blank password: Enter alone signs in.
                  User::key(User::keyboard(*w.dw_1()), Qt::Key_Return);
                  EXPECT_TRUE(ventana) << "el aceptar espera dos pasos";
                  // Enter in the password first moves the focus to the accept button. The
                  // accepting itself comes with the posted steps, which is why the window is still
                  // there now and gone after process_posted().
                  EXPECT_EQ(w.widget()->focusWidget(), w.pb_aceptar());
                  rt::Application::process_posted();
                  EXPECT_FALSE(ventana);
              }),
              QStringLiteral("admin"));
    ASSERT_EQ(intentos_.size(), 1);
    EXPECT_EQ(intentos_[0].usuario.to_string(), QStringLiteral("admin"));
    EXPECT_EQ(intentos_[0].password.type(), rt::Value::Type::String) << "un password vacío va como \"\", no nulo";
    EXPECT_EQ(ultimo_usuario(), QStringLiteral("admin"));

    // The next opening proposes it.
    ingresar([](w_login& w) {
        EXPECT_EQ(celda(w, u"usuario"), QStringLiteral("admin"));
        User::click(w.pb_cancelar());
    });
}

TEST_F(Login, ElUsuarioSoloCambiaDeLetraYElPasswordVaComoSeEscribio)
{
    // Accepts anyone, so names the database does not have can get through to the end.
    const auto revision = revisar([](const QString&, const QString&) { return true; });
    struct Caso {
        QString escrito;
        QString pasado;
    };
    // Capitals become small letters and the outer spaces stay: " Contador " goes out as " contador
    // ", and the window answers and saves that same text.
    for (const Caso& c : {Caso{QStringLiteral(" Contador "), QStringLiteral(" contador ")},
                          Caso{QStringLiteral("ADMIN"), QStringLiteral("admin")}}) {
        SCOPED_TRACE(c.escrito.toStdString());
        // The list belongs to the fixture and would still hold the attempt of the round before.
        intentos_.clear();
        EXPECT_EQ(ingresar([&](w_login& w) {
                      // The password is typed first, where the window opens, and the user changed
                      // afterwards. The password thus has to survive leaving its column, including
                      // its last space.
                      User::type(User::keyboard(*w.dw_1()), QStringLiteral("Mi Clave 9 "));
                      al_usuario(w);
                      User::retype(*w.dw_1(), c.escrito);
                      User::click(w.pb_aceptar());
                  }),
                  c.pasado);
        ASSERT_EQ(intentos_.size(), 1);
        EXPECT_EQ(intentos_[0].usuario.to_string(), c.pasado);
        EXPECT_EQ(intentos_[0].password.to_string(), QStringLiteral("Mi Clave 9 "));
        EXPECT_EQ(ultimo_usuario(), c.pasado);
    }

    // A null user goes out as "", not as null.
    intentos_.clear();
    ingresar([](w_login& w) {
        // Set from code and not typed, to put a real null in the column.
        w.dw_1()->set_item(1, u"usuario", rt::Value());
        User::click(w.pb_aceptar());
    });
    ASSERT_EQ(intentos_.size(), 1);
    EXPECT_EQ(intentos_[0].usuario.type(), rt::Value::Type::String);
    EXPECT_EQ(intentos_[0].usuario.to_string(), QString());
}

TEST_F(Login, TresIntentosFallidosCierranSinTercerMensaje)
{
    const auto revision = revisar([](const QString&, const QString&) { return false; });
    EXPECT_EQ(ingresar(
                  [&](w_login& w) {
                      rt::WeakRef<rt::Window> ventana(&w);
                      User::type(User::keyboard(*w.dw_1()), QStringLiteral("malo"));
                      // A click on the button is handled at once, box included, so the count can
                      // be read straight away. Enter, further down, goes through posted steps and
                      // needs process_posted() before its count is read.
                      User::click(w.pb_aceptar());
                      EXPECT_EQ(w.ii_intentos, 1);
                      EXPECT_EQ(w.dw_1()->get_text(), QStringLiteral("malo")) << "lo escrito se queda";
                      // What was typed is still there, so the second attempt sends the same
                      // password without typing it again.
                      User::key(User::keyboard(*w.dw_1()), Qt::Key_Return);
                      rt::Application::process_posted();
                      EXPECT_EQ(w.ii_intentos, 2);
                      // The third failure closes the window by itself, with no box. The answer is
                      // empty, just as after cancelling.
                      User::click(w.pb_aceptar());
                      EXPECT_FALSE(ventana);
                  },
                  {QStringLiteral("Conteo de usuario/password incorrecto 1"),
                   QStringLiteral("Conteo de usuario/password incorrecto 2")}),
              QString());
    ASSERT_EQ(cajas_.size(), 2) << "ningún mensaje tras el tercero";
    for (const auto& caja : cajas_) {
        EXPECT_EQ(caja.title, QStringLiteral("Error"));
        EXPECT_EQ(caja.buttons, rt::Buttons::Ok);
    }
    // All three attempts reached the check, although only two were followed by a box.
    EXPECT_EQ(intentos_.size(), 3);
    // A failed attempt leaves no user to propose next time.
    EXPECT_EQ(ultimo_usuario(), QString());
}

// Support reads who tried to sign in and failed, one line per attempt, never with what.
TEST_F(Login, CadaIntentoFallidoQuedaEnElRegistroConElUsuarioYNuncaConElPassword)
{
    // Has to be in place before the window opens, to collect what is logged during the attempts.
    RegistroDePrueba registro;
    const auto revision = revisar([](const QString&, const QString&) { return false; });
    ingresar(
        [](w_login& w) {
            User::type(User::keyboard(*w.dw_1()), QStringLiteral("Clave-Secreta-77"));
            al_usuario(w);
            // Written with a capital on purpose: the log has to show the user as it was checked,
            // in small letters.
            User::retype(*w.dw_1(), QStringLiteral("Juana"));
            for (int i = 0; i < 3; ++i)
                User::click(w.pb_aceptar());
        },
        {QStringLiteral("Conteo de usuario/password incorrecto 1"), QStringLiteral("Conteo de usuario/password incorrecto 2")});
    const QString texto = registro.text();
    // The log may hold lines about other things, so only the rejections are counted.
    const QStringList lineas = texto.split(u'\n', Qt::SkipEmptyParts).filter(QStringLiteral("Ingreso rechazado"));
    ASSERT_EQ(lineas.size(), 3) << texto.toStdString();
    // The pattern is tied to both ends of the line, so nothing can follow the attempt's number. i
    // + 1 fills it in, from "intento 1 de 3" to "intento 3 de 3".
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(lineas[i].contains(
            QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} .* info: Ingreso rechazado del "
                                              "usuario «juana» \\(intento %1 de 3\\)$")
                                   .arg(i + 1))))
            << lineas[i].toStdString();
    // Looks through the whole log and not just the filtered lines, since the password could turn
    // up in any of them.
    EXPECT_FALSE(texto.contains(QStringLiteral("Clave-Secreta-77")));
}

TEST_F(Login, UnAciertoTrasUnFalloEntraEnSeguida)
{
    int llamadas = 0;
    // Refuses the first call and accepts the second, so one box is expected and the earlier
    // failure does not stop the sign-in.
    const auto revision = revisar([&](const QString&, const QString&) { return ++llamadas == 2; });
    EXPECT_EQ(ingresar(
                  [](w_login& w) {
                      User::click(w.pb_aceptar());
                      User::click(w.pb_aceptar());
                  },
                  {QStringLiteral("Conteo de usuario/password incorrecto 1")}),
              QStringLiteral("admin"));
    EXPECT_EQ(ultimo_usuario(), QStringLiteral("admin"));
}

TEST_F(Login, ElBotonDePasswordMuestraYOcultaLoEscrito)
{
    const auto revision = revisar();
    // Gives admin a real password, so signing in at the end proves that the text survived the
    // switching.
    ASSERT_EQ(conexion_.transaction()->execute(QStringLiteral("UPDATE usuarios SET password = ? WHERE id_usuario = 'admin'"),
                                               {f_codificar_password(QStringLiteral("Secreto 1"), QStringLiteral("admin"))}),
              0);
    EXPECT_EQ(ingresar([&](w_login& w) {
                  rt::DataWindow& dw = *w.dw_1();
                  User::type(User::keyboard(dw), QStringLiteral("Secreto 1"));
                  // Kept to compare on each round: switching has to change this same editor, not
                  // put a new one in its place.
                  auto* edicion = qobject_cast<QLineEdit*>(dw.editor());
                  ASSERT_TRUE(edicion);
                  struct Paso {
                      QString mascara;
                      QString imagen;
                      QLineEdit::EchoMode eco;
                  };
                  const Paso tapado{QStringLiteral("yes"), QStringLiteral(":/graficas/pass_text16.png"), QLineEdit::Password};
                  const Paso visible{QStringLiteral("no"), QStringLiteral(":/graficas/pass_asterisks16.png"), QLineEdit::Normal};
                  // Each round checks a state and then clicks to reach the next. The third click
                  // follows the second masked state, so the loop ends with the password readable,
                  // which is what the check after it expects.
                  for (const Paso& p : {tapado, visible, tapado}) {
                      SCOPED_TRACE(p.mascara.toStdString());
                      EXPECT_EQ(dw.describe(QStringLiteral("password.edit.password")), p.mascara);
                      EXPECT_EQ(imagen_del_boton(dw, QStringLiteral("b_password")), p.imagen);
                      // The path points into the program's built-in resources; a picture missing
                      // there would fail here.
                      EXPECT_TRUE(QFile::exists(p.imagen));
                      EXPECT_EQ(qobject_cast<QLineEdit*>(dw.editor()), edicion) << "la misma edición, con lo escrito";
                      EXPECT_EQ(edicion->echoMode(), p.eco);
                      EXPECT_EQ(dw.get_text(), QStringLiteral("Secreto 1"));
                      User::click_at(dw, User::object(dw, QStringLiteral("b_password")));
                  }
                  // Back to readable; another DataWindow button would change nothing.
                  dw.trigger_event(QStringLiteral("buttonclicked"),
                                   {rt::Value(std::int32_t(1)), rt::Value(std::int32_t(0)), QStringLiteral("b_otro")});
                  // Still readable: the handler acts on b_password and ignores a button of another
                  // name.
                  EXPECT_EQ(dw.describe(QStringLiteral("password.edit.password")), QStringLiteral("no"));
                  User::key(User::keyboard(dw), Qt::Key_Return);
                  rt::Application::process_posted();
              }),
              QStringLiteral("admin"));
    ASSERT_EQ(intentos_.size(), 1);
    EXPECT_EQ(intentos_[0].password.to_string(), QStringLiteral("Secreto 1"));
}

TEST_F(Login, CancelarOLaBarraDeTituloNoRevisanNiGuardan)
{
    // Uses the real check, under which the proposed admin with a blank password would pass.
    // Leaving without an answer therefore has to come from not checking at all.
    const auto revision = revisar();
    EXPECT_EQ(ingresar([](w_login& w) { User::click(w.pb_cancelar()); }), QString()) << "admin sin password sería válido";
    EXPECT_EQ(ingresar([](w_login& w) {
                  rt::WeakRef<rt::Window> ventana(&w);
                  w.widget()->close(); // the title bar's close box
                  rt::Application::process_posted();
                  EXPECT_FALSE(ventana);
              }),
              QString());
    EXPECT_TRUE(intentos_.isEmpty());
    EXPECT_EQ(ultimo_usuario(), QString());
}

TEST_F(Login, UnValorRechazadoPorElFormularioNoCuentaComoIntento)
{
    const auto revision = revisar();
    ingresar([&](w_login& w) {
        rt::WeakRef<rt::Window> ventana(&w);
        // Answering 1 to itemchanged refuses the typed value, and answering 1 to itemerror does so
        // without a message box. The accept button then has no accepted value to check, and the
        // window stays open with its count at 0.
        w.dw_1()->set_script(QStringLiteral("itemchanged"), [](const rt::Args&) { return rt::Value(std::int32_t(1)); });
        w.dw_1()->set_script(QStringLiteral("itemerror"), [](const rt::Args&) { return rt::Value(std::int32_t(1)); });
        User::type(User::keyboard(*w.dw_1()), QStringLiteral("x"));
        User::click(w.pb_aceptar());
        EXPECT_TRUE(ventana);
        EXPECT_EQ(w.ii_intentos, 0);
        // The window is still open after the refusal, and ingresar() returns only once it has
        // closed.
        User::click(w.pb_cancelar());
    });
    EXPECT_TRUE(intentos_.isEmpty());
}

TEST_F(Login, EscapeCancelaElIngresoDesdeCualquierControl)
{
    const auto revision = revisar();
    // In the password's edit, and on the accept button.
    EXPECT_EQ(ingresar([&](w_login& w) { User::key(User::keyboard(*w.dw_1()), Qt::Key_Escape); }), QString());
    EXPECT_EQ(ingresar([&](w_login& w) {
                  // Escape has to work with the focus on a button too, where no edit of the form
                  // handles the key.
                  w.pb_aceptar()->setFocus();
                  User::key(w.pb_aceptar(), Qt::Key_Escape);
              }),
              QString());
    EXPECT_TRUE(intentos_.isEmpty()) << "nothing was checked";
}

TEST_F(Login, ElBotonDelPasswordTieneNombreParaLosLectoresDePantalla)
{
    ingresar([&](w_login& w) {
        // The button is drawn on the form's canvas and is no widget of its own, so it is looked
        // for among the canvas's accessible children.
        QAccessibleInterface* dw = QAccessible::queryAccessibleInterface(w.dw_1()->canvas());
        ASSERT_NE(dw, nullptr);
        QString nombre;
        // Null children are skipped. If no push button is found, the name stays empty and the
        // comparison fails.
        for (int i = 0; i < dw->childCount(); ++i)
            if (QAccessibleInterface* hijo = dw->child(i); hijo && hijo->role() == QAccessible::PushButton)
                nombre = hijo->text(QAccessible::Name);
        EXPECT_EQ(nombre, QStringLiteral("Mostrar u ocultar la contraseña"));
        User::click(w.pb_cancelar());
    });
}
