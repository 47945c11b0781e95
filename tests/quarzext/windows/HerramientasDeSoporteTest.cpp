/*
 * Checks the window that stores a server profile's password in the data-source file, and two
 * support windows that send the user elsewhere. For the profile tests the fixture writes a small
 * file in a temporary directory, points rt::DataSources at it and sets the global user; the test
 * then opens the window by its class name. Message boxes are answered through Answers, prepared
 * before the step that raises them. Results are judged by reading the file back and by asking
 * which windows are still open. The path and the user are process-wide, so TearDown() has to undo
 * both.
 */
#include "app/globals.h"
#include "core/Application.h"
#include "db/DataSources.h"
#include "supportdesk/w_contrasena_de_perfil.h"
#include "testing/Answers.h"
#include "testing/User.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

using rt::testing::Answers;
using rt::testing::User;

namespace {

// A data-source file with an embedded profile and a server profile, a comment and a key
// nothing here knows, readable by all as a careless copy would leave it.
const char* const k_fuentes = "; fuentes de datos de la estación\n"
                              "[Local]\n"
                              "Database=/home/contador/.local/share/quarzelo/quarzelo.fdb\n"
                              "User=SYSDBA\n"
                              "\n"
                              "[Oficina]\n"
                              "Database=servidor/3050:/datos/quarzelo.fdb\n"
                              "User=SYSDBA\n"
                              "Password=vieja\n"
                              "Timeout=30\n";

// gtest builds a new object of this class for each test, so every test starts from an untouched
// k_fuentes in its own directory and none depends on what another saved.
class ContrasenaDePerfil : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Taken before set_file() replaces it, because that setting outlives the test.
        antes_ = rt::DataSources::file();
        archivo_ = dir_.filePath(QStringLiteral("odbc.ini"));
        QFile f(archivo_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(k_fuentes);
        f.close();
        // Set explicitly instead of leaving it to the umask: the file starts as 0644, so the later
        // check for owner-only access proves that saving narrowed it.
        ASSERT_TRUE(QFile::setPermissions(archivo_, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        rt::DataSources::set_file(archivo_);
        qz::gs_usuario = QStringLiteral("admin");
    }
    void TearDown() override
    {
        for (rt::Window* w : rt::Application::instance().open_windows())
            w->close();
        // Work posted by the closed windows runs while the temporary file is still the current
        // one; after set_file() it would act on the previous path.
        rt::Application::process_posted();
        rt::DataSources::set_file(antes_);
        qz::gs_usuario.clear();
    }

    // Null when nothing opens or the window is of another class, so callers assert the result
    // before using it.
    w_contrasena_de_perfil* abrir()
    {
        return dynamic_cast<w_contrasena_de_perfil*>(rt::Window::open(QStringLiteral("w_contrasena_de_perfil")));
    }
    // A file that cannot be opened gives an empty array, which never equals k_fuentes, so a failed
    // read shows as a failed comparison.
    QByteArray contenido() const
    {
        QFile f(archivo_);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
    QString archivo_;
    QString antes_;
};

} // namespace

// Takes one window through three refusals and then a success. The order matters: the accepted save
// closes the window, while after a refusal the same w must still be usable.
TEST_F(ContrasenaDePerfil, TheServerProfileGetsThePasswordInAPrivateFileAndNeverSeesItAgain)
{
    w_contrasena_de_perfil* w = abrir();
    ASSERT_NE(w, nullptr);
    QStringList perfiles;
    for (int i = 0; i < w->ddlb_perfil()->count(); ++i)
        perfiles << w->ddlb_perfil()->itemText(i);
    EXPECT_EQ(perfiles, (QStringList{"Local", "Oficina"}));
    // Index 1 is «Oficina», by the order just checked: the profile whose Database names a server
    // and which already holds a password.
    w->ddlb_perfil()->setCurrentIndex(1);
    EXPECT_EQ(w->sle_password()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w->sle_confirmacion()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(w->sle_password()->text().isEmpty()) << "the stored password is not shown";
    EXPECT_FALSE(w->st_estado()->text().contains(QStringLiteral("vieja")));

    // Holds the two characters with a meaning in the file: ';' opens its comment line and '='
    // parts key from value. Cutting at either would leave "Nueva" or "Nueva;Clave", which the
    // final comparisons would catch.
    const QString nueva = QStringLiteral("Nueva;Clave=9");
    {
        // Two different texts: nothing is written and both fields are cleared.
        User::retype(w->sle_password(), nueva);
        User::retype(w->sle_confirmacion(), QStringLiteral("otra"));
        Answers usuario;
        usuario.box(QStringLiteral("Las dos contraseñas no son iguales. Escríbala otra vez."), 1);
        User::click(*w, QStringLiteral("cb_aceptar"));
        EXPECT_TRUE(w->sle_password()->text().isEmpty());
        EXPECT_TRUE(w->sle_confirmacion()->text().isEmpty());
        EXPECT_EQ(contenido(), QByteArray(k_fuentes));
    }
    // Both fields get the same text in these cases, so the check for different texts cannot be
    // what rejects them.
    const struct {
        const char* caso;
        QString password;
        QString aviso;
    } rechazadas[] = {
        {"nothing typed", QString(), QStringLiteral("Escriba la contraseña.")},
        {"blanks around it", QStringLiteral(" clave "),
         QStringLiteral("La contraseña no puede empezar ni terminar con espacios ni tener saltos de línea.")},
    };
    for (const auto& r : rechazadas) {
        SCOPED_TRACE(r.caso);
        User::retype(w->sle_password(), r.password);
        User::retype(w->sle_confirmacion(), r.password);
        Answers usuario;
        usuario.box(r.aviso, 1);
        User::click(*w, QStringLiteral("cb_aceptar"));
        EXPECT_EQ(contenido(), QByteArray(k_fuentes));
    }

    User::retype(w->sle_password(), nueva);
    User::retype(w->sle_confirmacion(), nueva);
    Answers usuario;
    usuario.box(QStringLiteral("La contraseña del perfil «Oficina» quedó guardada."), 1);
    User::click(*w, QStringLiteral("cb_aceptar"));
    // The window is looked up only after the posted work has run, so a close that finishes there
    // is counted too. From here on w must not be used.
    rt::Application::process_posted();
    EXPECT_EQ(rt::Window::find_open(QStringLiteral("w_contrasena_de_perfil")), nullptr);
    for (const auto& s : usuario.shown())
        EXPECT_FALSE(s.text.contains(nueva)) << "never shown back";

    // The expected text changes one value and nothing else, so the comment, the [Local] section,
    // the unknown Timeout=30 and the order of the lines must all survive the save.
    EXPECT_EQ(QString::fromUtf8(contenido()), QString::fromUtf8(k_fuentes).replace(QStringLiteral("Password=vieja"),
                                                                                 QStringLiteral("Password=") + nueva));
    // QFile::permissions() also reports what the current user may do, in separate flags; the mask
    // drops those and keeps the nine owner, group and other bits, so 0600 compares equal.
    const QFile::Permissions modo = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(archivo_) & modo, QFile::ReadOwner | QFile::WriteOwner) << "the owner's alone";
    // QDir::Hidden makes a leftover whose name starts with a dot count as well.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"odbc.ini"}) << "no work file left";
    // Reads through rt::DataSources, not the raw bytes: what the window writes must come back
    // whole from the reader, ';' and '=' included.
    const auto leida = rt::DataSources::find(QStringLiteral("Oficina"));
    ASSERT_TRUE(leida);
    EXPECT_EQ(leida->password, nueva) << "the backup reads it from here";
}

TEST_F(ContrasenaDePerfil, AnEmbeddedProfileNeedsNoPassword)
{
    w_contrasena_de_perfil* w = abrir();
    ASSERT_NE(w, nullptr);
    w->ddlb_perfil()->setCurrentIndex(0);
    EXPECT_TRUE(w->st_estado()->text().contains(QStringLiteral("no necesita contraseña"))) << w->st_estado()->text().toStdString();
    EXPECT_FALSE(w->sle_password()->isEnabled());
    EXPECT_FALSE(w->sle_confirmacion()->isEnabled());
    Answers usuario;
    usuario.box(QStringLiteral("El perfil «Local» usa el motor embebido: no necesita contraseña."), 1);
    // Called directly, since the fields are disabled: the save itself has to refuse with -1, not
    // merely the controls in front of it.
    EXPECT_EQ(w->of_grabar(), -1);
    EXPECT_EQ(contenido(), QByteArray(k_fuentes));
}

TEST_F(ContrasenaDePerfil, ARestrictedUserIsTurnedAway)
{
    qz::gs_usuario = QStringLiteral("ana");
    Answers usuario;
    // No text is given here, so any box gets answer 1; its wording is checked below by its
    // beginning.
    usuario.box(1);
    // The object is still returned to a restricted user; the window is gone once the posted work
    // has run, so w is not touched after that.
    w_contrasena_de_perfil* w = abrir();
    ASSERT_NE(w, nullptr);
    rt::Application::process_posted();
    EXPECT_EQ(rt::Window::find_open(QStringLiteral("w_contrasena_de_perfil")), nullptr);
    ASSERT_EQ(usuario.boxes().size(), 1);
    EXPECT_TRUE(usuario.boxes()[0].text.startsWith(QStringLiteral("Solo el administrador")));
    EXPECT_EQ(contenido(), QByteArray(k_fuentes));
}

// Needs no fixture: neither the data-source file nor the user is involved. Each window must say
// what it does not do and name the menu path to use instead, then close with its button.
TEST(AvisosDeSoporte, TheOlderBackupsAndThePartialDeletionSayWhereToGo)
{
    const struct {
        const char* clase;
        const char* dice;
        const char* lleva_a;
    } casos[] = {
        {"w_restaurar_backup_q1b_q2b", "Q1B ni Q2B", "Archivo ▸ Backup externo"},
        {"w_eliminar_datos_de_empresa", "no elimina solo una parte", "Archivo ▸ Eliminar los datos de una empresa"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.clase);
        rt::Window* w = rt::Window::open(QString::fromUtf8(c.clase));
        ASSERT_NE(w, nullptr);
        const auto* aviso = dynamic_cast<QLabel*>(User::control(*w, QStringLiteral("st_aviso")));
        ASSERT_NE(aviso, nullptr);
        EXPECT_TRUE(aviso->text().contains(QString::fromUtf8(c.dice))) << aviso->text().toStdString();
        // The menu paths contain '▸', so they have to be decoded as UTF-8; read as Latin-1 they
        // would not match the label.
        EXPECT_TRUE(aviso->text().contains(QString::fromUtf8(c.lleva_a)));
        User::click(*w, QStringLiteral("cb_aceptar"));
        rt::Application::process_posted();
        EXPECT_EQ(rt::Window::find_open(QString::fromUtf8(c.clase)), nullptr);
    }
}
