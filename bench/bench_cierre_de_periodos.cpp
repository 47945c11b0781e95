// Monthly closing at scale: the 13 periods of a generated year closed through the closing
// window (its questions answered Yes), against the bare movements aggregate of each period in
// a plain loop over the client library's cursor, in the same run and on the same data.
//
//   bench_cierre_de_periodos [--lineas N] [--rondas N] [--solo-un-mes] [--cinco-anos archivo.fdb]
//
// Reports, for years of N/4, N/2 and N lines (N = 1,000,000): the time of the window's run,
// the time of the bare aggregate, their ratio (goal: at most 1.5) and the cost per line, which
// should stay flat as the year grows; then the cost of closing one month in a database of one
// year and in one of five years with the same lines a month, which should be the same (every
// earlier period closed with its stored balances, as the closing window leaves them).
// --solo-un-mes measures only the latter; --cinco-anos takes the five years from a database of
// generated books (bench_saldos_guardados --base makes one) instead of generating them.

#include "app/globals.h"
#include "db/FbStatus.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "libros_de_banco.h"
#include "ventanas_de_banco.h"
#include "periods/w_proceso_abrir_cerrar_periodos.h"
#include "quarzext.h"
#include "schema/GeneradorDeLibros.h"
#include "schema/f_revisar_base_de_datos.h"
#include "sheets/u_boton_imagen.h"
#include "sheets/vo_botones.h"
#include "win/Responder.h"
#include "win/Window.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The statement of d_movimientos_del_periodo. The outer join makes the engine start from the
// period's documents: with an inner join it walks every line of the database in the order of
// the account index, so a month would cost as much as the whole books.
const char* const k_movimientos =
    "SELECT d.idf_cuenta_contable, SUM(COALESCE(d.debe, 0) - COALESCE(d.haber, 0)) FROM documentos_contables c "
    "LEFT JOIN detalles_de_documentos d ON d.idf_documento_contable = c.id_documento_contable "
    "WHERE c.idf_periodo_mensual = ? AND c.estado_del_documento = 'A' AND d.idf_documento_contable IS NOT NULL "
    "AND d.idf_empresa = c.idf_empresa GROUP BY d.idf_cuenta_contable";

QStringList periodos(const QString& empresa, int ano)
{
    QStringList lista;
    rt::Statement s(tr(), QStringLiteral("SELECT m.id_periodo_mensual FROM periodos_mensuales m JOIN periodos_anuales a ON "
                                         "a.id_periodo_anual = m.idf_periodo_anual WHERE m.idf_empresa = ? AND a.ano = ? "
                                         "ORDER BY m.correlativo"));
    s.open({empresa, std::int16_t(ano)});
    QString p;
    while (s.fetch({p}) == 0)
        lista.append(p.trimmed());
    return lista;
}

