#pragma once

#include "catalogs/TiposDeCuenta.h"
#include "sheets/w_catalogo_base.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QTabWidget;
class QWidget;

namespace rt {
class DataStore;
class DataWindow;
}

// The fiscal years of the open company (the catalogue grid dw_1) and, on the tab under them,
// the monthly periods of the year on the current row (dw_meses). A new year is stored together
// with all its periods in one transaction, or not at all; the bar's import button adds the
// closing period 13 to the current year. Month edits are saved with the years, or when another
// year is chosen.
class w_periodos_fiscales : public w_catalogo_base {
public:
    w_periodos_fiscales();
    ~w_periodos_fiscales() override;

    rt::DataWindow* idw_anos() const { return dw_1(); }
    rt::DataWindow* idw_meses() const { return dw_meses_.get(); }
    QTabWidget* tab_detalle() const { return tab_detalle_; }
    QWidget* tabpage_meses() const { return tabpage_meses_; }

    void of_ajustar_controles() override;
    bool of_hay_cambios() override;
    // The year grid's insert: proposes the year (or asks the first one), then stores it with
    // its periods.
    void ue_insertar() override;
    // The year grid's save: years and months in one transaction.
    std::int32_t ue_salvar() override;
    void ue_dw_recuperar() override;

    // Adds the closing period 13 to the current year, or says why not.
    void of_agregar_periodo_13();

    // The account types of this window, in the order they are ensured.
    static std::span<const qz::TipoDeCuenta> tipos_de_cuenta();
    // Makes sure `tipos` (a retrieved list of account types) holds every type of
    // tipos_de_cuenta(); codes already there keep their name and classification.
    std::int16_t of_crear_tipos_de_cuenta(rt::DataStore& tipos);

protected:
    void create_controls() override;
    void dw_1_constructor() override;

private:
    rt::Value open(const rt::Args&);
    rt::Value resize_event(const rt::Args&);
    // Months grid events.
    void ue_recuperar();
    void dw_meses_clicked(int fila);
    void dw_meses_buttonclicked(int fila, const QString& objeto);
    // Refuses a document counter typed below the highest number the period's documents have
    // (2: the old value comes back).
    std::int32_t dw_meses_itemchanged(int fila, const QString& columna, const QString& dato);
    void dw_meses_doubleclicked(int fila, const QString& objeto);
    // Writes and commits the month edits pending; false (rolled back, the user told) when the
    // database refused them. True when there was nothing to write.
    bool guardar_meses_pendientes();
    void mostrar_importar();
    void ajustar_meses();
    // The year a new fiscal year takes, or none when the user gave none.
    std::optional<int> ano_propuesto();
    bool ano_presente(int ano) const;
    // Takes the last row of the grid away as if it had never been inserted.
    static void descartar_ultima(rt::DataWindow& dw);
    void error(const QString& texto);

    QTabWidget* tab_detalle_ = nullptr;
    QWidget* tabpage_meses_ = nullptr;
    std::unique_ptr<rt::DataWindow> dw_meses_;
};
