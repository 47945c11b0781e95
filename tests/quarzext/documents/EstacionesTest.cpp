// Several stations post into the open months of one company while another one closes the
// first of them, as an office does on a Firebird server: run by tests/server/run-server-tests
// (the suite's name keeps it out of the ordinary run).
#include "LibrosDeDocumentos.h"

#include "accounting/ReintentoPorConflicto.h"
#include "accounting/TurnoDePeriodo.h"
#include "companydata/CopiaDeEmpresa.h"
#include "processes/ImportacionDeDocumentos.h"

#include "db/SideTransaction.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "platform/Paths.h"
#include "periods/w_proceso_abrir_cerrar_periodos.h"
#include "sheets/u_boton_imagen.h"
#include "sheets/vo_botones.h"
#include "support/TestDatabase.h"
#include "support/esperar.h"
#include "testing/Answers.h"
#include "testing/User.h"
#include "win/Window.h"

#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <thread>
#include <vector>

#include <signal.h>

using Escritor = qz::EscritorDeDocumentos;

namespace {

class Server : public LibrosDeDocumentos {
protected:
    QString periodo_de(int correlativo)
    {
        return texto(QStringLiteral("SELECT m.id_periodo_mensual FROM periodos_mensuales m JOIN periodos_anuales p ON p.id_periodo_anual = "
                                    "m.idf_periodo_anual WHERE m.idf_empresa = ? AND p.ano = ? AND m.correlativo = ?"),
                     {demo, std::int16_t(ano), std::int16_t(correlativo)});
    }
    // A connection per station, each with a lock time-out of 1 s; fewer when one fails.
    std::vector<std::unique_ptr<rt::Transaction>> estaciones(int n)
    {
        std::vector<std::unique_ptr<rt::Transaction>> conexiones;
        for (int e = 0; e < n; ++e) {
            auto t = conexion.database().connect();
            if (!t)
                break;
            t->lock_timeout = 1;
            if (t->rollback() != 0) // the next transaction takes the time-out
                break;
            conexiones.push_back(std::move(t));
        }
        return conexiones;
    }
    // The server's number for the connection of `t` (a ticket names its save's connection).
    static std::int64_t conexion_de(rt::Transaction& t)
    {
        std::int64_t id = 0;
        if (t.select_into(QStringLiteral("SELECT CURRENT_CONNECTION FROM rdb$database"), {}, {id}) != 0 || t.rollback() != 0)
            return 0;
        return id;
    }
    // The save on connection `id` holds its place in `periodo`'s queue: its ticket is there
    // and locked (a lock that does not wait finds it held). A ticket taken but not held yet
    // is let go at once: its save then locks it as if nobody had looked.
    bool retiene_turno(std::int64_t id, const QString& periodo)
    {
        if (!sonda_)
            sonda_ = conexion.database().connect();
        if (!sonda_)
            return false;
        rt::SideTransaction mira(*sonda_, 0);
        std::int64_t turno = 0;
        return mira.run(QStringLiteral("SELECT turno FROM turnos_en_periodos WHERE idf_periodo_mensual = ? AND conexion = ? WITH LOCK"),
                        {periodo, QString::number(id)}, &turno)
               == -1;
    }
    void TearDown() override
    {
        sonda_.reset();
        LibrosDeDocumentos::TearDown();
    }
    // Saves `d` as the document window does (waiting while the window says so), holds the
    // month for `retenido` before the COMMIT, and answers what failed, rolled back.
    static QString guardar_reteniendo(rt::Transaction& t, Escritor::Documento& d, std::chrono::milliseconds retenido)
    {
        const qz::ReintentoPorConflicto::Aviso aviso([] { return true; });
        QString error = Escritor(t).escribir(d);
        std::this_thread::sleep_for(retenido);
        if (error.isEmpty() && t.commit() != 0)
            error = t.sql_err_text();
        if (!error.isEmpty())
            t.rollback();
        return error;
    }

private:
    std::unique_ptr<rt::Transaction> sonda_;
};

struct Estacion {
    int guardados = 0;
    int rechazos_por_cierre = 0;
    QStringList fallas;
};

} // namespace

