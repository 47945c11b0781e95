/*
 * Builds the closing entry of a fiscal year: a line for each result account that takes its balance
 * to zero, and one on an equity account for the net. Opening the window secures the company
 * through `guardia_`, loads its years with their period 13 and proposes a year and an account. The
 * preview checks the choice, calculates into `vista_` and shows it. Generating runs the preview
 * again, writes that result as a new document or over the earlier closing, and commits or rolls
 * back.
 */
#include "processes/w_cierre_anual.h"

#include "accounting/f_juntar_movimientos.h"
#include "app/globals.h"
#include "core/Registration.h"
#include "core/Log.h"
#include "db/DbErrorText.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "win/Keyboard.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString k_titulo = QStringLiteral("Cierre anual");
// The type of the equity account that takes the year's result.
const QString k_tipo_utilidad = QStringLiteral("0006");

QString monto(const rt::Decimal& d) { return qz::EscritorDeDocumentos::monto(d); }

} // namespace

w_cierre_anual::w_cierre_anual() : rt::Window(rt::WindowType::Main)
{
    set_class_name(QStringLiteral("w_cierre_anual"));
    define_event(QStringLiteral("open"), &w_cierre_anual::open);
    // Escape closes it, as its close box does.
    define_event(QStringLiteral("key"), [this](const rt::Args& a) {
        if (a.value(0).int_or(0) != rt::Keyboard::Escape)
            return rt::Value(std::int32_t(0));
        close();
        return rt::Value(std::int32_t(1));
    });
}

// Builds and connects the controls but loads no data; the years and the proposed account come in
// `open`.
void w_cierre_anual::create_controls()
{
    set_title(k_titulo);
    auto* columnas = new QVBoxLayout(widget());
    auto* fila = new QHBoxLayout;
    auto* etiqueta_ano = new QLabel(QStringLiteral("Año:"), widget());
    ddlb_ano_ = new QComboBox(widget());
    ddlb_ano_->setObjectName(QStringLiteral("ddlb_ano"));
    etiqueta_ano->setBuddy(ddlb_ano_);
    auto* etiqueta_cuenta = new QLabel(QStringLiteral("Cuenta de resultado:"), widget());
    sle_cuenta_resultado_ = new QLineEdit(widget());
    sle_cuenta_resultado_->setObjectName(QStringLiteral("sle_cuenta_resultado"));
    etiqueta_cuenta->setBuddy(sle_cuenta_resultado_);
    fila->addWidget(etiqueta_ano);
    fila->addWidget(ddlb_ano_);
    fila->addWidget(etiqueta_cuenta);
    fila->addWidget(sle_cuenta_resultado_, 1);
    const auto boton = [&](const char* nombre, const QString& texto) {
        auto* b = new QPushButton(texto, widget());
        b->setObjectName(QString::fromLatin1(nombre));
        fila->addWidget(b);
        return b;
    };
    QPushButton* previa = boton("pb_vista_previa", QStringLiteral("Vista previa"));
    QPushButton* generar = boton("pb_generar", QStringLiteral("Generar"));
    QPushButton* cerrar = boton("pb_cerrar", QStringLiteral("Cerrar"));
    columnas->addLayout(fila);
    dw_vista_ = new QTableWidget(0, 4, widget());
    dw_vista_->setObjectName(QStringLiteral("dw_vista"));
    dw_vista_->setHorizontalHeaderLabels({QStringLiteral("Cuenta"), QStringLiteral("Nombre"), QStringLiteral("Debe"), QStringLiteral("Haber")});
    dw_vista_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    dw_vista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    columnas->addWidget(dw_vista_, 1);
    st_resultado_ = new QLabel(widget());
    st_resultado_->setObjectName(QStringLiteral("st_resultado"));
    columnas->addWidget(st_resultado_);
    // Each button is also the context object of its connection, so the lambda holding `this` is
    // dropped together with the button.
    QObject::connect(previa, &QPushButton::clicked, previa, [this] { of_vista_previa(); });
    QObject::connect(generar, &QPushButton::clicked, generar, [this] { of_generar(); });
    QObject::connect(cerrar, &QPushButton::clicked, cerrar, [this] { close(); });
    // Another year or account makes the preview stale.
    QObject::connect(ddlb_ano_, &QComboBox::currentIndexChanged, ddlb_ano_, [this] {
        // This also runs while `open` fills the box; the preview is still empty then, and
        // `mostrar` just clears the grid.
        vista_ = {};
        mostrar();
    });
    // textEdited answers to the user's typing and not to setText, so the account proposed by
    // `open` does not pass through here.
    QObject::connect(sle_cuenta_resultado_, &QLineEdit::textEdited, sle_cuenta_resultado_, [this] {
        vista_ = {};
        mostrar();
    });
    resize(3000, 2000);
}

