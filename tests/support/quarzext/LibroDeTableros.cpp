/*
 * Writes a small company's books before each test and opens that company in the session's globals.
 * Rows go in parents first: the company, its accounts, the document type, the years with their
 * periods, and last the documents that point to all of them. Each insert goes through `ejecutar`,
 * which commits it at once. The keys are built from the account number or from the year and month,
 * so a later row names an earlier one without a query.
 */
#include "support/quarzext/LibroDeTableros.h"

#include "app/globals.h"
#include "core/Application.h"
#include "db/Transaction.h"
#include "win/Window.h"

#include <QDate>

void LibroDeTableros::SetUp()
{
    ejecutar(QStringLiteral("INSERT INTO empresas (id_empresa, nombre, nit) VALUES (?, 'Tableros de Prueba, S.A.', '55-5')"),
             {empresa});
    struct Cuenta {
        const char* numero;
        const char* nombre;
        const char* padre;
        const char* tipo;
    };
    // Each parent stands before its children, because the loop below writes them in this order and
    // a child carries its parent's key.
    const Cuenta cuentas[] = {
        {"1", "ACTIVO", nullptr, "0015"},       {"1.1", "Caja", "1", "0004"},
        {"4", "INGRESOS", nullptr, "0011"},     {"4.1", "Ventas", "4", "0011"},
        {"5", "COSTOS", nullptr, "0005"},       {"5.1", "Costo de ventas", "5", "0005"},
        {"6", "GASTOS", nullptr, "0009"},       {"6.1", "Sueldos", "6", "0009"},
        {"6.2", "Alquiler", "6", "0009"},       {"6.3", "Energía", "6", "0009"},
    };
    // Level, parent and kind all come from `padre`: "1" has none, so it is level 1, with a null
    // parent and totalizadora 'S'; "1.1" is level 2, under TC-1, with 'N'.
    for (const Cuenta& c : cuentas)
        ejecutar(QStringLiteral("INSERT INTO cuentas_contables (id_cuenta_contable, idf_empresa, cuenta, nombre, nivel, "
                                "idf_cuenta_padre, idf_tipo_de_cuenta, totalizadora) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {cuenta(c.numero), empresa, QString::fromLatin1(c.numero), QString::fromUtf8(c.nombre),
                  std::int16_t(c.padre ? 2 : 1), c.padre ? rt::Value(cuenta(c.padre)) : rt::Value(),
                  QString::fromLatin1(c.tipo), QString::fromLatin1(c.padre ? "N" : "S")});
    ejecutar(QStringLiteral("INSERT INTO tipos_de_documento (id_tipo_de_documento, idf_empresa, nombre_corto, nombre) "
                            "VALUES ('TT1', ?, 'PD', 'Partida de diario')"),
             {empresa});
    static const char* const meses[] = {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio",
                                        "Agosto", "Septiembre", "Octubre", "Noviembre", "Diciembre"};
    for (int ano : {2029, 2030}) {
        const QString anual = QStringLiteral("TA-%1").arg(ano);
        ejecutar(QStringLiteral("INSERT INTO periodos_anuales (id_periodo_anual, idf_empresa, ano, ano_fiscal_legal, nombre, "
                                "nombre_corto) VALUES (?, ?, ?, ?, ?, ?)"),
                 {anual, empresa, std::int16_t(ano), QString::number(ano), QStringLiteral("Año %1").arg(ano),
                  QString::number(ano)});
        // Twelve months and a thirteenth period for the closing, dated 31 December. The sequence
        // is year * 100 + number, so the closing of 2029 (202913) still comes before January 2030
        // (203001).
        for (int c = 1; c <= 13; ++c) {
            const QString corto = c == 13 ? QStringLiteral("Cierre") : QString::fromLatin1(meses[c - 1]);
            ejecutar(QStringLiteral("INSERT INTO periodos_mensuales (id_periodo_mensual, idf_periodo_anual, idf_empresa, "
                                    "correlativo, secuencia, nombre_corto, nombre, mes, periodo_abierto) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'S')"),
                     {periodo(ano, c), anual, empresa, std::int16_t(c), ano * 100 + c, corto,
                      corto + QStringLiteral(" de %1").arg(ano), c == 13 ? QDate(ano, 12, 31) : QDate(ano, c, 1)});
        }
    }
    // With the voided TD3 left out, Caja stands at 700 after TD0, at 800 at the end of January
    // (700 + 1000 - 900) and at 750 at the end of February (800 + 500 - 600 + 50).
    documento("TD0", periodo(2029, 12), "2029-12-31", 'A', {{"1.1", "700", "0"}, {"4.1", "0", "700"}});
    documento("TD1", periodo(2030, 1), "2030-01-05", 'A', {{"1.1", "1000", "0"}, {"4.1", "0", "1000"}});
    documento("TD2", periodo(2030, 1), "2030-01-10", 'A',
              {{"6.1", "299.75", "0"}, {"6.2", "200.25", "0"}, {"5.1", "400", "0"}, {"1.1", "0", "900"}});
    documento("TD3", periodo(2030, 1), "2030-01-15", 'N', {{"6.1", "9999", "0"}, {"1.1", "0", "9999"}});
    documento("TD4", periodo(2030, 2), "2030-02-03", 'A', {{"1.1", "500", "0"}, {"4.1", "0", "500"}});
    // Caja appears on both sides of one document, and Energía has only a credit, so this expense
    // account ends at -50.
    documento("TD5", periodo(2030, 2), "2030-02-20", 'A',
              {{"6.1", "600", "0"}, {"1.1", "0", "600"}, {"1.1", "50", "0"}, {"6.3", "0", "50"}});
    qz::gs_usuario = QStringLiteral("admin");
    qz::gs_empresa = empresa;
    qz::gs_nombre_empresa = QStringLiteral("Tableros de Prueba, S.A.");
    qz::gs_nit_empresa = QStringLiteral("55-5");
}

