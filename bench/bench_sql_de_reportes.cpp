// The SQL of the book reports (ledger, journal, trial balance) over generated books, against
// the raw fetch of every document line (the client library's cursor, as fetch_lines reads
// them) in the same run: the first row and all rows through a plain cursor, and all rows
// through the report engine's retrieve (no page layout). Medians of the rounds, each round
// alternating the order. Goals: all rows of each report at most 1.5 times the raw fetch.
//
//   bench_sql_de_reportes [--lineas N] [--anos N] [--rondas N] [--base archivo.fdb]
//                         [--sql clase=archivo.sql ...] [--tambien clase=archivo.sql ...]
//                         [--solo clase,...] [--volcar carpeta]
//   bench_sql_de_reportes --todas [--solo clase,...] [--tope S] [--tabla archivo.md]
//                         [--readme README.md] [--demo] [--base archivo.fdb] [--rondas N]
//
// --sql runs a class with another SQL text (to try one), --tambien runs it besides the class's
// own in the same rounds (to compare two texts in one run); the row count and a digest of every
// value in order are printed, so two texts can be compared; --volcar writes each report's rows
// to <carpeta>/<clase>.tsv.
// variantes_del_mayor/ holds ledger texts that measure what each part of its cost is (e.g.
// --tambien wr_libro_mayor_con_acumulado=bench/variantes_del_mayor/sin_orden.sql).
//
// --todas: every report class (or those of --solo) read as its window reads it (the engine's
// retrieve with the viewer's wait, the rows taken as they come), with its usual arguments: the
// last year; one month for a class that asks for one period only. Each class's first and last
// row against its goal, in a Markdown table (--tabla, else the standard output); --readme puts
// the table in that file between its markers, only the rows of --solo replaced when given. A
// class still reading after --tope seconds (60) is cancelled and shown as such; one that cannot
// run stays in the table with the reason. --demo reads a new database with the demo company
// instead of generated books. Rounds: 3 unless told, each in another order.
#include "OpcionesDeLibros.h"
#include "cpu_y_carga.h"
#include "core/Application.h"
#include "db/Statement.h"
#include "dw/DataStore.h"
#include "dw/DwDefinition.h"
#include "dw/DwRetriever.h"
#include "lectura_cruda.h"
#include "exportacion_llana.h"
#include "lectura_justa.h"
#include "libros_de_banco.h"
#include "quarzext.h"
#include "reports/n_archivo_de_reporte.h"
#include "reports/n_definicion_de_reporte.h"
#include "reports/n_generador_de_reporte.h"
#include "reports/wr_definido.h"
#include "valores_de_libros.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Reporte {
    n_definicion_de_reporte d;
    rt::Args args;
    QString sql; // bound: "?" markers
    rt::Args posicionales;
    std::vector<double> primera, cursor, motor;
    int filas = 0;
    QByteArray huella;
};

// First row and all rows through a plain cursor; the rows are kept as the engine keeps them.
QString g_volcar;

bool por_cursor(rt::Transaction& tr, Reporte& r, QString& error)
{
    QElapsedTimer t;
    t.start();
    rt::Statement st(tr, r.sql);
    if (st.open(r.posicionales) != 0) {
        error = r.d.clase + QStringLiteral(": ") + tr.sql_err_text();
        return false;
    }
    std::vector<QList<rt::Value>> filas;
    QList<rt::Value> fila;
    QCryptographicHash h(QCryptographicHash::Sha1);
    while (st.fetch(fila) == 0) {
        if (filas.empty())
            r.primera.push_back(t.nsecsElapsed() / 1e9);
        filas.push_back(fila);
    }
    if (tr.sql_code() != 100) {
        error = r.d.clase + QStringLiteral(": ") + tr.sql_err_text();
        return false;
    }
    r.cursor.push_back(t.nsecsElapsed() / 1e9);
    QFile volcado(g_volcar + u'/' + r.d.clase + QStringLiteral(".tsv"));
    if (!g_volcar.isEmpty())
        volcado.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (const auto& f : filas) {
        QStringList textos;
        for (const rt::Value& v : f) {
            h.addData(v.to_string().toUtf8().append('\x1f'));
            textos << v.to_string();
        }
        if (volcado.isOpen())
            volcado.write(textos.join(u'\t').toUtf8().append('\n'));
    }
    r.filas = int(filas.size());
    r.huella = h.result().toHex().left(12);
    return true;
}

