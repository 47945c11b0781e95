#pragma once

#include "support/quarzmain/ConexionDePrueba.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <cstdint>

class w_sql_commander;
namespace rt {
class Window;
}

// The demo books with the program's connection on them, "admin" signed in and the demo company
// open; the console is opened by class name as the Help menu does.
class ConsolaSql : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the console and lets its posted opening run; null when it did not open.
    static w_sql_commander* abrir();
    // An MDI frame with the program's frame menu, as the console finds it in the program.
    static rt::Window* abrir_marco();
    // Ayuda › Comandos SQL in the frame, answered Sí; null when no console opened.
    static w_sql_commander* abrir_desde_el_menu(rt::Window& marco);
    // Types (pastes) the text into the input, leaving it unaccepted, as the user does.
    static void escribir(w_sql_commander& w, const QString& texto);
    // Types the text and presses the execute button.
    static void correr(w_sql_commander& w, const QString& texto);
    // The log's lines.
    static QStringList log(const w_sql_commander& w);
    // What the input holds: its stored value and what its editor shows.
    static QString valor_de_entrada(w_sql_commander& w);
    static QString editor_de_entrada(w_sql_commander& w);

    // A single value as another connection sees it: only what was committed.
    QString leer(const QString& sql);
    // A committed statement on the program's own connection.
    void ejecutar(const QString& sql);

    ConexionDePrueba conexion;
    QString demo;
};
