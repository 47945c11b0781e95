#include "app/globals.h"
#include "app/w_zudevirare_frame.h"
#include "core/Application.h"
#include "core/ClassRegistry.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "reports/w_zudevirare_reporte.h"
#include "reports/wr_definido.h"
#include "schema/GeneradorDeLibros.h"
#include "sheets/w_catalogo_base.h"
#include "sheets/vo_botones_reportes.h"
#include "sheets/u_boton_imagen.h"
#include "support/consulta_lenta.h"
#include "support/quarzext/UsuarioDeParametros.h"
#include "support/quarzext/w_marco_para_reportes.h"
#include "support/quarzmain/ConexionDePrueba.h"
#include "testing/FakeDesktop.h"
#include "testing/User.h"
#include "threads/ReadThreads.h"

#include <gtest/gtest.h>

#include <QTimer>

namespace {

// A report whose query keeps the database busy for half a minute before its rows.
class w_reporte_muy_lento : public w_zudevirare_reporte {
public:
    w_reporte_muy_lento()
    {
        set_class_name(QStringLiteral("w_reporte_muy_lento"));
        define_event(QStringLiteral("ue_preopen"), [this](const rt::Args&) {
            set_title(QStringLiteral("Reporte lento"));
            dw_1()->create(definicion_lenta());
            ia_argumentos = {std::int32_t(30000), std::int32_t(0)};
            return rt::Value();
        });
    }
};

// Attachments to the test's database, the program's own included.
std::int64_t conexiones(rt::Transaction& tr)
{
    tr.commit(); // the monitoring tables are read once per transaction
    rt::Value n;
    EXPECT_EQ(tr.select_into(QStringLiteral("SELECT COUNT(*) FROM mon$attachments WHERE mon$system_flag = 0"), {}, {n}), 0)
        << tr.sql_err_text().toStdString();
    return n.int_or(-1);
}

// While a report's query keeps the database busy, the program goes on: a catalogue opens with
// its rows and a query answers, because the report reads on an attachment of its own. That
// attachment only reads, and it goes when the report is closed, its query cancelled.
TEST(ConexionDelReporte, TheProgramKeepsWorkingWhileAReportLoadsAndTheReportsAttachmentEndsWithIt)
{
    ConexionDePrueba conexion;
    rt::testing::FakeDesktop escritorio;
    rt::Transaction& programa = *conexion.transaction();
    rt::Value empresa;
    ASSERT_EQ(programa.select_into(QStringLiteral("SELECT MIN(id_empresa) FROM empresas"), {}, {empresa}), 0);
    qz::gs_empresa = empresa.to_string();
    rt::ClassRegistry::instance().register_class<w_reporte_muy_lento>(QStringLiteral("w_reporte_muy_lento"));
    rt::WeakRef<rt::Window> marco(w_marco_para_reportes::abrir());
    ASSERT_TRUE(marco.get());
    const std::int64_t antes = conexiones(programa);

    auto* frame = dynamic_cast<w_zudevirare_frame*>(marco.get());
    ASSERT_EQ(frame->of_abrir_ventana(QStringLiteral("w_reporte_muy_lento")), 1);
    rt::Application::process_posted();
    rt::WeakRef<w_zudevirare_reporte> reporte(dynamic_cast<w_zudevirare_reporte*>(frame->sheets().last()));
    ASSERT_TRUE(reporte.get());
    rt::Transaction* propia = reporte->of_transaccion_de_reporte();
    ASSERT_NE(propia, &programa);
    EXPECT_TRUE(propia->read_only);
    EXPECT_EQ(propia->execute(QStringLiteral("UPDATE empresas SET nombre = nombre")), -1) << "it only reads";
    propia->rollback();
    EXPECT_EQ(conexiones(programa), antes + 1);

    // Once the report's query is in the database, the program works and then closes the report.
    bool visto = false;
    int cuentas = 0;
    std::int64_t durante = 0;
    int consulta = -1;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (visto || !reporte.get() || !propia->is_lent())
            return;
        visto = true;
        rt::Value n;
        consulta = programa.select_into(QStringLiteral("SELECT COUNT(*) FROM empresas"), {}, {n});
        durante = conexiones(programa);
        if (auto* catalogo = dynamic_cast<w_catalogo_base*>(rt::Window::open(QStringLiteral("w_cuentas_contables")))) {
            cuentas = catalogo->dw_1()->row_count();
            catalogo->close();
        }
        reporte->close();
    });
    vigia.start(20);
    rt::testing::User::click(reporte->uo_botones()->boton(1));
    rt::Application::process_posted();
    vigia.stop();

    ASSERT_TRUE(visto) << "the report's query never ran on its own attachment";
    EXPECT_EQ(consulta, 0) << programa.sql_err_text().toStdString();
    EXPECT_GT(cuentas, 0) << "the catalogue opened with its rows";
    EXPECT_EQ(durante, antes + 1);
    EXPECT_EQ(reporte.get(), nullptr) << "closing the report cancelled its query";
    EXPECT_EQ(conexiones(programa), antes) << "the report's attachment went with it";
    w_marco_para_reportes::cerrar(marco);
    rt::Application::process_posted();
}