// Takes the company first, because the title and both queries depend on it; without it or a
// transaction the window closes. A failure to read the years closes it too, while a failure to
// find the account does not.
rt::Value w_cierre_anual::open(const rt::Args&)
{
    rt::Transaction* tr = qz::transaccion();
    if (!guardia_.tomar() || !tr) {
        close();
        return {};
    }
    set_title(guardia_.titulo(k_titulo));
    // The left join keeps a year that has no period 13, with null key and flag, so the user can
    // choose it and be told what is lacking.
    rt::Statement st(*tr, QStringLiteral("SELECT a.id_periodo_anual, a.ano, m.id_periodo_mensual, m.periodo_abierto FROM periodos_anuales a "
                                         "LEFT JOIN periodos_mensuales m ON m.idf_periodo_anual = a.id_periodo_anual AND m.correlativo = 13 "
                                         "WHERE a.idf_empresa = ? ORDER BY a.ano"));
    if (st.open({guardia_.empresa()}) != 0) {
        aviso(rt::DbErrorText::for_user(*tr), rt::Icon::StopSign);
        close();
        return {};
    }
    QList<rt::Value> fila;
    int elegido = -1;
    while (st.fetch(fila) == 0) {
        Ano a{fila.value(0).to_string(), fila.value(2).to_string(), int(fila.value(1).int_or(0)), fila.value(3).to_string() == u"S"};
        // `anos_` and the box grow together: an index in one is the index in the other, so neither
        // may be sorted or added to alone.
        anos_.append(a);
        ddlb_ano_->addItem(QString::number(a.ano));
        // The years come in ascending order and a later match replaces an earlier one. With 2021
        // and 2022 open and 2023 closed, 2022 is proposed.
        if (!a.id_cierre.isEmpty() && a.abierto)
            elegido = int(anos_.size()) - 1;
    }
    st.close();
    // With no open period 13 the last year is chosen; with no years at all the index is -1, which
    // means no selection.
    ddlb_ano_->setCurrentIndex(elegido >= 0 ? elegido : int(anos_.size()) - 1);

    // The company's one detail account of the year's-result type, when there is exactly one.
    rt::Statement cuentas(*tr, QStringLiteral("SELECT FIRST 2 c.cuenta FROM cuentas_contables c WHERE c.idf_empresa = ? AND c.idf_tipo_de_cuenta = ? "
                                              "AND NOT EXISTS (SELECT 1 FROM cuentas_contables h WHERE h.idf_cuenta_padre = c.id_cuenta_contable)"));
    // Two rows are enough to tell a single account from several, hence FIRST 2. If the query
    // fails, the box just stays empty for the user to fill in.
    if (cuentas.open({guardia_.empresa(), k_tipo_utilidad}) == 0) {
        QStringList encontradas;
        while (cuentas.fetch(fila) == 0)
            encontradas << fila.value(0).to_string();
        if (encontradas.size() == 1)
            sle_cuenta_resultado_->setText(encontradas.first());
    }
    vista_ = {};
    mostrar();
    return {};
}

// Answers false so that a check can warn and fail in a single return; callers that return
// something else ignore it.
bool w_cierre_anual::aviso(const QString& texto, rt::Icon icono)
{
    rt::message_box(k_titulo, texto, icono);
    return false;
}

