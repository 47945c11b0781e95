#pragma once

#include "companydata/ArchivoDeEmpresa.h"
#include "win/Window.h"

#include <QString>

#include <cstdint>
#include <optional>

class QLabel;
class QPushButton;
class QTableWidget;

// The ancestor of the two import windows, a response window opened with the path of a
// company data file: it shows what the file holds (the company, its NIT, when it was exported
// and the rows of each table) without writing anything. "Importar" imports the file with
// f_importar_empresa, which tells the outcome, and answers "1" when it was imported;
// "Cancelar", Escape or the title bar import nothing and answer "". A file that cannot be read
// says why, and only "Cancelar" is left.
class w_importar_empresa : public rt::Window {
public:
    ~w_importar_empresa() override;

    std::int16_t of_importar();
    std::int16_t of_cancelar();

    const QString& archivo() const { return is_archivo; }
    QLabel* st_empresa() const { return st_empresa_; }
    QTableWidget* dw_tablas() const { return dw_tablas_; }
    QPushButton* cb_importar() const { return cb_importar_; }

protected:
    // `clase` and `titulo` of the descendant for one form of file.
    w_importar_empresa(const QString& clase, const QString& titulo);
    void create_controls() override;

private:
    rt::Value open(const rt::Args&);
    rt::Value key(const rt::Args&);

    QString is_titulo;
    QString is_archivo;
    std::optional<qz::ArchivoDeEmpresa::Resumen> archivo_;
    QLabel* st_archivo_ = nullptr;
    QLabel* st_empresa_ = nullptr;
    QTableWidget* dw_tablas_ = nullptr;
    QPushButton* cb_importar_ = nullptr;
};
