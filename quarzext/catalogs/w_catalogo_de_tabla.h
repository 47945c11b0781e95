#pragma once

#include "sheets/w_catalogo_base.h"

#include <QString>
#include <QStringList>

// A catalogue of one table, configured from a description of it. A company's table shows and
// writes the rows of the open company only; without an open company the window says so and
// closes. New rows get the company and, where the program makes the key, a key from
// f_nueva_llave; drop-down lists of the company's own rows are read for the open company.
class w_catalogo_de_tabla : public w_catalogo_base {
public:
    struct Tabla {
        QString clase = {};
        QString titulo = {};
        QString dataobject = {};             // its retrieval argument is the company, if it has one
        QString columna_llave = {};
        bool llave_nueva = true;             // false: the user types the key
        QString columna_1 = {};              // the first column the user fills in
        QString columna_2 = {};
        QString sustantivo = {};             // "la cuenta bancaria"
        QString columna_descripcion = {};
        QString sin_empresa = {};            // the refusal without an open company; empty: no company's table
        QStringList listas_de_la_empresa = {}; // drop-down columns that list the company's rows
    };

    explicit w_catalogo_de_tabla(Tabla tabla);
    ~w_catalogo_de_tabla() override;

    const Tabla& tabla() const { return tabla_; }
    bool de_empresa() const { return !tabla_.sin_empresa.isEmpty(); }

    void ue_dw_recuperar() override;
    void ue_insertar() override;

protected:
    void create_controls() override;
    rt::Value open(const rt::Args&);
    // A NIT typed into a column "nit" is checked (one stored already is shown as it is).
    std::int32_t dw_1_itemchanged(int fila, const QString& columna, const QString& dato) override;
    // Sets a column's initial value for the rows inserted next, whatever quotes it holds.
    void of_set_inicial(const QString& columna, const QString& valor);

private:
    Tabla tabla_;
};
