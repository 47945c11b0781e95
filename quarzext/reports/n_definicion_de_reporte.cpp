/*
 * Builds a checked report definition from a JSON file named after the report's class, the bases it
 * names and its SQL text. cargar calls leer, which lays the definition's own keys over its base's,
 * and hands the merged object to de_json, which fills the fields and stops at the first mistake
 * with a message in Spanish. de_json depends on its order: parameters are read before the ranges,
 * accounts and steps that name them, and columns and groups before the crossed table, sections and
 * headings that are checked against them. Files are looked for in the shared list that carpetas
 * returns, so a change to that list affects later loads.
 */
#include "reports/n_definicion_de_reporte.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The first folder that holds the file, or the program's own.
QString ruta(const QString& archivo)
{
    // Folder and file name are joined as they stand, so a folder in the list must end in a slash.
    // When two folders hold the same file, the earlier one wins.
    for (const QString& c : n_definicion_de_reporte::carpetas())
        if (QFile::exists(c + archivo))
            return c + archivo;
    // The path returned here need not exist: callers find out when they open it or test it.
    // constFirst needs a list with at least one folder.
    return n_definicion_de_reporte::carpetas().constFirst() + archivo;
}

// The text of an SQL file, each line "-- incluye: otro.sql" replaced by that file's text: sibling
// reports that differ only in which documents they take share the rest this way. Null, with
// the file that is missing in `falta`, when one cannot be read.
QString leer_sql(const QString& archivo, QString* falta, int profundidad = 0)
{
    // The report's SQL is at depth 0, so includes may nest four deep; a fifth level, which a file
    // that includes itself soon reaches, is refused and reported through `falta` just as an
    // unreadable file is.
    QFile f(ruta(archivo));
    if (profundidad > 4 || !f.open(QIODevice::ReadOnly)) {
        *falta = archivo;
        return {};
    }
    static const QRegularExpression incluye(QStringLiteral("^[ \\t]*-- incluye: (\\S+\\.sql)[ \\t]*$"),
                                            QRegularExpression::MultilineOption);
    QString sql = QString::fromUtf8(f.readAll());
    // The search resumes where the replaced line began, not where it ended, because the inserted
    // text has another length and the old end would point to the wrong place. The inserted text is
    // passed over again, but its own includes were already replaced by the recursive call.
    for (QRegularExpressionMatch m = incluye.match(sql); m.hasMatch(); m = incluye.match(sql, m.capturedStart())) {
        const QString parte = leer_sql(m.captured(1), falta, profundidad + 1);
        if (parte.isNull())
            return {};
        // The line break after the include line is not part of the match, so it stays and ends the
        // inserted text; trimming keeps the included file's outer blank lines out.
        sql.replace(m.capturedStart(), m.capturedLength(), parte.trimmed());
    }
    return sql;
}

// An absent key and a JSON null both give `otro`. A value of another type, such as a number, gives
// an empty text instead of `otro`, so fields with a fixed set of words refuse it.
QString texto(const QJsonObject& o, const char* clave, const QString& otro = QString())
{
    const QJsonValue v = o.value(QLatin1String(clave));
    return v.isUndefined() || v.isNull() ? otro : v.toString();
}

// Lets a definition write one name as "x" instead of ["x"]. Anything that is neither a string nor
// an array gives an empty list.
QStringList textos(const QJsonValue& v)
{
    QStringList out;
    if (v.isString())
        out << v.toString();
    for (const QJsonValue& x : v.toArray())
        out << x.toString();
    return out;
}

// The prefix only decides what clases lists: a definition with another name can still be loaded by
// cargar or serve as a base.
bool es_clase(const QString& nombre)
{
    return nombre.startsWith(QLatin1String("wr_"), Qt::CaseInsensitive) ||
           nombre.startsWith(QLatin1String("wrc_"), Qt::CaseInsensitive);
}

} // namespace

// The type comes from the form's column alone; a definition cannot set it. An empty result means
// the form has no such column, and de_json refuses the parameter on that sign. Case is ignored.
QString n_definicion_de_reporte::tipo_de_columna_del_formulario(const QString& columna)
{
    static const QStringList textos_ = {
        QStringLiteral("ano"),           QStringLiteral("sucursal"),           QStringLiteral("grupo1"),
        QStringLiteral("periodo_inicio"), QStringLiteral("periodo_final"),     QStringLiteral("categoria"),
        QStringLiteral("documento"),     QStringLiteral("documento_contable"), QStringLiteral("cuentabancaria"),
        QStringLiteral("moneda"),        QStringLiteral("libro"),              QStringLiteral("grupo_de_empresas"),
        QStringLiteral("titulo"),        QStringLiteral("usuario"),            QStringLiteral("empresa"),
        QStringLiteral("cuenta_inicial"), QStringLiteral("cuenta_final"),      QStringLiteral("nit"),
        QStringLiteral("archivo"),       QStringLiteral("cxx")};
    const QString c = columna.toLower();
    if (textos_.contains(c))
        return QStringLiteral("string");
    if (c == u"nivel")
        return QStringLiteral("number");
    if (c == u"fecha_inicio" || c == u"fecha_final")
        return QStringLiteral("date");
    return QString();
}

