#pragma once

#include "reports/n_definicion_de_reporte.h"

#include <QString>
#include <QStringList>

#include <memory>

#include "core/Decimal.h"
#include "core/Value.h"

namespace rt {
class DataStore;
class DwDefinition;
}

// Lays a report out from its definition: the header (company and NIT, title, the parameters
// in words, the date, "Página n de m"), the headings, the detail, the groups with their
// subtotals, the totals, the line l_inferior at the report's width and the text shown when
// there are no rows. Widths come from the page; sums are the runtime's exact decimals.
class n_generador_de_reporte {
public:
    struct Encabezado {
        QString empresa;
        QString nit;
        QString titulo;
        QString parametros; // the parameters in words
        QString fecha;
    };
    // A cross-tab's data columns, in order: the heading of each.
    using Columnas = QStringList;

    static constexpr int k_maximo_de_columnas = 60;
    static const QString k_sin_datos;

    // The report's DataWindow definition; null with `error` when it does not hold together.
    // For a cross-tab, `columnas` names its data columns (c_1 ... c_n, then total).
    static std::shared_ptr<rt::DwDefinition> generar(const n_definicion_de_reporte& d, const Encabezado& e,
                                                     const Columnas& columnas = {}, QString* error = nullptr);
    // Printable width of the definition's page, in report units.
    static int ancho_de_pagina(const n_definicion_de_reporte& d);
    // A cross-tab's rows turned: a data column per value of the column key, in the order key's
    // order, and one row per row key in the order they first come; each row's cells and, last,
    // its total. More than k_maximo_de_columnas columns leave `error` saying so.
    struct Giro {
        QStringList encabezados;
        QList<rt::Args> claves;
        QList<QList<rt::Decimal>> valores;
        QString error;
    };
    static Giro girar(const rt::DataStore& origen, const n_definicion_de_reporte::Cruzado& c);
    // The definition that retrieves a cross-tab's rows before they are turned.
    static std::shared_ptr<rt::DwDefinition> generar_origen(const n_definicion_de_reporte& d, QString* error = nullptr);
};
