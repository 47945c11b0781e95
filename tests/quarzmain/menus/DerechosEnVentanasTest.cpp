#include "app/globals.h"
#include "core/Application.h"
#include "core/ClassRegistry.h"
#include "db/Transaction.h"
#include "menu/Menu.h"
#include "menus_de_prueba.h"
#include "schema/GeneradorDeLibros.h"
#include "services/n_administrador_de_conexiones.h"
#include "reports/w_zudevirare_reporte.h"
#include "sheets/w_zudevirare_basesheet.h"
#include "support/TestDatabase.h"
#include "testing/Answers.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// What a user whose code restricts everything loses: the items of every rights routine.
const QStringList k_restringidas = {"m_exportarlosdatosdeunaempresa",
                                    "m_importarlosdatosdeunaempresa",
                                    "m_eliminarunatotalmenteunaempresa",
                                    "m_backupexterno",
                                    "m_sacarbackupexterno",
                                    "m_restaurarbackupexternocreararchivodebasededatos",
                                    "m_vaciadototaldelosdatos",
                                    "m_monedas",
                                    "m_cuentascontablesdeadministracióntributaria",
                                    "m_crearyredefinirempresas",
                                    "m_sucursalesenfuturasversiones",
                                    "m_nomenclatura",
                                    "m_cuentasbancarias",
                                    "m_documentosquemanejalaempresa",
                                    "m_períodoscontables",
                                    "m_usuarios",
                                    "m_asignacióndederechos",
                                    "m_cambiardetalles",
                                    "m_monitoreodeladministrador",
                                    "m_soporte",
                                    "m_sql"};
// What code "3" loses: the basic restriction with the export, the import and the emptying.
const QStringList k_codigo_3 = {"m_exportarlosdatosdeunaempresa",
                                "m_importarlosdatosdeunaempresa",
                                "m_eliminarunatotalmenteunaempresa",
                                "m_backupexterno",
                                "m_sacarbackupexterno",
                                "m_restaurarbackupexternocreararchivodebasededatos",
                                "m_vaciadototaldelosdatos",
                                "m_nomenclatura",
                                "m_usuarios",
                                "m_asignacióndederechos",
                                "m_cambiardetalles",
                                "m_monitoreodeladministrador",
                                "m_soporte",
                                "m_sql"};
// The basic restriction alone, what any code the rule does not name loses; the import and the
// emptying, work on the whole database, go for every restricted code.
QStringList basica()
{
    QStringList out = k_codigo_3;
    out.removeAll(QStringLiteral("m_exportarlosdatosdeunaempresa"));
    return out;
}
QStringList union_en_orden(const rt::MenuItem& menu, const QStringList& a, const QStringList& b)
{
    QStringList out;
    menu.for_each_descendant([&](rt::MenuItem& i) {
        if (a.contains(i.name()) || b.contains(i.name()))
            out.append(i.name());
    });
    return out;
}

// Never usable: the hidden separator of Tableros and the five arrangements.
const QStringList k_siempre = {"m_1512292211", "m_tilevertical", "m_tilehorizontal", "m_layer", "m_cascade",
                               "m_arrangeicons"};
const QStringList k_restringido = {"m_cambiardetalles", "m_1512292211", "m_tilevertical", "m_tilehorizontal",
                                   "m_layer",           "m_cascade",    "m_arrangeicons"};

// The items of the eight menus, heads included, that meet the condition, in menu order.
QStringList de_los_ocho(const rt::Menu& menu, const std::function<bool(const rt::MenuItem&)>& cumple)
{
    QStringList out;
    for (rt::MenuItem* cabeza : menu.items()) {
        if (!k_menus_de_operacion.contains(cabeza->name()))
            continue;
        auto anotar = [&](rt::MenuItem& i) {
            if (cumple(i))
                out.append(i.name());
        };
        anotar(*cabeza);
        cabeza->for_each_descendant(anotar);
    }
    return out;
}

// The disabled, or the hidden, items of the eight menus.
QStringList estado(const rt::Menu& menu, bool ocultas = false)
{
    return de_los_ocho(menu, [ocultas](const rt::MenuItem& i) { return ocultas ? !i.visible() : !i.enabled(); });
}

