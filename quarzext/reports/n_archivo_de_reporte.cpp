#include "reports/n_archivo_de_reporte.h"

#include "core/Decimal.h"
#include "core/Value.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <freexl.h>
#include <zip.h>

#include <cmath>
#include <memory>

namespace {

// A number the .xls holds as a double, written back with the digits it was typed with: 15
// significant digits are what the format keeps, so no binary tail reaches the amounts.
QString numero_de_xls(double d)
{
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}

std::optional<QList<QStringList>> leer_xls(const QString& ruta, QString* error)
{
    const void* h = nullptr;
    if (freexl_open(QFile::encodeName(ruta).constData(), &h) != FREEXL_OK) {
        *error = QStringLiteral("no es un libro de Excel que se pueda leer");
        return std::nullopt;
    }
    const auto cerrar = std::unique_ptr<const void, void (*)(const void*)>(h, [](const void* p) { freexl_close(p); });
    unsigned int filas = 0;
    unsigned short columnas = 0;
    if (freexl_select_active_worksheet(h, 0) != FREEXL_OK || freexl_worksheet_dimensions(h, &filas, &columnas) != FREEXL_OK) {
        *error = QStringLiteral("no tiene una hoja que se pueda leer");
        return std::nullopt;
    }
    QList<QStringList> out;
    for (unsigned int f = 0; f < filas; ++f) {
        QStringList fila;
        for (unsigned short c = 0; c < columnas; ++c) {
            FreeXL_CellValue v;
            QString t;
            if (freexl_get_cell_value(h, f, c, &v) == FREEXL_OK) {
                switch (v.type) {
                case FREEXL_CELL_INT: t = QString::number(v.value.int_value); break;
                case FREEXL_CELL_DOUBLE: t = numero_de_xls(v.value.double_value); break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME: t = QString::fromUtf8(v.value.text_value); break;
                default: break;
                }
            }
            fila << t;
        }
        out << fila;
    }
    return out;
}

std::optional<QByteArray> parte_del_zip(zip_t* z, const QString& nombre)
{
    zip_stat_t st;
    zip_stat_init(&st);
    const QByteArray n = nombre.toUtf8();
    if (zip_stat(z, n.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > 512u * 1024u * 1024u)
        return std::nullopt;
    zip_file_t* f = zip_fopen(z, n.constData(), 0);
    if (!f)
        return std::nullopt;
    QByteArray out(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t leidos = zip_fread(f, out.data(), st.size);
    zip_fclose(f);
    if (leidos != zip_int64_t(st.size))
        return std::nullopt;
    return out;
}

// "C12" -> 2 (0-based column).
int columna_de_referencia(QStringView ref)
{
    int c = 0;
    for (const QChar ch : ref) {
        if (!ch.isLetter())
            break;
        c = c * 26 + (ch.toUpper().unicode() - u'A' + 1);
    }
    return c - 1;
}

std::optional<QList<QStringList>> leer_xlsx(const QString& ruta, QString* error)
{
    int e = 0;
    zip_t* z = zip_open(QFile::encodeName(ruta).constData(), ZIP_RDONLY, &e);
    if (!z) {
        *error = QStringLiteral("no es un libro de Excel que se pueda leer");
        return std::nullopt;
    }
    const auto cerrar = std::unique_ptr<zip_t, void (*)(zip_t*)>(z, [](zip_t* p) { zip_discard(p); });
    // The first sheet of the workbook, through its relationship.
    QString hoja = QStringLiteral("xl/worksheets/sheet1.xml");
    if (const auto libro = parte_del_zip(z, QStringLiteral("xl/workbook.xml"))) {
        QString id;
        for (QXmlStreamReader x(*libro); !x.atEnd() && id.isEmpty();)
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"sheet")
                for (const auto& a : x.attributes())
                    if (a.name() == u"id")
                        id = a.value().toString();
        if (const auto rels = parte_del_zip(z, QStringLiteral("xl/_rels/workbook.xml.rels")); rels && !id.isEmpty())
            for (QXmlStreamReader x(*rels); !x.atEnd();)
                if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"Relationship" &&
                    x.attributes().value(QStringLiteral("Id")) == id) {
                    const QString destino = x.attributes().value(QStringLiteral("Target")).toString();
                    hoja = destino.startsWith(u'/') ? destino.mid(1) : QStringLiteral("xl/") + destino;
                }
    }
    QStringList compartidos;
    if (const auto sst = parte_del_zip(z, QStringLiteral("xl/sharedStrings.xml"))) {
        QXmlStreamReader x(*sst);
        QString actual;
        bool en_si = false;
        while (!x.atEnd()) {
            const auto t = x.readNext();
            if (t == QXmlStreamReader::StartElement && x.name() == u"si") {
                en_si = true;
                actual.clear();
            } else if (t == QXmlStreamReader::StartElement && x.name() == u"t" && en_si) {
                actual += x.readElementText();
            } else if (t == QXmlStreamReader::EndElement && x.name() == u"si") {
                en_si = false;
                compartidos << actual;
            }
        }
    }
    const auto datos = parte_del_zip(z, hoja);
    if (!datos) {
        *error = QStringLiteral("no tiene una hoja que se pueda leer");
        return std::nullopt;
    }
    QList<QStringList> out;
    QXmlStreamReader x(*datos);
    QString tipo;
    int columna = -1;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement && x.name() == u"row") {
            const int n = x.attributes().value(QStringLiteral("r")).toInt();
            while (out.size() < (n > 0 ? n : out.size() + 1))
                out << QStringList();
        } else if (t == QXmlStreamReader::StartElement && x.name() == u"c") {
            tipo = x.attributes().value(QStringLiteral("t")).toString();
            const auto r = x.attributes().value(QStringLiteral("r"));
            columna = r.isEmpty() ? int(out.isEmpty() ? 0 : out.last().size()) : columna_de_referencia(r);
        } else if (t == QXmlStreamReader::StartElement && (x.name() == u"v" || x.name() == u"t") && columna >= 0 &&
                   !out.isEmpty()) {
            QString v = x.readElementText();
            if (tipo == u"s")
                v = compartidos.value(v.toInt());
            QStringList& fila = out.last();
            while (fila.size() <= columna)
                fila << QString();
            fila[columna] += v;
        }
    }
    if (x.hasError()) {
        *error = QStringLiteral("está dañado: %1").arg(x.errorString());
        return std::nullopt;
    }
    return out;
}

