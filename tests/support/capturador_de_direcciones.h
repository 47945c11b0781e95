/*
 * Registers itself with QDesktopServices for a fixed set of URL schemes and appends each address
 * it receives to abiertas, in order of arrival. The handlers last as long as the object, and the
 * destructor removes them using the same list of schemes.
 */
#pragma once

#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Stands in for the user's browser: the addresses handed to the desktop are written down.
class capturador_de_direcciones : public QObject {
    Q_OBJECT
public:
    capturador_de_direcciones()
    {
        // Qt calls the handler by its name as text, so renaming abrir or making it an ordinary
        // method would break this without a compile error.
        for (const QString& esquema : esquemas())
            QDesktopServices::setUrlHandler(esquema, this, "abrir");
    }
    ~capturador_de_direcciones() override
    {
        for (const QString& esquema : esquemas())
            QDesktopServices::unsetUrlHandler(esquema);
    }

    QStringList abiertas;

public slots:
    void abrir(const QUrl& url) { abiertas << url.toString(); }

private:
    static QStringList esquemas()
    {
        return {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"), QStringLiteral("ftp"),
                QStringLiteral("javascript"), QStringLiteral("mailto")};
    }
};