bool por_motor(rt::Transaction& tr, Reporte& r, QString& error)
{
    QElapsedTimer t;
    t.start();
    rt::DataStore ds;
    auto def = r.d.cruzado || r.d.secciones ? n_generador_de_reporte::generar_origen(r.d, &error)
                           : n_generador_de_reporte::generar(r.d, {}, {}, &error);
    if (!def)
        return false;
    ds.create(def);
    ds.set_trans_object(&tr);
    const int n = ds.retrieve(r.args);
    if (n != r.filas) {
        error = QStringLiteral("%1: el motor trajo %2 filas y el cursor %3").arg(r.d.clase).arg(n).arg(r.filas);
        return false;
    }
    r.motor.push_back(t.nsecsElapsed() / 1e9);
    // Once: the engine's rows must be the cursor's, value by value (a reader in code stands
    // for some SQL texts).
    if (r.motor.size() == 1) {
        QCryptographicHash h(QCryptographicHash::Sha1);
        for (int fila = 1; fila <= n; ++fila)
            for (int c = 1; c <= def->column_count(); ++c)
                h.addData(ds.get_item(fila, QStringLiteral("#%1").arg(c)).to_string().toUtf8().append('\x1f'));
        if (h.result().toHex().left(12) != r.huella) {
            error = QStringLiteral("%1: las filas del motor no son las del cursor").arg(r.d.clase);
            return false;
        }
    }
    return true;
}

// ---- Every class against its goal (--todas) ----

// A summary of accounts: a statement or a cross tab (the layout turns its rows), or rows of
// accounts' figures that name no document (an account, or an account asked for, beside an
// amount, and no date, number, document, line, series or NIT). Everything else is a listing.
bool es_resumen(const n_definicion_de_reporte& d)
{
    if (d.cruzado || d.secciones)
        return true;
    static const QRegularExpression de_documento(QStringLiteral("fecha|documento|numero|linea|serie|nit"));
    bool cuenta = d.parametro(QStringLiteral("cuenta_inicial")) != nullptr, monto = false;
    for (const auto& c : d.columnas) {
        if (!c.expresion.isEmpty() || !c.barra.isEmpty())
            continue;
        if (c.nombre.contains(de_documento))
            return false;
        cuenta = cuenta || c.nombre.contains(QLatin1String("cuenta"));
        monto = monto || c.tipo.startsWith(QLatin1String("decimal"));
    }
    return cuenta && monto;
}

// Whether the class's rows are the document lines of the whole range, all accounts: the raw
// fetch of every line is then the plain read of its rows.
bool lee_todas_las_lineas(const n_definicion_de_reporte& d, bool mensual)
{
    if (mensual)
        return false;
    for (const QString& filtro : {QStringLiteral("cuentabancaria"), QStringLiteral("documento"), QStringLiteral("nit"),
                                  QStringLiteral("documento_contable"), QStringLiteral("sucursal")})
        if (const auto* p = d.parametro(filtro); p && p->requerido)
            return false;
    if (d.parametro(QStringLiteral("cuenta_inicial")) && !d.parametro(QStringLiteral("cuenta_final")))
        return false;
    bool linea = false, debe = false, haber = false;
    for (const auto& c : d.columnas) {
        linea = linea || c.nombre == u"linea";
        debe = debe || c.nombre == u"debe";
        haber = haber || c.nombre == u"haber";
    }
    return linea || (debe && haber);
}

struct Clase {
    n_definicion_de_reporte d;
    QString tipo;   // "resumen" or "listado"
    QString motivo; // why it cannot run ("" runs)
    rt::Args args;
    bool simple = false; // measured against the raw fetch of every line
    // The plain program that prints the same rows (a Llano), when the class is a book of the
    // whole range or the export of its lines: its baseline in place of the raw fetch.
    int llano = -1;
    std::vector<double> primera, ultima;
    int filas = 0;
    bool pasada = false; // cancelled at the time cap
};

// The engine's store, told the time of the first row it takes.
class AlmacenMedido : public rt::DataStore {
public:
    explicit AlmacenMedido(const QElapsedTimer& reloj) : reloj_(reloj) {}
    double primera = -1;

protected:
    bool retrieve_progress(int) override
    {
        if (primera < 0)
            primera = reloj_.nsecsElapsed() / 1e9;
        return true;
    }

private:
    const QElapsedTimer& reloj_;
};

// One read of the class as its window reads it: the rows on a thread of their own, taken here
// as they come, cancelled once `tope` seconds have gone. False with the reason on failure.
bool leer_clase(rt::Transaction& tr, Clase& c, double tope, const QString& archivo, QString& error)
{
    auto def = c.d.cruzado || c.d.secciones ? n_generador_de_reporte::generar_origen(c.d, &error)
                                            : n_generador_de_reporte::generar(c.d, {}, {}, &error);
    if (!def)
        return false;
    QElapsedTimer reloj;
    AlmacenMedido ds(reloj);
    ds.create(def);
    ds.set_trans_object(&tr);
    ds.set_report(true);
    // The file a comparison reads goes into its table in the snapshot the rows are read in.
    const bool instantanea = c.d.archivo && tr.begin_snapshot();
    if (c.d.archivo) {
        error = n_archivo_de_reporte::cargar(archivo, *c.d.archivo, tr);
        if (!error.isEmpty()) {
            if (instantanea)
                tr.end_snapshot();
            return false;
        }
    }
    bool pasada = false;
    reloj.start();
    int n = 0;
    {
        const rt::DwRetriever::Waiting espera([&] {
            pasada = reloj.nsecsElapsed() / 1e9 > tope;
            return !pasada;
        });
        n = ds.retrieve(c.args);
    }
    const double s = reloj.nsecsElapsed() / 1e9;
    if (instantanea)
        tr.end_snapshot();
    if (pasada) {
        c.pasada = true;
        return true;
    }
    if (n < 0) {
        error = ds.db_error_text().simplified();
        return false;
    }
    c.filas = n;
    c.primera.push_back(ds.primera < 0 ? s : ds.primera);
    c.ultima.push_back(s);
    return true;
}

