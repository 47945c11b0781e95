#pragma once

#include <QString>

#include <cstdint>

// Sets the document counter of one monthly period to `documentos`, in the program's
// transaction (nothing is committed). Answers 0; -1 when the statement failed (the
// transaction's text tells why) or did not find exactly the one period.
std::int32_t f_guardar_conteo_de_periodo(std::int32_t documentos, const QString& periodo);
