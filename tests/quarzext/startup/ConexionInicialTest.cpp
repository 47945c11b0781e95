/*
 * Each test writes a profile file, queues the dialogs it expects in an Answers object and calls
 * f_conexion_inicial, then checks the returned code, the globals with the profile's key and name,
 * the connection and what is on disk. The function takes no arguments: it finds the profiles
 * through qz_archivo_de_perfiles() and the connection manager through qz::gn_conexion, so both
 * must be in place before the call. The profile file, the data sources and the local database lie
 * outside the fixture, which is why tests put back or delete what they change there.
 */
#include "quarzwin1/access/AccesoTest.h"

#include "access/w_dialogo_de_acceso.h"
#include "app/globals.h"
#include "db/DataSources.h"
#include "db/Transaction.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "services/n_administrador_de_conexiones.h"
#include "settings/n_configuracion_del_programa.h"
#include "startup/f_conexion_inicial.h"
#include "support/TestDatabase.h"
#include "testing/Answers.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace acceso;

namespace {

class ConexionInicial : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A profile file left by another run would be read as the user's own, and the first-start
        // test needs there to be none.
        QFile::remove(qz_archivo_de_perfiles());
        qz::gn_conexion = &conexion_;
    }
    void TearDown() override
    {
        // The connection is closed while the test database still exists. The global is then
        // cleared because conexion_ dies with the fixture and the pointer would dangle.
        conexion_.of_desconectar();
        qz::gn_conexion = nullptr;
        QFile::remove(qz_archivo_de_perfiles());
    }

    void perfiles(const QByteArray& contenido) { escribir_archivo(qz_archivo_de_perfiles(), contenido); }
    QByteArray dsn() const { return db_.dsn().toUtf8(); }
    // Asks the database itself: the query must run without error on a table of the schema,
    // whatever the count. The tests before it in the && chain keep a null transaction from being
    // used.
    bool conectado_a_la_prueba()
    {
        rt::Transaction* tr = conexion_.of_get_transaccion();
        int usuarios = 0;
        return conexion_.is_conectado() && tr &&
               tr->select_into(QStringLiteral("SELECT COUNT(*) FROM usuarios"), {}, {rt::Into(usuarios)}) == 0;
    }

    TestDatabase db_{TestDatabase::Content::Schema};
    // Declared after db_ so that it is destroyed first, while the database it may be connected to
    // is still there.
    n_administrador_de_conexiones conexion_;
};

} // namespace

TEST_F(ConexionInicial, LaPrimeraVezEscribeElPerfilLocalYCreaLaBaseLocal)
{
    // With neither profiles nor a local database on disk, the call has to produce both.
    QFile::remove(qz_local_database_path());
    rt::testing::Answers usuario; // nothing is asked
    EXPECT_EQ(f_conexion_inicial(), 1);
    const rt::IniFile ini(qz_archivo_de_perfiles());
    // absolutePath() of a file is the folder that holds it, so this compares folders, not file
    // names.
    EXPECT_EQ(QFileInfo(ini.path()).absolutePath(), QDir(rt::Paths::config_dir()).absolutePath());
    EXPECT_EQ(ini.profile_string(QStringLiteral("Perfiles"), QStringLiteral("Listado")), QStringLiteral("Local"));
    EXPECT_EQ(ini.profile_string(QStringLiteral("Local"), QStringLiteral("Nombre")), QStringLiteral("Base de datos local"));
    EXPECT_EQ(ini.profile_string(QStringLiteral("Local"), QStringLiteral("FuenteDeDatos")), QStringLiteral("Local"));
    EXPECT_EQ(qz::gs_perfil, QStringLiteral("Local"));
    EXPECT_EQ(qz::gs_perfil_nombre, QStringLiteral("Base de datos local"));
    EXPECT_TRUE(QFileInfo::exists(qz_local_database_path()));
    EXPECT_TRUE(conexion_.is_conectado());
    // Disconnecting comes before the deletion, since the database file is in use until then.
    conexion_.of_desconectar();
    QFile::remove(qz_local_database_path());
}

