#pragma once

class QDialog;
class QDialogButtonBox;

namespace rt {

// The "Aceptar" and "Cancelar" buttons of the runtime's own dialogs, wired to accept and
// reject the dialog.
class DialogButtons {
public:
    static QDialogButtonBox* accept_cancel(QDialog& dialog);
};

} // namespace rt
