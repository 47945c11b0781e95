#pragma once

#include <memory>

class QAbstractButton;

namespace rt {
class DwDefinition;
}

// A grid whose query keeps the database busy before its first row: its first argument
// `espera` is the milliseconds the database works before it answers the rows n = 1, 2, 3;
// with its second argument `falla` at 1 the query then fails (integer divide by zero).
std::shared_ptr<rt::DwDefinition> definicion_lenta();

// The "Cancelar" of the progress box that shows, null while none does.
QAbstractButton* cancelar_de_la_caja_de_progreso();
