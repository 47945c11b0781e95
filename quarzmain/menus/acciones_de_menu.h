#pragma once

#include "core/Value.h"
#include "menu/MenuItem.h"
#include "win/Window.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class w_zudevirare_frame;

// What the items of the frame menu do, shared by the tables of every top-level menu. The
// same items serve the frame, sheet and report menus, so they reach the frame through the
// program's global reference to it, never through the menu that holds them.
namespace qz::acciones {

w_zudevirare_frame* marco();
// Fires an event by name on the frame: at once, or after the current event.
rt::Value disparar_en_marco(const QString& evento);
void postear_en_marco(const QString& evento);
// True when the class exists; otherwise the user is told that the report (or window) is not
// available yet, and the log names the class.
bool disponible(const QString& clase);
// An action that opens one of `clases` as it runs `accion`, so whoever walks the menu can tell
// which windows an item opens; choosing the item only runs `accion`.
rt::MenuAction que_abre(QStringList clases, rt::MenuAction accion);
// The classes an action made by these helpers may open; empty for any other action.
QStringList clases_que_abre(const rt::MenuAction& accion);
// The runtime's plain open of a window class, without a parameter and not as a sheet.
rt::MenuAction abre(const QString& clase);
// The class as a sheet of the frame, through its of_abrir_ventana, once it exists.
void abrir_hoja(const QString& clase);
// The class as a sheet of the frame, through its of_abrir_ventana.
rt::MenuAction abre_hoja(const QString& clase);
// The same for the document windows, which must not read a side code left by a report item.
rt::MenuAction abre_hoja_sin_parametro(const QString& clase);
// A frame event fired by name: triggered (runs within the click) or posted (after it).
rt::MenuAction dispara(const QString& evento);
rt::MenuAction postea(const QString& evento);
// Arranges the frame's sheets.
rt::MenuAction arregla(rt::ArrangeSheets modo);
// True while a company is open; otherwise shows `mensaje` and answers false.
bool hay_empresa(const QString& mensaje);

// The save-as types of the company exports.
inline constexpr std::int16_t k_tipo_csv = 2;
inline constexpr std::int16_t k_tipo_xlsx = 24;
// A company's export: the chooser, then the refusals for error-account operations and for
// blank NITs, then f_exportar_empresa with the headings flag and the save-as type.
rt::MenuAction exporta_empresa(bool encabezados, std::int16_t tipo);

// The report classes that serve payables and receivables alike learn the side from the message
// object's string parameter: "P" or "C", written just before the open and left there after it.
rt::MenuAction abre_hoja_del_lado(const QString& lado, const QString& clase);

// One step of a report item that goes by the open company's number of branches: a message box
// first when `titulo` is given, then the class as a sheet (none: nothing opens).
struct PasoPorSucursales {
    QString clase;
    QString titulo{};
    QString texto{};
};
// The steps for a count that is unknown (null), 0, 1 or 2 and more; a negative count goes as 1.
struct PorSucursales {
    PasoPorSucursales sin_dato;
    PasoPorSucursales ninguna;
    PasoPorSucursales una;
    PasoPorSucursales varias;
};
// Asks f_cantidad_de_sucursales for the open company (null when none is open) at every click.
rt::MenuAction por_sucursales(PorSucursales pasos);

} // namespace qz::acciones
