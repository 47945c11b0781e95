/*
 * Adds a year selector and a bar chart to the common query window. The base window's controls are
 * created first and the chart is then placed in their layout; a derived dashboard calls the filter
 * helper from its own filters, and the chart helper after each retrieval. The chart copies its
 * figures from dw_1, so it does not follow later changes there by itself.
 */
#include "dashboards/w_tablero_base.h"

#include "dw/view/DataWindow.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

w_tablero_base::w_tablero_base(const QString& clase, const QString& titulo, const QString& dataobject)
    : w_consulta_base(clase, titulo, dataobject)
{
}

void w_tablero_base::create_controls()
{
    w_consulta_base::create_controls();
    grafica_ = new u_grafica_de_barras(widget());
    grafica_->setObjectName(QStringLiteral("gr_meses"));
    // Between the figures and the note.
    if (auto* columnas = dynamic_cast<QVBoxLayout*>(widget()->layout()))
        columnas->insertWidget(columnas->count() - 1, grafica_, 1);
    resize(4800, 3000);
}

void w_tablero_base::agregar_ano_y_boton(QHBoxLayout* fila)
{
    auto* etiqueta = new QLabel(QStringLiteral("Año:"), widget());
    em_ano_ = new QSpinBox(widget());
    em_ano_->setObjectName(QStringLiteral("em_ano"));
    em_ano_->setRange(1900, 2999);
    em_ano_->setValue(QDate::currentDate().year());
    etiqueta->setBuddy(em_ano_);
    fila->addWidget(etiqueta);
    fila->addWidget(em_ano_);
    fila->addStretch(1);
    auto* b = static_cast<QPushButton*>(agregar_boton(fila, "pb_recuperar", QStringLiteral("Recuperar")));
    QObject::connect(b, &QPushButton::clicked, b, [this] { of_buscar(); });
}

void w_tablero_base::graficar(const char16_t* columna)
{
    QList<u_grafica_de_barras::Barra> barras;
    // Rows count from 1. A null amount becomes a zero bar, so each row keeps its place, and the
    // label is cut to three letters: "Septiembre" gives "Sep".
    for (int f = 1; f <= dw_1()->row_count(); ++f)
        barras << u_grafica_de_barras::Barra{dw_1()->get_item_string(f, u"nombre_mes").left(3),
                                             dw_1()->get_item_decimal(f, columna).value_or(rt::Decimal(0))};
    grafica_->poner(barras);
}
