#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A print system of the test's own: a CUPS scheduler on a socket in a temporary folder with
// one CUPS-PDF queue, with the unprintable edges of a real printer, that writes its PDFs
// into that folder. It needs the scheduler, the
// CUPS-PDF driver and root (the driver's backend runs only as root); without them `motivo`
// says what is missing and nothing is started.
class CupsPdfPrivado {
public:
    CupsPdfPrivado();
    ~CupsPdfPrivado();
    CupsPdfPrivado(const CupsPdfPrivado&) = delete;
    CupsPdfPrivado& operator=(const CupsPdfPrivado&) = delete;

    // Why there is no queue, "" when it is ready.
    const QString& motivo() const { return motivo_; }
    QString socket() const { return carpeta_.filePath(QStringLiteral("cups.sock")); }
    const QString& cola() const { return cola_; }
    // The first PDF the queue wrote, waiting up to `segundos`; "" when none came.
    QString esperar_pdf(int segundos) const;
    // The scheduler's and the driver's logs, for a failure's message.
    QString bitacoras() const;

private:
    bool escribir(const QString& nombre, const QByteArray& texto);
    bool arrancar();

    QTemporaryDir carpeta_;
    QProcess cupsd_;
    QString cola_;
    QString configuracion_; // the queue's CUPS-PDF settings, beside the system's
    QString motivo_;
};
