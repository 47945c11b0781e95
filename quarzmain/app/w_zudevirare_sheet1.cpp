/*
 * Registers the sheet class with the runtime and defines nothing else.
 */
#include "app/w_zudevirare_sheet1.h"

#include "core/Registration.h"

RT_REGISTER_CLASS(w_zudevirare_sheet1);
