#pragma once

#include "core/Decimal.h"
#include "sheets/w_zudevirare_basesheet.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class vo_botones;

namespace rt {
class DataWindow;
}

// The monthly tax forms of one period of the open company, a sheet: dw_1 holds the period with
// its forms document (eight taxes' forms, editable only while the period is open) and dw_2 that
// document's lines. The period is asked for once the sheet shows. One save writes the lines and
// then the header in one transaction, after proving under a row lock that the period is still
// open; a refused or failed save writes nothing and keeps every edit on screen.
//
// Keys of the lines: Enter moves on as Tab and asks for a new line at the end, F5 balances the
// entry on the current line, F2 chooses the account, Ctrl+Num- deletes the line, F11 saves.
// F6 (anywhere in the sheet) and the bar void the document; the bar deletes it; a right click
// on its version field offers the versions.
class w_periodos_mensuales_formularios : public w_zudevirare_basesheet {
public:
    w_periodos_mensuales_formularios();
    ~w_periodos_mensuales_formularios() override;

    static inline const QString k_cerrado = QStringLiteral("El periodo está cerrado; no se pueden grabar cambios");
    static inline const QString k_perder = QStringLiteral("¿Está seguro que desea abandonar y perder los cambios?");

    // Key of the period shown ("" until one is chosen), its name, and dw_1's designed width.
    QString is_periodo_mensual;
    QString is_nombre_periodo;
    std::int32_t il_ancho_dw_1 = 0;
    // Where the pending delete request came from: "M" the sheet, "T" the keyboard of dw_2.
    QString is_origen;
    // Set at dw_1's first rejected value: only the first is refused without a message.
    bool ib_error_previo = false;

    // Reads the period of the open company and titles the sheet; false (the user told) when
    // there is no such period or it cannot be read.
    bool of_titulo(const QString& periodo);
    void of_abrir_documento();
    void of_eliminar_documento();
    bool of_mensaje(const QString& titulo, const QString& texto);
    // Writes dw_2 and dw_1: 1 saved, 0 nothing to save, -1 refused or failed.
    std::int32_t of_salvar();
    // Whether the period shown is open ('S').
    bool of_periodo_abierto() const;

    vo_botones* uo_botones() const { return uo_botones_.get(); }
    rt::DataWindow* dw_4() const { return dw_4_.get(); }

    // The amount an entry still needs, debits minus credits, empty cells as 0; leaving out
    // `sin_fila` (0: none) gives what the other lines need.
    static rt::Decimal por_aplicar(const rt::DataWindow& lineas, int sin_fila = 0);

protected:
    void create_controls() override;

private:
    rt::Value open(const rt::Args&);
    rt::Value resize_event(const rt::Args&);
    rt::Value key(const rt::Args&);
    rt::Value closequery(const rt::Args&);
    rt::Value registrar(const rt::Args&);

    void preparar_encabezado();
    void preparar_lineas();
    // dw_1's events.
    void ue_recuperar();
    void ue_enfocar();
    void ue_eliminar();
    void ue_anular_documento();
    // dw_2's events.
    std::int32_t teclas_de_lineas(int tecla, int banderas);
    std::int32_t enter_en_lineas(int fila, const QString& columna);
    void balancear(const QString& columna);
    void pedir_documento_nuevo();
    void agregar_linea();
    void eliminar_linea();
    void lineas_itemchanged(int fila, const QString& columna, const QString& dato);
    void como_tab();

    // Retrieves the period's row and its document's lines, and protects the lines of a closed
    // period.
    void recuperar(const QString& periodo);
    // The lines of a closed period are read-only; delete and void wait for a document of an
    // open period.
    void proteger();
    // The version popup over version_cxx.
    void menu_de_version();
    int cambios_pendientes() const;
    bool has_unsaved_changes() const override { return cambios_pendientes() > 0; }
    // The checks that the delete and the void share: the user's right, the document's key and
    // its applications. The row's document key, or nothing when the user was told why not.
    std::optional<QString> documento_que_se_puede_quitar(int fila);
    // Refusals of the save, before anything is written: "" when the edits may be written.
    QString revisar_cambios();
    std::int32_t rechazar(const QString& titulo, const QString& texto);

    std::unique_ptr<vo_botones> uo_botones_;
    std::unique_ptr<rt::DataWindow> dw_4_;
};
