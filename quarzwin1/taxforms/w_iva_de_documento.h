#pragma once

#include "sheets/structdef_parametros_iva.h"
#include "win/Window.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class QPushButton;
class u_dw_iva_de_documento;

namespace rt {
class DataWindow;
}

// The VAT split of one accounting document, a response window opened with a
// structdef_parametros_iva. It copies the document's VAT columns (is_columnas) from the current
// row of the caller's DataWindow into its one-row grid, lets the user spread the value and
// writes the same columns back on acceptance, answering "1"; cancel answers "" and touches
// nothing. Acceptance is refused while the value is not assigned to the cent.
//
// Without a usable parameter (no structure, no DataWindow, no current row, a column missing on
// either side) it says so, logs it and closes answering "", having copied nothing back.
class w_iva_de_documento : public rt::Window {
public:
    w_iva_de_documento();
    ~w_iva_de_documento() override;

    // The document's columns the window copies in at open and back on acceptance.
    static const QStringList& is_columnas();
    // The import/export flag, the one column copied as text.
    static inline const QString k_bandera = QStringLiteral("importacion_o_exportacion");
    // Gallons of super, regular, diesel and other fuel.
    static inline const std::array<QString, 4> k_galones = {QStringLiteral("galoness"), QStringLiteral("galonesr"),
                                                            QStringLiteral("galonesd"), QStringLiteral("galoneso")};
    static inline const QString k_titulo_error = QStringLiteral("Error al ingresar datos");
    static inline const QString k_pendiente = QStringLiteral("No puedo aceptar los datos porque aún queda pendiente un valor por asignar");
    static inline const QString k_excedido =
        QStringLiteral("No puedo aceptar los datos porque los valores asignados exceden el valor del documento");
    static inline const QString k_sin_valor = QStringLiteral("No puedo aceptar los datos porque el documento no tiene valor");

    QPushButton* pb_cerrar() const { return pb_cerrar_; }
    QPushButton* pb_ok() const { return pb_ok_; }
    u_dw_iva_de_documento* dw_1() const { return dw_1_.get(); }
    const structdef_parametros_iva& istr_parametros() const { return istr_parametros_; }

protected:
    void create_controls() override;

private:
    rt::Value open(const rt::Args&);
    rt::Value key(const rt::Args& args);
    void aceptar();
    // The caller's DataWindow when its current row holds every column and the grid does too;
    // otherwise it says why, logs it, closes answering "" and answers null.
    rt::DataWindow* documento_utilizable();
    void abandonar(const QString& motivo);

    QPushButton* pb_cerrar_ = nullptr;
    QPushButton* pb_ok_ = nullptr;
    std::unique_ptr<u_dw_iva_de_documento> dw_1_;
    structdef_parametros_iva istr_parametros_;
    bool ib_recibido = false;
};
