#include "accesibilidad.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QWidget>

namespace {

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
    static const QRegularExpression interno(QStringLiteral("^[a-z]+(_[a-z0-9]+)+$"));
    QStringList out;
    QList<QWidget*> todos = raiz->findChildren<QWidget*>();
    todos.prepend(raiz);
    for (QWidget* w : std::as_const(todos)) {
        if (!w->isVisibleTo(raiz) && w != raiz)
            continue;
        const QString quien = QStringLiteral("%1 «%2»").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
        if (!interactivo(w))
            continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        const QString nombre = a ? a->text(QAccessible::Name).trimmed() : QString();
        if (nombre.isEmpty())
            out << quien + QStringLiteral(": sin nombre");
        else if (interno.match(nombre).hasMatch())
            out << quien + QStringLiteral(": nombre interno «%1»").arg(nombre);
    }
    return out;
}
