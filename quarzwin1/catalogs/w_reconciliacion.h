#pragma once

#include "catalogs/TiposDeCuenta.h"
#include "sheets/w_catalogo_base.h"

#include <QString>

#include <cstdint>
#include <span>

class QGroupBox;
class QRadioButton;

namespace rt {
class DataStore;
}

// Marks the documents of one bank account as reconciled in one reconciliation period. Every
// retrieval asks for the account and the period; a mark is the period's key in
// idf_periodo_conciliacion and its month name in mes_nombre, set by a double-click or the
// keypad's "*" on the month cell, and taken away by a double-click there or the row's
// "Quitar" button. Nothing is typed. Marks stay in the grid until the ancestor's save, which
// writes them all or none and refuses a mark that another user changed since the retrieval.
class w_reconciliacion : public w_catalogo_base {
public:
    w_reconciliacion();
    ~w_reconciliacion() override;

    // The 18 standard account types, in the order they are seeded.
    static std::span<const qz::TipoDeCuenta> tipos_de_cuenta();
    // Makes sure an account-type list (retrieved, bound to the transaction) holds the 18
    // standard types; a type that cannot be stored is skipped and the others still come.
    // Answers 1 in every case. Nothing is committed here.
    std::int16_t of_crear_tipos_de_cuenta(rt::DataStore& lista);
    // The same for one type.
    std::int16_t of_asegurar_tipo_de_cuenta(rt::DataStore& lista, const QString& codigo, const QString& nombre,
                                            std::int16_t clasificacion);

    void ue_dw_recuperar() override;
    void ue_insertar() override {}
    void ue_eliminar() override {}
    std::int32_t ue_dw_teclas(int tecla, int banderas) override;
    void ue_ordenar_filas() override;
    void of_ajustar_controles() override;

    const QString& periodo_conciliacion() const { return is_periodo_conciliacion; }
    const QString& mes_nombre() const { return is_mes_nombre; }
    QRadioButton* rb_todos() const { return rb_todos_; }
    QRadioButton* rb_sinmarcar() const { return rb_sinmarcar_; }
    QRadioButton* rb_marcados() const { return rb_marcados_; }

protected:
    void create_controls() override;
    void dw_1_constructor() override;

private:
    rt::Value open(const rt::Args& a);
    // Asks what to do with marks not yet saved: false when the list is to stay as it is.
    bool resolver_marcas_pendientes();
    // The company's periods in the drop-down of idf_periodo_conciliacion, and an empty row.
    void llenar_periodos();
    void marcar(int fila);
    void filtrar(const QString& filtro);

    QString is_periodo_conciliacion;
    QString is_mes_nombre;
    QRadioButton* rb_todos_ = nullptr;
    QRadioButton* rb_sinmarcar_ = nullptr;
    QRadioButton* rb_marcados_ = nullptr;
    QGroupBox* gb_1_ = nullptr;
};
