/*
 * Holds the fixture shared by the calendar tests: it opens a window with the control under a fixed
 * clock and sends keys and clicks to its parts. The window writes the events it hears into log_,
 * which eventos() hands over and empties. Tests normally start with abrir_en, which leaves the
 * grid open on a date with an empty log.
 */
#include "CalendarioTest.h"

#include "calendar/u_ddcal_campo.h"
#include "calendar/u_ddcal_campo_edit.h"
#include "calendar/u_ddcal_grilla.h"
#include "calendar/u_ddcal_texto.h"
#include "calendar/u_ddcal_vista_mes.h"
#include "core/Application.h"
#include "core/Clock.h"
#include "testing/User.h"
#include "win/Keyboard.h"


using rt::testing::User;

void CalendarioTest::SetUp()
{
    fijar_hoy(QDate(2025, 5, 10));
    auto owned = std::make_unique<w_prueba_calendario>(&log_);
    // open_instance takes over the window, so ventana_ is a plain pointer that does not own it.
    ventana_ = static_cast<w_prueba_calendario*>(rt::Window::open_instance(std::move(owned)));
    ASSERT_NE(ventana_, nullptr);
}

void CalendarioTest::TearDown()
{
    // googletest runs TearDown even after a failed ASSERT in SetUp, so the pointer may be null.
    if (ventana_)
        ventana_->close();
    rt::Application::process_posted();
    // The clock and key state are static and would carry over into the next test.
    rt::Clock::set_fixed(std::nullopt);
    rt::Keyboard::release_all();
}

void CalendarioTest::fijar_hoy(const QDate& hoy) { rt::Clock::set_fixed(QDateTime(hoy, QTime(9, 30))); }

u_ddcal_grilla& CalendarioTest::grilla() const { return *cal().dw_cal(); }

u_ddcal_texto& CalendarioTest::objeto(const QString& name) const
{
    u_ddcal_texto* t = cal().dw_cal()->texto(name);
    // Throwing fails the test with the missing name, where a null reference would crash.
    if (!t)
        throw std::runtime_error("no such grid object: " + name.toStdString());
    return *t;
}

u_ddcal_texto& CalendarioTest::celda(int n) const { return objeto(QStringLiteral("cell%1").arg(n)); }

QWidget* CalendarioTest::foco() const { return cal().widget()->window()->focusWidget(); }

QString CalendarioTest::campo() const { return cal().dw_date()->edit()->text(); }

QStringList CalendarioTest::eventos()
{
    QStringList out;
    out.swap(log_);
    return out;
}

void CalendarioTest::abrir_en(const QDate& fecha)
{
    cal().of_set_fecha(fecha);
    if (!cal().grilla_visible())
        cal().of_abrir_calendario();
    // Runs posted work first, so events it raises are also dropped by eventos().
    rt::Application::process_posted();
    eventos();
}

void CalendarioTest::tecla(int qt_key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    User::key(cal().dw_cal()->vista(), qt_key, modifiers, text);
}

void CalendarioTest::tecla_en_campo(int qt_key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    User::key(cal().dw_date()->edit(), qt_key, modifiers, text);
}

void CalendarioTest::clic(const QString& name) { User::click(&objeto(name)); }

void CalendarioTest::doble_clic(const QString& name) { User::double_click(&objeto(name)); }

void CalendarioTest::clic_en_fondo()
{
    // Cell 42 never holds a day, so its place is bare background.
    u_ddcal_vista_mes* vista = cal().dw_cal()->vista();
    // The highest cell in use is 31 + 6 = 37.
    User::click(vista, vista->cell(42)->geometry().center());
}
