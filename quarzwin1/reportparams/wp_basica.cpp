/*
 * Runs a report's parameter form from opening to answer. The open event takes the parameter set
 * from the message object, lets it shape the form, then adds the row the user edits. Accepting
 * takes in pending typing, checks the company and has the set read the form's store before the
 * window closes with it. The set is held by weak reference, so it is tested before use. The
 * controls must exist before open runs, since open works on the DataWindow built with them.
 */
#include "reportparams/wp_basica.h"

#include "app/globals.h"
#include "core/Application.h"
#include "core/Registration.h"
#include "db/Transaction.h"
#include "dw/DwDefinition.h"
#include "dw/expr/ExprLexer.h"
#include "reportparams/u_dw_parametros_de_reportes.h"
#include "services/n_parametros_de_reportes.h"
#include "sheets/u_boton_imagen.h"
#include "win/Keyboard.h"
#include "win/MessageBox.h"
#include "win/Units.h"

#include <QApplication>

namespace {
// Sizes are in the runtime's units, not pixels. The window comes out at 3820 + 2 * 30 = 3880 wide
// and 1120 + 100 + 3 * 30 = 1310 high.
constexpr int k_borde = 30;
constexpr int k_ancho_form = 3820;
constexpr int k_alto_form = 1120;
constexpr int k_boton_ancho = 420;
constexpr int k_boton_alto = 100;

const QString k_sin_listas = QStringLiteral("No se pudieron leer las listas del formulario.");
const QString k_empresa_rechazada = QStringLiteral("La empresa indicada no existe o no tiene derechos sobre ella.");

// Blanks around the name and its case do not count, so " ADMIN " passes.
bool es_administrador(const QString& usuario)
{
    const QString u = usuario.trimmed().toLower();
    return u == u"admin" || u == u"administrador";
}
} // namespace

wp_basica::wp_basica() : rt::Window(rt::WindowType::Response)
{
    set_class_name(QStringLiteral("wp_basica"));
    define_event(QStringLiteral("open"), &wp_basica::open);
    define_event(QStringLiteral("key"), &wp_basica::key);
}

wp_basica::~wp_basica() = default;

void wp_basica::create_controls()
{
    set_title(QStringLiteral("Reporte"));
    resize(k_ancho_form + 2 * k_borde, k_alto_form + k_boton_alto + 3 * k_borde);
    // The window's widget is the parent and deletes the buttons, so the members are plain
    // pointers. StrongFocus lets both Tab and a click give focus, which the focusChanged handler
    // below depends on.
    const auto boton = [this](const char* nombre, const char* imagen, const QString& texto) {
        auto* b = new u_boton_imagen(QString::fromLatin1(nombre), widget());
        b->set_imagen(QString::fromLatin1(imagen));
        b->setText(texto);
        b->setFocusPolicy(Qt::StrongFocus);
        return b;
    };
    pb_cancelar_ = boton("pb_cancelar", "exit!", QStringLiteral("&Cancelar"));
    // The button is also the context object, so the connection ends with it. That matters most for
    // the focusChanged connection below, whose sender, the application, outlives this window.
    QObject::connect(pb_cancelar_, &QPushButton::clicked, pb_cancelar_, [this] { close(); });
    pb_aceptar_ = boton("pb_aceptar", "selectreturn!", QStringLiteral("&Aceptar"));
    QObject::connect(pb_aceptar_, &QPushButton::clicked, pb_aceptar_, [this] { aceptar(); });
    // Whenever the accept button gets the focus it becomes the default button, and stays so.
    QObject::connect(qApp, &QApplication::focusChanged, pb_aceptar_, [b = pb_aceptar_](QWidget*, QWidget* ahora) {
        if (ahora == b && !b->por_omision())
            b->set_por_omision(true);
    });

    dw_1_ = std::make_unique<u_dw_parametros_de_reportes>();
    dw_1_->widget()->setObjectName(QStringLiteral("dw_1"));
    dw_1_->place_on(this);
    dw_1_->set_dataobject(QStringLiteral("d_parametros_de_reportes"));
    dw_1_->move(k_borde, k_borde);
    dw_1_->resize(k_ancho_form, k_alto_form);
    const int y = 2 * k_borde + k_alto_form;
    // Right-aligned pair: accept starts at 30 + 3820 - 840 - 30 = 2980 and ends at 3400, cancel
    // starts at 3430, which leaves one border between them.
    pb_aceptar_->setGeometry(rt::Units::to_px(k_borde + k_ancho_form - 2 * k_boton_ancho - k_borde, y, k_boton_ancho, k_boton_alto));
    pb_cancelar_->setGeometry(rt::Units::to_px(k_borde + k_ancho_form - k_boton_ancho, y, k_boton_ancho, k_boton_alto));
    QWidget::setTabOrder(dw_1_->widget(), pb_aceptar_);
    QWidget::setTabOrder(pb_aceptar_, pb_cancelar_);

    // Fired by hand once the form is loaded and placed, and before error_de_listas is read. A list
    // error shows a message but does not stop the window from opening.
    dw_1_->trigger_event(QStringLiteral("constructor"));
    if (!dw_1_->error_de_listas().isEmpty())
        rt::message_box(QStringLiteral("Reporte"), k_sin_listas + QStringLiteral("\n\n") + dw_1_->error_de_listas(),
                        rt::Icon::StopSign);
}

