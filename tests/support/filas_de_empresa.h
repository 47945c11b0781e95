#pragma once

// The old name, kept for tests written before the support was split by library.
#include "support/quarzext/filas_de_empresa.h"
