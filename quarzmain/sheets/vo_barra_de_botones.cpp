/*
 * Builds a row of twelve picture buttons and passes their clicks to the holder as named events.
 * The C++ constructor makes the buttons from k_botones and fills two lists: botones_, searched by
 * name, and ipb_botones, addressed by entry number from 1. Clicks have no target until the
 * "constructor" event has stored the holder in iw_destino. The of_ methods return 1 whether or not
 * they changed a button.
 */
#include "sheets/vo_barra_de_botones.h"

#include "core/Registration.h"
#include "sheets/u_boton_imagen.h"
#include "win/MessageBox.h"
#include "win/Units.h"

#include <QWidget>

namespace {

constexpr int k_ancho_boton = 128;
constexpr int k_alto_boton = 112;
constexpr int k_lugares = 12;

// The buttons in the order they are made; `lugar` is the place in the bar from the left.
struct DefinicionDeBoton {
    const char* nombre;
    const char* imagen;
    const char* tooltip;
    int lugar;
};

// Each row needs its own `lugar` from 0 to 11: it indexes por_lugar, and the tab order loop
// expects no gap there.
constexpr DefinicionDeBoton k_botones[] = {
    {"pb_ordenar", "Sort!", "Ordenar", 9},
    {"pb_help", "Help.png", "Ayuda", 11},
    {"pb_recuperar", "Retrieve!", "Recuperar", 1},
    {"pb_filtrar", "Filter!", "Filtrar", 8},
    {"pb_ultimo", "VCRLast!", "Último", 7},
    {"pb_siguiente", "VCRNext!", "Siguiente", 6},
    {"pb_previo", "VCRPrior!", "Anterior", 5},
    {"pb_primero", "VCRFirst!", "Primero", 4},
    {"pb_eliminar", "DeleteRow!", "Eliminar", 3},
    {"pb_insertar", "Insert!", "Insertar", 2},
    {"pb_salvar", "SaveToDisk.jpg", "Guardar", 0},
    {"pb_importar", "Import!", "Importar", 10},
};

// The holder's table: entry k names its button.
constexpr const char* k_tabla[] = {"pb_salvar",  "pb_recuperar", "pb_insertar", "pb_primero", "pb_previo",
                                   "pb_siguiente", "pb_ultimo",  "pb_eliminar", "pb_filtrar", "pb_importar",
                                   "pb_help",    "pb_filtrar",   "pb_ordenar"};

} // namespace

vo_barra_de_botones::vo_barra_de_botones()
{
    set_class_name(QStringLiteral("vo_barra_de_botones"));
    QWidget* barra = widget();
    barra->setObjectName(class_name());
    barra->resize(rt::Units::to_px_x(k_ancho_boton * k_lugares), rt::Units::to_px_y(k_alto_boton));

    QList<u_boton_imagen*> por_lugar(k_lugares, nullptr);
    for (const DefinicionDeBoton& d : k_botones) {
        const QString nombre = QString::fromLatin1(d.nombre);
        auto* b = new u_boton_imagen(nombre, barra);
        // Geometry is computed in layout units and then converted: place 9 starts at 9 * 128 =
        // 1152 units.
        b->setGeometry(rt::Units::to_px(d.lugar * k_ancho_boton, 0, k_ancho_boton, k_alto_boton));
        b->set_imagen(QString::fromLatin1(d.imagen));
        // The tips contain accented letters in UTF-8, which fromLatin1 would garble.
        b->set_tooltip(QString::fromUtf8(d.tooltip));
        // mid(3) drops the "pb_" prefix, so pb_salvar fires ue_boton_salvar. Renaming a button
        // therefore renames its event.
        const QString evento = QStringLiteral("ue_boton_") + nombre.mid(3);
        // The target is read at each click, so a holder stored later is found and one that has
        // gone makes the click do nothing. With the bar's widget as context, the connection ends
        // when that widget does.
        QObject::connect(b, &QAbstractButton::clicked, barra, [this, evento] {
            if (rt::Object* destino = iw_destino.get())
                destino->trigger_event(evento);
        });
        botones_.append(b);
        por_lugar[d.lugar] = b;
    }
    // Tab goes from left to right; by order of creation it would start at pb_ordenar, in place 9.
    for (int i = 1; i < k_lugares; ++i)
        QWidget::setTabOrder(por_lugar[i - 1], por_lugar[i]);

    // The buttons' own construction: filter and sort wait for holders that want them; import
    // waits for of_mostrar_importar.
    boton(QStringLiteral("pb_filtrar"))->set_visible(false);
    boton(QStringLiteral("pb_filtrar"))->set_habilitado(false);
    boton(QStringLiteral("pb_ordenar"))->set_visible(false);
    boton(QStringLiteral("pb_importar"))->set_visible(false);

    // Holders address buttons by position in k_tabla, so reordering it changes what their numbers
    // mean. The loop must follow the creation of the buttons, since it looks each one up by name.
    for (const char* nombre : k_tabla)
        ipb_botones.append(boton(QString::fromLatin1(nombre)));

    define_control_event(QStringLiteral("constructor"), &vo_barra_de_botones::constructor);
}

