/*
 * Builds a popup with one centred label, takes the label's text from the message object when it
 * opens, and hides and shows that label on each timer tick until the window closes.
 */
#include "app/w_preparando.h"

#include "core/Application.h"
#include "core/Registration.h"
#include "win/Units.h"

#include <QFont>
#include <QLabel>
#include <QVBoxLayout>

w_preparando::w_preparando() : rt::Window(rt::WindowType::Popup)
{
    set_class_name(QStringLiteral("w_preparando"));
    define_event(QStringLiteral("open"), &w_preparando::open);
    define_event(QStringLiteral("timer"), &w_preparando::timer);
}

void w_preparando::create_controls()
{
    set_title(QStringLiteral("Un momento, por favor"));
    st_texto_ = new QLabel(QStringLiteral("Preparando..."), widget());
    st_texto_->setObjectName(QStringLiteral("st_texto"));
    st_texto_->setAlignment(Qt::AlignCenter);
    QFont f = st_texto_->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    st_texto_->setFont(f);
    auto* layout = new QVBoxLayout(widget());
    layout->addWidget(st_texto_);
    resize(1600, 400);
}

rt::Value w_preparando::open(const rt::Args&)
{
    // An empty parameter keeps the "Preparando..." that create_controls has set.
    const QString text = rt::Application::instance().message().string_parm;
    if (!text.isEmpty())
        st_texto_->setText(text);
    start_timer(0.5);
    return {};
}

rt::Value w_preparando::timer(const rt::Args&)
{
    // Each tick flips the label once, so a full blink takes two timer intervals.
    st_texto_->setHidden(!st_texto_->isHidden());
    return {};
}

RT_REGISTER_CLASS(w_preparando);
