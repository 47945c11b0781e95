#pragma once

#include "win/Window.h"

#include <QDate>
#include <QString>

#include <memory>

class QLabel;
class QPushButton;
class u_ddcal;

// The date chooser: the calendar control, open on its month grid, in a response window. The
// parameter is a caption, ";" and a date as dd/mm/yyyy; the caption is shown above the
// calendar, which opens at the date, or at today when there is none or it is 01/01/1900.
// Enter or a double-click on a day, or "Aceptar", answer the date as dd/mm/yyyy whatever the
// workstation's locale; "Cancelar", Escape or the title bar answer "".
class w_calendario : public rt::Window {
public:
    w_calendario();
    ~w_calendario() override;

    u_ddcal* uo_calendario() const { return uo_calendario_.get(); }
    QLabel* st_titulo() const { return st_titulo_; }

    std::int16_t of_aceptar();
    std::int16_t of_cancelar();

    // The caption and the date of a parameter; a null date when it holds none worth opening at.
    static QString titulo_de(const QString& parametro);
    static QDate fecha_de(const QString& parametro);

protected:
    void create_controls() override;

private:
    rt::Value open(const rt::Args&);
    rt::Value key(const rt::Args&);

    std::unique_ptr<u_ddcal> uo_calendario_;
    QLabel* st_titulo_ = nullptr;
};