// Returns the JSON with its bases already merged in, the farthest base lowest, without checking
// what the keys mean; that is left to de_json. `profundidad` counts the bases followed so far.
std::optional<QJsonObject> n_definicion_de_reporte::leer(const QString& clase, QString* error, int profundidad)
{
    const auto falla = [error](const QString& m) {
        if (error)
            *error = m;
        return std::optional<QJsonObject>();
    };
    // The class itself is depth 0, so a chain of eight bases passes and a ninth is refused. That
    // bound is what ends the recursion when two definitions name each other.
    if (profundidad > 8)
        return falla(QStringLiteral("«%1»: las bases se nombran en círculo").arg(clase));
    QFile f(ruta(clase + QStringLiteral(".json")));
    if (!f.open(QIODevice::ReadOnly))
        return falla(QStringLiteral("no hay definición para «%1»").arg(clase));
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
    if (!doc.isObject())
        return falla(QStringLiteral("«%1»: %2").arg(clase, pe.errorString()));
    QJsonObject propio = doc.object();
    // A file with the class's name and .sql serves when the key is not written. It is added before
    // the merge so that it replaces the base's SQL and counts as the definition's own SQL in the
    // test on `fuente` below.
    if (!propio.contains(QLatin1String("sql")) && QFile::exists(ruta(clase + QStringLiteral(".sql"))))
        propio.insert(QStringLiteral("sql"), clase + QStringLiteral(".sql"));
    const QString base = texto(propio, "base");
    if (base.isEmpty())
        return propio;
    std::optional<QJsonObject> de_base = leer(base, error, profundidad + 1);
    if (!de_base)
        return de_base;
    QJsonObject r = *de_base;
    for (auto it = propio.begin(); it != propio.end(); ++it) {
        // The page is merged key by key, so a definition can change one setting and keep the rest:
        // a base with `papel` and `orientacion` under an own page with only `orientacion` keeps
        // the base's `papel`.
        if (it.key() == u"pagina" && r.value(it.key()).isObject()) {
            QJsonObject pagina = r.value(it.key()).toObject();
            const QJsonObject otra = it.value().toObject();
            for (auto p = otra.begin(); p != otra.end(); ++p)
                pagina.insert(p.key(), p.value());
            r.insert(it.key(), pagina);
        } else {
            // Other keys replace the base's value whole: a definition that gives `columnas` must
            // list the full set, not just the changed ones. A null also replaces it, which brings
            // back the default wherever texto reads the key.
            r.insert(it.key(), it.value());
        }
    }
    // A reader gives its own SQL's rows: a definition with another SQL reads that SQL.
    if (propio.contains(QLatin1String("sql")) && !propio.contains(QLatin1String("fuente")))
        r.remove(QStringLiteral("fuente"));
    return r;
}

// `error` may be null and is written only on failure, so callers should judge by the returned
// value and not by whether the text is empty.
std::optional<n_definicion_de_reporte> n_definicion_de_reporte::cargar(const QString& clase, QString* error)
{
    const std::optional<QJsonObject> leido = leer(clase, error, 0);
    if (!leido)
        return std::nullopt;
    return de_json(clase, *leido, error);
}