// Closing the ledger's window while its rows arrive ends the read on every thread shape (the
// reader alone, and with helpers sorting and writing): the window goes at once and so does its
// attachment.
TEST(ConexionDelReporte, ClosingALedgerWhileItIsReadEndsItWithItsAttachment)
{
    ConexionDePrueba conexion(TestDatabase::Content::Schema);
    rt::testing::FakeDesktop escritorio;
    rt::Transaction& programa = *conexion.transaction();
    qz::GeneradorDeLibros::Opciones o;
    o.lineas = 60000;
    QString error;
    ASSERT_TRUE(qz::GeneradorDeLibros::generar(programa, o, &error)) << error.toStdString();
    ASSERT_EQ(programa.commit(), 0);
    rt::Value empresa, desde, hasta;
    ASSERT_EQ(programa.select_into(QStringLiteral("SELECT MIN(id_empresa) FROM empresas"), {}, {empresa}), 0);
    ASSERT_EQ(programa.select_into(QStringLiteral("SELECT FIRST 1 id_periodo_mensual FROM v_periodos_ordenados "
                                                  "WHERE idf_empresa = ? ORDER BY orden"),
                                   {empresa}, {desde}),
              0);
    ASSERT_EQ(programa.select_into(QStringLiteral("SELECT FIRST 1 id_periodo_mensual FROM v_periodos_ordenados "
                                                  "WHERE idf_empresa = ? ORDER BY orden DESC"),
                                   {empresa}, {hasta}),
              0);
    rt::WeakRef<rt::Window> marco(w_marco_para_reportes::abrir_en(empresa.to_string()));
    ASSERT_TRUE(marco.get());
    const std::int64_t antes = conexiones(programa);
    for (const int ayudantes : {0, 4}) {
        SCOPED_TRACE(ayudantes);
        rt::ReadThreads::set_helpers(ayudantes);
        UsuarioDeParametros usuario;
        usuario.aceptar({{"periodo_inicio", desde.to_string()}, {"periodo_final", hasta.to_string()}});
        // The window closes as soon as it shows rows while more are read.
        bool cerrada = false;
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            auto* frame = dynamic_cast<w_zudevirare_frame*>(marco.get());
            auto* r = frame && !frame->sheets().isEmpty() ? dynamic_cast<wr_definido*>(frame->sheets().last()) : nullptr;
            if (cerrada || !r || !r->ib_ocupado || r->dw_1()->row_count() == 0)
                return;
            cerrada = true;
            r->close();
        });
        vigia.start(5);
        wr_definido* r = w_marco_para_reportes::abrir_reporte(marco.get(), QStringLiteral("wr_libro_mayor_con_acumulado"));
        vigia.stop();
        rt::Application::process_posted();
        EXPECT_TRUE(cerrada) << "the rows never came while the ledger was read";
        EXPECT_EQ(r, nullptr);
        EXPECT_EQ(conexiones(programa), antes) << "the report's attachment went with it";
    }
    rt::ReadThreads::set_helpers(-1);
    w_marco_para_reportes::cerrar_y_olvidar(marco);
}

} // namespace
