#pragma once

#include <QAccessibleWidget>

class u_ddcal_texto;

// What accessibility tools read of a text object of the month grid: its object name as the
// name ("cell18"), its text as the value ("12"), and for a day cell whether it is the
// selected day.
class u_ddcal_texto_accesible : public QAccessibleWidget {
public:
    explicit u_ddcal_texto_accesible(u_ddcal_texto* texto);

    // Registers the factory with Qt once.
    static void install();

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

private:
    u_ddcal_texto* texto() const;
    bool is_day_cell() const;
};
