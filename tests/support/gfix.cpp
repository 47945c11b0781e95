#include "support/gfix.h"

#include "db/FirebirdEnvironment.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace {

QByteArray validar(const QString& archivo)
{
    QProcess gfix;
    gfix.setProcessEnvironment(rt::FirebirdEnvironment::tool_environment());
    gfix.setProcessChannelMode(QProcess::MergedChannels);
    gfix.start(QStringLiteral("/usr/bin/gfix"), {QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-user"),
                                                 QStringLiteral("SYSDBA"), archivo});
    EXPECT_TRUE(gfix.waitForFinished(300000));
    EXPECT_EQ(gfix.exitCode(), 0);
    return gfix.readAll().trimmed();
}

// Only the orphan pages' count: "Summary of validation errors" and one line of page warnings.
bool solo_paginas_huerfanas(const QByteArray& salida)
{
    QList<QByteArray> lineas;
    for (const QByteArray& linea : salida.split('\n'))
        if (!linea.trimmed().isEmpty())
            lineas.append(linea.trimmed());
    return lineas.size() == 2 && lineas[0] == "Summary of validation errors" && lineas[1].startsWith("Number of database page warnings");
}

} // namespace

void revisar_archivo_con_gfix(const QString& archivo, FinDelEscritor fin)
{
    const QByteArray salida = validar(archivo);
    if (salida.isEmpty())
        return;
    if (fin == FinDelEscritor::matado && solo_paginas_huerfanas(salida)) {
        const QByteArray otra = validar(archivo);
        EXPECT_TRUE(otra.isEmpty()) << "the first pass freed the orphan pages, yet gfix says:\n" << otra.constData();
        return;
    }
    ADD_FAILURE() << "gfix finds nothing to mend in " << archivo.toStdString() << ", yet says:\n" << salida.constData();
}
