/*
 * Gives the readers of the books their common steps: finding arguments and the range of periods,
 * reading documents and lines into compact records, ordering them, and writing rows on helper
 * threads in a fixed order. Records hold places in a Textos instead of strings, so they mean
 * something only beside the Textos they were read into. Reads follow one convention: 0 is a row,
 * 100 the end and a negative code an error. Amounts are taken as raw integers, so en_centesimos()
 * has to confirm the columns' scale before they are read.
 */
#include "reports/n_lector_de_libros.h"

#include "db/Statement.h"
#include "db/Transaction.h"
#include "dw/DwDefinition.h"
#include "threads/OrderedWork.h"
#include "threads/ReadThreads.h"

#include <QDate>

#include <algorithm>


rt::Value n_lector_de_libros::argumento(const rt::DwDefinition& def, const rt::Args& args, const char* nombre)
{
    // Definition and values are matched by position, so a name defined beyond the values given
    // ends as null, like an unknown one.
    for (int i = 0; i < def.arguments.size() && i < args.size(); ++i)
        if (def.arguments[i].name.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0)
            return args[i];
    return {};
}

int n_lector_de_libros::comparar(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    if (const int c = a.substr(0, n).compare(b.substr(0, n)); c != 0)
        return c;
    // The common part is equal, so the longer text's tail is weighed against blanks: "AB" equals
    // "AB  ", goes before "ABC" and after "AB" with a tab. The cast keeps UTF-8 bytes above 127
    // from turning negative and sorting below the blank.
    for (std::size_t i = n; i < a.size(); ++i)
        if (a[i] != ' ')
            return static_cast<unsigned char>(a[i]) < ' ' ? -1 : 1;
    for (std::size_t i = n; i < b.size(); ++i)
        if (b[i] != ' ')
            return static_cast<unsigned char>(b[i]) < ' ' ? 1 : -1;
    return 0;
}

void n_lector_de_libros::leer_descripcion(const rt::DwRowWriter& out, int columna, std::string_view descripcion,
                                          Textos& textos, Linea& l)
{
    l.descripcion_escrita = out.number_of(columna, descripcion);
    // Only one of the two places is filled, so whoever writes the line must look at
    // descripcion_escrita first.
    if (l.descripcion_escrita == rt::DwRowWriter::k_none)
        l.descripcion = textos.guardar(descripcion);
}

n_lector_de_libros::Linea n_lector_de_libros::leer_linea(const rt::DwRowWriter& out, int columna, const rt::Statement& st,
                                                         int desde, std::uint32_t documento, Textos& textos)
{
    // The line's cuenta is left at 0: the caller sets it, since the account's column is not among
    // the five read here.
    Linea l;
    l.documento = documento;
    l.linea = std::int32_t(st.raw_integer(desde));
    l.debe = st.raw_integer(desde + 1);
    l.haber = st.raw_integer(desde + 2);
    l.sin_descripcion = st.raw_is_null(desde + 3);
    if (!l.sin_descripcion)
        leer_descripcion(out, columna, st.raw_text(desde + 3), textos, l);
    l.id = textos.guardar(st.raw_text(desde + 4));
    return l;
}

int n_lector_de_libros::ayudantes() { return rt::ReadThreads::helpers(); }

int n_lector_de_libros::escribir_en_orden(rt::DwRowWriter& out, std::size_t unidades, int hilos,
                                          const std::function<bool(rt::DwRowWriter& w, std::size_t u)>& escribir,
                                          const std::function<void(std::size_t u)>& entregada)
{
    using Bloques = std::vector<rt::DwRowWriter::Block>;
    rt::OrderedWork<Bloques> escritura(
        unidades,
        [&](std::size_t u, Bloques& bloques) {
            // Each unit's blocks gather in its own list on the helper's side; only the calling
            // thread hands them to out, which keeps the rows in unit order whichever helper ends
            // first.
            rt::DwRowWriter w = out.apart([&](rt::DwRowWriter::Block&& b) {
                bloques.push_back(std::move(b));
                return true;
            });
            // When escribir gives up, what is left in the writer is not flushed. The unit still
            // counts as done, and the stop is noticed below as blocks are handed on.
            if (escribir(w, u))
                w.flush();
            return true;
        },
        hilos, 2 * std::size_t(hilos));
    for (std::size_t u = 0; u < unidades; ++u) {
        Bloques bloques;
        if (escritura.next(bloques) != 0)
            return 100; // stopped
        for (rt::DwRowWriter::Block& b : bloques)
            if (!out.hand(std::move(b)))
                return 100;
        // Runs on the calling thread, after out has taken the last block of u; a stop midway
        // leaves it uncalled for that unit.
        entregada(u);
    }
    return 100;
}