// Fills `vista` with the opposite of each result account's balance, then with the equity line and
// the totals. `id_resultado` must already have been checked, as `of_vista_previa` does. Answers
// false, with the user told, when the query fails or no account has a balance.
bool w_cierre_anual::calcular(const Ano& a, const QString& id_resultado, Vista* vista)
{
    rt::Transaction* tr = qz::transaccion();
    *vista = {};
    // Every line of the year's active documents of periods 1 to 13 on a result account, leaving
    // out the closing already written (a new one replaces it). A voided document may still
    // hold its lines (a company file can bring them); like every report, the closing skips it.
    // An account without a type of its own takes the type of the nearest account above it.
    rt::Statement st(*tr, QStringLiteral("SELECT c.id_cuenta_contable, c.cuenta, c.nombre, SUM(l.debe - l.haber) "
                                         "FROM detalles_de_documentos l "
                                         "JOIN documentos_contables d ON d.id_documento_contable = l.idf_documento_contable "
                                         "JOIN periodos_mensuales m ON m.id_periodo_mensual = d.idf_periodo_mensual "
                                         "JOIN cuentas_contables c ON c.id_cuenta_contable = l.idf_cuenta_contable "
                                         "JOIN v_tipo_de_cuenta t ON t.id_cuenta_contable = c.id_cuenta_contable "
                                         "LEFT JOIN origenes_de_documentos o ON o.id_origen_de_documento = d.idf_origen_de_documento "
                                         "WHERE l.idf_empresa = ? AND m.idf_periodo_anual = ? AND t.de_resultado = 'S' "
                                         "AND d.estado_del_documento = 'A' "
                                         "AND NOT (m.correlativo = 13 AND o.nombre_corto IS NOT DISTINCT FROM ?) "
                                         "GROUP BY c.id_cuenta_contable, c.cuenta, c.nombre HAVING SUM(l.debe - l.haber) <> 0 "
                                         "ORDER BY c.cuenta"));
    // IS NOT DISTINCT FROM gives true or false even for a document without an origin. A plain =
    // would give null there, and the lines of such a document in period 13 would drop out of the
    // sum.
    if (st.open({guardia_.empresa(), a.id_ano, qz::EscritorDeDocumentos::k_cierre}) != 0)
        return aviso(rt::DbErrorText::for_user(*tr), rt::Icon::StopSign);
    QList<rt::Value> fila;
    rt::Decimal neto = 0;
    while (st.fetch(fila) == 0) {
        const rt::Decimal saldo = fila.value(3).decimal_or(rt::Decimal(0));
        Linea l{fila.value(0).to_string(), fila.value(1).to_string(), fila.value(2).to_string(), 0, 0};
        // The closing line takes the balance to zero.
        if (saldo.sign() > 0)
            l.haber = saldo;
        else
            l.debe = -saldo;
        // `neto` is debit less credit over all the accounts. Sales at -1,000 and costs at 700 give
        // a debit line of 1,000, a credit line of 700 and a neto of -300.
        neto += saldo;
        vista->lineas.append(l);
    }
    st.close();
    // Tested before the equity line is added, so that only result accounts count. Balances that
    // cancel one another out still have lines to close and go on.
    if (vista->lineas.isEmpty())
        return aviso(QStringLiteral("Las cuentas de resultados del año %1 no tienen saldo: no hay nada que cerrar.").arg(a.ano));
    QString cuenta;
    QString nombre;
    tr->select_into(QStringLiteral("SELECT cuenta, nombre FROM cuentas_contables WHERE id_cuenta_contable = ?"), {id_resultado}, {cuenta, nombre});
    // Income over costs and expenses (net credit) is a profit, credited to the equity account.
    Linea resultado{id_resultado, cuenta, nombre, 0, 0};
    // Continuing the example, a neto of -300 credits 300 to the equity account and both columns
    // add up to 1,000. A loss, with a positive neto, is debited.
    if (neto.sign() < 0)
        resultado.haber = -neto;
    else
        resultado.debe = neto;
    // The sign is turned round, so a profit is positive here and a loss negative; `mostrar`
    // chooses its wording by that.
    vista->utilidad = -neto;
    // With a net of exactly zero the lines already balance, and an equity line would have zero on
    // both sides.
    if (!neto.is_zero())
        vista->lineas.append(resultado);
    for (const Linea& l : std::as_const(vista->lineas)) {
        vista->total_debe += l.debe;
        vista->total_haber += l.haber;
    }
    return true;
}

