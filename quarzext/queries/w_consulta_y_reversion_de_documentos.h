#pragma once

#include "queries/w_consulta_base.h"
#include "win/MessageBox.h"

#include <QDate>

#include <memory>

class QComboBox;
class QDateEdit;
class QLineEdit;

// Finds a document by type and number, or the documents between two dates, shows the chosen
// one's lines, and reverses it: a mirror document on a date of an open period, debe and haber
// swapped, origin REVERSION, linked to the original, its number marked "R-", written by the
// document writer, which undoes the original's applications (the question and the answer say
// how many). A document is reversed once, and a reversal is not reversed; the other windows
// are told of the change.
class w_consulta_y_reversion_de_documentos : public w_consulta_base {
public:
    w_consulta_y_reversion_de_documentos();
    ~w_consulta_y_reversion_de_documentos() override;
    int of_buscar() override;
    // Reverses the current document on the date of em_fecha: the mirror's key, "" when refused.
    QString of_revertir();

    QComboBox* ddlb_tipo() const { return ddlb_tipo_; }
    QLineEdit* sle_numero() const { return sle_numero_; }
    QDateEdit* em_desde() const { return em_desde_; }
    QDateEdit* em_hasta() const { return em_hasta_; }
    QDateEdit* em_fecha() const { return em_fecha_; }
    rt::DataWindow* dw_2() const { return dw_2_.get(); }

protected:
    void create_controls() override;
    void crear_filtros(QHBoxLayout* fila) override;
    void al_abrir() override;

private:
    void mostrar_lineas();
    QString aviso(const QString& texto, rt::Icon icono = rt::Icon::Exclamation);

    QComboBox* ddlb_tipo_ = nullptr;
    QLineEdit* sle_numero_ = nullptr;
    QDateEdit* em_desde_ = nullptr;
    QDateEdit* em_hasta_ = nullptr;
    QDateEdit* em_fecha_ = nullptr;
    std::unique_ptr<rt::DataWindow> dw_2_;
};