QString segundos(double s) { return QStringLiteral("%1 s").arg(s, 0, 'f', s < 1 ? 3 : s < 10 ? 2 : 1); }

constexpr int k_filas_de_un_resumen = 5000;

// The plain programs of the books (bench/lectura_justa.h), the ledger's and the journal's, and
// of the export to pivot tables (bench/exportacion_llana.h).
enum Llano { mayor = 0, diario = 1, exportacion = 2 };
constexpr int k_llanos = 3;
const char* const k_nombre_del_llano[k_llanos] = {"programa llano del mayor", "programa llano del diario",
                                                  "programa llano de la exportación"};

// The plain program a class is weighed against: the ledger's for the ledgers, the journal's for
// the journals and the listing of documents with their lines, the export's for the export of
// the lines; -1 for any other.
int llano_de(const n_definicion_de_reporte& d)
{
    if (d.fuente.startsWith(QLatin1String("libro_mayor")))
        return Llano::mayor;
    if (d.fuente.startsWith(QLatin1String("libro_diario")) || d.fuente == u"listado_de_documentos")
        return Llano::diario;
    if (d.clase == u"wr_exportacion_tablas_dinamicas")
        return Llano::exportacion;
    return -1;
}

// The table's row of a class, and whether it met its goal.
QString fila_de_tabla(const Clase& c, double cruda, const double (&llanos)[k_llanos], double tope)
{
    const double simple = c.llano >= 0 ? llanos[c.llano] : cruda;
    // The goal's summaries hold at most 5,000 rows: one that gives more (a matrix of every
    // document) is weighed as a listing.
    const bool grande = c.tipo == u"resumen" && c.motivo.isEmpty() && !c.pasada && c.filas > k_filas_de_un_resumen;
    const bool resumen = c.tipo == u"resumen" && !grande;
    const QString meta = resumen ? QStringLiteral("todo ≤ 1 s")
                         : c.simple ? QStringLiteral("1.ª ≤ 0.5 s; última ≤ 1.5× simple")
                                    : QStringLiteral("1.ª ≤ 0.5 s; última ≤ 10 s");
    QStringList celdas{QStringLiteral("`%1`").arg(c.d.clase),
                       grande ? QStringLiteral("listado (resumen de más de %1 filas)").arg(k_filas_de_un_resumen) : c.tipo};
    if (!c.motivo.isEmpty()) {
        celdas << QStringLiteral("—") << QStringLiteral("—") << QStringLiteral("—") << QStringLiteral("—")
               << QStringLiteral("—") << meta << QStringLiteral("no se pudo medir: ") + QString(c.motivo).replace(u'|', u'/');
    } else if (c.pasada) {
        const QString mas = QStringLiteral("> %1 s").arg(tope);
        celdas << QStringLiteral("—") << mas << mas << (c.simple ? segundos(simple) : QStringLiteral("—"))
               << QStringLiteral("—") << meta << QStringLiteral("no (cancelado)");
    } else {
        const double primera = mediana(c.primera), ultima = mediana(c.ultima);
        const double veces = ultima / std::max(simple, 1e-6);
        const bool cumple = resumen ? ultima <= 1.0
                                    : primera <= 0.5 && ultima <= 10.0 && (!c.simple || veces <= 1.5);
        celdas << QString::number(c.filas) << segundos(primera) << segundos(ultima)
               << (c.simple ? segundos(simple) : QStringLiteral("—"))
               << (c.simple ? QStringLiteral("%1×").arg(veces, 0, 'f', 2) : QStringLiteral("—")) << meta
               << (cumple ? QStringLiteral("sí") : QStringLiteral("no"));
    }
    return QStringLiteral("| ") + celdas.join(QStringLiteral(" | ")) + QStringLiteral(" |");
}

const QString k_encabezado = QStringLiteral("| Clase | Tipo | Filas | 1.ª fila | Última fila | Lectura simple | × simple | Meta | ¿Cumple? |\n"
                                            "|---|---|---:|---:|---:|---:|---:|---|---|");

// The class a row of the table is about ("" for a line that is no class's row).
QString clase_de_fila(const QString& linea)
{
    static const QRegularExpression re(QStringLiteral("^\\| `([^`]+)` \\|"));
    const auto m = re.match(linea);
    return m.hasMatch() ? m.captured(1) : QString();
}

