#pragma once

#include <QString>

#include <cstdint>

// The save-file chooser: `filtro` lists description and pattern pairs separated by commas
// ("Archivos de Excel (*.xlsx),*.xlsx,Todos los archivos(*.*),*.*"); a name chosen without an
// extension gets `extension`. 1 with the full path in `ruta` and the file's name in `archivo`,
// 0 when the user cancelled, -1 when the chooser failed.
std::int16_t f_elegir_archivo_salvar(const QString& titulo, const QString& extension, const QString& filtro,
                                     QString& ruta, QString& archivo);
