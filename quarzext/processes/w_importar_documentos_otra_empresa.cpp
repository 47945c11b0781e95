/*
 * Copies the active documents of a date range from another company of the same database into the
 * open one, matching document types, accounts and periods by their codes instead of their ids.
 * Opening the window takes the company guard and fills the list of source companies, and
 * everything later depends on that having succeeded. An import first reads the source into memory
 * and translates its codes; one code without a match stops it before anything is written.
 * Otherwise the user confirms, and all the documents are written and committed as one transaction,
 * or rolled back together. The lists built while reading are parallel: one position stands for the
 * same document in each.
 */
#include "processes/w_importar_documentos_otra_empresa.h"

#include "accounting/f_juntar_movimientos.h"
#include "app/globals.h"
#include "core/Log.h"
#include "core/Clock.h"
#include "core/Registration.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "win/Keyboard.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

using Escritor = qz::EscritorDeDocumentos;
using Importacion = qz::ImportacionDeDocumentos;

const QString k_titulo = QStringLiteral("Importar documentos de otra empresa con la misma estructura");

QString dma(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace

w_importar_documentos_otra_empresa::w_importar_documentos_otra_empresa() : rt::Window(rt::WindowType::Main)
{
    set_class_name(QStringLiteral("w_importar_documentos_otra_empresa"));
    define_event(QStringLiteral("open"), &w_importar_documentos_otra_empresa::open);
    // Escape closes it, as its close box does.
    define_event(QStringLiteral("key"), [this](const rt::Args& a) {
        // A missing argument counts as 0, which is not Escape, so the key is left alone; 1 is
        // returned only when the window has been closed here.
        if (a.value(0).int_or(0) != rt::Keyboard::Escape)
            return rt::Value(std::int32_t(0));
        close();
        return rt::Value(std::int32_t(1));
    });
}

// Builds the controls empty. The companies and dates are filled in by open, which needs the guard
// and the transaction first.
void w_importar_documentos_otra_empresa::create_controls()
{
    set_title(k_titulo);
    auto* columnas = new QVBoxLayout(widget());
    auto* fila = new QHBoxLayout;
    // Adds the label and its control to the row together, so the order of the calls below is the
    // order on screen.
    const auto etiqueta = [&](const QString& texto, QWidget* control) {
        auto* l = new QLabel(texto, widget());
        l->setBuddy(control);
        fila->addWidget(l);
        fila->addWidget(control);
    };
    ddlb_empresa_ = new QComboBox(widget());
    ddlb_empresa_->setObjectName(QStringLiteral("ddlb_empresa"));
    ddlb_empresa_->setMinimumContentsLength(30);
    etiqueta(QStringLiteral("Empresa de origen:"), ddlb_empresa_);
    // Only creates the date field; it enters the row when it is passed to etiqueta.
    const auto fecha = [&](const char* nombre) {
        auto* e = new QDateEdit(widget());
        e->setObjectName(QString::fromLatin1(nombre));
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        e->setCalendarPopup(true);
        return e;
    };
    em_desde_ = fecha("em_desde");
    em_hasta_ = fecha("em_hasta");
    etiqueta(QStringLiteral("Desde:"), em_desde_);
    etiqueta(QStringLiteral("Hasta:"), em_hasta_);
    fila->addStretch(1);
    auto* importar = new QPushButton(QStringLiteral("Importar"), widget());
    importar->setObjectName(QStringLiteral("pb_importar"));
    auto* cerrar = new QPushButton(QStringLiteral("Cerrar"), widget());
    cerrar->setObjectName(QStringLiteral("pb_cerrar"));
    fila->addWidget(importar);
    fila->addWidget(cerrar);
    columnas->addLayout(fila);
    st_resumen_ = new QLabel(widget());
    st_resumen_->setObjectName(QStringLiteral("st_resumen"));
    columnas->addWidget(st_resumen_);
    dw_errores_ = Importacion::tabla_de_faltas(widget());
    dw_errores_->hideColumn(0); // the faults are codes, not lines of a file
    columnas->addWidget(dw_errores_, 1);
    // The button itself is the context object, so the connection ends with it. The id that
    // of_importar returns is not needed here.
    QObject::connect(importar, &QPushButton::clicked, importar, [this] { of_importar(); });
    QObject::connect(cerrar, &QPushButton::clicked, cerrar, [this] { close(); });
    resize(4400, 1800);
}

// Closes the window again when the guard cannot be taken, there is no transaction or the companies
// cannot be read. The other methods rely on this and use the guard's company and the transaction
// without testing them again.
rt::Value w_importar_documentos_otra_empresa::open(const rt::Args&)
{
    rt::Transaction* tr = qz::transaccion();
    if (!guardia_.tomar() || !tr) {
        close();
        return {};
    }
    set_title(guardia_.titulo(k_titulo));
    // The companies the user may use: every one for "admin", else those they have rights on.
    const bool admin = qz::gs_usuario == u"admin";
    rt::Statement st(*tr, admin ? QStringLiteral("SELECT id_empresa, nombre FROM empresas WHERE id_empresa <> ? ORDER BY nombre")
                                : QStringLiteral("SELECT e.id_empresa, e.nombre FROM empresas e JOIN derechos d ON d.idf_empresa = e.id_empresa "
                                                 "WHERE e.id_empresa <> ? AND d.idf_usuario = ? ORDER BY e.nombre"));
    // The values must follow the placeholders of the statement chosen above: one for admin, two
    // for other users. The open company goes first in both, as it is left out of its own list.
    const int rc = admin ? st.open({guardia_.empresa()}) : st.open({guardia_.empresa(), qz::gs_usuario});
    if (rc != 0) {
        aviso(Escritor::respuesta_de_la_base(*tr), rt::Icon::StopSign);
        close();
        return {};
    }
    QList<rt::Value> fila;
    // The name is what the user sees and the id travels as the item's data, which of_importar
    // reads back as the source company.
    while (st.fetch(fila) == 0)
        ddlb_empresa_->addItem(fila.value(1).to_string(), fila.value(0).to_string());
    // Proposes the whole current year: on any day of 2024 the range is 01/01/2024 to 31/12/2024.
    const int ano = rt::Clock::today().year();
    em_desde_->setDate(QDate(ano, 1, 1));
    em_hasta_->setDate(QDate(ano, 12, 31));
    // The window stays open with an empty list; of_importar then finds no source id and refuses.
    if (ddlb_empresa_->count() == 0)
        st_resumen_->setText(QStringLiteral("No hay otra empresa de la que pueda importar documentos."));
    return {};
}

// Always returns false, so that preparar can show a message and fail in one statement.
bool w_importar_documentos_otra_empresa::aviso(const QString& texto, rt::Icon icono)
{
    rt::message_box(k_titulo, texto, icono);
    return false;
}

// Reads the source's documents and lines and translates their codes to the open company's ids. It
// returns false only when a read reports an error, which it has already shown; missing codes go to
// faltas and still return true, so the caller must look at both. The output lists are appended to
// and must arrive empty, since positions in documentos are taken from its size.
bool w_importar_documentos_otra_empresa::preparar(const QString& origen, Importacion::Documentos* documentos, QStringList* etiquetas,
                                                  QList<Importacion::Complemento>* complementos, QList<Falta>* faltas)
{
    rt::Transaction& tr = *qz::transaccion();
    const QString empresa = guardia_.empresa();
    QList<rt::Value> fila;

    // The open company's codes; periods by year and number.
    Importacion::Libros libros;
    if (const QString e = Importacion::leer_libros(tr, empresa, &libros); !e.isEmpty())
        return aviso(e, rt::Icon::StopSign);
    const auto& cuentas = libros.cuentas;
    const auto& tipos = libros.tipos;
    QHash<int, const Importacion::Libros::Periodo*> periodos;
    // Year and number make one key: period 3 of 2024 is 202403. The map holds pointers into
    // libros.periodos, so that list must not change while the map is in use.
    for (const Importacion::Libros::Periodo& p : std::as_const(libros.periodos))
        periodos.insert(p.ano * 100 + p.correlativo, &p);

    // The source's active documents of the range, then their lines.
    const QDate desde = em_desde_->date();
    const QDate hasta = em_hasta_->date();
    // The key is the code, so a type missing from fifty documents gives one fault, not fifty.
    QMap<QString, QString> sin_tipo, sin_cuenta, sin_periodo; // sorted, each once
    QHash<QString, int> indice;
    // Its party, value and VAT split go with it, in quetzales as the lines are.
    rt::Statement d(tr, QStringLiteral("SELECT d.id_documento_contable, d.fecha, d.numero, d.descripcion, t.nombre_corto, a.ano, m.correlativo, "
                                       "d.secuencia_mes_fiscal, d.nit, d.nombre, CAST(ROUND(d.valor * d.tasa_de_cambio, 2) AS NUMERIC(18,2)), "
                                       "CAST(ROUND(d.bienes * d.tasa_de_cambio, 2) AS NUMERIC(18,2)), "
                                       "CAST(ROUND(d.servicios * d.tasa_de_cambio, 2) AS NUMERIC(18,2)), "
                                       "CAST(ROUND(d.combustibles * d.tasa_de_cambio, 2) AS NUMERIC(18,2)), "
                                       "CAST(ROUND(d.importaciones * d.tasa_de_cambio, 2) AS NUMERIC(18,2)), "
                                       "CAST(ROUND(d.exportaciones * d.tasa_de_cambio, 2) AS NUMERIC(18,2)) FROM documentos_contables d "
                                       "JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento "
                                       "JOIN periodos_mensuales m ON m.id_periodo_mensual = d.idf_periodo_mensual "
                                       "JOIN periodos_anuales a ON a.id_periodo_anual = m.idf_periodo_anual "
                                       "WHERE d.idf_empresa = ? AND d.fecha BETWEEN ? AND ? AND d.estado_del_documento = 'A' "
                                       "ORDER BY a.ano, m.correlativo, d.secuencia_mes_fiscal"));
    if (d.open({origen, desde, hasta}) != 0)
        return aviso(Escritor::respuesta_de_la_base(tr), rt::Icon::StopSign);
    while (d.fetch(fila) == 0) {
        const int ano = int(fila.value(5).int_or(0));
        const int numero = int(fila.value(6).int_or(0));
        const QString tipo = fila.value(4).to_string();
        // An unknown type gives an empty id, which is the test for a missing one.
        const QString id_tipo = tipos.value(tipo);
        if (id_tipo.isEmpty())
            sin_tipo.insert(tipo, QStringLiteral("Falta el tipo de documento «%1».").arg(tipo));
        // The period is looked up by the source period's year and number, not by the document's
        // date. It must exist here and be open. The fault's key pads the number to two digits so
        // that 2024-02 sorts before 2024-10.
        const Importacion::Libros::Periodo* periodo = periodos.value(ano * 100 + numero);
        if (!periodo)
            sin_periodo.insert(QStringLiteral("%1-%2").arg(ano).arg(numero, 2, 10, QChar(u'0')),
                               QStringLiteral("Falta el período %1 del año %2.").arg(numero).arg(ano));
        else if (!periodo->abierto)
            sin_periodo.insert(QStringLiteral("%1-%2").arg(ano).arg(numero, 2, 10, QChar(u'0')),
                               QStringLiteral("El período «%1» está cerrado.").arg(periodo->nombre));
        // The document is built even when its type or period has no match, with an empty id in
        // that place. Reading on lets a single run list all the missing codes, and the caller
        // writes nothing while there are faults.
        Escritor::Documento doc;
        doc.idf_periodo_mensual = periodo ? periodo->id : QString();
        doc.idf_tipo_de_documento = id_tipo;
        doc.fecha = fila.value(1).to_date().value_or(QDate());
        doc.numero = fila.value(2).to_string();
        doc.descripcion = fila.value(3).to_string();
        doc.origen = Escritor::k_empresa;
        // Must come before the append: the size at this moment is the position the document is
        // about to take, and the lines find their document through it.
        indice.insert(fila.value(0).to_string(), int(documentos->size()));
        documentos->append(doc);
        // A NULL amount becomes 0. The query has already multiplied by the exchange rate and
        // rounded to two decimals: 100.00 at a rate of 7.80 arrives as 780.00.
        const auto monto = [&fila](int k) { return fila.value(k).decimal_or(rt::Decimal(0)); };
        complementos->append({.nit = fila.value(8).to_string(),
                              .nombre = fila.value(9).to_string(),
                              .valor = monto(10),
                              .iva = Importacion::Iva{monto(11), monto(12), monto(13), monto(14), monto(15)}});
        // Names the document by its number within the source's period, at the same position as the
        // document itself, for use when writing.
        etiquetas->append(QStringLiteral("El documento No. %1 del período %2 de %3").arg(fila.value(7).to_string()).arg(numero).arg(ano));
    }
    rt::Statement l(tr, QStringLiteral("SELECT l.idf_documento_contable, c.cuenta, l.descripcion, l.debe, l.haber FROM detalles_de_documentos l "
                                       "JOIN documentos_contables d ON d.id_documento_contable = l.idf_documento_contable "
                                       "JOIN cuentas_contables c ON c.id_cuenta_contable = l.idf_cuenta_contable "
                                       "WHERE d.idf_empresa = ? AND d.fecha BETWEEN ? AND ? AND d.estado_del_documento = 'A' "
                                       "ORDER BY l.idf_documento_contable, l.linea"));
    if (l.open({origen, desde, hasta}) != 0)
        return aviso(Escritor::respuesta_de_la_base(tr), rt::Icon::StopSign);
    while (l.fetch(fila) == 0) {
        // This query does not join the types and periods as the first one does, so it can return
        // lines of a document that was not read above; those are skipped.
        const int i = indice.value(fila.value(0).to_string(), -1);
        if (i < 0)
            continue;
        const QString numero = fila.value(1).to_string();
        // The account is matched by its number and must be a detail account here. One that exists
        // but has subaccounts is a fault too, although the source has lines on it.
        const auto cuenta = cuentas.constFind(numero);
        if (cuenta == cuentas.cend())
            sin_cuenta.insert(numero, QStringLiteral("Falta la cuenta «%1».").arg(numero));
        else if (!cuenta->detalle)
            sin_cuenta.insert(numero, QStringLiteral("La cuenta «%1» tiene subcuentas en esta empresa.").arg(numero));
        (*documentos)[i].lineas.append({.idf_cuenta_contable = cuenta == cuentas.cend() ? QString() : cuenta->id,
                                        .descripcion = fila.value(2).to_string(),
                                        .debe = fila.value(3).decimal_or(rt::Decimal(0)),
                                        .haber = fila.value(4).decimal_or(rt::Decimal(0))});
    }
    // Types come first, then accounts, then periods, each group sorted by code. The 0 stands where
    // a file's line number would go, in the column the table hides.
    for (const QMap<QString, QString>* m : {&sin_tipo, &sin_cuenta, &sin_periodo})
        for (const QString& texto : *m)
            faltas->append({0, texto});
    return true;
}

// Runs the whole import and returns the id of the recorded import, or an empty string when it is
// refused, declined or fails.
QString w_importar_documentos_otra_empresa::of_importar()
{
    // Clears the result of the previous run first, so that an early return does not leave old
    // faults or totals on screen.
    Importacion::mostrar_faltas(dw_errores_, {});
    st_resumen_->clear();
    const QString origen = ddlb_empresa_->currentData().toString();
    if (origen.isEmpty()) {
        aviso(QStringLiteral("Elija la empresa de la que se importan los documentos."));
        return {};
    }
    const QDate desde = em_desde_->date();
    const QDate hasta = em_hasta_->date();
    // Equal dates pass: a range of one day is valid, as both ends are included.
    if (desde > hasta) {
        aviso(QStringLiteral("La fecha inicial es posterior a la final."));
        return {};
    }
    Importacion::Documentos documentos;
    QStringList etiquetas;
    QList<Importacion::Complemento> complementos;
    QList<Falta> faltas;
    if (!preparar(origen, &documentos, &etiquetas, &complementos, &faltas))
        return {};
    const QString nombre_origen = ddlb_empresa_->currentText();
    // All or nothing: one missing code stops every document, including those whose own codes were
    // all found.
    if (!faltas.isEmpty()) {
        Importacion::mostrar_faltas(dw_errores_, faltas);
        st_resumen_->setText(QStringLiteral("A esta empresa le faltan %1 de los códigos de «%2»: no se importa nada mientras falte alguno.")
                                 .arg(QString::number(faltas.size()), nombre_origen));
        aviso(st_resumen_->text());
        return {};
    }
    if (documentos.isEmpty()) {
        aviso(QStringLiteral("«%1» no tiene documentos del %2 al %3.").arg(nombre_origen, dma(desde), dma(hasta)));
        return {};
    }
    const Importacion::Totales totales = Importacion::totales(documentos);
    st_resumen_->setText(Importacion::resumen(totales));

    rt::Transaction* tr = qz::transaccion();
    QDateTime cuando;
    std::int32_t cuantos = 0;
    // Finds the latest recorded import with this same source and exactly these two dates; a range
    // that differs by a day does not match. A result of 0 means one was found and -1 an error;
    // anything else goes on without the question.
    const int rc = tr->select_into(QStringLiteral("SELECT FIRST 1 fecha_registro, documentos FROM importaciones WHERE idf_empresa = ? AND tipo = ? "
                                                  "AND idf_empresa_origen = ? AND fecha_desde = ? AND fecha_hasta = ? ORDER BY fecha_registro DESC"),
                                   {guardia_.empresa(), Importacion::k_empresa, origen, desde, hasta}, {cuando, cuantos});
    if (rc == -1) {
        aviso(Escritor::respuesta_de_la_base(*tr), rt::Icon::StopSign);
        return {};
    }
    // Importing the same range twice is allowed, but only after a Yes, which is answer 1.
    if (rc == 0
        && rt::message_box(k_titulo,
                           QStringLiteral("Los documentos de «%1» del %2 al %3 ya se importaron el %4 (%5). ¿Importarlos otra vez?")
                               .arg(nombre_origen, dma(desde), dma(hasta), cuando.toString(QStringLiteral("dd/MM/yyyy hh:mm")),
                                    Importacion::documentos(cuantos)),
                           rt::Icon::Question, rt::Buttons::YesNo, 2)
               != 1)
        return {};
    if (rt::message_box(k_titulo, QStringLiteral("%1 de «%2» %3\n\n¿Importar los documentos?")
                            .arg(Importacion::segun(documentos.size(), QStringLiteral("Se importará"), QStringLiteral("Se importarán")),
                                 nombre_origen, Importacion::resumen(totales)),
                        rt::Icon::Question, rt::Buttons::YesNo, 2)
        != 1)
        return {};

    // These are the values the search for an earlier import compares, so a later run with the same
    // source and dates will find this one.
    const Importacion::Registro registro{.tipo = Importacion::k_empresa, .empresa_origen = origen, .desde = desde, .hasta = hasta};
    QString id;
    // An empty text means success. The commit is tried only when the writing gave no error, and a
    // failed commit is then handled like a failed write.
    QString error = Importacion::escribir(*tr, guardia_.empresa(), registro, documentos, etiquetas, widget(), &id, complementos);
    if (error.isEmpty() && tr->commit() != 0)
        error = Escritor::respuesta_de_la_base(*tr);
    if (!error.isEmpty()) {
        // The error text was taken before this point, while the transaction still held the reply
        // to the failed statement. The rollback removes whatever had been written.
        tr->rollback();
        aviso(QStringLiteral("No se importó nada.\n") + error, rt::Icon::StopSign);
        return {};
    }
    // Runs only once the documents are committed, so a failed import does not reach it.
    qz::f_juntar_movimientos(*tr, guardia_.empresa());
    const QString se_importaron = Importacion::segun(documentos.size(), QStringLiteral("Se importó"), QStringLiteral("Se importaron"));
    // Replaces the totals shown before the questions with the statement that they were imported;
    // the log entry below reuses this text.
    st_resumen_->setText(QStringLiteral("%1 %2").arg(se_importaron, Importacion::resumen(totales)));
    rt::log_info(QStringLiteral("Importó de la empresa %1 en la empresa %2: %3").arg(origen, guardia_.empresa(), st_resumen_->text()));
    rt::message_box(k_titulo, QStringLiteral("%1 de «%2».").arg(se_importaron + u' ' + Importacion::documentos(documentos.size()), nombre_origen));
    return id;
}

RT_REGISTER_CLASS(w_importar_documentos_otra_empresa);
