#pragma once

#include "win/ResizeWatcher.h"
#include "win/Window.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QPushButton;
class QTabWidget;
class QWidget;
class vo_barra_de_botones;

namespace rt {
class DataWindow;
}

// The ancestor of the catalogue windows: one editable grid `dw_1` on the page `tabpage_1` of
// `tab_1`, under the fixed button bar `uo_barra`, that retrieves, inserts, deletes and saves the
// rows of one table. Edits stay in the grid until the user saves; a save writes and commits in
// one transaction or rolls back and shows the database's message, so nothing is half-written.
//
// The grid's work runs through its events "ue_salvar", "ue_insertar", "ue_dw_recuperar",
// "ue_eliminar" and "ue_dw_teclas", fired on `dw_1` by name; each calls the virtual of the same
// name, which a descendant overrides (replaces) or overrides and calls first (extends).
// Descendants give the grid's DataWindow object through set_dataobject() in their constructor,
// and configure the ancestor in their open, after calling the ancestor's open.
class w_catalogo_base : public rt::Window {
public:
    w_catalogo_base();
    ~w_catalogo_base() override;

    // Configuration, called by the descendant's open after the ancestor's.
    std::int16_t of_set_columna_llave(rt::DataWindow* grid, const QString& columna);
    std::int16_t of_set_columnas(const QString& primera, const QString& segunda);
    std::int16_t of_set_descripcion(const QString& sustantivo, const QString& columna);

    // Fits the window's controls; the ancestor runs it when the window opens.
    virtual void of_ajustar_controles();
    // The window's save; by default it fires "ue_salvar" on the grid.
    virtual void of_grabar();
    // Opens the sort dialog of the grid.
    virtual void ue_ordenar_filas();
    // Whether something typed, inserted or deleted has not been saved yet.
    virtual bool of_hay_cambios();
    bool has_unsaved_changes() const override;

    // The grid's events (see the class comment).
    virtual std::int32_t ue_salvar();
    virtual void ue_insertar();
    virtual void ue_dw_recuperar();
    virtual void ue_eliminar();
    virtual std::int32_t ue_dw_teclas(int tecla, int banderas);

    rt::DataWindow* dw_1() const { return dw_1_.get(); }
    vo_barra_de_botones* uo_barra() const { return uo_barra_.get(); }
    QTabWidget* tab_1() const { return tab_1_; }
    QWidget* tabpage_1() const { return tabpage_1_; }
    QPushButton* cb_cerrar() const { return cb_cerrar_; }

    const QString& columna_llave() const { return is_columna_llave; }
    const QString& sustantivo() const { return is_sustantivo; }
    const QString& columna_descripcion() const { return is_columna_descripcion; }

    // Allowances for the window's frame and borders, in units.
    std::int32_t ii_margen_ancho = 40;
    std::int32_t ii_margen_alto = 40;
    // True while of_ajustar_controles moves the controls; resize handling waits for it.
    bool ib_ajustando = false;
    // Set by an item-changed script that rejects a value (answer 1); the ancestor shows it.
    QString is_error_item;

protected:
    void create_controls() override;
    void set_dataobject(const QString& nombre) { is_dataobject = nombre; }

    rt::Value open(const rt::Args&);
    rt::Value resize_event(const rt::Args&);
    rt::Value closequery(const rt::Args&);
    rt::Value ue_cerrar(const rt::Args&);

    // The grid's constructor and item changed; descendants extend them.
    virtual void dw_1_constructor();
    virtual std::int32_t dw_1_itemchanged(int fila, const QString& columna, const QString& dato);

    // A grid of the window: bound to the transaction, with the grids' background, its database
    // errors reported as the save reports them.
    void preparar_grilla(rt::DataWindow& grilla);
    // Keeps the close button at the right edge of the tab, level with the bar.
    void colocar_cerrar();
    // "del usuario" from "el usuario": the noun after "de".
    QString de_sustantivo() const;
    // Shows a grid's database error; the scripts of the grids' "dberror" call it. During a
    // save the error is kept and shown by the save, after its rollback.
    rt::Value mostrar_error_de_base(const QString& texto);
    // Saves the grids in one transaction: every grid is updated without resetting its flags,
    // then COMMIT; flags are reset only after the commit succeeded. After a refusal it rolls
    // back first and then tells the user, with the database's message, that nothing was
    // saved; the edits stay in the grids. -1 after a rollback.
    std::int32_t grabar_en_una_transaccion(std::initializer_list<rt::DataWindow*> grids);
    // How the log names the rows a save writes in a grid: the noun of its rows and the columns
    // that tell them apart (by default dw_1's rows go by the key and description columns).
    void of_set_registro(rt::DataWindow* grid, const QString& sustantivo, const QStringList& columnas);
    // For the log: the rows the save is about to write in the grid, by kind of change and key.
    QString cambios_para_el_registro(const rt::DataWindow& grid) const;
    // The log line of a save that committed these changes.
    void registrar_guardado(const QStringList& cambios) const;

private:
    void on_boton(const QString& boton);
    void mover_a(int fila);
    // The first grid row whose key column is empty among rows to be written, or 0.
    int fila_sin_llave() const;

    std::unique_ptr<rt::DataWindow> dw_1_;
    std::unique_ptr<vo_barra_de_botones> uo_barra_;
    QPushButton* cb_cerrar_ = nullptr;
    QTabWidget* tab_1_ = nullptr;
    QWidget* tabpage_1_ = nullptr;
    QPointer<rt::ResizeWatcher> iw_vigia_de_pagina;

    QString is_dataobject;
    QString is_columna_llave;
    QString is_columna_1;
    QString is_columna_2;
    QString is_sustantivo = QStringLiteral("el registro");
    QString is_columna_descripcion;
    // While a save runs: the database's refusal, shown once the transaction is rolled back
    // so that no lock is held while the message waits for the user.
    bool ib_grabando = false;
    QString is_error_al_grabar;
    struct Registro {
        QString sustantivo;
        QStringList columnas;
    };
    QHash<const rt::DataWindow*, Registro> registros_;
};
