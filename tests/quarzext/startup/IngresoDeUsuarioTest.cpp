/*
 * Follows a sign-in from the dialog's answer, through the encoding and checking of the password,
 * to the settings kept for each profile. Some calls go through the function registry by name and
 * others straight to the C++ function, so both routes are exercised. The tests share globals (the
 * profile name and the connection) and the settings store, so those that use profile keys remove
 * them when done.
 */
#include "quarzwin1/access/AccesoTest.h"

#include "access/f_codificar_password.h"
#include "access/f_grabar_configuracion.h"
#include "access/f_leer_configuracion.h"
#include "access/f_validar_usuario.h"
#include "access/w_dialogo_de_acceso.h"
#include "app/globals.h"
#include "core/FunctionRegistry.h"
#include "db/Transaction.h"
#include "platform/Registry.h"
#include "settings/n_configuracion_del_programa.h"
#include "startup/f_ingreso_de_usuario.h"
#include "support/quarzmain/ConexionDePrueba.h"
#include "testing/Answers.h"

using namespace acceso;

namespace {

// Arguments and result travel as rt::Value, so a call also checks the registered name and the
// conversions; the caller converts the answer to the type it expects.
rt::Value llamar(const char* funcion, const rt::Args& argumentos)
{
    return rt::FunctionRegistry::instance().call(QString::fromLatin1(funcion), argumentos);
}

} // namespace

TEST(IngresoDeUsuario, AbreElLoginYContestaSuRespuesta)
{
    ConexionDePrueba conexion;
    qz::gs_perfil = QStringLiteral("Ingreso");
    rt::testing::Answers usuario;
    // The two answers for w_login are used in order: the first opening is driven by keyboard, the
    // second gets an empty response, which the caller sees as an empty user name.
    usuario.drive(QStringLiteral("w_login"), [](rt::Window& w) {
        // The demo's admin has no password: Enter signs in.
        User::key(User::keyboard(*dynamic_cast<w_dialogo_de_acceso&>(w).dw_1()), Qt::Key_Return);
        rt::Application::process_posted();
    });
    usuario.respond(QStringLiteral("w_login"), QString());
    EXPECT_EQ(f_ingreso_de_usuario(), QStringLiteral("admin"));
    EXPECT_EQ(f_ingreso_de_usuario(), QString()) << "nadie entró";
    rt::Registry::remove_key(n_configuracion_del_programa::actual().clave_de_registro(QStringLiteral("Perfiles\\Ingreso")));
}

TEST(IngresoDeUsuario, ElPasswordGuardadoEsElQueElLoginAcepta)
{
    ConexionDePrueba conexion(TestDatabase::Content::Schema);
    rt::Transaction* tr = conexion.transaction();
    // The user name is the salt, so the same password encoded for "otro" gives other text.
    const QString guardado = llamar("f_codificar_password", {QStringLiteral("Clave Ñ 1"), QStringLiteral("contador")}).to_string();
    EXPECT_FALSE(guardado.contains(QStringLiteral("Clave"))) << "nunca el password mismo";
    EXPECT_NE(f_codificar_password(QStringLiteral("Clave Ñ 1"), QStringLiteral("otro")), guardado) << "con sal";
    // Matching on id_usuario replaces a row that already exists instead of failing on a duplicate.
    // A failed ASSERT leaves only this lambda, not the test.
    const auto alta = [&](const char* usuario, const QString& password, const char* activo) {
        ASSERT_EQ(tr->execute(QStringLiteral("UPDATE OR INSERT INTO usuarios (id_usuario, password, nombre, activo) "
                                             "VALUES (?, ?, ?, ?) MATCHING (id_usuario)"),
                              {QString::fromLatin1(usuario), password, QStringLiteral("Prueba"), QString::fromLatin1(activo)}),
                  0)
            << tr->sql_err_text().toStdString();
    };
    alta("contador", guardado, "S");
    alta("admin", f_codificar_password(QStringLiteral("raíz"), QStringLiteral("admin")), "S");
    alta("baja", guardado, "N");

    struct Caso {
        const char* usuario;
        QString password;
        bool entra;
    };
    // Names ignore case and "administrador" stands for admin, but a leading space is not trimmed.
    // Passwords must match exactly: "Contador" enters with "Clave Ñ 1", while "clave ñ 1" or a
    // trailing space is refused.
    const QList<Caso> casos = {
        {"contador", QStringLiteral("Clave Ñ 1"), true},
        {"Contador", QStringLiteral("Clave Ñ 1"), true},
        {"contador", QStringLiteral("clave ñ 1"), false},
        {"contador", QStringLiteral("Clave Ñ 1 "), false},
        {" contador", QStringLiteral("Clave Ñ 1"), false},
        {"administrador", QStringLiteral("raíz"), true},
        {"ADMIN", QStringLiteral("raíz"), true},
        {"admin", QString(), false},
        {"baja", QStringLiteral("Clave Ñ 1"), false},
        {"nadie", QStringLiteral("Clave Ñ 1"), false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.usuario) + " / " + c.password.toStdString());
        EXPECT_EQ(llamar("f_validar_usuario", {QString::fromLatin1(c.usuario), c.password}).to_bool(), c.entra);
    }
    // The check finds its connection through this global, so clearing it must come after the cases
    // above.
    qz::gn_conexion = nullptr;
    EXPECT_FALSE(f_validar_usuario(QStringLiteral("contador"), QStringLiteral("Clave Ñ 1"))) << "sin conexión";
}

TEST(IngresoDeUsuario, LaConfiguracionDelUsuarioSeLeeDondeSeGrabo)
{
    const QString clave = QStringLiteral("Perfiles\\Oficina");
    rt::Registry::remove_key(n_configuracion_del_programa::actual().clave_de_registro(clave));
    const rt::Value nada = llamar("f_leer_configuracion", {clave, QStringLiteral("usuario")});
    // A setting never written reads as an empty string, not as a null value.
    EXPECT_EQ(nada.type(), rt::Value::Type::String);
    EXPECT_EQ(nada.to_string(), QString());
    EXPECT_EQ(llamar("f_grabar_configuracion", {clave, QStringLiteral("usuario"), QStringLiteral("contador")}).int_or(0), 1);
    EXPECT_EQ(llamar("f_leer_configuracion", {clave, QStringLiteral("usuario")}).to_string(), QStringLiteral("contador"));
    EXPECT_EQ(f_leer_configuracion(QStringLiteral("Perfiles\\Otra"), QStringLiteral("usuario")), QString()) << "cada perfil aparte";
    // Under the program's own key of the settings store.
    EXPECT_EQ(rt::Registry::get(n_configuracion_del_programa::actual().clave_de_registro() + QStringLiteral("\\perfiles\\oficina"),
                                QStringLiteral("Usuario")),
              QStringLiteral("contador"));
    rt::Registry::remove_key(n_configuracion_del_programa::actual().clave_de_registro(clave));
}