vo_barra_de_botones::~vo_barra_de_botones() = default;

rt::Value vo_barra_de_botones::constructor(const rt::Args&)
{
    // The holder is taken when the event fires, so firing it again picks up the current one.
    iw_destino = holder();
    return {};
}

u_boton_imagen* vo_barra_de_botones::boton(int indice) const
{
    // Entry 2 is ipb_botones[1], pb_recuperar. The result is also null for a button already
    // destroyed, because the list holds QPointers.
    return indice >= 1 && indice <= ipb_botones.size() ? ipb_botones[indice - 1].data() : nullptr;
}

u_boton_imagen* vo_barra_de_botones::boton(const QString& nombre) const
{
    for (const QPointer<u_boton_imagen>& b : botones_)
        if (b && b->objectName().compare(nombre, Qt::CaseInsensitive) == 0)
            return b;
    return nullptr;
}

// Reports a bad entry to the user, whereas boton() just returns null: entry 14 brings up a message
// that the bar has only 13.
bool vo_barra_de_botones::indice_valido(std::int16_t indice) const
{
    if (indice >= 1 && indice <= ipb_botones.size())
        return true;
    rt::message_box(QStringLiteral("Error"),
                    QStringLiteral("Objeto: vo_barra_de_botones. Se recibió un indice inadecuado ") +
                        QString::number(indice) + QStringLiteral(" cuando la barra solo tiene ") +
                        QString::number(ipb_botones.size()));
    return false;
}

std::int16_t vo_barra_de_botones::of_ocultar_boton(std::int16_t indice)
{
    if (!indice_valido(indice))
        return 1;
    // Entries 9 and 12 share one button, so hiding either hides both; of_mostrar_boton likewise
    // shows both.
    if (u_boton_imagen* b = boton(indice)) {
        b->set_habilitado(false);
        b->set_visible(false);
    }
    return 1;
}

std::int16_t vo_barra_de_botones::of_mostrar_boton(std::int16_t indice)
{
    if (!indice_valido(indice))
        return 1;
    if (u_boton_imagen* b = boton(indice)) {
        b->set_habilitado(true);
        b->set_visible(true);
    }
    return 1;
}

std::int16_t vo_barra_de_botones::of_mostrar_importar()
{
    // Looked up by name, so this does not depend on the button's entry in the table.
    if (u_boton_imagen* b = boton(QStringLiteral("pb_importar"))) {
        b->set_visible(true);
        b->set_habilitado(true);
    }
    return 1;
}

std::int16_t vo_barra_de_botones::of_presionar_boton(std::int16_t indice)
{
    u_boton_imagen* b = boton(indice);
    // click() emits the same signal as the mouse, so the event reaches the holder by the usual
    // path. A bad entry is passed over without a message.
    if (b && b->habilitado() && b->visible())
        b->click();
    return 1;
}

std::int16_t vo_barra_de_botones::of_set_imagen(std::int16_t indice, const QString& imagen)
{
    if (u_boton_imagen* b = boton(indice))
        b->set_imagen(imagen);
    return 1;
}

RT_REGISTER_CLASS(vo_barra_de_botones);
