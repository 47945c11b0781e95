#pragma once

#include "accounting/EscritorDeDocumentos.h"
#include "support/quarzext/LibrosConOtraEmpresa.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

class QComboBox;
class QTableWidget;

namespace rt {
class Transaction;
}

// The demo books open, with a second company beside them, and the keys the tests write with:
// of the latest fiscal year (the open one; earlier ones are closed), January (open),
// February (closed), the closing period 13, a leaf account and its header,
// an income account, the other company's leaf account and the "PARTIDA" document type.
class LibrosDeDocumentos : public LibrosConOtraEmpresa {
protected:
    void SetUp() override;
    void TearDown() override;

    QString cuenta(const QString& numero, const QString& empresa = {});
    std::int64_t documentos(const QString& periodo) { return contar(QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE idf_periodo_mensual = ?"), {periodo}); }
    std::int64_t contador(const QString& periodo) { return contar(QStringLiteral("SELECT sq_doctos_en_periodo FROM periodos_mensuales WHERE id_periodo_mensual = ?"), {periodo}); }

    // A balanced document of two lines in January: cash against sales.
    qz::EscritorDeDocumentos::Documento documento(const rt::Decimal& monto = rt::Decimal(100));

    // Where a list of the company's periods (of every year, in date order) shows `periodo`
    // of the latest year, as "Enero de 2026" or "Febrero de 2026 (cerrado)": its row from 0.
    int indice_en_la_lista(const QComboBox& lista, const QString& periodo);

    int ano = 0; // the latest fiscal year
    QString enero;
    QString febrero;
    QString cierre;
    QString partida;
    QString caja;       // 1.1.01.01.001
    QString caja_padre; // 1.1.01.01
    QString ventas;     // 4.1.01.01.001
    QString caja_otra;  // the other company's 1.1.01.01.001
};

// The faults an import window lists, row by row: the line and the text.
using Faltas = std::vector<std::pair<int, QString>>;
Faltas faltas_de(const QTableWidget& tabla);