bool n_lector_de_libros::rango(rt::Transaction& tr, const rt::DwDefinition& def, const rt::Args& args, Rango* r)
{
    r->empresa = argumento(def, args, "empresa");
    rt::Statement st(tr, QStringLiteral("SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = ?"));
    // One prepared statement serves both ends of the range. The locals start afresh each round, so
    // a first period's order cannot pass for the second's.
    for (auto [nombre, orden] : {std::pair{"periodo_inicio", &r->desde}, std::pair{"periodo_final", &r->hasta}}) {
        std::int32_t o = 0;
        bool nulo = false;
        const int rc = st.execute({argumento(def, args, nombre)}, {rt::Into(o, &nulo)});
        if (rc < 0)
            return false;
        // A period that is not found, or has a null order, is no error: that end stays as the
        // caller passed it.
        if (rc == 0 && !nulo)
            *orden = o;
    }
    return true;
}

bool n_lector_de_libros::en_centesimos(rt::Transaction& tr, const rt::Statement& st, std::initializer_list<int> columnas)
{
    if (!st.is_prepared())
        return false; // the database's reason is on the transaction
    // The database gives scales as negative powers of ten, so hundredths are -2. Any other scale
    // would make the raw integers wrong by a factor of ten or more.
    for (int c : columnas)
        if (st.columns()[c].scale != -k_escala) {
            tr.set_result(-1, -1, QStringLiteral("La columna %1 no viene en centésimos").arg(st.columns()[c].name));
            return false;
        }
    return true;
}

bool n_lector_de_libros::en_centesimos(rt::Transaction& tr, const QString& sql, std::initializer_list<int> columnas)
{
    return en_centesimos(tr, rt::Statement(tr, sql), columnas);
}

QString n_lector_de_libros::Dias::condicion(const char* fecha) const
{
    QString c;
    if (despues)
        c += QStringLiteral(" AND %1 > ?").arg(QLatin1String(fecha));
    if (hasta)
        c += QStringLiteral(" AND %1 <= ?").arg(QLatin1String(fecha));
    return c;
}

void n_lector_de_libros::Dias::parametros(rt::Args& args) const
{
    // The same order as condicion() writes its marks, despues and then hasta; changing one without
    // the other would swap the bounds.
    for (const auto& dia : {despues, hasta})
        if (dia)
            args.append(QDate::fromJulianDay(*dia));
}

bool n_lector_de_libros::dias_siguientes(rt::Transaction& tr, const QString& periodo,
                                         std::optional<std::int32_t> despues, int documentos, Dias* dias)
{
    // The ORDER BY walks the index from the first day asked for: FIRST and SKIP read no more.
    const QString sql = QStringLiteral("SELECT FIRST 1 SKIP %1 fecha FROM documentos_contables WHERE idf_periodo_mensual = ?%2 "
                                       "ORDER BY idf_periodo_mensual, fecha");
    const QString despues_de = despues ? QStringLiteral(" AND fecha > ?") : QString();
    rt::Args args{periodo};
    if (despues)
        args.append(QDate::fromJulianDay(*despues));
    std::optional<std::int32_t> dia[2];
    for (int k = 0; k < 2; ++k) {
        // The first round finds the earliest day left, the second the day of the document that
        // follows the next `documentos` ones. Documents of any state are counted, so the active
        // ones on those days may be fewer.
        rt::Statement st(tr, sql.arg(k == 0 ? 0 : documentos).arg(despues_de));
        int rc = st.open(args);
        if (rc == 0 && (rc = st.fetch_raw()) == 0)
            dia[k] = std::int32_t(st.raw_julian_day(0));
        if (rc < 0)
            return false;
    }
    *dias = {despues, std::nullopt};
    // With documentos at 3 and days 5, 5, 6, 7, the probes give 5 and 7, so hasta is 6 and three
    // documents are taken. With five documents all on day 5 both probes give 5, and that day is
    // taken whole. If the second finds nothing, hasta stays open and the rest of the period is
    // read.
    if (dia[0] && dia[1])
        dias->hasta = *dia[1] > *dia[0] ? *dia[1] - 1 : *dia[1];
    return true;
}

