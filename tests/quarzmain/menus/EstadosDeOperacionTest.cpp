/*
 * Checks which operation menu items are greyed or hidden as the chosen company and the user's
 * rights code change. The fixture connects to a demo database, adds a second company and the user
 * 'ana', and opens a frame with two sheets, one for each kind of sheet menu. A case stores the
 * rights code when it has a company, triggers the frame's selection event with a prepared answer,
 * opens two more sheets and compares the greyed names of all five windows with one list. The cases
 * share one frame, so each starts from the state the one before it left.
 */
#include "app/globals.h"
#include "core/Application.h"
#include "core/ClassRegistry.h"
#include "db/Transaction.h"
#include "menu/Menu.h"
#include "menus_de_prueba.h"
#include "schema/GeneradorDeLibros.h"
#include "services/n_administrador_de_conexiones.h"
#include "sheets/w_zudevirare_basesheet.h"
#include "support/TestDatabase.h"
#include "testing/Answers.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Never usable: the hidden separator of Tableros and the five arrangements.
const QStringList k_siempre = {"m_1512292211", "m_tilevertical", "m_tilehorizontal", "m_layer", "m_cascade",
                               "m_arrangeicons"};
// The names must stand in menu order, because estado() collects them in that order and QStringList
// compares position by position. The six names of k_siempre are repeated here, each at its own
// place in the menus.
const QStringList k_sin_empresa = {"m_ingresodedocumentos",
                                   "m_ingresodenotasdecontabilidad",
                                   "m_integracióndesaldosdeunacuenta",
                                   "m_formularios",
                                   "m_conciliaciones",
                                   "m_notas",
                                   "m_tiposdedocumentosdelaempresa",
                                   "m_consultayreversióndedocumentos",
                                   "m_consultadedetallesdellibrodediario",
                                   "m_consultarápidadedocumentos",
                                   "m_búsquedamaestra",
                                   "m_cierremensualabrirocerrarunperíodomensual",
                                   "m_cierreanual",
                                   "m_renumerarlosdocumentosdeunperíodomensua",
                                   "m_cambiardetalles",
                                   "m_importardocumentosnodisponible",
                                   "m_eliminardocumentosdeunaimportacióncsv",
                                   "m_importardocumentosdeotraempresaconlamismaestructura",
                                   "m_tableroprincipal",
                                   "m_tablerodelcontador",
                                   "m_1512292211",
                                   "m_gráficas",
                                   "m_gráficadegastos",
                                   "m_costosygastosdeunperiodocontable",
                                   "m_mov_cta_varios_perios",
                                   "m_exportaciondedatosaexcelsolodocumentos",
                                   "m_exportaciondedatosparahojaselectrónicas",
                                   "m_tilevertical",
                                   "m_tilehorizontal",
                                   "m_layer",
                                   "m_cascade",
                                   "m_arrangeicons"};
// k_siempre with m_cambiardetalles in front. It is expected for codes 3, 4 and 5 and for a user
// without a rights row.
const QStringList k_restringido = {"m_cambiardetalles", "m_1512292211", "m_tilevertical", "m_tilehorizontal",
                                   "m_layer",           "m_cascade",    "m_arrangeicons"};

// The disabled and the hidden items of the eight menus, heads included, in menu order.
QStringList estado(const rt::Menu& menu, bool ocultas = false)
{
    QStringList out;
    for (rt::MenuItem* cabeza : menu.items()) {
        // Other menus are skipped whole, so a greyed item outside k_menus_de_operacion cannot
        // upset the comparison.
        if (!k_menus_de_operacion.contains(cabeza->name()))
            continue;
        // Reads the item's own flag, so an enabled item under a greyed head is not listed.
        auto anotar = [&](rt::MenuItem& i) {
            if (ocultas ? !i.visible() : !i.enabled())
                out.append(i.name());
        };
        // The head goes in before its descendants, which keeps the result in menu order.
        anotar(*cabeza);
        cabeza->for_each_descendant(anotar);
    }
    return out;
}

// A sheet that carries the sheet menu or the report menu, as the program's sheets do.
class w_hoja_de_prueba : public w_zudevirare_basesheet {
public:
    explicit w_hoja_de_prueba(const QString& menu) : w_zudevirare_basesheet(menu) {}
};

