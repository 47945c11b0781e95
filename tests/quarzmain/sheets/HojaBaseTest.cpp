/*
 * Exercises the life of work sheets inside the frame: their titles, their own menus, the ways they
 * leave the frame's list, and their help pages. The fixture opens a fresh frame, and the tests
 * open sheets in it by class name through abrir(). Opening leaves the title step posted, so state
 * is checked on both sides of rt::Application::process_posted(). The test sheets write what they
 * saw into the shared RegistroDeHojas, which outlives them and has to be cleared before its marks
 * mean anything.
 */
#include "app/globals.h"
#include "capturador_de_navegador.h"
#include "core/Application.h"
#include "core/FunctionRegistry.h"
#include "menu/Menu.h"
#include "services/n_zudevirare_sheetmanager.h"
#include "sheets/w_zudevirare_basesheet.h"
#include "ventanas_de_prueba.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>

#include <functional>

namespace {

class HojaBaseTest : public ::testing::Test {
protected:
    // Also called by hand from the test of the kinds of close, when a case has taken the frame
    // away, so its steps have to stand being run twice in one test. The classes are registered
    // first because sheets are later opened by name.
    void SetUp() override
    {
        registrar_hojas_de_prueba();
        // The record is one object for the whole process, so marks from an earlier test would
        // otherwise still be in it.
        RegistroDeHojas::instancia().limpiar();
        // The window is handed over to the runtime; the fixture keeps a weak reference, which
        // reads as null once the frame has closed.
        marco_ = static_cast<w_marco_de_hojas*>(rt::Window::open_instance(std::make_unique<w_marco_de_hojas>()));
        ASSERT_NE(marco(), nullptr);
        // Runs whatever opening the frame posted, so that a test's first process_posted() deals
        // with its own sheets.
        rt::Application::process_posted();
    }
    void TearDown() override
    {
        // A test may have closed the frame already, as the "frame closes" case does.
        if (w_marco_de_hojas* m = marco())
            m->close();
        // Empties the queue, so nothing posted here runs in the middle of the next test.
        rt::Application::process_posted();
    }

    w_marco_de_hojas* marco() const { return marco_.get(); }

    // Opens the class through the frame, as a menu item does; the title step is still pending.
    w_zudevirare_basesheet* abrir(const QString& clase)
    {
        // The count before opening shows that exactly one sheet was added. The new one is then
        // taken from the end of the list; the result is null if the list is empty or the class is
        // not a base sheet.
        const qsizetype antes = marco()->sheets().size();
        EXPECT_EQ(marco()->of_abrir_ventana(clase), 1);
        const QList<rt::Window*> hojas = marco()->sheets();
        EXPECT_EQ(hojas.size(), antes + 1);
        return hojas.isEmpty() ? nullptr : dynamic_cast<w_zudevirare_basesheet*>(hojas.last());
    }

    rt::WeakRef<w_marco_de_hojas> marco_;
};

} // namespace

TEST_F(HojaBaseTest, TitlesCountTheOpenSheetsOfTheClassOnceRegistered)
{
    w_zudevirare_basesheet* a1 = abrir(QStringLiteral("w_hoja_de_prueba"));
    EXPECT_EQ(a1->title(), QString()) << "titled by the posted step, not during open";
    rt::Application::process_posted();
    EXPECT_EQ(a1->title(), QStringLiteral("Hoja de prueba:1"));

    w_zudevirare_basesheet* a2 = abrir(QStringLiteral("w_hoja_de_prueba"));
    // The third sheet open but the first of its class, so its number is 1 and not 3.
    w_zudevirare_basesheet* b1 = abrir(QStringLiteral("w_hoja_sin_tag"));
    rt::Application::process_posted();
    EXPECT_EQ(a2->title(), QStringLiteral("Hoja de prueba:2"));
    EXPECT_EQ(a1->title(), QStringLiteral("Hoja de prueba:1"));
    EXPECT_EQ(b1->title(), QStringLiteral(":1")) << "counted per class; no tag, no text";

    // The number is given once: closing the first renumbers nothing, and the next is ":2" again.
    a1->close();
    // With a1 gone, a2 and a3 are the two open sheets of the class. The count for a3 is therefore
    // 2, and both sheets carry the same title.
    w_zudevirare_basesheet* a3 = abrir(QStringLiteral("w_hoja_de_prueba"));
    rt::Application::process_posted();
    EXPECT_EQ(a2->title(), QStringLiteral("Hoja de prueba:2"));
    EXPECT_EQ(a3->title(), QStringLiteral("Hoja de prueba:2"));
}

