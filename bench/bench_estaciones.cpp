// Many stations on one company: N processes post balanced documents of 2 to 10 lines into the
// four open months of one company (one in twenty into a second company) for a set time, while
// another process closes the first month halfway and a third runs the trial balance every few
// seconds. Once on a private Firebird server (started as the server tests start theirs), once
// on the embedded engine shared by all the processes on one file.
//
//   bench_estaciones [--segundos N] [--largo] [--estaciones 1,5,10,20] [--solo servidor|embebido]
//                    [--pausa S] [--un-mes] [--deshacer-calentamiento] [--rondas R]
//                    [--congelar S] [--retener S] [--sostener MS]
//
// Default: 10 s per round (--largo: 60 s). --pausa S: each station thinks S seconds after each
// save, as a person at a desk does (default: none, saves back to back). --un-mes: all the
// stations post into the second open month (the close halfway closes the first).
// --deshacer-calentamiento: the save each station makes before the round (the first of the
// company's typed documents, all at once) is rolled back, as a save the user cancels.
// --rondas R: each number of stations R times, with a line of medians. --congelar S: 3 s into
// the round the first station is stopped (SIGSTOP) for S seconds, as a PC that hangs, most
// likely while its save waits its turn; the round says the longest the other stations went
// without a save meanwhile (with --un-mes: the stopped station's month). --retener S: 3 s into
// the round a process imports 20 documents into the second company's month and holds it S
// seconds before its COMMIT, while the stations post into the first company only; the round
// says the slowest save that began meanwhile. --sostener MS: each save holds its number MS
// milliseconds before its COMMIT (held up by its VAT, a loaded server, a VPN). Prints per
// round documents/s, lines/s, the p50 and p99 of a save (write and COMMIT), the slowest first
// save of a station (they all start at once), what the slowest 1%
// of saves spent on average in their turn on the period (the statement that takes the number,
// its waits included), in their COMMIT and in the rest of the write, the statements run
// again after a lock conflict (in all and per saved document), failed saves, the month close,
// the server's CPU seconds and the load average at the round's end, and checks: numbers per period without repeats or gaps, ending at the counter; every
// document balanced; what each station believes committed is in the database; the close's
// balances equal the month's lines (nothing committed into it after its close); the trial
// balance's debits equal its credits every time.
// Goals, on the server, 60 s rounds: 50 stations without pause into four months, no failed
// save, at least the documents/s of 10 stations, p99 under 5 s; 50 stations at --pausa 10
// with the month closing meanwhile, no failed save, p99 under 1 s; --un-mes at 50 stations,
// no failed save. The embedded engine is for one station (the program tells an office to use
// a server): its rounds show why.

#include "accounting/EscritorDeDocumentos.h"
#include "accounting/ReintentoPorConflicto.h"
#include "app/globals.h"
#include "core/Application.h"
#include "cpu_y_carga.h"
#include "db/DataSources.h"
#include "db/FirebirdEnvironment.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "periods/w_proceso_abrir_cerrar_periodos.h"
#include "platform/Paths.h"
#include "processes/ImportacionDeDocumentos.h"
#include "quarzext.h"
#include "reports/n_definicion_de_reporte.h"
#include "schema/GeneradorDeLibros.h"
#include "schema/f_revisar_base_de_datos.h"
#include "services/n_administrador_de_conexiones.h"
#include "sheets/u_boton_imagen.h"
#include "sheets/vo_botones.h"
#include "win/Responder.h"
#include "win/Window.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include <signal.h>