TEST_F(Server, StationsPostingIntoOpenMonthsNeverFailAndTheFirstMonthClosesMeanwhile)
{
    if (!TestDatabase::on_server())
        GTEST_SKIP() << "Sin servidor: tests/server/run-server-tests lo corre con uno";
    constexpr int k_estaciones = 4;
    constexpr int k_documentos = 30; // per station
    const QString marzo = periodo_de(3);
    const QString abril = periodo_de(4);
    // January, March and April open; nothing before January open, so its close asks only once.
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'S' WHERE id_periodo_mensual IN (?, ?, ?)"),
                           {enero, marzo, abril}),
              0);
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'N' WHERE idf_empresa = ? AND mes < "
                                          "(SELECT mes FROM periodos_mensuales WHERE id_periodo_mensual = ?)"),
                           {demo, enero}),
              0);
    ASSERT_EQ(tr().commit(), 0);
    const QList<QPair<QString, QDate>> meses = {{enero, QDate(ano, 1, 15)}, {marzo, QDate(ano, 3, 15)}, {abril, QDate(ano, 4, 15)}};
    QHash<QString, std::int64_t> contador_antes;
    for (const auto& [periodo, fecha] : meses)
        contador_antes[periodo] = contador(periodo);
    const QString cerrado = QStringLiteral("El período «%1» está cerrado").arg(texto(QStringLiteral("SELECT nombre FROM periodos_mensuales WHERE id_periodo_mensual = ?"), {enero}));

    std::atomic<int> guardados = 0;
    std::vector<Estacion> estaciones(k_estaciones);
    std::vector<std::unique_ptr<rt::Transaction>> conexiones;
    for (int e = 0; e < k_estaciones; ++e) {
        conexiones.push_back(conexion.database().connect());
        ASSERT_NE(conexiones.back(), nullptr);
    }
    std::vector<std::thread> hilos;
    for (int e = 0; e < k_estaciones; ++e) {
        hilos.emplace_back([&, e] {
            rt::Transaction& t = *conexiones[e];
            Estacion& yo = estaciones[e];
            QList<QPair<QString, QDate>> abiertos = meses;
            for (int i = 0; i < k_documentos && !abiertos.isEmpty(); ++i) {
                const auto& [periodo, fecha] = abiertos[(i + e) % abiertos.size()];
                Escritor::Documento d = documento();
                d.idf_periodo_mensual = periodo;
                d.fecha = fecha;
                d.usuario = QStringLiteral("estacion%1").arg(e);
                // 2 to 10 lines: cash debits, one sales credit of their sum.
                d.lineas.clear();
                rt::Decimal suma = 0;
                for (int l = 0; l < 1 + (i + e) % 9; ++l) {
                    const rt::Decimal monto(10 + l);
                    d.lineas.append({.idf_cuenta_contable = caja, .debe = monto});
                    suma += monto;
                }
                d.lineas.append({.idf_cuenta_contable = ventas, .haber = suma});
                QString error = Escritor(t).escribir(d);
                if (error.isEmpty() && t.commit() != 0)
                    error = t.sql_err_text();
                if (error.isEmpty()) {
                    ++yo.guardados;
                    ++guardados;
                    continue;
                }
                t.rollback();
                if (error.startsWith(cerrado)) {
                    ++yo.rechazos_por_cierre;
                    abiertos.removeIf([&](const auto& m) { return m.first == enero; });
                } else {
                    yo.fallas << error;
                }
            }
        });
    }
    // January closes once the stations are well under way.
    while (guardados < k_estaciones * k_documentos / 4)
        std::this_thread::yield();
    auto* w = dynamic_cast<w_proceso_abrir_cerrar_periodos*>(rt::Window::open(QStringLiteral("w_proceso_abrir_cerrar_periodos")));
    ASSERT_NE(w, nullptr);
    int fila = 0;
    for (int f = 1; f <= w->dw_1()->row_count(); ++f)
        if (w->dw_1()->get_item_string(f, QStringLiteral("id_periodo_mensual")) == enero)
            fila = f;
    w->dw_1()->set_row(fila);
    {
        rt::testing::Answers usuario;
        usuario.box(QStringLiteral("¿Está seguro que desea cerrar el período?"), 1);
        rt::testing::User::click(w->uo_1()->boton(1));
        EXPECT_TRUE(usuario.all_used());
    }
    EXPECT_EQ(w->st_mensaje()->text(), QStringLiteral("Proceso de cierre terminado"));
    EXPECT_TRUE(w->close());
    for (std::thread& h : hilos)
        h.join();

    int suma = 0;
    for (int e = 0; e < k_estaciones; ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(estaciones[e].fallas, QStringList()) << "no save fails because another station saved";
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE usuario = ?"), {QStringLiteral("estacion%1").arg(e)}),
                  estaciones[e].guardados)
            << "what the station believes committed is in the database";
        suma += estaciones[e].guardados;
    }
    EXPECT_GT(suma, k_estaciones * k_documentos / 4);
    EXPECT_EQ(texto(QStringLiteral("SELECT periodo_abierto FROM periodos_mensuales WHERE id_periodo_mensual = ?"), {enero}), QStringLiteral("N"));
    // Numbers: one more per document, none twice, the counter on the last.
    for (const auto& [periodo, fecha] : meses) {
        SCOPED_TRACE(periodo.toStdString());
        const std::int64_t nuestros =
            contar(QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE idf_periodo_mensual = ? AND usuario STARTING WITH 'estacion'"),
                   {periodo});
        EXPECT_EQ(contador(periodo), contador_antes[periodo] + nuestros);
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(DISTINCT secuencia_mes_fiscal) FROM documentos_contables WHERE idf_periodo_mensual = ? "
                                        "AND secuencia_mes_fiscal > ?"),
                         {periodo, contador_antes[periodo]}),
                  nuestros);
        EXPECT_EQ(contar(QStringLiteral("SELECT COALESCE(MAX(secuencia_mes_fiscal), 0) FROM documentos_contables WHERE idf_periodo_mensual = ?"),
                         {periodo}),
                  contador(periodo));
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM documentos_contables d WHERE (SELECT COALESCE(SUM(l.debe - l.haber), 0) "
                                    "FROM detalles_de_documentos l WHERE l.idf_documento_contable = d.id_documento_contable) <> 0")),
              0)
        << "every document balanced";
    // The close's balances hold every line up to the end of January (the years before it
    // included): none landed after it.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM cuentas_contables c WHERE c.idf_empresa = ? AND "
                                    "COALESCE((SELECT s.saldo FROM saldos_de_cuentas s WHERE s.idf_periodo_mensual = ? AND s.idf_cuenta_contable = c.id_cuenta_contable), 0) "
                                    "<> COALESCE((SELECT SUM(l.debe - l.haber) FROM detalles_de_documentos l JOIN documentos_contables d "
                                    "ON d.id_documento_contable = l.idf_documento_contable JOIN v_periodos_ordenados o "
                                    "ON o.id_periodo_mensual = d.idf_periodo_mensual WHERE o.orden <= (SELECT orden FROM "
                                    "v_periodos_ordenados WHERE id_periodo_mensual = ?) AND l.idf_cuenta_contable = c.id_cuenta_contable), 0)"),
                     {demo, enero, enero}),
              0);
}