// Owns the database and the connection, and publishes the connection through qz::gn_conexion while
// a test runs. That global and the company and user names outlive the fixture, so TearDown has to
// reset them.
class EstadosDeOperacion : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db_.is_valid());
        ASSERT_EQ(conexion_.of_conectar_dbparm(db_.dbparm()), 1) << conexion_.of_get_mensaje().toStdString();
        qz::gn_conexion = &conexion_;
        rt::Transaction& tr = *conexion_.of_get_transaccion();
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT FIRST 1 id_empresa FROM empresas"), {}, {a_}), 0);
        ASSERT_EQ(tr.execute(QStringLiteral("INSERT INTO usuarios (id_usuario, password) VALUES ('ana', 'x')")), 0);
        // The second company lets the cases move between two ids, a_ and b_, with a different
        // rights code in each.
        qz::GeneradorDeLibros::Opciones segunda;
        segunda.nombre = QStringLiteral("Segunda Empresa, S.A.");
        segunda.nit = QStringLiteral("7654321-0");
        segunda.lineas = 24;
        qz::GeneradorDeLibros::Resultado hecha;
        QString error;
        ASSERT_TRUE(qz::GeneradorDeLibros::generar(tr, segunda, &error, &hecha)) << error.toStdString();
        b_ = hecha.id_empresa;
        ASSERT_EQ(tr.commit(), 0);

        // One class serves both names and only the menu name differs. The factories capture
        // nothing from the fixture, so they may stay in the shared registry after the test.
        auto& registro = rt::ClassRegistry::instance();
        registro.register_class(QStringLiteral("w_hoja_de_prueba"),
                                [] { return std::make_unique<w_hoja_de_prueba>(QStringLiteral("m_zudevirare_sheet")); });
        registro.register_class(QStringLiteral("w_reporte_de_prueba"),
                                [] { return std::make_unique<w_hoja_de_prueba>(QStringLiteral("m_zudevirare_reporte")); });
        marco_ = static_cast<w_marco_de_prueba*>(rt::Window::open_instance(std::make_unique<w_marco_de_prueba>()));
        ASSERT_NE(marco_.get(), nullptr);
        abrir_hojas();
    }
    void TearDown() override
    {
        // A failed ASSERT in SetUp skips the test body but not TearDown, so the frame may never
        // have been opened.
        if (w_marco_de_prueba* m = marco_.get()) {
            m->ib_salir_sin_confirmar = true;
            m->close();
        }
        // Work still queued after the close runs here, while gn_conexion still points to a live
        // connection.
        rt::Application::process_posted();
        qz::gn_conexion = nullptr;
        qz::gs_empresa.clear();
        qz::gs_usuario.clear();
    }

    // Adds one sheet of each menu kind. A failed ASSERT leaves only this helper, not its caller,
    // so the test checks the number of windows again.
    void abrir_hojas()
    {
        ASSERT_EQ(marco_->of_abrir_ventana(QStringLiteral("w_hoja_de_prueba")), 1);
        ASSERT_EQ(marco_->of_abrir_ventana(QStringLiteral("w_reporte_de_prueba")), 1);
        rt::Application::process_posted();
    }

    // The user's code for a company; null takes the row away.
    void codigo(const QString& empresa, const std::optional<QString>& derecho)
    {
        // The row is for 'ana' whatever gs_usuario holds. UPDATE OR INSERT lets one company go
        // from code 3 to 4 to 5 without a delete in between.
        rt::Transaction& tr = *conexion_.of_get_transaccion();
        const int r = derecho ? tr.execute(QStringLiteral("UPDATE OR INSERT INTO derechos (idf_empresa, idf_usuario, derecho) "
                                                          "VALUES (?, 'ana', ?)"),
                                           {empresa, *derecho})
                              : tr.execute(QStringLiteral("DELETE FROM derechos WHERE idf_empresa = ? AND idf_usuario = 'ana'"),
                                           {empresa});
        ASSERT_EQ(r, 0) << tr.sql_err_text().toStdString();
        ASSERT_EQ(tr.commit(), 0);
    }

    void seleccionar(const QString& empresa, const QString& usuario)
    {
        // The user name and the answers must be in place before the event is triggered. Choosing
        // no company also brings up a message box, which needs its own answer. The answers object
        // lives until the method ends, so it covers the whole event.
        qz::gs_usuario = usuario;
        rt::testing::Answers answers;
        answers.respond(QStringLiteral("w_seleccion_de_empresa"), empresa);
        if (empresa == u"(NULL!ID)")
            answers.box(QStringLiteral("No se ha seleccionado empresa"), 1);
        marco_->trigger_event(QStringLiteral("ue_seleccionar_empresa"));
    }

    // Declared before conexion_ and therefore destroyed after it: the connection goes away while
    // its database still exists.
    TestDatabase db_{TestDatabase::Content::Demo};
    n_administrador_de_conexiones conexion_;
    QString a_;
    QString b_;
    rt::WeakRef<w_marco_de_prueba> marco_;
};

} // namespace

