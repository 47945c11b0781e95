/*
 * Runs a modal edit of some columns of another DataWindow's current row: open copies them into a
 * grid of its own and fills gaps with defaults, and aceptar checks the split and copies them back.
 * One column list drives both directions, so a column added there is read, checked and written
 * without further changes. The caller's DataWindow is looked up and checked again at acceptance
 * instead of being kept from the opening. The caller learns the outcome only from the string the
 * window closes with.
 */
#include "taxforms/w_iva_de_documento.h"

#include "app/globals.h"
#include "core/Application.h"
#include "core/Log.h"
#include "core/Registration.h"
#include "taxforms/u_dw_iva_de_documento.h"
#include "win/Keyboard.h"
#include "win/MessageBox.h"
#include "win/Units.h"

#include <QPushButton>

#include <array>

namespace {

// Layout measures in the runtime's own units, not pixels; the buttons, being plain Qt widgets,
// need them converted with to_px.
constexpr int k_ancho = 2700;
constexpr int k_alto_grilla = 930;
constexpr int k_boton_ancho = 400;
constexpr int k_boton_alto = 100;
constexpr int k_borde = 30;

// Also the country assumed when the program has no country code.
const QString k_guatemala = QStringLiteral("GT");
// Runs parallel to k_idp_por_omision: the same index gives a rate column and its default, such as
// "idps" and 4.70. Reorder both together.
const std::array<QString, 4> k_tasas_idp = {QStringLiteral("idps"), QStringLiteral("idpr"), QStringLiteral("idpd"),
                                            QStringLiteral("idpo")};
// IDP per gallon of super, regular, diesel and other fuel, where the country charges it.
const std::array<rt::Decimal, 4> k_idp_por_omision = {rt::Decimal::from_scaled(470, 2), rt::Decimal::from_scaled(460, 2),
                                                      rt::Decimal::from_scaled(130, 2), rt::Decimal::from_scaled(50, 2)};
// The smallest amount that counts: anything nearer to zero is treated as nothing, both for exports
// at open and for the pending amount at acceptance.
const rt::Decimal k_centavo = rt::Decimal::from_scaled(1, 2);

bool es_bandera(const QString& columna) { return columna.compare(w_iva_de_documento::k_bandera, Qt::CaseInsensitive) == 0; }

// One column of row `de` of `origen` into row `a` of `destino`: the flag as text, the rest as
// exact amounts; a null stays null.
void copiar(const rt::DataWindow& origen, int de, rt::DataWindow& destino, int a, const QString& columna)
{
    if (es_bandera(columna)) {
        const rt::Value& v = origen.get_item(de, columna);
        destino.set_item(a, columna, v.is_null() ? rt::Value() : rt::Value(v.to_string()));
        return;
    }
    // Goes through the decimal type so that no amount passes through floating point on the way.
    const std::optional<rt::Decimal> d = origen.get_item_decimal(de, columna);
    destino.set_item(a, columna, d ? rt::Value(*d) : rt::Value());
}

} // namespace

w_iva_de_documento::w_iva_de_documento() : rt::Window(rt::WindowType::Response)
{
    set_class_name(QStringLiteral("w_iva_de_documento"));
    define_event(QStringLiteral("open"), &w_iva_de_documento::open);
    define_event(QStringLiteral("key"), &w_iva_de_documento::key);
}

w_iva_de_documento::~w_iva_de_documento() = default;

// The flag has to stay last: aceptar takes the final entry as the column it reports to the
// document. The names must exist in both DataWindows, or documento_utilizable refuses to go on.
const QStringList& w_iva_de_documento::is_columnas()
{
    static const QStringList columnas = {
        QStringLiteral("valor"),    QStringLiteral("bienes"),   QStringLiteral("servicios"), QStringLiteral("importaciones"),
        QStringLiteral("combustibles"), QStringLiteral("Exportaciones"), QStringLiteral("otros_impuestos"),
        QStringLiteral("galoness"), QStringLiteral("galonesr"), QStringLiteral("galonesd"),  QStringLiteral("galoneso"),
        QStringLiteral("idps"),     QStringLiteral("idpr"),     QStringLiteral("idpd"),      QStringLiteral("idpo"),
        QStringLiteral("iva"),      k_bandera,
    };
    return columnas;
}