TEST_F(Server, MoreStationsIntoOneMonthThanTheLockTimeOutLetsThroughOneByOneAllSaveInOrder)
{
    if (!TestDatabase::on_server())
        GTEST_SKIP() << "Sin servidor: tests/server/run-server-tests lo corre con uno";
    // Each save holds the month's counter for 400 ms before its COMMIT, with a lock time-out
    // of 1 s: one by one, the last of 8 stations waits about 3 s, well past its time-out.
    constexpr int k_estaciones = 8;
    constexpr auto k_retenido = std::chrono::milliseconds(400);
    const std::int64_t antes = contador(enero);
    const auto conexiones = estaciones(k_estaciones);
    ASSERT_EQ(conexiones.size(), size_t(k_estaciones));
    std::vector<QString> fallas(k_estaciones);
    std::vector<int> numeros(k_estaciones);
    std::atomic<int> listos = 0;
    std::vector<std::thread> hilos;
    for (int e = 0; e < k_estaciones; ++e) {
        hilos.emplace_back([&, e] {
            Escritor::Documento d = documento();
            d.usuario = QStringLiteral("turno%1").arg(e);
            ++listos;
            while (listos < k_estaciones)
                std::this_thread::yield();
            fallas[e] = guardar_reteniendo(*conexiones[e], d, k_retenido);
            numeros[e] = d.secuencia_mes_fiscal;
        });
    }
    for (std::thread& h : hilos)
        h.join();
    for (int e = 0; e < k_estaciones; ++e)
        EXPECT_EQ(fallas[e], QString()) << "station " << e << " waits its turn instead of failing";
    std::vector<int> ordenados = numeros;
    std::sort(ordenados.begin(), ordenados.end());
    for (int e = 0; e < k_estaciones; ++e)
        EXPECT_EQ(ordenados[e], antes + 1 + e) << "numbers without gaps or repeats";
    EXPECT_EQ(contador(enero), antes + k_estaciones);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE usuario STARTING WITH 'turno'")), k_estaciones);
}

TEST_F(Server, SavesIntoOneMonthWaitOnTheOneAheadInsteadOfTryingTheCounterAgain)
{
    if (!TestDatabase::on_server())
        GTEST_SKIP() << "Sin servidor: tests/server/run-server-tests lo corre con uno";
    // Stations come one after another, each once the one before holds its place in the month's
    // queue, and each holds the month for 500 ms before its COMMIT, as a save held up by its
    // VAT, its applications or a loaded server: each waits on the one just ahead in the
    // month's queue (the last well past its 1 s time-out) and finds the counter free when that
    // one commits. A save held that long is alive (the server says so): the one behind keeps
    // waiting on it instead of taking it for a frozen station and trying the counter again.
    constexpr int k_estaciones = 8;
    constexpr auto k_retenido = std::chrono::milliseconds(500);
    const std::int64_t antes = contador(enero);
    const std::int64_t reintentos = qz::ReintentoPorConflicto::reintentos();
    const auto conexiones = estaciones(k_estaciones);
    ASSERT_EQ(conexiones.size(), size_t(k_estaciones));
    std::vector<std::int64_t> ids;
    for (const auto& c : conexiones) {
        ids.push_back(conexion_de(*c));
        ASSERT_GT(ids.back(), 0);
    }
    std::vector<QString> fallas(k_estaciones);
    std::vector<int> numeros(k_estaciones);
    std::vector<std::atomic<bool>> terminadas(k_estaciones);
    std::atomic<int> llegadas = 1; // stations let in so far
    std::vector<std::thread> hilos;
    for (int e = 0; e < k_estaciones; ++e) {
        hilos.emplace_back([&, e] {
            Escritor::Documento d = documento();
            d.usuario = QStringLiteral("fila%1").arg(e);
            esperar([&] { return llegadas > e; });
            fallas[e] = guardar_reteniendo(*conexiones[e], d, k_retenido);
            numeros[e] = d.secuencia_mes_fiscal;
            terminadas[e] = true;
        });
    }
    // The next station comes once the one before holds its ticket (or is done already).
    for (int e = 1; e < k_estaciones; ++e) {
        EXPECT_TRUE(esperar([&] { return terminadas[e - 1] || retiene_turno(ids[e - 1], enero); })) << "station " << e - 1 << " queues";
        llegadas = e + 1;
    }
    for (std::thread& h : hilos)
        h.join();
    for (int e = 0; e < k_estaciones; ++e)
        EXPECT_EQ(fallas[e], QString()) << "station " << e;
    std::sort(numeros.begin(), numeros.end());
    for (int e = 0; e < k_estaciones; ++e)
        EXPECT_EQ(numeros[e], antes + 1 + e) << "numbers without gaps or repeats";
    EXPECT_LE(qz::ReintentoPorConflicto::reintentos() - reintentos, k_estaciones / 20) << "no save tried the counter again";
    EXPECT_EQ(contador(enero), antes + k_estaciones);
}