// What is disabled with no company: the company items, those created disabled and the never usable.
QStringList sin_empresa(const rt::Menu& menu)
{
    return de_los_ocho(menu, [](const rt::MenuItem& i) {
        return k_con_empresa.contains(i.name()) || k_hasta_la_primera_empresa.contains(i.name()) ||
               k_siempre.contains(i.name());
    });
}

// A sheet and a report window of the program's kinds, which carry the sheet and report menus.
class w_hoja_de_prueba : public w_zudevirare_basesheet {
public:
    w_hoja_de_prueba() { set_class_name(QStringLiteral("w_hoja_de_prueba")); }
};
class w_reporte_de_prueba : public w_zudevirare_reporte {
public:
    w_reporte_de_prueba() { set_class_name(QStringLiteral("w_reporte_de_prueba")); }
};

class DerechosEnVentanas : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db_.is_valid());
        ASSERT_EQ(conexion_.of_conectar_dbparm(db_.dbparm()), 1) << conexion_.of_get_mensaje().toStdString();
        qz::gn_conexion = &conexion_;
        rt::Transaction& tr = *conexion_.of_get_transaccion();
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT FIRST 1 id_empresa FROM empresas"), {}, {a_}), 0);
        ASSERT_EQ(tr.execute(QStringLiteral("INSERT INTO usuarios (id_usuario, password) VALUES ('ana', 'x')")), 0);
        qz::GeneradorDeLibros::Opciones segunda;
        segunda.nombre = QStringLiteral("Segunda Empresa, S.A.");
        segunda.nit = QStringLiteral("7654321-0");
        segunda.lineas = 24;
        qz::GeneradorDeLibros::Resultado hecha;
        QString error;
        ASSERT_TRUE(qz::GeneradorDeLibros::generar(tr, segunda, &error, &hecha)) << error.toStdString();
        b_ = hecha.id_empresa;
        ASSERT_EQ(tr.commit(), 0);

        registrar_ventanas_de_prueba({});
        marco_ = static_cast<w_marco_de_prueba*>(rt::Window::open_instance(std::make_unique<w_marco_de_prueba>()));
        ASSERT_NE(marco_.get(), nullptr);
        abrir_hojas_de_menu();
        for (rt::Menu* m : menus())
            al_crear_.append(inhabilitadas(*m));
    }
    void TearDown() override
    {
        if (w_marco_de_prueba* m = marco_.get()) {
            m->ib_salir_sin_confirmar = true;
            m->close();
        }
        rt::Application::process_posted();
        qz::gn_conexion = nullptr;
        qz::gs_empresa.clear();
        qz::gs_usuario.clear();
    }

    // The user's code for a company; none takes the row away.
    void codigo(const QString& empresa, const std::optional<QString>& derecho)
    {
        rt::Transaction& tr = *conexion_.of_get_transaccion();
        const int r =
            derecho ? tr.execute(QStringLiteral("UPDATE OR INSERT INTO derechos (idf_empresa, idf_usuario, derecho) VALUES (?, 'ana', ?)"),
                                 {empresa, *derecho})
                    : tr.execute(QStringLiteral("DELETE FROM derechos WHERE idf_empresa = ? AND idf_usuario = 'ana'"), {empresa});
        ASSERT_EQ(r, 0) << tr.sql_err_text().toStdString();
        ASSERT_EQ(tr.commit(), 0);
    }

    // A sheet and a report window of the frame's own menus, shown with the menus' sheet and report.
    void abrir_hojas_de_menu()
    {
        ASSERT_EQ(marco_->of_abrir_ventana(QStringLiteral("w_hoja_de_menu")), 1);
        ASSERT_EQ(marco_->of_abrir_ventana(QStringLiteral("w_reporte_de_menu")), 1);
        rt::Application::process_posted();
    }

    // A sheet and a report window that carry the program's sheet and report menus.
    void abrir_hojas()
    {
        auto& registro = rt::ClassRegistry::instance();
        registro.register_class<w_hoja_de_prueba>(QStringLiteral("w_hoja_de_prueba"));
        registro.register_class<w_reporte_de_prueba>(QStringLiteral("w_reporte_de_prueba"));
        ASSERT_EQ(marco_->of_abrir_ventana(QStringLiteral("w_hoja_de_prueba")), 1);
        ASSERT_EQ(marco_->of_abrir_ventana(QStringLiteral("w_reporte_de_prueba")), 1);
        rt::Application::process_posted();
    }

    // The frame, the sheet and the report window, in that order.
    QList<rt::Menu*> menus() const
    {
        QList<rt::Menu*> out{marco_->menu()};
        for (rt::Window* hoja : marco_->sheets())
            out.append(hoja->menu());
        return out;
    }

    // The frame's company selection, the user choosing `empresa` ("(NULL!ID)": none).
    void seleccionar(const QString& empresa, const QString& usuario)
    {
        qz::gs_usuario = usuario;
        rt::testing::Answers answers;
        answers.respond(QStringLiteral("w_seleccion_de_empresa"), empresa);
        if (empresa == u"(NULL!ID)")
            answers.box(QStringLiteral("No se ha seleccionado empresa"), 1);
        QStringList abiertas;
        for (rt::Window* hoja : marco_->sheets())
            abiertas.append(hoja->class_name());
        marco_->trigger_event(QStringLiteral("ue_seleccionar_empresa"));
        rt::Application::process_posted();
        // Another company closed the sheets of the one before: the user opens them again, and
        // they take the new company's state as the program's sheets do when they open. The same
        // company chosen again keeps them, and their menus follow it where they stand.
        if (!abiertas.isEmpty() && marco_->sheets().isEmpty()) {
            for (const QString& clase : abiertas)
                ASSERT_EQ(marco_->of_abrir_ventana(clase), 1);
            rt::Application::process_posted();
            marco_->of_aplicar_derechos(qz::gs_empresa, qz::gs_usuario);
        }
    }

    void esperar(const QStringList& esperadas)
    {
        const QList<rt::Menu*> m = menus();
        ASSERT_EQ(m.size(), 3);
        // What any of the three created disabled is left out of all three: the receivables
        // matrix is created enabled on report windows alone.
        QStringList al_crear;
        for (const QStringList& l : al_crear_)
            for (const QString& n : l)
                if (!al_crear.contains(n))
                    al_crear.append(n);
        for (qsizetype i = 0; i < m.size(); ++i)
            EXPECT_EQ(menos(inhabilitadas(*m[i]), al_crear), esperadas) << m[i]->class_name().toStdString();
    }

    TestDatabase db_{TestDatabase::Content::Demo};
    n_administrador_de_conexiones conexion_;
    QString a_;
    QString b_;
    rt::WeakRef<w_marco_de_prueba> marco_;
    QList<QStringList> al_crear_;
};

} // namespace

