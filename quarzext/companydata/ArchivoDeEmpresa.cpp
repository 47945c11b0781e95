#include "companydata/ArchivoDeEmpresa.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace qz {

namespace {

const char* const k_formato = "quarzelo-empresa";
const QByteArray k_marca_comprimida = QByteArrayLiteral("QZP1");

struct NombreDeTipo {
    rt::Value::Type tipo;
    const char* nombre;
};
const NombreDeTipo k_tipos[] = {
    {rt::Value::Type::Boolean, "logico"}, {rt::Value::Type::Int, "entero16"},   {rt::Value::Type::Long, "entero32"},
    {rt::Value::Type::LongLong, "entero64"}, {rt::Value::Type::Decimal, "decimal"}, {rt::Value::Type::Double, "doble"},
    {rt::Value::Type::String, "texto"},    {rt::Value::Type::Date, "fecha"},      {rt::Value::Type::Time, "hora"},
    {rt::Value::Type::DateTime, "fechahora"},
};

QString nombre_de_tipo(rt::Value::Type tipo)
{
    for (const NombreDeTipo& t : k_tipos)
        if (t.tipo == tipo)
            return QString::fromLatin1(t.nombre);
    return QStringLiteral("texto");
}

std::optional<rt::Value::Type> tipo_de_nombre(const QString& nombre)
{
    for (const NombreDeTipo& t : k_tipos)
        if (nombre == QLatin1String(t.nombre))
            return t.tipo;
    return std::nullopt;
}

const QString k_formato_hora = QStringLiteral("HH:mm:ss.zzz");
const QString k_formato_fecha_hora = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");

QJsonValue a_texto(const rt::Value& v)
{
    if (v.is_null())
        return QJsonValue::Null;
    switch (v.type()) {
    case rt::Value::Type::Boolean: return v.to_bool().value_or(false) ? QStringLiteral("true") : QStringLiteral("false");
    case rt::Value::Type::Double: return QString::number(v.to_double().value_or(0), 'g', 17);
    case rt::Value::Type::Date: return v.to_date()->toString(Qt::ISODate);
    case rt::Value::Type::Time: return v.to_time()->toString(k_formato_hora);
    case rt::Value::Type::DateTime: return v.to_datetime()->toString(k_formato_fecha_hora);
    default: return v.to_string();
    }
}

std::optional<rt::Value> de_texto(const QString& t, rt::Value::Type tipo)
{
    switch (tipo) {
    case rt::Value::Type::Boolean:
        if (t == u"true" || t == u"false")
            return rt::Value(t == u"true");
        return std::nullopt;
    case rt::Value::Type::Int:
    case rt::Value::Type::Long:
    case rt::Value::Type::LongLong: {
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        if (tipo == rt::Value::Type::Int)
            return rt::Value(std::int16_t(n));
        if (tipo == rt::Value::Type::Long)
            return rt::Value(std::int32_t(n));
        return rt::Value(std::int64_t(n));
    }
    case rt::Value::Type::Decimal: {
        const auto d = rt::Decimal::parse(t);
        return d ? std::optional<rt::Value>(*d) : std::nullopt;
    }
    case rt::Value::Type::Double: {
        const auto d = rt::Value(t).to_double();
        return d ? std::optional<rt::Value>(*d) : std::nullopt;
    }
    case rt::Value::Type::Date: {
        const QDate d = QDate::fromString(t, Qt::ISODate);
        return d.isValid() ? std::optional<rt::Value>(d) : std::nullopt;
    }
    case rt::Value::Type::Time: {
        const QTime h = QTime::fromString(t, k_formato_hora);
        return h.isValid() ? std::optional<rt::Value>(h) : std::nullopt;
    }
    case rt::Value::Type::DateTime: {
        const QDateTime dt = QDateTime::fromString(t, k_formato_fecha_hora);
        return dt.isValid() ? std::optional<rt::Value>(dt) : std::nullopt;
    }
    default: return rt::Value(t);
    }
}

QJsonArray a_json(const QList<ArchivoDeEmpresa::Tabla>& tablas)
{
    QJsonArray out;
    for (const ArchivoDeEmpresa::Tabla& t : tablas) {
        QJsonArray tipos;
        for (rt::Value::Type tipo : t.tipos)
            tipos.append(nombre_de_tipo(tipo));
        QJsonArray filas;
        for (const QList<rt::Value>& fila : t.filas) {
            QJsonArray celdas;
            for (const rt::Value& v : fila)
                celdas.append(a_texto(v));
            filas.append(celdas);
        }
        out.append(QJsonObject{{QStringLiteral("tabla"), t.nombre},
                               {QStringLiteral("columnas"), QJsonArray::fromStringList(t.columnas)},
                               {QStringLiteral("tipos"), tipos},
                               {QStringLiteral("filas"), filas}});
    }
    return out;
}

bool falla(QString* error, const QString& texto)
{
    if (error)
        *error = texto;
    return false;
}

bool de_json(const QJsonValue& valor, QList<ArchivoDeEmpresa::Tabla>& tablas, QString* error)
{
    const QString danado = QStringLiteral("El archivo está dañado: ");
    if (!valor.isArray())
        return falla(error, danado + QStringLiteral("le falta la lista de tablas."));
    for (const QJsonValue& v : valor.toArray()) {
        const QJsonObject o = v.toObject();
        ArchivoDeEmpresa::Tabla t;
        t.nombre = o.value(QStringLiteral("tabla")).toString();
        for (const QJsonValue& c : o.value(QStringLiteral("columnas")).toArray())
            t.columnas.append(c.toString());
        for (const QJsonValue& c : o.value(QStringLiteral("tipos")).toArray()) {
            const auto tipo = tipo_de_nombre(c.toString());
            if (!tipo)
                return falla(error, danado + QStringLiteral("la tabla «%1» nombra un tipo «%2» desconocido.").arg(t.nombre, c.toString()));
            t.tipos.append(*tipo);
        }
        if (t.nombre.isEmpty() || t.columnas.isEmpty() || t.columnas.contains(QString()) || t.tipos.size() != t.columnas.size())
            return falla(error, danado + QStringLiteral("una tabla no dice bien su nombre, sus columnas o sus tipos."));
        for (const QJsonValue& f : o.value(QStringLiteral("filas")).toArray()) {
            const QJsonArray celdas = f.toArray();
            if (celdas.size() != t.columnas.size())
                return falla(error, danado + QStringLiteral("una fila de la tabla «%1» no tiene todas sus columnas.").arg(t.nombre));
            QList<rt::Value> fila;
            fila.reserve(celdas.size());
            for (qsizetype i = 0; i < celdas.size(); ++i) {
                const QJsonValue c = celdas.at(i);
                if (c.isNull()) {
                    fila.append(rt::Value());
                    continue;
                }
                const auto valor_de_celda = c.isString() ? de_texto(c.toString(), t.tipos.at(i)) : std::nullopt;
                if (!valor_de_celda)
                    return falla(error, danado + QStringLiteral("la columna «%1» de la tabla «%2» tiene un valor que no es de su tipo.")
                                                     .arg(t.columnas.at(i), t.nombre));
                fila.append(*valor_de_celda);
            }
            t.filas.append(fila);
        }
        tablas.append(t);
    }
    return true;
}

} // namespace

