/*
 * Shows a small form that splits an invoice amount into base, VAT, ISR and net payment. Opening
 * the window fills in the two rates, from the database and the settings file or from fixed
 * defaults, and the user may overwrite them. The Calcular button and Enter in a text field run
 * of_calcular, which validates the fields in order, hands the numbers to the static calcular and
 * keeps the outcome in resultado_. That optional is the state the label and the clipboard text are
 * drawn from; a refused entry empties it.
 */
#include "queries/w_calculadora_facturas_especiales.h"

#include "app/globals.h"
#include "accounting/EscritorDeDocumentos.h"
#include "core/Clock.h"
#include "core/Registration.h"
#include "db/Transaction.h"
#include "settings/n_configuracion_del_programa.h"
#include "win/Keyboard.h"
#include "win/MessageBox.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString k_titulo = QStringLiteral("Calculadora de facturas especiales");
const rt::Decimal k_iva_general = 12;
const rt::Decimal k_cien = 100;

QString monto(const rt::Decimal& d) { return qz::EscritorDeDocumentos::monto(d); }

} // namespace

// Expects amounts and rates already checked: of_calcular passes no negative values and no rate
// above 100. With 1120 including VAT at 12 and ISR at 5, the total is 1120.00, the base 1120 /
// 1.12 = 1000.00, the VAT 120.00, the ISR 50.00 and the net 950.00. The net leaves out the VAT
// because the buyer withholds that as well as the ISR.
w_calculadora_facturas_especiales::Resultado w_calculadora_facturas_especiales::calcular(const rt::Decimal& monto_dado, bool incluye_iva,
                                                                                         const rt::Decimal& tasa_iva,
                                                                                         const rt::Decimal& tasa_isr)
{
    Resultado r;
    if (incluye_iva) {
        r.total = monto_dado.round(2);
        r.base = (r.total / (1 + tasa_iva / k_cien)).round(2);
        // Taken by subtraction because a second rounding could lose a cent: a total of 0.05 at 12
        // gives a base of 0.04 and a VAT of 0.01, while 12% of 0.04 would round to 0.00.
        r.iva = r.total - r.base;
    } else {
        r.base = monto_dado.round(2);
        r.iva = (r.base * tasa_iva / k_cien).round(2);
        // Here the amount typed is the base and the total is derived, so 1000 at 12 gives a VAT of
        // 120.00 and a total of 1120.00.
        r.total = r.base + r.iva;
    }
    r.isr = (r.base * tasa_isr / k_cien).round(2);
    r.neto = r.base - r.isr;
    return r;
}

// Reads the rates as well as the amount. Commas are dropped wherever they stand, so they act as
// thousands separators and not as a decimal mark; blank text gives no value.
std::optional<rt::Decimal> w_calculadora_facturas_especiales::leer_monto(const QString& texto)
{
    QString limpio = texto.trimmed();
    limpio.remove(u',');
    if (limpio.isEmpty())
        return std::nullopt;
    return rt::Decimal::parse(limpio);
}

w_calculadora_facturas_especiales::w_calculadora_facturas_especiales() : rt::Window(rt::WindowType::Main)
{
    set_class_name(QStringLiteral("w_calculadora_facturas_especiales"));
    define_event(QStringLiteral("open"), &w_calculadora_facturas_especiales::open);
    // Escape closes it, as its close box does.
    define_event(QStringLiteral("key"), [this](const rt::Args& a) {
        if (a.value(0).int_or(0) != rt::Keyboard::Escape)
            return rt::Value(std::int32_t(0));
        close();
        return rt::Value(std::int32_t(1));
    });
}

void w_calculadora_facturas_especiales::create_controls()
{
    set_title(k_titulo);
    auto* columnas = new QVBoxLayout(widget());
    auto* forma = new QFormLayout;
    // Builds one labelled text field; the object name is the same as the member's without its
    // underscore. Enter in any of these fields calculates, just as the button does.
    const auto campo = [&](const char* nombre, const QString& etiqueta) {
        auto* e = new QLineEdit(widget());
        e->setObjectName(QString::fromLatin1(nombre));
        forma->addRow(etiqueta, e);
        QObject::connect(e, &QLineEdit::returnPressed, e, [this] { of_calcular(); });
        return e;
    };
    sle_monto_ = campo("sle_monto", QStringLiteral("Monto:"));
    cbx_incluye_iva_ = new QCheckBox(QStringLiteral("El monto incluye el IVA"), widget());
    cbx_incluye_iva_->setObjectName(QStringLiteral("cbx_incluye_iva"));
    cbx_incluye_iva_->setChecked(true);
    forma->addRow(QString(), cbx_incluye_iva_);
    sle_tasa_iva_ = campo("sle_tasa_iva", QStringLiteral("Tasa del IVA (%):"));
    sle_tasa_isr_ = campo("sle_tasa_isr", QStringLiteral("Tasa del ISR (%):"));
    columnas->addLayout(forma);
    st_resultado_ = new QLabel(widget());
    st_resultado_->setObjectName(QStringLiteral("st_resultado"));
    st_resultado_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Reserves the height of the five lines of of_texto_resultado, so the space is there while the
    // label is still empty.
    st_resultado_->setMinimumHeight(st_resultado_->fontMetrics().lineSpacing() * 5);
    columnas->addWidget(st_resultado_);
    auto* fila = new QHBoxLayout;
    fila->addStretch(1);
    auto* calcular_b = new QPushButton(QStringLiteral("Calcular"), widget());
    calcular_b->setObjectName(QStringLiteral("pb_calcular"));
    auto* copiar = new QPushButton(QStringLiteral("Copiar"), widget());
    copiar->setObjectName(QStringLiteral("pb_copiar"));
    auto* cerrar = new QPushButton(QStringLiteral("Cerrar"), widget());
    cerrar->setObjectName(QStringLiteral("pb_cerrar"));
    fila->addWidget(calcular_b);
    fila->addWidget(copiar);
    fila->addWidget(cerrar);
    columnas->addLayout(fila);
    QObject::connect(calcular_b, &QPushButton::clicked, calcular_b, [this] { of_calcular(); });
    // With no result held, Copiar calculates first; if that is refused, the clipboard keeps what
    // it had.
    QObject::connect(copiar, &QPushButton::clicked, copiar, [this] {
        if (resultado_ || of_calcular())
            QGuiApplication::clipboard()->setText(of_texto_resultado());
    });
    QObject::connect(cerrar, &QPushButton::clicked, cerrar, [this] { close(); });
    resize(1800, 1300);
}

