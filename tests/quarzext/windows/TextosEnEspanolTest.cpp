/*
 * Looks for English or technical words in the texts a user sees: menus, DataWindow definitions,
 * report definitions and a few dialogs. Each test gathers texts from its source and passes them to
 * en_ingles with the name of the place they stand in. Offending lines pile up in hallados, and the
 * test fails at the end with the whole list rather than at the first one. A definition or window
 * that does not load stops its test at once, as there would be nothing to read.
 */
#include "app/globals.h"
#include "core/Application.h"
#include "dw/DwDefinition.h"
#include "menu/MenuItem.h"
#include "menus/m_zudevirare_frame.h"
#include "menus/m_zudevirare_reporte.h"
#include "menus/m_zudevirare_sheet.h"
#include "reports/n_definicion_de_reporte.h"
#include "win/Window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

#include <functional>

namespace {

// English and technical words a Spanish-speaking user should not meet in the program's own
// texts, matched as written ("No" and "Error" are Spanish too, and not in the list).
const QRegularExpression k_ingles(QStringLiteral(
    "\\b(Password|password|Cancel|Folder|File|Save|Open|OK|Ok|Delete|Insert|Close|Exit|Print|Preview|Help|Search|"
    "Query|Update|Rows?|Columns?|Table|Default|Select|Login|Refresh|Filter|Sort|Edit|Copy|Paste|Settings|Warning|"
    "Browse|Loading|Success|Failed|Yes|Retrieve|DataWindow|datawindow|Null|null)\\b"));

// Texts the program keeps as they have always been written, each where it stands: the print
// item's toolbar text.
const QStringList k_como_siempre = {QStringLiteral("m_print_query: Print")};

QStringList en_ingles(const QString& donde, const QStringList& textos)
{
    QStringList out;
    for (const QString& t : textos) {
        const QString linea = donde + QStringLiteral(": ") + t;
        if (k_ingles.match(t).hasMatch() && !k_como_siempre.contains(linea))
            out << linea;
    }
    return out;
}

TEST(TextosEnEspanol, TheMenusCaptionsHelpTextsAndToolbarTexts)
{
    m_zudevirare_frame marco;
    m_zudevirare_sheet hoja;
    m_zudevirare_reporte reporte;
    QStringList hallados;
    // A std::function and not auto, because the lambda calls itself to go down the submenus.
    const std::function<void(const rt::MenuItem&)> recorrer = [&](const rt::MenuItem& item) {
        hallados << en_ingles(item.name(), {item.text(), item.microhelp(), item.toolbar_text()});
        for (const rt::MenuItem* hijo : item.items())
            recorrer(*hijo);
    };
    // The casts give the three menu types one pointer type, which the braced list needs.
    for (const rt::MenuItem* m : {static_cast<const rt::MenuItem*>(&marco), static_cast<const rt::MenuItem*>(&hoja),
                                  static_cast<const rt::MenuItem*>(&reporte)})
        recorrer(*m);
    // An item found in more than one menu with the same text would give the same line again.
    hallados.removeDuplicates();
    EXPECT_TRUE(hallados.isEmpty()) << hallados.join(u'\n').toStdString();
}

TEST(TextosEnEspanol, TheTextsOfEveryDataWindowAndEveryReportDefinition)
{
    QStringList hallados;
    const QStringList nombres = QDir(QStringLiteral(":/datawindows")).entryList({QStringLiteral("*.json")});
    // An empty or misplaced resource folder would otherwise let this half of the test pass with
    // nothing read.
    ASSERT_GT(nombres.size(), 50);
    for (QString nombre : nombres) {
        // Takes off .json, five characters; the loop copies the name so that it can be cut.
        nombre.chop(5);
        const auto def = rt::DwDefinition::load(nombre);
        ASSERT_TRUE(def) << nombre.toStdString();
        for (const rt::DwObject& o : def->objects)
            if (o.type == u"text" || o.type == u"button" || o.type == u"groupbox")
                hallados << en_ingles(nombre + u'.' + o.name, {o.properties.value(QStringLiteral("text")),
                                                               o.properties.value(QStringLiteral("tooltip"))});
    }
    for (const QString& clase : n_definicion_de_reporte::clases()) {
        const auto d = n_definicion_de_reporte::cargar(clase);
        ASSERT_TRUE(d) << clase.toStdString();
        QStringList textos{d->titulo, d->titulo_p, d->titulo_c};
        for (const auto& c : d->columnas)
            textos << c.titulo << c.titulo_oculto;
        for (const auto& p : d->parametros)
            textos << p.etiqueta << p.nombre;
        hallados << en_ingles(clase, textos);
    }
    EXPECT_TRUE(hallados.isEmpty()) << hallados.join(u'\n').toStdString();
}

// The dialogs a user meets first, as they open: title, labels, buttons, tips.
TEST(TextosEnEspanol, TheLoginAndTheSupportDialogs)
{
    QStringList hallados;
    qz::gs_usuario = QStringLiteral("admin");
    for (const char* clase : {"w_login", "w_acerca_de", "w_contrasena_sysdba", "w_contrasena_de_perfil"}) {
        rt::Window* w = rt::Window::open(QString::fromLatin1(clase));
        ASSERT_NE(w, nullptr) << clase;
        QWidget* raiz = w->widget();
        QStringList textos{raiz->windowTitle()};
        // findChildren goes down the whole tree, so texts inside nested boxes are read too.
        for (const QLabel* l : raiz->findChildren<QLabel*>())
            textos << l->text() << l->toolTip();
        for (const QAbstractButton* b : raiz->findChildren<QAbstractButton*>())
            textos << b->text() << b->toolTip();
        for (const QGroupBox* g : raiz->findChildren<QGroupBox*>())
            textos << g->title();
        for (const QLineEdit* e : raiz->findChildren<QLineEdit*>())
            textos << e->placeholderText() << e->toolTip();
        hallados << en_ingles(QString::fromLatin1(clase), textos);
        // Closed once its texts are copied; the posted work is then run before the next dialog
        // opens.
        w->close();
        rt::Application::process_posted();
    }
    qz::gs_usuario.clear();
    EXPECT_TRUE(hallados.isEmpty()) << hallados.join(u'\n').toStdString();
}

} // namespace
