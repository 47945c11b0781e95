#pragma once

#include "reports/w_zudevirare_reporte.h"

// The open company's chart of accounts: codes, names indented by their level (the accounts
// that add up others in bold) and account types.
class wr_nomenclatura : public w_zudevirare_reporte {
public:
    wr_nomenclatura();
};
