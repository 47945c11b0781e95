#pragma once

#include "dw/view/DataWindow.h"

#include <QDate>
#include <QString>

#include <cstdint>

namespace qz {
// The background of the columns the user types into (red + 256 × green + 65536 × blue).
extern std::int32_t gl_color_campo;
}

// The report parameter form: one row, a column for every parameter any report may ask for.
// Its "constructor" prepares every column at once, whatever the report: the input colours,
// the company's drop-down lists, each column's default (the dates: the first of this month and
// today), the account mask and the level list.
// The window that holds it fires "constructor" once, before it builds the form for the report.
//
// F2 (with or without Shift, Ctrl or Alt) opens the chooser of the current column: the file
// dialog for `archivo`, a picker window for the periods, accounts, NIT and documents, the
// calendar for the dates; a picker's answer goes straight into row 1 (no "itemchanged") and
// the form moves on as Tab does, save `archivo` and `documento`. Enter moves on as Tab does.
// The buttons beside the periods and dates open the same pickers. A start period chosen in
// its column fills an end period that holds nothing yet.
class u_dw_parametros_de_reportes : public rt::DataWindow {
public:
    u_dw_parametros_de_reportes();
    ~u_dw_parametros_de_reportes() override;

    // Why the first list that could not be read in this opening failed, in the words of
    // rt::DbErrorText; "" when every list was read.
    const QString& error_de_listas() const { return error_de_listas_; }

    // "nivel.values" for a chart of `niveles` levels, deepest first; "" when the stored list
    // stays (fewer than 2 or more than 6 levels).
    static QString lista_de_niveles(int niveles);

    // The form's key event: F2 fires "ue_tecla", Enter "ue_enter"; both keys stop there.
    rt::Value key(const rt::Args& args);
    // (key code, key flags): F2 opens the current column's chooser.
    rt::Value ue_tecla(const rt::Args& args);
    // Accepts the edit and moves to the next column.
    rt::Value ue_enter(const rt::Args&);
    rt::Value buttonclicked(const rt::Args& args);
    rt::Value itemchanged(const rt::Args& args);

    // "Fecha de inicio;" or "Fecha final;" and the date as dd/mm/yyyy, nothing after the ";"
    // for no date.
    static QString parametro_del_calendario(const QString& columna, const QDate& fecha);
    // The calendar's answer, a date after 1901, or a null date.
    static QDate fecha_elegida(const QString& respuesta);

private:
    rt::Value constructor(const rt::Args&);
    // Opens a picker window with a text (or no) parameter; its answer, "" when cancelled.
    QString preguntar(const QString& ventana, const rt::Value& parametro);
    // Writes a chosen value into row 1 in place of whatever the edit held.
    void escribir(const QString& columna, const rt::Value& valor);
    // The form accepts its edit and moves on, as Tab does.
    void enviar_tab();
    // Opens the calendar for a date column; a date after 1901 goes into the column as typed,
    // then Tab.
    void elegir_fecha(const QString& columna, const QString& parametro);
    // Retrieves a column's list (with the company key or without arguments). A list left
    // without rows, also one the database refused, gets one blank row; answers the rows read,
    // 0 for none.
    int recuperar_lista(rt::DataStore& lista, bool con_empresa);
    // The row of the default period in the period list.
    static int periodo_por_omision(rt::DataStore& lista);
    // "<column>.<property>='<value>'", the value quoted so that it reads back as given.
    void fijar(const QString& columna, const QString& propiedad, const QString& valor);
    void colorear_lista(rt::DataStore& lista);

    QString error_de_listas_;
};