std::optional<QList<QStringList>> leer_csv(const QString& ruta, QString* error)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("no se puede abrir: %1").arg(f.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = f.readAll();
    // UTF-8, or the Windows code page the tax authority's files come in.
    auto utf8 = QStringDecoder(QStringDecoder::Utf8);
    QString texto = utf8.decode(bytes);
    if (utf8.hasError())
        texto = QStringDecoder(QStringDecoder::Latin1).decode(bytes);
    if (texto.startsWith(QChar(0xfeff)))
        texto.remove(0, 1);
    const QString primera = texto.section(u'\n', 0, 0);
    const QChar separador = primera.count(u';') > primera.count(u',') ? u';' : u',';
    QList<QStringList> out{QStringList()};
    QString celda;
    bool comillas = false;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (comillas) {
            if (c == u'"' && i + 1 < texto.size() && texto[i + 1] == u'"')
                celda += c, ++i;
            else if (c == u'"')
                comillas = false;
            else
                celda += c;
        } else if (c == u'"') {
            comillas = true;
        } else if (c == separador) {
            out.last() << celda;
            celda.clear();
        } else if (c == u'\n') {
            out.last() << celda;
            celda.clear();
            out << QStringList();
        } else if (c != u'\r') {
            celda += c;
        }
    }
    out.last() << celda;
    return out;
}

QString normal(const QString& s) { return s.simplified().toLower(); }

