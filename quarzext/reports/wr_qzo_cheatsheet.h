#pragma once

#include "reports/w_zudevirare_reporte.h"

// The quick guide: every item of the frame menu that answers a key or has a toolbar button,
// with its path of captions ("Reportes > Balances de saldos > Balance de saldos"), its keys
// and its button's text. Its rows are read from the frame menu each time, never from the
// database, so it needs no company and always says what the menu does.
class wr_qzo_cheatsheet : public w_zudevirare_reporte {
public:
    wr_qzo_cheatsheet();

protected:
    void create_controls() override;

private:
    void llenar();
};
