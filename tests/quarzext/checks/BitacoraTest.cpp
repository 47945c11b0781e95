/*
 * Checks the event log and the two start-up functions around it, one that logs the first entry and
 * one that remembers the chosen company per user. The fixture freezes the clock; a test that needs
 * a database builds LibrosDePrueba, which points gn_conexion at it, sets the globals the functions
 * read, and calls them directly or by name through the registry. The log is then read back by
 * eventos() over a second connection, so a row that was written but not committed would be missed.
 */
#include "LibrosDePrueba.h"

#include "app/globals.h"
#include "eventlog/f_registrar_evento.h"
#include "core/Clock.h"
#include "core/FunctionRegistry.h"
#include "platform/Registry.h"
#include "settings/n_configuracion_del_programa.h"
#include "startup/f_empresa_seleccionada.h"
#include "startup/f_tarea_primera_vez.h"

#include <gtest/gtest.h>

namespace {

struct Evento {
    QDateTime fecha;
    // An rt::Value, like dato below, so that a NULL column can be told from an empty text.
    rt::Value usuario;
    QString tipo;
    rt::Value dato;
};

// Read through a connection of its own: what it sees has been committed.
QList<Evento> eventos(const TestDatabase& db)
{
    auto tr = db.connect();
    QList<Evento> lista;
    // Without a connection the list is empty, and the size assertions in the tests fail before
    // anything is indexed.
    if (!tr)
        return lista;
    // Under the fixed clock the dates of one test tie, so id_evento decides the order that the
    // tests index by.
    rt::Statement s(*tr, QStringLiteral("SELECT fecha, idf_usuario, tipo, dato FROM bitacora_de_eventos ORDER BY fecha, id_evento"));
    EXPECT_EQ(s.open(), 0) << tr->sql_err_text().toStdString();
    Evento e;
    while (s.fetch({e.fecha, e.usuario, e.tipo, e.dato}) == 0)
        lista << e;
    return lista;
}

class Bitacora : public ::testing::Test {
protected:
    // A fixed time lets fecha be compared exactly, to the second.
    void SetUp() override { rt::Clock::set_fixed(QDateTime(QDate(2025, 4, 23), QTime(9, 30, 15))); }
    void TearDown() override { rt::Clock::set_fixed(std::nullopt); }
};

} // namespace

TEST_F(Bitacora, CadaEventoQuedaGuardadoConUsuarioTipoYDato)
{
    LibrosDePrueba libros;
    EXPECT_EQ(rt::FunctionRegistry::instance().call(QStringLiteral("f_registrar_evento"), {"admin", "EMPRESA", libros.a}).int_or(0), 1);
    // Empty user and data still make an event; both come back as NULL below.
    EXPECT_EQ(f_registrar_evento(QString(), QStringLiteral("EMPRESA"), QString()), 1);
    EXPECT_EQ(f_registrar_evento(QStringLiteral("ana"), QStringLiteral("NOTA"), QString(1500, u'x')), 1);

    const QList<Evento> lista = eventos(libros.db);
    // An assertion, not an expectation: the lines after it index up to lista[2].
    ASSERT_EQ(lista.size(), 3);
    EXPECT_EQ(lista[0].fecha, QDateTime(QDate(2025, 4, 23), QTime(9, 30, 15)));
    EXPECT_EQ(lista[0].usuario.to_string(), QStringLiteral("admin"));
    EXPECT_EQ(lista[0].tipo, QStringLiteral("EMPRESA"));
    EXPECT_EQ(lista[0].dato.to_string(), libros.a);
    EXPECT_TRUE(lista[1].usuario.is_null());
    EXPECT_TRUE(lista[1].dato.is_null()) << "sin dato no se inventa uno";
    EXPECT_EQ(lista[2].dato.to_string(), QString(1000, u'x')) << "un dato largo se recorta, no se pierde el evento";
}

TEST_F(Bitacora, SinConexionNoRegistraYLoDice)
{
    // No books are built here, so both functions have to notice the null pointer themselves and
    // answer -1.
    qz::gn_conexion = nullptr;
    EXPECT_EQ(f_registrar_evento(QStringLiteral("admin"), QStringLiteral("EMPRESA"), QStringLiteral("1")), -1);
    EXPECT_EQ(f_tarea_primera_vez(), -1);
}

TEST_F(Bitacora, LaTareaDePrimeraVezRegistraElIngresoConLaVersion)
{
    LibrosDePrueba libros;
    qz::gs_usuario = QStringLiteral("admin");
    qz::gs_version = QStringLiteral("2.25.0423a");
    EXPECT_TRUE(rt::FunctionRegistry::instance().contains(QStringLiteral("f_tarea_primera_vez")));
    // The result is not looked at; the single INGRESO row is the proof that the call did its work.
    rt::FunctionRegistry::instance().call(QStringLiteral("f_tarea_primera_vez"));
    const QList<Evento> lista = eventos(libros.db);
    ASSERT_EQ(lista.size(), 1);
    EXPECT_EQ(lista[0].tipo, QStringLiteral("INGRESO"));
    EXPECT_EQ(lista[0].usuario.to_string(), QStringLiteral("admin"));
    EXPECT_EQ(lista[0].dato.to_string(), QStringLiteral("2.25.0423a"));
}

TEST_F(Bitacora, LaEmpresaSeleccionadaSeRecuerdaPorUsuario)
{
    n_configuracion_del_programa::cargar();
    auto& f = rt::FunctionRegistry::instance();
    // Stored as "Ana" and asked for as "ana" below, so the user's case must not matter.
    qz::gs_usuario = QStringLiteral("Ana");
    EXPECT_EQ(f.call(QStringLiteral("f_empresa_seleccionada"), {"1001", "Primera, S.A."}).int_or(0), 1);
    qz::gs_usuario = QStringLiteral("admin");
    EXPECT_EQ(f_empresa_seleccionada(QStringLiteral("2002"), QStringLiteral("Segunda, S.A.")), 1);
    // The refused call must also leave admin's 2002 in place, which the lookups below confirm.
    EXPECT_EQ(f_empresa_seleccionada(QString(), QStringLiteral("Nadie")), -1) << "sin empresa no hay nada que recordar";
    EXPECT_EQ(qz_ultima_empresa(QStringLiteral("ana")), QStringLiteral("1001"));
    EXPECT_EQ(qz_ultima_empresa(QStringLiteral("admin")), QStringLiteral("2002"));
    EXPECT_EQ(qz_ultima_empresa(QStringLiteral("pedro")), std::nullopt);
    EXPECT_EQ(rt::Registry::get(QStringLiteral("HKEY_CURRENT_USER\\Software\\Quarzelo\\Contador\\Usuarios\\admin"),
                                QStringLiteral("UltimaEmpresa")),
              QStringLiteral("2002"));
}
