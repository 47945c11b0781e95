#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Runs one of Firebird's tools (gbak, gfix) and waits for it: its exit code, or -1 when it
// crashed or did not end within the wait. Its output and errors, merged, go to `salida`. By
// default it runs with this process's Firebird folders, as the program runs its tools. Free of
// the test framework: the program that makes the tests' template runs it too.
int correr_herramienta(const QString& programa, const QStringList& argumentos, QByteArray* salida,
                       const QProcessEnvironment& entorno = {}, int espera_ms = 300000);
