#pragma once

#include "win/Window.h"

#include <QStringList>

// A frame for the side windows' tests, with the frame events they reach by name: a search
// opens the smart-search sheet with the text it was handed. It is the program's frame while it
// is open.
class w_marco_de_prueba : public rt::Window {
public:
    explicit w_marco_de_prueba(int ancho);
    ~w_marco_de_prueba() override;

    // What each "ue_hacer_busqueda" brought: its argument, and the message object's string.
    QStringList busquedas;
    QStringList mensajes;

protected:
    void create_controls() override;

private:
    int ancho_;
};
