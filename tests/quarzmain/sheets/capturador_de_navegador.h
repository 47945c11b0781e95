#pragma once

#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Stands in for the user's browser: the files the program hands to the desktop are written
// down here instead of opening a browser.
class capturador_de_navegador : public QObject {
    Q_OBJECT
public:
    capturador_de_navegador() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "abrir"); }
    ~capturador_de_navegador() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    QList<QUrl> abiertos;

public slots:
    void abrir(const QUrl& url) { abiertos << url; }
};
