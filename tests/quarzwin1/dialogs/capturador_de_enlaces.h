#pragma once

#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Stands in for the user's browser: every address handed to the desktop is written down here
// instead of opening a browser.
class capturador_de_enlaces : public QObject {
    Q_OBJECT
public:
    capturador_de_enlaces()
    {
        for (const QString& esquema : esquemas())
            QDesktopServices::setUrlHandler(esquema, this, "abrir");
    }
    ~capturador_de_enlaces() override
    {
        for (const QString& esquema : esquemas())
            QDesktopServices::unsetUrlHandler(esquema);
    }

    QStringList abiertos;

public slots:
    void abrir(const QUrl& url) { abiertos << url.toString(); }

private:
    static QStringList esquemas()
    {
        return {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("javascript"), QStringLiteral("file"),
                QStringLiteral("data"), QStringLiteral("ftp"), QStringLiteral("mailto")};
    }
};
