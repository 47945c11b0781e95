#pragma once

#include "core/Decimal.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <utility>

// A column chart of a dashboard: one bar per label, all heights on one scale, rising from the
// zero line and falling below it when negative.
class u_grafica_de_barras : public QWidget {
public:
    struct Barra {
        QString etiqueta;
        rt::Decimal monto;
    };

    explicit u_grafica_de_barras(QWidget* parent = nullptr);

    void poner(const QList<Barra>& barras);
    const QList<Barra>& barras() const { return barras_; }
    // Where each bar is drawn at the widget's present size, in the order given.
    QList<QRectF> rectangulos() const;
    // The height of the zero line.
    double eje() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF area() const;
    // The largest amount above zero and the largest below it (as a positive figure).
    std::pair<double, double> extremos() const;

    QList<Barra> barras_;
};
