#pragma once

#include "core/Value.h"
#include "win/Window.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTableWidget;

// A chooser of one row out of a list, a response window: Enter, a double-click or "Aceptar"
// answer the key of the chosen row; "Cancelar", Escape or the title bar answer "". The
// descendant gives the columns and fills the rows when the window opens.
//
// The search box `sle_buscar` narrows the list: letters typed on the list go there too. It
// hides the rows whose texts do not hold the search text, or, for a descendant that searches
// in the database, fills the list again with the search text as a bound argument.
class w_seleccion_de_fila : public rt::Window {
public:
    ~w_seleccion_de_fila() override;

    // Answers the key of the current row and closes; -1 (and stays open) without a row.
    std::int16_t of_aceptar();
    std::int16_t of_cancelar();

    QTableWidget* dw_lista() const { return dw_lista_; }
    QLineEdit* sle_buscar() const { return sle_buscar_; }
    // Rows shown under the current search.
    int filas_visibles() const;

protected:
    w_seleccion_de_fila(const QString& clase, const QString& titulo, const QString& instruccion, const QStringList& columnas);
    void create_controls() override;

    // Fills the list from the message object's parameter, read at open, and again on each
    // search when buscar_en_la_base is on.
    virtual void recuperar(const QString& parametro) = 0;
    // The list is read with the search text (buscado()); the rows are not filtered here.
    void buscar_en_la_base() { en_la_base_ = true; }
    // The search text as typed, "" for none.
    QString buscado() const;
    // A button of the descendant's own, before "Aceptar"; for create_controls, after the base's.
    QPushButton* agregar_boton(const char* nombre, const QString& texto, std::function<void()> accion);
    // Empties the list, to fill it again.
    void vaciar();
    // Appends a row: its key (not shown) and the texts of the columns.
    void agregar(const QString& llave, const QStringList& textos);
    // Makes the row with this key current (the first row when none has it).
    void elegir(const QString& llave);
    // Reads a query of the key and the shown columns into the list; false after telling the
    // user the database's text.
    bool leer(const QString& sql, const rt::Args& argumentos);

private:
    rt::Value open(const rt::Args&);
    rt::Value key(const rt::Args&);
    void buscar();
    // The current row goes to the first row shown when it was hidden.
    void elegir_visible();

    QString titulo_;
    QString instruccion_;
    QStringList columnas_;
    QTableWidget* dw_lista_ = nullptr;
    QLineEdit* sle_buscar_ = nullptr;
    QString parametro_;
    bool en_la_base_ = false;
    QPushButton* cb_aceptar_ = nullptr;
    QHBoxLayout* botones_ = nullptr;
};
