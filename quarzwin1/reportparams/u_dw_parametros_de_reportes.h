#pragma once

#include "dw/view/DataWindow.h"

#include <QString>

#include <cstdint>

namespace qz {
// The background of the columns the user types into (red + 256 × green + 65536 × blue).
extern std::int32_t gl_color_campo;
}

// The report parameter form: one row, a column for every parameter any report may ask for.
// Its "constructor" prepares every column at once, whatever the report: the input colours,
// the company's drop-down lists, each column's default, the account mask and the level list.
// The window that holds it fires "constructor" once, before it builds the form for the report.
class u_dw_parametros_de_reportes : public rt::DataWindow {
public:
    u_dw_parametros_de_reportes();
    ~u_dw_parametros_de_reportes() override;

    // The first list that could not be read in this opening, "" when every list was read.
    const QString& error_de_listas() const { return error_de_listas_; }

    // "nivel.values" for a chart of `niveles` levels, deepest first; "" when the stored list
    // stays (fewer than 2 or more than 6 levels).
    static QString lista_de_niveles(int niveles);

private:
    rt::Value constructor(const rt::Args&);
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