// The text between the markers of `nombre` in `archivo` with this run's rows: all anew, or
// (solo) the earlier rows kept but those of the classes read, and a line said of this run.
bool poner_en_readme(const QString& archivo, const QString& nombre, const QString& notas,
                     const QMap<QString, QString>& filas, bool solo)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no se puede leer %s\n", qPrintable(archivo));
        return false;
    }
    const QString texto = QString::fromUtf8(f.readAll());
    f.close();
    const QString inicio = QStringLiteral("<!-- %1: inicio -->").arg(nombre), fin = QStringLiteral("<!-- %1: fin -->").arg(nombre);
    const qsizetype i = texto.indexOf(inicio), j = texto.indexOf(fin);
    if (i < 0 || j < i) {
        std::fprintf(stderr, "%s no tiene las marcas «%s» y «%s»\n", qPrintable(archivo), qPrintable(inicio), qPrintable(fin));
        return false;
    }
    QStringList antes_notas;
    QMap<QString, QString> todas;
    if (solo)
        for (const QString& linea : texto.mid(i + inicio.size(), j - i - inicio.size()).split(u'\n')) {
            if (const QString c = clase_de_fila(linea); !c.isEmpty())
                todas.insert(c, linea);
            else if (!linea.trimmed().isEmpty() && !linea.startsWith(u'|'))
                antes_notas << linea;
        }
    for (auto it = filas.begin(); it != filas.end(); ++it)
        todas.insert(it.key(), it.value());
    antes_notas << notas;
    // The summaries first, then the listings, each by class.
    QStringList orden = todas.keys();
    std::stable_sort(orden.begin(), orden.end(), [&](const QString& a, const QString& b) {
        return todas[a].contains(QLatin1String("| resumen |")) && !todas[b].contains(QLatin1String("| resumen |"));
    });
    QStringList cuerpo;
    for (const QString& c : orden)
        cuerpo << todas[c];
    const QString nuevo = texto.left(i + inicio.size()) + u'\n' + antes_notas.join(QStringLiteral("\n\n")) + QStringLiteral("\n\n") +
                          k_encabezado + u'\n' + cuerpo.join(u'\n') + u'\n' + texto.mid(j);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "no se puede escribir %s\n", qPrintable(archivo));
        return false;
    }
    f.write(nuevo.toUtf8());
    return true;
}