TEST_F(Server, StationsThatStartTogetherWaitNoLongerThanTheirTurn)
{
    if (!TestDatabase::on_server())
        GTEST_SKIP() << "Sin servidor: tests/server/run-server-tests lo corre con uno";
    // Ten stations just connected (the program's own lock time-out) save their first
    // documents at the same instant into four months. In each month they go one after
    // another; none waits longer than the save ahead of it in its month takes. Saves that
    // started together once each waited about 10 s, in every month at once; a busy machine
    // adds a second or two to a save.
    constexpr int k_estaciones = 10;
    constexpr qint64 k_mas_alla_ms = 3000;
    std::vector<QString> meses = {enero};
    for (int correlativo : {3, 4, 5})
        meses.push_back(periodo_de(correlativo));
    std::vector<QDate> fechas(meses.size());
    for (size_t m = 0; m < meses.size(); ++m)
        ASSERT_EQ(tr().select_into(QStringLiteral("SELECT mes FROM periodos_mensuales WHERE id_periodo_mensual = ?"), {meses[m]}, {fechas[m]}), 0);
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'S' WHERE id_periodo_mensual IN (?, ?, ?, ?)"),
                           {meses[0], meses[1], meses[2], meses[3]}),
              0);
    ASSERT_EQ(tr().commit(), 0);
    std::vector<std::unique_ptr<rt::Transaction>> conexiones;
    for (int e = 0; e < k_estaciones; ++e) {
        conexiones.push_back(conexion.database().connect());
        ASSERT_NE(conexiones.back(), nullptr);
    }
    struct Guardado {
        QString falla;
        int numero = 0;
        std::chrono::steady_clock::time_point desde;
        std::chrono::steady_clock::time_point hasta;
    };
    std::vector<Guardado> guardados(k_estaciones);
    std::atomic<int> listos = 0;
    std::vector<std::thread> hilos;
    for (int e = 0; e < k_estaciones; ++e) {
        hilos.emplace_back([&, e] {
            Escritor::Documento d = documento();
            d.idf_periodo_mensual = meses[size_t(e) % meses.size()];
            d.fecha = fechas[size_t(e) % meses.size()].addDays(9);
            d.usuario = QStringLiteral("juntas%1").arg(e);
            ++listos;
            while (listos < k_estaciones)
                std::this_thread::yield();
            guardados[size_t(e)].desde = std::chrono::steady_clock::now();
            guardados[size_t(e)].falla = guardar_reteniendo(*conexiones[size_t(e)], d, std::chrono::milliseconds(0));
            guardados[size_t(e)].hasta = std::chrono::steady_clock::now();
            guardados[size_t(e)].numero = d.secuencia_mes_fiscal;
        });
    }
    for (std::thread& h : hilos)
        h.join();
    for (size_t m = 0; m < meses.size(); ++m) {
        std::vector<const Guardado*> del_mes;
        for (size_t e = m; e < guardados.size(); e += meses.size())
            del_mes.push_back(&guardados[e]);
        std::sort(del_mes.begin(), del_mes.end(), [](const Guardado* a, const Guardado* b) { return a->numero < b->numero; });
        for (size_t i = 0; i < del_mes.size(); ++i) {
            EXPECT_EQ(del_mes[i]->falla, QString());
            // Its turn came when the save ahead of it in its month ended.
            const auto turno = i == 0 ? del_mes[i]->desde : std::max(del_mes[i]->desde, del_mes[i - 1]->hasta);
            EXPECT_LE(std::chrono::duration_cast<std::chrono::milliseconds>(del_mes[i]->hasta - turno).count(), k_mas_alla_ms)
                << "month " << m << ", save " << i << " of the month";
        }
    }
}