TEST_F(ConexionInicial, ConVariosPerfilesElUsuarioEligeYSeConectaSuFuenteDeDatos)
{
    // Two keys in Listado make the function ask. Just the second has a data source, the test
    // database, so connecting there proves that the choice was followed.
    perfiles("[Perfiles]\nListado=Local;Prueba\n[Local]\nNombre=Base de datos local\n"
             "[Prueba]\nNombre=Base de prueba\nFuenteDeDatos=" + dsn() + "\n");
    rt::testing::Answers usuario;
    usuario.drive(QStringLiteral("w_seleccion_de_perfil"), [](rt::Window& w) {
        auto& chooser = dynamic_cast<w_dialogo_de_acceso&>(w);
        // The list starts on its first row, Local; one step down reaches Prueba and Return accepts
        // it.
        User::key(User::keyboard(*chooser.dw_1()), Qt::Key_Down);
        User::key(User::keyboard(*chooser.dw_1()), Qt::Key_Return);
        rt::Application::process_posted();
    });
    EXPECT_EQ(f_conexion_inicial(), 1);
    // Fatal on a wrong size, because the next line indexes the list.
    ASSERT_EQ(usuario.shown().size(), 1);
    EXPECT_EQ(usuario.shown()[0].parm.to_string(), qz_archivo_de_perfiles()) << "the chooser gets the file";
    EXPECT_EQ(qz::gs_perfil, QStringLiteral("Prueba"));
    EXPECT_EQ(qz::gs_perfil_nombre, QStringLiteral("Base de prueba"));
    EXPECT_TRUE(conectado_a_la_prueba());
}

TEST_F(ConexionInicial, UnSoloPerfilSeTomaSinPreguntarYSuClaveNombraLaFuente)
{
    // The profile has no FuenteDeDatos, so its key stands in for it: the test database's name
    // serves as list entry, section and data source at once.
    perfiles("[Perfiles]\nListado=" + dsn() + "\n[" + dsn() + "]\nNombre=La única\n");
    rt::testing::Answers usuario; // nothing is asked
    EXPECT_EQ(f_conexion_inicial(), 1);
    EXPECT_EQ(qz::gs_perfil, db_.dsn());
    EXPECT_EQ(qz::gs_perfil_nombre, QStringLiteral("La única"));
    EXPECT_TRUE(conectado_a_la_prueba());
}

