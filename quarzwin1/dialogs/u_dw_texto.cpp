/*
 * Shows the single column of row 1 as plain, selectable text that wraps and scrolls vertically.
 * Row and item changes both end in mostrar, and colour changes come in through
 * on_property_changed.
 */
#include "dialogs/u_dw_texto.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

u_dw_texto::u_dw_texto(const QString& columna, bool negrita)
    : u_dw_basico({columna}, new QWidget), area_(new QScrollArea(widget())), etiqueta_(new QLabel)
{
    etiqueta_->setObjectName(columna);
    // Markup in the value is shown as typed instead of being rendered.
    etiqueta_->setTextFormat(Qt::PlainText);
    etiqueta_->setWordWrap(true);
    etiqueta_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    etiqueta_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (negrita) {
        QFont f = etiqueta_->font();
        f.setBold(true);
        etiqueta_->setFont(f);
    }
    area_->setWidget(etiqueta_);
    area_->setWidgetResizable(true);
    area_->setFrameShape(QFrame::NoFrame);
    area_->setFocusPolicy(Qt::NoFocus);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget, which switches the label's background filling on. With label and
    // viewport unfilled, the colour of the control behind them shows through.
    etiqueta_->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(widget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area_);
}

QString u_dw_texto::texto() const { return etiqueta_->text(); }

void u_dw_texto::on_item_changed(int, int) { mostrar(); }

void u_dw_texto::on_rows_changed() { mostrar(); }

void u_dw_texto::mostrar() { etiqueta_->setText(get_item_string(1, columns().first())); }

void u_dw_texto::on_property_changed(const QString& objeto, const QString& propiedad)
{
    if (propiedad != QLatin1String("color"))
        return;
    const QColor color = rt::UserObject::to_qcolor(colour_of(objeto));
    // "datawindow.color" paints the background, while the column's own colour paints the text; a
    // colour that is not valid puts the default text colour back.
    if (objeto == QLatin1String("datawindow")) {
        set_back_color(colour_of(objeto));
        return;
    }
    QPalette p = etiqueta_->palette();
    p.setColor(QPalette::WindowText, color.isValid() ? color : QPalette().color(QPalette::WindowText));
    etiqueta_->setPalette(p);
}