TEST_F(Server, TheFirstDocumentsOfAnOriginStillSaveWhenTheSaveThatMadeItRollsBack)
{
    if (!TestDatabase::on_server())
        GTEST_SKIP() << "Sin servidor: tests/server/run-server-tests lo corre con uno";
    // One station makes the company's CSV origin with its save and holds the save 1.5 s
    // before it rolls back; five more save documents of that origin meanwhile, waiting as
    // the document window does (a Cancel after 20 s ends a wait that never comes back).
    // Held by the save, the origin's key kept them waiting, and once it rolled back they went
    // in at once and waited on one another, for minutes with fifty stations.
    constexpr int k_estaciones = 6;
    ASSERT_EQ(tr().execute(QStringLiteral("DELETE FROM origenes_de_documentos WHERE idf_empresa = ? AND nombre_corto = ?"),
                           {demo, Escritor::k_csv}),
              0);
    ASSERT_EQ(tr().commit(), 0);
    const auto conexiones = estaciones(k_estaciones);
    ASSERT_EQ(conexiones.size(), size_t(k_estaciones));
    std::vector<QString> fallas(k_estaciones);
    std::atomic<bool> escrito = false;
    std::vector<std::thread> hilos;
    for (int e = 0; e < k_estaciones; ++e) {
        hilos.emplace_back([&, e] {
            rt::Transaction& t = *conexiones[e];
            const auto desde = std::chrono::steady_clock::now();
            const qz::ReintentoPorConflicto::Aviso aviso([&] { return std::chrono::steady_clock::now() - desde < std::chrono::seconds(20); });
            Escritor::Documento d = documento();
            d.origen = Escritor::k_csv;
            d.usuario = QStringLiteral("origen%1").arg(e);
            if (e > 0)
                while (!escrito)
                    std::this_thread::yield();
            QString error = Escritor(t).escribir(d);
            if (e == 0) {
                escrito = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                t.rollback();
                fallas[e] = error;
                return;
            }
            if (error.isEmpty() && t.commit() != 0)
                error = t.sql_err_text();
            if (!error.isEmpty())
                t.rollback();
            fallas[e] = error;
        });
    }
    while (!escrito)
        std::this_thread::yield();
    // While the first save is still under way, the origin it made is there for everybody.
    const std::int64_t visible = contar(QStringLiteral("SELECT COUNT(*) FROM origenes_de_documentos WHERE idf_empresa = ? AND nombre_corto = ?"),
                                        {demo, Escritor::k_csv});
    for (std::thread& h : hilos)
        h.join();
    EXPECT_EQ(visible, 1);
    for (int e = 0; e < k_estaciones; ++e)
        EXPECT_EQ(fallas[e], QString()) << "station " << e;
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE usuario STARTING WITH 'origen'")), k_estaciones - 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM origenes_de_documentos WHERE idf_empresa = ? AND nombre_corto = ?"),
                     {demo, Escritor::k_csv}),
              1);
}

TEST_F(Server, AStationStoppedWhileItWaitsItsTurnHoldsTheOthersOfItsMonthAboutTwoSeconds)
{
    if (!TestDatabase::on_server())
        GTEST_SKIP() << "Sin servidor: tests/server/run-server-tests lo corre con uno";
    // A save holds January; a station (a program of its own) queues behind it and is stopped
    // there, as a PC that hangs or sleeps; ten more save into January. Once the first save
    // commits, the stopped one has its turn and never takes it: the server finds it idle, the
    // one behind it goes on after two steps at most, and the rest follow it in turn.
    constexpr int k_estaciones = 10;
    // The engine ends a timed-out wait on a whole second of its clock: the first wait after the
    // COMMIT may end short of a step, and a whole one follows it before the server is asked.
    constexpr qint64 k_cota_ms = 2 * qz::TurnoDePeriodo::k_paso_s * 1000 + qz::TurnoDePeriodo::k_quieto_ms;
    const std::int64_t antes = contador(enero);
    auto conexiones = estaciones(k_estaciones + 1);
    ASSERT_EQ(conexiones.size(), size_t(k_estaciones + 1));
    rt::Transaction& cabeza = *conexiones.back();
    const std::int64_t id_cabeza = conexion_de(cabeza);
    ASSERT_GT(id_cabeza, 0);
    Escritor::Documento primero = documento();
    primero.usuario = QStringLiteral("cabeza");
    ASSERT_EQ(Escritor(cabeza).escribir(primero), QString());

    QTemporaryDir datos;
    QProcess detenida;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("FIREBIRD"));
    env.remove(QStringLiteral("FIREBIRD_LOCK"));
    detenida.setProcessEnvironment(env);
    detenida.start(QStringLiteral(QZ_GUARDA_UN_DOCUMENTO), {datos.path(), rt::Paths::config_dir(), conexion.database().dbparm(), demo, enero,
                                                             QStringLiteral("detenida")});
    ASSERT_TRUE(detenida.waitForStarted(10000));
    const auto turnos = [&] {
        return contar(QStringLiteral("SELECT COUNT(*) FROM turnos_en_periodos WHERE idf_periodo_mensual = ?"), {enero});
    };
    // Its ticket is there once it waits behind the first save, and it is stopped once it holds
    // it.
    esperar([&] { return turnos() >= 2 || detenida.state() != QProcess::Running; }, 60000);
    ASSERT_EQ(turnos(), 2) << detenida.readAll().toStdString();
    const std::int64_t id_detenida =
        contar(QStringLiteral("SELECT conexion FROM turnos_en_periodos WHERE idf_periodo_mensual = ? AND conexion <> ?"), {enero, id_cabeza});
    ASSERT_TRUE(esperar([&] { return retiene_turno(id_detenida, enero) || detenida.state() != QProcess::Running; }, 60000));
    ASSERT_EQ(detenida.state(), QProcess::Running) << detenida.readAll().toStdString();
    ASSERT_EQ(::kill(pid_t(detenida.processId()), SIGSTOP), 0);
    // The ten come: the first save commits once each took its ticket behind the stopped one.
    const auto tickets = [&] { return contar(QStringLiteral("SELECT GEN_ID(sq_turnos_en_periodos, 0) FROM rdb$database")); };
    const std::int64_t tomados = tickets();

    std::vector<QString> fallas(k_estaciones);
    std::vector<std::chrono::steady_clock::time_point> guardado(k_estaciones);
    std::vector<std::thread> hilos;
    for (int e = 0; e < k_estaciones; ++e) {
        hilos.emplace_back([&, e] {
            Escritor::Documento d = documento();
            d.usuario = QStringLiteral("detras%1").arg(e);
            fallas[e] = guardar_reteniendo(*conexiones[e], d, std::chrono::milliseconds(0));
            guardado[e] = std::chrono::steady_clock::now();
        });
    }
    EXPECT_TRUE(esperar([&] { return tickets() >= tomados + k_estaciones; }, 60000)) << "the others queue behind the stopped one";
    ASSERT_EQ(cabeza.commit(), 0);
    const auto t0 = std::chrono::steady_clock::now();
    for (std::thread& h : hilos)
        h.join();
    // The month went on: from the first save's COMMIT, no longer than two steps and the time of
    // a save (generous: the machine may be busy) without one.
    std::vector<std::chrono::steady_clock::time_point> momentos = {t0};
    for (int e = 0; e < k_estaciones; ++e) {
        EXPECT_EQ(fallas[e], QString()) << "station " << e;
        momentos.push_back(guardado[e]);
    }
    std::sort(momentos.begin(), momentos.end());
    qint64 parada_ms = 0;
    for (size_t i = 1; i < momentos.size(); ++i)
        parada_ms = std::max<qint64>(parada_ms, std::chrono::duration_cast<std::chrono::milliseconds>(momentos[i] - momentos[i - 1]).count());
    // Two steps and the idle bound, and three seconds for the time of a save on a busy
    // machine: waiting on the stopped station, the month would wait until it is woken below.
    EXPECT_LE(parada_ms, k_cota_ms + 3000) << "the month does not wait on the stopped station";
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE idf_periodo_mensual = ? AND "
                                    "(usuario STARTING WITH 'detras' OR usuario = 'cabeza')"),
                     {enero}),
              k_estaciones + 1)
        << "the others' documents are in while the stopped one still waits";

    // Woken, the stopped station saves too, after the others.
    ASSERT_EQ(::kill(pid_t(detenida.processId()), SIGCONT), 0);
    ASSERT_TRUE(detenida.waitForFinished(60000));
    const QByteArray salida = detenida.readAllStandardOutput();
    EXPECT_EQ(detenida.exitCode(), 0) << salida.toStdString();
    EXPECT_TRUE(salida.contains(QByteArrayLiteral("guardado ") + QByteArray::number(antes + k_estaciones + 2))) << salida.toStdString();
    EXPECT_EQ(contador(enero), antes + k_estaciones + 2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(DISTINCT secuencia_mes_fiscal) FROM documentos_contables WHERE idf_periodo_mensual = ? "
                                    "AND secuencia_mes_fiscal > ?"),
                     {enero, antes}),
              k_estaciones + 2);
}

