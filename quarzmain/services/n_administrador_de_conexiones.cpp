#include "services/n_administrador_de_conexiones.h"

#include "db/DataSources.h"
#include "db/EmbeddedFileLock.h"
#include "db/Transaction.h"

n_administrador_de_conexiones::n_administrador_de_conexiones()
{
    set_class_name(QStringLiteral("n_administrador_de_conexiones"));
    trigger_event(QStringLiteral("constructor"));
}

n_administrador_de_conexiones::~n_administrador_de_conexiones() { trigger_event(QStringLiteral("destructor")); }

int n_administrador_de_conexiones::of_conectar(const QString& dsn, const QString& user, const QString& password,
                                               const QString&, const QString&)
{
    // The name goes between the quotes as it stands.
    return connect_new(QStringLiteral("ConnectString='DSN=") + dsn + u'\'', &user, &password);
}

int n_administrador_de_conexiones::of_conectar_dbparm(const QString& dbparm) { return connect_new(dbparm, nullptr, nullptr); }

int n_administrador_de_conexiones::connect_new(const QString& dbparm, const QString* user, const QString* password)
{
    // A live connection is closed before it is replaced, so it does not linger unreachable.
    if (itr_transaccion && itr_transaccion->is_connected())
        itr_transaccion->disconnect();
    // A file opened without a server takes one engine only: another one's is refused before
    // anything is written to it.
    if (const auto fuente = rt::DataSources::find(rt::DataSources::dsn_of(dbparm));
        fuente && rt::DataSources::is_embedded(*fuente) && !fuente->database.trimmed().isEmpty()) {
        if (const QString rechazo = rt::EmbeddedFileLock::acquire(fuente->database.trimmed()); !rechazo.isEmpty()) {
            itr_transaccion.reset();
            ib_conectado = false;
            is_mensaje = rechazo;
            return -1;
        }
    }
    itr_transaccion = std::make_unique<rt::Transaction>();
    itr_transaccion->dbparm = dbparm;
    itr_transaccion->dbms = QStringLiteral("ODBC");
    if (user)
        itr_transaccion->user_id = *user;
    if (password)
        itr_transaccion->db_pass = *password;
    if (itr_transaccion->connect() == 0) {
        is_mensaje.clear();
        ib_conectado = true;
        return 1;
    }
    is_mensaje = itr_transaccion->sql_err_text();
    return -1;
}

int n_administrador_de_conexiones::of_desconectar()
{
    if (!ib_conectado || !itr_transaccion || !itr_transaccion->is_connected()) {
        is_mensaje = QStringLiteral("No conectado");
        return -1;
    }
    const int rc = itr_transaccion->disconnect();
    // The flag tells whether a connection is open now.
    ib_conectado = false;
    if (rc == 0) {
        is_mensaje.clear();
        return 1;
    }
    is_mensaje = itr_transaccion->sql_err_text();
    return -1;
}
