#pragma once

#include "testing/User.h"

#include <QWidget>

// The user's hand on a control: a click in its middle, a key pressed and released on it.
inline void hacer_clic(QWidget* w) { rt::testing::User::click(w); }
inline void pulsar_tecla(QWidget* w, int tecla) { rt::testing::User::key(w, tecla); }
