/*
 * Moves the log to a temporary file, noting the earlier path first so the destructor can return to
 * it.
 */
#include "registro_de_prueba.h"

#include "core/LogFile.h"

#include <gtest/gtest.h>

#include <QFile>

RegistroDePrueba::RegistroDePrueba() : previous_(rt::LogFile::path())
{
    EXPECT_TRUE(rt::LogFile::start(dir_.filePath(QStringLiteral("quarzelo.log"))));
}

RegistroDePrueba::~RegistroDePrueba()
{
    rt::LogFile::stop();
    // With no earlier path there is nothing to resume: logging stays stopped.
    if (!previous_.isEmpty())
        rt::LogFile::start(previous_);
}

QString RegistroDePrueba::text() const
{
    QFile f(dir_.filePath(QStringLiteral("quarzelo.log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
