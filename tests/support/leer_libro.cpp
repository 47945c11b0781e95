/*
 * Puts together a short Python script for the options asked, runs it on the workbook and splits
 * what it prints into lines.
 */
#include "support/leer_libro.h"

#include <gtest/gtest.h>

#include <QProcess>

QStringList leer_libro(const QString& ruta, const bool con_tipos, const QString& ancho_de)
{
    QString script = QStringLiteral("import sys, openpyxl\n"
                                    "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                    "for r in ws.iter_rows(values_only=True):\n");
    // An empty cell prints as nothing, without a letter, in both forms.
    script += con_tipos ? QStringLiteral("    print('\\t'.join('' if v is None else type(v).__name__[0] + ':' + str(v) for v in r))\n")
                        : QStringLiteral("    print('\\t'.join('' if v is None else str(v) for v in r))\n");
    if (!ancho_de.isEmpty())
        script += QStringLiteral("print('ANCHO', ws.column_dimensions[sys.argv[2]].width)\n");
    QProcess lector;
    lector.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, ruta, ancho_de});
    EXPECT_TRUE(lector.waitForFinished(60000));
    EXPECT_EQ(lector.exitCode(), 0) << lector.readAllStandardError().toStdString();
    // A row of one empty cell prints a blank line, which is dropped here; a row of several keeps
    // its tabs.
    return QString::fromUtf8(lector.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}
