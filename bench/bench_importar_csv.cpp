// CSV document import at scale: a generated file of N lines (N = 100,000) imported through
// the import window (checked, previewed and written through the document writer in one
// transaction), against a plain loop of two prepared INSERT statements through rt::Transaction
// writing the same documents and lines, in the same run and the same database.
//
//   bench_importar_csv [--lineas N] [--por-documento N] [--rondas N]
//
// Reports the median time of each, their ratio (goal: at most 2) and the cost per line.

#include "app/globals.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "libros_de_banco.h"
#include "ventanas_de_banco.h"
#include "processes/w_importar_documentos_csv.h"
#include "quarzext.h"
#include "win/Responder.h"
#include "win/Window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// One entry of a document, in the form both sides of the comparison need: csv() writes the account
// number, while desnudo() inserts the key directly and so has no account to look up. documentos()
// sets exactly one of debe and haber to the amount and leaves the other at zero.
struct Linea {
    QString cuenta;    // number, for the file
    QString id_cuenta; // key, for the plain loop
    rt::Decimal debe;
    rt::Decimal haber;
};
struct Documento {
    QDate fecha;
    QString periodo;
    QString numero;
    QList<Linea> lineas;
};

// Balanced documents of `por_documento` lines over the months of `ano`, on the company's
// detail accounts in turn.
std::vector<Documento> documentos(const QString& empresa, int ano, std::int64_t lineas, int por_documento)
{
    // Only accounts that no other account names as its parent are taken. The order by number makes
    // the rotation over them repeatable from run to run.
    QList<std::pair<QString, QString>> cuentas;
    rt::Statement c(tr(), QStringLiteral("SELECT c.cuenta, c.id_cuenta_contable FROM cuentas_contables c WHERE c.idf_empresa = ? AND NOT EXISTS "
                                         "(SELECT 1 FROM cuentas_contables h WHERE h.idf_cuenta_padre = c.id_cuenta_contable) ORDER BY c.cuenta"));
    c.open({empresa});
    QString numero, id;
    while (c.fetch({numero, id}) == 0)
        cuentas.append({numero, id});
    // Keyed by correlativo, 1 to 12, so that the month number computed below finds its period key
    // directly.
    QHash<int, QString> periodos;
    rt::Statement p(tr(), QStringLiteral("SELECT m.id_periodo_mensual, m.correlativo FROM periodos_mensuales m JOIN periodos_anuales a "
                                         "ON a.id_periodo_anual = m.idf_periodo_anual WHERE m.idf_empresa = ? AND a.ano = ? AND m.correlativo <= 12"));
    p.open({empresa, std::int16_t(ano)});
    std::int16_t mes = 0;
    while (p.fetch({id, mes}) == 0)
        periodos.insert(mes, id);
    std::vector<Documento> docs;
    // Whole documents only, the remainder is dropped: 100000 lines at 4 each give 25000 documents,
    // but 10 lines give 2 documents and 8 lines.
    const std::int64_t n = lineas / por_documento;
    for (std::int64_t i = 0; i < n; ++i) {
        Documento d;
        const int m = int(i % 12) + 1;
        // The month changes with each document and the day moves on after every twelve, staying
        // within 1 to 28 so that the date exists in February too. For i = 25 the month is 2 and
        // the day is 25 / 12 % 28 + 1 = 3.
        d.fecha = QDate(ano, m, int(i / 12 % 28) + 1);
        d.periodo = periodos.value(m);
        d.numero = QString::number(i + 1);
        // Amounts in hundredths, from 1.00 to 999.99: i = 0 gives 1.00 and i = 1 gives 1.37.
        const rt::Decimal monto = rt::Decimal::from_scaled(100 + (i * 37) % 99900, 2);
        for (int l = 0; l < por_documento; ++l) {
            // The position runs on across documents instead of restarting: with 4 lines each,
            // document 1 takes positions 4 to 7, wrapped by the number of accounts.
            const auto& cuenta = cuentas[int((i * por_documento + l) % cuentas.size())];
            const bool debe = l < por_documento / 2;
            d.lineas.append({cuenta.first, cuenta.second, debe ? monto : rt::Decimal(0), debe ? rt::Decimal(0) : monto});
        }
        docs.push_back(d);
    }
    return docs;
}

