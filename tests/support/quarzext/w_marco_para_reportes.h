#pragma once

#include "app/w_zudevirare_frame.h"
#include "core/Value.h"

// The program's frame for the report tests: it closes without asking and skips its start-up
// steps, so a test opens reports in it straight away.
class w_marco_para_reportes : public w_zudevirare_frame {
public:
    w_marco_para_reportes()
    {
        ib_salir_sin_confirmar = true;
        define_event(QStringLiteral("ue_postopen"), [](const rt::Args&) { return rt::Value(); });
    }
};