TEST_F(Server, AnImportHoldingAMonthOfAnotherCompanyDoesNotDelayASave)
{
    if (!TestDatabase::on_server())
        GTEST_SKIP() << "Sin servidor: tests/server/run-server-tests lo corre con uno";
    // The other company imports documents into its first open month and holds it 3 s before
    // its COMMIT. A save into the demo's January goes on at once; a save into the imported
    // month meets the import on the month's counter and gets the number after its documents.
    constexpr auto k_retenido = std::chrono::seconds(3);
    const QString mes_otra = texto(QStringLiteral("SELECT FIRST 1 id_periodo_mensual FROM periodos_mensuales WHERE idf_empresa = ? "
                                                  "AND periodo_abierto = 'S' AND correlativo <= 12 ORDER BY mes"),
                                   {otra});
    ASSERT_FALSE(mes_otra.isEmpty());
    QDate fecha_otra;
    ASSERT_EQ(tr().select_into(QStringLiteral("SELECT mes FROM periodos_mensuales WHERE id_periodo_mensual = ?"), {mes_otra}, {fecha_otra}), 0);
    const QString tipo_otra = texto(QStringLiteral("SELECT FIRST 1 id_tipo_de_documento FROM tipos_de_documento WHERE idf_empresa = ? "
                                                   "ORDER BY IIF(nombre_corto = 'PARTIDA', 0, 1)"),
                                    {otra});
    const QString ventas_otra = cuenta(QStringLiteral("4.1.01.01.001"), otra);
    const std::int64_t antes_otra = contador(mes_otra);
    auto conexiones = estaciones(3);
    ASSERT_EQ(conexiones.size(), size_t(3));

    qz::ImportacionDeDocumentos::Documentos importados;
    QStringList etiquetas;
    for (int i = 0; i < 5; ++i) {
        importados.append({.id_documento_contable = {}, .idf_empresa = otra, .idf_periodo_mensual = mes_otra, .idf_tipo_de_documento = tipo_otra, .fecha = fecha_otra,
                           .origen = Escritor::k_csv,
                           .lineas = {{.idf_cuenta_contable = caja_otra, .debe = 10}, {.idf_cuenta_contable = ventas_otra, .haber = 10}}});
        etiquetas << QStringLiteral("Documento %1").arg(i + 1);
    }
    std::atomic<bool> importado = false;
    std::atomic<bool> confirmando = false;
    QString falla_importacion;
    std::thread importacion([&] {
        rt::Transaction& t = *conexiones[0];
        QString id;
        falla_importacion = qz::ImportacionDeDocumentos::escribir(t, otra, {.tipo = qz::ImportacionDeDocumentos::k_csv}, importados,
                                                                 etiquetas, nullptr, &id);
        importado = true;
        std::this_thread::sleep_for(k_retenido);
        confirmando = true;
        if (falla_importacion.isEmpty() && t.commit() != 0)
            falla_importacion = t.sql_err_text();
        if (!falla_importacion.isEmpty())
            t.rollback();
    });
    while (!importado)
        std::this_thread::yield();

    Escritor::Documento otra_empresa = documento();
    otra_empresa.usuario = QStringLiteral("otra_empresa");
    EXPECT_EQ(guardar_reteniendo(*conexiones[1], otra_empresa, std::chrono::milliseconds(0)), QString());
    EXPECT_FALSE(confirmando) << "a save of another company waits on nothing of the import";

    Escritor::Documento mismo_mes{.id_documento_contable = {}, .idf_empresa = otra, .idf_periodo_mensual = mes_otra, .idf_tipo_de_documento = tipo_otra,
                                  .fecha = fecha_otra, .usuario = QStringLiteral("mismo_mes"),
                                  .lineas = {{.idf_cuenta_contable = caja_otra, .debe = 20}, {.idf_cuenta_contable = ventas_otra, .haber = 20}}};
    EXPECT_EQ(guardar_reteniendo(*conexiones[2], mismo_mes, std::chrono::milliseconds(0)), QString());
    importacion.join();
    EXPECT_EQ(falla_importacion, QString());
    EXPECT_EQ(mismo_mes.secuencia_mes_fiscal, antes_otra + 6) << "after the import's five";
    EXPECT_EQ(contador(mes_otra), antes_otra + 6);
}

