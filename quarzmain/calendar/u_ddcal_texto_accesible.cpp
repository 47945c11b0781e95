/*
 * Describes the grid's texts to accessibility tools, reading the live label on each query so that
 * no copy can go stale. Qt obtains these objects through the factory that install registers.
 */
#include "calendar/u_ddcal_texto_accesible.h"

#include "calendar/u_ddcal_texto.h"

namespace {

QAccessibleInterface* factory(const QString&, QObject* object)
{
    // Null for other objects lets Qt go on to its remaining factories.
    if (auto* texto = dynamic_cast<u_ddcal_texto*>(object))
        return new u_ddcal_texto_accesible(texto);
    return nullptr;
}

} // namespace

u_ddcal_texto_accesible::u_ddcal_texto_accesible(u_ddcal_texto* texto)
    : QAccessibleWidget(texto, QAccessible::StaticText)
{
}

void u_ddcal_texto_accesible::install()
{
    // The static initialiser runs once, so the constructor of every label can call this.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

u_ddcal_texto* u_ddcal_texto_accesible::texto() const { return static_cast<u_ddcal_texto*>(widget()); }

bool u_ddcal_texto_accesible::is_day_cell() const { return texto()->objectName().startsWith(QLatin1String("cell")); }

QString u_ddcal_texto_accesible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        // An accessible name set on the label wins over its object name.
        return texto()->accessibleName().isEmpty() ? texto()->objectName() : texto()->accessibleName();
    case QAccessible::Value:
        return texto()->text();
    default:
        return QAccessibleWidget::text(t);
    }
}

QAccessible::State u_ddcal_texto_accesible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    if (is_day_cell()) {
        s.selectable = true;
        // Selection has no flag of its own here: the lowered border code 5 means selected, and
        // other codes mean not selected.
        s.selected = texto()->border() == u_ddcal_texto::BorderLowered;
    }
    return s;
}