namespace {

using Escritor = qz::EscritorDeDocumentos;

qint64 ahora() { return QDateTime::currentMSecsSinceEpoch(); }

void esperar_hasta(qint64 momento)
{
    while (ahora() < momento)
        QThread::msleep(std::min<qint64>(50, std::max<qint64>(1, momento - ahora())));
}

void decir(const QString& linea)
{
    std::fputs(qPrintable(linea + u'\n'), stdout);
    std::fflush(stdout);
}

// The engine's folders and the data source of the round, in a helper process.
bool preparar(const QString& datos, const QString& config)
{
    rt::Paths::set_data_dir(datos);
    rt::Paths::set_config_dir(config);
    QString error;
    if (!rt::FirebirdEnvironment::prepare(datos, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    quarzext_load();
    return true;
}

std::unique_ptr<rt::Transaction> conectar(const QString& dsn)
{
    auto tr = std::make_unique<rt::Transaction>();
    tr->dbms = QStringLiteral("ODBC");
    tr->dbparm = QStringLiteral("ConnectString='DSN=%1'").arg(dsn);
    if (tr->connect() != 0) {
        std::fprintf(stderr, "conexión: %s\n", qPrintable(tr->sql_err_text()));
        return nullptr;
    }
    return tr;
}

// ---------------------------------------------------------------------------------------------
// A posting station: args datos config dsn usuario semilla inicio fin empresa_a empresa_b.

struct Mes {
    QString id;
    QString nombre;
    QDate fecha;
};

struct Libros {
    QList<Mes> meses;
    QStringList cuentas;
    QString tipo;
};

bool leer_libros(rt::Transaction& tr, const QString& empresa, Libros* l)
{
    rt::Statement m(tr, QStringLiteral("SELECT id_periodo_mensual, nombre, mes FROM periodos_mensuales WHERE idf_empresa = ? "
                                       "AND periodo_abierto = 'S' AND correlativo <= 12 ORDER BY mes"));
    if (m.open({empresa}) != 0)
        return false;
    QList<rt::Value> fila;
    while (m.fetch(fila) == 0)
        l->meses.append({fila[0].to_string(), fila[1].to_string(), fila[2].to_date().value_or(QDate()).addDays(14)});
    m.close();
    rt::Statement c(tr, QStringLiteral("SELECT FIRST 30 c.id_cuenta_contable FROM cuentas_contables c WHERE c.idf_empresa = ? AND NOT EXISTS "
                                       "(SELECT 1 FROM cuentas_contables h WHERE h.idf_cuenta_padre = c.id_cuenta_contable) ORDER BY c.cuenta"));
    if (c.open({empresa}) != 0)
        return false;
    while (c.fetch(fila) == 0)
        l->cuentas.append(fila[0].to_string());
    c.close();
    return tr.select_into(QStringLiteral("SELECT FIRST 1 id_tipo_de_documento FROM tipos_de_documento WHERE idf_empresa = ? "
                                         "ORDER BY IIF(nombre_corto = 'PARTIDA', 0, 1), nombre_corto"),
                          {empresa}, {l->tipo})
               == 0
        && !l->meses.isEmpty() && l->cuentas.size() > 2;
}

int estacion(const QStringList& a)
{
    if (a.size() < 11 || !preparar(a[2], a[3]))
        return 2;
    auto tr = conectar(a[4]);
    if (!tr)
        return 3;
    const QString usuario = a[5];
    std::mt19937 azar(a[6].toUInt());
    const qint64 inicio = a[7].toLongLong();
    const qint64 fin = a[8].toLongLong();
    const QStringList empresas = {a[9], a[10]};
    const int pausa_ms = a.value(11).toInt();
    const bool un_mes = a.value(12) == u"1";
    const bool deshacer = a.value(13) == u"1";
    const int sostener_ms = a.value(14).toInt();
    Libros libros[2];
    for (int e = 0; e < 2; ++e)
        if (!leer_libros(*tr, empresas[e], &libros[e]))
            return 4;
    tr->commit();
    // One month: the second open one, which the close halfway leaves open (it closes the first).
    if (un_mes) {
        libros[0].meses = libros[0].meses.mid(1, 1);
        libros[1].meses.clear();
    }
    // Stations at a person's pace start spread over their pause, as people do.
    // As the document window does: a save waits its turn while the window says so.
    const qz::ReintentoPorConflicto::Aviso aviso([] { return true; });
    // A station that has been at work has its statements prepared: one save before the round
    // (under a name of its own, left out of the station's count), so that a round of a few saves
    // a station does not time the first ones.
    {
        const Libros& l = libros[0];
        Escritor::Documento d{.id_documento_contable = {}, .idf_empresa = empresas[0], .idf_periodo_mensual = l.meses[0].id,
                              .idf_tipo_de_documento = l.tipo, .fecha = l.meses[0].fecha, .numero = {}, .descripcion = {},
                              .usuario = QStringLiteral("calentamiento")};
        d.lineas = {{.idf_cuenta_contable = l.cuentas[0], .descripcion = {}, .debe = 1, .haber = 0},
                    {.idf_cuenta_contable = l.cuentas[1], .descripcion = {}, .debe = 0, .haber = 1}};
        if (!Escritor(*tr).escribir(d).isEmpty() || deshacer || tr->commit() != 0)
            tr->rollback();
    }
    const std::int64_t reintentos_antes = qz::ReintentoPorConflicto::reintentos();
    esperar_hasta(inicio + (pausa_ms > 0 ? qint64(azar() % unsigned(pausa_ms)) : 0));
    int guardados = 0;
    std::int64_t lineas = 0;
    int fallas = 0;
    int rechazos = 0;
    QStringList latencias;
    QStringList partes;
    QStringList hechos; // each save's start and end, ms since the epoch
    QElapsedTimer reloj;
    while (ahora() < fin) {
        const int e = (azar() % 20 == 0 && !libros[1].meses.isEmpty()) ? 1 : 0;
        Libros& l = libros[e];
        if (l.meses.isEmpty())
            break;
        const Mes mes = l.meses[int(azar() % l.meses.size())];
        Escritor::Documento d{.id_documento_contable = {}, .idf_empresa = empresas[e], .idf_periodo_mensual = mes.id,
                              .idf_tipo_de_documento = l.tipo, .fecha = mes.fecha, .numero = {},
                              .descripcion = QStringLiteral("Carga de %1").arg(usuario), .usuario = usuario};
        const int n = 2 + int(azar() % 9);
        std::int64_t suma = 0;
        for (int i = 0; i < n - 1; ++i) {
            const std::int64_t centavos = 100 + azar() % 1000000;
            suma += centavos;
            d.lineas.append({.idf_cuenta_contable = l.cuentas[int(azar() % l.cuentas.size())], .descripcion = {},
                             .debe = rt::Decimal::from_scaled(centavos, 2), .haber = 0});
        }
        d.lineas.append({.idf_cuenta_contable = l.cuentas[int(azar() % l.cuentas.size())], .descripcion = {}, .debe = 0,
                         .haber = rt::Decimal::from_scaled(suma, 2)});
        reloj.start();
        const qint64 empezado = ahora();
        const std::int64_t turno_antes = qz::ReintentoPorConflicto::en_turno_us();
        QString error = Escritor(*tr).escribir(d);
        const qint64 escrito_ns = reloj.nsecsElapsed();
        if (error.isEmpty() && sostener_ms > 0)
            QThread::msleep(static_cast<unsigned long>(sostener_ms));
        if (error.isEmpty() && tr->commit() != 0)
            error = Escritor::respuesta_de_la_base(*tr);
        const double ms = reloj.nsecsElapsed() / 1e6;
        if (error.isEmpty()) {
            ++guardados;
            lineas += n;
            latencias << QString::number(ms, 'f', 2);
            hechos << QStringLiteral("%1:%2").arg(empezado).arg(ahora());
            // Where the save's time went: its turn on the period (the waits included), the
            // COMMIT, and the rest of the write.
            partes << QStringLiteral("%1/%2").arg((qz::ReintentoPorConflicto::en_turno_us() - turno_antes) / 1000.0, 0, 'f', 2)
                          .arg(ms - escrito_ns / 1e6, 0, 'f', 2);
            if (pausa_ms > 0)
                esperar_hasta(std::min(fin, ahora() + pausa_ms));
            continue;
        }
        tr->rollback();
        // A month closed meanwhile refuses its documents: the station posts elsewhere.
        if (error.startsWith(QStringLiteral("El período «%1» está cerrado").arg(mes.nombre))) {
            ++rechazos;
            l.meses.removeIf([&](const Mes& m) { return m.id == mes.id; });
            continue;
        }
        if (++fallas <= 3)
            decir(QStringLiteral("FALLA %1").arg(QString(error).replace(u'\n', u' ')));
    }
    decir(QStringLiteral("ESTACION %1 %2 %3 %4 %5 %6").arg(usuario).arg(guardados).arg(lineas).arg(qz::ReintentoPorConflicto::reintentos() - reintentos_antes)
              .arg(fallas).arg(rechazos));
    decir(QStringLiteral("LAT ") + latencias.join(u' '));
    decir(QStringLiteral("PARTES ") + partes.join(u' '));
    decir(QStringLiteral("HECHOS ") + hechos.join(u' '));
    tr->disconnect();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The station that closes the first open month halfway: args datos config dsn empresa cuando.

class SiATodo : public rt::Responder {
public:
    int answer_message_box(const rt::MessageBoxRequest& r) override
    {
        if (!r.text.startsWith(QStringLiteral("¿Está seguro")))
            decir(QStringLiteral("CAJA %1").arg(QString(r.text).replace(u'\n', u' ')));
        return 1;
    }
    bool answer_response_window(const rt::ResponseRequest&) override { return true; }
    void drive(rt::Window&) override {}
};

int cierre(const QStringList& a)
{
    if (a.size() < 7 || !preparar(a[2], a[3]))
        return 2;
    SiATodo usuario;
    rt::Responder::install(&usuario);
    n_administrador_de_conexiones conexion;
    if (conexion.of_conectar_dbparm(QStringLiteral("ConnectString='DSN=%1'").arg(a[4])) != 1) {
        std::fprintf(stderr, "%s\n", qPrintable(conexion.of_get_mensaje()));
        return 3;
    }
    qz::gn_conexion = &conexion;
    qz::gs_usuario = QStringLiteral("admin");
    qz::gs_empresa = a[5];
    esperar_hasta(a[6].toLongLong());
    auto* w = dynamic_cast<w_proceso_abrir_cerrar_periodos*>(rt::Window::open(QStringLiteral("w_proceso_abrir_cerrar_periodos")));
    if (!w)
        return 4;
    // The first open month.
    int fila = 0;
    for (int f = 1; f <= w->dw_1()->row_count() && fila == 0; ++f)
        if (w->dw_1()->get_item_string(f, QStringLiteral("periodo_abierto")) == u"S")
            fila = f;
    w->dw_1()->set_row(fila);
    const QString periodo = w->dw_1()->get_item_string(fila, QStringLiteral("id_periodo_mensual"));
    QElapsedTimer reloj;
    reloj.start();
    w->uo_1()->boton(1)->click();
    const bool bien = w->st_mensaje()->text() == u"Proceso de cierre terminado";
    decir(QStringLiteral("CIERRE %1 %2 %3").arg(bien ? QStringLiteral("ok") : QStringLiteral("falla"), periodo).arg(reloj.elapsed()));
    w->close();
    qz::gn_conexion = nullptr;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Unattended work that holds a month: args datos config dsn empresa cuando segundos. Imports 20
// documents into the company's first open month at `cuando` and holds it `segundos` before the
// COMMIT; says "RETENCION <from> <to>" (ms since the epoch).

int retencion(const QStringList& a)
{
    if (a.size() < 8 || !preparar(a[2], a[3]))
        return 2;
    auto tr = conectar(a[4]);
    if (!tr)
        return 3;
    const QString empresa = a[5];
    Libros l;
    if (!leer_libros(*tr, empresa, &l))
        return 4;
    tr->commit();
    qz::gs_usuario = QStringLiteral("retencion");
    qz::ImportacionDeDocumentos::Documentos documentos;
    QStringList etiquetas;
    for (int i = 0; i < 20; ++i) {
        documentos.append({.id_documento_contable = {}, .idf_empresa = empresa, .idf_periodo_mensual = l.meses[0].id,
                           .idf_tipo_de_documento = l.tipo, .fecha = l.meses[0].fecha, .origen = Escritor::k_csv,
                           .lineas = {{.idf_cuenta_contable = l.cuentas[0], .debe = 10}, {.idf_cuenta_contable = l.cuentas[1], .haber = 10}}});
        etiquetas << QString::number(i + 1);
    }
    esperar_hasta(a[6].toLongLong());
    const qint64 desde = ahora();
    QString id;
    QString error = qz::ImportacionDeDocumentos::escribir(*tr, empresa, {.tipo = qz::ImportacionDeDocumentos::k_csv}, documentos, etiquetas,
                                                         nullptr, &id);
    esperar_hasta(desde + a[7].toLongLong() * 1000);
    if (error.isEmpty() && tr->commit() != 0)
        error = tr->sql_err_text();
    if (!error.isEmpty()) {
        tr->rollback();
        decir(QStringLiteral("FALLA retención: %1").arg(error));
        return 5;
    }
    decir(QStringLiteral("RETENCION %1 %2").arg(desde).arg(ahora()));
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The trial balance every few seconds: args datos config dsn empresa inicio fin.

int balance(const QStringList& a)
{
    if (a.size() < 8 || !preparar(a[2], a[3]))
        return 2;
    auto tr = conectar(a[4]);
    if (!tr)
        return 3;
    const auto definicion = n_definicion_de_reporte::cargar(QStringLiteral("wr_balance_de_saldos"));
    if (!definicion)
        return 4;
    QString sql = definicion->sql;
    // The definition's named arguments, bound in the order they appear.
    QStringList nombres;
    static const QRegularExpression argumento(QStringLiteral(":([a-z_]+)"));
    for (const QRegularExpressionMatch& m : argumento.globalMatch(sql))
        nombres << m.captured(1);
    sql.replace(argumento, QStringLiteral("?"));
    const QString empresa = a[5];
    QString desde;
    QString hasta;
    tr->select_into(QStringLiteral("SELECT FIRST 1 id_periodo_mensual FROM periodos_mensuales WHERE idf_empresa = ? ORDER BY mes"), {empresa},
                    {desde});
    tr->select_into(QStringLiteral("SELECT FIRST 1 id_periodo_mensual FROM periodos_mensuales WHERE idf_empresa = ? ORDER BY mes DESC"),
                    {empresa}, {hasta});
    rt::Args args;
    for (const QString& n : std::as_const(nombres))
        args << (n == u"empresa" ? empresa : n == u"periodo_inicio" ? desde : hasta);
    esperar_hasta(a[6].toLongLong());
    int veces = 0;
    int descuadres = 0;
    double mas_lento = 0;
    while (ahora() < a[7].toLongLong()) {
        QElapsedTimer reloj;
        reloj.start();
        // One committed state of the books, as a report window reads them.
        if (!tr->begin_snapshot()) {
            decir(QStringLiteral("FALLA balance: %1").arg(tr->sql_err_text()));
            return 5;
        }
        rt::Statement s(*tr, sql);
        if (s.open(args) != 0) {
            decir(QStringLiteral("FALLA balance: %1").arg(tr->sql_err_text()));
            return 5;
        }
        rt::Decimal debe = 0;
        rt::Decimal haber = 0;
        QList<rt::Value> fila;
        while (s.fetch(fila) == 0)
            if (fila.value(4).int_or(0) == 1) {
                debe += fila.value(6).decimal_or(rt::Decimal(0));
                haber += fila.value(7).decimal_or(rt::Decimal(0));
            }
        s.close();
        tr->end_snapshot();
        ++veces;
        if (debe != haber)
            ++descuadres;
        mas_lento = std::max(mas_lento, reloj.elapsed() / 1000.0);
        esperar_hasta(ahora() + 3000);
    }
    decir(QStringLiteral("BALANCE %1 %2 %3").arg(veces).arg(descuadres).arg(mas_lento, 0, 'f', 2));
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The coordinator of one engine's rounds.

struct Motor {
    QString nombre;        // "servidor" or "embebido"
    QString carpeta;       // where the database files lie
    QString prefijo;       // "" or "host/port:"
    QString clave;         // SYSDBA's password on the server
};

struct Fila {
    int n = 0;
    double docs_s = 0;
    double lineas_s = 0;
    double p50 = 0;
    double p99 = 0;
    std::int64_t reintentos = 0;
    int guardados = 0;
    int fallas = 0;
    double cpu_servidor = -1;
    QString carga;
    QString cierre;
    QString lentos; // the slowest 1% of saves, mean ms: turn / COMMIT / rest
    double reparto = 0;   // the station farthest from the mean count of saves, % of the mean
    double parada_s = -1; // --congelar: the longest the others went without a save
    double parada_desde_s = 0; // and when it began, from the stop
    double retenida_ms = -1; // --retener: the slowest save that began while the month was held
    double primero_ms = 0;   // the slowest first save of a station in the round (all start together)
    QStringList faltas; // invariants broken
};

QString fuente(const Motor& m, const QString& archivo, const QString& dsn)
{
    rt::DataSources::write({dsn, m.prefijo + archivo, QStringLiteral("SYSDBA"), {}, m.clave});
    return dsn;
}

bool plantilla(const Motor& m, const QString& archivo, QString* empresa_a, QString* empresa_b)
{
    QFile::remove(archivo);
    QString error;
    if (!rt::Transaction::create_database(m.prefijo + archivo, &error, QStringLiteral("SYSDBA"), m.clave)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    auto tr = conectar(fuente(m, archivo, QStringLiteral("plantilla")));
    if (!tr)
        return false;
    if (!qz::aplicar_migraciones(*tr, -1, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    qz::GeneradorDeLibros::Resultado ra;
    qz::GeneradorDeLibros::Resultado rb;
    qz::GeneradorDeLibros::Opciones b;
    b.nombre = QStringLiteral("Agrícola de Carga, S.A.");
    b.nombre_corto = QStringLiteral("Carga");
    b.nit = QStringLiteral("7654321-0");
    b.semilla = 7;
    if (!qz::GeneradorDeLibros::generar(*tr, {}, &error, &ra) || !qz::GeneradorDeLibros::generar(*tr, b, &error, &rb)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    // Four open months in the first company, one in the second.
    tr->execute(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = IIF(correlativo <= 4, 'S', 'N') WHERE idf_empresa = ?"), {ra.id_empresa});
    tr->execute(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = IIF(correlativo = 1, 'S', 'N') WHERE idf_empresa = ?"), {rb.id_empresa});
    if (tr->commit() != 0)
        return false;
    tr->disconnect();
    *empresa_a = ra.id_empresa;
    *empresa_b = rb.id_empresa;
    return true;
}

double percentil(std::vector<double>& v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

std::int64_t uno(rt::Transaction& tr, const QString& sql, const rt::Args& args = {})
{
    std::int64_t n = -1;
    if (tr.select_into(sql, args, {n}) != 0)
        std::fprintf(stderr, "%s\n", qPrintable(tr.sql_err_text()));
    return n;
}

struct Modo {
    int segundos = 10;
    int pausa_ms = 0;
    bool un_mes = false;
    bool deshacer = false;
    int rondas = 1;
    int congelar_s = 0;
    int retener_s = 0;
    int sostener_ms = 0;
};

Fila ronda(const Motor& m, const QString& yo, const QString& original, int n, const Modo& modo, const QString& empresa_a,
           const QString& empresa_b)
{
    const int segundos = modo.segundos;
    Fila f;
    f.n = n;
    const QString archivo = QDir(m.carpeta).filePath(QStringLiteral("ronda%1.fdb").arg(n));
    QFile::remove(archivo);
    QFile::copy(original, archivo);
    QFile::setPermissions(archivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString dsn = fuente(m, archivo, QStringLiteral("ronda%1").arg(n));
    const QString datos = rt::Paths::data_dir();
    const QString config = rt::Paths::config_dir();
    const qint64 inicio = ahora() + 2000 + 100 * n; // every process connected first
    const qint64 fin = inicio + segundos * 1000;
    std::vector<std::unique_ptr<QProcess>> procesos;
    const auto lanzar = [&](const QStringList& args) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(yo, args);
        procesos.push_back(std::move(p));
    };
    // While a month of the second company is held, the stations post into the first one only.
    const QString empresa_de_estaciones = modo.retener_s > 0 ? empresa_a : empresa_b;
    for (int e = 0; e < n; ++e)
        lanzar({QStringLiteral("--estacion"), datos, config, dsn, QStringLiteral("estacion%1").arg(e), QString::number(1000 + e),
                QString::number(inicio), QString::number(fin), empresa_a, empresa_de_estaciones, QString::number(modo.pausa_ms),
                modo.un_mes ? QStringLiteral("1") : QStringLiteral("0"), modo.deshacer ? QStringLiteral("1") : QStringLiteral("0"),
                QString::number(modo.sostener_ms)});
    lanzar({QStringLiteral("--cierre"), datos, config, dsn, empresa_a, QString::number(inicio + segundos * 500)});
    lanzar({QStringLiteral("--balance"), datos, config, dsn, empresa_a, QString::number(inicio), QString::number(fin)});
    if (modo.retener_s > 0)
        lanzar({QStringLiteral("--retencion"), datos, config, dsn, empresa_b, QString::number(inicio + 3000), QString::number(modo.retener_s)});

    const qint64 pid_servidor = qEnvironmentVariable("QZ_TEST_SERVER_PID").toLongLong();
    esperar_hasta(inicio);
    const double cpu_antes = m.prefijo.isEmpty() ? -1 : segundos_de_cpu_de(pid_servidor);
    qint64 congelada_desde = 0;
    qint64 congelada_hasta = 0;
    if (modo.congelar_s > 0) {
        esperar_hasta(inicio + 3000);
        const auto pid = pid_t(procesos.front()->processId());
        ::kill(pid, SIGSTOP);
        congelada_desde = ahora();
        esperar_hasta(congelada_desde + modo.congelar_s * qint64(1000));
        ::kill(pid, SIGCONT);
        congelada_hasta = ahora();
    }
    std::vector<std::pair<qint64, qint64>> hechos; // the other stations' saves: start, end
    qint64 retenida_desde = 0;
    qint64 retenida_hasta = 0;
    bool medido = false;
    std::vector<double> latencias;
    std::vector<std::pair<double, double>> partes; // per save, as latencias: its turn and its COMMIT
    QHash<QString, std::int64_t> creidos;
    int guardados = 0;
    std::int64_t lineas = 0;
    QString periodo_cerrado;
    // A save waits its turn at most k_espera_maxima_s: a process still at work after that is stuck.
    const qint64 plazo = fin + (qz::ReintentoPorConflicto::k_espera_maxima_s + 30) * qint64(1000);
    int atascados = 0;
    for (auto& p : procesos) {
        if (!p->waitForFinished(int(std::max<qint64>(1, plazo - ahora())))) {
            ++atascados;
            p->kill();
            p->waitForFinished();
        }
        if (!medido) {
            // The first station is done: the round's load is over.
            medido = true;
            f.carga = carga_media();
            if (cpu_antes >= 0)
                f.cpu_servidor = segundos_de_cpu_de(pid_servidor) - cpu_antes;
        }
        const QStringList salida = QString::fromUtf8(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        const QString errores = QString::fromUtf8(p->readAllStandardError()).trimmed();
        if (p->exitCode() != 0)
            f.faltas << QStringLiteral("un proceso terminó con %1: %2").arg(p->exitCode()).arg(errores.right(300));
        for (const QString& linea : salida) {
            const QStringList c = linea.split(u' ');
            if (c[0] == u"ESTACION" && c.size() >= 7) {
                creidos[c[1]] = c[2].toLongLong();
                guardados += c[2].toInt();
                lineas += c[3].toLongLong();
                f.reintentos += c[4].toLongLong();
                f.fallas += c[5].toInt();
            } else if (c[0] == u"LAT") {
                for (qsizetype i = 1; i < c.size(); ++i)
                    latencias.push_back(c[i].toDouble());
                if (c.size() > 1)
                    f.primero_ms = std::max(f.primero_ms, c[1].toDouble());
            } else if (c[0] == u"PARTES") {
                for (qsizetype i = 1; i < c.size(); ++i) {
                    const QStringList t = c[i].split(u'/');
                    partes.push_back({t.value(0).toDouble(), t.value(1).toDouble()});
                }
            } else if (c[0] == u"HECHOS" && !(modo.congelar_s > 0 && p == procesos.front())) {
                for (qsizetype i = 1; i < c.size(); ++i)
                    hechos.push_back({c[i].section(u':', 0, 0).toLongLong(), c[i].section(u':', 1, 1).toLongLong()});
            } else if (c[0] == u"RETENCION" && c.size() >= 3) {
                retenida_desde = c[1].toLongLong();
                retenida_hasta = c[2].toLongLong();
            } else if (c[0] == u"CIERRE" && c.size() >= 4) {
                f.cierre = QStringLiteral("%1 (%2 ms)").arg(c[1], c[3]);
                periodo_cerrado = c[2];
                if (c[1] != u"ok")
                    f.faltas << QStringLiteral("el cierre no terminó");
            } else if (c[0] == u"BALANCE" && c.size() >= 3) {
                if (c[1].toInt() == 0 || c[2].toInt() != 0)
                    f.faltas << QStringLiteral("balance de saldos: %1 corridas, %2 descuadradas").arg(c[1], c[2]);
            } else if (c[0] == u"FALLA" || c[0] == u"CAJA") {
                std::fprintf(stderr, "  %s\n", qPrintable(linea));
            }
        }
    }
    if (atascados > 0)
        f.faltas << QStringLiteral("%1 procesos no terminaron %2 s después de la ronda").arg(atascados).arg(int((plazo - fin) / 1000));
    if (creidos.size() != n)
        f.faltas << QStringLiteral("%1 de %2 estaciones no informaron").arg(n - creidos.size()).arg(n);
    f.guardados = guardados;
    f.docs_s = guardados / double(segundos);
    f.lineas_s = lineas / double(segundos);
    // The slowest saves (from the p99 up): how much of them was the turn, the COMMIT, the rest.
    if (partes.size() == latencias.size() && !latencias.empty()) {
        std::vector<size_t> orden(latencias.size());
        for (size_t i = 0; i < orden.size(); ++i)
            orden[i] = i;
        std::sort(orden.begin(), orden.end(), [&](size_t a, size_t b) { return latencias[a] > latencias[b]; });
        const size_t lentos = std::max<size_t>(1, orden.size() / 100);
        double turno = 0, commit = 0, total = 0;
        for (size_t i = 0; i < lentos; ++i) {
            turno += partes[orden[i]].first;
            commit += partes[orden[i]].second;
            total += latencias[orden[i]];
        }
        f.lentos = QStringLiteral("%1 / %2 / %3").arg(turno / lentos, 0, 'f', 0).arg(commit / lentos, 0, 'f', 0)
                       .arg((total - turno - commit) / lentos, 0, 'f', 0);
    }
    f.p50 = percentil(latencias, 0.50);
    f.p99 = percentil(latencias, 0.99);
    if (!creidos.isEmpty()) {
        const double media = double(guardados) / double(creidos.size());
        for (const std::int64_t c : std::as_const(creidos))
            f.reparto = std::max(f.reparto, media > 0 ? 100.0 * std::abs(double(c) - media) / media : 0.0);
    }
    if (modo.congelar_s > 0) {
        std::vector<qint64> momentos = {congelada_desde, congelada_hasta};
        for (const auto& [empezo, acabo] : hechos)
            if (acabo > congelada_desde && acabo < congelada_hasta)
                momentos.push_back(acabo);
        std::sort(momentos.begin(), momentos.end());
        qint64 parada = 0;
        for (size_t i = 1; i < momentos.size(); ++i)
            if (momentos[i] - momentos[i - 1] > parada) {
                parada = momentos[i] - momentos[i - 1];
                f.parada_desde_s = (momentos[i - 1] - congelada_desde) / 1000.0;
            }
        f.parada_s = parada / 1000.0;
    }
    if (modo.retener_s > 0) {
        if (retenida_desde == 0)
            f.faltas << QStringLiteral("la retención no informó");
        for (const auto& [empezo, acabo] : hechos)
            if (empezo >= retenida_desde && empezo < retenida_hasta)
                f.retenida_ms = std::max(f.retenida_ms, double(acabo - empezo));
    }

    auto tr = conectar(dsn);
    if (!tr) {
        f.faltas << QStringLiteral("sin conexión para revisar");
        return f;
    }
    // Numbers: 1 to the counter in every period, none twice.
    const std::int64_t mal_numerados = uno(
        *tr, QStringLiteral("SELECT COUNT(*) FROM periodos_mensuales m WHERE m.sq_doctos_en_periodo <> "
                            "(SELECT COUNT(*) FROM documentos_contables d WHERE d.idf_periodo_mensual = m.id_periodo_mensual) "
                            "OR m.sq_doctos_en_periodo <> (SELECT COUNT(DISTINCT d.secuencia_mes_fiscal) FROM documentos_contables d "
                            "WHERE d.idf_periodo_mensual = m.id_periodo_mensual) "
                            "OR m.sq_doctos_en_periodo <> (SELECT COALESCE(MAX(d.secuencia_mes_fiscal), 0) FROM documentos_contables d "
                            "WHERE d.idf_periodo_mensual = m.id_periodo_mensual)"));
    if (mal_numerados != 0)
        f.faltas << QStringLiteral("%1 períodos con números repetidos o que faltan").arg(mal_numerados);
    const std::int64_t descuadrados = uno(*tr, QStringLiteral("SELECT COUNT(*) FROM documentos_contables d WHERE (SELECT COALESCE(SUM(l.debe - l.haber), 0) "
                                                              "FROM detalles_de_documentos l WHERE l.idf_documento_contable = d.id_documento_contable) <> 0"));
    if (descuadrados != 0)
        f.faltas << QStringLiteral("%1 documentos descuadrados").arg(descuadrados);
    for (auto it = creidos.cbegin(); it != creidos.cend(); ++it) {
        const std::int64_t en_la_base = uno(*tr, QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE usuario = ?"), {it.key()});
        if (en_la_base != it.value())
            f.faltas << QStringLiteral("%1 cree %2 documentos, la base tiene %3").arg(it.key()).arg(it.value()).arg(en_la_base);
    }
    if (!periodo_cerrado.isEmpty()) {
        QString abierto;
        tr->select_into(QStringLiteral("SELECT periodo_abierto FROM periodos_mensuales WHERE id_periodo_mensual = ?"), {periodo_cerrado}, {abierto});
        const std::int64_t distintos = uno(
            *tr, QStringLiteral("SELECT COUNT(*) FROM cuentas_contables c WHERE c.idf_empresa = ? AND "
                                "COALESCE((SELECT s.saldo FROM saldos_de_cuentas s WHERE s.idf_periodo_mensual = ? AND "
                                "s.idf_cuenta_contable = c.id_cuenta_contable), 0) <> COALESCE((SELECT SUM(l.debe - l.haber) "
                                "FROM detalles_de_documentos l JOIN documentos_contables d ON d.id_documento_contable = l.idf_documento_contable "
                                "JOIN v_periodos_ordenados o ON o.id_periodo_mensual = d.idf_periodo_mensual WHERE o.orden <= "
                                "(SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = ?) AND l.idf_cuenta_contable = c.id_cuenta_contable), 0)"),
            {empresa_a, periodo_cerrado, periodo_cerrado});
        if (abierto != u"N" || distintos != 0)
            f.faltas << QStringLiteral("el mes cerrado: estado %1, %2 cuentas cuyo saldo no es el de sus líneas").arg(abierto).arg(distintos);
    } else {
        f.faltas << QStringLiteral("el cierre no informó");
    }
    tr->disconnect();
    QFile::remove(archivo);
    return f;
}

int rondas(const Motor& m, const QString& yo, const QList<int>& estaciones, const Modo& modo)
{
    const int segundos = modo.segundos;
    QString empresa_a;
    QString empresa_b;
    const QString original = QDir(m.carpeta).filePath(QStringLiteral("plantilla.fdb"));
    QElapsedTimer reloj;
    reloj.start();
    if (!plantilla(m, original, &empresa_a, &empresa_b))
        return 1;
    std::printf("\n%s: esquema y dos empresas de demostración en %.1f s; %d s por ronda, %s, %s; %s\n", qPrintable(m.nombre),
                reloj.elapsed() / 1000.0, segundos,
                modo.pausa_ms > 0 ? qPrintable(QStringLiteral("un documento y %1 s de pausa").arg(modo.pausa_ms / 1000.0)) : "sin pausa",
                modo.un_mes ? "todas en un mes" : "cuatro meses abiertos", qPrintable(nucleos()));
    std::printf("  empresas %s y %s\n", qPrintable(empresa_a), qPrintable(empresa_b));
    std::printf("| motor | estaciones | documentos/s | líneas/s | p50 ms | p99 ms | primero ms | 1 %% más lento: turno / COMMIT / resto ms "
                "| reintentos | reintentos/doc | reparto ±%% | parada s (a los s de la parada) | retenida ms | fallas | CPU servidor s | carga | cierre del mes "
                "| invariantes |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    std::fflush(stdout);
    const auto cifra = [](double v, int decimales) { return v < 0 ? QStringLiteral("-") : QString::number(v, 'f', decimales); };
    double uno_solo = 0;
    bool todo_bien = true;
    for (int n : estaciones) {
        std::vector<Fila> filas;
        for (int r = 0; r < std::max(1, modo.rondas); ++r) {
            const Fila f = ronda(m, yo, original, n, modo, empresa_a, empresa_b);
            std::printf("| %s | %d | %.1f | %.1f | %.1f | %.1f | %.0f | %s | %lld | %.3f | %.0f | %s | %s | %d | %s | %s | %s | %s |\n",
                        qPrintable(m.nombre), n, f.docs_s, f.lineas_s, f.p50, f.p99, f.primero_ms, qPrintable(f.lentos),
                        static_cast<long long>(f.reintentos), f.guardados > 0 ? double(f.reintentos) / f.guardados : 0.0, f.reparto,
                        qPrintable(f.parada_s < 0 ? QStringLiteral("-")
                                                  : QStringLiteral("%1 (a los %2)").arg(cifra(f.parada_s, 2), cifra(f.parada_desde_s, 1))),
                        qPrintable(cifra(f.retenida_ms, 0)), f.fallas,
                        f.cpu_servidor < 0 ? "-" : qPrintable(QString::number(f.cpu_servidor, 'f', 1)), qPrintable(f.carga),
                        qPrintable(f.cierre), f.faltas.isEmpty() ? "bien" : qPrintable(f.faltas.join(QStringLiteral("; "))));
            std::fflush(stdout);
            todo_bien = todo_bien && f.faltas.isEmpty() && f.fallas == 0;
            filas.push_back(f);
        }
        const auto mediana = [&](auto campo) {
            std::vector<double> v;
            for (const Fila& f : filas)
                v.push_back(campo(f));
            return percentil(v, 0.5);
        };
        const double docs_s = mediana([](const Fila& f) { return f.docs_s; });
        if (filas.size() > 1)
            std::printf("| mediana de %zu | %d | %.1f | | | %.1f | %.0f | | | %.3f | %.0f | %s | %s | %.0f | | | | |\n", filas.size(), n, docs_s,
                        mediana([](const Fila& f) { return f.p99; }), mediana([](const Fila& f) { return f.primero_ms; }),
                        mediana([](const Fila& f) { return f.guardados > 0 ? double(f.reintentos) / f.guardados : 0.0; }),
                        mediana([](const Fila& f) { return f.reparto; }), qPrintable(cifra(mediana([](const Fila& f) { return f.parada_s; }), 2)),
                        qPrintable(cifra(mediana([](const Fila& f) { return f.retenida_ms; }), 0)),
                        mediana([](const Fila& f) { return double(f.fallas); }));
        if (n == 1)
            uno_solo = docs_s;
        if (n > 1 && uno_solo > 0)
            std::printf("  %d estaciones: %.1fx los documentos/s de una\n", n, docs_s / uno_solo);
        std::fflush(stdout);
    }
    QFile::remove(original);
    return todo_bien ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    rt::Application runtime;
    const QStringList args = qapp.arguments();
    const QString modo = args.value(1);
    if (modo == u"--estacion")
        return estacion(args);
    if (modo == u"--cierre")
        return cierre(args);
    if (modo == u"--balance")
        return balance(args);
    if (modo == u"--retencion")
        return retencion(args);

    Modo opciones;
    opciones.segundos = args.contains(QStringLiteral("--largo")) ? 60 : 10;
    if (const qsizetype i = args.indexOf(QStringLiteral("--segundos")); i >= 0)
        opciones.segundos = std::max(2, args.value(i + 1).toInt());
    if (const qsizetype i = args.indexOf(QStringLiteral("--pausa")); i >= 0)
        opciones.pausa_ms = std::max(0, int(args.value(i + 1).toDouble() * 1000));
    opciones.un_mes = args.contains(QStringLiteral("--un-mes"));
    opciones.deshacer = args.contains(QStringLiteral("--deshacer-calentamiento"));
    if (const qsizetype i = args.indexOf(QStringLiteral("--rondas")); i >= 0)
        opciones.rondas = std::max(1, args.value(i + 1).toInt());
    if (const qsizetype i = args.indexOf(QStringLiteral("--congelar")); i >= 0)
        opciones.congelar_s = std::max(1, args.value(i + 1).toInt());
    if (const qsizetype i = args.indexOf(QStringLiteral("--retener")); i >= 0)
        opciones.retener_s = std::max(1, args.value(i + 1).toInt());
    if (const qsizetype i = args.indexOf(QStringLiteral("--sostener")); i >= 0)
        opciones.sostener_ms = std::max(0, args.value(i + 1).toInt());
    QList<int> estaciones = {1, 5, 10, 20};
    if (const qsizetype i = args.indexOf(QStringLiteral("--estaciones")); i >= 0) {
        estaciones.clear();
        for (const QString& n : args.value(i + 1).split(u','))
            estaciones << std::max(1, n.toInt());
    }
    const qsizetype solo_en = args.indexOf(QStringLiteral("--solo"));
    const QString solo = solo_en >= 0 ? args.value(solo_en + 1) : QString();
    const QString yo = QCoreApplication::applicationFilePath();

    QTemporaryDir dir;
    rt::Paths::set_data_dir(dir.path() + QStringLiteral("/data"));
    rt::Paths::set_config_dir(dir.path() + QStringLiteral("/config"));
    QString error;
    if (!rt::FirebirdEnvironment::prepare(rt::Paths::data_dir(), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    quarzext_load();

    // Inside the server's run (tests/server/run-server-tests sets these).
    const QString servidor = qEnvironmentVariable("QZ_TEST_SERVER");
    if (modo == u"--servidor") {
        if (servidor.isEmpty())
            return 2;
        return rondas({QStringLiteral("servidor"), qEnvironmentVariable("QZ_TEST_SERVER_DIR"), servidor + u':',
                       qEnvironmentVariable("QZ_TEST_SERVER_PASSWORD")},
                      yo, estaciones, opciones);
    }
    int rc = 0;
    if (solo != u"embebido") {
        // The server's run: this program again, under the script that starts a private server.
        const QString guion = QStringLiteral(QZ_GUION_DEL_SERVIDOR);
        QStringList resto = args.mid(1);
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(guion, QStringList{yo, QStringLiteral("--servidor")} + resto);
        if (!p.waitForStarted(-1)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(guion), qPrintable(p.errorString()));
            return 1;
        }
        p.waitForFinished(-1);
        rc |= p.exitCode();
    }
    if (solo != u"servidor")
        rc |= rondas({QStringLiteral("embebido"), rt::Paths::data_dir(), QString(), QString()}, yo, estaciones, opciones);
    return rc;
}