void LibroDeTableros::TearDown()
{
    for (rt::Window* w : rt::Application::instance().open_windows())
        w->close();
    // Runs what the closing windows posted while the globals still name the company; they are
    // cleared only afterwards.
    rt::Application::process_posted();
    rt::Application::instance().message().clear();
    qz::gs_empresa.clear();
    qz::gs_nombre_empresa.clear();
    qz::gs_usuario.clear();
}

void LibroDeTableros::ejecutar(const QString& sql, const rt::Args& args)
{
    // A failed assertion leaves this function only: the caller goes on with its next insert.
    ASSERT_EQ(tr().execute(sql, args), 0) << sql.toStdString() << ": " << tr().sql_err_text().toStdString();
    ASSERT_EQ(tr().commit(), 0);
}

void LibroDeTableros::documento(const QString& id, const QString& en, const QString& fecha, char estado,
                                const QList<std::tuple<const char*, const char*, const char*>>& lineas)
{
    // `secuencia_` runs on through all the periods instead of starting again in each month: TD0
    // gets 1 and TD1, the first of January, gets 2.
    ejecutar(QStringLiteral("INSERT INTO documentos_contables (id_documento_contable, idf_empresa, idf_periodo_mensual, "
                            "secuencia_mes_fiscal, idf_tipo_de_documento, fecha, descripcion, estado_del_documento) "
                            "VALUES (?, ?, ?, ?, 'TT1', ?, ?, ?)"),
             {id, empresa, en, ++secuencia_, QDate::fromString(fecha, Qt::ISODate), QStringLiteral("Documento ") + id,
              QString(QChar::fromLatin1(estado))});
    int n = 0;
    for (const auto& [numero, debe, haber] : lineas) {
        ++n;
        // Line keys join the document and the line number, as in TD2-1 to TD2-4. An amount that
        // does not parse is written as zero.
        ejecutar(QStringLiteral("INSERT INTO detalles_de_documentos (id_detalle_de_documento, idf_documento_contable, "
                                "idf_empresa, linea, idf_cuenta_contable, debe, haber) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {QStringLiteral("%1-%2").arg(id).arg(n), id, empresa, n, cuenta(numero),
                  rt::Decimal::parse(QString::fromLatin1(debe)).value_or(rt::Decimal()),
                  rt::Decimal::parse(QString::fromLatin1(haber)).value_or(rt::Decimal())});
    }
}
