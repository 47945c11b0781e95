#pragma once

#include <QPointer>
#include <QString>

class u_boton_imagen;

// One slot of the configurable button bar: its button and the events a click fires. Only
// the third slot reads the modifier events; the others store them and ignore them.
struct structdef_picturebutton {
    QPointer<u_boton_imagen> boton;
    QString evento;
    QString evento_shift;
    QString evento_ctrl;
    QString evento_ctrl_shift;
};
