/*
 * Registers the empty user object class; its constructor is in the header.
 */
#include "sheets/uo_mastersearch.h"

#include "core/Registration.h"

RT_REGISTER_CLASS(uo_mastersearch);