std::optional<rt::Decimal> numero(QString t)
{
    t = t.trimmed().remove(u' ').remove(QStringLiteral("Q"));
    if (t.contains(u'.'))
        t.remove(u',');
    else if (static const QRegularExpression coma(QStringLiteral(R"(^-?\d+,\d{1,2}$)")); coma.match(t).hasMatch())
        t.replace(u',', u'.');
    else
        t.remove(u',');
    const auto d = rt::Decimal::parse(t);
    if (!d || !d->is_valid())
        return std::nullopt;
    return d;
}

std::optional<QDate> fecha(const QString& t)
{
    const QString s = t.trimmed();
    for (const char* f : {"yyyy-MM-dd", "dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss"}) {
        const QDate d = f[0] == 'y' && QLatin1String(f).size() > 10 ? QDateTime::fromString(s, QLatin1String(f)).date()
                                                                   : QDate::fromString(s, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    // A serial day of the workbook (1 = 1 January 1900, counting its 29 February).
    const auto serial = rt::Decimal::parse(s);
    const auto dias = serial && serial->is_valid() ? serial->truncate(0).to_int64() : std::nullopt;
    if (dias && *dias >= 1 && *dias < 2958466)
        return QDate(1899, 12, 30).addDays(*dias);
    return std::nullopt;
}

struct CampoDeTabla {
    QString nombre;
    int tipo = 0;   // RDB$FIELD_TYPE
    int escala = 0;
    int largo = 0;  // characters, for texts
};

} // namespace

std::optional<QList<QStringList>> n_archivo_de_reporte::leer(const QString& ruta, QString* error)
{
    QString e;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("No se puede abrir el archivo «%1»: %2").arg(ruta, f.errorString());
        return std::nullopt;
    }
    const QByteArray inicio = f.read(8);
    f.close();
    std::optional<QList<QStringList>> filas;
    if (inicio.startsWith("\xD0\xCF\x11\xE0"))
        filas = leer_xls(ruta, &e);
    else if (inicio.startsWith("PK"))
        filas = leer_xlsx(ruta, &e);
    else
        filas = leer_csv(ruta, &e);
    if (!filas)
        *error = QStringLiteral("El archivo «%1» %2.").arg(QFileInfo(ruta).fileName(), e);
    return filas;
}

