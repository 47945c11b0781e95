#pragma once

#include <QString>

#include <cstdint>
#include <optional>

class n_orden_de_gbak;
class n_runandwait;

// The run of gbak that the backup and the restore windows share. gbak gets the program's own
// FIREBIRD and FIREBIRD_LOCK (another lock folder on the same file risks corrupting it), the
// time-out and terminate flag of the window's process runner, and results in the runner's codes:
// -1 not started, 258 timed out and ended, 259 timed out and still running, else its exit code.
class n_ejecucion_de_gbak {
public:
    struct Resultado {
        std::int32_t codigo = -1;
        QString error; // gbak's last error line, when it said one
    };

    // Runs `orden` and waits. The windows keep painting and take no input meanwhile, under the
    // hour-glass. A password goes on gbak's standard input, which is then closed; without one it
    // is closed at the start, so a question from gbak ends it instead of waiting forever. A run
    // that fails or is ended removes `archivo_nuevo` when it was not there before.
    static Resultado of_ejecutar(const n_orden_de_gbak& orden, const n_runandwait& runner,
                                 const std::optional<QString>& password, const QString& archivo_nuevo);

    // The box text of a result, `exito` for 0.
    static QString of_texto(const Resultado& resultado, const QString& exito);
};