// The movements of each period through the client library alone: one prepared statement, the
// key bound in place, the rows read from the buffer.
double agregado_desnudo(const QStringList& de, std::int64_t* filas)
{
    QElapsedTimer t;
    t.start();
    rt::FbStatus st;
    Firebird::IStatement* stmt = tr().attachment()->prepare(&st, tr().fb_transaction(), 0, k_movimientos, SQL_DIALECT_V6,
                                                            Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    if (st.failed()) {
        std::fprintf(stderr, "%s\n", qPrintable(st.text()));
        return 0;
    }
    Firebird::IMessageMetadata* in = stmt->getInputMetadata(st.reset());
    Firebird::IMessageMetadata* out = stmt->getOutputMetadata(st.reset());
    std::vector<char> in_buf(in->getMessageLength(st.reset()));
    std::vector<char> out_buf(out->getMessageLength(st.reset()));
    const unsigned texto = in->getOffset(st.reset(), 0);
    const unsigned nulo = in->getNullOffset(st.reset(), 0);
    const unsigned largo = in->getLength(st.reset(), 0);
    for (const QString& p : de) {
        const QByteArray llave = p.toUtf8().left(int(largo));
        *reinterpret_cast<short*>(in_buf.data() + nulo) = 0;
        *reinterpret_cast<ISC_USHORT*>(in_buf.data() + texto) = static_cast<ISC_USHORT>(llave.size());
        std::copy(llave.begin(), llave.end(), in_buf.data() + texto + sizeof(ISC_USHORT));
        Firebird::IResultSet* rs = stmt->openCursor(st.reset(), tr().fb_transaction(), in, in_buf.data(), out, 0);
        while (rs->fetchNext(st.reset(), out_buf.data()) == Firebird::IStatus::RESULT_OK)
            ++*filas;
        rs->close(st.reset());
    }
    in->release();
    out->release();
    stmt->free(st.reset());
    tr().commit();
    return t.nsecsElapsed() / 1e9;
}

// Closes `hasta` and the open periods before it through the window, as the user does.
double por_la_ventana(const QString& hasta)
{
    QElapsedTimer t;
    t.start();
    auto* w = dynamic_cast<w_proceso_abrir_cerrar_periodos*>(rt::Window::open(QStringLiteral("w_proceso_abrir_cerrar_periodos")));
    if (!w)
        return 0;
    for (int fila = 1; fila <= w->dw_1()->row_count(); ++fila)
        if (w->dw_1()->get_item_string(fila, QStringLiteral("id_periodo_mensual")) == hasta)
            w->dw_1()->set_row(fila);
    w->uo_1()->boton(1)->click();
    w->close();
    return t.nsecsElapsed() / 1e9;
}

// Pages the connection has fetched from the engine's cache so far: a count of the work done
// that does not depend on how busy the machine is. Read in a transaction of its own, as the
// monitoring tables hold what they saw when the transaction asked first.
std::int64_t paginas_leidas()
{
    tr().commit();
    std::int64_t paginas = 0;
    tr().select_into(QStringLiteral("SELECT i.mon$page_fetches FROM mon$attachments a JOIN mon$io_stats i ON i.mon$stat_id = "
                                    "a.mon$stat_id WHERE a.mon$attachment_id = CURRENT_CONNECTION"),
                     {}, {paginas});
    tr().commit();
    return paginas;
}

struct Base {
    QString empresa;
    std::int64_t lineas = 0;
    int ultimo_ano = 0;
};

bool generar(ProgramaDeBanco& programa, const QString& nombre, int anos, std::int64_t lineas, Base* base)
{
    if (!programa.base_nueva(nombre))
        return false;
    QString error;
    qz::GeneradorDeLibros::Opciones o;
    o.ano_inicial = 2020;
    o.anos = anos;
    o.lineas = lineas;
    qz::GeneradorDeLibros::Resultado r;
    if (!qz::aplicar_migraciones(tr(), -1, &error) || !qz::GeneradorDeLibros::generar(tr(), o, &error, &r) || tr().commit() != 0) {
        std::fprintf(stderr, "%s %s\n", qPrintable(error), qPrintable(tr().sql_err_text()));
        return false;
    }
    base->empresa = r.id_empresa;
    base->lineas = r.lineas;
    base->ultimo_ano = 2020 + anos - 1;
    qz::gs_empresa = r.id_empresa;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure as soon as it is measured
    const std::int64_t lineas = opcion(app.arguments(), "--lineas", 1000000);
    const int rondas = int(std::max<std::int64_t>(1, opcion(app.arguments(), "--rondas", 3)));
    ProgramaDeBanco programa;
    if (!programa.iniciar())
        return 1;

    const bool solo_un_mes = app.arguments().contains(QStringLiteral("--solo-un-mes"));
    if (!solo_un_mes)
        std::printf("closing the 13 periods of a year, median of %d rounds\n", rondas);
    for (const std::int64_t n : {lineas / 4, lineas / 2, lineas}) {
        if (solo_un_mes)
            break;
        Base b;
        QElapsedTimer generado;
        generado.start();
        if (!generar(programa, QStringLiteral("ano_%1").arg(n), 1, n, &b))
            return 1;
        std::printf("  (generated %lld lines in %.1f s)\n", static_cast<long long>(b.lineas), generado.elapsed() / 1000.0);
        const QStringList de = periodos(b.empresa, b.ultimo_ano);
        std::vector<double> t_ventana, t_desnudo;
        std::int64_t filas = 0;
        for (int i = 0; i < rondas; ++i) {
            if (!ejecutar(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'S' WHERE idf_empresa = ?"), {b.empresa}) ||
                !ejecutar(QStringLiteral("DELETE FROM saldos_de_cuentas WHERE idf_empresa = ?"), {b.empresa}))
                return 1;
            t_desnudo.push_back(agregado_desnudo(de, &filas));
            t_ventana.push_back(por_la_ventana(de.last()));
        }
        std::int64_t cerrados = 0;
        tr().select_into(QStringLiteral("SELECT COUNT(*) FROM periodos_mensuales WHERE idf_empresa = ? AND periodo_abierto = 'N'"),
                         {b.empresa}, {cerrados});
        const double v = median(t_ventana), d = median(t_desnudo);
        std::printf("  %7lld lines: window %.3f s (%lld periods closed), bare aggregate %.3f s, ratio %.2f (goal <= 1.5), "
                    "%.2f us a line\n",
                    static_cast<long long>(b.lineas), v, static_cast<long long>(cerrados), d, v / d, v * 1e6 / double(b.lineas));
    }

    // One month, in a database of one year and in one of five years with the same lines a month.
    std::printf("closing one month (the first of the last year), median of %d rounds\n", rondas);
    const std::int64_t por_ano = lineas / 4;
    for (const int anos : {1, 5}) {
        Base b;
        const qsizetype cinco = app.arguments().indexOf(QStringLiteral("--cinco-anos"));
        if (anos == 5 && cinco > 0 && cinco + 1 < app.arguments().size()) {
            QString error;
            if (!programa.base_existente(QStringLiteral("cinco_anos"), app.arguments()[cinco + 1])
                || !qz::aplicar_migraciones(tr(), -1, &error) || tr().commit() != 0
                || tr().select_into(QStringLiteral("SELECT FIRST 1 idf_empresa, COUNT(*) FROM detalles_de_documentos GROUP BY 1 "
                                                   "ORDER BY 2 DESC"),
                                    {}, {b.empresa, b.lineas})
                       != 0
                || tr().select_into(QStringLiteral("SELECT MAX(ano) FROM periodos_anuales WHERE idf_empresa = ?"), {b.empresa},
                                    {b.ultimo_ano})
                       != 0)
                return 1;
            qz::gs_empresa = b.empresa;
        } else if (!generar(programa, QStringLiteral("anos_%1").arg(anos), anos, por_ano * anos, &b)) {
            return 1;
        }
        const QString enero = periodos(b.empresa, b.ultimo_ano).first();
        // Every period closed with its balances stored, then the month opened again.
        if (!ejecutar(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'N' WHERE idf_empresa = ?"), {b.empresa}) ||
            !ejecutar(QStringLiteral("EXECUTE PROCEDURE pr_rehacer_saldos_guardados (?)"), {b.empresa}))
            return 1;
        std::vector<double> t, paginas;
        for (int i = 0; i < rondas; ++i) {
            if (!ejecutar(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'S' WHERE id_periodo_mensual = ?"), {enero}))
                return 1;
            const std::int64_t antes = paginas_leidas();
            t.push_back(por_la_ventana(enero));
            paginas.push_back(double(paginas_leidas() - antes));
        }
        std::printf("  %d year(s), %lld lines: %.3f s, %.0f page fetches\n", anos, static_cast<long long>(b.lineas), median(t),
                    median(paginas));
    }
    return 0;
}