// The description is quoted because it contains a comma, which would otherwise shift the columns
// after it. A zero side becomes an empty field, so a debit line ends with a bare comma.
QByteArray csv(const std::vector<Documento>& docs)
{
    QByteArray b("fecha,tipo,numero,descripcion,cuenta,debe,haber\n");
    for (const Documento& d : docs)
        for (const Linea& l : d.lineas)
            b += QStringLiteral("%1,PARTIDA,%2,\"Importado, línea de prueba\",%3,%4,%5\n")
                     .arg(d.fecha.toString(QStringLiteral("dd/MM/yyyy")), d.numero, l.cuenta,
                          l.debe.is_zero() ? QString() : l.debe.to_string(), l.haber.is_zero() ? QString() : l.haber.to_string())
                     .toUtf8();
    return b;
}

// Times the whole path in seconds, opening and closing the window included. Returns 0 if the
// window can't be opened; an import that yields nothing is reported on stderr and still timed.
double por_la_ventana(const QString& ruta)
{
    QElapsedTimer t;
    t.start();
    auto* w = dynamic_cast<w_importar_documentos_csv*>(rt::Window::open(QStringLiteral("w_importar_documentos_csv")));
    if (!w)
        return 0;
    w->sle_archivo()->setText(ruta);
    if (w->of_importar().isEmpty())
        std::fprintf(stderr, "the window imported nothing\n");
    w->close();
    return t.nsecsElapsed() / 1e9;
}

