#pragma once

#include <QString>
#include <QTemporaryDir>

// The program's log written, while the object lives, to a file of the test's own, as the
// program writes it for support; text() is what the file holds so far.
class RegistroDePrueba {
public:
    RegistroDePrueba();
    ~RegistroDePrueba();
    RegistroDePrueba(const RegistroDePrueba&) = delete;
    RegistroDePrueba& operator=(const RegistroDePrueba&) = delete;

    QString text() const;

private:
    QTemporaryDir dir_;
    QString previous_;
};
