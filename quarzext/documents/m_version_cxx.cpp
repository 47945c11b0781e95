/*
 * Builds a popup whose entries write a fixed value into the version_cxx column of a DataWindow.
 * Each action holds its value, finds the popup through the clicked item and takes the object given
 * to of_set_dw, which must be a DataWindow with at least one row; otherwise the click does
 * nothing.
 */
#include "documents/m_version_cxx.h"

#include "core/Registration.h"
#include "dw/view/DataWindow.h"

namespace {

rt::MenuAction marcar(const rt::Value& version)
{
    return [version](rt::MenuItem& item) {
        auto* popup = dynamic_cast<m_version_cxx*>(item.menu());
        auto* dw = popup ? dynamic_cast<rt::DataWindow*>(popup->dw()) : nullptr;
        if (!dw || dw->row_count() < 1)
            return;
        // With no current row (get_row() of 0) the first row is written, which the row count check
        // above guarantees to exist.
        dw->set_item(dw->get_row() > 0 ? dw->get_row() : 1, u"version_cxx", version);
    };
}

const rt::MenuTable& tabla()
{
    static const rt::MenuTable t = {
        {.name = QStringLiteral("m_version1"), .text = QStringLiteral("Versión &1"), .clicked = marcar(QStringLiteral("1"))},
        {.name = QStringLiteral("m_version2"), .text = QStringLiteral("Versión &2"), .clicked = marcar(QStringLiteral("2"))},
        {.name = QStringLiteral("m_sinversion"), .text = QStringLiteral("&Sin versión"), .clicked = marcar(rt::Value())},
    };
    return t;
}

} // namespace

const rt::MenuDefinition& m_version_cxx::definition()
{
    static const rt::MenuDefinition d{QStringLiteral("m_version_cxx"), {&tabla()}, {}};
    return d;
}

m_version_cxx::m_version_cxx() : rt::Menu(QStringLiteral("m_version_cxx"))
{
    build(definition());
    define_event(QStringLiteral("of_set_dw"), [this](const rt::Args& a) { return rt::Value(of_set_dw(a.value(0).to_object())); });
}

std::int16_t m_version_cxx::of_set_dw(rt::Object* dw)
{
    idw_documento = dw;
    return 1;
}

RT_REGISTER_CLASS(m_version_cxx);