// Empties the preview first, so that a failed check leaves a blank grid and not the figures of an
// earlier choice. True means that `vista_` holds the balanced entry of the selected year, on which
// `of_generar` relies.
bool w_cierre_anual::of_vista_previa()
{
    vista_ = {};
    mostrar();
    rt::Transaction* tr = qz::transaccion();
    const int indice = ddlb_ano_->currentIndex();
    if (!tr || indice < 0 || indice >= anos_.size())
        return aviso(QStringLiteral("La empresa no tiene años fiscales."));
    const Ano& a = anos_[indice];
    if (a.id_cierre.isEmpty())
        return aviso(QStringLiteral("El año %1 no tiene período 13; agréguelo en Configuración ▸ Períodos contables anuales y mensuales.")
                         .arg(a.ano));
    QString abierto;
    // Read again from the database, because the flag loaded by `open` may have changed since. A
    // failed read or a missing row gets the same message as a closed period.
    if (tr->select_into(QStringLiteral("SELECT periodo_abierto FROM periodos_mensuales WHERE id_periodo_mensual = ?"), {a.id_cierre}, {abierto}) != 0
        || abierto != u"S")
        return aviso(QStringLiteral("El período 13 del año %1 está cerrado; ábralo en Cierres ▸ Cierre mensual antes de generar el cierre.")
                         .arg(a.ano));
    const QString numero = sle_cuenta_resultado_->text().trimmed();
    if (numero.isEmpty())
        return aviso(QStringLiteral("Escriba la cuenta de patrimonio que recibe el resultado del ejercicio."));
    QString id_resultado;
    std::int32_t subcuentas = 0;
    std::int16_t clasificacion = 0;
    // Counts the accounts directly below this one and reads its classification; an account with no
    // type gets 0 from COALESCE and so fails the test below.
    const int rc = tr->select_into(
        QStringLiteral("SELECT c.id_cuenta_contable, (SELECT COUNT(*) FROM cuentas_contables h WHERE h.idf_cuenta_padre = c.id_cuenta_contable), "
                       "COALESCE(t.clasificacion, 0) FROM cuentas_contables c LEFT JOIN v_tipo_de_cuenta t ON t.id_cuenta_contable = c.id_cuenta_contable "
                       "WHERE c.idf_empresa = ? AND c.cuenta = ?"),
        {guardia_.empresa(), numero}, {id_resultado, subcuentas, clasificacion});
    // -1 is a failed statement and 100 means no row; past both checks the three variables hold the
    // account's data.
    if (rc == -1)
        return aviso(rt::DbErrorText::for_user(*tr), rt::Icon::StopSign);
    if (rc == 100)
        return aviso(QStringLiteral("La cuenta «%1» no existe en la empresa.").arg(numero));
    // An account with others below it is refused, as is one whose clasificacion is not 3, the
    // value this check requires of an equity account.
    if (subcuentas > 0 || clasificacion != 3)
        return aviso(QStringLiteral("La cuenta «%1» no es una cuenta de detalle del patrimonio.").arg(numero));
    // Calculated into a local, so that a failure halfway leaves `vista_` empty and not partly
    // filled.
    Vista v;
    if (!calcular(a, id_resultado, &v))
        return false;
    vista_ = v;
    mostrar();
    return true;
}

