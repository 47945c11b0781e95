#include "reports/n_definicion_de_reporte.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

const QString k_carpeta = QStringLiteral(":/reports/definitions/");

QString texto(const QJsonObject& o, const char* clave, const QString& otro = QString())
{
    const QJsonValue v = o.value(QLatin1String(clave));
    return v.isUndefined() || v.isNull() ? otro : v.toString();
}

QStringList textos(const QJsonValue& v)
{
    QStringList out;
    if (v.isString())
        out << v.toString();
    for (const QJsonValue& x : v.toArray())
        out << x.toString();
    return out;
}

bool es_clase(const QString& nombre)
{
    return nombre.startsWith(QLatin1String("wr_"), Qt::CaseInsensitive) ||
           nombre.startsWith(QLatin1String("wrc_"), Qt::CaseInsensitive);
}

} // namespace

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

std::optional<QJsonObject> n_definicion_de_reporte::leer(const QString& clase, QString* error, int profundidad)
{
    const auto falla = [error](const QString& m) {
        if (error)
            *error = m;
        return std::optional<QJsonObject>();
    };
    if (profundidad > 8)
        return falla(QStringLiteral("«%1»: las bases se nombran en círculo").arg(clase));
    QFile f(k_carpeta + clase + QStringLiteral(".json"));
    if (!f.open(QIODevice::ReadOnly))
        return falla(QStringLiteral("no hay definición para «%1»").arg(clase));
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
    if (!doc.isObject())
        return falla(QStringLiteral("«%1»: %2").arg(clase, pe.errorString()));
    QJsonObject propio = doc.object();
    if (!propio.contains(QLatin1String("sql")) && QFile::exists(k_carpeta + clase + QStringLiteral(".sql")))
        propio.insert(QStringLiteral("sql"), clase + QStringLiteral(".sql"));
    const QString base = texto(propio, "base");
    if (base.isEmpty())
        return propio;
    std::optional<QJsonObject> de_base = leer(base, error, profundidad + 1);
    if (!de_base)
        return de_base;
    QJsonObject r = *de_base;
    for (auto it = propio.begin(); it != propio.end(); ++it) {
        if (it.key() == u"pagina" && r.value(it.key()).isObject()) {
            QJsonObject pagina = r.value(it.key()).toObject();
            const QJsonObject otra = it.value().toObject();
            for (auto p = otra.begin(); p != otra.end(); ++p)
                pagina.insert(p.key(), p.value());
            r.insert(it.key(), pagina);
        } else {
            r.insert(it.key(), it.value());
        }
    }
    return r;
}

