#pragma once

#include "core/Object.h"

#include <QString>

#include <memory>

namespace rt {
class Transaction;
}

// Owns the program's database transaction and hands it to every statement.
class n_administrador_de_conexiones : public rt::Object {
public:
    n_administrador_de_conexiones();
    ~n_administrador_de_conexiones() override;

    // 1 connected, -1 failed (the status text holds the database's error). The last two
    // arguments are accepted and not used.
    int of_conectar(const QString& dsn, const QString& user, const QString& password, const QString& = {},
                    const QString& = {});
    int of_conectar_dbparm(const QString& dbparm);
    // 1 disconnected; -1 with "No conectado" when no connection is open, or the database's text.
    int of_desconectar();
    QString of_get_mensaje() const { return is_mensaje; }
    // The current transaction; null before the first connect. Ask afresh before each statement.
    rt::Transaction* of_get_transaccion() const { return itr_transaccion.get(); }
    bool is_conectado() const { return ib_conectado; }

private:
    int connect_new(const QString& dbparm, const QString* user, const QString* password);

    std::unique_ptr<rt::Transaction> itr_transaccion;
    QString is_mensaje;
    bool ib_conectado = false;
};
