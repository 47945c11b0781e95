#pragma once

#include "core/Value.h"
#include "win/Window.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QHBoxLayout;
class QPushButton;
class QTableWidget;

// A chooser of one row out of a list, a response window: Enter, a double-click or "Aceptar"
// answer the key of the chosen row; "Cancelar", Escape or the title bar answer "". The
// descendant gives the columns and fills the rows when the window opens.
class w_seleccion_de_fila : public rt::Window {
public:
    ~w_seleccion_de_fila() override;

    // Answers the key of the current row and closes; -1 (and stays open) without a row.
    std::int16_t of_aceptar();
    std::int16_t of_cancelar();

    QTableWidget* dw_lista() const { return dw_lista_; }

protected:
    w_seleccion_de_fila(const QString& clase, const QString& titulo, const QString& instruccion, const QStringList& columnas);
    void create_controls() override;

    // Fills the list from the message object's parameter, read at open.
    virtual void recuperar(const QString& parametro) = 0;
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

    QString titulo_;
    QString instruccion_;
    QStringList columnas_;
    QTableWidget* dw_lista_ = nullptr;
    QPushButton* cb_aceptar_ = nullptr;
    QHBoxLayout* botones_ = nullptr;
};
