#pragma once

// The old name, kept for tests written before the support was split by library.
#include "support/quarzmain/ConexionDePrueba.h"
