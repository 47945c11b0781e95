#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

// The dialogs' own pictures, drawn here so that they are sharp at any size: the four message
// box icons, the forum button's speech bubbles and the splash background.
class n_iconos_de_dialogos {
public:
    static QPixmap informacion(int lado = 32);
    static QPixmap alto(int lado = 32);
    static QPixmap exclamacion(int lado = 32);
    static QPixmap pregunta(int lado = 32);
    static QPixmap foro(int lado = 16);
    static QPixmap fondo_splash(const QSize& tamano);

private:
    static QPixmap lienzo(int lado);
    // A shaded disc with one white letter on it.
    static QPixmap circulo_con_letra(int lado, const QColor& claro, const QColor& oscuro, const QString& texto);
};
