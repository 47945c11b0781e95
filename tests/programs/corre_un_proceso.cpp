// Started by the kill tests, to be killed at some moment of a process that writes the books:
// connects through the data source it is given, takes the company, and runs either the CSV
// import of a file or the annual closing of a year in its window, answering Yes to every
// question and saying "caja <text>" for each (SiATodo), then "fin" once the window is done.
// Arguments: data folder, configuration folder, dbparm, company, "importar" or "cerrar", and
// the file to import or the year to close.
#include "ProgramaDePrueba.h"
#include "app/globals.h"
#include "processes/w_cierre_anual.h"
#include "processes/w_importar_documentos_csv.h"
#include "win/Window.h"

#include <QComboBox>
#include <QLineEdit>

#include <cstdio>

int main(int argc, char* argv[])
{
    ProgramaDePrueba programa(argc, argv, 6);
    if (programa.fallo())
        return programa.fallo();
    if (const int fallo = programa.conectar(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4])))
        return fallo;
    const QString proceso = QString::fromLocal8Bit(argv[5]);
    const QString que = QString::fromLocal8Bit(argv[6]);

    QString hecho;
    if (proceso == u"importar") {
        auto* w = dynamic_cast<w_importar_documentos_csv*>(rt::Window::open(QStringLiteral("w_importar_documentos_csv")));
        if (!w)
            return 5;
        w->sle_archivo()->setText(que);
        hecho = w->of_importar();
        w->close();
    } else if (proceso == u"cerrar") {
        auto* w = dynamic_cast<w_cierre_anual*>(rt::Window::open(QStringLiteral("w_cierre_anual")));
        if (!w)
            return 5;
        w->ddlb_ano()->setCurrentIndex(w->ddlb_ano()->findText(que));
        hecho = w->of_generar();
        w->close();
    } else {
        return 2;
    }
    std::printf("fin %s\n", hecho.toUtf8().constData());
    std::fflush(stdout);
    qz::gn_conexion->of_desconectar();
    return hecho.isEmpty() ? 6 : 0;
}
