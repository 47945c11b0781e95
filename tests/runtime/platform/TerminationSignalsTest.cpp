#include "platform/TerminationSignals.h"
#include "win/Window.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A window that says whether it holds unsaved work.
class w_con_trabajo : public rt::Window {
public:
    explicit w_con_trabajo(bool sin_guardar) : sin_guardar_(sin_guardar) { set_class_name(QStringLiteral("w_con_trabajo")); }
    bool has_unsaved_changes() const override { return sin_guardar_; }

private:
    bool sin_guardar_;
};

rt::Window* abrir(bool sin_guardar, const QString& titulo)
{
    rt::Window* w = rt::Window::open_instance(std::make_unique<w_con_trabajo>(sin_guardar));
    w->set_title(titulo);
    return w;
}

} // namespace

// What the log says when a signal ends the program: the windows whose work is thrown away.
TEST(TerminationSignals, TheReportNamesTheWindowsWithUnsavedChanges)
{
    EXPECT_EQ(rt::TerminationSignals::unsaved_report(), QStringLiteral("Ninguna ventana tenía cambios sin guardar."));
    rt::Window* guardada = abrir(false, QStringLiteral("Monedas"));
    rt::Window* pendiente = abrir(true, QStringLiteral("Documentos contables"));
    rt::Window* otra = abrir(true, QStringLiteral("Cuentas contables"));
    EXPECT_EQ(rt::TerminationSignals::unsaved_report(),
              QStringLiteral("Ventanas con cambios sin guardar, que se descartan: «Documentos contables» (w_con_trabajo), "
                             "«Cuentas contables» (w_con_trabajo)."));
    for (rt::Window* w : {guardada, pendiente, otra})
        w->close();
}
