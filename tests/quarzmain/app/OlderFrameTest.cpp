/*
 * Opens w_zudevirare_frame_backup against a test database and checks its title, menu rights, news
 * list and company warnings. The fixture replaces the connection, database check and version
 * lookup, so that what remains for a test to supply is the user and the company answer, both
 * passed to start(). Events are then triggered on the frame by name, and the results are read from
 * the qz globals, the title, the news DataWindow and the boxes that Answers recorded. A test ends
 * with finish(), which closes the frame and drains the posted work.
 */
#include "app/globals.h"
#include "app/w_zudevirare_frame_backup.h"
#include "core/Application.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "menu/Menu.h"
#include "support/quarzmain/ConexionDePrueba.h"
#include "support/FunctionOverride.h"
#include "testing/Answers.h"

#include <gtest/gtest.h>

using rt::testing::Answers;

namespace {

class OlderFrameTest : public ::testing::Test {
protected:
    // The globals come before any frame is opened because the title is built from them. A failed
    // query here is fatal, so googletest skips the test body rather than run it with an empty
    // company.
    void SetUp() override
    {
        qz::gs_version = QStringLiteral("2.25.0423a");
        qz::gs_titulo_programa = QStringLiteral("Quarzelo Contador");
        rt::Transaction* tr = conexion_.transaction();
        ASSERT_EQ(tr->select_into(QStringLiteral("SELECT FIRST 1 id_empresa, nombre FROM empresas"), {},
                                  {rt::Into(empresa_), rt::Into(nombre_)}),
                  0);
    }
    // The login override and the chooser answer are locals, so they end when this returns. The
    // posted work is therefore run here, while both still apply; a test that triggers the chooser
    // again must bring its own Answers.
    w_zudevirare_frame_backup* start(const QString& user, const QString& answer)
    {
        FunctionOverride login(QStringLiteral("f_ingreso_de_usuario"), [user](const rt::Args&) { return rt::Value(user); });
        Answers answers;
        answers.respond(QStringLiteral("w_seleccion_de_empresa"), answer);
        auto* frame = dynamic_cast<w_zudevirare_frame_backup*>(rt::Window::open(QStringLiteral("w_zudevirare_frame_backup")));
        EXPECT_NE(frame, nullptr);
        rt::Application::process_posted();
        return frame;
    }
    void finish(w_zudevirare_frame_backup* frame)
    {
        // Set before close(), because no answer to an exit question is queued here.
        frame->ib_salir_sin_confirmar = true;
        frame->close();
        rt::Application::process_posted();
    }

    // Declared first, so destroyed last: the overrides below are removed while the connection
    // still exists.
    ConexionDePrueba conexion_;
    QString empresa_, nombre_;
    // As members these are in place before SetUp and last for the whole test. The empty version
    // text means there is no newer version to announce.
    FunctionOverride conectar_{QStringLiteral("f_conexion_inicial"), [](const rt::Args&) { return rt::Value(std::int16_t(1)); }};
    FunctionOverride revisar_{QStringLiteral("f_revisar_base_de_datos"), [](const rt::Args&) { return rt::Value(); }};
    FunctionOverride version_{QStringLiteral("f_ultima_version"), [](const rt::Args&) { return rt::Value(QString()); }};
};

} // namespace

TEST_F(OlderFrameTest, StartUpTitlesAndTheSimpleRightsRule)
{
    // The capital in "Admin" is the point: the three menu items below must be disabled for it,
    // although it differs from "admin" by case alone.
    auto* frame = start(QStringLiteral("Admin"), empresa_);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->title(), QStringLiteral("Quarzelo Contador (2.25.0423a ) ") + nombre_ + QStringLiteral("  [Admin ] "));
    for (const char* item : {"m_usuarios", "m_eliminarunatotalmenteunaempresa", "m_sql"})
        EXPECT_FALSE(frame->menu()->find(QString::fromLatin1(item))->enabled()) << item << ": only \"admin\" exactly keeps it";

    Answers none;
    // "(NULL!ID)" is the chooser's answer for no company, unlike an empty answer, which keeps the
    // current one. The name then drops out of the title, and the spaces on either side of it
    // remain, which gives three in a row.
    none.respond(QStringLiteral("w_seleccion_de_empresa"), QStringLiteral("(NULL!ID)"));
    frame->trigger_event(QStringLiteral("ue_seleccionar_empresa"));
    EXPECT_TRUE(qz::gs_empresa.isEmpty());
    EXPECT_EQ(frame->title(), QStringLiteral("Quarzelo Contador (2.25.0423a )   [Admin ] "));

    // It has no side windows: those events reach nothing.
    frame->trigger_event(QStringLiteral("ue_ventana_mensajes_abrir"));
    frame->trigger_event(QStringLiteral("ue_ventana_mastersearch_abrir"));
    EXPECT_EQ(rt::Window::find_open(QStringLiteral("w_mensajes")), nullptr);
    EXPECT_EQ(rt::Window::find_open(QStringLiteral("w_mastersearch")), nullptr);
    finish(frame);
}

