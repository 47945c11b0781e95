#pragma once

#include "accounting/EscritorDeAplicaciones.h"
#include "accounting/GuardiaDeEmpresa.h"
#include "sheets/w_zudevirare_basesheet.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class vo_botones_documentos_contables;

namespace rt {
class DataWindow;
class Transaction;
}

// Document entry, a sheet of the open company's books: a chooser of the company's periods and
// the period's documents in dw_1; below, the chosen document's header in dw_2 and its lines in
// dw_3, with their running totals and the difference. Documents are written only through the
// document writer, one COMMIT per save; a refused or failed save rolls back and leaves the
// edits on screen. A closed period, a voided document, a reversed one and a reversal are shown
// read-only, the status line saying why.
//
// It opens on the month of today when that period is open, else on the latest open month
// (never on the closing period 13); a document key in the message object's string parameter
// shows that document, in whatever period. Edits not saved are guarded: changing the document
// or the period, recovering and closing ask whether to save them first (Sí/No/Cancelar).
//
// Lines: "Agregar línea" and F4 add a line, as Tab or Enter past the last cell of the last line
// do; "Quitar línea" and Ctrl+Supr remove the current one; F11 saves anywhere in the window.
// Entering an amount selects it, and a minus sign is refused as it is typed. "IVA" opens the
// VAT split of the document shown (w_iva_de_documento) on the header's row, beside the VAT its
// lines move on the VAT accounts, which the document writer stores as the document's VAT; the
// save writes the split with the header, and asks first, naming both amounts, when the split's
// VAT disagrees with the lines'. The "Valor" of a document whose type pays from or into a bank
// account (a cheque, a deposit, a transfer) is the amount its lines move on that account.
//
// "Aplicaciones": a document whose type pays or credits charges (a payment, a credit note) lists
// the open charges of its NIT on its side, and the amount typed against each is applied to it
// when the document is saved, in the same transaction. An amount above a charge's balance is
// applied only when the user confirms it as an over-application.
//
// The books change under it: other windows tell of their changes ("ue_libros_cambiados"), and
// the period is read again before every command and whenever the user enters the header or
// the lines, so a period another station closed turns read-only at once.
class w_documentos_contables : public w_zudevirare_basesheet {
public:
    w_documentos_contables();
    ~w_documentos_contables() override;

    static inline const QString k_pregunta = QStringLiteral("¿Desea guardar los cambios del documento?");

    // The bar's work, also reached by its events.
    std::int32_t of_nuevo();
    std::int32_t of_salvar();
    std::int32_t of_borrar();
    std::int32_t of_recuperar();
    std::int32_t of_agregar_linea();
    std::int32_t of_quitar_linea();
    // Reads again the periods' state and the period's documents; the document shown stays,
    // read again when it has no pending edits.
    void of_refrescar();
    // Opens the VAT split of the document shown; its answer ("1" accepted, "" cancelled).
    QString of_iva();
    // Reads again the charges the document shown may pay: those of its NIT and side, when its
    // type is a credit of payables or receivables; otherwise the part is hidden.
    void of_cargar_aplicaciones();

    // Whether something typed has not been saved.
    bool of_hay_cambios();
    bool has_unsaved_changes() const override;
    // The document shown: its key, "" for a new one not saved yet or for none.
    const QString& documento() const { return is_documento; }
    bool es_nuevo() const { return ib_nuevo; }
    // The period shown and whether it is open.
    QString periodo() const;
    bool periodo_abierto() const;
    bool anulado() const { return ib_anulado; }
    // Whether the document shown was reversed or is a reversal.
    bool en_reversion() const { return ib_en_reversion; }
    // Whether the document shown can be changed: an open period, a document, not voided, not
    // reversed and no reversal.
    bool editable() const;

    // Why a minus typed in Debe or Haber is refused, at the end of the grid's refusal.
    static inline const QString k_negativo =
        QStringLiteral("un monto no puede ser negativo; escríbalo sin signo en la otra columna (Debe o Haber)");

