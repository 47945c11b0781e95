#include "support/gfix.h"

#include "db/FirebirdEnvironment.h"
#include "support/herramienta_firebird.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <cstdio>

namespace {

QByteArray gfix(const QStringList& argumentos)
{
    QByteArray salida;
    EXPECT_EQ(correr_herramienta(QStringLiteral("/usr/bin/gfix"), argumentos, &salida), 0) << salida.constData();
    return salida;
}

QByteArray validar(const QString& archivo)
{
    return gfix({QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), archivo});
}

// Garbage collection of every record version no transaction can see, the dead ones included.
void barrer(const QString& archivo)
{
    std::printf("[ gfix ] barrido de los registros muertos de %s\n", qPrintable(archivo));
    const QByteArray salida = gfix({QStringLiteral("-sweep"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), archivo});
    EXPECT_TRUE(salida.isEmpty()) << salida.constData();
}

// Only what a killed writer leaves behind: "Summary of validation errors" and counts of
// warnings on database pages (orphans) or pointer pages (a data page's bits) and of index
// errors, told in `muertos` (see gfix.h).
bool solo_avisos_de_un_escritor_matado(const QByteArray& salida, bool* muertos)
{
    QList<QByteArray> lineas;
    for (const QByteArray& linea : salida.split('\n'))
        if (!linea.trimmed().isEmpty())
            lineas.append(linea.trimmed());
    if (lineas.size() < 2 || lineas[0] != "Summary of validation errors")
        return false;
    *muertos = false;
    for (qsizetype i = 1; i < lineas.size(); ++i) {
        if (lineas[i].startsWith("Number of index page errors"))
            *muertos = true;
        else if (!lineas[i].startsWith("Number of database page warnings") && !lineas[i].startsWith("Number of pointer page warnings"))
            return false;
    }
    return true;
}

// The end of the engine's log, where the validation writes which page and index it found at
// fault (gfix prints only the counts): for a failure that happens once in many runs.
QByteArray final_del_registro()
{
    // The engine writes its log where its package put it, whatever its folder of configuration.
    QFile registro(QStringLiteral("/var/log/firebird/firebird3.0.log"));
    if (!registro.open(QIODevice::ReadOnly))
        registro.setFileName(rt::FirebirdEnvironment::root() + QStringLiteral("/firebird.log"));
    if (!registro.isOpen() && !registro.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("(no firebird.log)");
    const QList<QByteArray> lineas = registro.readAll().split('\n');
    QByteArray out;
    for (qsizetype i = std::max<qsizetype>(0, lineas.size() - 60); i < lineas.size(); ++i)
        out += lineas[i] + '\n';
    return out;
}

} // namespace

void revisar_archivo_con_gfix(const QString& archivo, FinDelEscritor fin)
{
    const QByteArray salida = validar(archivo);
    if (salida.isEmpty())
        return;
    bool muertos = false;
    if (fin == FinDelEscritor::matado && solo_avisos_de_un_escritor_matado(salida, &muertos)) {
        if (muertos)
            barrer(archivo);
        const QByteArray otra = validar(archivo);
        EXPECT_TRUE(otra.isEmpty()) << "the first pass mended the killed writer's warnings" << (muertos ? " and a sweep took its dead records" : "")
                                    << ", yet gfix says:\n" << otra.constData() << "\nThe end of the engine's log:\n"
                                    << final_del_registro().constData();
        return;
    }
    ADD_FAILURE() << "gfix finds nothing to mend in " << archivo.toStdString() << ", yet says:\n" << salida.constData()
                  << "\nThe end of firebird.log:\n" << final_del_registro().constData();
}
