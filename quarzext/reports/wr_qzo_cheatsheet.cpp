#include "reports/wr_qzo_cheatsheet.h"

#include "core/Registration.h"
#include "dw/view/DataWindow.h"
#include "menu/Menu.h"
#include "menu/ShortcutCode.h"
#include "menus/m_zudevirare_frame.h"
#include "menus/m_zudevirare_sheet.h"

#include <QSet>

namespace {

// A caption as the user reads it: no mnemonic marks ("&&" is a real ampersand) and no key hint.
QString leida(const QString& caption)
{
    QString out;
    const QString texto = caption.section(u'\t', 0, 0);
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto[i] == u'&' && i + 1 < texto.size())
            ++i;
        out += texto[i];
    }
    return out.trimmed();
}

// The items hidden and disabled, by themselves or through their submenu, in the frame's menu
// and in the sheets' alike: the user can neither see nor press them, so the guide leaves them out.
QSet<QString> inalcanzables(const rt::Menu& marco, const rt::Menu& hoja)
{
    const auto de = [](const rt::Menu& menu) {
        QSet<QString> out;
        menu.for_each_descendant([&](rt::MenuItem& item) {
            bool visible = true;
            for (const rt::MenuItem* i = &item; i; i = i->parent_item())
                visible = visible && i->visible();
            if (!visible && !item.is_reachable())
                out.insert(item.class_name());
        });
        return out;
    };
    return de(marco).intersect(de(hoja));
}

struct Entrada {
    QString ruta;
    QString teclas;
    QString boton;
};

// The guide's rows for a menu, in menu order.
QList<Entrada> entradas(const rt::Menu& menu, const QSet<QString>& fuera)
{
    QSet<const rt::MenuItem*> con_boton;
    for (const rt::Menu::ToolbarButton& b : menu.toolbar_buttons()) {
        con_boton.insert(b.item);
        for (const rt::MenuItem* i : b.palette)
            con_boton.insert(i);
    }
    QList<Entrada> out;
    menu.for_each_descendant([&](rt::MenuItem& item) {
        const bool teclas = rt::ShortcutCode::answers_key(item.shortcut());
        // A cascading item's button only drops its palette down.
        const bool boton = con_boton.contains(&item) && !item.cascading();
        if (item.is_separator() || (!teclas && !boton) || fuera.contains(item.class_name()))
            return;
        QStringList ruta;
        for (const rt::MenuItem* i = &item; i && i != &menu; i = i->parent_item())
            ruta.prepend(leida(i->text()));
        out.append({ruta.join(QStringLiteral(" > ")), teclas ? rt::ShortcutCode::to_text(item.shortcut()) : QString(),
                    boton ? item.toolbar_label() : QString()});
    });
    return out;
}

} // namespace

wr_qzo_cheatsheet::wr_qzo_cheatsheet()
{
    set_class_name(QStringLiteral("wr_qzo_cheatsheet"));
    define_event(QStringLiteral("ue_preopen"), [this](const rt::Args&) {
        set_title(QStringLiteral("Guía rápida de Quarzelo Contador"));
        dw_1()->set_dataobject(QStringLiteral("d_qzo_cheatsheet"));
        llenar();
        return rt::Value();
    });
}

void wr_qzo_cheatsheet::create_controls()
{
    w_zudevirare_reporte::create_controls();
    // Retrieving again reads the menu again: there is nothing to ask the database.
    dw_1()->set_script(QStringLiteral("ue_recuperar"), [this](const rt::Args&) {
        llenar();
        return rt::Value();
    });
}

void wr_qzo_cheatsheet::llenar()
{
    rt::DataWindow& dw = *dw_1();
    dw.reset();
    const m_zudevirare_frame menu;
    for (const Entrada& e : entradas(menu, inalcanzables(menu, m_zudevirare_sheet()))) {
        const int fila = dw.insert_row(0);
        dw.set_item(fila, u"ruta", e.ruta);
        dw.set_item(fila, u"teclas", e.teclas);
        dw.set_item(fila, u"boton", e.boton);
    }
    ib_ocupado = false;
    of_pagina_actual();
}

RT_REGISTER_CLASS(wr_qzo_cheatsheet);
