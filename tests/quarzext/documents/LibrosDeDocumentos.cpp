/*
 * Prepares the accounting books that the tests in this folder share and holds the small helpers
 * they use on them. SetUp finds the latest fiscal year first, because the period keys are looked
 * up by it, then the account and document-type keys, commits, and points the application's globals
 * at the demo company. The document builder and the list lookup rely on those keys, so they work
 * only after SetUp has run.
 */
#include "LibrosDeDocumentos.h"

#include "app/globals.h"
#include "core/Application.h"
#include "db/Transaction.h"

#include <QComboBox>
#include <QTableWidget>

void LibrosDeDocumentos::SetUp()
{
    LibrosConOtraEmpresa::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the queries below would run on books that are not there.
    if (HasFatalFailure())
        return;
    std::int16_t a = 0;
    ASSERT_EQ(tr().select_into(QStringLiteral("SELECT MAX(ano) FROM periodos_anuales WHERE idf_empresa = ?"), {demo}, {a}), 0);
    ano = a;
    const auto periodo = [&](int correlativo) {
        return texto(QStringLiteral("SELECT m.id_periodo_mensual FROM periodos_mensuales m JOIN periodos_anuales p "
                                    "ON p.id_periodo_anual = m.idf_periodo_anual WHERE m.idf_empresa = ? AND p.ano = ? AND m.correlativo = ?"),
                     {demo, std::int16_t(ano), std::int16_t(correlativo)});
    };
    enero = periodo(1);
    febrero = periodo(2);
    cierre = periodo(13);
    // February is closed in the database itself, and the commit below keeps it closed when a test
    // later rolls back its own changes.
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'N' WHERE id_periodo_mensual = ?"), {febrero}), 0);
    partida = texto(QStringLiteral("SELECT id_tipo_de_documento FROM tipos_de_documento WHERE idf_empresa = ? AND nombre_corto = 'PARTIDA'"), {demo});
    caja = cuenta(QStringLiteral("1.1.01.01.001"));
    caja_padre = cuenta(QStringLiteral("1.1.01.01"));
    ventas = cuenta(QStringLiteral("4.1.01.01.001"));
    caja_otra = cuenta(QStringLiteral("1.1.01.01.001"), otra);
    ASSERT_FALSE(caja_otra.isEmpty());
    ASSERT_EQ(tr().commit(), 0);
    qz::gs_usuario = QStringLiteral("admin");
    qz::gs_empresa = demo;
    qz::gs_nombre_empresa = QStringLiteral("Demostración");
}

int LibrosDeDocumentos::indice_en_la_lista(const QComboBox& lista, const QString& periodo)
{
    // Matching by prefix lets "Febrero de 2026" find "Febrero de 2026 (cerrado)". A miss fails the
    // test but still returns -1.
    const QString nombre = texto(QStringLiteral("SELECT nombre FROM periodos_mensuales WHERE id_periodo_mensual = ?"), {periodo});
    const int indice = lista.findText(nombre, Qt::MatchStartsWith);
    EXPECT_GE(indice, 0) << nombre.toStdString();
    return indice;
}

void LibrosDeDocumentos::TearDown()
{
    // Work still queued runs while the company is set; clearing the globals first would let it run
    // without one.
    rt::Application::process_posted();
    qz::gs_empresa.clear();
    qz::gs_nombre_empresa.clear();
}

QString LibrosDeDocumentos::cuenta(const QString& numero, const QString& empresa)
{
    return texto(QStringLiteral("SELECT id_cuenta_contable FROM cuentas_contables WHERE idf_empresa = ? AND cuenta = ?"),
                 {empresa.isEmpty() ? demo : empresa, numero});
}

qz::EscritorDeDocumentos::Documento LibrosDeDocumentos::documento(const rt::Decimal& monto)
{
    return {
        .id_documento_contable = {},
        .idf_empresa = demo,
        .idf_periodo_mensual = enero,
        .idf_tipo_de_documento = partida,
        .fecha = QDate(ano, 1, 15),
        .numero = QStringLiteral("P-1"),
        .descripcion = QStringLiteral("Venta al contado"),
        .usuario = QStringLiteral("admin"),
        .lineas = {{.idf_cuenta_contable = caja, .debe = monto}, {.idf_cuenta_contable = ventas, .haber = monto}},
    };
}

// Expects an item in both columns of each row, since a cell that was not filled gives a null item.
// A line cell that is not a number reads as 0.
Faltas faltas_de(const QTableWidget& tabla)
{
    Faltas f;
    for (int r = 0; r < tabla.rowCount(); ++r)
        f.emplace_back(tabla.item(r, 0)->text().toInt(), tabla.item(r, 1)->text());
    return f;
}
