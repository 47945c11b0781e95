/*
 * Registers w_zudevirare_sheet3 with the runtime; no other code lives here.
 */
#include "app/w_zudevirare_sheet3.h"

#include "core/Registration.h"

RT_REGISTER_CLASS(w_zudevirare_sheet3);
