#pragma once

#include "core/Object.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace rt {
class DataStore;
}

// The parameters of one report request, carried between a report window and the parameter
// window: it builds the parameter window's entry form and reads the entered values back.
class n_parametros_de_reportes : public rt::Object {
public:
    using Texto = std::optional<QString>; // null is not ""

    n_parametros_de_reportes();
    ~n_parametros_de_reportes() override;

    std::int16_t of_agregar_parametro(const Texto& columna, const Texto& inicial, const Texto& etiqueta = std::nullopt,
                                      const Texto& lista = std::nullopt);
    std::int16_t of_agregar_parametro_con_texto(const Texto& columna, const Texto& inicial, const Texto& etiqueta,
                                                const Texto& texto);
    std::int16_t of_set_titulo(const QString& titulo);
    QString of_get_titulo() const { return is_titulo; }
    void of_marcar() { ib_marcado = true; }
    bool of_esta_marcado() const { return ib_marcado; }
    std::int16_t of_construir_formulario(rt::DataStore& dw);
    std::int16_t of_leer_valores(rt::DataStore& dw);
    // The value read for entry i (from 1); null when none was read.
    rt::Value of_get_valor(std::int16_t indice) const;

    std::int16_t cantidad() const { return ii_cantidad; }
    const QString& texto_adicional() const { return is_texto_adicional; }

    // A text as it may stand between apostrophes in a Modify expression.
    static QString escapar(const QString& texto);

private:
    QList<Texto> is_columnas;
    QList<Texto> is_valores_iniciales;
    QList<Texto> is_etiquetas;
    QList<Texto> is_listas_de_valores;
    QString is_texto_adicional;
    std::int16_t ii_cantidad = 0;
    bool ib_marcado = false;
    QList<rt::Value> ia_valores;
    QString is_titulo;
};
