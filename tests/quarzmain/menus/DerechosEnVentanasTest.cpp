#include "app/globals.h"
#include "core/Application.h"
#include "db/Transaction.h"
#include "menu/Menu.h"
#include "menus_de_prueba.h"
#include "schema/GeneradorDeLibros.h"
#include "services/n_administrador_de_conexiones.h"
#include "support/TestDatabase.h"
#include "testing/Answers.h"

#include <gtest/gtest.h>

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
                                    "m_empresaactual",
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
                                "m_empresaactual",
                                "m_sql"};
// The basic restriction alone, what any code the rule does not name loses (import follows export).
QStringList basica()
{
    QStringList out = k_codigo_3;
    out.removeAll(QStringLiteral("m_exportarlosdatosdeunaempresa"));
    out.removeAll(QStringLiteral("m_importarlosdatosdeunaempresa"));
    out.removeAll(QStringLiteral("m_vaciadototaldelosdatos"));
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
        ASSERT_EQ(marco_->of_abrir_ventana(QStringLiteral("w_hoja_de_menu")), 1);
        ASSERT_EQ(marco_->of_abrir_ventana(QStringLiteral("w_reporte_de_menu")), 1);
        rt::Application::process_posted();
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

    void codigo(const QString& empresa, const QString& derecho)
    {
        rt::Transaction& tr = *conexion_.of_get_transaccion();
        ASSERT_EQ(tr.execute(QStringLiteral("UPDATE OR INSERT INTO derechos (idf_empresa, idf_usuario, derecho) VALUES (?, 'ana', ?)"),
                             {empresa, derecho}),
                  0)
            << tr.sql_err_text().toStdString();
        ASSERT_EQ(tr.commit(), 0);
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
        marco_->trigger_event(QStringLiteral("ue_seleccionar_empresa"));
    }

    void esperar(const QStringList& esperadas)
    {
        const QList<rt::Menu*> m = menus();
        ASSERT_EQ(m.size(), 3);
        for (qsizetype i = 0; i < m.size(); ++i)
            EXPECT_EQ(menos(inhabilitadas(*m[i]), al_crear_[i]), esperadas) << m[i]->class_name().toStdString();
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
