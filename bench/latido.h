#pragma once

#include "dw/view/DataWindow.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

// When the preview first paints rows of the report, counted from the start of the retrieve.
class PrimeraPagina : public QObject {
public:
    PrimeraPagina(const rt::DataWindow& dw, const QElapsedTimer& reloj) : dw_(dw), reloj_(reloj) {}
    double segundos = -1;
    int filas = 0;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::Paint && segundos < 0 && dw_.row_count() > 0) {
            segundos = reloj_.elapsed() / 1000.0;
            filas = dw_.row_count();
        }
        return QObject::eventFilter(objeto, evento);
    }

private:
    const rt::DataWindow& dw_;
    const QElapsedTimer& reloj_;
};

// A timer of the program every 20 ms: how often it ran and the longest time between two runs.
class Latido {
public:
    Latido()
    {
        QObject::connect(&reloj_, &QTimer::timeout, [this] {
            const qint64 ahora = desde_.elapsed();
            if (ahora - ultimo_ > hueco_mayor) {
                hueco_mayor = ahora - ultimo_;
                hueco_hasta = ahora;
            }
            ultimo_ = ahora;
            ++latidos;
        });
        desde_.start();
        reloj_.start(20);
    }
    // The gap still open counts as well.
    qint64 hueco() const { return std::max(hueco_mayor, desde_.elapsed() - ultimo_); }
    int latidos = 0;
    qint64 hueco_mayor = 0;
    qint64 hueco_hasta = 0; // when the longest gap ended, in ms from the start

private:
    QTimer reloj_;
    QElapsedTimer desde_;
    qint64 ultimo_ = 0;
};


// A probe from outside the window's thread: every 20 ms another thread asks the window's thread
// to run a call and waits until it has, as a screen reader's request waits for its answer.
// The longest wait is how long the window could not answer.
class Sonda {
public:
    Sonda() : hilo_([this] { sondear(); }) {}
    ~Sonda()
    {
        fin_ = true;
        hilo_.join();
    }
    Sonda(const Sonda&) = delete;
    Sonda& operator=(const Sonda&) = delete;
    qint64 espera_mayor() const { return mayor_.load(); }

private:
    void sondear()
    {
        using reloj = std::chrono::steady_clock;
        while (!fin_) {
            auto respondida = std::make_shared<std::atomic<bool>>(false);
            const auto desde = reloj::now();
            QMetaObject::invokeMethod(QCoreApplication::instance(), [respondida] { *respondida = true; }, Qt::QueuedConnection);
            while (!*respondida && !fin_)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(reloj::now() - desde).count();
            if (*respondida && ms > mayor_)
                mayor_ = ms;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    std::atomic<bool> fin_{false};
    std::atomic<qint64> mayor_{0};
    std::thread hilo_;
};