// Every class (or those named) against its goal; 0 once the table is out.
int todas_las_clases(rt::Transaction& tr, const OpcionesDeLibros& opciones, const QStringList& solo, double tope,
                     const QString& tabla, const QString& readme, bool demo, const QTemporaryDir& dir)
{
    rt::Value empresa;
    QHash<QString, rt::Value> valores = valores_de_libros(tr, empresa);
    tr.select_into(QStringLiteral("SELECT idf_periodo_anual FROM periodos_mensuales WHERE id_periodo_mensual = ?"),
                   {valores.value(QStringLiteral("periodo_final"))}, {valores[QStringLiteral("ano")]});
    // The classes that ask for one thing read the company's busiest: the account with the
    // most lines, the bank account, document type and NIT with the most documents.
    const auto mayor = [&](const QString& sql, const QString& nombre) {
        rt::Value v;
        tr.select_into(sql, {empresa}, {v});
        valores.insert(nombre, v);
    };
    mayor(QStringLiteral("SELECT FIRST 1 c.cuenta FROM (SELECT idf_cuenta_contable AS k, COUNT(*) AS n FROM "
                         "detalles_de_documentos GROUP BY 1) x JOIN cuentas_contables c ON c.id_cuenta_contable = x.k "
                         "WHERE c.idf_empresa = ? ORDER BY x.n DESC, c.cuenta"),
          QStringLiteral("una_cuenta"));
    mayor(QStringLiteral("SELECT FIRST 1 idf_cuentabancaria FROM documentos_contables WHERE idf_empresa = ? AND "
                         "idf_cuentabancaria IS NOT NULL GROUP BY 1 ORDER BY COUNT(*) DESC, 1"),
          QStringLiteral("cuentabancaria"));
    mayor(QStringLiteral("SELECT FIRST 1 idf_tipo_de_documento FROM documentos_contables WHERE idf_empresa = ? "
                         "GROUP BY 1 ORDER BY COUNT(*) DESC, 1"),
          QStringLiteral("documento"));
    mayor(QStringLiteral("SELECT FIRST 1 nit FROM documentos_contables WHERE idf_empresa = ? AND nit IS NOT NULL "
                         "GROUP BY 1 ORDER BY COUNT(*) DESC, 1"),
          QStringLiteral("nit"));
    mayor(QStringLiteral("SELECT FIRST 1 id_documento_contable FROM documentos_contables WHERE idf_empresa = ? "
                         "ORDER BY fecha, id_documento_contable"),
          QStringLiteral("documento_contable"));
    mayor(QStringLiteral("SELECT idf_moneda FROM empresas WHERE id_empresa = ?"), QStringLiteral("moneda"));
    // A class of one side (payables, receivables) reads that side's busiest type and party.
    for (const QString& lado : {QStringLiteral("P"), QStringLiteral("C")}) {
        rt::Value tipo, nit;
        tr.select_into(QStringLiteral("SELECT FIRST 1 d.idf_tipo_de_documento FROM documentos_contables d JOIN tipos_de_documento t "
                                      "ON t.id_tipo_de_documento = d.idf_tipo_de_documento WHERE d.idf_empresa = ? AND "
                                      "t.lado_cxx = ? GROUP BY 1 ORDER BY COUNT(*) DESC, 1"),
                       {empresa, rt::Value(lado)}, {tipo});
        tr.select_into(QStringLiteral("SELECT FIRST 1 d.nit FROM documentos_contables d JOIN tipos_de_documento t "
                                      "ON t.id_tipo_de_documento = d.idf_tipo_de_documento WHERE d.idf_empresa = ? AND "
                                      "t.lado_cxx = ? AND d.nit IS NOT NULL GROUP BY 1 ORDER BY COUNT(*) DESC, 1"),
                       {empresa, rt::Value(lado)}, {nit});
        valores.insert(QStringLiteral("documento_") + lado, tipo);
        valores.insert(QStringLiteral("nit_") + lado, nit);
    }
    mayor(QStringLiteral("SELECT MIN(cuenta) FROM cuentas_contables WHERE idf_empresa = ? AND nivel = 1"),
          QStringLiteral("cuenta_inicial"));
    mayor(QStringLiteral("SELECT MAX(cuenta) FROM cuentas_contables WHERE idf_empresa = ?"),
          QStringLiteral("ultima_cuenta"));
    // A month: the year's last but its closing.
    rt::Value mes;
    {
        rt::Value orden;
        tr.select_into(QStringLiteral("SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = ?"),
                       {valores.value(QStringLiteral("periodo_final"))}, {orden});
        tr.select_into(QStringLiteral("SELECT FIRST 1 id_periodo_mensual FROM v_periodos_ordenados WHERE idf_empresa = ? AND "
                                      "orden / 100 = ? / 100 AND MOD(orden, 100) <= 12 ORDER BY orden DESC"),
                       {empresa, orden}, {mes});
    }
    // The tax authority's file of the comparisons: one document, every heading.
    const QString archivo = dir.filePath(QStringLiteral("sat.csv"));
    {
        QFile f(archivo);
        if (f.open(QIODevice::WriteOnly))
            f.write("Fecha de emisi\xc3\xb3n,Serie,N\xc3\xbamero del DTE,NIT del emisor,Nombre completo del emisor,"
                    "ID del receptor,Nombre completo del receptor,Gran Total (Moneda Original),"
                    "IVA (monto de este impuesto),Marca de anulado\n"
                    "2025-01-15,A,1,1234567-9,Proveedor,7654321-0,Cliente,112.00,12.00,No\n");
    }
    valores.insert(QStringLiteral("archivo"), archivo);
    tr.commit();

    std::vector<Clase> clases;
    for (const QString& nombre : solo.isEmpty() ? n_definicion_de_reporte::clases() : solo) {
        Clase c;
        QString error;
        auto d = n_definicion_de_reporte::cargar(nombre, &error);
        if (!d) {
            c.d.clase = nombre;
            c.tipo = QStringLiteral("—");
            c.motivo = error;
            clases.push_back(std::move(c));
            continue;
        }
        c.d = *d;
        c.tipo = es_resumen(c.d) ? QStringLiteral("resumen") : QStringLiteral("listado");
        // A class that asks for one period is read for a month; a range, for the year.
        const bool mensual = c.d.parametro(QStringLiteral("periodo_inicio")) && !c.d.parametro(QStringLiteral("periodo_final"));
        QHash<QString, rt::Value> suyos = valores;
        const QString lado = c.d.lado_fijo.isEmpty() ? QStringLiteral("P") : c.d.lado_fijo;
        if (c.d.lado || !c.d.lado_fijo.isEmpty())
            for (const QString& columna : {QStringLiteral("documento"), QStringLiteral("nit")})
                if (!valores.value(columna + u'_' + lado).is_null())
                    suyos.insert(columna, valores.value(columna + u'_' + lado));
        if (mensual)
            suyos.insert(QStringLiteral("periodo_inicio"), mes);
        // One account: the busiest; a range: every account.
        if (!c.d.parametro(QStringLiteral("cuenta_final")))
            suyos.insert(QStringLiteral("cuenta_inicial"), valores.value(QStringLiteral("una_cuenta")));
        else if (const auto* p = c.d.parametro(QStringLiteral("cuenta_final")); p && p->requerido)
            suyos.insert(QStringLiteral("cuenta_final"), valores.value(QStringLiteral("ultima_cuenta")));
        for (const auto& p : c.d.parametros) {
            // What is not asked for stays blank, as the form leaves it (every bank account, branch...).
            if (!p.requerido && !(p.columna == u"cuenta_inicial" || p.columna == u"periodo_final"))
                suyos.insert(p.columna, rt::Value());
            else if (p.requerido && (!suyos.contains(p.columna) || suyos.value(p.columna).is_null()))
                c.motivo = QStringLiteral("no hay valor para %1 en estos libros").arg(p.columna);
        }
        c.args = wr_definido::argumentos(c.d, suyos, lado);
        // The demo's few lines are read in no time: no ratio to them says anything.
        c.simple = !demo && c.tipo == u"listado" && lee_todas_las_lineas(c.d, mensual);
        if (c.simple)
            c.llano = llano_de(c.d);
        clases.push_back(std::move(c));
    }

    const QString carga_al_empezar = carga_media();
    std::vector<double> cruda;
    SumaCruda suma;
    // The plain programs the classes weighed against one need, read in the rounds beside them.
    bool con_llano[k_llanos] = {};
    for (const Clase& c : clases)
        if (c.llano >= 0 && c.motivo.isEmpty())
            con_llano[c.llano] = true;
    std::vector<double> de_llano[k_llanos];
    const std::string empresa_llana = empresa.to_string().toStdString();
    const std::string inicio_llano = valores.value(QStringLiteral("periodo_inicio")).to_string().toStdString();
    const std::string final_llano = valores.value(QStringLiteral("periodo_final")).to_string().toStdString();
    const std::string desde_llano = valores.value(QStringLiteral("fecha_inicio")).to_date().value_or(QDate()).toString(Qt::ISODate).toStdString();
    const std::string hasta_llano = valores.value(QStringLiteral("fecha_final")).to_date().value_or(QDate()).toString(Qt::ISODate).toStdString();
    // The classes, the raw fetch, then the plain programs.
    const int n = int(clases.size()) + 1 + k_llanos;
    for (int ronda = 0; ronda < opciones.rondas; ++ronda) {
        for (int k = 0; k < n; ++k) {
            const int i = (k + ronda * 7) % n;
            // The process's CPU, every thread's and the embedded engine's, beside each wall time.
            const double cpu_antes = segundos_de_cpu();
            if (i == n - 1 - k_llanos) {
                QElapsedTimer t;
                t.start();
                suma = lectura_cruda(tr);
                cruda.push_back(t.nsecsElapsed() / 1e9);
                tr.commit();
                std::fprintf(stderr, "[%d/%d %d/%d] lectura cruda: %.2f s, CPU %.2f s\n", ronda + 1, opciones.rondas, k + 1, n,
                             cruda.back(), segundos_de_cpu() - cpu_antes);
                continue;
            }
            if (i > n - 1 - k_llanos) {
                const int cual = i - (n - k_llanos);
                if (!con_llano[cual])
                    continue;
                QElapsedTimer t;
                t.start();
                const CifrasJustas r = cual == Llano::mayor   ? mayor_llano(tr, empresa_llana, inicio_llano, final_llano)
                                       : cual == Llano::diario ? diario_llano(tr, empresa_llana, inicio_llano, final_llano)
                                                               : exportacion_llana(tr, empresa_llana, desde_llano, hasta_llano);
                de_llano[cual].push_back(t.nsecsElapsed() / 1e9);
                tr.commit();
                if (!r.bien) {
                    std::fprintf(stderr, "el %s no pudo leer los libros\n", k_nombre_del_llano[cual]);
                    return 1;
                }
                std::fprintf(stderr, "[%d/%d %d/%d] %s: %lld filas, %.2f s, CPU %.2f s\n", ronda + 1, opciones.rondas, k + 1, n,
                             k_nombre_del_llano[cual], static_cast<long long>(r.filas), de_llano[cual].back(),
                             segundos_de_cpu() - cpu_antes);
                continue;
            }
            Clase& c = clases[std::size_t(i)];
            if (!c.motivo.isEmpty() || c.pasada)
                continue;
            QString error;
            if (!leer_clase(tr, c, tope, archivo, error))
                c.motivo = error.isEmpty() ? QStringLiteral("falló sin decir por qué") : error;
            tr.rollback();
            if (!c.motivo.isEmpty())
                std::fprintf(stderr, "[%d/%d %d/%d] %s: %s\n", ronda + 1, opciones.rondas, k + 1, n, qPrintable(c.d.clase),
                             qPrintable(c.motivo));
            else if (c.pasada)
                std::fprintf(stderr, "[%d/%d %d/%d] %s: cancelado a los %.0f s\n", ronda + 1, opciones.rondas, k + 1, n,
                             qPrintable(c.d.clase), tope);
            else
                std::fprintf(stderr, "[%d/%d %d/%d] %s: %d filas, 1.ª %.2f s, última %.2f s, CPU %.2f s\n", ronda + 1,
                             opciones.rondas, k + 1, n, qPrintable(c.d.clase), c.filas, c.primera.back(), c.ultima.back(),
                             segundos_de_cpu() - cpu_antes);
        }
    }
    const double simple = mediana(cruda);
    double llanos[k_llanos] = {};
    for (int cual = 0; cual < k_llanos; ++cual)
        llanos[cual] = de_llano[cual].empty() ? 0.0 : mediana(de_llano[cual]);
    QString de_los_llanos;
    for (int cual = 0; cual < k_llanos; ++cual)
        if (con_llano[cual])
            de_los_llanos += QStringLiteral(", %1 %2").arg(QString::fromUtf8(k_nombre_del_llano[cual]), segundos(llanos[cual]));
    const QString notas =
        QStringLiteral("%1%2: %3 líneas en la base, lectura simple (todas las líneas, cursor del cliente) %4%12; %5; carga "
                       "(uptime) %6 al empezar, %7 al terminar; %8; mediana de %9 %10; tope %11 s.")
            .arg(solo.isEmpty() ? QString() : QStringLiteral("Renovadas (%1) ").arg(solo.join(QStringLiteral(", "))),
                 QDate::currentDate().toString(Qt::ISODate))
            .arg(suma.filas)
            .arg(segundos(simple), demo ? QStringLiteral("empresa de demostración") : QStringLiteral("libros generados"),
                 carga_al_empezar, carga_media(), nucleos())
            .arg(opciones.rondas)
            .arg(opciones.rondas == 1 ? QStringLiteral("ronda") : QStringLiteral("rondas"))
            .arg(tope)
            .arg(de_los_llanos);
    QMap<QString, QString> filas;
    for (const Clase& c : clases)
        filas.insert(c.d.clase, fila_de_tabla(c, simple, llanos, tope));
    QString salida = notas + QStringLiteral("\n\n") + k_encabezado + u'\n';
    for (const QString& f : filas)
        salida += f + u'\n';
    if (tabla.isEmpty()) {
        std::printf("%s", salida.toUtf8().constData());
    } else {
        QFile f(tabla);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "no se puede escribir %s\n", qPrintable(tabla));
            return 1;
        }
        f.write(salida.toUtf8());
    }
    std::fflush(stdout);
    if (!readme.isEmpty() &&
        !poner_en_readme(readme, demo ? QStringLiteral("tabla de reportes en la demo") : QStringLiteral("tabla de reportes"),
                         notas, filas, !solo.isEmpty()))
        return 1;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    OpcionesDeLibros opciones = OpcionesDeLibros::leer(app.arguments(), 3);
    if (!app.arguments().contains(QStringLiteral("--anos")))
        opciones.anos = 1;
    rt::Application runtime;
    quarzext_load();

    QStringList clases = {QStringLiteral("wr_libro_mayor_con_acumulado"), QStringLiteral("wr_libro_diario_V190124"),
                          QStringLiteral("wr_balance_de_saldos")};
    QHash<QString, QString> otros_sql;
    QList<QPair<QString, QString>> tambien;
    const QStringList a = app.arguments();
    for (qsizetype i = 1; i + 1 < a.size(); ++i) {
        if (a[i] == u"--sql") {
            const QString par = a[i + 1];
            QFile f(par.section(u'=', 1));
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "no se puede leer %s\n", qPrintable(par.section(u'=', 1)));
                return 1;
            }
            otros_sql.insert(par.section(u'=', 0, 0), QString::fromUtf8(f.readAll()).trimmed());
        } else if (a[i] == u"--tambien") {
            QFile f(a[i + 1].section(u'=', 1));
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "no se puede leer %s\n", qPrintable(a[i + 1].section(u'=', 1)));
                return 1;
            }
            tambien << qMakePair(a[i + 1].section(u'=', 0, 0), QString::fromUtf8(f.readAll()).trimmed());
        } else if (a[i] == u"--volcar") {
            g_volcar = a[i + 1];
        } else if (a[i] == u"--solo") {
            clases = a[i + 1].split(u',', Qt::SkipEmptyParts);
        }
    }

    QTemporaryDir dir;
    rt::Transaction tr;
    if (a.contains(QStringLiteral("--todas"))) {
        const qsizetype solo = a.indexOf(QStringLiteral("--solo")), tabla = a.indexOf(QStringLiteral("--tabla")),
                        readme = a.indexOf(QStringLiteral("--readme"));
        const bool demo = a.contains(QStringLiteral("--demo"));
        QString error;
        if (demo) {
            // The demo company in a new database, as a first start makes it.
            const QString ruta = dir.filePath(QStringLiteral("demo.fdb"));
            if (!rt::FirebirdEnvironment::prepare(dir.path(), &error) || !rt::Transaction::create_database(ruta, &error)) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return 1;
            }
            tr.database = ruta;
            if (tr.connect() != 0 || !qz::revisar_base_de_datos(tr, &error)) {
                std::fprintf(stderr, "%s%s\n", qPrintable(tr.sql_err_text()), qPrintable(error));
                return 1;
            }
        } else {
            if (!abrir_o_generar_libros(tr, dir, opciones, QStringLiteral("reportes.fdb")))
                return 1;
            // Books generated by an earlier program are brought to this one's schema first.
            if (!qz::aplicar_migraciones(tr, -1, &error)) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return 1;
            }
        }
        const double tope = double(opcion(a, "--tope", 60));
        return todas_las_clases(tr, opciones, solo >= 0 ? clases : QStringList(), tope,
                                tabla >= 0 && tabla + 1 < a.size() ? a[tabla + 1] : QString(),
                                readme >= 0 && readme + 1 < a.size() ? a[readme + 1] : QString(), demo, dir);
    }
    if (!abrir_o_generar_libros(tr, dir, opciones, QStringLiteral("reportes.fdb")))
        return 1;
    rt::Value empresa;
    QHash<QString, rt::Value> valores = valores_de_libros(tr, empresa);
    // The reports of a fiscal year read the year of the last period; the cash flow, every bank.
    tr.select_into(QStringLiteral("SELECT idf_periodo_anual FROM periodos_mensuales WHERE id_periodo_mensual = ?"),
                   {valores.value(QStringLiteral("periodo_final"))}, {valores[QStringLiteral("ano")]});
    valores.insert(QStringLiteral("cuentabancaria"), rt::Value()); // every bank account

    std::vector<Reporte> reportes;
    QString error;
    QList<QPair<QString, QString>> corridas; // class, and another SQL text or none
    for (const QString& clase : clases)
        corridas << qMakePair(clase, otros_sql.value(clase));
    corridas += tambien;
    for (const auto& [clase, otro] : corridas) {
        auto d = n_definicion_de_reporte::cargar(clase, &error);
        if (!d) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        if (!otro.isEmpty())
            d->sql = otro;
        if (tambien.contains(qMakePair(clase, otro)))
            d->clase += QStringLiteral(" (otro)");
        Reporte r;
        r.d = *d;
        // The chart of one account reads the first level-1 account's branch.
        QHash<QString, rt::Value> suyos = valores;
        if (d->cuentas.contains(QStringLiteral("cuenta_inicial")))
            tr.select_into(QStringLiteral("SELECT MIN(cuenta) FROM cuentas_contables WHERE idf_empresa = ? AND nivel = 1"),
                           {empresa}, {suyos[QStringLiteral("cuenta_inicial")]});
        r.args = wr_definido::argumentos(r.d, suyos, QStringLiteral("P"));
        // A cross tab's or a statement's SELECT is its source's; the layout turns it.
        auto def = r.d.cruzado || r.d.secciones ? n_generador_de_reporte::generar_origen(r.d, &error)
                               : n_generador_de_reporte::generar(r.d, {}, {}, &error);
        if (!def || !rt::DwRetriever::bind_arguments(*def, r.args, &r.sql, &r.posicionales, &error)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(clase), qPrintable(error));
            return 1;
        }
        reportes.push_back(std::move(r));
    }

    std::vector<double> cruda;
    SumaCruda suma;
    for (int ronda = 0; ronda < opciones.rondas; ++ronda) {
        // Each round in another order, the raw fetch among them.
        const int n = int(reportes.size()) + 1;
        for (int k = 0; k < n; ++k) {
            const int i = (k + ronda) % n;
            bool bien = true;
            if (i == int(reportes.size())) {
                QElapsedTimer t;
                t.start();
                suma = lectura_cruda(tr);
                cruda.push_back(t.nsecsElapsed() / 1e9);
            } else {
                bien = por_cursor(tr, reportes[i], error);
                tr.commit();
                bien = bien && por_motor(tr, reportes[i], error);
            }
            tr.commit();
            if (!bien) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return 1;
            }
        }
    }
    const double base = mediana(cruda);
    std::printf("%lld líneas; lectura cruda de todas (cursor del cliente): %.3f s; mediana de %d rondas\n",
                static_cast<long long>(suma.filas), base, opciones.rondas);
    std::printf("%-32s %9s %10s %10s %8s %10s %8s  %s\n", "reporte", "filas", "1.ª fila", "cursor", "× cruda", "motor",
                "× cruda", "huella");
    bool bien = true;
    for (const Reporte& r : reportes) {
        const double c = mediana(r.cursor), m = mediana(r.motor);
        std::printf("%-32s %9d %9.3fs %9.3fs %7.2f× %9.3fs %7.2f×  %s\n", qPrintable(r.d.clase), r.filas,
                    mediana(r.primera), c, c / std::max(base, 1e-6), m, m / std::max(base, 1e-6), r.huella.constData());
        bien = bien && c <= 1.5 * base;
    }
    std::fflush(stdout);
    tr.disconnect();
    return bien ? 0 : 2;
}
