#pragma once

#include <QString>

// The tests' source folder, for the data files kept beside the tests. Not taken from __FILE__:
// the compiler cache compiles with paths relative to the checkout.
QString carpeta_de_pruebas();
