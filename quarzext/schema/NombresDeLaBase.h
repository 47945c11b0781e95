#pragma once

// The names the user knows the database's tables, columns and rules by, given to the runtime
// when the library loads, so that a refused statement is told in the user's words
// ("Ya existe una moneda con ese código en esta empresa").
class NombresDeLaBase {
public:
    static void registrar();
};
