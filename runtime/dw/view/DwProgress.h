#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

namespace rt {

// Progress of long work of a DataWindow (retrieve, save): nothing for the first second, then
// a box with the count and a "Cancelar" button that keeps the program painting. step()
// answers false once the user has cancelled. The box gives the keyboard back to where it was:
// a window manager may do so by itself, but not every platform has one.
class DwProgress {
public:
    DwProgress(QWidget* parent, const QString& text, int total = 0);
    ~DwProgress();
    DwProgress(const DwProgress&) = delete;
    DwProgress& operator=(const DwProgress&) = delete;

    bool step(int done);
    // While nothing is done yet: keeps the program answering (the user's input waits until
    // the box shows) and shows the box after the first second as step does.
    bool wait();
    bool shown() const { return dialog_ != nullptr; }

private:
    void show(int done);
    QPointer<QWidget> parent_;
    QString text_;
    int total_;
    QElapsedTimer clock_;
    qint64 last_update_ = 0;
    QProgressDialog* dialog_ = nullptr;
    // Who had the keyboard before the box took it: it gets it back when the box goes.
    QPointer<QWidget> focus_before_;
    QPointer<QWidget> active_before_;
    bool cancelled_ = false;
};

} // namespace rt