rt::Value wp_basica::open(const rt::Args&)
{
    rt::MessageObject& mensaje = rt::Application::instance().message();
    // The cast gives null when no object was passed or it is of another type. The form then opens
    // with no name in its title, and accepting just closes it.
    inv_parametros = dynamic_cast<n_parametros_de_reportes*>(mensaje.object_parm.get());
    n_parametros_de_reportes* parametros = inv_parametros.get();
    if (parametros)
        parametros->of_construir_formulario(dw_1_->store());
    set_title(QStringLiteral("Reporte '") + (parametros ? parametros->of_get_titulo() : QString()) + u'\'');
    // Must come before insert_row: a new row takes its initial values at the moment it is
    // inserted.
    dw_1_->modify(QStringLiteral("moneda.initial=") + rt::ExprLexer::quote(qz::gs_moneda_empresa));
    dw_1_->insert_row(0);
    primer_campo();
    dw_1_->set_focus();
    const QString campo = rt::ExprLexer::quote(QString::number(qz::gl_color_campo));
    for (const char* c : {"ano", "sucursal", "periodo_inicio", "periodo_final", "categoria", "documento", "cuentabancaria",
                          "moneda", "libro"}) {
        if (rt::DataStore* lista = dw_1_->get_child(QString::fromLatin1(c)))
            lista->modify(QStringLiteral("datawindow.color=") + campo);
    }
    dw_1_->modify(QStringLiteral("libro.background.color=") + campo);
    return {};
}

// Keeps the lowest tab order above 0 among the unprotected columns. With tabs 30, 0 and 10 it
// takes column 1, skips column 2, then moves to column 3 because 10 < 30. On a tie the earlier
// column stays.
void wp_basica::primer_campo()
{
    // The first field the report asks for, in the form's order: never a greyed one it does not use.
    int primera = 0;
    int orden = 0;
    const rt::DwDefinition& def = dw_1_->definition();
    for (int c = 1; c <= def.column_count(); ++c) {
        // Column numbers start at 1 for describe and set_column, but the vector is indexed from 0.
        const QString nombre = def.columns[c - 1].name;
        if (dw_1_->describe(nombre + QStringLiteral(".protect")) != u"0")
            continue;
        const int tab = dw_1_->describe(nombre + QStringLiteral(".tabsequence")).toInt();
        if (tab > 0 && (primera == 0 || tab < orden)) {
            primera = c;
            orden = tab;
        }
    }
    if (primera > 0)
        dw_1_->set_column(primera);
}

rt::Value wp_basica::key(const rt::Args& args)
{
    if (args.value(0).int_or(0) != rt::Keyboard::Escape)
        return rt::Value(std::int32_t(0));
    // Closes as the cancel button does, without of_leer_valores, so the set keeps its values.
    close();
    return rt::Value(std::int32_t(1));
}

void wp_basica::ue_activar()
{
    pb_aceptar_->setFocus();
    // Set outright too, because focusChanged is not emitted when the button already has the focus.
    pb_aceptar_->set_por_omision(true);
}

bool wp_basica::empresa_admitida()
{
    if (dw_1_->describe(QStringLiteral("empresa.protect")) != u"0")
        return true; // not listed: the form's own default stands
    const QString empresa = dw_1_->get_item_string(1, u"empresa");
    rt::Transaction* tr = qz::transaccion();
    if (empresa.isEmpty() || !tr || !tr->is_connected())
        return false;
    // Lower case on both sides of the comparison, here and in the query's LOWER, makes the user's
    // case irrelevant. The 'S' flag waives only the rights row: an administrator naming a company
    // that does not exist still gets a count of 0.
    const QString usuario = qz::gs_usuario.trimmed().toLower();
    std::int32_t cuantas = 0;
    const int rc = tr->select_into(
        QStringLiteral("SELECT COUNT(*) FROM empresas e WHERE e.id_empresa = ? AND (? = 'S' OR EXISTS "
                       "(SELECT 1 FROM derechos d WHERE d.idf_empresa = e.id_empresa AND LOWER(d.idf_usuario) = ?))"),
        {empresa, es_administrador(usuario) ? QStringLiteral("S") : QStringLiteral("N"), usuario}, {cuantas});
    // A failed query refuses the company, just as a count of 0 does.
    return rc == 0 && cuantas > 0;
}

void wp_basica::aceptar()
{
    // Typing the form rejects leaves the window open on it, before anything reaches the set.
    if (dw_1_->accept_text() == -1)
        return;
    if (!empresa_admitida()) {
        rt::message_box(QStringLiteral("Reporte"), k_empresa_rechazada, rt::Icon::Exclamation);
        dw_1_->set_column(QStringLiteral("empresa"));
        dw_1_->set_focus();
        return;
    }
    n_parametros_de_reportes* parametros = inv_parametros.get();
    if (!parametros) {
        close();
        return;
    }
    // The set must be filled before the close, since the caller gets this same object back as the
    // answer.
    parametros->of_leer_valores(dw_1_->store());
    close_with_return(parametros);
}

RT_REGISTER_CLASS(wp_basica);
