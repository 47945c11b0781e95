#pragma once

#include "accounting/GuardiaDeEmpresa.h"
#include "core/Decimal.h"
#include "win/Window.h"

#include <QString>

#include <memory>

class QHBoxLayout;
class QLabel;

namespace rt {
class DataWindow;
}

// What the read-only query windows share: a plain window of the frame on the company open when
// it opened, a row of filters, the results in dw_1 and a note below them. A double-click on a
// row that names a document opens it in document entry.
class w_consulta_base : public rt::Window {
public:
    ~w_consulta_base() override;

    rt::DataWindow* dw_1() const { return dw_1_.get(); }
    QLabel* st_nota() const { return st_nota_; }
    const GuardiaDeEmpresa& guardia() const { return guardia_; }

    // Runs the window's query with the filters as they stand; rows found, -1 when refused.
    virtual int of_buscar() = 0;
    // Opens the document in document entry, as its menu item would.
    static void of_abrir_documento(const QString& llave);

protected:
    w_consulta_base(const QString& clase, const QString& titulo, const QString& dataobject);
    void create_controls() override;
    // Adds the filters to the row above the results.
    virtual void crear_filtros(QHBoxLayout* fila) = 0;
    // Called once the company is taken, before the first search.
    virtual void al_abrir() {}

    // Retrieves dw_1; on a database error says so and answers -1.
    int recuperar(const rt::Args& argumentos);
    // The sum of a decimal column over dw_1's rows.
    rt::Decimal sumar(const char16_t* columna) const;
    void nota(const QString& texto);
    QWidget* agregar_boton(QHBoxLayout* fila, const char* nombre, const QString& texto);

    GuardiaDeEmpresa guardia_;
    // A window over every company opens without one and titles itself alone.
    bool ib_sin_empresa = false;

private:
    rt::Value open(const rt::Args&);

    QString titulo_;
    QString dataobject_;
    std::unique_ptr<rt::DataWindow> dw_1_;
    QLabel* st_nota_ = nullptr;
};