bool n_lector_de_libros::primer_dia_de_los_siguientes(rt::Transaction& tr,
                                                     const std::vector<std::pair<std::int32_t, QString>>& periodos,
                                                     std::optional<std::int32_t>* dia)
{
    // Starts at 1 because the first period is the one whose days are being bounded.
    for (std::size_t n = 1; n < periodos.size(); ++n) {
        rt::Statement st(tr, QStringLiteral("SELECT FIRST 1 fecha FROM documentos_contables WHERE idf_periodo_mensual = ? "
                                            "ORDER BY idf_periodo_mensual, fecha"));
        int rc = st.open({periodos[n].second});
        if (rc == 0 && (rc = st.fetch_raw()) == 0) {
            const auto d = std::int32_t(st.raw_julian_day(0));
            // The periods' dates may overlap, so all of them are asked and the earliest day wins.
            // A day already in dia is only ever lowered; the caller should pass it empty.
            if (!*dia || d < **dia)
                *dia = d;
        }
        if (rc < 0)
            return false;
    }
    return true;
}

QString n_lector_de_libros::lineas_del_periodo(const char* columnas, const Dias& dias)
{
    return QStringLiteral("SELECT %1 FROM documentos_contables d JOIN detalles_de_documentos dd "
                          "ON dd.idf_documento_contable = d.id_documento_contable "
                          "WHERE d.idf_periodo_mensual = ? AND d.estado_del_documento = 'A' AND dd.idf_empresa = ?%2")
        .arg(QLatin1String(columnas), dias.condicion("d.fecha"));
}

bool n_lector_de_libros::tipos(rt::Transaction& tr, std::unordered_map<std::string, std::string>* nombres)
{
    rt::Statement st(tr, QStringLiteral("SELECT id_tipo_de_documento, nombre_corto FROM tipos_de_documento"));
    int rc = st.open();
    while (rc == 0 && (rc = st.fetch_raw()) == 0)
        nombres->emplace(std::string(st.raw_text(0)), std::string(st.raw_text(1)));
    return rc == 100;
}

bool n_lector_de_libros::leer_documento(const rt::Statement& st, ColumnasDeDocumento c,
                                        const std::unordered_map<std::string, std::string>& tipos, Textos& textos,
                                        Documento* d, DescripcionEscrita escrita)
{
    // Looked up before any text is kept, so a document left out adds nothing to textos.
    const auto t = tipos.find(std::string(st.raw_text(c.tipo)));
    if (t == tipos.end())
        return false;
    d->dia = std::int32_t(st.raw_julian_day(c.fecha));
    d->secuencia = std::int32_t(st.raw_integer(c.secuencia));
    d->id = textos.guardar(st.raw_text(c.id));
    std::string numero = t->second;
    d->largo_del_tipo = std::uint32_t(numero.size());
    numero += ' ';
    // A null number gives way to the sequence: type "FA" with sequence 7 prints as "FA 7", and
    // largo_del_tipo is 2.
    if (st.raw_is_null(c.numero))
        numero += std::to_string(d->secuencia);
    else
        numero += st.raw_text(c.numero);
    d->numero = textos.guardar(numero);
    d->sin_descripcion = st.raw_is_null(c.descripcion);
    if (d->sin_descripcion)
        return true;
    if (escrita.out)
        d->descripcion_escrita = escrita.out->number_of(escrita.columna, st.raw_text(c.descripcion));
    if (d->descripcion_escrita == rt::DwRowWriter::k_none)
        d->descripcion = textos.guardar(st.raw_text(c.descripcion));
    return true;
}

bool n_lector_de_libros::antes_en_el_dia(const Textos& textos, const Documento& a, const Documento& b)
{
    // Neither the day nor the period is compared here; the caller must have found them equal
    // first.
    return antes_por_numero(textos.ver(a.numero), a.largo_del_tipo, textos.ver(b.numero), b.largo_del_tipo);
}

bool n_lector_de_libros::antes_por_numero(std::string_view x, std::uint32_t tipo_x, std::string_view y,
                                          std::uint32_t tipo_y)
{
    const std::string_view tx = x.substr(0, tipo_x), ty = y.substr(0, tipo_y);
    if (tx != ty)
        return tx < ty;
    // The extra one skips the blank after the short name. The min keeps substr from throwing when
    // nothing follows the name.
    const std::string_view nx = x.substr(std::min<std::size_t>(x.size(), tipo_x + 1));
    const std::string_view ny = y.substr(std::min<std::size_t>(y.size(), tipo_y + 1));
    // A number of zeros alone becomes empty: find_first_not_of then gives npos, which min brings
    // down to the size.
    const auto sin_ceros = [](std::string_view n) { return n.substr(std::min(n.size(), n.find_first_not_of('0'))); };
    const std::string_view cx = sin_ceros(nx), cy = sin_ceros(ny);
    // Without leading zeros, fewer digits mean a smaller number: "4" goes before "39", which as
    // plain text would come after it. It needs no conversion, so long numbers cannot overflow and
    // numbers with letters still get an order.
    if (cx.size() != cy.size())
        return cx.size() < cy.size();
    if (cx != cy)
        return cx < cy;
    // Equal values fall back to the text as printed, "007" before "7", so that the order does not
    // depend on the sort. Identical printed numbers go before each other in neither direction, as
    // std::sort requires.
    return nx < ny;
}

