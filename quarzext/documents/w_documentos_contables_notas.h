#pragma once

#include "accounting/GuardiaDeEmpresa.h"
#include "sheets/w_catalogo_base.h"

#include <QList>
#include <QString>

class QComboBox;

// The notes to the financial statements of one fiscal year of the open company: number
// (unique within the year), title, text and the account a note explains. The year is chosen
// above the grid (the latest one at open); changing it with edits pending asks first.
class w_documentos_contables_notas : public w_catalogo_base {
public:
    w_documentos_contables_notas();
    ~w_documentos_contables_notas() override;

    void ue_dw_recuperar() override;
    void ue_insertar() override;
    std::int32_t ue_salvar() override;
    void of_ajustar_controles() override;

    const GuardiaDeEmpresa& guardia() const { return guardia_; }
    QComboBox* ddlb_ano() const { return ddlb_ano_; }
    // The fiscal year shown.
    QString ano() const;

protected:
    void create_controls() override;
    rt::Value open(const rt::Args&);

private:
    struct Ano {
        QString id;
        QString nombre;
    };
    GuardiaDeEmpresa guardia_;
    QComboBox* ddlb_ano_ = nullptr;
    QList<Ano> anos_;
    int ii_ano = -1;
    bool ib_cargando = false;
};
