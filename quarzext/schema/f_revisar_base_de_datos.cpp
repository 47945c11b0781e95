#include "schema/f_revisar_base_de_datos.h"

#include "access/contrasenas.h"
#include "app/globals.h"
#include "core/Clock.h"
#include "core/Registration.h"
#include "db/SchemaMigrator.h"
#include "db/Transaction.h"
#include "schema/GeneradorDeLibros.h"
#include "schema/qz_estadisticas_de_indices.h"
#include "win/MessageBox.h"

namespace qz {

namespace {
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}
} // namespace

QString carpeta_de_migraciones() { return QStringLiteral(":/schema"); }

bool aplicar_migraciones(rt::Transaction& tr, int hasta, QString* error)
{
    const QList<rt::SchemaMigrator::Migration> migrations = rt::SchemaMigrator::from_folder(carpeta_de_migraciones(), error);
    if (migrations.isEmpty())
        return error && !error->isEmpty() ? false : fail(error, QStringLiteral("No hay migraciones en el programa"));
    return rt::SchemaMigrator::apply(tr, migrations, hasta, error);
}

bool revisar_base_de_datos(rt::Transaction& tr, QString* error)
{
    const int before = rt::SchemaMigrator::current_version(tr, error);
    if (before < 0)
        return false;
    if (!aplicar_migraciones(tr, -1, error))
        return false;
    const auto deshacer = [&](const QString& text) {
        tr.rollback();
        return fail(error, text);
    };
    // Without any user nobody could ever sign in: the administrator with a blank password
    // (the login's hint "Sin password. Solo [ENTER]"), whatever the schema's version.
    std::int32_t usuarios = 0;
    if (tr.select_into(QStringLiteral("SELECT COUNT(*) FROM usuarios"), {}, {rt::Into(usuarios)}) != 0)
        return deshacer(tr.sql_err_text());
    if (usuarios == 0) {
        const QString hash = hash_de_contrasena(QString());
        if (hash.isEmpty())
            return deshacer(QStringLiteral("No se pudo calcular el hash de la contraseña"));
        if (tr.execute(QStringLiteral("INSERT INTO usuarios (id_usuario, password, nombre) VALUES (?, ?, ?)"),
                       {QStringLiteral("admin"), hash, QStringLiteral("Administrador")})
            != 0)
            return deshacer(tr.sql_err_text());
    }
    // A new database also gets a system note and the demo company, so that a new user sees a
    // living set of books.
    if (before == 0) {
        if (tr.execute(QStringLiteral("INSERT INTO notas (id_nota, titulo, texto) VALUES (GEN_ID(sq_llaves, 1), ?, ?)"),
                       {QStringLiteral("Copias de seguridad"),
                        QStringLiteral("Haga una copia de seguridad de la base de datos al cerrar cada mes, antes de cerrar el período.")})
            != 0)
            return deshacer(tr.sql_err_text());
        GeneradorDeLibros::Opciones demo;
        demo.anos = 2;
        demo.lineas = 2400;
        demo.hasta = rt::Clock::today();
        if (!GeneradorDeLibros::generar(tr, demo, error)) {
            tr.rollback();
            return false;
        }
    }
    // New tables or indexes: the optimizer gets figures that match them (the demo books of a
    // new database already brought them up to date).
    if (before > 0 && rt::SchemaMigrator::current_version(tr, error) != before) {
        QString texto;
        if (!qz_estadisticas_de_indices(tr, &texto))
            return deshacer(texto);
    }
    if (tr.commit() != 0)
        return deshacer(tr.sql_err_text());
    return true;
}

} // namespace qz

int f_revisar_base_de_datos()
{
    rt::Transaction* tr = qz::transaccion();
    QString error;
    if (!tr || !tr->is_connected())
        error = QStringLiteral("No conectado");
    else if (qz::revisar_base_de_datos(*tr, &error))
        return 1;
    rt::message_box(QStringLiteral("Error"), QStringLiteral("No se pudo preparar la base de datos:\n") + error,
                    rt::Icon::StopSign);
    return -1;
}

RT_REGISTER_FUNCTION(f_revisar_base_de_datos);