std::optional<ArchivoDeEmpresa::Forma> ArchivoDeEmpresa::forma_de(const QString& path)
{
    const QString sufijo = QFileInfo(path).suffix().toLower();
    if (sufijo == u"qzp")
        return Forma::Comprimida;
    if (sufijo == u"qz2")
        return Forma::Texto;
    return std::nullopt;
}

QByteArray ArchivoDeEmpresa::a_bytes(Forma forma) const
{
    const QJsonObject raiz{{QStringLiteral("formato"), QString::fromLatin1(k_formato)},
                           {QStringLiteral("version"), version_del_formato},
                           {QStringLiteral("empresa"), empresa},
                           {QStringLiteral("nombre"), nombre},
                           {QStringLiteral("exportado"), exportado.toString(Qt::ISODateWithMs)},
                           {QStringLiteral("tablas"), a_json(tablas)},
                           {QStringLiteral("referencias"), a_json(referencias)}};
    const QByteArray texto = QJsonDocument(raiz).toJson(forma == Forma::Texto ? QJsonDocument::Indented : QJsonDocument::Compact);
    return forma == Forma::Texto ? texto : k_marca_comprimida + qCompress(texto, 9);
}

std::optional<ArchivoDeEmpresa> ArchivoDeEmpresa::de_bytes(const QByteArray& bytes, Forma forma, QString* error)
{
    QByteArray texto = bytes;
    if (forma == Forma::Comprimida) {
        if (!bytes.startsWith(k_marca_comprimida)) {
            falla(error, QStringLiteral("El archivo no es un archivo comprimido de datos de una empresa (.qzp)."));
            return std::nullopt;
        }
        texto = qUncompress(bytes.mid(k_marca_comprimida.size()));
        if (texto.isEmpty()) {
            falla(error, QStringLiteral("El archivo está dañado: no se puede descomprimir."));
            return std::nullopt;
        }
    }
    QJsonParseError problema{};
    const QJsonDocument doc = QJsonDocument::fromJson(texto, &problema);
    const QJsonObject raiz = doc.object();
    if (problema.error != QJsonParseError::NoError || raiz.value(QStringLiteral("formato")).toString() != QLatin1String(k_formato)) {
        falla(error, forma == Forma::Texto
                         ? QStringLiteral("El archivo no es un archivo de datos de una empresa (.qz2).")
                         : QStringLiteral("El archivo está dañado: su contenido no es el de los datos de una empresa."));
        return std::nullopt;
    }
    const int version = raiz.value(QStringLiteral("version")).toInt(0);
    if (version < 1 || version > version_del_formato) {
        falla(error, QStringLiteral("El archivo fue escrito por una versión más reciente del programa (formato %1); "
                                    "actualice el programa para importarlo.")
                         .arg(version));
        return std::nullopt;
    }
    ArchivoDeEmpresa a;
    a.empresa = raiz.value(QStringLiteral("empresa")).toString();
    a.nombre = raiz.value(QStringLiteral("nombre")).toString();
    a.exportado = QDateTime::fromString(raiz.value(QStringLiteral("exportado")).toString(), Qt::ISODateWithMs);
    if (a.empresa.isEmpty()) {
        falla(error, QStringLiteral("El archivo está dañado: no dice de qué empresa es."));
        return std::nullopt;
    }
    if (!de_json(raiz.value(QStringLiteral("tablas")), a.tablas, error)
        || !de_json(raiz.value(QStringLiteral("referencias")), a.referencias, error))
        return std::nullopt;
    return a;
}

