#pragma once

#include "reports/n_definicion_de_reporte.h"
#include "reports/n_generador_de_reporte.h"
#include "reports/w_zudevirare_reporte.h"

#include <QHash>
#include <QString>

#include <optional>

class n_parametros_de_reportes;
namespace rt {
class DataStore;
}

// The report window of every class that has a definition: it checks the company, the side
// code and the right, asks for the parameters in wp_basica, lays the report out from the
// definition, retrieves it with the parameters bound and shows it in the viewer. "Recuperar"
// asks again, starting from the values last given.
class wr_definido : public w_zudevirare_reporte {
public:
    explicit wr_definido(const QString& clase);
    ~wr_definido() override;
    void of_pagina_actual() override;

    const std::optional<n_definicion_de_reporte>& definicion() const { return definicion_; }
    // The side code read when the report opened: "P", "C" or "".
    const QString& lado() const { return is_lado; }
    // The values last accepted, by form column.
    const QHash<QString, rt::Value>& valores() const { return valores_; }

    // The retrieval arguments for these values, in the definition's order.
    static rt::Args argumentos(const n_definicion_de_reporte& d, const QHash<QString, rt::Value>& valores,
                               const QString& lado);
    // The first message the values deserve ("" when they hold): a missing required value, a
    // range given backwards.
    static QString revisar(const n_definicion_de_reporte& d, const QHash<QString, rt::Value>& valores);
    // A heading with each "{parametro}" replaced by its value in words, "{periodo_final-1}" by
    // the name of the period (or fiscal year, for "ano") that many before.
    static QString con_valores(const QString& texto, const n_definicion_de_reporte& d,
                               const QHash<QString, rt::Value>& valores);
    // The parameters in words, for the header.
    static QString en_palabras(const n_definicion_de_reporte& d, const QHash<QString, rt::Value>& valores);

private:
    rt::Value ue_preopen(const rt::Args&);
    rt::Value ue_pedir_parametros(const rt::Args&);
    rt::Value ue_drilldown(const rt::Args&);
    // Lays out and retrieves with the values given; false when the database refused.
    bool ejecutar();
    // A cross-tab or a statement: its rows are read apart and laid out by the engine.
    bool ejecutar_armado(const n_definicion_de_reporte& d, const rt::Args& args,
                         const n_generador_de_reporte::Encabezado& e);
    // The steps after the rows are in (roll-up, level cuts), the empty text, the page.
    void terminar(const n_definicion_de_reporte& d);
    // What the header says of the year of this parameter when a closing before it is missing.
    QString aviso_de_cierre(const QString& parametro);
    void mostrar(const std::shared_ptr<rt::DwDefinition>& def);
    QString error_de_lectura(const rt::DataStore& ds);
    bool abierto_ = false; // rows have been shown once
    bool valores_dados_ = false; // opened by another report with its form filled
    std::optional<n_definicion_de_reporte> definicion_;
    QString is_lado;
    QString titulo_; // the title as the definition gives it, before the values
    QHash<QString, rt::Value> valores_;
};
