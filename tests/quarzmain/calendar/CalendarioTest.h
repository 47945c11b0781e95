#pragma once

#include "calendar/u_ddcal.h"
#include "w_prueba_calendario.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>

class u_ddcal_grilla;
class u_ddcal_texto;

// A calendar control on an open window, with today fixed at 10 May 2025 unless a test says
// otherwise, and what the user does to it: keys, clicks and double-clicks.
class CalendarioTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static void fijar_hoy(const QDate& hoy);

    u_ddcal& cal() const { return ventana_->uo_cal(); }
    u_ddcal_grilla& grilla() const;
    u_ddcal_texto& objeto(const QString& name) const;
    u_ddcal_texto& celda(int n) const;
    QString campo() const;
    // The widget of the window that has, or will have when it is active, the keyboard.
    QWidget* foco() const;
    // The events heard since the last call.
    QStringList eventos();

    // Sets the date and opens the grid on it, as a holder and its user would; forgets the events.
    void abrir_en(const QDate& fecha);

    // Keys, to the grid or to the date field.
    void tecla(int qt_key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {});
    void tecla_en_campo(int qt_key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {});
    void clic(const QString& objeto);
    void doble_clic(const QString& objeto);
    // A click on the grid's background, away from every object.
    void clic_en_fondo();

    static QString fecha(int y, int m, int d) { return QDate(y, m, d).toString(QStringLiteral("dd/MM/yyyy")); }

private:
    QStringList log_;
    w_prueba_calendario* ventana_ = nullptr;
};