bool ArchivoDeEmpresa::escribir(const QString& path, QString* error) const
{
    const auto forma = forma_de(path);
    if (!forma)
        return falla(error, QStringLiteral("El nombre del archivo debe terminar en .qzp o en .qz2."));
    QSaveFile archivo(path);
    if (!archivo.open(QIODevice::WriteOnly))
        return falla(error, archivo.errorString());
    const QByteArray bytes = a_bytes(*forma);
    if (archivo.write(bytes) != bytes.size() || !archivo.commit())
        return falla(error, archivo.errorString());
    return true;
}

std::optional<ArchivoDeEmpresa> ArchivoDeEmpresa::leer(const QString& path, QString* error)
{
    const auto forma = forma_de(path);
    if (!forma) {
        falla(error, QStringLiteral("No pude identificar el formato del archivo"));
        return std::nullopt;
    }
    QFile archivo(path);
    if (!archivo.open(QIODevice::ReadOnly)) {
        falla(error, archivo.errorString());
        return std::nullopt;
    }
    return de_bytes(archivo.readAll(), *forma, error);
}

qint64 ArchivoDeEmpresa::cantidad_de_filas() const
{
    qint64 n = 0;
    for (const Tabla& t : tablas)
        n += t.filas.size();
    return n;
}

} // namespace qz