TEST_F(DerechosEnVentanas, EachCompanySelectionSetsTheFrameASheetAndAReportWindow)
{
    codigo(a_, QStringLiteral("5"));
    codigo(b_, QStringLiteral("9"));

    seleccionar(a_, QStringLiteral("ana"));
    esperar(k_restringidas);
    EXPECT_EQ(marco_->menu()->find(QStringLiteral("m_empresaactual"))->text(),
              QStringLiteral("Listados y estadísticas de 'Comercializadora La Demostración, S.A.'"));

    // More rights in the next company: everything comes back, in every window.
    seleccionar(b_, QStringLiteral("ana"));
    esperar({});
    EXPECT_EQ(marco_->menu()->find(QStringLiteral("m_empresaactual"))->text(),
              QStringLiteral("Listados y estadísticas de 'Segunda Empresa, S.A.'"));

    codigo(b_, QStringLiteral("3"));
    seleccionar(b_, QStringLiteral("ana"));
    esperar(k_codigo_3);

    // No company: the company items go grey, and a user without a code is held to the least.
    seleccionar(QStringLiteral("(NULL!ID)"), QStringLiteral("ana"));
    esperar(union_en_orden(*menus().first(), k_restringidas, k_con_empresa));

    // The administrator keeps everything whatever the code says.
    seleccionar(a_, QStringLiteral("admin"));
    esperar({});
}

TEST_F(DerechosEnVentanas, EachCodeGivesTheSameStatesInEveryWindow)
{
    codigo(b_, QStringLiteral("9"));
    const struct {
        const char* codigo;
        QStringList inhabilitadas;
    } casos[] = {
        {"9", {}},
        {"3", k_codigo_3},
        {"4", k_codigo_3},
        {"5", k_restringidas},
        {"2", basica()},
        {"1", basica()},
        {"", basica()},
        {"8", basica()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string("codigo '") + c.codigo + "'");
        // From a company with every right, so whatever is off was switched off by this code.
        seleccionar(b_, QStringLiteral("ana"));
        esperar({});
        codigo(a_, QString::fromUtf8(c.codigo));
        seleccionar(a_, QStringLiteral("ana"));
        esperar(c.inhabilitadas);
    }
}

