// Started by the restore tests, to be killed at some moment of a restore: opens the restore
// window as the administrator, fills its form with the tool, the backup, the folder and the
// file name it is given, says "listo" and runs it, saying "caja <text>" for each box and "fin"
// at the end. Arguments: data folder, configuration folder, tool, backup, folder, file name.
#include "app/globals.h"
#include "backup/w_restore_firebird.h"
#include "core/Application.h"
#include "db/FirebirdEnvironment.h"
#include "dw/view/DataWindow.h"
#include "platform/Paths.h"
#include "quarzext.h"
#include "win/Responder.h"
#include "win/Window.h"

#include <QApplication>
#include <QPushButton>

#include <cstdio>

namespace {

class Aceptar : public rt::Responder {
public:
    int answer_message_box(const rt::MessageBoxRequest& r) override
    {
        std::printf("caja %s\n", r.text.toUtf8().constData());
        std::fflush(stdout);
        return 1;
    }
    bool answer_response_window(const rt::ResponseRequest&) override { return true; }
    void drive(rt::Window&) override {}
};

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    if (argc != 7)
        return 2;
    rt::Application runtime;
    Aceptar usuario;
    rt::Responder::install(&usuario);
    rt::Paths::set_data_dir(QString::fromLocal8Bit(argv[1]));
    rt::Paths::set_config_dir(QString::fromLocal8Bit(argv[2]));
    if (!rt::FirebirdEnvironment::prepare(rt::Paths::data_dir()))
        return 3;
    quarzext_load();
    qz::gs_usuario = QStringLiteral("admin");
    auto* w = dynamic_cast<w_restore_firebird*>(rt::Window::open(QStringLiteral("w_restore_firebird")));
    if (!w)
        return 4;
    rt::DataWindow& dw = *w->dw_1();
    dw.set_item(1, u"programa", QString::fromLocal8Bit(argv[3]));
    dw.set_item(1, u"backup", QString::fromLocal8Bit(argv[4]));
    dw.set_item(1, u"directorio", QString::fromLocal8Bit(argv[5]));
    dw.set_item(1, u"archivo", QString::fromLocal8Bit(argv[6]));
    std::puts("listo");
    std::fflush(stdout);
    w->boton_ejecutar()->click();
    std::puts("fin");
    std::fflush(stdout);
    w->close();
    return 0;
}
