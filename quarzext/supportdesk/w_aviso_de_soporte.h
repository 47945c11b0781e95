#pragma once

#include "win/Window.h"

class QLabel;

// A small window that only tells the user why a support tool does nothing in this version and
// where to go instead; "Aceptar" closes it.
class w_aviso_de_soporte : public rt::Window {
public:
    QLabel* st_aviso() const { return st_aviso_; }

protected:
    w_aviso_de_soporte(const QString& clase, QString titulo, QString aviso);
    void create_controls() override;

private:
    QString titulo_;
    QString aviso_;
    QLabel* st_aviso_ = nullptr;
};