QString n_archivo_de_reporte::cargar(const QString& ruta, const n_definicion_de_reporte::Archivo& a, rt::Transaction& tr)
{
    const QString nombre = QFileInfo(ruta).fileName();
    // Only a global temporary table: the pre-step never writes the books.
    rt::Value tipo_de_tabla;
    if (tr.select_into(QStringLiteral("SELECT RDB$RELATION_TYPE FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"),
                       {rt::Value(a.tabla.toUpper())}, {tipo_de_tabla}) != 0 ||
        (tipo_de_tabla.int_or(0) != 4 && tipo_de_tabla.int_or(0) != 5))
        return QStringLiteral("La tabla «%1» no es una tabla temporal de la base de datos.").arg(a.tabla);
    QHash<QString, CampoDeTabla> campos;
    {
        rt::Statement st(tr, QStringLiteral("SELECT TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, COALESCE(f.RDB$FIELD_SCALE, 0), "
                                            "COALESCE(f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_LENGTH) FROM RDB$RELATION_FIELDS rf "
                                            "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                                            "WHERE rf.RDB$RELATION_NAME = ?"));
        if (st.open({rt::Value(a.tabla.toUpper())}) != 0)
            return tr.sql_err_text();
        QList<rt::Value> f;
        while (st.fetch(f) == 0)
            campos.insert(f[0].to_string().toLower(), CampoDeTabla{f[0].to_string(), int(f[1].int_or(0)),
                                                                   int(f[2].int_or(0)), int(f[3].int_or(0))});
    }
    for (const auto& [encabezado, columna] : a.columnas)
        if (!campos.contains(columna.toLower()))
            return QStringLiteral("La tabla «%1» no tiene la columna «%2».").arg(a.tabla, columna);

    QString error;
    const auto filas = leer(ruta, &error);
    if (!filas)
        return error;
    // The headings' row: the first that holds them all.
    int fila_de_encabezados = -1;
    QList<int> indices;
    QStringList faltan;
    for (int f = 0; f < filas->size() && fila_de_encabezados < 0; ++f) {
        QStringList normales;
        for (const QString& c : filas->at(f))
            normales << normal(c);
        QList<int> encontrados;
        QStringList sin;
        for (const auto& [encabezado, columna] : a.columnas) {
            encontrados << int(normales.indexOf(normal(encabezado)));
            if (encontrados.last() < 0)
                sin << QStringLiteral("«%1»").arg(encabezado);
        }
        if (sin.isEmpty()) {
            fila_de_encabezados = f;
            indices = encontrados;
        } else if (faltan.isEmpty() || sin.size() < faltan.size()) {
            faltan = sin;
        }
    }
    if (fila_de_encabezados < 0)
        return QStringLiteral("El archivo «%1» no tiene las columnas %2.").arg(nombre, faltan.join(QStringLiteral(", ")));

    const bool con_fila = campos.contains(QStringLiteral("fila"));
    QStringList nombres, marcas;
    for (const auto& [encabezado, columna] : a.columnas)
        nombres << campos.value(columna.toLower()).nombre, marcas << QStringLiteral("?");
    if (con_fila)
        nombres << QStringLiteral("FILA"), marcas << QStringLiteral("?");
    const QString tabla = QStringLiteral("\"%1\"").arg(a.tabla.toUpper());
    const QString vaciar = QStringLiteral("DELETE FROM ") + tabla;
    if (tr.execute(vaciar) != 0)
        return tr.sql_err_text();
    rt::Statement insertar(tr, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(tabla, QStringLiteral("\"") + nombres.join(QStringLiteral("\", \"")) + u'"',
                                        marcas.join(QStringLiteral(", "))));
    if (!insertar.is_prepared())
        return tr.sql_err_text();
    const auto fallar = [&](const QString& m) {
        tr.execute(vaciar);
        return m;
    };
    for (int f = fila_de_encabezados + 1; f < filas->size(); ++f) {
        const QStringList& celdas = filas->at(f);
        if (std::all_of(celdas.begin(), celdas.end(), [](const QString& c) { return c.trimmed().isEmpty(); }))
            continue;
        rt::Args valores;
        for (int i = 0; i < a.columnas.size(); ++i) {
            const CampoDeTabla& campo = campos.value(a.columnas[i].second.toLower());
            const QString texto = celdas.value(indices[i]).trimmed();
            const auto malo = [&](const QString& que) {
                return fallar(QStringLiteral("Fila %1 del archivo «%2»: «%3» en la columna «%4» %5.")
                                  .arg(f + 1)
                                  .arg(nombre, texto, a.columnas[i].first, que));
            };
            if (texto.isEmpty()) {
                valores << rt::Value();
            } else if (campo.tipo == 12 || campo.tipo == 35) {
                const auto d = fecha(texto);
                if (!d)
                    return malo(QStringLiteral("no es una fecha"));
                valores << rt::Value(*d);
            } else if (campo.tipo == 7 || campo.tipo == 8 || campo.tipo == 16 || campo.tipo == 27 || campo.tipo == 10) {
                const auto n = numero(texto);
                if (!n)
                    return malo(QStringLiteral("no es un número"));
                if (campo.escala <= 0 && n->round(-campo.escala) != *n)
                    return malo(QStringLiteral("tiene más de %1 decimales").arg(-campo.escala));
                valores << rt::Value(*n);
            } else {
                if (campo.largo > 0 && texto.size() > campo.largo)
                    return malo(QStringLiteral("pasa de %1 letras").arg(campo.largo));
                valores << rt::Value(texto);
            }
        }
        if (con_fila)
            valores << rt::Value(std::int32_t(f + 1));
        if (insertar.execute(valores) != 0)
            return fallar(QStringLiteral("Fila %1 del archivo «%2»: %3").arg(f + 1).arg(nombre, tr.sql_err_text()));
    }
    return QString();
}