TEST_F(HojaBaseTest, EachSheetHasItsOwnSheetMenuWithTheRightsApplied)
{
    struct Llamada {
        rt::Object* menu;
        QString empresa;
        QString usuario;
    };
    // Static because the function registered below captures nothing and is not withdrawn at the
    // end of the test: a later call still finds a living list. It is cleared because its entries
    // stay from one run to the next.
    static QList<Llamada> llamadas;
    llamadas.clear();
    // Takes the place of the routine that applies the rights and notes its arguments by position:
    // menu, company, user.
    rt::FunctionRegistry::instance().register_function(QStringLiteral("f_derechos_en_menu"), [](const rt::Args& a) {
        llamadas.append({a.value(0).to_object(), a.value(1).string_or(), a.value(2).string_or()});
        return rt::Value(std::int16_t(1));
    });
    // Set before the sheets are opened, because the rights are asked for during the opening
    // itself.
    qz::gs_empresa = QStringLiteral("EMP01");
    qz::gs_usuario = QStringLiteral("contador");

    w_zudevirare_basesheet* a1 = abrir(QStringLiteral("w_hoja_de_prueba"));
    w_zudevirare_basesheet* a2 = abrir(QStringLiteral("w_hoja_de_prueba"));
    ASSERT_TRUE(a1->menu() && a2->menu());
    EXPECT_EQ(a1->menu()->class_name(), QStringLiteral("m_zudevirare_sheet"));
    EXPECT_NE(a1->menu(), a2->menu());
    EXPECT_NE(a1->menu(), marco()->menu());
    ASSERT_EQ(llamadas.size(), 2) << "during open, before the title step";
    EXPECT_EQ(llamadas[0].menu, a1->menu());
    EXPECT_EQ(llamadas[1].menu, a2->menu());
    EXPECT_EQ(llamadas[0].empresa, QStringLiteral("EMP01"));
    EXPECT_EQ(llamadas[0].usuario, QStringLiteral("contador"));
    rt::Application::process_posted();
}

TEST_F(HojaBaseTest, TheSheetManagersSlotsAreCopiedIntoTheSheetsMenu)
{
    rt::MenuItem* m_new = marco()->menu()->find(QStringLiteral("m_new"));
    // Two slots but one registered title, so one slot gets filled and the other shows what an
    // unused slot looks like. The test sheet makes slots of the same names in its own menu.
    m_new->create_item(QStringLiteral("m_hoja1"));
    m_new->create_item(QStringLiteral("m_hoja2"));
    marco()->inv_sheetmanager()->of_registrar_titulos({QStringLiteral("w_hoja_de_prueba")},
                                                      {QStringLiteral("Hojas de prueba")});

    w_zudevirare_basesheet* hoja = abrir(QStringLiteral("w_hoja_de_prueba"));
    rt::MenuItem* propio = hoja->menu()->find(QStringLiteral("m_new"));
    rt::MenuItem* uno = propio->item(QStringLiteral("m_hoja1"));
    rt::MenuItem* dos = propio->item(QStringLiteral("m_hoja2"));
    // Still blank: the slots are copied by the posted step, not while the sheet opens.
    EXPECT_EQ(uno->text(), QString());
    rt::Application::process_posted();
    EXPECT_EQ(uno->text(), QStringLiteral("Hojas de prueba"));
    EXPECT_EQ(uno->tag(), QStringLiteral("w_hoja_de_prueba"));
    EXPECT_TRUE(uno->visible());
    // The slot without a title holds the placeholder in both text and tag, and is hidden.
    EXPECT_EQ(dos->text(), QStringLiteral("<sheet2>"));
    EXPECT_EQ(dos->tag(), QStringLiteral("<sheet2>"));
    EXPECT_FALSE(dos->visible());
}

TEST_F(HojaBaseTest, EveryKindOfCloseTakesTheSheetOffTheFramesList)
{
    struct Cierre {
        const char* como;
        std::function<void(w_marco_de_hojas&, w_zudevirare_basesheet&)> cerrar;
        QList<int> hojas_al_cerrar; // as each test sheet's close saw it
    };
    // The list is what the closing sheets saw, in order. Closing the first sheet alone leaves the
    // second listed, hence {1}; closing the frame closes both, so the first to go sees 1 and the
    // other 0.
    const QList<Cierre> cierres = {
        {"ue_cerrar", [](w_marco_de_hojas&, w_zudevirare_basesheet& h) { h.trigger_event(QStringLiteral("UE_CERRAR")); },
         {1}},
        {"close box", [](w_marco_de_hojas&, w_zudevirare_basesheet& h) { h.sub_window()->close(); }, {1}},
        {"frame's ue_cerrar_hoja",
         [](w_marco_de_hojas& m, w_zudevirare_basesheet& h) {
             // The frame's command acts on the active sheet, so the first one is brought forward
             // before it is used.
             h.bring_to_top();
             ASSERT_EQ(m.active_sheet(), &h);
             EXPECT_EQ(m.ue_cerrar_hoja(), 1);
         },
         {1}},
        {"Window::close", [](w_marco_de_hojas&, w_zudevirare_basesheet& h) { h.close(); }, {1}},
        {"frame closes", [](w_marco_de_hojas& m, w_zudevirare_basesheet&) { m.close(); }, {1, 0}},
    };
    for (const Cierre& c : cierres) {
        SCOPED_TRACE(c.como);
        // Needed after a case that closed the frame. That case is now last in the list, so this
        // serves cases added behind it.
        if (!marco())
            SetUp();
        // Drops the mark left when the previous round closed its second sheet.
        RegistroDeHojas::instancia().limpiar();
        w_zudevirare_basesheet* primera = abrir(QStringLiteral("w_hoja_de_prueba"));
        w_zudevirare_basesheet* segunda = abrir(QStringLiteral("w_hoja_de_prueba"));
        rt::Application::process_posted();
        ASSERT_EQ(marco()->of_hojas_abiertas(), 2);
        // Closing destroys the sheet, so afterwards it can be asked about only through a weak
        // reference, not through primera.
        const rt::WeakRef<rt::Window> ref(primera);
        c.cerrar(*marco(), *primera);
        EXPECT_FALSE(ref.is_valid());
        EXPECT_EQ(RegistroDeHojas::instancia().hojas_al_cerrar, c.hojas_al_cerrar);
        // While the frame lives, so does the second sheet, and it is the one still counted.
        // Closing it lets the next round start from an empty frame, as the check for two open
        // sheets requires.
        if (marco()) {
            EXPECT_EQ(marco()->of_contar_hojas_de_clase(segunda), 1);
            segunda->close();
        }
        rt::Application::process_posted();
    }
}