TEST_F(OlderFrameTest, NewsListPlacementToggleAndLinks)
{
    rt::Transaction* tr = conexion_.transaction();
    ASSERT_EQ(tr->execute(QStringLiteral("INSERT INTO noticias (id_noticia, titulo, link, fecha) VALUES ('N1', 'Uno', "
                                         "'https://ejemplo.invalid/1', '2026-01-02')")),
              0)
        << tr->sql_err_text().toStdString();
    ASSERT_EQ(tr->execute(QStringLiteral("INSERT INTO noticias (id_noticia, titulo, link, fecha) VALUES ('N2', 'Dos', NULL, "
                                         "'2026-01-01')")),
              0);
    tr->commit();
    auto* frame = start(QStringLiteral("admin"), empresa_);
    ASSERT_NE(frame, nullptr);
    rt::DataWindow* dw = frame->dw_m();
    EXPECT_FALSE(dw->is_visible());
    frame->trigger_event(QStringLiteral("ue_noticias_toggle"));
    EXPECT_TRUE(dw->is_visible());
    frame->trigger_event(QStringLiteral("ue_noticias_toggle"));
    EXPECT_FALSE(dw->is_visible());

    // The state is made Normal first, so that the move and resize act on an ordinary window rather
    // than a maximized one.
    frame->set_window_state(rt::WindowState::Normal);
    frame->move(0, 0);
    // The list's width is set before the frame is resized, since the placement depends on it:
    // 20000 - 3000 - 16900 leaves 100 units at the right edge. The checks allow 8 units either
    // way.
    dw->resize(3000, dw->height());
    frame->resize(20000, 9000);
    EXPECT_NEAR(dw->x(), 16900, 8);
    EXPECT_NEAR(dw->height(), 4300, 8);

    QStringList opened;
    FunctionOverride abrir(QStringLiteral("f_abrir_url"), [&](const rt::Args& a) {
        opened.append(a.value(0).to_string());
        return rt::Value();
    });
    // The clicks below rely on the order of the rows: N1, with the later date and a link, is row
    // 1, and N2, whose link is NULL, is row 2.
    dw->trigger_event(QStringLiteral("ue_recuperar"));
    ASSERT_EQ(dw->row_count(), 2);
    auto click = [&](const char* event, int row, const char* object) {
        dw->trigger_event(QString::fromLatin1(event), {std::int32_t(0), std::int32_t(0), std::int32_t(row), QString::fromLatin1(object)});
    };
    // Three clicks that must open nothing: a column other than link, row 0 (no row), and a row
    // whose link is NULL.
    click("clicked", 1, "titulo");
    click("clicked", 0, "link");
    click("clicked", 2, "link"); // no address
    EXPECT_TRUE(opened.isEmpty());
    click("clicked", 1, "link");
    EXPECT_EQ(opened, QStringList{"https://ejemplo.invalid/1"});
    {
        Answers answers;
        // The first box must show the address and is answered 2 (No); the second is answered 1
        // (Yes). One address was already opened by the single click, so the count stays at 1 and
        // then becomes 2.
        answers.box(QStringLiteral("https://ejemplo.invalid/1"), 2).box(1);
        click("doubleclicked", 1, "titulo");
        EXPECT_EQ(opened.size(), 1) << "No leaves everything as it was";
        click("doubleclicked", 1, "titulo");
        EXPECT_EQ(opened.size(), 2);
        EXPECT_EQ(answers.boxes()[0].title, QStringLiteral("Visitar sitio"));
        EXPECT_EQ(answers.boxes()[0].default_button, 1);
    }
    finish(frame);
}

TEST_F(OlderFrameTest, ItsTwoWarningsOnlyWithItsOwnMenuPath)
{
    auto* frame = start(QStringLiteral("admin"), empresa_);
    ASSERT_NE(frame, nullptr);
    auto uno = [](const rt::Args&) { return rt::Value(std::int16_t(1)); };
    // The frame's grave checks are not the older frame's: answering them changes nothing here.
    FunctionOverride c1(QStringLiteral("f_operaciones_con_cuenta_error"), uno);
    FunctionOverride c2(QStringLiteral("f_tipos_de_documento_con_sucursal_ajena"), uno);
    FunctionOverride c3(QStringLiteral("f_documentos_con_sucursal_ajena"), uno);
    FunctionOverride c4(QStringLiteral("f_tipos_de_documento_con_cuenta_bancaria_ajena"), uno);
    FunctionOverride c5(QStringLiteral("f_hay_documentos_descuadrados"), [](const rt::Args&) { return rt::Value(true); });
    FunctionOverride c6(QStringLiteral("f_operaciones_en_cuentas_totalizadoras"), [](const rt::Args&) { return rt::Value(std::int32_t(2)); });
    Answers answers;
    // The empty answer keeps the open company and loads it again, which runs the checks. Two boxes
    // are queued, for c5 and c6; c1 to c4 also report problems but must add none.
    answers.respond(QStringLiteral("w_seleccion_de_empresa"), QString()).box(1).box(1);
    frame->trigger_event(QStringLiteral("ue_seleccionar_empresa"));
    QStringList seen;
    for (const auto& b : answers.boxes())
        seen.append(b.title + QStringLiteral(" / ") + b.text);
    // The whole list is compared, so an extra, missing or reordered box fails. The 2 returned by
    // c6 does not appear in its text.
    EXPECT_EQ(seen, (QStringList{
        "Advertencia / Esta empresa tiene documentos contables descuadrados.  Puede consultar Reportes -> Monitoreo del "
        "administrador -> Errores y validaciones -> Errores de asientos descuadrados",
        "Advertencia / Esta empresa tiene operaciones contables en cuentas totalizadoras.  Puede consultar Reportes -> "
        "Monitoreo del administrador -> Errores y validaciones -> Errores de cuentas totalizadoras",
    }));
    finish(frame);
}