bool n_lector_de_libros::leer_documentos(rt::Transaction& tr, const QString& periodo, std::int32_t orden,
                                         const std::string& empresa,
                                         const std::unordered_map<std::string, std::string>& tipos,
                                         std::vector<Documento>& documentos, Textos& textos, const Dias& dias,
                                         DescripcionEscrita escrita)
{
    rt::Statement st(tr, QStringLiteral("SELECT id_documento_contable, idf_empresa, idf_tipo_de_documento, numero, "
                                        "secuencia_mes_fiscal, fecha, descripcion FROM documentos_contables "
                                        "WHERE idf_periodo_mensual = ? AND estado_del_documento = 'A'")
                             + dias.condicion("fecha"));
    rt::Args args{periodo};
    dias.parametros(args);
    int rc = st.open(args);
    while (rc == 0 && (rc = st.fetch_raw()) == 0) {
        Documento d;
        // The company is tested first, so that another company's document puts no text in textos.
        // The braces follow the members of ColumnasDeDocumento, not the SELECT: id 0, fecha 5,
        // numero 3, secuencia 4, tipo 2, descripcion 6.
        if ((!empresa.empty() && st.raw_text(1) != empresa) || !leer_documento(st, {0, 5, 3, 4, 2, 6}, tipos, textos, &d, escrita))
            continue;
        d.orden = orden;
        documentos.push_back(d);
    }
    // On an error the documents appended so far stay in the list, so the caller must not go on
    // with it.
    return rc == 100;
}

bool n_lector_de_libros::todo_en_el_rango(rt::Transaction& tr, const rt::Value& empresa, std::int32_t despues,
                                          std::int32_t hasta, bool* todo)
{
    std::int32_t fuera = 0;
    rt::Statement st(tr, QStringLiteral(
        "SELECT COUNT(*) FROM v_periodos_ordenados o WHERE o.idf_empresa = ? AND (o.orden <= ? OR o.orden > ?) "
        "AND EXISTS (SELECT 1 FROM documentos_contables d WHERE d.idf_periodo_mensual = o.id_periodo_mensual)"));
    if (st.execute({empresa, despues, hasta}, {rt::Into(fuera)}) < 0)
        return false;
    *todo = fuera == 0;
    return true;
}

std::string_view n_lector_de_libros::texto_de(const rt::Statement& st, int columna) { return st.raw_text(columna); }

bool n_lector_de_libros::lineas_por_tramos(rt::Transaction& tr, const rt::Value& empresa,
                                           const std::function<void(const rt::Statement&)>& fila)
{
    const QString k_tramo = QStringLiteral(
        "SELECT idf_documento_contable, linea, debe, haber, descripcion, id_detalle_de_documento, "
        "idf_cuenta_contable FROM detalles_de_documentos WHERE idf_empresa = ? AND id_detalle_de_documento >= ?");
    const QString k_tramo_hasta = k_tramo + QStringLiteral(" AND id_detalle_de_documento < ?");
    // Checked once, since both statements share the same select list; 2 and 3 are debe and haber.
    if (!en_centesimos(tr, k_tramo, {2, 3}))
        return false;
    // Keys come from one sequence: their first two digits split the lines about evenly, and a
    // cancel is heard between the ranges.
    for (int n = 10; n <= 100; ++n) {
        // Each range ends where the next begins, its upper key left out, so no line is read twice.
        // Keys compare as text: n = 11 takes those from "10" up to "11", "105" among them, and n =
        // 100 takes from "99" on with no upper end.
        const bool ultimo = n == 100;
        rt::Statement lineas(tr, ultimo ? k_tramo : k_tramo_hasta);
        int rc = n == 10  ? lineas.open({empresa, QString(QLatin1String("")), QString::number(n)})
                 : ultimo ? lineas.open({empresa, QString::number(n - 1)})
                          : lineas.open({empresa, QString::number(n - 1), QString::number(n)});
        while (rc == 0 && (rc = lineas.fetch_raw()) == 0)
            fila(lineas);
        // Rows of earlier ranges have already gone to fila by now, so false means that what it
        // gathered is incomplete.
        if (rc != 100)
            return false;
    }
    return true;
}