// Redraws the grid and the result line from `vista_` alone, so whoever changes `vista_` must call
// it afterwards. An empty preview clears both.
void w_cierre_anual::mostrar()
{
    dw_vista_->setRowCount(0);
    for (const Linea& l : std::as_const(vista_.lineas)) {
        const int r = dw_vista_->rowCount();
        dw_vista_->insertRow(r);
        // The side that is zero is left blank, so each line shows an amount only where it posts.
        const QStringList celdas{l.cuenta, l.nombre, l.debe.is_zero() ? QString() : monto(l.debe), l.haber.is_zero() ? QString() : monto(l.haber)};
        for (int c = 0; c < celdas.size(); ++c) {
            auto* item = new QTableWidgetItem(celdas[c]);
            if (c >= 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            dw_vista_->setItem(r, c, item);
        }
    }
    if (vista_.lineas.isEmpty()) {
        st_resultado_->clear();
        return;
    }
    // A result of zero is worded as a profit; a loss is negated so that it shows without a minus
    // sign.
    const QString resultado = vista_.utilidad.sign() >= 0 ? QStringLiteral("Utilidad del ejercicio: %1").arg(monto(vista_.utilidad))
                                                          : QStringLiteral("Pérdida del ejercicio: %1").arg(monto(-vista_.utilidad));
    st_resultado_->setText(QStringLiteral("Total debe: %1   Total haber: %2   %3").arg(monto(vista_.total_debe), monto(vista_.total_haber), resultado));
}

// Answers the key of the closing document, or an empty text when a check fails, the user declines
// or the writing fails. The question comes before any write, so declining leaves nothing to undo.
QString w_cierre_anual::of_generar()
{
    // Calculates again, since documents may have been posted after the preview was shown. Success
    // also guarantees the transaction and the valid year index used just below without a check.
    if (!of_vista_previa())
        return {};
    rt::Transaction* tr = qz::transaccion();
    const Ano& a = anos_[ddlb_ano_->currentIndex()];
    QString anterior;
    // `rc` is needed again further down: 0 means that a closing exists and `anterior` holds its
    // key, 100 that there is none yet.
    const int rc = tr->select_into(QStringLiteral("SELECT FIRST 1 d.id_documento_contable FROM documentos_contables d "
                                                  "JOIN origenes_de_documentos o ON o.id_origen_de_documento = d.idf_origen_de_documento "
                                                  "WHERE d.idf_periodo_mensual = ? AND d.idf_empresa = ? AND o.nombre_corto = ?"),
                                   {a.id_cierre, guardia_.empresa(), qz::EscritorDeDocumentos::k_cierre}, {anterior});
    if (rc == -1) {
        aviso(rt::DbErrorText::for_user(*tr), rt::Icon::StopSign);
        return {};
    }
    // Only the answer 1 goes on to replace the closing; any other ends here with the old one
    // untouched.
    if (rc == 0
        && rt::message_box(k_titulo, QStringLiteral("Ya existe el asiento de cierre de %1. ¿Reemplazarlo?").arg(a.ano), rt::Icon::Question,
                           rt::Buttons::YesNo, 2)
               != 1)
        return {};
    QString tipo;
    QDate fecha;
    // The document takes period 13's `mes` as its date. PARTIDA sorts as 0 and the other types as
    // 1, so it is preferred when the company has it; otherwise the first type by short name
    // serves.
    if (tr->select_into(QStringLiteral("SELECT mes FROM periodos_mensuales WHERE id_periodo_mensual = ?"), {a.id_cierre}, {fecha}) != 0
        || tr->select_into(QStringLiteral("SELECT FIRST 1 id_tipo_de_documento FROM tipos_de_documento WHERE idf_empresa = ? "
                                          "ORDER BY IIF(nombre_corto = 'PARTIDA', 0, 1), nombre_corto"),
                           {guardia_.empresa()}, {tipo})
               != 0) {
        aviso(QStringLiteral("La empresa no tiene tipos de documento: agregue uno antes de generar el cierre."));
        return {};
    }
    // A replaced closing is rewritten in place: it keeps its key and its number in period 13.
    qz::EscritorDeDocumentos::Documento d{
        .id_documento_contable = rc == 0 ? anterior : QString(),
        .idf_empresa = guardia_.empresa(),
        .idf_periodo_mensual = a.id_cierre,
        .idf_tipo_de_documento = tipo,
        .fecha = fecha,
        .numero = {},
        .descripcion = QStringLiteral("Cierre del año fiscal %1").arg(a.ano),
        .origen = qz::EscritorDeDocumentos::k_cierre,
        .usuario = qz::gs_usuario,
    };
    // Keeps the preview's order: the result accounts by number, then the equity line if there is
    // one.
    for (const Linea& l : std::as_const(vista_.lineas))
        d.lineas.append({.idf_cuenta_contable = l.id_cuenta, .descripcion = {}, .debe = l.debe, .haber = l.haber});
    // The commit is tried only when the writer reports no error, and a failure of either one
    // leaves its reason in `error`.
    QString error = qz::EscritorDeDocumentos(*tr, qz::EscritorDeDocumentos::Turno::sin_cola).escribir(d);
    if (error.isEmpty() && tr->commit() != 0)
        error = qz::EscritorDeDocumentos::respuesta_de_la_base(*tr);
    // The reason is already held in `error`, so the rollback can come before the message and no
    // row stays locked while the user reads it.
    if (!error.isEmpty()) {
        tr->rollback();
        aviso(QStringLiteral("No se grabó el cierre.\n") + error, rt::Icon::StopSign);
        return {};
    }
    // Comes after the commit, so whatever happens here cannot take the closing back with it.
    qz::f_juntar_movimientos(*tr, guardia_.empresa());
    rt::log_info(QStringLiteral("Grabó el asiento de cierre de %1: documento No. %2, empresa %3")
                     .arg(a.ano)
                     .arg(d.secuencia_mes_fiscal)
                     .arg(guardia_.empresa()));
    rt::message_box(k_titulo, QStringLiteral("Se grabó el asiento de cierre de %1: documento No. %2.").arg(a.ano).arg(d.secuencia_mes_fiscal));
    // For a replaced closing this is the key found earlier; for a new one, the key present in `d`
    // after the writer has run.
    return d.id_documento_contable;
}

RT_REGISTER_CLASS(w_cierre_anual);