TEST_F(DerechosEnVentanas, CompanyAndRightsOnTheFrameAndEverySheetAndReportWindow)
{
    // The program's own sheets, which bring their menus to the company's state as they open.
    for (rt::Window* w : marco_->sheets())
        w->close();
    rt::Application::process_posted();
    abrir_hojas();
    const QStringList apagadas_sin_empresa = sin_empresa(*marco_->menu());
    for (rt::Window* w : marco_->sheets()) {
        EXPECT_EQ(estado(*w->menu()), apagadas_sin_empresa) << "a sheet opened with no company";
    }
    EXPECT_EQ(estado(*marco_->menu()), (QStringList{"m_cierreanual", "m_tablerodelcontador", "m_1512292211",
                                                    "m_tilevertical", "m_tilehorizontal", "m_layer", "m_cascade",
                                                    "m_arrangeicons"}));

    const struct {
        const char* caso;
        QString empresa; // "(NULL!ID)": none chosen
        const char* usuario;
        std::optional<QString> codigo;
        QStringList inhabilitadas;
    } casos[] = {
        {"no company", QStringLiteral("(NULL!ID)"), "ana", std::nullopt, apagadas_sin_empresa},
        {"code 3", a_, "ana", QStringLiteral("3"), k_restringido},
        {"to the other company, code 9", b_, "ana", QStringLiteral("9"), k_siempre},
        {"back, code 4", a_, "ana", QStringLiteral("4"), k_restringido},
        {"code 5", a_, "ana", QStringLiteral("5"), k_restringido},
        {"no code", a_, "ana", std::nullopt, k_restringido},
        {"code 9", a_, "ana", QStringLiteral("9"), k_siempre},
        {"admin, whatever the code", b_, "admin", QStringLiteral("5"), k_siempre},
        {"no company after one was open", QStringLiteral("(NULL!ID)"), "ana", std::nullopt, apagadas_sin_empresa},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        if (c.empresa != u"(NULL!ID)")
            codigo(c.empresa, c.codigo);
        seleccionar(c.empresa, QString::fromLatin1(c.usuario));
        // The windows open before the selection, and two opened after it, each creating its menu.
        abrir_hojas();
        QList<rt::Window*> ventanas{marco_.get()};
        ventanas += marco_->sheets();
        ASSERT_EQ(ventanas.size(), 5);
        for (rt::Window* w : ventanas) {
            SCOPED_TRACE(w->menu()->class_name().toStdString());
            EXPECT_EQ(estado(*w->menu()), c.inhabilitadas);
            EXPECT_EQ(estado(*w->menu(), true), QStringList{"m_1512292211"});
        }
        const QList<rt::Window*> hojas = marco_->sheets();
        hojas[2]->close();
        hojas[3]->close();
        rt::Application::process_posted();
    }
}