// Has to run before the open and key events, whose handlers use the grid and the buttons without
// checking for null.
void w_iva_de_documento::create_controls()
{
    set_title(QStringLiteral("IVA del documento"));
    resize(k_ancho + 2 * k_borde, k_alto_grilla + k_boton_alto + 4 * k_borde);
    pb_cerrar_ = new QPushButton(QStringLiteral("&Cancelar"), widget());
    pb_cerrar_->setObjectName(QStringLiteral("pb_cerrar"));
    QObject::connect(pb_cerrar_, &QPushButton::clicked, pb_cerrar_, [this] { close_with_return(QString()); });
    pb_ok_ = new QPushButton(QStringLiteral("&Aceptar"), widget());
    pb_ok_->setObjectName(QStringLiteral("pb_ok"));
    QObject::connect(pb_ok_, &QPushButton::clicked, pb_ok_, [this] { aceptar(); });

    // The grid is held by the window object, while the buttons are children of its widget and are
    // deleted by Qt.
    dw_1_ = std::make_unique<u_dw_iva_de_documento>();
    dw_1_->place_on(this);
    dw_1_->move(k_borde, k_borde);
    dw_1_->resize(k_ancho, k_alto_grilla);
    // The buttons are placed from the right edge: cancel starts at 30 + 2700 - 400 = 2330 and
    // accept at 1900, which ends at 2300 and leaves a gap of 30.
    const int y = 2 * k_borde + k_alto_grilla;
    pb_cerrar_->setGeometry(rt::Units::to_px(k_borde + k_ancho - k_boton_ancho, y, k_boton_ancho, k_boton_alto));
    pb_ok_->setGeometry(rt::Units::to_px(k_borde + k_ancho - 2 * k_boton_ancho - k_borde, y, k_boton_ancho, k_boton_alto));
    // Qt links the tab order only between widgets of one window, so the grid must have been placed
    // first.
    QWidget::setTabOrder(dw_1_->widget(), pb_ok_);
    QWidget::setTabOrder(pb_ok_, pb_cerrar_);
}

// The window is closed by the time this returns, so the caller has to leave at once without
// touching the document.
void w_iva_de_documento::abandonar(const QString& motivo)
{
    rt::log_error(QStringLiteral("w_iva_de_documento: ") + motivo);
    rt::message_box(QStringLiteral("Error"), motivo, rt::Icon::StopSign);
    close_with_return(QString());
}

rt::DataWindow* w_iva_de_documento::documento_utilizable()
{
    // Tells a structure that never arrived from a default one, which would otherwise look like a
    // closed document.
    if (!ib_recibido) {
        abandonar(QStringLiteral("No recibí los datos del documento: no puedo mostrar su IVA."));
        return nullptr;
    }
    // The cast gives null both for a DataWindow that no longer exists and for an object of another
    // type.
    auto* documento = dynamic_cast<rt::DataWindow*>(istr_parametros_.dw_documento.get());
    if (!documento) {
        abandonar(QStringLiteral("El documento ya no está abierto: no puedo mostrar ni guardar su IVA."));
        return nullptr;
    }
    // Rows count from 1, so a current row of 0 means that none is chosen.
    if (documento->get_row() < 1 || documento->get_row() > documento->row_count()) {
        abandonar(QStringLiteral("No hay un documento escogido: no puedo mostrar ni guardar su IVA."));
        return nullptr;
    }
    // The whole list is checked before anything is copied, so a missing column cannot leave a row
    // half written. When both sides lack it, the message names the document.
    for (const QString& columna : is_columnas()) {
        const bool en_documento = documento->definition().column_index(columna) >= 0;
        if (!en_documento || dw_1_->definition().column_index(columna) < 0) {
            abandonar(QStringLiteral("Falta la columna «%1» en %2: no puedo mostrar ni guardar el IVA del documento.")
                          .arg(columna, en_documento ? QStringLiteral("la ventana del IVA") : QStringLiteral("el documento")));
            return nullptr;
        }
    }
    return documento;
}

