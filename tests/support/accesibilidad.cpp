/*
 * Looks at controls through Qt's accessibility interfaces, as a screen reader does. One part walks
 * a widget tree and lists the interactive controls whose accessible name is missing or looks
 * internal. The other reads or presses a single element inside
 * CoveredWindows::run_bridge_request(), so that the application sees the access as a request from
 * the bridge.
 */
#include "accesibilidad.h"

#include "win/CoveredWindows.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QWidget>

namespace {

// The class tests catch controls that Tab does not reach but a user can still click, such as a
// button set to Qt::NoFocus.
bool interactivo(const QWidget* w)
{
    if (qobject_cast<const QScrollBar*>(w))
        return false; // named by Qt by its orientation
    return (w->focusPolicy() & Qt::TabFocus) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w);
}

} // namespace

QStringList faltas_de_accesibilidad(QWidget* raiz)
{
    // Matches lower-case words joined by at least one underscore: "idf_tipo" matches, while
    // "lineas" and "Fecha de pago" do not.
    static const QRegularExpression interno(QStringLiteral("^[a-z]+(_[a-z0-9]+)+$"));
    QStringList out;
    QList<QWidget*> todos = raiz->findChildren<QWidget*>();
    // findChildren() leaves out the widget it is called on, so the root is added by hand.
    todos.prepend(raiz);
    for (QWidget* w : std::as_const(todos)) {
        // isVisibleTo() asks whether the widget would show if the root did, so the check also
        // works on a root that was never shown, and hidden pages are skipped.
        if (!w->isVisibleTo(raiz) && w != raiz)
            continue;
        const QString quien = QStringLiteral("%1 «%2»").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
        if (!interactivo(w))
            continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        // Trimming makes a name of blanks count as missing, the same as having no interface.
        const QString nombre = a ? a->text(QAccessible::Name).trimmed() : QString();
        if (nombre.isEmpty())
            out << quien + QStringLiteral(": sin nombre");
        else if (interno.match(nombre).hasMatch())
            out << quien + QStringLiteral(": nombre interno «%1»").arg(nombre);
    }
    return out;
}

LecturaDelLector leer_como_el_lector(QAccessibleInterface* a, const char* metodo)
{
    // A null interface returns these defaults, so habilitado is false just as for a disabled
    // control.
    LecturaDelLector l;
    if (!a)
        return l;
    rt::CoveredWindows::run_bridge_request(QString::fromLatin1(metodo), [&] {
        l.habilitado = !a->state().disabled;
        l.modal = a->state().modal;
        l.papel = a->role();
        l.nombre = a->text(QAccessible::Name);
        l.valor = a->text(QAccessible::Value);
        if (QAccessibleActionInterface* acciones = a->actionInterface())
            l.acciones = acciones->actionNames();
    });
    return l;
}

LecturaDelLector leer_como_el_lector(QWidget* w, const char* metodo)
{
    return leer_como_el_lector(QAccessible::queryAccessibleInterface(w), metodo);
}

void pulsar_como_el_lector(QAccessibleInterface* a)
{
    rt::CoveredWindows::run_bridge_request(QStringLiteral("DoAction"), [&] {
        if (QAccessibleActionInterface* acciones = a->actionInterface())
            acciones->doAction(QAccessibleActionInterface::pressAction());
    });
}

QStringList elegidos_de_la_lista(QAccessibleInterface* combo)
{
    QStringList out;
    // Qt's accessible combo box exposes its item list as child 0. A null combo, or one without
    // children, gives an empty result.
    QAccessibleInterface* lista = combo && combo->childCount() > 0 ? combo->child(0) : nullptr;
    for (int i = 0; lista && i < lista->childCount(); ++i)
        if (QAccessibleInterface* item = lista->child(i); item && item->state().selected)
            out << item->text(QAccessible::Name);
    return out;
}
