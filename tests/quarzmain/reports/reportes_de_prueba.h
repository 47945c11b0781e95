#pragma once

#include "app/w_zudevirare_frame.h"
#include "menu/Menu.h"
#include "reports/w_zudevirare_reporte.h"
#include "win/Window.h"

#include <QStringList>

#include <functional>

// The program's frame without its start-up routine, closing without asking.
class w_marco_de_reportes : public w_zudevirare_frame {
public:
    w_marco_de_reportes();
};

// What the test classes saw, kept outside them since they are gone when it is read.
struct Bitacora {
    QStringList eventos;        // events the recording report and the stand-ins heard, in order
    QList<rt::Args> argumentos; // the arguments of the ZudavoDariv set-up and of opened windows
    QString modo_anexo;         // is_modo_anexo as the annex window found it
    static Bitacora& de_la_prueba();
    void limpiar() { *this = Bitacora(); }
};

// A report on the test definition d_prueba_reporte with `filas` rows made in memory (classes
// A, B, C in turn), titled in its ue_preopen as the report windows do.
class w_reporte_de_prueba : public w_zudevirare_reporte {
public:
    w_reporte_de_prueba();
    static int filas;
    static bool con_ayuda;
    static QString titulo;
    void llenar(int n);
};

// The same report with every command of the bar and ue_cerrar replaced by a recorder, to see
// which keys reach which command.
class w_reporte_grabador : public w_reporte_de_prueba {
public:
    w_reporte_grabador();
};

// A report whose query keeps the database busy for `espera` milliseconds before its three rows
// (the slow query of the test support), retrieved with the bar's button 1.
class w_reporte_lento : public w_zudevirare_reporte {
public:
    w_reporte_lento();
    static int espera;
};

// A popup that writes down its set-up and its showing.
class m_popup_de_prueba : public rt::Menu {
public:
    m_popup_de_prueba();
    ~m_popup_de_prueba() override;
};

// Registers the test classes and the stand-ins of the viewer's outside windows and popups.
void registrar_clases_de_prueba();
