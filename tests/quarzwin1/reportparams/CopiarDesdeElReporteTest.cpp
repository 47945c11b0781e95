/*
 * Opens the clipboard window from a report sheet in two ways, button 9 of the report's bar and
 * Ctrl+9, and checks that both hand it the report's own DataWindow and copy the same text. The
 * frame and the report are small subclasses defined here; the report fills its rows in ue_preopen,
 * so they are there when the sheet is up. Posted work is run with process_posted after each
 * opening or click, before anything is checked.
 */
#include "reportparams/w_salvar_datawindow_clipboard.h"

#include "app/w_zudevirare_frame.h"
#include "core/Application.h"
#include "core/ClassRegistry.h"
#include "dw/view/DataWindow.h"
#include "reports/w_zudevirare_reporte.h"
#include "sheets/u_boton_imagen.h"
#include "sheets/vo_botones_reportes.h"
#include "testing/FakeDesktop.h"
#include "testing/User.h"

#include <gtest/gtest.h>

using rt::testing::User;

namespace {

// The program's frame without its start-up routine, closing without asking.
class w_marco_para_copiar : public w_zudevirare_frame {
public:
    w_marco_para_copiar()
    {
        ib_salir_sin_confirmar = true;
        define_event(QStringLiteral("ue_postopen"), [](const rt::Args&) { return rt::Value(); });
    }
};

// A report of two rows made in memory on the test report definition.
class w_reporte_para_copiar : public w_zudevirare_reporte {
public:
    w_reporte_para_copiar()
    {
        set_class_name(QStringLiteral("w_reporte_para_copiar"));
        define_event(QStringLiteral("ue_preopen"), [this](const rt::Args&) {
            set_title(QStringLiteral("Saldos"));
            rt::DataWindow& dw = *dw_1();
            dw.set_dataobject(QStringLiteral("d_prueba_reporte"));
            for (const char* cuenta : {"1.01", "1.02"}) {
                const int fila = dw.insert_row(0);
                dw.set_item(fila, u"clase", QStringLiteral("A"));
                dw.set_item(fila, u"cuenta", QString::fromLatin1(cuenta));
                // The tab inside the value has to come out as a space, or a copied row would show
                // one field too many; the text expected below reads "Caja chica".
                dw.set_item(fila, u"nombre", QStringLiteral("Caja\tchica"));
                dw.set_item(fila, u"saldo", *rt::Decimal::parse(QStringLiteral("1234.5")));
            }
            // Inserting and setting items marks the rows as new; clearing those marks makes them
            // look like retrieved data.
            dw.reset_update();
            return rt::Value();
        });
    }
};

} // namespace

// Button 9 of the report's bar and Ctrl+9 on the report open the window on the report's data.
TEST(CopiarDesdeElReporteTest, ElBotonNueveYCtrlNueveAbrenLaVentanaConElReporte)
{
    rt::testing::FakeDesktop escritorio;
    // Registered before open_sheet, which is given the class only by its name.
    rt::ClassRegistry::instance().register_class<w_reporte_para_copiar>(QStringLiteral("w_reporte_para_copiar"));
    rt::WeakRef<rt::Window> marco = rt::Window::open_instance(std::make_unique<w_marco_para_copiar>());
    ASSERT_TRUE(marco.get());
    marco->resize(6000, 3600);
    rt::Application::process_posted();
    auto* reporte = dynamic_cast<w_zudevirare_reporte*>(
        rt::Window::open_sheet(QStringLiteral("w_reporte_para_copiar"), marco.get(), {}, rt::ArrangeOpen::Original));
    ASSERT_NE(reporte, nullptr);
    rt::Application::process_posted();

    const std::function<void()> maneras[] = {
        [&] { User::click(reporte->uo_botones()->boton(9)); },
        [&] { User::key(*reporte->dw_1(), Qt::Key_9, Qt::ControlModifier); },
    };
    for (const auto& abrir : maneras) {
        abrir();
        rt::Application::process_posted();
        auto* w = dynamic_cast<w_salvar_datawindow_clipboard*>(rt::Window::find_open(QStringLiteral("w_salvar_datawindow_clipboard")));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->idw_origen(), reporte->dw_1());
        // clase is filled too but is not listed: the three rows are cuenta, nombre and saldo.
        ASSERT_EQ(w->dw_1()->row_count(), 3);
        User::click(*w, QStringLiteral("cb_salvar"));
        rt::Application::process_posted();
        EXPECT_EQ(rt::Window::find_open(QStringLiteral("w_salvar_datawindow_clipboard")), nullptr);
        EXPECT_EQ(escritorio.clipboard(), QStringLiteral("cuenta\tnombre\tsaldo\n1.01\tCaja chica\t1234.50\n1.02\tCaja chica\t1234.50"));
        // Emptied so that the second way cannot pass on the text left by the first.
        escritorio.set_clipboard_text(QString());
    }
    reporte->close();
    // w_mensajes may or may not be open here, so it is looked up by name and closed only if found,
    // before the frame.
    if (rt::Window* lateral = rt::Window::find_open(QStringLiteral("w_mensajes")))
        lateral->close();
    marco->close();
    rt::Application::process_posted();
}