TEST_F(ConexionInicial, SinPerfilElegidoOSinFuenteDeDatosNoSeConecta)
{
    struct Caso {
        const char* que;
        QByteArray archivo;
        QString eleccion; // the chooser's answer; null: no chooser
        QString mensaje;  // the start of the error shown; null: none
    };
    // A null text and an empty one differ here. The cancelled case has a non-null eleccion, so an
    // answer is queued for the chooser; the other two leave it null, and a chooser would be
    // unexpected.
    const QList<Caso> casos = {
        {"elección cancelada", "[Perfiles]\nListado=Local;Prueba\n", QStringLiteral(""), {}},
        {"listado vacío", "[Perfiles]\nListado=\n", {}, QStringLiteral("El archivo de perfiles ")},
        {"fuente de datos desconocida", "[Perfiles]\nListado=Otra\n[Otra]\nFuenteDeDatos=NoExiste\n", {},
         QStringLiteral("La fuente de datos «NoExiste» del perfil «Otra» no está en ")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // The global outlives each pass, so without this a key set earlier could be mistaken for
        // one set by this case.
        qz::gs_perfil.clear();
        perfiles(c.archivo);
        rt::testing::Answers usuario;
        if (!c.eleccion.isNull())
            usuario.respond(QStringLiteral("w_seleccion_de_perfil"), c.eleccion);
        if (!c.mensaje.isNull())
            usuario.box(1);
        EXPECT_EQ(f_conexion_inicial(), -1);
        EXPECT_FALSE(conexion_.is_conectado());
        if (!c.eleccion.isNull()) {
            EXPECT_EQ(qz::gs_perfil, QString());
        }
        if (!c.mensaje.isNull()) {
            ASSERT_EQ(usuario.boxes().size(), 1);
            EXPECT_EQ(usuario.boxes()[0].title, QStringLiteral("Error"));
            EXPECT_TRUE(usuario.boxes()[0].text.startsWith(c.mensaje)) << usuario.boxes()[0].text.toStdString();
        }
    }
}

TEST_F(ConexionInicial, ElNombreDelArchivoDePerfilesEsUnAjusteDelPrograma)
{
    escribir_archivo(n_configuracion_del_programa::archivo(), "[Programa]\nArchivoDePerfiles=oficina.ini\n");
    n_configuracion_del_programa::cargar();
    // Taken while the changed setting is loaded. The defaults are then restored before anything is
    // checked, because TearDown finds the file to delete through the same function.
    const QString archivo = qz_archivo_de_perfiles();
    QFile::remove(n_configuracion_del_programa::archivo());
    n_configuracion_del_programa::cargar();
    EXPECT_EQ(archivo, QDir(rt::Paths::config_dir()).filePath(QStringLiteral("oficina.ini")));
    EXPECT_EQ(qz_archivo_de_perfiles(), QDir(rt::Paths::config_dir()).filePath(QStringLiteral("perfiles.ini")));
}

TEST_F(ConexionInicial, ADataSourceWhoseDatabaseIsNotThereSaysWhichAndCreatesNothing)
{
    QTemporaryDir dir;
    // The folder ruta is not made either, so neither the file nor its path exists.
    const QString falta = dir.filePath(QStringLiteral("ruta/libros.fdb"));
    const QString carpeta = dir.filePath(QStringLiteral("carpeta.fdb"));
    ASSERT_TRUE(QDir().mkpath(carpeta));
    const QString texto = dir.filePath(QStringLiteral("notas.fdb"));
    escribir_archivo(texto, "esto es texto, no una base de datos\n");
    const QString otra_local = dir.filePath(QStringLiteral("local/quarzelo.fdb"));
    struct Caso {
        const char* que;
        QString fuente;
        QString database;
        QString mensaje; // how the message starts
    };
    // The last case holds server, port and path in one text; the message must name the server with
    // its port first and the path after the colon separately.
    const QList<Caso> casos = {
        {"un archivo que no existe", QStringLiteral("Libros"), falta,
         QStringLiteral("No encuentro la base de datos de «Libros»: ") + falta},
        {"la fuente local que nombra otro archivo", QStringLiteral("Local"), otra_local,
         QStringLiteral("No encuentro la base de datos de «Local»: ") + otra_local},
        {"una carpeta", QStringLiteral("Carpeta"), carpeta,
         QStringLiteral("La base de datos de «Carpeta» es una carpeta, no un archivo: ") + carpeta},
        {"un archivo de texto", QStringLiteral("Texto"), texto, QStringLiteral("No se pudo abrir la base de datos de «Texto»: ") + texto},
        {"un servidor que rechaza", QStringLiteral("Oficina"), QStringLiteral("127.0.0.1/1:/srv/libros.fdb"),
         QStringLiteral("No se pudo conectar con el servidor 127.0.0.1/1 de la fuente de datos «Oficina»: /srv/libros.fdb")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // The data source has to be registered before the start looks it up by the name in the
        // profile.
        ASSERT_TRUE(rt::DataSources::write({c.fuente, c.database, QStringLiteral("SYSDBA"), {}, {}}));
        perfiles("[Perfiles]\nListado=Uno\n[Uno]\nNombre=Uno\nFuenteDeDatos=" + c.fuente.toUtf8() + "\n");
        rt::testing::Answers usuario;
        usuario.box(1);
        EXPECT_EQ(f_conexion_inicial(), -1);
        EXPECT_FALSE(conexion_.is_conectado());
        ASSERT_EQ(usuario.boxes().size(), 1);
        const QString mensaje = usuario.boxes()[0].text;
        EXPECT_TRUE(mensaje.startsWith(c.mensaje)) << mensaje.toStdString();
        // The engine's own words come as the detail, never alone.
        EXPECT_TRUE(mensaje.contains(QStringLiteral("\n\nDetalle: "))) << mensaje.toStdString();
    }
    // A failed start must leave the disk as it was: no new files, the folder still empty and the
    // text file unchanged byte for byte.
    EXPECT_FALSE(QFileInfo::exists(falta));
    EXPECT_FALSE(QFileInfo::exists(otra_local));
    EXPECT_TRUE(QDir(carpeta).isEmpty());
    QFile f(texto);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("esto es texto, no una base de datos\n"));
    // One case pointed the source Local at a file in the temporary folder; it is set back to the
    // real local path for later tests.
    ASSERT_TRUE(rt::DataSources::write({QStringLiteral("Local"), qz_local_database_path(), QStringLiteral("SYSDBA"), {}, {}}));
}

TEST_F(ConexionInicial, AFirstStartCutShortIsBegunAnewAndTheDataSourceFileIsPrivate)
{
    QFile::remove(qz_local_database_path());
    // The half-made database has the final path plus this suffix. Its content here is no database,
    // so a start that tried to go on with it would fail.
    const QString temporal = qz_local_database_path() + QStringLiteral(".nueva");
    escribir_archivo(temporal, "lo que dejó un inicio interrumpido");
    rt::testing::Answers usuario; // nothing is asked
    EXPECT_EQ(f_conexion_inicial(), 1);
    EXPECT_FALSE(QFileInfo::exists(temporal));
    rt::Transaction* tr = conexion_.of_get_transaccion();
    std::int64_t usuarios = 0;
    std::int64_t empresas = 0;
    EXPECT_EQ(tr->select_into(QStringLiteral("SELECT COUNT(*) FROM usuarios"), {}, {usuarios}), 0);
    EXPECT_EQ(tr->select_into(QStringLiteral("SELECT COUNT(*) FROM empresas"), {}, {empresas}), 0);
    // One user and one company show that the new database was filled, not merely created.
    EXPECT_EQ(usuarios, 1);
    EXPECT_EQ(empresas, 1);
    // The comparison is exact, so a permission for group or others fails it. Qt reports the
    // owner's rights again as the current user's, hence both pairs.
    EXPECT_EQ(QFileInfo(rt::DataSources::file()).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser)
        << "the data sources may hold passwords";
    conexion_.of_desconectar();
    QFile::remove(qz_local_database_path());
}
