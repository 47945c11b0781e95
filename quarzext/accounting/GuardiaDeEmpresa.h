#pragma once

#include <QString>

// The company a window of the books works on, read once when it opens: a change of company
// while the window stays open does not move its writes to another company. Without an open
// company the window does not open.
class GuardiaDeEmpresa {
public:
    static inline const QString k_sin_empresa = QStringLiteral("Seleccione primero una empresa (Operación ▸ Cambiar empresa).");

    // Takes the open company; false after telling the user when none is open.
    bool tomar();

    const QString& empresa() const { return empresa_; }
    const QString& nombre() const { return nombre_; }
    // "<base> - <company name>"
    QString titulo(const QString& base) const;

private:
    QString empresa_;
    QString nombre_;
};
