#pragma once

#include "supportdesk/w_aviso_de_soporte.h"

// The restore of the older Q1B and Q2B backup files: this version cannot read them and says
// where its own backups are restored.
class w_restaurar_backup_q1b_q2b : public w_aviso_de_soporte {
public:
    w_restaurar_backup_q1b_q2b();
};
