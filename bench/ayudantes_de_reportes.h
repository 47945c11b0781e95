#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstring>

// `--ayudantes N` on the command line: how many helper threads the report readers use (-1 their
// default), through the variable the program reads once, on first use; so it is set before
// anything else runs. What it was set to, or empty when the option is absent.
inline QByteArray pedir_ayudantes(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--ayudantes") == 0) {
            qputenv("QZ_AYUDANTES_DE_REPORTES", argv[i + 1]);
            return argv[i + 1];
        }
    return {};
}