TEST_F(EstadosDeOperacion, CompanyAndRightsOnTheFrameAndEverySheetAndReportWindow)
{
    // Before any company selection the items stand as created, in every menu.
    for (rt::Window* w : marco_->sheets()) {
        EXPECT_EQ(estado(*w->menu()), k_sin_empresa) << "a sheet opened with no company";
    }
    // Before a selection the frame's menu differs from the sheets' menus: besides the six names of
    // k_siempre, only m_cierreanual and m_tablerodelcontador are greyed.
    EXPECT_EQ(estado(*marco_->menu()), (QStringList{"m_cierreanual", "m_tablerodelcontador", "m_1512292211",
                                                    "m_tilevertical", "m_tilehorizontal", "m_layer", "m_cascade",
                                                    "m_arrangeicons"}));

    // The order of the rows matters. Code 4 follows code 9 to show that m_cambiardetalles is
    // greyed again after being enabled, and the last row shows that the full list returns once a
    // company has been open.
    const struct {
        const char* caso;
        QString empresa; // "(NULL!ID)": none chosen
        const char* usuario;
        std::optional<QString> codigo;
        QStringList inhabilitadas;
    } casos[] = {
        {"no company", QStringLiteral("(NULL!ID)"), "ana", std::nullopt, k_sin_empresa},
        {"code 3", a_, "ana", QStringLiteral("3"), k_restringido},
        {"to the other company, code 9", b_, "ana", QStringLiteral("9"), k_siempre},
        {"back, code 4", a_, "ana", QStringLiteral("4"), k_restringido},
        {"code 5", a_, "ana", QStringLiteral("5"), k_restringido},
        {"no code", a_, "ana", std::nullopt, k_restringido},
        {"code 9", a_, "ana", QStringLiteral("9"), k_siempre},
        {"admin, whatever the code", b_, "admin", QStringLiteral("5"), k_siempre},
        {"no company after one was open", QStringLiteral("(NULL!ID)"), "ana", std::nullopt, k_sin_empresa},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Without a company there is no row to write, and the codes stored by earlier cases stay
        // as they are.
        if (c.empresa != u"(NULL!ID)")
            codigo(c.empresa, c.codigo);
        seleccionar(c.empresa, QString::fromLatin1(c.usuario));
        // The windows open before the selection, and two opened after it, each creating its menu.
        abrir_hojas();
        // The frame, the two sheets that were open before the selection and the two opened after
        // it make five.
        QList<rt::Window*> ventanas{marco_.get()};
        ventanas += marco_->sheets();
        ASSERT_EQ(ventanas.size(), 5);
        for (rt::Window* w : ventanas) {
            SCOPED_TRACE(w->menu()->class_name().toStdString());
            EXPECT_EQ(estado(*w->menu()), c.inhabilitadas);
            EXPECT_EQ(estado(*w->menu(), true), QStringList{"m_1512292211"});
        }
        // The list is a copy, so closing the third sheet does not shift the fourth. Two sheets
        // remain, and the next case again counts 1 + 2 + 2 windows.
        const QList<rt::Window*> hojas = marco_->sheets();
        hojas[2]->close();
        hojas[3]->close();
        rt::Application::process_posted();
    }
}
