#pragma once

#include "core/Decimal.h"
#include "core/Value.h"
#include "support/quarzmain/ConexionDePrueba.h"

#include <gtest/gtest.h>

#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>

namespace rt {
class Transaction;
class Window;
}
class w_proceso_abrir_cerrar_periodos;

// The questions of the monthly closing window.
inline const QString k_cerrar = QStringLiteral("¿Está seguro que desea cerrar el período?");
inline const QString k_previos = QStringLiteral("Los periodos previos no están cerrados. ¿Quiere cerrar los periodos previos?");
inline const QString k_abrir = QStringLiteral("¿Está seguro que desea abrir el período y TODOS los posteriores ?");

// A company of the test's own on a database of the migrations, open in the program: two fiscal
// years (2023 and 2024) of 13 periods each, all open, four accounts and one document type, and
// documents written line by line. Periods are named by year and position ("2023-03").
class LibroDePeriodos : public ::testing::Test {
protected:
    struct Linea {
        const char* cuenta;
        const char* debe;
        const char* haber;
    };

    LibroDePeriodos() : conexion(TestDatabase::Content::Schema) {}
    void SetUp() override;
    void TearDown() override;

    rt::Transaction& tr() { return *conexion.transaction(); }
    // A statement on the program's connection, committed.
    void ejecutar(const QString& sql, const rt::Args& args = {});
    // The number a query answers on a connection of its own: only what was committed counts.
    std::int64_t contar(const QString& sql, const rt::Args& args = {});
    // A balanced document in the period, committed.
    void documento(const QString& periodo, const QList<Linea>& lineas);
    // The balances stored for a period, by account, read on a connection of its own.
    QMap<QString, QString> saldos(const QString& periodo);
    // What the balances of each period must be: the running sum, period by period in the order
    // given, of one GROUP BY over the lines, every account seen so far included.
    QList<QMap<QString, QString>> sumas_corridas(const QStringList& periodos);
    // A company of generated books for 2022, every period open; its key, "" on failure.
    QString libro_generado(std::int64_t lineas);
    // The periods of a company in their order.
    QStringList periodos_de_la_empresa(const QString& de);
    QString estado(const QString& periodo);
    // The monthly closing window, opened as the menu opens it.
    static w_proceso_abrir_cerrar_periodos* abrir();
    // The user puts the window's grid on the period and presses "Cambiar el estado".
    static void cambiar(w_proceso_abrir_cerrar_periodos& w, const QString& periodo);
    void estados(const QString& estado);

    static QString periodo(int ano, int correlativo) { return QStringLiteral("%1-%2").arg(ano).arg(correlativo, 2, 10, QLatin1Char('0')); }
    static QString cuenta(const char* c) { return QString::fromLatin1(c); }

    ConexionDePrueba conexion;
    QString empresa = QStringLiteral("E1");
    int documentos_ = 0;
};
