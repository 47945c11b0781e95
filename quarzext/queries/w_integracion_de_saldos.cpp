/*
 * Breaks down the balance of an account in one period: the opening balance, the movements and the
 * closing balance. al_abrir fills the list of periods, and of_buscar turns the typed number into
 * an account key, adds up what came before the period, retrieves the period's lines and totals
 * them. The amounts are kept in members that are cleared at the start of each search.
 */
#include "queries/w_integracion_de_saldos.h"

#include "app/globals.h"
#include "accounting/EscritorDeDocumentos.h"
#include "core/Registration.h"
#include "db/DbErrorText.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "search/n_largo_de_columnas.h"
#include "win/MessageBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// What each entry of the period list carries. The id selects the period's lines, while ano and
// correlativo place it in time, so that the opening balance can tell which periods come earlier.
struct Periodo {
    QString id;
    int ano = 0;
    int correlativo = 0;
};

} // namespace

// Lets a Periodo travel inside a QVariant, which is how the combo box stores item data. It has to
// come before the uses of fromValue and value below.
Q_DECLARE_METATYPE(Periodo)

w_integracion_de_saldos::w_integracion_de_saldos()
    : w_consulta_base(QStringLiteral("w_integracion_de_saldos"), QStringLiteral("Integración de saldos"),
                      QStringLiteral("d_integracion_de_saldos"))
{
}

void w_integracion_de_saldos::crear_filtros(QHBoxLayout* fila)
{
    auto* etiqueta_cuenta = new QLabel(QStringLiteral("Cuenta:"), widget());
    sle_cuenta_ = new QLineEdit(widget());
    sle_cuenta_->setObjectName(QStringLiteral("sle_cuenta"));
    n_largo_de_columnas::limitar(sle_cuenta_, n_largo_de_columnas::de(QStringLiteral("cuentas_contables"), QStringLiteral("cuenta")));
    etiqueta_cuenta->setBuddy(sle_cuenta_);
    auto* etiqueta_periodo = new QLabel(QStringLiteral("Período:"), widget());
    ddlb_periodo_ = new QComboBox(widget());
    ddlb_periodo_->setObjectName(QStringLiteral("ddlb_periodo"));
    etiqueta_periodo->setBuddy(ddlb_periodo_);
    fila->addWidget(etiqueta_cuenta);
    fila->addWidget(sle_cuenta_, 1);
    fila->addWidget(etiqueta_periodo);
    fila->addWidget(ddlb_periodo_, 1);
    auto* b = static_cast<QPushButton*>(agregar_boton(fila, "pb_buscar", QStringLiteral("Integrar")));
    QObject::connect(b, &QPushButton::clicked, b, [this] { of_buscar(); });
    QObject::connect(sle_cuenta_, &QLineEdit::returnPressed, sle_cuenta_, [this] { of_buscar(); });
}

void w_integracion_de_saldos::al_abrir()
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr)
        return;
    // The order by year and correlativo isn't only for display: the choice of the initial period
    // relies on the latest coming last.
    rt::Statement st(*tr, QStringLiteral("SELECT m.id_periodo_mensual, a.ano, m.correlativo, m.nombre, m.periodo_abierto "
                                         "FROM periodos_mensuales m JOIN periodos_anuales a ON a.id_periodo_anual = m.idf_periodo_anual "
                                         "WHERE m.idf_empresa = ? ORDER BY a.ano, m.correlativo"));
    if (st.open({guardia_.empresa()}) != 0) {
        rt::message_box(QStringLiteral("Error"), rt::DbErrorText::for_user(*tr), rt::Icon::StopSign);
        return;
    }
    QList<rt::Value> fila;
    // Index of the last open period seen. Each open one overwrites it, so with entries 2 and 3
    // open it ends as 3. If it stays at -1, the last period of the list is chosen; with an empty
    // list that gives -1 again, no selection, which of_buscar answers with its note.
    int abierto = -1;
    while (st.fetch(fila) == 0) {
        Periodo p{fila.value(0).to_string(), int(fila.value(1).int_or(0)), int(fila.value(2).int_or(0))};
        ddlb_periodo_->addItem(fila.value(3).to_string(), QVariant::fromValue(p));
        if (fila.value(4).to_string() == u"S")
            abierto = ddlb_periodo_->count() - 1;
    }
    // The latest open period is the usual question.
    ddlb_periodo_->setCurrentIndex(abierto >= 0 ? abierto : ddlb_periodo_->count() - 1);
}

