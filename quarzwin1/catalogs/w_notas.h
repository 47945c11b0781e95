#pragma once

#include "sheets/w_catalogo_base.h"

#include <QString>

#include <cstdint>
#include <memory>

// The system's notes (first page, `dw_1`) and the open company's notes (second page, `dw_2`).
// Insert and delete act on the grid of the page that shows; a save writes both grids in one
// transaction and commits once, or rolls both back and keeps their changes pending.
class w_notas : public w_catalogo_base {
public:
    w_notas();
    ~w_notas() override;

    rt::DataWindow* dw_2() const { return dw_2_.get(); }
    QWidget* tabpage_2() const { return tabpage_2_; }

    void of_ajustar_controles() override;
    bool of_hay_cambios() override;

    std::int32_t ue_salvar() override;
    void ue_insertar() override;
    void ue_dw_recuperar() override;
    void ue_eliminar() override;
    std::int32_t ue_dw_teclas(int tecla, int banderas) override;

    // The page that shows: 1 system notes, 2 company notes.
    std::int16_t ii_tab_actual = 1;

protected:
    void create_controls() override;
    rt::Value open(const rt::Args&);

private:
    void dw_2_insertar();
    void eliminar(rt::DataWindow& grilla, int pagina);
    // Ctrl+Q in a grid closes the window; read from the key event itself.
    bool es_ctrl_q(int tecla, int banderas);
    // A new key for the grid's next row, in id_nota; false after telling the user.
    bool preparar_llave(rt::DataWindow& grilla, QString* llave);
    bool negar_insercion(const QString& motivo);
    void seleccionar(int pagina);
    // After a refused update or commit: rollback, the database's text, the page; -1.
    std::int32_t fallar(const QString& titulo, const QString& texto, int pagina);

    std::unique_ptr<rt::DataWindow> dw_2_;
    QWidget* tabpage_2_ = nullptr;
    QString is_empresa_recuperada;
    // The database's answer to the last statement of a grid that failed.
    QString is_error_de_base;
};
