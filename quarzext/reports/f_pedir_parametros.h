#pragma once

class n_parametros_de_reportes;

namespace rt {
class Window;
}

// Asks a report's parameters in the parameter window, over `ventana`: the set filled in, or
// null when the user cancelled. The answer is taken out of the message object.
n_parametros_de_reportes* f_pedir_parametros(n_parametros_de_reportes& conjunto, rt::Window* ventana);