    const GuardiaDeEmpresa& guardia() const { return guardia_; }
    QComboBox* ddlb_periodo() const { return ddlb_periodo_; }
    QLabel* st_estado() const { return st_estado_; }
    QPushButton* cb_iva() const { return cb_iva_; }
    QPushButton* cb_agregar_linea() const { return cb_agregar_linea_; }
    QPushButton* cb_quitar_linea() const { return cb_quitar_linea_; }
    QLabel* st_total_debe() const { return st_total_debe_; }
    QLabel* st_total_haber() const { return st_total_haber_; }
    QLabel* st_diferencia() const { return st_diferencia_; }
    vo_botones_documentos_contables* uo_botones() const { return uo_botones_.get(); }
    rt::DataWindow* dw_aplicaciones() const { return dw_aplicaciones_.get(); }
    QLabel* st_aplicaciones() const { return st_aplicaciones_; }

protected:
    void create_controls() override;

private:
    // Fills the document's name from the catalog when the NIT typed is a known party.
    void nombre_del_nit(const QString& nit);
    struct Periodo {
        QString id;
        QString nombre;
        bool abierto = false;
        QDate mes;
        int correlativo = 0;
    };
    struct Cuenta {
        QString id;
        QString nombre;
        bool con_subcuentas = false;
    };
    // A type of the purchases ('C') or sales ('V') VAT book.
    struct TipoDeIva {
        QString libro;
        int signo = 1; // -1: a credit note
        QString clase; // the tax authority's class, "FPEQ" a small taxpayer's invoice
    };

    rt::Value open(const rt::Args&);
    rt::Value closequery(const rt::Args&);

    bool cargar_catalogos();
    // The period the window opens on when no document was asked for.
    int periodo_inicial() const;
    // Reads the shown period's state again; on a change, refreshes. True while it is open.
    bool revisar_periodo();
    // The status line, the buttons and the read-only state, after the period and the document.
    void aplicar_estado();
    // A bank document's "Valor" follows its lines; `como_cambio` false leaves it unmodified.
    void seguir_valor_bancario(bool como_cambio);
    // The VAT the lines move on the company's VAT accounts, as the document writer stores it;
    // none for a type of no VAT book. The header's "iva" follows it, for the VAT window.
    std::optional<rt::Decimal> iva_de_lineas() const;
    void seguir_iva_de_lineas();
    // Whether the VAT split agrees with the lines' VAT, or the user saves it anyway.
    bool iva_de_acuerdo();
    // Shows the period at this index of the chooser and its first document, or `documento`.
    void mostrar_periodo(int indice, const QString& documento = {});
    void mostrar_documento(const QString& llave);
    void vaciar_documento();
    void proteger(bool solo_lectura);
    void actualizar_totales();
    // Asks about pending edits: true when the caller may go on (saved, or thrown away).
    bool resolver_cambios();
    std::int32_t teclas_de_grilla(int tecla, int banderas, bool de_lineas);
    std::int32_t lineas_itemchanged(int fila, const QString& columna, const QString& dato);
    int fila_de_documento(const QString& llave) const;
    void agregar_linea();
    // The document shown as a credit that may pay charges.
    qz::EscritorDeAplicaciones::Credito credito(const QString& llave) const;
    // The amounts typed against charges; an over-application is asked about first. False when
    // the user did not confirm one: nothing is saved then.
    bool aplicaciones_a_guardar(rt::Transaction& tr, QList<qz::EscritorDeAplicaciones::Aplicacion>* out);

    GuardiaDeEmpresa guardia_;
    std::unique_ptr<vo_botones_documentos_contables> uo_botones_;
    std::unique_ptr<rt::DataWindow> dw_aplicaciones_;
    QLabel* st_aplicaciones_ = nullptr;
    QString is_lado_cxx; // the side whose charges the document shown pays, "" for none
    QString is_nit_guardado; // the NIT the document shown was stored with
    QComboBox* ddlb_periodo_ = nullptr;
    QLabel* st_estado_ = nullptr;
    QPushButton* cb_iva_ = nullptr;
    QPushButton* cb_agregar_linea_ = nullptr;
    QPushButton* cb_quitar_linea_ = nullptr;
    QLabel* st_total_debe_ = nullptr;
    QLabel* st_total_haber_ = nullptr;
    QLabel* st_diferencia_ = nullptr;

    QList<Periodo> periodos_;
    QHash<QString, Cuenta> cuentas_; // by number
    QSet<QString> cuentas_de_iva_;   // the VAT accounts' keys
    QHash<QString, TipoDeIva> tipos_de_iva_; // by key
    QHash<QString, QString> cuentas_de_banco_; // document type → its bank account's ledger account
    int ii_periodo = -1;
    QString is_documento;
    bool ib_nuevo = false;
    bool ib_anulado = false;
    bool ib_revertido = false;    // another document reverses it
    bool ib_en_reversion = false; // reversed, or a reversal
    bool ib_cargando = false;
    QString is_error_item;
};
