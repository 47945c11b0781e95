#pragma once

#include "app/globals.h"
#include "services/n_administrador_de_conexiones.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>

// A test database of the demo books with the program's connection manager on it, in place as
// gn_conexion for the life of the object.
class ConexionDePrueba {
public:
    explicit ConexionDePrueba(TestDatabase::Content content = TestDatabase::Content::Demo)
        : db_(content), conexion_(std::make_unique<n_administrador_de_conexiones>())
    {
        EXPECT_TRUE(db_.is_valid());
        EXPECT_EQ(conexion_->of_conectar_dbparm(db_.dbparm()), 1) << conexion_->of_get_mensaje().toStdString();
        qz::gn_conexion = conexion_.get();
    }
    ~ConexionDePrueba()
    {
        if (qz::gn_conexion == conexion_.get())
            qz::gn_conexion = nullptr;
    }

    n_administrador_de_conexiones& manager() { return *conexion_; }
    rt::Transaction* transaction() { return conexion_->of_get_transaccion(); }
    const TestDatabase& database() const { return db_; }

private:
    TestDatabase db_;
    std::unique_ptr<n_administrador_de_conexiones> conexion_;
};
