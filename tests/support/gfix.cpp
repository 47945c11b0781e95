#include "support/gfix.h"

#include "db/FirebirdEnvironment.h"

#include <gtest/gtest.h>

#include <QProcess>

void revisar_archivo_con_gfix(const QString& archivo)
{
    QProcess gfix;
    gfix.setProcessEnvironment(rt::FirebirdEnvironment::tool_environment());
    gfix.setProcessChannelMode(QProcess::MergedChannels);
    gfix.start(QStringLiteral("/usr/bin/gfix"), {QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-user"),
                                                 QStringLiteral("SYSDBA"), archivo});
    ASSERT_TRUE(gfix.waitForFinished(300000));
    EXPECT_EQ(gfix.exitCode(), 0);
    EXPECT_EQ(gfix.readAll().trimmed(), QByteArray()) << "gfix finds nothing to mend in " << archivo.toStdString();
}
