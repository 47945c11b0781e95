#include "app/globals.h"
#include "app/n_empresa_actual.h"
#include "core/Application.h"
#include "core/Clock.h"
#include "core/MessageObject.h"
#include "db/Transaction.h"
#include "reportparams/u_dw_parametros_de_reportes.h"
#include "reportparams/wp_basica.h"
#include "reports/n_definicion_de_reporte.h"
#include "reports/wr_definido.h"
#include "sheets/u_boton_imagen.h"
#include "support/quarzext/w_marco_para_reportes.h"
#include "support/quarzmain/ConexionDePrueba.h"
#include "testing/Answers.h"
#include "testing/FakeDesktop.h"
#include "testing/User.h"

#include <gtest/gtest.h>

#include <QDate>

using rt::testing::Answers;
using rt::testing::User;

namespace {

// The demo company open as the administrator, as after signing in.
class ParametrosPorOmisionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rt::Transaction& tr = *conexion_.transaction();
        QString mascara;
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT FIRST 1 id_empresa, nombre, nit, mascara_cuenta, idf_moneda FROM empresas"),
                                 {}, {empresa_, qz::gs_nombre_empresa, qz::gs_nit_empresa, mascara, qz::gs_moneda_empresa}),
                  0);
        qz::gs_mascara_cuenta = mascara;
        QString edicion, patron;
        n_empresa_actual::convertir_mascara(mascara, edicion, patron, &qz::gi_niveles_cuenta);
        marco_ = w_marco_para_reportes::abrir_en(empresa_);
        ASSERT_TRUE(marco_.get());
    }
    void TearDown() override
    {
        w_marco_para_reportes::cerrar_y_olvidar(marco_);
        qz::gs_mascara_cuenta.clear();
        qz::gs_moneda_empresa.clear();
        qz::gi_niveles_cuenta = 0;
    }

    ConexionDePrueba conexion_;
    rt::testing::FakeDesktop escritorio_;
    QString empresa_;
    rt::WeakRef<rt::Window> marco_;
};

// Columns whose value only the user can give: a file to read, a document or a NIT to pick.
bool pide_lo_que_no_tiene_omision(const n_definicion_de_reporte& d)
{
    for (const auto& p : d.parametros)
        if (p.requerido && (p.columna == u"archivo" || p.columna == u"documento_contable" || p.columna == u"nit"))
            return true;
    return false;
}

} // namespace

// Every report that asks for parameters runs when its window is accepted as it opens: the
// dates start on the first of this month and end today, the periods on this month, the lists
// on their first row.
TEST_F(ParametrosPorOmisionTest, EveryReportAcceptedWithItsDefaultsRuns)
{
    const QDate hoy = rt::Clock::today();
    int con_fechas = 0;
    for (const QString& clase : n_definicion_de_reporte::clases()) {
        const auto d = n_definicion_de_reporte::cargar(clase);
        ASSERT_TRUE(d) << clase.toStdString();
        if (d->parametros.isEmpty() || pide_lo_que_no_tiene_omision(*d))
            continue;
        SCOPED_TRACE(clase.toStdString());
        Answers usuario;
        QMap<QString, QString> visto;
        usuario.drive(QStringLiteral("wp_basica"), [&visto, &d](rt::Window& w) {
            auto& forma = dynamic_cast<wp_basica&>(w);
            for (const auto& p : d->parametros)
                visto.insert(p.columna, forma.dw_1()->get_item(1, p.columna).to_string());
            User::click(forma.pb_aceptar());
        });
        if (d->lado)
            rt::Application::instance().message().string_parm = QStringLiteral("C");
        wr_definido* r = w_marco_para_reportes::abrir_reporte(marco_.get(), clase);
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(usuario.all_used()) << "the parameter window was asked";
        EXPECT_TRUE(usuario.boxes().isEmpty()) << usuario.boxes().value(0).text.toStdString();
        EXPECT_FALSE(r->valores().isEmpty()) << "the report ran with the values accepted";
        if (visto.contains(QStringLiteral("fecha_inicio"))) {
            EXPECT_EQ(r->valores().value(QStringLiteral("fecha_inicio")).to_date(), QDate(hoy.year(), hoy.month(), 1));
        }
        if (visto.contains(QStringLiteral("fecha_final"))) {
            EXPECT_EQ(r->valores().value(QStringLiteral("fecha_final")).to_date(), hoy);
            ++con_fechas;
        }
        r->close();
        rt::Application::process_posted();
    }
    EXPECT_GE(con_fechas, 20) << "the listings between dates and to a cut-off date are among them";
}

// A list the report leaves optional ("Sucursal (vacía: todas)") is emptied by its last, blank
// row, chosen by the keys: the report reads no branch and lists every one of them.
TEST_F(ParametrosPorOmisionTest, AnOptionalListLeftOnItsBlankRowTakesEveryOne)
{
    const QString clase = QStringLiteral("wr_iva_debito_v2_sucursal");
    struct Visto {
        QString en_el_formulario; // the branch the form starts on
        rt::Value leida;          // the branch the report read
        int filas = 0;
    };
    const auto abrir = [&](bool en_blanco) {
        Visto visto;
        Answers usuario;
        usuario.drive(QStringLiteral("wp_basica"), [&](rt::Window& w) {
            auto& forma = dynamic_cast<wp_basica&>(w);
            visto.en_el_formulario = forma.dw_1()->get_item(1, QStringLiteral("sucursal")).to_string();
            if (en_blanco) {
                User::click(*forma.dw_1(), 1, QStringLiteral("sucursal"));
                for (int i = 1; i < forma.dw_1()->get_child(QStringLiteral("sucursal"))->row_count(); ++i)
                    User::key(*forma.dw_1(), Qt::Key_Down);
            }
            User::click(forma.pb_aceptar());
        });
        wr_definido* r = w_marco_para_reportes::abrir_reporte(marco_.get(), clase);
        EXPECT_NE(r, nullptr);
        if (!r)
            return visto;
        EXPECT_TRUE(usuario.boxes().isEmpty()) << usuario.boxes().value(0).text.toStdString();
        visto.leida = r->valores().value(QStringLiteral("sucursal"));
        visto.filas = int(r->dw_1()->row_count());
        r->close();
        rt::Application::process_posted();
        return visto;
    };
    const Visto una = abrir(false);
    const Visto todas = abrir(true);
    EXPECT_EQ(una.leida.to_string(), una.en_el_formulario) << "the list's first branch is the default";
    EXPECT_TRUE(todas.leida.is_null()) << todas.leida.to_string().toStdString();
    EXPECT_GT(todas.filas, una.filas) << "the demo's sales are in more than one branch";
}