TEST_F(Server, MoreWaitersThanTheQueueEverHadSlotsSaveInTheOrderTheyCame)
{
    if (!TestDatabase::on_server())
        GTEST_SKIP() << "Sin servidor: tests/server/run-server-tests lo corre con uno";
    // A save ahead holds its turn in January while 140 stations come one after another (more
    // than a queue of 128 slots held): each waits on the one just ahead, and once the first
    // goes on, each saves after the one before it, with nobody sent to the back and no try of
    // the counter again.
    constexpr int k_estaciones = 140;
    constexpr auto k_entre_llegadas = std::chrono::milliseconds(40);
    const std::int64_t antes = contador(enero);
    auto conexiones = estaciones(k_estaciones + 1);
    ASSERT_EQ(conexiones.size(), size_t(k_estaciones + 1));
    // The save ahead: its ticket, held, and nothing else of the month.
    rt::Transaction& adelante = *conexiones.back();
    std::int64_t turno = 0;
    ASSERT_EQ(adelante.select_into(QStringLiteral("SELECT GEN_ID(sq_turnos_en_periodos, 1) FROM rdb$database"), {}, {turno}), 0);
    ASSERT_EQ(adelante.execute(QStringLiteral("INSERT INTO turnos_en_periodos (idf_periodo_mensual, turno) VALUES (?, ?)"), {enero, turno}), 0);
    ASSERT_EQ(adelante.commit(), 0);
    ASSERT_EQ(adelante.execute(QStringLiteral("DELETE FROM turnos_en_periodos WHERE idf_periodo_mensual = ? AND turno = ?"), {enero, turno}), 0);
    const std::int64_t reintentos = qz::ReintentoPorConflicto::reintentos();
    std::vector<QString> fallas(k_estaciones);
    std::vector<std::pair<std::int64_t, int>> turnos_y_numeros(k_estaciones);
    std::vector<std::thread> hilos;
    const auto inicio = std::chrono::steady_clock::now();
    for (int e = 0; e < k_estaciones; ++e) {
        hilos.emplace_back([&, e] {
            rt::Transaction& t = *conexiones[e];
            Escritor::Documento d = documento();
            d.usuario = QStringLiteral("llegada%1").arg(e);
            std::this_thread::sleep_until(inicio + e * k_entre_llegadas);
            const qz::ReintentoPorConflicto::Aviso aviso([] { return true; });
            QString error = Escritor(t).escribir(d);
            // The ticket the save took in the month's queue.
            std::int64_t suyo = 0;
            if (error.isEmpty()
                && t.select_into(QStringLiteral("SELECT CAST(RDB$GET_CONTEXT('USER_TRANSACTION', 'TURNO ' || ?) AS BIGINT) FROM rdb$database"),
                                 {enero}, {suyo})
                       != 0)
                error = t.sql_err_text();
            if (error.isEmpty() && t.commit() != 0)
                error = t.sql_err_text();
            if (!error.isEmpty())
                t.rollback();
            fallas[e] = error;
            turnos_y_numeros[e] = {suyo, d.secuencia_mes_fiscal};
        });
    }
    std::this_thread::sleep_until(inicio + k_estaciones * k_entre_llegadas);
    ASSERT_EQ(adelante.commit(), 0);
    for (std::thread& h : hilos)
        h.join();
    for (int e = 0; e < k_estaciones; ++e)
        EXPECT_EQ(fallas[e], QString()) << "station " << e;
    // In ticket order, the numbers go up: no save got ahead of one that took its ticket before.
    std::sort(turnos_y_numeros.begin(), turnos_y_numeros.end());
    QStringList orden;
    int adelantados = 0;
    for (size_t i = 0; i < turnos_y_numeros.size(); ++i) {
        adelantados += i > 0 && turnos_y_numeros[i].second < turnos_y_numeros[i - 1].second ? 1 : 0;
        orden << QString::number(turnos_y_numeros[i].second - antes);
    }
    // A station the machine leaves without the processor for over a second, past its wait,
    // looks stopped to the one behind, which then goes on ahead of it: once, on a busy machine.
    EXPECT_LE(adelantados, 1) << "numbers in ticket order: " << orden.join(u' ').toStdString();
    EXPECT_EQ(turnos_y_numeros.back().first - turnos_y_numeros.front().first, k_estaciones - 1) << "one ticket each";
    EXPECT_LE(qz::ReintentoPorConflicto::reintentos() - reintentos, k_estaciones / 20) << "hardly a try of the counter again";
    EXPECT_EQ(contador(enero), antes + k_estaciones);
}