// The same rows through two prepared statements in one transaction.
double desnudo(const std::vector<Documento>& docs, const QString& empresa, const QString& tipo, const QString& origen)
{
    QElapsedTimer t;
    t.start();
    const QString doc = QStringLiteral("INSERT INTO documentos_contables (id_documento_contable, idf_empresa, idf_periodo_mensual, "
                                       "secuencia_mes_fiscal, idf_tipo_de_documento, idf_origen_de_documento, fecha, numero, descripcion, "
                                       "usuario) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QString linea = QStringLiteral("INSERT INTO detalles_de_documentos (id_detalle_de_documento, idf_documento_contable, idf_empresa, "
                                         "linea, idf_cuenta_contable, descripcion, debe, haber) VALUES (GEN_ID(sq_llaves, 1), ?, ?, ?, ?, ?, ?, ?)");
    const QString descripcion = QStringLiteral("Importado, línea de prueba");
    std::int32_t n = 0;
    for (const Documento& d : docs) {
        // The counter restarts on every call, so each round produces the same keys B1, B2 and so
        // on. The caller has to delete them before the next round, and finds them by the B prefix.
        const QString id = QStringLiteral("B%1").arg(++n);
        if (tr().execute(doc, {id, empresa, d.periodo, n, tipo, origen, d.fecha, d.numero, descripcion, qz::gs_usuario}) != 0) {
            std::fprintf(stderr, "%s\n", qPrintable(tr().sql_err_text()));
            break;
        }
        std::int32_t l = 0;
        for (const Linea& x : d.lineas)
            tr().execute(linea, {id, empresa, ++l, x.id_cuenta, descripcion, x.debe, x.haber});
    }
    // The commit falls inside the timed span. After a failed document insert it also keeps the
    // documents written before the failure.
    tr().commit();
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication is constructed, which is when Qt picks its platform plugin;
    // offscreen lets the window run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::int64_t lineas = opcion(app.arguments(), "--lineas", 100000);
    // At least two lines, so that every document has a debit and a credit; at least one round, so
    // that the medians have a value.
    const int por_documento = int(std::max<std::int64_t>(2, opcion(app.arguments(), "--por-documento", 4)));
    const int rondas = int(std::max<std::int64_t>(1, opcion(app.arguments(), "--rondas", 3)));
    ProgramaDeBanco programa;
    if (!programa.iniciar() || !programa.base_nueva(QStringLiteral("importar")))
        return 1;
    QString error;
    qz::GeneradorDeLibros::Resultado r;
    if (!libros_de_banco(tr(), 1, 1200, r, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // por_la_ventana() hands the window nothing but the file path, so the company is set globally
    // before any window opens.
    qz::gs_empresa = r.id_empresa;
    const int ano = QDate::currentDate().year();
    QString tipo;
    QString origen;
    // The same type name that csv() writes in every row, so both sides create documents of one
    // type.
    tr().select_into(QStringLiteral("SELECT id_tipo_de_documento FROM tipos_de_documento WHERE idf_empresa = ? AND nombre_corto = 'PARTIDA'"),
                     {r.id_empresa}, {tipo});
    tr().select_into(QStringLiteral("SELECT FIRST 1 id_origen_de_documento FROM origenes_de_documentos WHERE idf_empresa = ?"), {r.id_empresa},
                     {origen});
    // The generated dates cover all twelve months, so every one of those periods is opened.
    if (!ejecutar(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'S' WHERE idf_empresa = ? AND correlativo <= 12"), {r.id_empresa}))
        return 1;
    const std::vector<Documento> docs = documentos(r.id_empresa, ano, lineas, por_documento);
    const QString ruta = QDir(programa.dir.path()).filePath(QStringLiteral("documentos.csv"));
    QFile f(ruta);
    // The list is empty when fewer lines are asked for than one document holds, such as 3 lines at
    // 4 per document.
    if (docs.empty() || !f.open(QIODevice::WriteOnly) || f.write(csv(docs)) < 0) {
        std::fprintf(stderr, "no file\n");
        return 1;
    }
    // Closing flushes the buffered data, so the window reads a complete file.
    f.close();
    // Counted from the documents built, not from the option, because the division may have dropped
    // a remainder.
    const std::int64_t escritas = std::int64_t(docs.size()) * por_documento;

    std::printf("importing %lld lines in %zu documents of %d lines, median of %d rounds\n", static_cast<long long>(escritas), docs.size(),
                por_documento, rondas);
    std::vector<double> t_ventana, t_desnudo;
    for (int i = 0; i < rondas; ++i) {
        t_desnudo.push_back(desnudo(docs, r.id_empresa, tipo, origen));
        // Clears the plain loop's documents before the window imports the same numbers and dates.
        // Both clean-ups run outside the timed spans.
        if (!ejecutar(QStringLiteral("DELETE FROM documentos_contables WHERE idf_empresa = ? AND id_documento_contable STARTING WITH 'B'"),
                      {r.id_empresa}))
            return 1;
        t_ventana.push_back(por_la_ventana(ruta));
        // Documents go first because they refer to the import through idf_importacion.
        if (!ejecutar(QStringLiteral("DELETE FROM documentos_contables WHERE idf_importacion IS NOT NULL")) ||
            !ejecutar(QStringLiteral("DELETE FROM importaciones")))
            return 1;
        std::printf("  round %d: window %.3f s, plain loop %.3f s\n", i + 1, t_ventana.back(), t_desnudo.back());
    }
    // Each side gets its own median, and the ratio is taken between the two. A median of 2.5 s for
    // 100000 lines prints as 25.00 us a line.
    const double v = median(t_ventana), d = median(t_desnudo);
    std::printf("  window %.3f s, plain loop %.3f s, ratio %.2f (goal <= 2), %.2f us a line through the window\n", v, d, v / d,
                v * 1e6 / double(escritas));
    return 0;
}
