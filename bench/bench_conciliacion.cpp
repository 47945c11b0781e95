// Saving reconciliation marks: 10,000 documents marked in the reconciliation grid and saved by
// its update (one UPDATE a row, the key and the mark's old value in the WHERE, every row
// required to be found) and COMMIT, against a plain loop of one prepared UPDATE through the
// client library in one transaction, in the same run and on the same documents.
//
//   bench_conciliacion [--marcas N] [--rondas N]
//
// Prints the medians and their ratio (goal: at most 1.5).

#include "app/globals.h"
#include "db/FbStatus.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dw/DataStore.h"
#include "libros_de_banco.h"
#include "ventanas_de_banco.h"
#include "quarzext.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Every mark taken away, and the rows read once so that the old versions the UPDATE left are
// cleared here, not inside the next timing.
bool sin_marcas(const QString& empresa)
{
    std::int64_t filas = 0;
    if (tr().execute(QStringLiteral("UPDATE documentos_contables SET idf_periodo_conciliacion = NULL WHERE idf_empresa = ?"),
                     {empresa})
            == 0
        && tr().commit() == 0
        && tr().select_into(QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE idf_empresa = ? "
                                           "AND idf_periodo_conciliacion IS NULL"),
                            {empresa}, {filas})
               == 0
        && tr().commit() == 0)
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(tr().sql_err_text()));
    return false;
}

// The grid of the reconciliation window, retrieved for the account and the year's last
// period, with the first `marcas` rows marked; the save alone is timed.
double por_la_grilla(const rt::Args& argumentos, const QString& mes_nombre, int marcas, int* guardadas)
{
    rt::DataStore grilla;
    grilla.set_dataobject(QStringLiteral("d_reconciliacion"));
    grilla.set_trans_object(&tr());
    if (grilla.retrieve(argumentos) < marcas) {
        std::fprintf(stderr, "la grilla trae %d filas\n", grilla.row_count());
        return 0;
    }
    for (int fila = 1; fila <= marcas; ++fila) {
        grilla.set_item(fila, u"idf_periodo_conciliacion", argumentos.value(1));
        grilla.set_item(fila, u"mes_nombre", mes_nombre);
    }
    *guardadas = grilla.modified_count();
    QElapsedTimer t;
    t.start();
    if (grilla.update(false, false) != 1 || tr().commit() != 0) {
        std::fprintf(stderr, "%s\n", qPrintable(tr().sql_err_text()));
        tr().rollback();
        return 0;
    }
    grilla.reset_update();
    return t.nsecsElapsed() / 1e9;
}

// The same marks through one statement prepared once, its two keys bound in place.
double desnudo(const QStringList& documentos, const QString& periodo)
{
    QElapsedTimer t;
    t.start();
    rt::FbStatus st;
    Firebird::IStatement* stmt = tr().attachment()->prepare(
        &st, tr().fb_transaction(), 0,
        "UPDATE documentos_contables SET idf_periodo_conciliacion = ? WHERE id_documento_contable = ? "
        "AND idf_periodo_conciliacion IS NULL",
        SQL_DIALECT_V6, 0);
    if (st.failed()) {
        std::fprintf(stderr, "%s\n", qPrintable(st.text()));
        return 0;
    }
    Firebird::IMessageMetadata* in = stmt->getInputMetadata(st.reset());
    std::vector<char> buf(in->getMessageLength(st.reset()));
    auto poner = [&](unsigned i, const QByteArray& texto) {
        *reinterpret_cast<short*>(buf.data() + in->getNullOffset(st.reset(), i)) = 0;
        char* destino = buf.data() + in->getOffset(st.reset(), i);
        *reinterpret_cast<ISC_USHORT*>(destino) = static_cast<ISC_USHORT>(texto.size());
        std::copy(texto.begin(), texto.end(), destino + sizeof(ISC_USHORT));
    };
    poner(0, periodo.toUtf8());
    for (const QString& d : documentos) {
        poner(1, d.toUtf8());
        stmt->execute(st.reset(), tr().fb_transaction(), in, buf.data(), nullptr, nullptr);
        if (st.failed() || stmt->getAffectedRecords(st.reset()) != 1) {
            std::fprintf(stderr, "%s\n", qPrintable(st.text()));
            break;
        }
    }
    in->release();
    stmt->free(st.reset());
    tr().commit();
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int marcas = int(std::max<std::int64_t>(1, opcion(app.arguments(), "--marcas", 10000)));
    const int rondas = int(std::max<std::int64_t>(1, opcion(app.arguments(), "--rondas", 5)));
    ProgramaDeBanco programa;
    if (!programa.iniciar() || !programa.base_nueva(QStringLiteral("conciliacion")))
        return 1;
    QString error;
    // About one document in four moves the bank account, at some three lines a document.
    qz::GeneradorDeLibros::Resultado r;
    const auto segundos = libros_de_banco(tr(), 1, std::int64_t(marcas) * 14, r, error);
    if (!segundos) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("(%lld documentos generados en %.1f s)\n", static_cast<long long>(r.documentos), *segundos);
    QString cuenta, periodo, mes_nombre;
    std::int32_t numero = 0;
    if (tr().select_into(QStringLiteral("SELECT FIRST 1 id_cuentabancaria FROM cuentas_bancarias WHERE idf_empresa = ?"),
                         {r.id_empresa}, {cuenta})
            != 0
        || tr().select_into(QStringLiteral("SELECT FIRST 1 id_periodo_conciliacion, numero, mes_nombre FROM periodos_conciliacion "
                                           "WHERE idf_empresa = ? ORDER BY numero DESC"),
                            {r.id_empresa}, {periodo, numero, mes_nombre})
               != 0) {
        std::fprintf(stderr, "%s\n", qPrintable(tr().sql_err_text()));
        return 1;
    }
    cuenta = cuenta.trimmed();
    periodo = periodo.trimmed();
    const rt::Args argumentos{cuenta, periodo, numero};

    // The documents the grid marks, in its order, for the plain loop.
    QStringList documentos;
    {
        if (!sin_marcas(r.id_empresa))
            return 1;
        rt::DataStore grilla;
        grilla.set_dataobject(QStringLiteral("d_reconciliacion"));
        grilla.set_trans_object(&tr());
        grilla.retrieve(argumentos);
        for (int fila = 1; fila <= std::min(marcas, grilla.row_count()); ++fila)
            documentos.append(grilla.get_item_string(fila, u"id_documento_contable"));
    }
    if (documentos.size() < marcas) {
        std::fprintf(stderr, "solo hay %lld documentos de banco\n", static_cast<long long>(documentos.size()));
        return 1;
    }

    std::vector<double> t_grilla, t_desnudo;
    int guardadas = 0;
    for (int i = 0; i < rondas; ++i) {
        if (!sin_marcas(r.id_empresa))
            return 1;
        t_desnudo.push_back(desnudo(documentos, periodo));
        if (!sin_marcas(r.id_empresa))
            return 1;
        t_grilla.push_back(por_la_grilla(argumentos, mes_nombre, marcas, &guardadas));
    }
    std::int64_t marcados = 0;
    tr().select_into(QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE idf_periodo_conciliacion = ?"), {periodo},
                     {marcados});
    const double g = median(t_grilla), d = median(t_desnudo);
    std::printf("%d marcas, mediana de %d rondas: grilla %.3f s (%lld guardadas), UPDATE preparado %.3f s, razón %.2f "
                "(meta <= 1.5)\n",
                guardadas, rondas, g, static_cast<long long>(marcados), d, g / d);
    return 0;
}
