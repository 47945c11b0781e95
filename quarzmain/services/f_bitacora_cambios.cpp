/*
 * Four functions with empty bodies: a call to them changes nothing.
 */
#include "services/f_bitacora_cambios.h"

void f_bitacora_cambios_2021_01a12() {}
void f_bitacora_cambios_2022_01a06() {}
void f_bitacora_cambios_2022_01a12() {}
void f_bitacora_cambios_2023_01a12() {}
