// Baseline for the start-up benchmark: a plain Qt main window, maximised, with a title.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setCentralWidget(new QMdiArea(&w));
    w.setWindowTitle(QStringLiteral("Ventana simple 2.25.0423a"));
    w.showMaximized();
    return app.exec();
}