rt::Value w_calculadora_facturas_especiales::open(const rt::Args&)
{
    // The VAT of the open company's fiscal year that holds today, when it names one.
    rt::Decimal iva = k_iva_general;
    // The general rate stays in place unless there is a connection and an open company, the query
    // succeeds with 0, and the rate found is not null. The year is found through the monthly
    // period whose date falls in today's year and month.
    rt::Transaction* tr = qz::transaccion();
    if (tr && !qz::gs_empresa.isEmpty()) {
        const QDate hoy = rt::Clock::today();
        rt::Decimal tasa;
        bool nula = true;
        if (tr->select_into(QStringLiteral("SELECT a.tasa_de_iva FROM periodos_mensuales m JOIN periodos_anuales a "
                                           "ON a.id_periodo_anual = m.idf_periodo_anual WHERE m.idf_empresa = ? AND m.correlativo <= 12 "
                                           "AND EXTRACT(YEAR FROM m.mes) = ? AND EXTRACT(MONTH FROM m.mes) = ?"),
                            {qz::gs_empresa, std::int16_t(hoy.year()), std::int16_t(hoy.month())}, {{tasa, &nula}})
                == 0
            && !nula)
            iva = tasa;
    }
    sle_tasa_iva_->setText(iva.normalized().to_string());
    // The setting is text, so it goes through the same parser as typed input; one that is missing,
    // not a number or outside 0 to 100 gives way to 5.
    const std::optional<rt::Decimal> isr = leer_monto(n_configuracion_del_programa::actual().tasa_isr_facturas_especiales);
    sle_tasa_isr_->setText(isr && isr->sign() >= 0 && *isr <= k_cien ? isr->normalized().to_string() : QStringLiteral("5"));
    sle_monto_->setFocus();
    return {};
}

// Drops the previous result before showing the message, so neither the label nor Copiar can offer
// figures that don't belong to the rejected entry. It returns false so that of_calcular can return
// the call directly.
bool w_calculadora_facturas_especiales::rechazar(const QString& texto, QWidget* campo)
{
    resultado_.reset();
    st_resultado_->clear();
    rt::message_box(k_titulo, texto, rt::Icon::Exclamation);
    campo->setFocus();
    return false;
}

bool w_calculadora_facturas_especiales::of_calcular()
{
    if (sle_monto_->text().trimmed().isEmpty())
        return rechazar(QStringLiteral("Escriba el monto de la factura."), sle_monto_);
    const std::optional<rt::Decimal> monto_dado = leer_monto(sle_monto_->text());
    // Parsing may give no value or one that is not valid; both are refused before the sign is
    // looked at.
    if (!monto_dado || !monto_dado->is_valid())
        return rechazar(QStringLiteral("El monto «%1» no es un número.").arg(sle_monto_->text().trimmed()), sle_monto_);
    if (monto_dado->sign() < 0)
        return rechazar(QStringLiteral("El monto no puede ser negativo."), sle_monto_);
    // Both ends of the range are accepted. A rate of 0 simply yields no tax, and since negatives
    // are refused, the divisor 1 + rate / 100 in calcular lies between 1 and 2 and can't be zero.
    const auto tasa = [](QLineEdit* e) -> std::optional<rt::Decimal> {
        const std::optional<rt::Decimal> t = leer_monto(e->text());
        if (!t || !t->is_valid() || t->sign() < 0 || *t > k_cien)
            return std::nullopt;
        return t;
    };
    const std::optional<rt::Decimal> iva = tasa(sle_tasa_iva_);
    if (!iva)
        return rechazar(QStringLiteral("La tasa del IVA debe ser un número de 0 a 100."), sle_tasa_iva_);
    const std::optional<rt::Decimal> isr = tasa(sle_tasa_isr_);
    if (!isr)
        return rechazar(QStringLiteral("La tasa del ISR debe ser un número de 0 a 100."), sle_tasa_isr_);
    // Stored before the label is filled, because of_texto_resultado reads resultado_.
    resultado_ = calcular(*monto_dado, cbx_incluye_iva_->isChecked(), *iva, *isr);
    st_resultado_->setText(of_texto_resultado());
    return true;
}

// A tab parts each label from its figure, so pasted text falls into two columns in a spreadsheet.
// Without a result the text is empty.
QString w_calculadora_facturas_especiales::of_texto_resultado() const
{
    if (!resultado_)
        return {};
    const Resultado& r = *resultado_;
    return QStringLiteral("Total de la factura:\t%1\nBase:\t%2\nIVA retenido:\t%3\nISR retenido:\t%4\nTotal a pagar:\t%5")
        .arg(monto(r.total), monto(r.base), monto(r.iva), monto(r.isr), monto(r.neto));
}

RT_REGISTER_CLASS(w_calculadora_facturas_especiales);
