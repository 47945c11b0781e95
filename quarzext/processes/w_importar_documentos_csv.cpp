/*
 * Imports accounting documents from a CSV file, all of them or none. The file is decoded and split
 * into lines, each line is checked against the company's books and gathered into its document, and
 * then each document is checked as a whole. Faults stop the import, while assumed VAT splits and
 * repeated purchases are listed as notices that the user may accept. Validating and importing
 * share the same check, and importing repeats it, asks, writes and commits in one transaction. The
 * window must have taken its company guard first, because the books are read for that company.
 */
#include "processes/w_importar_documentos_csv.h"

#include "accounting/f_juntar_movimientos.h"
#include "app/globals.h"
#include "core/Log.h"
#include "core/Registration.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "processes/LectorCsv.h"
#include "text/CodificacionDeTexto.h"
#include "text/f_nit_valido.h"
#include "win/FileDialog.h"
#include "win/Keyboard.h"
#include "win/MessageBox.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

using Escritor = qz::EscritorDeDocumentos;
using Importacion = qz::ImportacionDeDocumentos;
using Falta = Importacion::Falta;

const QString k_titulo = QStringLiteral("Importar documentos de un archivo CSV");

// From documento on, the columns may be left out. The VAT split's, from bienes to iva, are the
// document's, like valor.
enum Columna {
    // The order matters in three ways: each value is the index of its name in k_columnas, the
    // columns before Documento are required, and Bienes to Iva must stay together because the
    // parts are reached by their distance from Bienes.
    Fecha, Tipo, Numero, Descripcion, Cuenta, Debe, Haber, Documento, Nit, Nombre, Valor, Aplicacion,
    Bienes, Servicios, Combustibles, Importaciones, Exportaciones, Iva, Columnas
};
// One name for each value of Columna, in the same order. They are compared with what
// nombre_de_columna makes of a heading, and they also appear in the fault messages.
const std::array<QString, Columnas> k_columnas = {
    QStringLiteral("fecha"),     QStringLiteral("tipo"),  QStringLiteral("numero"), QStringLiteral("descripcion"), QStringLiteral("cuenta"),
    QStringLiteral("debe"),      QStringLiteral("haber"), QStringLiteral("documento"), QStringLiteral("nit"),     QStringLiteral("nombre"),
    QStringLiteral("valor"),     QStringLiteral("aplicacion"), QStringLiteral("bienes"), QStringLiteral("servicios"),
    QStringLiteral("combustibles"), QStringLiteral("importaciones"), QStringLiteral("exportaciones"), QStringLiteral("iva")};
// Six parts: Iva is 17 and Bienes 12, so 17 - 12 + 1 = 6. Part k belongs to column Bienes + k, and
// iva is the last one.
constexpr int k_partes = Iva - Bienes + 1;

