#pragma once

#include "accounting/GuardiaDeEmpresa.h"
#include "processes/ImportacionDeDocumentos.h"
#include "win/MessageBox.h"
#include "win/Window.h"

#include <QList>
#include <QString>

class QComboBox;
class QDateEdit;
class QLabel;
class QTableWidget;

// Copies the documents of a date range of another company with the same structure into the
// open one: each goes to the period of the same year and number, its accounts and type found
// by code. Every code the open company lacks is listed and nothing is written while any is
// missing; otherwise all is written in one transaction under one recorded import.
class w_importar_documentos_otra_empresa : public rt::Window {
public:
    using Falta = qz::ImportacionDeDocumentos::Falta;

    w_importar_documentos_otra_empresa();

    // Checks and imports; the import's key, "" when refused, cancelled or failed.
    QString of_importar();

    QComboBox* ddlb_empresa() const { return ddlb_empresa_; }
    QDateEdit* em_desde() const { return em_desde_; }
    QDateEdit* em_hasta() const { return em_hasta_; }
    QTableWidget* dw_errores() const { return dw_errores_; }
    QLabel* st_resumen() const { return st_resumen_; }

protected:
    void create_controls() override;

private:
    rt::Value open(const rt::Args&);
    bool aviso(const QString& texto, rt::Icon icono = rt::Icon::Exclamation);
    // The source's documents mapped onto the open company, each with its party, value and VAT
    // split in `complementos`; the codes it lacks go to `faltas`.
    bool preparar(const QString& origen, qz::ImportacionDeDocumentos::Documentos* documentos, QStringList* etiquetas,
                  QList<qz::ImportacionDeDocumentos::Complemento>* complementos, QList<Falta>* faltas);

    GuardiaDeEmpresa guardia_;
    QComboBox* ddlb_empresa_ = nullptr;
    QDateEdit* em_desde_ = nullptr;
    QDateEdit* em_hasta_ = nullptr;
    QTableWidget* dw_errores_ = nullptr;
    QLabel* st_resumen_ = nullptr;
};
