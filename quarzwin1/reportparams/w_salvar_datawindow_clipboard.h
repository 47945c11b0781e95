#pragma once

#include "win/Window.h"

#include <QString>

#include <cstdint>
#include <memory>

class QPushButton;

namespace rt {
class DataWindow;
}

// Copies a DataWindow's rows to the clipboard as tab-separated text. Opened with the source
// DataWindow control as its object parameter (the report viewer's copy-data command), it lists
// the source's detail columns and computed fields left to right, each with a check box, and a
// form with the delimiters, the date format and the heading switch. "Copiar" puts the text of
// the marked columns on the clipboard and closes; "Salir" closes and leaves the clipboard
// alone. The window only reads the source.
class w_salvar_datawindow_clipboard : public rt::Window {
public:
    w_salvar_datawindow_clipboard();
    ~w_salvar_datawindow_clipboard() override;

    // Builds the text and puts it on the clipboard in one step; 1. A copy the user cancels
    // from its progress box leaves the clipboard as it was.
    std::int16_t of_copiar_al_portapapeles();
    QString of_valor_con_decimales(const QString& valor) const;
    QString of_retornar_texto(const QString& texto) const { return texto; }

    rt::DataWindow* dw_1() const { return dw_1_.get(); }
    rt::DataWindow* dw_2() const { return dw_2_.get(); }
    QPushButton* cb_salvar() const { return cb_salvar_; }
    QPushButton* cb_salir() const { return cb_salir_; }
    rt::DataWindow* idw_origen() const { return idw_origen_.get(); }

protected:
    void create_controls() override;

private:
    rt::Value open(const rt::Args&);
    void listar_columnas();

    std::unique_ptr<rt::DataWindow> dw_2_;
    QPushButton* cb_salvar_ = nullptr;
    QPushButton* cb_salir_ = nullptr;
    std::unique_ptr<rt::DataWindow> dw_1_;
    rt::WeakRef<rt::DataWindow> idw_origen_;
};