TEST_F(HojaBaseTest, ASheetOpenedWithoutTheSheetManagerIsNotCounted)
{
    w_zudevirare_basesheet* listada = abrir(QStringLiteral("w_hoja_de_prueba"));
    // Opened directly on the frame instead of through of_abrir_ventana, so the frame does not list
    // it. Its title step counts the one listed sheet and gives 1, the same number that sheet has.
    auto* suelta = dynamic_cast<w_zudevirare_basesheet*>(rt::Window::open_sheet(QStringLiteral("w_hoja_de_prueba"), marco()));
    ASSERT_NE(suelta, nullptr);
    rt::Application::process_posted();
    EXPECT_EQ(listada->title(), QStringLiteral("Hoja de prueba:1"));
    EXPECT_EQ(suelta->title(), QStringLiteral("Hoja de prueba:1")) << "only the listed sheet counts";

    suelta->close();
    EXPECT_EQ(RegistroDeHojas::instancia().hojas_al_cerrar, QList<int>{1}) << "removing an unlisted sheet changes nothing";
    EXPECT_EQ(marco()->of_contar_hojas_de_clase(listada), 1);
    rt::Application::process_posted();
}

TEST_F(HojaBaseTest, ASheetClosedBeforeItsTitleStepRanIsLeftAlone)
{
    w_zudevirare_basesheet* hoja = abrir(QStringLiteral("w_hoja_de_prueba"));
    // The title step is still posted at this point. Had it run, the test sheet's handler would
    // have raised titulos_puestos to 1.
    hoja->close();
    rt::Application::process_posted();
    EXPECT_EQ(RegistroDeHojas::instancia().titulos_puestos, 0);
    EXPECT_EQ(marco()->of_hojas_abiertas(), 0);
}

TEST_F(HojaBaseTest, HelpOpensTheSheetsTopicPageOrTheIndex)
{
    // Has to exist before help is asked for: it catches file addresses from its construction until
    // it is destroyed.
    capturador_de_navegador navegador;
    w_zudevirare_basesheet* con_tema = abrir(QStringLiteral("w_hoja_de_prueba"));
    w_zudevirare_basesheet* sin_pagina = abrir(QStringLiteral("w_hoja_sin_tag"));
    rt::Application::process_posted();
    // Topic 0, the default, has a page of its own, tema_0.html. The other class asks for topic 77,
    // which has none, and so gets the index.
    EXPECT_EQ(con_tema->il_tema_de_ayuda, 0);
    con_tema->trigger_event(QStringLiteral("ue_ayuda"));
    sin_pagina->trigger_event(QStringLiteral("ue_ayuda"));

    ASSERT_EQ(navegador.abiertos.size(), 2);
    const QString tema = navegador.abiertos[0].toLocalFile();
    const QString indice = navegador.abiertos[1].toLocalFile();
    EXPECT_TRUE(tema.endsWith(QStringLiteral("/tema_0.html"))) << tema.toStdString();
    EXPECT_TRUE(indice.endsWith(QStringLiteral("/index.html"))) << indice.toStdString();
    // The browser gets real files, with the pages' own words and the style sheet beside them.
    for (const auto& [archivo, texto] : {std::pair{tema, QStringLiteral("Hojas de trabajo y barras de botones")},
                                          std::pair{indice, QStringLiteral("Ayuda de Quarzelo Contador")}}) {
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << archivo.toStdString();
        EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(texto));
    }
    EXPECT_TRUE(QFile::exists(QFileInfo(tema).dir().filePath(QStringLiteral("estilo.css"))));
}