TEST_F(DerechosEnVentanas, EachUserOnASheetsFileMenuAndOnAReportWindow)
{
    // Created disabled on a sheet's File menu: the document list, Abrir and Exit.
    const QStringList propias = {"m_new", "m_open", "m_exit"};
    const struct {
        const char* usuario;
        std::optional<QString> codigo;
        QStringList restringidas; // beyond what "admin" sees, on the sheet's File menu and a report window
    } casos[] = {
        {"admin", QStringLiteral("5"), {}},
        {"ana", QStringLiteral("9"), {}},
        {"ana", QStringLiteral("1"), basica()},
        {"ana", QStringLiteral("3"), k_codigo_3},
        {"ana", QStringLiteral("5"), k_restringidas},
        {"ana", std::nullopt, k_restringidas},
    };
    for (rt::Window* w : marco_->sheets())
        w->close();
    rt::Application::process_posted();
    abrir_hojas();
    ASSERT_EQ(marco_->sheets().size(), 2);
    seleccionar(a_, QStringLiteral("admin"));
    const QStringList del_admin = inhabilitadas(*marco_->sheets()[1]->menu());
    for (rt::Window* w : marco_->sheets())
        w->close();
    rt::Application::process_posted();

    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.usuario) + " " + (c.codigo ? c.codigo->toStdString() : "null"));
        codigo(a_, c.codigo);
        seleccionar(a_, QString::fromLatin1(c.usuario));
        // Opened under the company and the user: their rights come with the window's open.
        abrir_hojas();
        const QList<rt::Window*> hojas = marco_->sheets();
        ASSERT_EQ(hojas.size(), 2);
        rt::MenuItem* archivo = hojas[0]->menu()->item(QStringLiteral("m_file"));
        EXPECT_EQ(inhabilitadas(*archivo), union_en_orden(*archivo, propias, c.restringidas));
        for (const char* oculta : {"m_close", "m_print", "m_print_query"}) {
            EXPECT_FALSE(archivo->item(QString::fromLatin1(oculta))->visible()) << oculta;
        }
        EXPECT_EQ(menos(inhabilitadas(*hojas[1]->menu()), del_admin), c.restringidas);
        EXPECT_TRUE(menos(del_admin, inhabilitadas(*hojas[1]->menu())).isEmpty()) << "rights only take away";
        for (rt::Window* w : hojas)
            w->close();
        rt::Application::process_posted();
    }
}

TEST_F(DerechosEnVentanas, TwoSheetsAndAReportFollowEachSelectionItsCancelAndNoCompany)
{
    for (rt::Window* w : marco_->sheets())
        w->close();
    rt::Application::process_posted();
    abrir_hojas();
    ASSERT_EQ(marco_->of_abrir_ventana(QStringLiteral("w_hoja_de_prueba")), 1);
    rt::Application::process_posted();
    codigo(a_, QStringLiteral("5"));
    codigo(b_, QStringLiteral("9"));

    const QString k_a = QStringLiteral("Listados y estadísticas de 'Comercializadora La Demostración, S.A.'");
    const QString k_b = QStringLiteral("Listados y estadísticas de 'Segunda Empresa, S.A.'");
    const struct {
        const char* caso;
        QString empresa; // "": the user cancels the chooser; "(NULL!ID)": none chosen
        const char* usuario;
        QString titulo;
        bool con_sql;
        bool con_empresa;
        // The frame keeps the last company's caption with none open; sheets opened again then
        // carry the caption they are made with.
        bool titulo_en_hojas = true;
    } casos[] = {
        {"company A, code 5", a_, "ana", k_a, false, true},
        {"chooser cancelled", QString(""), "ana", k_a, false, true},
        {"company B, code 9", b_, "ana", k_b, true, true},
        {"no company", QStringLiteral("(NULL!ID)"), "ana", k_b, false, false, false},
        {"company A as admin", a_, "admin", k_a, true, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        seleccionar(c.empresa, QString::fromLatin1(c.usuario));
        const QStringList del_marco = inhabilitadas(*marco_->menu());
        EXPECT_EQ(!del_marco.contains(QStringLiteral("m_sql")), c.con_sql);
        EXPECT_EQ(!del_marco.contains(QStringLiteral("m_tablerodelcontador")), c.con_empresa);
        EXPECT_EQ(!del_marco.contains(QStringLiteral("m_ingresodedocumentos")), c.con_empresa);
        const QList<rt::Window*> hojas = marco_->sheets();
        ASSERT_EQ(hojas.size(), 3);
        for (rt::Window* w : hojas) {
            rt::Menu* m = w->menu();
            SCOPED_TRACE(w->class_name().toStdString());
            // The frame's states, with the sheet menu's own four File items.
            QStringList esperadas = del_marco;
            if (m->class_name() == u"m_zudevirare_sheet") {
                esperadas = menos(esperadas, {"m_close", "m_print", "m_print_query"});
                esperadas = union_en_orden(*m, esperadas, {"m_exit"});
            }
            EXPECT_EQ(inhabilitadas(*m), esperadas);
            if (c.titulo_en_hojas) {
                EXPECT_EQ(m->find(QStringLiteral("m_empresaactual"))->text(), c.titulo);
            }
        }
        EXPECT_EQ(marco_->menu()->find(QStringLiteral("m_empresaactual"))->text(), c.titulo);
    }
}