TEST_F(Server, ASaveWaitsForTheOneAheadThatHoldsItsTicketLateButNotForATicketNobodyHolds)
{
    if (!TestDatabase::on_server())
        GTEST_SKIP() << "Sin servidor: tests/server/run-server-tests lo corre con uno";
    // A save writes its ticket and commits it before it holds it: on a busy server the save
    // behind may try the ticket in between. The one ahead is only slow, and keeps its place;
    // a ticket that nobody holds a while after it was written was left by a station that
    // went away, and does not hold the month.
    struct Caso {
        const char* nombre;
        bool retiene;
    };
    for (const Caso& caso : {Caso{"held late", true}, Caso{"never held", false}}) {
        SCOPED_TRACE(caso.nombre);
        auto conexiones = estaciones(2);
        ASSERT_EQ(conexiones.size(), size_t(2));
        rt::Transaction& adelante = *conexiones[0];
        const std::int64_t id = conexion_de(adelante);
        std::int64_t turno = 0;
        ASSERT_EQ(adelante.select_into(QStringLiteral("SELECT GEN_ID(sq_turnos_en_periodos, 1) FROM rdb$database"), {}, {turno}), 0);
        ASSERT_EQ(adelante.execute(QStringLiteral("INSERT INTO turnos_en_periodos (idf_periodo_mensual, turno, conexion) VALUES (?, ?, ?)"),
                                   {enero, turno, id}),
                  0);
        ASSERT_EQ(adelante.commit(), 0);
        const auto inicio = std::chrono::steady_clock::now();
        QString falla;
        auto guardado = inicio;
        std::thread detras([&] {
            Escritor::Documento d = documento();
            d.usuario = QStringLiteral("detras");
            falla = guardar_reteniendo(*conexiones[1], d, std::chrono::milliseconds(0));
            guardado = std::chrono::steady_clock::now();
        });
        auto confirmado = inicio;
        if (caso.retiene) {
            // The save behind has its ticket, and tries the one ahead right after.
            EXPECT_TRUE(esperar([&] {
                return contar(QStringLiteral("SELECT COUNT(*) FROM turnos_en_periodos WHERE idf_periodo_mensual = ? AND turno > ?"),
                              {enero, turno})
                       > 0;
            }));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_EQ(adelante.execute(QStringLiteral("DELETE FROM turnos_en_periodos WHERE idf_periodo_mensual = ? AND turno = ?"),
                                       {enero, turno}),
                      0);
            EXPECT_EQ(adelante.sql_n_rows(), 1) << "the ticket is still there to hold";
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            confirmado = std::chrono::steady_clock::now();
            EXPECT_EQ(adelante.commit(), 0);
        }
        detras.join();
        EXPECT_EQ(falla, QString());
        if (caso.retiene)
            EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(guardado - inicio).count(),
                      std::chrono::duration_cast<std::chrono::milliseconds>(confirmado - inicio).count())
                << "the save behind went on while the one ahead held its ticket";
        else
            EXPECT_LT(guardado - inicio, std::chrono::milliseconds(qz::TurnoDePeriodo::k_quieto_ms + 2 * qz::TurnoDePeriodo::k_paso_s * 1000 + 3000))
                << "a ticket nobody holds holds the month";
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM turnos_en_periodos WHERE idf_periodo_mensual = ? AND turno = ?"), {enero, turno}),
                  0);
    }
}

using TurnosDeEmpresas = LibrosDeDocumentos;

TEST_F(TurnosDeEmpresas, ADeletedCompanyTakesTheTicketsOfItsMonthsWithItAndLeavesTheOthers)
{
    // Tickets left by saves that rolled back, in the other company's month and in the demo's
    // January: nobody would ever queue in the deleted company's months again.
    const QString mes_otra = texto(QStringLiteral("SELECT FIRST 1 id_periodo_mensual FROM periodos_mensuales WHERE idf_empresa = ? ORDER BY mes"), {otra});
    ASSERT_FALSE(mes_otra.isEmpty());
    for (const QString& mes : {mes_otra, mes_otra, enero})
        ASSERT_EQ(tr().execute(QStringLiteral("INSERT INTO turnos_en_periodos (idf_periodo_mensual, turno, conexion) "
                                              "VALUES (?, GEN_ID(sq_turnos_en_periodos, 1), CURRENT_CONNECTION)"),
                               {mes}),
                  0);
    ASSERT_EQ(tr().commit(), 0);
    QString error;
    ASSERT_TRUE(qz::CopiaDeEmpresa::eliminar(tr(), otra, &error)) << error.toStdString();
    ASSERT_EQ(tr().commit(), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM turnos_en_periodos WHERE idf_periodo_mensual = ?"), {mes_otra}), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM turnos_en_periodos WHERE idf_periodo_mensual = ?"), {enero}), 1);
}
