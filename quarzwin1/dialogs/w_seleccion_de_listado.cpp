/*
 * Offers a list of options and answers the position of the one picked, as text. open takes the
 * title and the options from the application's message object and fills the two data windows that
 * create_controls built, so the controls must exist before it runs. Mouse and keyboard then meet
 * in of_elegir_opcion: the click scripts read the number out of the clicked object's name through
 * elegir_por_nombre, while key uses the current row.
 */
#include "dialogs/w_seleccion_de_listado.h"

#include "core/Application.h"
#include "core/Registration.h"
#include "sheets/structdef_parametros_listado.h"
#include "dialogs/u_dw_opciones.h"
#include "dialogs/u_dw_texto.h"
#include "win/Keyboard.h"

w_seleccion_de_listado::w_seleccion_de_listado() : rt::Window(rt::WindowType::Response)
{
    set_class_name(QStringLiteral("w_seleccion_de_listado"));
    define_event(QStringLiteral("open"), &w_seleccion_de_listado::open);
    define_event(QStringLiteral("key"), &w_seleccion_de_listado::key);
}

w_seleccion_de_listado::~w_seleccion_de_listado() = default;

void w_seleccion_de_listado::create_controls()
{
    set_title(QStringLiteral("Seleccione una opción"));
    resize(1600, 1100);
    dw_opciones_ = std::make_unique<u_dw_opciones>();
    dw_opciones_->widget()->setObjectName(QStringLiteral("dw_opciones"));
    dw_opciones_->place_on(this);
    dw_opciones_->move(32, 140);
    dw_opciones_->resize(1536, 920);
    // The two scripts differ only in the prefix they accept, so that a button named b_3 and a text
    // named t_3 both pick option 3.
    dw_opciones_->set_script(QStringLiteral("buttonclicked"), [this](const rt::Args& a) {
        elegir_por_nombre(a, QStringLiteral("b_"));
        return rt::Value();
    });
    dw_opciones_->set_script(QStringLiteral("clicked"), [this](const rt::Args& a) {
        elegir_por_nombre(a, QStringLiteral("t_"));
        return rt::Value();
    });
    dw_titulo_ = std::make_unique<u_dw_texto>(QStringLiteral("Titulo"), true);
    dw_titulo_->widget()->setObjectName(QStringLiteral("dw_titulo"));
    dw_titulo_->place_on(this);
    dw_titulo_->move(32, 24);
    dw_titulo_->resize(1536, 100);
}

rt::Value w_seleccion_de_listado::open(const rt::Args&)
{
    // The cast gives null for an absent object and for one of another type; the window then opens
    // with a blank title row and no options.
    const auto* parm =
        dynamic_cast<const structdef_parametros_listado*>(rt::Application::instance().message().object_parm.get());
    dw_titulo_->insert_row(0);
    if (!parm)
        return {};
    dw_titulo_->set_item(1, QStringLiteral("Titulo"), parm->titulo.isNull() ? rt::Value() : rt::Value(parm->titulo));
    for (const QString& opcion : parm->opciones) {
        const int fila = dw_opciones_->insert_row(0);
        dw_opciones_->set_item(fila, QStringLiteral("opcion"), opcion);
    }
    // An initial option outside the list is ignored: with three options, 0 and 4 both leave the
    // current row alone.
    if (parm->opcion_inicial && *parm->opcion_inicial > 0 && *parm->opcion_inicial <= dw_opciones_->row_count())
        dw_opciones_->set_row(*parm->opcion_inicial);
    dw_opciones_->set_focus();
    return {};
}

void w_seleccion_de_listado::elegir_por_nombre(const rt::Args& args, const QString& prefijo)
{
    const QString nombre = args.value(1).string_or();
    if (!nombre.startsWith(prefijo))
        return;
    bool ok = false;
    // "t_12" leaves "12" and picks option 12; a name whose rest is not a number, or a number
    // beyond the rows, picks nothing.
    const int opcion = nombre.mid(prefijo.size()).toInt(&ok);
    if (ok && opcion >= 1 && opcion <= dw_opciones_->row_count())
        of_elegir_opcion(QString::number(opcion));
}

std::int16_t w_seleccion_de_listado::of_elegir_opcion(const QString& opcion)
{
    close_with_return(opcion);
    return 1;
}

rt::Value w_seleccion_de_listado::key(const rt::Args& args)
{
    const int filas = dw_opciones_->row_count();
    const int actual = dw_opciones_->get_row();
    switch (args.value(0).int_or(0)) {
    // With five rows, Down on row 5 stays on 5 and Up on row 1 stays on 1; without a current row
    // both go to the first.
    case rt::Keyboard::Down: dw_opciones_->set_row(actual < 1 ? 1 : std::min(actual + 1, filas)); break;
    case rt::Keyboard::Up: dw_opciones_->set_row(actual < 1 ? 1 : std::max(actual - 1, 1)); break;
    case rt::Keyboard::Home: dw_opciones_->set_row(1); break;
    case rt::Keyboard::End: dw_opciones_->set_row(filas); break;
    case rt::Keyboard::Enter:
        if (actual >= 1)
            of_elegir_opcion(QString::number(actual));
        break;
    case rt::Keyboard::Escape: close(); break;
    // Zero tells that the key was not used here; the keys handled above answer 1, even Enter when
    // there is no current row.
    default: return rt::Value(std::int32_t(0));
    }
    return rt::Value(std::int32_t(1));
}

RT_REGISTER_CLASS(w_seleccion_de_listado);