rt::Value w_iva_de_documento::open(const rt::Args&)
{
    // The structure is copied because the message object is shared by the application and may hold
    // something else by the time the user accepts.
    if (const auto* recibido =
            dynamic_cast<const structdef_parametros_iva*>(rt::Application::instance().message().object_parm.get())) {
        istr_parametros_ = *recibido;
        ib_recibido = true;
    }
    rt::DataWindow* documento = documento_utilizable();
    if (!documento)
        return {};
    // Copying comes before the defaults below, which therefore fill only what the document left
    // null.
    for (const QString& columna : is_columnas())
        copiar(*documento, documento->get_row(), *dw_1_, 1, columna);
    // A missing form stays null in the grid and counts as not negative below. Without exports, a
    // form of -1 sets the flag to "E", while 1 or no form sets "P"; with exports of 0.01 or more
    // the document's own flag stays.
    const std::optional<std::int16_t> forma = istr_parametros_.forma_iva;
    dw_1_->set_item(1, u"forma_del_iva", forma ? rt::Value(*forma) : rt::Value());

    // Without exports the form's sign says the side: negative forms are exports.
    if (dw_1_->get_item_decimal(1, u"Exportaciones").value_or(0) < k_centavo)
        dw_1_->set_item(1, k_bandera, forma && *forma < 0 ? QStringLiteral("E") : QStringLiteral("P"));

    const QString pais = qz::gs_codigo_pais.value_or(k_guatemala);
    const bool guatemala = pais == k_guatemala;
    if (!guatemala) {
        // Gallons are charged IDP only in Guatemala: elsewhere they are shown locked.
        for (const QString& galones : k_galones)
            dw_1_->modify(galones + QStringLiteral(".protect='1'"));
        // The cells take the grid's own background colour, so they no longer look like fields to
        // fill in.
        for (const QString& galones : k_galones)
            dw_1_->modify(galones + QStringLiteral(".background.color=") + dw_1_->describe(QStringLiteral("datawindow.color")));
    }
    // Done for every country. These zeros are ordinary values of the row and reach the document on
    // acceptance, replacing its nulls.
    for (const QString& galones : k_galones)
        if (dw_1_->get_item(1, galones).is_null())
            dw_1_->set_item(1, galones, rt::Decimal(0));
    // Only a null rate gets the default; a rate of 0 from the document is kept. Elsewhere null
    // rates stay null.
    if (guatemala)
        for (std::size_t i = 0; i < k_tasas_idp.size(); ++i)
            if (dw_1_->get_item(1, k_tasas_idp[i]).is_null())
                dw_1_->set_item(1, k_tasas_idp[i], k_idp_por_omision[i]);

    dw_1_->set_row(1);
    dw_1_->set_column(QStringLiteral("bienes"));
    dw_1_->set_focus();
    return {};
}

void w_iva_de_documento::aceptar()
{
    // Takes in the cell still being edited, so that the pending amount includes it. On -1 the grid
    // refused the text and the window stays open.
    if (dw_1_->accept_text() == -1)
        return;
    // Compared to the cent: 0.01 is still pending, -0.01 exceeds the value, and 0.004 passes as
    // fully assigned. No amount at all is refused too, and an empty text means acceptance.
    const std::optional<rt::Decimal> pendiente = dw_1_->calculado(QStringLiteral("compute_pendiente"));
    const QString rechazo = !pendiente                 ? k_sin_valor
                            : *pendiente >= k_centavo  ? k_pendiente
                            : *pendiente <= -k_centavo ? k_excedido
                                                       : QString();
    if (!rechazo.isEmpty()) {
        rt::message_box(k_titulo_error, rechazo, rt::Icon::StopSign);
        return;
    }
    // Every column is checked before the first one is written.
    rt::DataWindow* documento = documento_utilizable();
    // The user has been told and the window closed already, so nothing is left to do.
    if (!documento)
        return;
    const int fila = documento->get_row();
    for (const QString& columna : is_columnas())
        copiar(*dw_1_, 1, *documento, fila, columna);
    // A single itemchanged stands for the whole batch. It is posted after the last column is
    // written, so its handler finds the complete new split in the row.
    const QString ultima = is_columnas().constLast();
    documento->post_event(QStringLiteral("itemchanged"), {rt::Value(std::int32_t(fila)), ultima, documento->get_item_string(fila, ultima)});
    close_with_return(QStringLiteral("1"));
}

// Answers 1 only when it used the key; 0 lets the others go on. Enter inside the grid is handled
// by the grid itself, which moves on to the next cell.
rt::Value w_iva_de_documento::key(const rt::Args& args)
{
    // Enter on the focused accept button accepts, as its click does.
    if (args.value(0).is_null() || args.value(0).int_or(0) != rt::Keyboard::Enter || widget()->focusWidget() != pb_ok_)
        return rt::Value(std::int32_t(0));
    pb_ok_->click();
    return rt::Value(std::int32_t(1));
}

RT_REGISTER_CLASS(w_iva_de_documento);
