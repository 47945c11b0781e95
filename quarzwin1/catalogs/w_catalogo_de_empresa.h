#pragma once

#include "sheets/w_catalogo_base.h"

#include <QList>
#include <QString>

// A catalogue of the open company's own rows, one window class per configuration: document
// origins, currencies and branches. The grid is retrieved for the company that is open and
// every new row takes that company; a row is never inserted for another company than the one
// the grid shows, nor without its key, and the user is told why.
class w_catalogo_de_empresa : public w_catalogo_base {
public:
    struct Configuracion {
        QString clase = {};
        QString titulo = {};
        QString dataobject = {};        // its one retrieval argument is the company
        QString columna_llave = {};     // the code the user types
        QString columna_1 = {};
        QString columna_2 = {};
        QString sustantivo = {};        // "la sucursal"
        QString columna_descripcion = {};
        QString llave_generada = {};    // takes f_nuevo_id on insert; empty: none
        bool sombrear_llave = false;    // the code shows its own background on unsaved rows
        bool empresa_por_llave = false; // the company as f_llave_de_empresa finds it
    };

    // The windows of this class, by class name.
    static const QList<Configuracion>& configuraciones();

    explicit w_catalogo_de_empresa(Configuracion configuracion);
    ~w_catalogo_de_empresa() override;

    const Configuracion& configuracion() const { return configuracion_; }

    void ue_dw_recuperar() override;
    void ue_insertar() override;

protected:
    void create_controls() override;
    void dw_1_constructor() override;
    rt::Value open(const rt::Args&);

    // Sets the initial values of the next row and inserts it through the ancestor; false,
    // after telling the user, when the row could not be given its key or its company.
    bool insertar_con_valores(const QList<std::pair<QString, QString>>& iniciales);
    // The company the grid holds rows of, as it was retrieved.
    const QString& empresa_recuperada() const { return is_empresa_recuperada; }
    // Whether the last retrieval reached the database.
    bool recuperada() const { return ib_recuperada; }

private:
    Configuracion configuracion_;
    QString is_empresa_recuperada;
    bool ib_recuperada = false;
};