// Reads day first with slashes or year first with hyphens: 5/3/2024 and 2024-03-05 are both 5
// March 2024. A text of another form gives a null date, and one like 31/02/2024 fits the pattern
// but gives an invalid date, so callers have to test isValid().
QDate fecha_de(const QString& texto)
{
    static const QRegularExpression dma(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    static const QRegularExpression amd(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    if (const auto m = dma.match(texto); m.hasMatch())
        return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (const auto m = amd.match(texto); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return {};
}

// Digits with "." and at most two decimals; empty is zero.
bool monto_de(const QString& texto, rt::Decimal* monto)
{
    // No sign, no thousands separator and at least one digit before the point: "1500" and "1500.5"
    // pass, while "1,500.00", "-5" and ".50" are refused. Fifteen digits are the most before the
    // point.
    static const QRegularExpression forma(QStringLiteral("^\\d{1,15}(\\.\\d{1,2})?$"));
    if (texto.isEmpty()) {
        *monto = 0;
        return true;
    }
    // On a refusal the caller's amount is left as it was, so the callers set it to zero
    // beforehand.
    if (!forma.match(texto).hasMatch())
        return false;
    const std::optional<rt::Decimal> d = rt::Decimal::parse(texto);
    if (!d)
        return false;
    *monto = *d;
    return true;
}

QString dma(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// The line the summary adds when the VAT split of some documents was assumed.
QString supuestos(qsizetype n)
{
    // An empty text lets the callers append the result without testing the count themselves.
    if (n == 0)
        return {};
    return QStringLiteral("\nDe %1 se supuso la distribución del IVA: vea la lista.").arg(qz::ImportacionDeDocumentos::documentos(n));
}

// The line the summary adds when some purchases are already in the books or twice in the file.
QString repetidos(qsizetype n)
{
    if (n == 0)
        return {};
    // The singular and the plural differ in two places, so the sentence is put together from both:
    // "Una compra ya está" for 1, "3 compras ya están" for 3.
    return QStringLiteral("\n%1 ya %2 en los libros o dos veces en el archivo, con el mismo tipo, número y NIT: vea la lista. "
                          "Su IVA se contaría dos veces en el libro de compras.")
        .arg(qz::ImportacionDeDocumentos::segun(n, QStringLiteral("Una compra"), QStringLiteral("%1 compras").arg(n)),
             n == 1 ? QStringLiteral("está") : QStringLiteral("están"));
}

QString no_es_monto(const QString& que, const QString& texto)
{
    return QStringLiteral("%1 «%2» no es un monto: use solo dígitos y el punto decimal, sin separador de miles, con dos decimales a lo sumo.")
        .arg(que, texto);
}

// The charges a line's document pays: "FACT 123=500.00", several separated by "|". The faults
// of the text go to `faltas`.
QList<qz::ImportacionDeDocumentos::Aplicacion> aplicaciones_de(const QString& texto, int linea, QStringList* faltas)
{
    // The first group is greedy, so the split falls on the last "=": "A=B=5" gives the charge
    // "A=B" and the amount "5". The charge needs at least one visible character, and the amount
    // may be empty here.
    static const QRegularExpression forma(QStringLiteral("^(.*\\S)\\s*=\\s*(\\S*)$"));
    QList<qz::ImportacionDeDocumentos::Aplicacion> out;
    for (const QString& parte : texto.split(u'|')) {
        const QString una = parte.trimmed();
        // Empty pieces are skipped, so a trailing bar, as in "FACT 1=5.00|", is no fault.
        if (una.isEmpty())
            continue;
        const auto m = forma.match(una);
        if (!m.hasMatch()) {
            faltas->append(QStringLiteral("La aplicación «%1» no se entiende: escriba el tipo y el número del cargo, «=» y el monto "
                                          "(FACT 123=500.00); varias, separadas por «|».")
                               .arg(una));
            continue;
        }
        // Runs of spaces inside the charge become one, so "FACT   123" and "FACT 123" name the
        // same charge.
        const QString cargo = m.captured(1).simplified();
        rt::Decimal valor = 0;
        // An amount left out, as in "FACT 123=", reads as zero and falls into the next case, which
        // reports it. The result holds only applications with an amount above zero, each with the
        // line it came from.
        if (!monto_de(m.captured(2), &valor))
            faltas->append(no_es_monto(QStringLiteral("El monto aplicado a %1").arg(cargo), m.captured(2)));
        else if (valor.is_zero())
            faltas->append(QStringLiteral("El monto aplicado a %1 es cero.").arg(cargo));
        else
            out.append({linea, cargo, valor});
    }
    return out;
}

// The lines of one document as they are gathered.
struct Grupo {
    // The date, type and number below come from this first line too; when the file has a documento
    // column, the later lines of the document are compared with them.
    int linea = 0; // its first line
    QString nombre; // how the faults name it
    QDate fecha;
    QString tipo;
    QString numero;
    // Set when any line of the document was refused. Such a line is not among the document's
    // lines, so the document's totals would be wrong and the checks that need them are skipped.
    bool con_faltas = false;
    Escritor::Documento documento;
    qz::ImportacionDeDocumentos::Complemento complemento = {};
    // For this and the next two, 0 means that no line has given the datum yet; otherwise it is the
    // line to name when another one disagrees.
    int linea_nit = 0;
    int linea_nombre = 0;
    int linea_valor = 0;
    // The VAT split the file gives, bienes to iva, and the line that first gave each.
    std::array<std::optional<rt::Decimal>, k_partes> partes = {};
    // Also 0 until a line gives the part. The faults of a part that does not belong in the
    // document are reported at this line.
    std::array<int, k_partes> lineas_de_partes = {};
};

// The VAT split of a document of a VAT book. Its VAT is what its lines move on the VAT accounts,
// as the document writer stores it: a file's iva column that says otherwise is a fault. The
// parts are the file's columns; without them the whole value goes to exempt when the lines
// carry no VAT (but for a small taxpayer's invoice), to imports for a DUA, and otherwise to
// goods, a small taxpayer's invoice included (its VAT credit is none). A document without a
// value in the file takes the total of its debits. What was assumed is returned, "" when nothing
// was; a fault of the given split goes to `falta`.
QString distribuir_iva(Grupo& g, const qz::ImportacionDeDocumentos::Libros& libros, const qz::ImportacionDeDocumentos::Libros::Tipo& tipo,
                       QString* falta)
{
    QStringList supuestos;
    rt::Decimal debe = 0;
    rt::Decimal en_cuentas_de_iva = 0;
    // One pass gathers both figures: the total of the debits, which may serve as the document's
    // value, and the net movement, debit less credit, of the lines on VAT accounts.
    for (const Escritor::Linea& l : std::as_const(g.documento.lineas)) {
        debe += l.debe;
        if (libros.cuentas_de_iva.contains(l.idf_cuenta_contable))
            en_cuentas_de_iva += l.debe - l.haber;
    }
    // The net movement is converted with the type's book and sign, so that the figure compared
    // with the iva column below is in the terms of the book and not plain debit less credit.
    const rt::Decimal iva_de_cuentas = Escritor::iva_del_libro(en_cuentas_de_iva, tipo.libro, tipo.signo);
    // The value is stored in the document's complement as well as used here, so it is written with
    // the document if the import goes on.
    if (!g.complemento.valor) {
        g.complemento.valor = debe;
        supuestos << QStringLiteral("se tomó como valor el total de su debe, %1").arg(Escritor::monto(debe));
    }
    const rt::Decimal valor = *g.complemento.valor;
    Importacion::Iva iva;
    const auto& p = g.partes;
    // The iva column is only compared and not carried into the split. An absent or empty column is
    // no fault, but a zero written in it is compared like any other amount.
    if (p[Iva - Bienes] && *p[Iva - Bienes] != iva_de_cuentas)
        *falta = QStringLiteral("El documento %1 da %2 de IVA en la columna iva, pero sus líneas mueven %3 en las cuentas de IVA: "
                                "corrija la columna o las líneas.")
                     .arg(g.nombre, Escritor::monto(*p[Iva - Bienes]), Escritor::monto(iva_de_cuentas));
    // Leaves out the last element, iva: it is a check on the lines and says nothing of how the
    // value is divided. A file that gives iva alone therefore still gets an assumed split.
    const bool con_partes = std::any_of(p.begin(), p.end() - 1, [](const auto& v) { return v.has_value(); });
    if (con_partes) {
        // A part the file does not give counts as zero. With goods of 60.00 and services of 40.00
        // the sum is 100.00, which fits a value of 112.00; the 12.00 left over is accepted without
        // a notice.
        iva.bienes = p[0].value_or(0);
        iva.servicios = p[Servicios - Bienes].value_or(0);
        iva.combustibles = p[Combustibles - Bienes].value_or(0);
        iva.importaciones = p[Importaciones - Bienes].value_or(0);
        iva.exportaciones = p[Exportaciones - Bienes].value_or(0);
        const rt::Decimal suma = iva.bienes + iva.servicios + iva.combustibles + iva.importaciones + iva.exportaciones;
        // Keeps the earlier fault about the iva column if there is one, since a document reports
        // one fault of its split at a time.
        if (suma > valor && falta->isEmpty())
            *falta = QStringLiteral("El documento %1 reparte %2 entre bienes, servicios, combustibles, importaciones y exportaciones, "
                                    "más que su valor, %3.")
                         .arg(g.nombre, Escritor::monto(suma), Escritor::monto(valor));
    } else if (iva_de_cuentas.is_zero() && tipo.clase != u"FPEQ") {
        // The parts all stay at zero here, which is how a wholly exempt document is expressed. A
        // small taxpayer's invoice also has no VAT on its accounts, so its class is tested to send
        // it on to goods.
        supuestos << QStringLiteral("no mueve cuentas de IVA: todo su valor va a exentos");
    } else if (tipo.clase == u"DUA") {
        iva.importaciones = valor;
        supuestos << QStringLiteral("es una póliza de importación (DUA) que no dice cómo se reparte: se tomó todo como importaciones, "
                                    "con IVA %1")
                         .arg(Escritor::monto(iva_de_cuentas));
    } else {
        // What remains is split as goods for the whole value, with a different wording for a small
        // taxpayer's invoice because the reason for the assumption differs.
        iva.bienes = valor;
        supuestos << (tipo.clase == u"FPEQ"
                          ? QStringLiteral("es de pequeño contribuyente y no dice si es de bienes o de servicios: se tomó todo como bienes, "
                                           "con IVA %1")
                          : QStringLiteral("no dice si es de bienes o de servicios: se tomó todo como bienes, con IVA %1"))
                         .arg(Escritor::monto(iva_de_cuentas));
    }
    // Stored even when a fault was found; that does no harm, as the caller then records the fault
    // and no document leaves preparar.
    g.complemento.iva = iva;
    return supuestos.join(QStringLiteral("; "));
}

} // namespace

w_importar_documentos_csv::w_importar_documentos_csv() : rt::Window(rt::WindowType::Main)
{
    set_class_name(QStringLiteral("w_importar_documentos_csv"));
    define_event(QStringLiteral("open"), &w_importar_documentos_csv::open);
    // Escape closes it, as its close box does.
    define_event(QStringLiteral("key"), [this](const rt::Args& a) {
        if (a.value(0).int_or(0) != rt::Keyboard::Escape)
            return rt::Value(std::int32_t(0));
        close();
        return rt::Value(std::int32_t(1));
    });
}

void w_importar_documentos_csv::create_controls()
{
    set_title(k_titulo);
    auto* columnas = new QVBoxLayout(widget());
    auto* fila = new QHBoxLayout;
    auto* etiqueta = new QLabel(QStringLiteral("Archivo:"), widget());
    sle_archivo_ = new QLineEdit(widget());
    sle_archivo_->setObjectName(QStringLiteral("sle_archivo"));
    etiqueta->setBuddy(sle_archivo_);
    fila->addWidget(etiqueta);
    fila->addWidget(sle_archivo_, 1);
    // Each call adds its button at the right end of the row, so the order of the calls below is
    // the order on screen.
    const auto boton = [&](const char* nombre, const QString& texto) {
        auto* b = new QPushButton(texto, widget());
        b->setObjectName(QString::fromLatin1(nombre));
        fila->addWidget(b);
        return b;
    };
    QPushButton* buscar = boton("pb_buscar", QStringLiteral("Buscar..."));
    QPushButton* validar = boton("pb_validar", QStringLiteral("Validar"));
    QPushButton* importar = boton("pb_importar", QStringLiteral("Importar"));
    QPushButton* cerrar = boton("pb_cerrar", QStringLiteral("Cerrar"));
    columnas->addLayout(fila);
    st_resumen_ = new QLabel(widget());
    st_resumen_->setObjectName(QStringLiteral("st_resumen"));
    st_resumen_->setText(QStringLiteral("Columnas: fecha, tipo, numero, descripcion, cuenta, debe, haber y, si se quiere, documento, "
                                        "nit, nombre, valor, aplicacion (los cargos que paga el documento: FACT 123=500.00, "
                                        "varios separados por «|») y, para los libros de IVA, bienes, servicios, combustibles, "
                                        "importaciones, exportaciones (cada parte del valor con su IVA) e iva."));
    st_resumen_->setWordWrap(true);
    columnas->addWidget(st_resumen_);
    // The same table shows faults and notices; revisar changes the heading of its second column to
    // say which.
    dw_errores_ = Importacion::tabla_de_faltas(widget());
    columnas->addWidget(dw_errores_, 1);
    // The button's local name hides the method, hence the explicit this->. The button is also the
    // connection's context, so the connection ends with it.
    QObject::connect(buscar, &QPushButton::clicked, buscar, [this] { this->buscar(); });
    QObject::connect(validar, &QPushButton::clicked, validar, [this] { of_validar(); });
    QObject::connect(importar, &QPushButton::clicked, importar, [this] { of_importar(); });
    QObject::connect(cerrar, &QPushButton::clicked, cerrar, [this] { close(); });
    resize(4400, 1800);
}

rt::Value w_importar_documentos_csv::open(const rt::Args&)
{
    // Without the company or a transaction the window closes at once: preparar and of_importar
    // dereference the transaction without another test.
    if (!guardia_.tomar() || !qz::transaccion()) {
        close();
        return {};
    }
    set_title(guardia_.titulo(k_titulo));
    return {};
}

void w_importar_documentos_csv::buscar()
{
    const rt::FileDialog::Result r = rt::FileDialog::open(k_titulo, QStringLiteral("Archivos CSV (*.csv)"), sle_archivo_->text());
    // Leaving the dialog without a choice keeps the path already in the field.
    if (r.code == 1)
        sle_archivo_->setText(r.path);
}

QList<Falta> w_importar_documentos_csv::preparar(Plan* plan)
{
    *plan = {};
    QList<Falta> faltas;
    const QString ruta = sle_archivo_->text().trimmed();
    if (ruta.isEmpty())
        return {{0, QStringLiteral("Elija el archivo CSV.")}};
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return {{0, QStringLiteral("No se pudo abrir el archivo «%1»: %2").arg(ruta, archivo.errorString())}};
    const QByteArray bytes = archivo.readAll();
    // The hash is taken from the bytes before decoding, so it identifies the exact file: the same
    // text saved in another encoding counts as a different one. of_importar uses it to find an
    // earlier import.
    plan->sha256 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    QString error;
    int linea_error = 0;
    const std::optional<QString> texto = qz::CodificacionDeTexto::decodificar(bytes, {}, &error, &linea_error);
    if (!texto)
        return {{linea_error, error}};
    QList<qz::LectorCsv::Fila> filas;
    if (!qz::LectorCsv::leer(*texto, qz::LectorCsv::separador(*texto), &filas, &error, &linea_error))
        return {{linea_error, error}};
    if (filas.isEmpty())
        return {{1, QStringLiteral("El archivo está vacío.")}};

    // The header: every column found by name, once.
    const qz::LectorCsv::Fila& encabezado = filas.first();
    // For each known column, its position in this file, or -1 when the file does not have it. The
    // columns may therefore come in any order.
    std::array<int, Columnas> donde;
    donde.fill(-1);
    for (int i = 0; i < encabezado.campos.size(); ++i) {
        const QString nombre = qz::LectorCsv::nombre_de_columna(encabezado.campos[i]);
        const auto c = std::find(k_columnas.begin(), k_columnas.end(), nombre);
        // A heading that is not among the known names is ignored, and so are the values under it.
        if (c == k_columnas.end())
            continue;
        int& columna = donde[std::size_t(c - k_columnas.begin())];
        if (columna >= 0)
            faltas.append({encabezado.linea, QStringLiteral("La columna «%1» está dos veces.").arg(nombre)});
        columna = i;
    }
    // Covers fecha to haber, the seven columns before Documento. The rest may be missing.
    for (int c = 0; c < Documento; ++c)
        if (donde[std::size_t(c)] < 0)
            faltas.append({encabezado.linea, QStringLiteral("Falta la columna «%1».").arg(k_columnas[std::size_t(c)])});
    // The lines are not read with an incomplete header: each of them would repeat the same fault.
    if (!faltas.isEmpty())
        return faltas;
    if (filas.size() == 1)
        return {{encabezado.linea, QStringLiteral("El archivo no tiene líneas de documentos, solo el encabezado.")}};

    Importacion::Libros libros;
    if (const QString e = Importacion::leer_libros(*qz::transaccion(), guardia_.empresa(), &libros); !e.isEmpty())
        return {{0, e}};
    // Lines are dated into the monthly periods, 1 to 12, found by month.
    QHash<int, const Importacion::Libros::Periodo*> periodos;
    // The key joins year and month, so March 2024 is 202403. Periods above 12, such as the one for
    // the closing, are left out because they could take the place of the month they share. The
    // pointers lead into libros.periodos, which must not change while the map is in use.
    for (const Importacion::Libros::Periodo& p : std::as_const(libros.periodos))
        if (p.correlativo <= 12)
            periodos.insert(p.mes.year() * 100 + p.mes.month(), &p);

    const bool con_documento = donde[Documento] >= 0;
    // A line that could not be placed in its document leaves every balance unknown.
    bool sin_documento = false;
    // Documents stay in the order of their first lines. The map holds positions in this list and
    // not pointers, because appending may move the groups in memory.
    QList<Grupo> grupos;
    QHash<QString, int> por_llave;
    for (qsizetype f = 1; f < filas.size(); ++f) {
        const qz::LectorCsv::Fila& fila = filas[f];
        const int n = fila.linea;
        const auto falta = [&](const QString& t) { faltas.append({n, t}); };
        // With a different number of fields the columns can no longer be matched to their values,
        // so not even the document can be told. A decimal comma outside quotes in a
        // comma-separated file, as in 1500,50, is enough to cause it.
        if (fila.campos.size() != encabezado.campos.size()) {
            falta(QStringLiteral("La línea tiene %1 campos y el encabezado %2: ¿una coma o un punto y coma fuera de comillas?")
                      .arg(fila.campos.size())
                      .arg(encabezado.campos.size()));
            sin_documento = true;
            continue;
        }
        // A column the file lacks has position -1, for which value() returns an empty text.
        // Optional columns can therefore be read without asking first whether they exist.
        const auto campo = [&](Columna c) { return fila.campos.value(donde[c]).trimmed(); };
        bool bien = true;
        // Besides recording the fault it marks the line as unusable. The checks go on after it, so
        // one line can report several faults in a single pass.
        const auto mal = [&](const QString& t) {
            falta(t);
            bien = false;
        };

        const QString texto_fecha = campo(Fecha);
        const QDate fecha = fecha_de(texto_fecha);
        const Importacion::Libros::Periodo* periodo = nullptr;
        if (!fecha.isValid()) {
            mal(QStringLiteral("La fecha «%1» no es válida: escríbala dd/mm/aaaa o aaaa-mm-dd.").arg(texto_fecha));
        } else {
            // No period for the month and a closed period are separate faults, and the pointer is
            // tested before it is read. Both apply to the line's own date, also when the line
            // belongs to a document begun earlier.
            periodo = periodos.value(fecha.year() * 100 + fecha.month());
            if (!periodo)
                mal(QStringLiteral("La empresa no tiene período para la fecha %1.").arg(dma(fecha)));
            else if (!periodo->abierto)
                mal(QStringLiteral("El período «%1» de la fecha %2 está cerrado.").arg(periodo->nombre, dma(fecha)));
        }
        const QString tipo = campo(Tipo);
        const QString id_tipo = libros.tipos.value(tipo);
        if (id_tipo.isEmpty())
            mal(tipo.isEmpty() ? QStringLiteral("La línea no tiene tipo de documento.")
                               : QStringLiteral("El tipo de documento «%1» no existe en la empresa.").arg(tipo));
        const QString numero = campo(Numero);
        if (numero.size() > 30)
            mal(QStringLiteral("El número «%1» pasa de 30 caracteres.").arg(numero));
        const QString descripcion = campo(Descripcion);
        if (descripcion.size() > 300)
            mal(QStringLiteral("La descripción pasa de 300 caracteres."));
        const QString numero_cuenta = campo(Cuenta);
        const auto cuenta = libros.cuentas.constFind(numero_cuenta);
        if (cuenta == libros.cuentas.cend())
            mal(numero_cuenta.isEmpty() ? QStringLiteral("La línea no tiene cuenta.")
                                        : QStringLiteral("La cuenta «%1» no existe en la empresa.").arg(numero_cuenta));
        else if (!cuenta->detalle)
            mal(QStringLiteral("La cuenta «%1» tiene subcuentas: los montos van en sus subcuentas.").arg(numero_cuenta));
        rt::Decimal debe = 0;
        rt::Decimal haber = 0;
        const bool debe_bien = monto_de(campo(Debe), &debe);
        const bool haber_bien = monto_de(campo(Haber), &haber);
        // The column names come from k_columnas, so each bad amount is reported under its own
        // heading.
        for (const auto& [bueno, columna] : {std::pair{debe_bien, Debe}, std::pair{haber_bien, Haber}})
            if (!bueno)
                mal(no_es_monto(QStringLiteral("El ") + k_columnas[columna], campo(columna)));
        // The sides are compared only when both were understood; otherwise a misread amount would
        // also be reported as missing. Empty and "0.00" are the same here: 100.00 in debe with 0
        // in haber is a good line.
        if (debe_bien && haber_bien) {
            if (!debe.is_zero() && !haber.is_zero())
                mal(QStringLiteral("La línea tiene monto en el debe y en el haber: cada línea va a un solo lado."));
            else if (debe.is_zero() && haber.is_zero())
                mal(QStringLiteral("La línea no tiene monto ni en el debe ni en el haber."));
        }

        const QString nit = campo(Nit);
        // The NIT may be left out on a line. Whether the document needs one is settled later, when
        // all its lines have been gathered.
        if (!nit.isEmpty() && (nit.size() > 20 || !f_nit_valido(nit)))
            mal(f_nit_no_valido(nit));
        const QString nombre_tercero = campo(Nombre);
        if (nombre_tercero.size() > 200)
            mal(QStringLiteral("El nombre pasa de 200 caracteres."));
        rt::Decimal valor = 0;
        // Tells an empty value from a written zero: a zero is kept as the document's value, while
        // an empty one leaves it to another line or to the total of the debits.
        const bool con_valor = !campo(Valor).isEmpty();
        if (con_valor && !monto_de(campo(Valor), &valor))
            mal(no_es_monto(QStringLiteral("El valor"), campo(Valor)));
        QStringList faltas_de_aplicacion;
        const QList<Importacion::Aplicacion> aplicaciones = aplicaciones_de(campo(Aplicacion), n, &faltas_de_aplicacion);
        for (const QString& t : std::as_const(faltas_de_aplicacion))
            mal(t);

        // Its document: by the documento column, else by type, number and date.
        QString llave;
        QString nombre;
        if (con_documento) {
            llave = campo(Documento);
            nombre = QStringLiteral("«%1»").arg(llave);
            // Without its document's key the line cannot be placed, so the flag turns off the
            // balance checks of all the documents: any of them might be the one missing a line.
            if (llave.isEmpty()) {
                mal(QStringLiteral("La línea no dice a qué documento pertenece: la columna documento está vacía."));
                sin_documento = true;
                continue;
            }
        } else {
            // The type and a valid date are needed to build the key, and their faults are already
            // recorded above. The number may be empty, so lines without one that share type and
            // date make a single document.
            if (!fecha.isValid() || tipo.isEmpty()) {
                sin_documento = true;
                continue;
            }
            // The separator keeps the pieces apart: without it, type "A1" with number "2" and type
            // "A" with number "12" would give the same key.
            llave = tipo + QChar(0x1f) + numero + QChar(0x1f) + fecha.toString(Qt::ISODate);
            nombre = QStringLiteral("%1 %2 del %3").arg(tipo, numero, dma(fecha)).simplified();
        }
        auto g = por_llave.constFind(llave);
        if (g == por_llave.cend()) {
            // Created even when this line has faults, so that the later lines find their group and
            // are compared with it. The document's description is the first line's; each entry
            // keeps its own.
            Grupo nuevo{n, nombre, fecha, tipo, numero, false, {}};
            nuevo.documento.idf_periodo_mensual = periodo ? periodo->id : QString();
            nuevo.documento.idf_tipo_de_documento = id_tipo;
            nuevo.documento.fecha = fecha;
            nuevo.documento.numero = numero;
            nuevo.documento.descripcion = descripcion;
            nuevo.documento.origen = Escritor::k_csv;
            g = por_llave.insert(llave, int(grupos.size()));
            grupos.append(nuevo);
        }
        // The reference stays valid for the rest of this line because nothing is appended to
        // grupos after it.
        Grupo& grupo = grupos[*g];
        // Needed only with a documento column; without it, these three make up the key and agree
        // by construction.
        if (con_documento && (grupo.fecha != fecha || grupo.tipo != tipo || grupo.numero != numero))
            mal(QStringLiteral("La fecha, el tipo o el número no son los de la línea %1, del mismo documento %2.").arg(grupo.linea).arg(nombre));
        // The party and the value may be on any line of the document; where more than one
        // line gives them, they agree.
        const auto una_vez = [&](const QString& dado, QString* del_grupo, int* linea, const QString& que) {
            // A line that leaves the datum empty neither sets nor contradicts it. The first line
            // to give it wins, and each later one must repeat it exactly.
            if (dado.isEmpty())
                return;
            if (*linea == 0) {
                *del_grupo = dado;
                *linea = n;
            } else if (*del_grupo != dado) {
                mal(QStringLiteral("%1 «%2» no es el de la línea %3, del mismo documento %4.").arg(que, dado).arg(*linea).arg(nombre));
            }
        };
        una_vez(nit, &grupo.complemento.nit, &grupo.linea_nit, QStringLiteral("El NIT"));
        una_vez(nombre_tercero, &grupo.complemento.nombre, &grupo.linea_nombre, QStringLiteral("El nombre"));
        // A bad value was reported above, so it is passed over here without a second fault.
        if (con_valor && monto_de(campo(Valor), &valor)) {
            QString texto_valor = grupo.complemento.valor ? Escritor::monto(*grupo.complemento.valor) : QString();
            // una_vez works on texts, so the amount is written out for it and both sides have the
            // same format. The text is a temporary copy; the amount itself is stored below, when
            // no earlier line gave one.
            una_vez(Escritor::monto(valor), &texto_valor, &grupo.linea_valor, QStringLiteral("El valor"));
            if (!grupo.complemento.valor)
                grupo.complemento.valor = valor;
        }
        for (int k = 0; k < k_partes; ++k) {
            const Columna columna = Columna(Bienes + k);
            rt::Decimal parte = 0;
            // This continue and the next go on to the next part, not the next line, so every part
            // given on the line is examined.
            if (donde[columna] < 0 || campo(columna).isEmpty())
                continue;
            if (!monto_de(campo(columna), &parte)) {
                mal(no_es_monto(QStringLiteral("El monto de %1").arg(k_columnas[columna]), campo(columna)));
                continue;
            }
            std::optional<rt::Decimal>& del_grupo = grupo.partes[std::size_t(k)];
            QString texto_parte = del_grupo ? Escritor::monto(*del_grupo) : QString();
            una_vez(Escritor::monto(parte), &texto_parte, &grupo.lineas_de_partes[std::size_t(k)],
                    QStringLiteral("El monto de %1").arg(k_columnas[columna]));
            if (!del_grupo)
                del_grupo = parte;
        }
        // Added even for a line with faults, so that the checks on applications below cover the
        // whole document.
        grupo.complemento.aplicaciones += aplicaciones;
        if (!bien) {
            // The line stays out of the document, and the mark keeps the document from being
            // reported as unbalanced because of it.
            grupo.con_faltas = true;
            continue;
        }
        // A line arriving here has passed all its checks, so the account was found and exactly one
        // of the two amounts is above zero.
        grupo.documento.lineas.append({.idf_cuenta_contable = cuenta->id, .descripcion = descripcion, .debe = debe, .haber = haber});
    }

    // The purchases met so far, by type, number and NIT: the first one's line.
    QHash<QString, int> compras_del_archivo;
    // Second pass, once every line is in its group. The loop works on the groups themselves
    // because distribuir_iva completes their value and split in place.
    for (Grupo& g : grupos) {
        // Applications need a type that pays or credits charges and a party to find them by.
        if (!g.complemento.aplicaciones.isEmpty() && !g.documento.idf_tipo_de_documento.isEmpty()) {
            // The fault is placed on the line of the first application and not on the document's
            // first line, since that is where the user has to look.
            const int linea = g.complemento.aplicaciones.first().linea;
            if (!libros.lados_de_credito.contains(g.documento.idf_tipo_de_documento))
                faltas.append({linea, QStringLiteral("Los documentos de tipo «%1» no pagan ni acreditan cargos: no llevan aplicaciones.")
                                          .arg(g.tipo)});
            else if (g.complemento.nit.isEmpty())
                faltas.append({linea, QStringLiteral("El documento %1 aplica a cargos y no tiene NIT: escríbalo en la columna nit.").arg(g.nombre)});
        }
        // The checks above need only the type and the NIT; those below rest on the document's
        // lines being complete.
        if (g.con_faltas || sin_documento)
            continue;
        const Importacion::Totales t = Importacion::totales({g.documento});
        // The two totals must be equal to the cent. An unbalanced document still goes through the
        // VAT checks, so its other faults appear in the same list.
        if (t.debe != t.haber)
            faltas.append({g.linea, QStringLiteral("El documento %1 no cuadra: debe %2, haber %3.")
                                        .arg(g.nombre, Escritor::monto(t.debe), Escritor::monto(t.haber))});
        const Importacion::Libros::Tipo tipo = libros.tipos_por_llave.value(g.documento.idf_tipo_de_documento);
        const bool en_libro_de_iva = tipo.libro == u"C" || tipo.libro == u"V";
        if (!en_libro_de_iva) {
            // A part counts as given even when it is zero: "0.00" under iva is a fault in a
            // document outside the VAT books, while an empty field is not.
            for (int k = 0; k < k_partes; ++k)
                if (g.partes[std::size_t(k)])
                    faltas.append({g.lineas_de_partes[std::size_t(k)],
                                   QStringLiteral("Los documentos de tipo «%1» no van a los libros de IVA: no llevan %2.")
                                       .arg(g.tipo, k_columnas[std::size_t(Bienes + k)])});
            continue;
        }
        if (tipo.libro == u"C") {
            const QString nit = g.complemento.nit;
            QString repetida;
            // Two results come back: an error, which is a fault, or the existing document's name,
            // which only makes a notice. Only types of the purchases book are looked up.
            if (const QString e = Escritor(*qz::transaccion())
                                      .compra_repetida(guardia_.empresa(), {}, g.documento.idf_tipo_de_documento, {}, g.documento.numero, nit,
                                                       &repetida);
                !e.isEmpty())
                faltas.append({g.linea, e});
            else if (!repetida.isEmpty())
                plan->repetidos.append({g.linea, QStringLiteral("El documento %1 ya está en los libros: %2, del mismo tipo, número y NIT %3.")
                                                     .arg(g.nombre, repetida, nit)});
            // The NIT is compared without hyphens and in capitals, so "1234-k" and "1234K" give
            // the same key. The number loses only its outer spaces.
            const QString clave = g.documento.idf_tipo_de_documento + u'|' + g.documento.numero.trimmed() + u'|'
                                  + nit.trimmed().remove(u'-').toUpper();
            // Without a number or a NIT the key would match unrelated purchases, so those are not
            // compared within the file.
            if (!g.documento.numero.trimmed().isEmpty() && !nit.trimmed().isEmpty()) {
                // value() returns 0 for a key not met yet. The first line is kept and not
                // replaced, so a third copy also points to the first.
                if (const int primera = compras_del_archivo.value(clave); primera > 0)
                    plan->repetidos.append({g.linea, QStringLiteral("El documento %1 repite el de la línea %2: mismo tipo, número y NIT %3.")
                                                         .arg(g.nombre)
                                                         .arg(primera)
                                                         .arg(nit)});
                else
                    compras_del_archivo.insert(clave, g.linea);
            }
        }
        QString falta;
        const QString supuesto = distribuir_iva(g, libros, tipo, &falta);
        // A fault hides the document's assumptions, because they rest on figures the user has yet
        // to correct.
        if (!falta.isEmpty())
            faltas.append({g.linea, falta});
        else if (!supuesto.isEmpty())
            plan->avisos.append({g.linea, QStringLiteral("El documento %1 (%2): %3.")
                                              .arg(g.nombre, tipo.libro == u"C" ? QStringLiteral("compras") : QStringLiteral("ventas"),
                                                   supuesto)});
    }
    if (!faltas.isEmpty()) {
        // With faults the notices are dropped: the import is stopped, and the list shows only what
        // has to be corrected. The sort brings the faults of the second pass among those of the
        // lines, and being stable it keeps the order of discovery within a line.
        plan->avisos.clear();
        plan->repetidos.clear();
        std::stable_sort(faltas.begin(), faltas.end(), [](const Falta& a, const Falta& b) { return a.linea < b.linea; });
        return faltas;
    }
    // The three lists run in parallel: position i of each speaks of the same document, so they
    // must be filled together.
    for (const Grupo& g : std::as_const(grupos)) {
        plan->documentos.append(g.documento);
        plan->complementos.append(g.complemento);
        plan->etiquetas.append(QStringLiteral("El documento %1 de la línea %2").arg(g.nombre, QString::number(g.linea)));
    }
    return {};
}

QList<Falta> w_importar_documentos_csv::of_validar()
{
    // The plan is discarded. What remains is the list on screen and the notices kept in the
    // window.
    Plan plan;
    return revisar(&plan);
}

// Prepares the plan and shows the outcome, both for validating and for importing. The file and the
// books are read anew on each call, so the result reflects their present state.
QList<Falta> w_importar_documentos_csv::revisar(Plan* plan)
{
    const QList<Falta> faltas = preparar(plan);
    avisos_ = plan->avisos;
    repetidos_ = plan->repetidos;
    // The assumptions and the repeated purchases stand in the same list, under their own
    // heading: they stop nothing.
    QList<Falta> lista = repetidos_ + avisos_;
    std::stable_sort(lista.begin(), lista.end(), [](const Falta& a, const Falta& b) { return a.linea < b.linea; });
    // Faults take the table for themselves; the notices are shown when there are none.
    Importacion::mostrar_faltas(dw_errores_, faltas.isEmpty() ? lista : faltas);
    // The heading is "Error" when there are faults or nothing to list, "Supuesto" when all the
    // notices are assumptions, and "Aviso" as soon as one repeated purchase is among them.
    dw_errores_->horizontalHeaderItem(1)->setText(!faltas.isEmpty() || lista.isEmpty() ? QStringLiteral("Error")
                                                  : repetidos_.isEmpty()              ? QStringLiteral("Supuesto")
                                                                                      : QStringLiteral("Aviso"));
    if (faltas.isEmpty())
        st_resumen_->setText(QStringLiteral("El archivo está correcto: ") + Importacion::resumen(Importacion::totales(plan->documentos))
                             + supuestos(avisos_.size()) + repetidos(repetidos_.size()));
    else
        st_resumen_->setText(QStringLiteral("El archivo tiene %1 %2: no se importa nada mientras tenga alguno.")
                                 .arg(faltas.size())
                                 .arg(faltas.size() == 1 ? QStringLiteral("error") : QStringLiteral("errores")));
    return faltas;
}

QString w_importar_documentos_csv::of_importar()
{
    Plan plan;
    // Checks again instead of relying on an earlier validation, since the file may have been saved
    // again or a period closed in the meantime. The hash stored later is that of the bytes read in
    // this check.
    if (!revisar(&plan).isEmpty()) {
        rt::message_box(k_titulo, st_resumen_->text(), rt::Icon::Exclamation);
        return {};
    }
    rt::Transaction* tr = qz::transaccion();
    QDateTime cuando;
    std::int32_t cuantos = 0;
    // Looks for the latest import of the same bytes in this company: 0 means one was found, -1
    // that the query failed, and anything else that there is none. The file's name plays no part,
    // so a renamed copy is recognised too.
    const int rc = tr->select_into(QStringLiteral("SELECT FIRST 1 fecha_registro, documentos FROM importaciones "
                                                  "WHERE idf_empresa = ? AND tipo = ? AND sha256 = ? ORDER BY fecha_registro DESC"),
                                   {guardia_.empresa(), Importacion::k_csv, plan.sha256}, {cuando, cuantos});
    if (rc == -1) {
        rt::message_box(k_titulo, Escritor::respuesta_de_la_base(*tr), rt::Icon::StopSign);
        return {};
    }
    // An earlier import is a warning and not a refusal. No is the default button, and the question
    // below still follows a Yes.
    if (rc == 0
        && rt::message_box(k_titulo,
                           QStringLiteral("Este archivo ya se importó el %1 (%2). ¿Importarlo otra vez?")
                               .arg(cuando.toString(QStringLiteral("dd/MM/yyyy hh:mm")), Importacion::documentos(cuantos)),
                           rt::Icon::Question, rt::Buttons::YesNo, 2)
               != 1)
        return {};
    // The last point at which the user can leave with nothing written. The question repeats the
    // number of assumptions and repeated purchases, because accepting it accepts them as well.
    if (rt::message_box(k_titulo,
                        QStringLiteral("%1 %2\n\n¿Importar los documentos?")
                            .arg(Importacion::segun(plan.documentos.size(), QStringLiteral("Se importará"), QStringLiteral("Se importarán")),
                                 Importacion::resumen(Importacion::totales(plan.documentos)) + supuestos(plan.avisos.size())
                                     + repetidos(plan.repetidos.size())),
                        rt::Icon::Question, rt::Buttons::YesNo, 2)
        != 1)
        return {};

    const Importacion::Registro registro{.tipo = Importacion::k_csv, .archivo = sle_archivo_->text().trimmed(), .sha256 = plan.sha256};
    QString id;
    // The documents, their labels and their complements go together, matched by position. The
    // commit follows only when no error comes back, and a failed commit is handled like an error
    // in writing.
    QString error = Importacion::escribir(*tr, guardia_.empresa(), registro, plan.documentos, plan.etiquetas, widget(), &id, plan.complementos);
    if (error.isEmpty() && tr->commit() != 0)
        error = Escritor::respuesta_de_la_base(*tr);
    if (!error.isEmpty()) {
        // Undoes whatever was written before the failure, ahead of the message, so the transaction
        // does not wait for the user to close the box.
        tr->rollback();
        rt::message_box(k_titulo, QStringLiteral("No se importó nada.\n") + error, rt::Icon::StopSign);
        return {};
    }
    // Comes after the commit, when the rollback above can no longer be reached, so the import
    // stands whatever this call does.
    qz::f_juntar_movimientos(*tr, guardia_.empresa());
    const QString se_importaron = Importacion::segun(plan.documentos.size(), QStringLiteral("Se importó"), QStringLiteral("Se importaron"));
    st_resumen_->setText(QStringLiteral("%1 %2").arg(se_importaron, Importacion::resumen(Importacion::totales(plan.documentos))));
    rt::log_info(QStringLiteral("Importó de %1 en la empresa %2: %3").arg(registro.archivo, guardia_.empresa(), st_resumen_->text()));
    rt::message_box(k_titulo, QStringLiteral("%1 %2.").arg(se_importaron, Importacion::documentos(plan.documentos.size())));
    // The key was filled in by escribir. The earlier exits return an empty text, so a caller can
    // tell a finished import from a refused, cancelled or failed one.
    return id;
}

RT_REGISTER_CLASS(w_importar_documentos_csv);
