#pragma once

#include "support/quarzmain/ConexionDePrueba.h"

#include <gtest/gtest.h>

#include <QString>

#include <functional>

namespace rt {
class Object;
class Transaction;
namespace testing {
class Answers;
}
}

class n_parametros_de_reportes;
class wp_basica;

// The demo company open in the program as the admin, the clock in May of its latest legal
// year, and the parameter window opened with a set as a report opens it.
class FormularioDeParametros : public ::testing::Test {
protected:
    FormularioDeParametros() : conexion(TestDatabase::Content::Demo) {}
    void SetUp() override;
    void TearDown() override;

    rt::Transaction& tr() { return *conexion.transaction(); }
    void ejecutar(const QString& sql, const rt::Args& args = {});
    std::int64_t contar(const QString& sql, const rt::Args& args = {});
    // Opens wp_basica with the set; `trabajo` works the window as the user would, and the
    // next `cajas` message boxes are answered with their first button. Answers the object the
    // window returned (null when none).
    rt::Object* abrir(n_parametros_de_reportes& parametros, rt::testing::Answers& usuario,
                      const std::function<void(wp_basica&)>& trabajo, int cajas = 0);
    // The period of the demo company by legal year and position.
    QString periodo(int ano, int correlativo);

    ConexionDePrueba conexion;
    QString empresa;
    int ano = 0; // latest legal year of the demo company
};
