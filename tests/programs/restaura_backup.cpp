// Started by the restore tests, to be killed at some moment of a restore: opens the restore
// window as the administrator, fills its form with the tool, the backup, the folder and the
// file name it is given, says "listo" and runs it, saying "caja <text>" for each box and "fin"
// at the end. Arguments: data folder, configuration folder, tool, backup, folder, file name.
#include "ProgramaDePrueba.h"
#include "app/globals.h"
#include "backup/w_restore_firebird.h"
#include "dw/view/DataWindow.h"
#include "win/Window.h"

#include <QPushButton>

#include <cstdio>

int main(int argc, char* argv[])
{
    ProgramaDePrueba programa(argc, argv, 6);
    if (programa.fallo())
        return programa.fallo();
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
