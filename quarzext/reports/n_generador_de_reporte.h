#pragma once

#include "reports/n_definicion_de_reporte.h"

#include <QString>
#include <QStringList>

#include <memory>

#include "core/Decimal.h"
#include "core/Value.h"

namespace rt {
class DataStore;
class DataWindow;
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
    // With several measures a row holds, for each heading and then the total, one cell per
    // measure (retrieved, computed from those before, or a percentage of a base): cell
    // k * medidas + j. A percentage's base is the subtotal of the rows whose `grupo` column
    // holds its `base`, or the column's total.
    struct Giro {
        QStringList encabezados;
        QList<rt::Args> claves;
        QList<QList<rt::Decimal>> valores;
        int medidas = 1;
        QString error;
    };
    static Giro girar(const rt::DataStore& origen, const n_definicion_de_reporte::Cruzado& c,
                      const QString& grupo = QString());
    // The name of a cross-tab's data column: heading k (the total after the last), measure j.
    static QString columna_cruzada(int encabezado, int medida, int medidas, int encabezados);
    // A statement's rows into `destino` (laid out by generar): the retrieved rows in their order,
    // each amount with its percentage of the base, and after the last row of a section the
    // rows computed from the sections' sums. "" or what went wrong.
    static QString seccionar(const rt::DataStore& origen, const n_definicion_de_reporte& d, rt::DataStore& destino);
    // The header's warnings (t_aviso, under the parameters), one line each: the header grows or
    // shrinks to their lines and what stands below them moves with it. None leaves the one line
    // the layout gave them, empty. Nothing changes when they are already shown.
    static void mostrar_avisos(rt::DataWindow& dw, const QStringList& avisos);
    // The definition that retrieves a cross-tab's or a statement's rows before the engine lays them out.
    static std::shared_ptr<rt::DwDefinition> generar_origen(const n_definicion_de_reporte& d, QString* error = nullptr);
};
