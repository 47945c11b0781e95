#pragma once

#include "accounting/EscritorDeDocumentos.h"
#include "accounting/GuardiaDeEmpresa.h"
#include "core/Decimal.h"
#include "win/MessageBox.h"
#include "win/Window.h"

#include <QList>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

// The year's closing: one document in the year's period 13 (origin CIERRE) that brings every
// result account to zero and carries the net to an equity account, "Utilidad del ejercicio"
// or "Pérdida del ejercicio". The balances leave out the year's existing closing, which a new
// one replaces (after asking) in the same transaction.
class w_cierre_anual : public rt::Window {
public:
    struct Linea {
        QString id_cuenta;
        QString cuenta;
        QString nombre;
        rt::Decimal debe;
        rt::Decimal haber;
    };
    struct Vista {
        QList<Linea> lineas; // the result accounts', then the net's
        rt::Decimal total_debe;
        rt::Decimal total_haber;
        rt::Decimal utilidad; // negative: a loss
    };

    w_cierre_anual();

    // Works out the closing of the chosen year into the preview; false after saying why not.
    bool of_vista_previa();
    // Writes it; the new document's key, "" when refused, cancelled or failed.
    QString of_generar();

    QComboBox* ddlb_ano() const { return ddlb_ano_; }
    QLineEdit* sle_cuenta_resultado() const { return sle_cuenta_resultado_; }
    QTableWidget* dw_vista() const { return dw_vista_; }
    QLabel* st_resultado() const { return st_resultado_; }
    const Vista& vista() const { return vista_; }

protected:
    void create_controls() override;

private:
    struct Ano {
        QString id_ano;
        QString id_cierre; // its period 13, "" when it has none
        int ano = 0;
        bool abierto = false;
    };
    rt::Value open(const rt::Args&);
    bool calcular(const Ano& a, const QString& id_resultado, Vista* vista);
    bool aviso(const QString& texto, rt::Icon icono = rt::Icon::Exclamation);
    void mostrar();

    GuardiaDeEmpresa guardia_;
    QList<Ano> anos_;
    Vista vista_;
    QComboBox* ddlb_ano_ = nullptr;
    QLineEdit* sle_cuenta_resultado_ = nullptr;
    QTableWidget* dw_vista_ = nullptr;
    QLabel* st_resultado_ = nullptr;
};
