#pragma once

#include "accounting/GuardiaDeEmpresa.h"
#include "win/Window.h"

#include <QString>

class QTableWidget;

// Removes the documents of one CSV import of the open company, with their lines and the
// import's record, in one transaction. It refuses, naming the document, while any of them is in
// a closed period or has been reversed.
class w_eliminar_importacion_csv : public rt::Window {
public:
    w_eliminar_importacion_csv();

    // Lists the company's CSV imports, the latest first; how many.
    int of_recuperar();
    // Deletes the selected import after asking; true when it was deleted.
    bool of_eliminar();

    QTableWidget* dw_importaciones() const { return dw_importaciones_; }

protected:
    void create_controls() override;

private:
    rt::Value open(const rt::Args&);
    bool aviso(const QString& texto);

    GuardiaDeEmpresa guardia_;
    QTableWidget* dw_importaciones_ = nullptr;
};