int w_integracion_de_saldos::of_buscar()
{
    inicial_ = debe_ = haber_ = 0;
    const QString numero = sle_cuenta_->text().trimmed();
    if (numero.isEmpty() || ddlb_periodo_->currentIndex() < 0) {
        dw_1()->reset();
        nota(QStringLiteral("Escriba el número de una cuenta y elija un período."));
        return 0;
    }
    rt::Transaction* tr = qz::transaccion();
    if (!tr)
        return -1;
    QString cuenta;
    QString nombre;
    // The number must match a whole account exactly; a partial one gets the message for code 100.
    // The key found is what both queries below work with.
    const int rc = tr->select_into(QStringLiteral("SELECT id_cuenta_contable, nombre FROM cuentas_contables WHERE idf_empresa = ? AND cuenta = ?"),
                                   {guardia_.empresa(), numero}, {cuenta, nombre});
    if (rc != 0) {
        dw_1()->reset();
        nota({});
        rt::message_box(QStringLiteral("Integración de saldos"),
                        rc == 100 ? QStringLiteral("La cuenta «%1» no existe en la empresa.").arg(numero) : rt::DbErrorText::for_user(*tr),
                        rt::Icon::Exclamation);
        return -1;
    }
    const Periodo p = ddlb_periodo_->currentData().value<Periodo>();
    // The opening balance covers the account and all its descendants, which the recursive part
    // collects through idf_cuenta_padre. It adds debe minus haber for all periods before the
    // chosen one: for 2024 with correlativo 3, every earlier year plus 1 and 2 of 2024. A credit
    // balance therefore comes out negative, and COALESCE gives 0 when there are no earlier lines.
    const int rc_inicial = tr->select_into(
        QStringLiteral("WITH RECURSIVE arbol (id) AS (SELECT id_cuenta_contable FROM cuentas_contables WHERE id_cuenta_contable = ? "
                       "UNION ALL SELECT h.id_cuenta_contable FROM cuentas_contables h JOIN arbol a ON h.idf_cuenta_padre = a.id) "
                       "SELECT COALESCE(SUM(l.debe - l.haber), 0) FROM arbol x JOIN detalles_de_documentos l ON l.idf_cuenta_contable = x.id "
                       "JOIN documentos_contables d ON d.id_documento_contable = l.idf_documento_contable "
                       "JOIN periodos_mensuales m ON m.id_periodo_mensual = d.idf_periodo_mensual "
                       "JOIN periodos_anuales a ON a.id_periodo_anual = m.idf_periodo_anual "
                       "WHERE l.idf_empresa = ? AND (a.ano < ? OR (a.ano = ? AND m.correlativo < ?))"),
        {cuenta, guardia_.empresa(), std::int16_t(p.ano), std::int16_t(p.ano), std::int16_t(p.correlativo)}, {inicial_});
    if (rc_inicial != 0) {
        rt::message_box(QStringLiteral("Error"), rt::DbErrorText::for_user(*tr), rt::Icon::StopSign);
        return -1;
    }
    const int filas = recuperar({guardia_.empresa(), cuenta, p.id});
    if (filas < 0) {
        // The opening balance was already read, so it is cleared again: a failed search must not
        // leave one amount set beside two zeros.
        inicial_ = 0;
        return filas;
    }
    debe_ = sumar(u"debe");
    haber_ = sumar(u"haber");
    using qz::EscritorDeDocumentos;
    // The six texts go in through a single arg call, which replaces them all at once. Chained
    // calls would take a "%3" inside an account's name for a placeholder.
    nota(QStringLiteral("%1 %2.   Saldo inicial: %3   Debe: %4   Haber: %5   Saldo final: %6")
             .arg(numero, nombre, EscritorDeDocumentos::monto(inicial_), EscritorDeDocumentos::monto(debe_),
                  EscritorDeDocumentos::monto(haber_), EscritorDeDocumentos::monto(saldo_final())));
    return filas;
}

RT_REGISTER_CLASS(w_integracion_de_saldos);
