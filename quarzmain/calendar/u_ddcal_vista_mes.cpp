/*
 * Builds the month grid from child widgets, places them by arithmetic and turns key and mouse
 * input into events on the owner. The object names given in the constructor are also lookup keys:
 * texto() and object_at() cut the number out of them, so both sides must keep the same prefixes.
 * mouse_args() packs a point into the argument list that both mouse handlers send. The owner is
 * held weakly, and without one a left click does nothing.
 */
#include "calendar/u_ddcal_vista_mes.h"

#include "calendar/u_ddcal_teclas.h"
#include "calendar/u_ddcal_texto.h"

#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// Index 0 is Sunday and becomes st_dia1. "Sá" is not ASCII, hence the fromUtf8 in the constructor.
const char* const kHeadingTexts[7] = {"Do", "Lu", "Ma", "Mi", "Ju", "Vi", "Sá"};

} // namespace

u_ddcal_vista_mes::u_ddcal_vista_mes()
{
    setObjectName(QStringLiteral("dw_cal"));
    setAccessibleName(QStringLiteral("dw_cal"));
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);

    caption_ = new u_ddcal_texto(QStringLiteral("st_month"), this);
    QFont bold = caption_->font();
    bold.setBold(true);
    caption_->setFont(bold);
    for (int i = 0; i < 7; ++i) {
        headings_[i] = new u_ddcal_texto(QStringLiteral("st_dia%1").arg(i + 1), this);
        headings_[i]->setText(QString::fromUtf8(kHeadingTexts[i]));
    }
    line_ = new QFrame(this);
    line_->setObjectName(QStringLiteral("linea"));
    line_->setFrameStyle(QFrame::HLine | QFrame::Plain);
    for (int i = 0; i < kCells; ++i)
        cells_[i] = new u_ddcal_texto(QStringLiteral("cell%1").arg(i + 1), this);
    // Qt holds back the resize event of a widget not yet shown, so the children are placed by an
    // explicit call.
    resize(7 * 24, kHeight);
    lay_out();
}

u_ddcal_texto* u_ddcal_vista_mes::cell(int n) const { return n >= 1 && n <= kCells ? cells_[n - 1] : nullptr; }

u_ddcal_texto* u_ddcal_vista_mes::heading(int n) const { return n >= 1 && n <= 7 ? headings_[n - 1] : nullptr; }

u_ddcal_texto* u_ddcal_vista_mes::texto(const QString& name) const
{
    const QString n = name.toLower();
    if (n == QLatin1String("st_month"))
        return caption_;
    bool ok = false;
    if (n.startsWith(QLatin1String("cell"))) {
        // A bare "cell" or "cellx" leaves ok false and gives null; "cell43" parses, and cell()
        // then rejects it by range.
        const int i = n.mid(4).toInt(&ok);
        return ok ? cell(i) : nullptr;
    }
    if (n.startsWith(QLatin1String("st_dia"))) {
        const int i = n.mid(6).toInt(&ok);
        return ok ? heading(i) : nullptr;
    }
    return nullptr;
}

QString u_ddcal_vista_mes::object_at(const QPoint& pos, int* column) const
{
    *column = 0;
    QWidget* child = childAt(pos);
    if (!child)
        return QStringLiteral("datawindow");
    const QString name = child->objectName();
    if (name.startsWith(QLatin1String("cell")))
        *column = name.mid(4).toInt();
    return name;
}

void u_ddcal_vista_mes::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    lay_out();
}

void u_ddcal_vista_mes::lay_out()
{
    const int w = width();
    // Widths are differences of rounded edges, so no gap opens: at w = 100 the edges are 0, 14,
    // 28, 42, 57, 71, 85 and 100.
    auto left = [w](int col) { return col * w / 7; };
    caption_->setGeometry(0, 0, w, kCaptionHeight);
    for (int c = 0; c < 7; ++c)
        headings_[c]->setGeometry(left(c), kCaptionHeight, left(c + 1) - left(c), kHeadingHeight);
    line_->setGeometry(0, kCaptionHeight + kHeadingHeight, w, 2);
    const int top = kCaptionHeight + kHeadingHeight + 2;
    for (int i = 0; i < kCells; ++i) {
        // cell10 has i = 9, so it lands in row 1, column 2, under "Ma".
        const int row = i / 7;
        const int col = i % 7;
        cells_[i]->setGeometry(left(col), top + row * kRowHeight, left(col + 1) - left(col), kRowHeight);
    }
}

void u_ddcal_vista_mes::keyPressEvent(QKeyEvent* event)
{
    if (!u_ddcal_teclas(owner_.get(), event))
        QWidget::keyPressEvent(event);
}

rt::Args u_ddcal_vista_mes::mouse_args(const QPoint& pos) const
{
    int column = 0;
    const QString name = object_at(pos, &column);
    // The order matters: mousePressEvent() reads the name back at index 3 and the column at index
    // 4.
    return {std::int32_t(pos.x()), std::int32_t(pos.y()), std::int32_t(1), name, std::int32_t(column)};
}

void u_ddcal_vista_mes::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const rt::Args args = mouse_args(event->position().toPoint());
    // The clicked handler may destroy the owner, so this local weak reference is tested again
    // before the second event.
    rt::WeakRef<rt::Object> owner(owner_.get());
    if (!owner)
        return;
    owner->trigger_event(QStringLiteral("clicked"), args);
    // A click on a day cell makes it the grid's current cell, after the click has run.
    const int column = args.at(4).int_or(0);
    if (owner && column != 0 && column != current_) {
        // Set before the event, so a handler that asks current_column() gets the new cell. A
        // repeated click on the same cell sends no second itemfocuschanged.
        current_ = column;
        owner->trigger_event(QStringLiteral("itemfocuschanged"), {std::int32_t(1), args.at(3), args.at(4)});
    }
}

void u_ddcal_vista_mes::mouseDoubleClickEvent(QMouseEvent* event)
{
    // For the left button the base class is not called, because QWidget's version would run
    // mousePressEvent() and fire "clicked" again.
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    if (rt::Object* owner = owner_.get())
        owner->trigger_event(QStringLiteral("doubleclicked"), mouse_args(event->position().toPoint()));
}
