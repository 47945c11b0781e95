#pragma once

// The support key chord, Ctrl+Shift+Q, held down at this moment: the support department's
// statements and corrections that must not run by a slip of the mouse ask for it.
bool f_acorde_de_soporte();
