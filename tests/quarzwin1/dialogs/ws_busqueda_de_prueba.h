#pragma once

#include "win/Window.h"

// The smart-search sheet as the frame opens it: it keeps the text it was opened with.
class ws_busqueda_de_prueba : public rt::Window {
public:
    ws_busqueda_de_prueba();
    QString texto;
};
