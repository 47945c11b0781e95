/*
 * Registers the empty user object class; its constructor is in the header.
 */
#include "sheets/u_temporal.h"

#include "core/Registration.h"

RT_REGISTER_CLASS(u_temporal);