// Expects an object whose bases are already merged, since it does not look at `base`. It still
// reads the SQL files from disk, so the folders must be set up before the call.
std::optional<n_definicion_de_reporte> n_definicion_de_reporte::de_json(const QString& clase, const QJsonObject& o,
                                                                        QString* error)
{
    const auto falla = [error, &clase](const QString& m) {
        if (error)
            *error = QStringLiteral("«%1»: %2").arg(clase, m);
        return std::optional<n_definicion_de_reporte>();
    };
    n_definicion_de_reporte d;
    d.clase = clase;
    d.titulo = texto(o, "titulo");
    const QJsonObject por_lado = o.value(QLatin1String("titulo_por_lado")).toObject();
    // A side without a title of its own takes the common one, so both side titles can be used
    // without another test.
    d.titulo_p = texto(por_lado, "P", d.titulo);
    d.titulo_c = texto(por_lado, "C", d.titulo);
    const QJsonObject pagina = o.value(QLatin1String("pagina")).toObject();
    // The field's present value is passed as the fallback, so a setting the page leaves out keeps
    // the default that the new object started with.
    d.papel = texto(pagina, "papel", d.papel);
    d.orientacion = texto(pagina, "orientacion", d.orientacion);
    d.letra = texto(pagina, "letra", d.letra);
    const QString empresa = texto(o, "empresa", QStringLiteral("requerida"));
    if (!QStringList{QStringLiteral("requerida"), QStringLiteral("ninguna"), QStringLiteral("opcional")}.contains(empresa))
        return falla(QStringLiteral("«empresa» es requerida, opcional o ninguna, no «%1»").arg(empresa));
    // «ninguna» leaves both flags false and «opcional» sets only the second, so code that tells
    // the three cases apart must look at both. A definition that says nothing requires a company.
    d.empresa = empresa == u"requerida";
    d.empresa_opcional = empresa == u"opcional";
    const QString lado = texto(o, "lado", QStringLiteral("ninguno"));
    if (!QStringList{QStringLiteral("ninguno"), QStringLiteral("requerido"), QStringLiteral("P"), QStringLiteral("C")}.contains(lado))
        return falla(QStringLiteral("«lado» es ninguno, requerido, P o C, no «%1»").arg(lado));
    // A fixed side also sets `lado`: with «P», `lado` is true and `lado_fijo` is P, while
    // «requerido» sets `lado` alone and leaves the fixed side as it was.
    d.lado = lado != u"ninguno";
    if (lado == u"P" || lado == u"C")
        d.lado_fijo = lado;
    const QString derecho = texto(o, "derecho", QStringLiteral("ninguno"));
    if (!QStringList{QStringLiteral("ninguno"), QStringLiteral("administrador"), QStringLiteral("soporte")}.contains(derecho))
        return falla(QStringLiteral("«derecho» es ninguno, administrador o soporte, no «%1»").arg(derecho));
    d.administrador = derecho != u"ninguno";
    d.puede_estar_vacio = o.value(QLatin1String("puede_estar_vacio")).toBool();
    d.cuentas = textos(o.value(QLatin1String("cuentas")));
    for (const QJsonValue& v : o.value(QLatin1String("parametros")).toArray()) {
        const QJsonObject p = v.toObject();
        Parametro par;
        par.columna = texto(p, "columna");
        par.etiqueta = texto(p, "etiqueta");
        par.nombre = texto(p, "nombre", par.etiqueta.toLower());
        par.inicial = texto(p, "inicial");
        par.lista = texto(p, "lista");
        // A parameter is required unless the definition says false.
        par.requerido = p.value(QLatin1String("requerido")).toBool(true);
        par.tipo = tipo_de_columna_del_formulario(par.columna);
        if (par.tipo.isEmpty())
            return falla(QStringLiteral("«%1» no es una columna del formulario de parámetros").arg(par.columna));
        d.parametros << par;
    }
    for (const QJsonValue& v : o.value(QLatin1String("rangos")).toArray()) {
        const QJsonObject r = v.toObject();
        // The range is added first and then checked through parametro, which sees the full list
        // because the parameters' loop has ended. A failure discards the whole definition, so the
        // bad range never reaches the caller.
        d.rangos << Rango{texto(r, "desde"), texto(r, "hasta"), texto(r, "orden"), texto(r, "mensaje")};
        if (!d.parametro(d.rangos.last().desde) || !d.parametro(d.rangos.last().hasta))
            return falla(QStringLiteral("un rango nombra un parámetro que no tiene"));
    }
    const QString archivo = texto(o, "sql");
    if (archivo.isEmpty())
        return falla(QStringLiteral("no tiene SQL"));
    QString falta;
    // Trimming comes before the semicolon test below, otherwise a line break at the end of the
    // file would hide the semicolon. Only one is cut, and one followed by a comment stays.
    d.sql = leer_sql(archivo, &falta).trimmed();
    if (!falta.isEmpty())
        return falla(QStringLiteral("no se encuentra %1").arg(falta));
    if (d.sql.endsWith(u';'))
        d.sql.chop(1);
    for (const QJsonValue& v : o.value(QLatin1String("columnas")).toArray()) {
        const QJsonObject c = v.toObject();
        Columna col;
        col.nombre = texto(c, "nombre");
        col.tipo = texto(c, "tipo", QStringLiteral("char(100)"));
        col.titulo = texto(c, "titulo");
        col.titulo_oculto = texto(c, "titulo_oculto");
        col.ancho = c.value(QLatin1String("ancho")).toInt(10);
        col.formato = texto(c, "formato");
        col.expresion = texto(c, "expresion");
        // A column's total is taken from the column itself unless `total_de` names another.
        col.total_de = texto(c, "total_de", col.nombre);
        col.total = c.value(QLatin1String("total")).toBool();
        col.barra = texto(c, "barra");
        // The type is tested first because toBool turns a text such as "true" into false, which
        // would drop the setting without a message. The groups' flags below are tested for the
        // same reason.
        const QJsonValue ajustar = c.value(QLatin1String("ajustar_texto"));
        if (!ajustar.isUndefined() && !ajustar.isBool())
            return falla(QStringLiteral("«ajustar_texto» de «%1» es true o false").arg(col.nombre));
        col.ajustar_texto = ajustar.toBool();
        // Only a column with a title and no `barra` may wrap its text; the same condition holds
        // for `sangria` below.
        if (col.ajustar_texto && (col.titulo.isEmpty() || !col.barra.isEmpty()))
            return falla(QStringLiteral("«%1» ajusta su texto sin mostrarlo").arg(col.nombre));
        col.sangria = texto(c, "sangria");
        if (!col.sangria.isEmpty() && (col.titulo.isEmpty() || !col.barra.isEmpty()))
            return falla(QStringLiteral("«sangria» de «%1» es solo para una columna a la vista").arg(col.nombre));
        // The prefix test takes a decimal of any precision, such as decimal(2). Numbers go to the
        // right unless `alineacion` is given; a long gets no default format, unlike decimals and
        // dates.
        const bool numero = col.tipo.startsWith(QLatin1String("decimal")) || col.tipo == u"long";
        col.alineacion = texto(c, "alineacion", numero ? QStringLiteral("derecha") : QStringLiteral("izquierda"));
        if (col.formato.isEmpty() && col.tipo.startsWith(QLatin1String("decimal")))
            col.formato = QStringLiteral("#,##0.00");
        if (col.formato.isEmpty() && col.tipo == u"date")
            col.formato = QStringLiteral("dd/mm/yyyy");
        d.columnas << col;
    }
    if (d.columnas.isEmpty())
        return falla(QStringLiteral("no tiene columnas"));
    // Runs after the parameters are read, and ignores case as parametro does.
    for (const QString& c : d.cuentas)
        if (!d.parametro(c))
            return falla(QStringLiteral("«%1» no es uno de sus parámetros").arg(c));
    for (const QJsonValue& v : o.value(QLatin1String("grupos")).toArray()) {
        const QJsonObject g = v.toObject();
        Grupo grupo{textos(g.value(QLatin1String("por"))), texto(g, "encabezado"), texto(g, "pie")};
        // The group's position counted from 1, for the messages: the group is not yet in the list,
        // so the first one gives 0 + 1.
        const QString n = QString::number(d.grupos.size() + 1);
        // The pairs hold pointers into `grupo`, so `*valor` below writes the flag itself and one
        // loop serves both keys.
        for (const auto& [clave, valor] : {std::pair{"pagina_nueva", &grupo.pagina_nueva},
                                           std::pair{"numerar_por_grupo", &grupo.numerar_por_grupo}}) {
            const QJsonValue x = g.value(QLatin1String(clave));
            if (!x.isUndefined() && !x.isBool())
                return falla(QStringLiteral("«%1» del grupo %2 es true o false").arg(QLatin1String(clave), n));
            *valor = x.toBool();
        }
        // Numbering by group is accepted only where the same group also starts a new page.
        if (grupo.numerar_por_grupo && !grupo.pagina_nueva)
            return falla(QStringLiteral("«numerar_por_grupo» del grupo %1 pide «pagina_nueva»").arg(n));
        // Looks only at the groups before this one, which is enough: a second group that asks for
        // it always finds the first already in the list.
        if (grupo.numerar_por_grupo && std::any_of(d.grupos.begin(), d.grupos.end(),
                                                   [](const Grupo& otro) { return otro.numerar_por_grupo; }))
            return falla(QStringLiteral("«numerar_por_grupo» va en un solo grupo"));
        d.grupos << grupo;
    }
    d.filas_de_total = texto(o, "filas_de_total");
    d.fuera_del_total = texto(o, "fuera_del_total");
    d.negrita = texto(o, "negrita");
    d.aviso = texto(o, "aviso");
    d.fuente = texto(o, "fuente");
    // Tells whether a name is a column the SQL delivers: those with an expression or a `barra` do
    // not count. It reads `d.columnas` by reference, so it must be called only once that list is
    // complete.
    const auto es_columna = [&d](const QString& nombre) {
        return std::any_of(d.columnas.begin(), d.columnas.end(), [&](const Columna& c) {
            return c.expresion.isEmpty() && c.barra.isEmpty() && c.nombre.compare(nombre, Qt::CaseInsensitive) == 0;
        });
    };
    if (!d.aviso.isEmpty() && !es_columna(d.aviso))
        return falla(QStringLiteral("«aviso» nombra «%1», que no es una columna de su SQL").arg(d.aviso));
    // Compared letter by letter, so its case must match the parameter's `columna`, unlike the
    // names looked up through parametro.
    d.aviso_de_cierre = texto(o, "aviso_de_cierre");
    if (!d.aviso_de_cierre.isEmpty() &&
        std::none_of(d.parametros.begin(), d.parametros.end(), [&d](const Parametro& p) { return p.columna == d.aviso_de_cierre; }))
        return falla(QStringLiteral("«aviso_de_cierre» nombra «%1», que no es uno de sus parámetros").arg(d.aviso_de_cierre));
    // A formula over the names given so far, or what is wrong with it.
    const auto formula_de = [](const QJsonObject& k, const QString& titulo, const QStringList& nombres, const QString& de,
                               const QString& cuales, QString* problema) -> std::optional<Formula> {
        // Shared by the crossed table's computed columns and the sections' computed rows. The
        // caller passes the names known at that moment and words for the message; a formula that
        // does not parse and one that names something unknown get different messages. Names must
        // match in case.
        const auto formula = leer_formula(texto(k, "formula"));
        if (!formula) {
            *problema = QStringLiteral("«formula» de «%1» no es una suma o resta de %2").arg(titulo, de);
            return std::nullopt;
        }
        for (const Termino& t : *formula)
            if (!nombres.contains(t.nombre)) {
                *problema = QStringLiteral("«formula» de «%1» nombra «%2», que no es %3").arg(titulo, t.nombre, cuales);
                return std::nullopt;
            }
        return formula;
    };
    if (o.contains(QLatin1String("cruzado"))) {
        const QJsonObject c = o.value(QLatin1String("cruzado")).toObject();
        Cruzado cr{textos(c.value(QLatin1String("filas"))), texto(c, "columna"), texto(c, "orden"), texto(c, "valor"), {},
                   c.value(QLatin1String("total")).toBool(true)};
        // toBool(true) above gives true for a text, so "ultimo" leaves `total` true and only adds
        // `total_ultimo`. Other texts, and values that are neither text nor boolean, are refused
        // here.
        if (const QJsonValue t = c.value(QLatin1String("total")); t.isString()) {
            if (t.toString() != u"ultimo")
                return falla(QStringLiteral("«total» de «cruzado» es true, false o \"ultimo\""));
            cr.total_ultimo = true;
        } else if (!t.isUndefined() && !t.isBool()) {
            return falla(QStringLiteral("«total» de «cruzado» es true, false o \"ultimo\""));
        }
        // `valor` is the short form for one measure without a title and goes first; `valores` adds
        // to it. After this, code needs to look only at `medidas`.
        if (!cr.valor.isEmpty())
            cr.medidas << Medida{cr.valor, QString(), {}, {}, {}};
        for (const QJsonValue& v : c.value(QLatin1String("valores")).toArray())
            cr.medidas << Medida{texto(v.toObject(), "columna"), texto(v.toObject(), "titulo"), {}, {}, {}};
        if (cr.medidas.isEmpty())
            return falla(QStringLiteral("«cruzado» no dice su «valor» ni sus «valores»"));
        for (const QString& k : cr.filas + QStringList{cr.columna, cr.orden})
            if (!es_columna(k))
                return falla(QStringLiteral("«cruzado» nombra «%1», que no es una columna de su SQL").arg(k));
        for (const Medida& m : std::as_const(cr.medidas))
            if (!es_columna(m.nombre))
                return falla(QStringLiteral("«valores» de «cruzado» nombra «%1», que no es una columna de su SQL").arg(m.nombre));
        // Holds the measures that a computed column may name. It grows as computed columns are
        // accepted, so one may use those before it but not itself or a later one, which rules out
        // circles: with a and b, c = a - b passes, and then d = c + a.
        QStringList nombres;
        for (const Medida& m : std::as_const(cr.medidas))
            nombres << m.nombre;
        for (const QJsonValue& v : c.value(QLatin1String("calculadas")).toArray()) {
            const QJsonObject k = v.toObject();
            Medida m{texto(k, "nombre"), texto(k, "titulo"), {}, texto(k, "porcentaje_de"), texto(k, "base"),
                     k.value(QLatin1String("ancho")).toInt(0)};
            if (m.titulo.isEmpty())
                return falla(QStringLiteral("una columna de «calculadas» no tiene «titulo»"));
            // A percentage takes no formula: it needs a measure already named, and `base` is
            // accepted only if the report has groups.
            if (m.es_porcentaje()) {
                if (!nombres.contains(m.porcentaje_de))
                    return falla(QStringLiteral("«porcentaje_de» de «%1» no es una de sus medidas").arg(m.titulo));
                if (!m.base.isEmpty() && d.grupos.isEmpty())
                    return falla(QStringLiteral("«base» de «%1» nombra un grupo y el reporte no tiene «grupos»").arg(m.titulo));
            } else {
                QString problema;
                const auto formula = formula_de(k, m.titulo, nombres, QStringLiteral("medidas"),
                                                QStringLiteral("una de sus medidas"), &problema);
                if (!formula)
                    return falla(problema);
                m.formula = *formula;
            }
            // An unnamed computed column gets a name from its place among the measures: after two
            // measures the first is calculada_3. Later formulas can use that name, as it joins
            // `nombres` next.
            if (m.nombre.isEmpty())
                m.nombre = QStringLiteral("calculada_%1").arg(cr.medidas.size() + 1);
            nombres << m.nombre;
            cr.medidas << m;
        }
        // A crossed report can be grouped only by its row columns, so a group by a measure or by
        // the column being crossed is refused unless it is also listed in `filas`.
        for (const Grupo& g : std::as_const(d.grupos))
            for (const QString& k : g.por)
                if (!cr.filas.contains(k))
                    return falla(QStringLiteral("«grupos» de un cruzado agrupa por «%1», que no es de sus «filas»").arg(k));
        d.cruzado = cr;
    }
    if (o.contains(QLatin1String("secciones"))) {
        const QJsonObject c = o.value(QLatin1String("secciones")).toObject();
        Secciones s;
        s.columna = texto(c, "columna");
        s.valores = textos(c.value(QLatin1String("valores")));
        s.texto = texto(c, "texto");
        s.montos = textos(c.value(QLatin1String("montos")));
        s.suma = texto(c, "suma");
        // `suma` joins the check only when given, because it is optional and an empty name would
        // otherwise be looked up as a column.
        for (const QString& k : QStringList{s.columna, s.texto} + s.montos + (s.suma.isEmpty() ? QStringList() : QStringList{s.suma}))
            if (!es_columna(k))
                return falla(QStringLiteral("«secciones» nombra «%1», que no es una columna de su SQL").arg(k));
        if (s.valores.isEmpty() || s.montos.isEmpty())
            return falla(QStringLiteral("«secciones» necesita sus «valores» y sus «montos»"));
        // Formulas of computed rows may name a section or an earlier computed row. `despues_de` is
        // checked against `s.valores` instead, so a row can be placed only after a section, not
        // after another computed row.
        QStringList nombres = s.valores;
        for (const QJsonValue& v : c.value(QLatin1String("filas")).toArray()) {
            const QJsonObject k = v.toObject();
            FilaCalculada fila{texto(k, "despues_de"), texto(k, "nombre"), texto(k, "texto"), {}};
            if (!s.valores.contains(fila.despues_de))
                return falla(QStringLiteral("«despues_de» de «%1» no es una de sus secciones").arg(fila.texto));
            QString problema;
            const auto formula = formula_de(k, fila.texto, nombres, QStringLiteral("secciones"),
                                            QStringLiteral("una sección ni una fila anterior"), &problema);
            if (!formula)
                return falla(problema);
            fila.formula = *formula;
            // A row without a name is still shown to the caller in `filas`, but no later formula
            // or percentage can refer to it.
            if (!fila.nombre.isEmpty())
                nombres << fila.nombre;
            s.filas << fila;
        }
        // Read after the computed rows so that `base` can be any named one of them as well as a
        // section.
        if (c.contains(QLatin1String("porcentaje"))) {
            const QJsonObject p = c.value(QLatin1String("porcentaje")).toObject();
            s.base = texto(p, "base");
            s.titulo_porcentaje = texto(p, "titulo", s.titulo_porcentaje);
            s.ancho_porcentaje = p.value(QLatin1String("ancho")).toInt(s.ancho_porcentaje);
            if (!nombres.contains(s.base))
                return falla(QStringLiteral("«base» del «porcentaje» no es una sección ni una fila calculada"));
        }
        if (d.cruzado)
            return falla(QStringLiteral("«secciones» y «cruzado» no van juntos"));
        d.secciones = s;
    }
    for (const QJsonValue& v : o.value(QLatin1String("posteriores")).toArray()) {
        const QJsonObject p = v.toObject();
        // -1 stands for no level: a missing one gives it, and so does one that is not a whole
        // number, such as "2" or 2.5.
        const Paso paso{texto(p, "paso"), texto(p, "parametro"), p.value(QLatin1String("nivel")).toInt(-1)};
        if (!QStringList{QStringLiteral("totalizar_niveles"), QStringLiteral("cortar_nivel"), QStringLiteral("podar_nivel")}
                 .contains(paso.paso))
            return falla(QStringLiteral("«posteriores» no tiene el paso «%1»").arg(paso.paso));
        // The level must have exactly one source. {"nivel": 2} passes, and so does 0; a number
        // together with `parametro` is refused, as is a negative one. Without `nivel`, the
        // parameter must be one the report asks for and of type number, so a text such as `ano`
        // does not serve.
        if (p.contains(QLatin1String("nivel")) ? paso.nivel < 0 || !paso.parametro.isEmpty()
                                               : !d.parametro(paso.parametro) || d.parametro(paso.parametro)->tipo != u"number")
            return falla(QStringLiteral("el paso «%1» toma su nivel de un parámetro de nivel («parametro») o de un número "
                                        "(«nivel»)")
                             .arg(paso.paso));
        if (paso.paso == u"totalizar_niveles") {
            if (d.cruzado || d.secciones)
                return falla(QStringLiteral("el paso «totalizar_niveles» es para las filas de cuentas de su SQL"));
            // The step needs these columns by name; the check ignores case, so the capital in
            // saldo_Anterior does not bind the definition.
            for (const char* k : {"cuenta", "nombre_de_la_cuenta", "nivel_de_la_cuenta", "clasificacion", "debe", "haber",
                                  "saldo_Anterior"})
                if (!es_columna(QLatin1String(k)))
                    return falla(QStringLiteral("el paso «totalizar_niveles» necesita la columna «%1»").arg(QLatin1String(k)));
        }
        // Steps keep the order in which the definition lists them.
        d.posteriores << paso;
    }
    if (o.contains(QLatin1String("archivo"))) {
        const QJsonObject a = o.value(QLatin1String("archivo")).toObject();
        Archivo ar{texto(a, "parametro", QStringLiteral("archivo")), texto(a, "tabla"), {}};
        if (!d.parametro(ar.parametro) || ar.parametro.compare(QLatin1String("archivo"), Qt::CaseInsensitive) != 0)
            return falla(QStringLiteral("«archivo» lee el parámetro «archivo», que el reporte debe pedir"));
        // One plain identifier: a letter, then letters, digits or underscores. A name with a dot,
        // a space or quotes is refused, both for the table and for its columns.
        static const QRegularExpression nombre(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
        if (!nombre.match(ar.tabla).hasMatch())
            return falla(QStringLiteral("«tabla» de «archivo» no es el nombre de una tabla"));
        const QJsonObject columnas = a.value(QLatin1String("columnas")).toObject();
        // QJsonObject goes through its keys in sorted order, so `ar.columnas` follows the
        // headings' names and not the order written in the JSON; nothing should depend on their
        // position.
        for (auto it = columnas.begin(); it != columnas.end(); ++it) {
            if (!nombre.match(it.value().toString()).hasMatch() || it.key().trimmed().isEmpty())
                return falla(QStringLiteral("«columnas» de «archivo» lleva un encabezado a una columna de la tabla"));
            ar.columnas << qMakePair(it.key(), it.value().toString());
        }
        if (ar.columnas.isEmpty())
            return falla(QStringLiteral("«archivo» no dice sus «columnas»"));
        d.archivo = ar;
    }
    // Headings name only parameters the report asks for; "-n" only for periods and years.
    QStringList encabezados{d.titulo, d.titulo_p, d.titulo_c};
    for (const Columna& c : std::as_const(d.columnas))
        encabezados << c.titulo;
    if (d.cruzado)
        for (const Medida& m : std::as_const(d.cruzado->medidas))
            encabezados << m.titulo;
    // Done last because it needs the parameters, the columns and the crossed measures. For
    // example, "{ano-1}" passes when the report asks for `ano`, while "{nit-1}" is refused even if
    // it asks for `nit`.
    for (const QString& e : std::as_const(encabezados))
        for (const auto& [parametro, antes] : marcadores(e)) {
            if (!d.parametro(parametro))
                return falla(QStringLiteral("«{%1}» en un título no es uno de sus parámetros").arg(parametro));
            if (antes > 0 && parametro != u"ano" && parametro != u"periodo_inicio" && parametro != u"periodo_final")
                return falla(QStringLiteral("«{%1-%2}»: solo un periodo o un año tiene uno anterior").arg(parametro).arg(antes));
        }
    // Without `detalle` this is an empty object, so the three texts stay empty and no values are
    // added.
    const QJsonObject detalle = o.value(QLatin1String("detalle")).toObject();
    d.detalle_ventana = texto(detalle, "ventana");
    d.detalle_columna = texto(detalle, "columna");
    d.detalle_reporte = texto(detalle, "reporte");
    const QJsonObject valores = detalle.value(QLatin1String("valores")).toObject();
    for (auto it = valores.begin(); it != valores.end(); ++it)
        d.detalle_valores << qMakePair(it.key(), it.value().toString());
    return d;
}

// Names come sorted within a folder, folder after folder, not sorted as a whole. A name found in
// two folders is listed once, in line with ruta, which opens the first.
QStringList n_definicion_de_reporte::clases()
{
    QStringList out;
    for (const QString& carpeta : carpetas())
        for (const QString& a : QDir(carpeta).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
            // Cuts ".json", five characters.
            const QString nombre = a.chopped(5);
            if (es_clase(nombre) && !out.contains(nombre))
                out << nombre;
        }
    return out;
}

// The pointer leads into this object's own list: it is valid only while the object lives and
// `parametros` is not changed. Null when the report does not ask for that column, which de_json
// also uses as a plain test.
const n_definicion_de_reporte::Parametro* n_definicion_de_reporte::parametro(const QString& columna) const
{
    for (const Parametro& p : parametros)
        if (p.columna.compare(columna, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

// The three fixed names come first, then the parameters in their order, without repeating one:
// parameters ano, Empresa and nivel give empresa, lado, usuario, ano, nivel.
QStringList n_definicion_de_reporte::argumentos() const
{
    QStringList out = {QStringLiteral("empresa"), QStringLiteral("lado"), QStringLiteral("usuario")};
    for (const Parametro& p : parametros)
        if (!out.contains(p.columna, Qt::CaseInsensitive))
            out << p.columna;
    return out;
}

// Returns the list itself, not a copy, so a caller can add a folder; one placed first takes
// precedence over the definitions in the program's resources. The list must not be left empty, and
// nothing here locks it against use from several threads.
QStringList& n_definicion_de_reporte::carpetas()
{
    static QStringList c{QStringLiteral(":/reports/definitions/")};
    return c;
}

// Finds the marks in a heading and gives each as a name and how many steps back: "{ano-1}" gives
// ano and 1, and "{ano}" gives ano and 0, because the missing number is an empty text that toInt
// reads as 0. Braces around anything else are passed over.
QList<QPair<QString, int>> n_definicion_de_reporte::marcadores(const QString& texto)
{
    static const QRegularExpression marca(QStringLiteral(R"(\{([A-Za-z_][A-Za-z0-9_]*)(?:-(\d+))?\})"));
    QList<QPair<QString, int>> out;
    for (auto it = marca.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        out << qMakePair(m.captured(1), m.captured(2).toInt());
    }
    return out;
}

// Reads sums and subtractions only: "a - b + c" gives +1 a, -1 b, +1 c. Digits alone are a name
// too, not a constant, so "1100 - 2100" subtracts one item from another. An empty text,
// parentheses or another operator gives nullopt.
std::optional<n_definicion_de_reporte::Formula> n_definicion_de_reporte::leer_formula(const QString& texto)
{
    static const QRegularExpression termino(QStringLiteral(R"(^\s*([+-])?\s*([A-Za-z0-9_]+)\s*)"));
    Formula f;
    QString resto = texto;
    while (!resto.isEmpty()) {
        const auto m = termino.match(resto);
        // The first term may go without a sign, but later ones must have it, so "a b" is refused
        // and not read as a sum.
        if (!m.hasMatch() || (!f.isEmpty() && m.captured(1).isEmpty()))
            return std::nullopt;
        f << Termino{m.captured(1) == u"-" ? -1 : 1, m.captured(2)};
        // A match takes at least one character of a name, so the rest gets shorter on each pass
        // and the loop ends.
        resto = resto.mid(m.capturedLength(0));
    }
    if (f.isEmpty())
        return std::nullopt;
    return f;
}
