#pragma once

#include "dw/DwDefinition.h"

#include <gtest/gtest.h>

#include <memory>

// A column of each kind the buffer stores compactly: (texto, monto, numero, fecha, momento,
// hora, orden).
inline std::shared_ptr<rt::DwDefinition> compact_rows_definition()
{
    const char* json = R"json({
  "name": "d_prueba_filas_compactas",
  "table": { "select": "SELECT 1 FROM rdb$database" },
  "columns": [
    { "name": "texto", "type": "char(40)" },
    { "name": "monto", "type": "decimal(2)" },
    { "name": "numero", "type": "number" },
    { "name": "fecha", "type": "date" },
    { "name": "momento", "type": "datetime" },
    { "name": "hora", "type": "time" },
    { "name": "orden", "type": "long" }
  ]
})json";
    QString error;
    auto def = rt::DwDefinition::from_json(json, &error);
    EXPECT_TRUE(def) << error.toStdString();
    return def;
}
