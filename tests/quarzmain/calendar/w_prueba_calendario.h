#pragma once

#include "win/Window.h"

#include <QStringList>

#include <memory>

class u_ddcal;

// A window that holds a calendar control, as the program's windows do, and writes down every
// event it hears from it: "ventana <event> <date>" for the events fired on the window and
// "control <event> <date>" for its scripts of the control's own events, each with the date
// the control answers at that moment.
class w_prueba_calendario : public rt::Window {
public:
    explicit w_prueba_calendario(QStringList* log);
    ~w_prueba_calendario() override;

    u_ddcal& uo_cal() const { return *uo_cal_; }

protected:
    void create_controls() override;

private:
    void write(const QString& who, const QString& event);

    QStringList* log_;
    std::unique_ptr<u_ddcal> uo_cal_;
};