std::optional<n_definicion_de_reporte> n_definicion_de_reporte::cargar(const QString& clase, QString* error)
{
    const std::optional<QJsonObject> leido = leer(clase, error, 0);
    if (!leido)
        return std::nullopt;
    return de_json(clase, *leido, error);
}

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
    d.titulo_p = texto(por_lado, "P", d.titulo);
    d.titulo_c = texto(por_lado, "C", d.titulo);
    const QJsonObject pagina = o.value(QLatin1String("pagina")).toObject();
    d.papel = texto(pagina, "papel", d.papel);
    d.orientacion = texto(pagina, "orientacion", d.orientacion);
    d.letra = texto(pagina, "letra", d.letra);
    d.empresa = texto(o, "empresa", QStringLiteral("requerida")) == u"requerida";
    d.lado = texto(o, "lado", QStringLiteral("ninguno")) == u"requerido";
    d.administrador = texto(o, "derecho", QStringLiteral("ninguno")) == u"administrador";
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
        par.requerido = p.value(QLatin1String("requerido")).toBool(true);
        par.tipo = tipo_de_columna_del_formulario(par.columna);
        if (par.tipo.isEmpty())
            return falla(QStringLiteral("«%1» no es una columna del formulario de parámetros").arg(par.columna));
        d.parametros << par;
    }
    for (const QJsonValue& v : o.value(QLatin1String("rangos")).toArray()) {
        const QJsonObject r = v.toObject();
        d.rangos << Rango{texto(r, "desde"), texto(r, "hasta"), texto(r, "orden"), texto(r, "mensaje")};
        if (!d.parametro(d.rangos.last().desde) || !d.parametro(d.rangos.last().hasta))
            return falla(QStringLiteral("un rango nombra un parámetro que no tiene"));
    }
    const QString archivo = texto(o, "sql");
    if (archivo.isEmpty())
        return falla(QStringLiteral("no tiene SQL"));
    QFile f(k_carpeta + archivo);
    if (!f.open(QIODevice::ReadOnly))
        return falla(QStringLiteral("no se encuentra %1").arg(archivo));
    d.sql = QString::fromUtf8(f.readAll()).trimmed();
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
        col.total_de = texto(c, "total_de", col.nombre);
        col.total = c.value(QLatin1String("total")).toBool();
        col.barra = texto(c, "barra");
        const QJsonValue ajustar = c.value(QLatin1String("ajustar_texto"));
        if (!ajustar.isUndefined() && !ajustar.isBool())
            return falla(QStringLiteral("«ajustar_texto» de «%1» es true o false").arg(col.nombre));
        col.ajustar_texto = ajustar.toBool();
        if (col.ajustar_texto && (col.titulo.isEmpty() || !col.barra.isEmpty()))
            return falla(QStringLiteral("«%1» ajusta su texto sin mostrarlo").arg(col.nombre));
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
    for (const QString& c : d.cuentas)
        if (!d.parametro(c))
            return falla(QStringLiteral("«%1» no es uno de sus parámetros").arg(c));
    for (const QJsonValue& v : o.value(QLatin1String("grupos")).toArray()) {
        const QJsonObject g = v.toObject();
        Grupo grupo{textos(g.value(QLatin1String("por"))), texto(g, "encabezado"), texto(g, "pie")};
        const QString n = QString::number(d.grupos.size() + 1);
        for (const auto& [clave, valor] : {std::pair{"pagina_nueva", &grupo.pagina_nueva},
                                           std::pair{"numerar_por_grupo", &grupo.numerar_por_grupo}}) {
            const QJsonValue x = g.value(QLatin1String(clave));
            if (!x.isUndefined() && !x.isBool())
                return falla(QStringLiteral("«%1» del grupo %2 es true o false").arg(QLatin1String(clave), n));
            *valor = x.toBool();
        }
        if (grupo.numerar_por_grupo && !grupo.pagina_nueva)
            return falla(QStringLiteral("«numerar_por_grupo» del grupo %1 pide «pagina_nueva»").arg(n));
        if (grupo.numerar_por_grupo && std::any_of(d.grupos.begin(), d.grupos.end(),
                                                   [](const Grupo& otro) { return otro.numerar_por_grupo; }))
            return falla(QStringLiteral("«numerar_por_grupo» va en un solo grupo"));
        d.grupos << grupo;
    }
    d.filas_de_total = texto(o, "filas_de_total");
    if (o.contains(QLatin1String("cruzado"))) {
        const QJsonObject c = o.value(QLatin1String("cruzado")).toObject();
        d.cruzado = Cruzado{textos(c.value(QLatin1String("filas"))), texto(c, "columna"), texto(c, "orden"),
                            texto(c, "valor")};
    }
    for (const QJsonValue& v : o.value(QLatin1String("posteriores")).toArray()) {
        const QJsonObject p = v.toObject();
        d.posteriores << Paso{texto(p, "paso"), texto(p, "parametro")};
    }
    const QJsonObject detalle = o.value(QLatin1String("detalle")).toObject();
    d.detalle_ventana = texto(detalle, "ventana");
    d.detalle_columna = texto(detalle, "columna");
    d.detalle_reporte = texto(detalle, "reporte");
    const QJsonObject valores = detalle.value(QLatin1String("valores")).toObject();
    for (auto it = valores.begin(); it != valores.end(); ++it)
        d.detalle_valores << qMakePair(it.key(), it.value().toString());
    return d;
}

QStringList n_definicion_de_reporte::clases()
{
    QStringList out;
    const QStringList archivos = QDir(k_carpeta).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString& a : archivos) {
        const QString nombre = a.chopped(5);
        if (es_clase(nombre))
            out << nombre;
    }
    return out;
}

const n_definicion_de_reporte::Parametro* n_definicion_de_reporte::parametro(const QString& columna) const
{
    for (const Parametro& p : parametros)
        if (p.columna.compare(columna, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

QStringList n_definicion_de_reporte::argumentos() const
{
    QStringList out = {QStringLiteral("empresa"), QStringLiteral("lado"), QStringLiteral("usuario")};
    for (const Parametro& p : parametros)
        if (!out.contains(p.columna, Qt::CaseInsensitive))
            out << p.columna;
    return out;
}
