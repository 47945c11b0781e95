/*
 * Finds documents, shows the lines of the current one and records its reversal. A search fills
 * dw_1, and its current row decides both what mostrar_lineas loads into dw_2 and what of_revertir
 * reverses. Reversing goes through a chain of checks that only read, then a question to the user,
 * then the writing and the commit in one transaction; a refusal at any step returns an empty key.
 * A helper for the date edit adjusts how typed digits and slashes reach it.
 */
#include "queries/w_consulta_y_reversion_de_documentos.h"

#include "accounting/f_juntar_movimientos.h"
#include "app/globals.h"
#include "accounting/EscritorDeDocumentos.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/Registration.h"
#include "db/DbErrorText.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "services/f_avisar_cambio_en_libros.h"
#include "dw/view/DataWindow.h"
#include "search/n_largo_de_columnas.h"
#include "win/MessageBox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString k_titulo = QStringLiteral("Revertir documento");

QString dia(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// The reversal's date takes the date typed. Entered by the keys, what is typed starts at its
// day (entered backwards, the edit would start at the year); after a click, at the part
// clicked, which it replaces (the edit takes no digit in a part already full). A "/" typed
// after a part that filled up and moved on is the one already passed, not a jump past the next.
class FechaEscrita : public QObject {
public:
    // The date edit is the parent, so the filter lives as long as the edit and needs no other
    // owner.
    explicit FechaEscrita(QDateEdit* fecha) : QObject(fecha), fecha_(fecha)
    {
        fecha->installEventFilter(this);
        // The clicks land on the edit's text, inside it.
        if (auto* texto = fecha->findChild<QLineEdit*>())
            texto->installEventFilter(this);
    }

protected:
    // Watches two objects: the date edit for focus and keys, and its inner text box for clicks.
    // Returning true swallows the event; the rest goes on to the edit as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            // Focus gained by Tab, a shortcut or code makes the next digit start at the day. Focus
            // gained by the mouse is left to the button release, which comes later and knows the
            // part clicked.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason)
                desde_ = Desde::Dia;
            break;
        case QEvent::MouseButtonRelease: desde_ = Desde::Clic; break;
        case QEvent::KeyPress:
            // Keys count only when they reach the date edit itself, so that one keystroke seen on
            // both watched objects isn't handled twice.
            if (watched == fecha_ && tecla(*static_cast<QKeyEvent*>(event)))
                return true;
            break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Where the next digit starts: at the day, at the part clicked, or, with Nada, wherever the
    // edit already stands. The first key after entering uses it up.
    enum class Desde { Nada, Dia, Clic };

    // True when the key is taken here.
    bool tecla(const QKeyEvent& k)
    {
        const int key = k.key();
        // Modifiers arrive as key presses of their own. On a keyboard where "/" needs Shift,
        // letting Shift through would clear tras_digito_ just before the slash, and the slash
        // would then skip a part.
        if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta || key == Qt::Key_AltGr)
            return false;
        const QString texto = k.text();
        const bool digito = !texto.isEmpty() && texto.at(0).isDigit();
        // Runs before the edit handles the key, so parte_ is where the last digit was typed and
        // currentSectionIndex is where the edit moved afterwards. Typing "15/": the 5 fills the
        // day and the edit moves to the month, so the indexes differ and the slash is swallowed.
        // Typing "1/": the edit is still on the day, the indexes match, and the slash goes through
        // to move it on.
        const bool paso = texto == QLatin1String("/") && tras_digito_ && fecha_->currentSectionIndex() != parte_;
        // Selecting the whole part makes the digit replace it instead of being added to a part
        // already full.
        if (digito && desde_ != Desde::Nada)
            fecha_->setSelectedSection(desde_ == Desde::Dia ? QDateTimeEdit::DaySection : fecha_->currentSection());
        desde_ = Desde::Nada;
        tras_digito_ = digito;
        parte_ = fecha_->currentSectionIndex();
        return paso;
    }

    QDateEdit* fecha_;
    Desde desde_ = Desde::Nada;
    // Whether the last key, modifiers aside, was a digit. A second "/" in a row finds it false and
    // reaches the edit as an ordinary one.
    bool tras_digito_ = false;
    int parte_ = -1; // the part a digit was typed into
};

} // namespace

w_consulta_y_reversion_de_documentos::w_consulta_y_reversion_de_documentos()
    : w_consulta_base(QStringLiteral("w_consulta_y_reversion_de_documentos"), QStringLiteral("Consulta y reversión de documentos"),
                      QStringLiteral("d_consulta_documentos_a_revertir"))
{
}

w_consulta_y_reversion_de_documentos::~w_consulta_y_reversion_de_documentos() = default;

void w_consulta_y_reversion_de_documentos::create_controls()
{
    // The base goes first: the layout and dw_1 used below have to exist already.
    w_consulta_base::create_controls();
    dw_2_ = std::make_unique<rt::DataWindow>();
    dw_2_->widget()->setObjectName(QStringLiteral("dw_2"));
    dw_2_->place_on(this);
    dw_2_->set_dataobject(QStringLiteral("d_consulta_lineas_de_documento"));
    // Below the documents, above the note.
    static_cast<QVBoxLayout*>(widget()->layout())->insertWidget(2, dw_2_->widget(), 1);
    // Moving to another document reloads its lines, so dw_2 follows the current row of dw_1.
    dw_1()->set_script(QStringLiteral("rowfocuschanged"), [this](const rt::Args&) {
        mostrar_lineas();
        return rt::Value();
    });

    auto* fila = new QHBoxLayout;
    auto* etiqueta = new QLabel(QStringLiteral("Fecha de la reversión:"), widget());
    em_fecha_ = new QDateEdit(rt::Clock::today(), widget());
    em_fecha_->setObjectName(QStringLiteral("em_fecha"));
    em_fecha_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    em_fecha_->setCalendarPopup(true);
    // Not a leak: the object makes itself a child of em_fecha_, which deletes it.
    new FechaEscrita(em_fecha_);
    etiqueta->setBuddy(em_fecha_);
    fila->addStretch(1);
    fila->addWidget(etiqueta);
    fila->addWidget(em_fecha_);
    auto* b = static_cast<QPushButton*>(agregar_boton(fila, "pb_revertir", QStringLiteral("Revertir")));
    QObject::connect(b, &QPushButton::clicked, b, [this] { of_revertir(); });
    static_cast<QVBoxLayout*>(widget()->layout())->addLayout(fila);
    // Read by what they hold; the reversal's date and "Revertir" come next after the document
    // chosen, ahead of its lines.
    dw_1()->widget()->setAccessibleName(QStringLiteral("Documentos"));
    dw_2_->widget()->setAccessibleName(QStringLiteral("Líneas del documento"));
    QWidget::setTabOrder(dw_1()->widget(), em_fecha_);
    QWidget::setTabOrder(em_fecha_, b);
    QWidget::setTabOrder(b, dw_2_->widget());
}

void w_consulta_y_reversion_de_documentos::crear_filtros(QHBoxLayout* fila)
{
    // The buddy link lets the "&" in a label's text give its control a keyboard shortcut, as
    // "&Número:" does.
    const auto etiquetar = [&](const QString& texto, QWidget* control, int estirar = 0) {
        auto* etiqueta = new QLabel(texto, widget());
        etiqueta->setBuddy(control);
        fila->addWidget(etiqueta);
        fila->addWidget(control, estirar);
    };
    ddlb_tipo_ = new QComboBox(widget());
    ddlb_tipo_->setObjectName(QStringLiteral("ddlb_tipo"));
    etiquetar(QStringLiteral("Tipo:"), ddlb_tipo_);
    sle_numero_ = new QLineEdit(widget());
    sle_numero_->setObjectName(QStringLiteral("sle_numero"));
    n_largo_de_columnas::limitar(sle_numero_, n_largo_de_columnas::de(QStringLiteral("documentos_contables"), QStringLiteral("numero")));
    etiquetar(QStringLiteral("&Número:"), sle_numero_, 1);
    const QDate hoy = rt::Clock::today();
    const auto fecha = [&](const char* nombre, const QString& texto, const QDate& valor) {
        auto* e = new QDateEdit(valor, widget());
        e->setObjectName(QString::fromLatin1(nombre));
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        e->setCalendarPopup(true);
        etiquetar(texto, e);
        return e;
    };
    em_desde_ = fecha("em_desde", QStringLiteral("o desde:"), QDate(hoy.year(), hoy.month(), 1));
    em_hasta_ = fecha("em_hasta", QStringLiteral("hasta:"), QDate(hoy.year(), hoy.month(), hoy.daysInMonth()));
    auto* b = static_cast<QPushButton*>(agregar_boton(fila, "pb_buscar", QStringLiteral("Buscar")));
    QObject::connect(b, &QPushButton::clicked, b, [this] { of_buscar(); });
    QObject::connect(sle_numero_, &QLineEdit::returnPressed, sle_numero_, [this] { of_buscar(); });
}

// dw_2_ gets its transaction here, before a search can make mostrar_lineas retrieve with it. The
// list of types shows the short name and keeps the key as item data, which is what of_buscar sends
// to the query.
void w_consulta_y_reversion_de_documentos::al_abrir()
{
    dw_2_->set_trans_object(qz::transaccion());
    rt::Transaction* tr = qz::transaccion();
    if (!tr)
        return;
    rt::Statement st(*tr, QStringLiteral("SELECT id_tipo_de_documento, nombre_corto FROM tipos_de_documento WHERE idf_empresa = ? "
                                         "ORDER BY nombre_corto"));
    if (st.open({guardia_.empresa()}) != 0)
        return;
    QList<rt::Value> fila;
    while (st.fetch(fila) == 0)
        ddlb_tipo_->addItem(fila.value(1).to_string(), fila.value(0).to_string());
}

int w_consulta_y_reversion_de_documentos::of_buscar()
{
    const QString numero = sle_numero_->text().trimmed();
    int filas = 0;
    // A number takes precedence over the dates. With "125" typed, the search goes by type and
    // number and the two dates are sent as empty values, so even a reversed range doesn't matter.
    // Without a number it is the other way round, and the type chosen is ignored.
    if (!numero.isEmpty()) {
        filas = recuperar({guardia_.empresa(), ddlb_tipo_->currentData().toString(), numero, rt::Value(), rt::Value()});
    } else {
        if (em_desde_->date() > em_hasta_->date()) {
            rt::message_box(QStringLiteral("Fechas"), QStringLiteral("La fecha inicial es posterior a la final."), rt::Icon::Exclamation);
            return -1;
        }
        filas = recuperar({guardia_.empresa(), rt::Value(), rt::Value(), em_desde_->date(), em_hasta_->date()});
    }
    // The row past 500 only shows that there are more. It is removed from view, and reset_update
    // keeps that removal from counting as a change to save. One row is deleted, so the query must
    // not return more than 501.
    if (filas > 500) {
        dw_1()->delete_row(filas);
        dw_1()->reset_update();
        filas = 500;
        nota(QStringLiteral("Se muestran los 500 documentos más recientes; hay más. Acorte el rango de fechas."));
    } else if (filas == 0) {
        nota(QStringLiteral("Ningún documento coincide con la búsqueda."));
    }
    // Called directly as well as from the row change, so that a search that leaves no current row
    // also empties the lines of the previous document.
    mostrar_lineas();
    return filas;
}

void w_consulta_y_reversion_de_documentos::mostrar_lineas()
{
    // Row numbers start at 1; anything lower means that there is no current document.
    const int fila = dw_1()->get_row();
    if (fila < 1) {
        dw_2_->reset();
        return;
    }
    dw_2_->retrieve({dw_1()->get_item_string(fila, u"id_documento_contable"), guardia_.empresa()});
}

// Shows a message and gives back the empty key that of_revertir returns for a refusal, so each
// check there can end in a single return statement.
QString w_consulta_y_reversion_de_documentos::aviso(const QString& texto, rt::Icon icono)
{
    rt::message_box(k_titulo, texto, icono);
    return {};
}

// The order of the steps matters. First come the checks on the document itself, then those on the
// date and its period, then the question, so the user is asked only about a reversal that has
// passed them all. Nothing is written before the answer, which lets each return up to that point
// leave without a rollback.
QString w_consulta_y_reversion_de_documentos::of_revertir()
{
    rt::Transaction* tr = qz::transaccion();
    const int fila = dw_1()->get_row();
    if (!tr || fila < 1)
        return aviso(QStringLiteral("Busque y elija primero el documento que desea revertir."));
    const QString original = dw_1()->get_item_string(fila, u"id_documento_contable");

    // Read from the window's own company only: a key of another company finds nothing.
    QString tipo;
    QString tipo_corto;
    QString numero;
    QString revierte;
    // select_into answers 0 with a row read, 100 with none and -1 on a database error; the checks
    // below use the same codes. The original is read again here instead of relying on the grid,
    // which may be out of date.
    if (const int rc = tr->select_into(QStringLiteral("SELECT d.idf_tipo_de_documento, t.nombre_corto, COALESCE(d.numero, ''), "
                                                      "d.idf_documento_revertido FROM documentos_contables d JOIN tipos_de_documento t "
                                                      "ON t.id_tipo_de_documento = d.idf_tipo_de_documento "
                                                      "WHERE d.id_documento_contable = ? AND d.idf_empresa = ?"),
                                       {original, guardia_.empresa()}, {tipo, tipo_corto, numero, revierte});
        rc != 0)
        return aviso(rc == 100 ? QStringLiteral("No se encontró el documento.") : rt::DbErrorText::for_user(*tr), rt::Icon::StopSign);
    const QString nombre = (tipo_corto + u' ' + numero).trimmed();
    // A document that points to another one through idf_documento_revertido is itself a reversal.
    if (!revierte.isEmpty())
        return aviso(QStringLiteral("El documento %1 es la reversión de otro: no se revierte.").arg(nombre));

    std::int32_t secuencia_previa = 0;
    QString periodo_previo;
    QDate fecha_previa;
    // Looks in the opposite direction, for a document that points to this one. Here 100 is the
    // good outcome: finding a row means that it was already reversed, and the message names that
    // reversal.
    const int previa = tr->select_into(QStringLiteral("SELECT r.secuencia_mes_fiscal, p.nombre, r.fecha FROM documentos_contables r "
                                                      "JOIN periodos_mensuales p ON p.id_periodo_mensual = r.idf_periodo_mensual "
                                                      "WHERE r.idf_documento_revertido = ?"),
                                       {original}, {secuencia_previa, periodo_previo, fecha_previa});
    if (previa == -1)
        return aviso(rt::DbErrorText::for_user(*tr), rt::Icon::StopSign);
    if (previa == 0)
        return aviso(QStringLiteral("El documento %1 ya fue revertido por el documento No. %2 del período «%3», del %4.")
                         .arg(nombre)
                         .arg(secuencia_previa)
                         .arg(periodo_previo, dia(fecha_previa)));

    const QDate fecha = em_fecha_->date();
    QString periodo;
    QString nombre_periodo;
    QString abierto;
    // The period follows from the year and month of the date: 15/03/2024 looks for the one whose
    // mes falls in March 2024. Periods with a correlativo above 12 are left out, so a reversal
    // never lands in one.
    const int rc_periodo = tr->select_into(QStringLiteral("SELECT id_periodo_mensual, nombre, periodo_abierto FROM periodos_mensuales "
                                                          "WHERE idf_empresa = ? AND correlativo <= 12 AND EXTRACT(YEAR FROM mes) = ? "
                                                          "AND EXTRACT(MONTH FROM mes) = ?"),
                                           {guardia_.empresa(), std::int16_t(fecha.year()), std::int16_t(fecha.month())},
                                           {periodo, nombre_periodo, abierto});
    if (rc_periodo == -1)
        return aviso(rt::DbErrorText::for_user(*tr), rt::Icon::StopSign);
    if (rc_periodo == 100)
        return aviso(QStringLiteral("La fecha %1 no está en ningún período de la empresa: elija otra fecha.").arg(dia(fecha)));
    // Only "S" counts as open; any other value, an empty one included, refuses the date.
    if (abierto != u"S")
        return aviso(QStringLiteral("El período «%1» está cerrado: elija una fecha de un período abierto.").arg(nombre_periodo));

    qz::EscritorDeDocumentos escritor(*tr);
    // The writer answers with the reason for refusing the date, or an empty text when it accepts
    // it.
    if (const QString r = escritor.revisar_fecha_de_reversion(original, fecha); !r.isEmpty())
        return aviso(r);
    // A negative count is a database error. Zero leaves the sentence about applications out of the
    // question.
    const int aplicaciones = escritor.aplicaciones(original);
    if (aplicaciones < 0)
        return aviso(rt::DbErrorText::for_user(*tr), rt::Icon::StopSign);
    const QString y_aplicaciones =
        aplicaciones == 0 ? QString()
                          : QStringLiteral("\nSus aplicaciones (%1) se conservan, pero dejan de contar desde la fecha de la reversión: "
                                           "los cargos que pagaba, o los abonos que lo pagaban, quedarán pendientes desde esa fecha.")
                                .arg(aplicaciones);
    // Any answer other than 1, the Yes button, leaves with an empty key and nothing written.
    if (rt::message_box(k_titulo,
                        QStringLiteral("¿Desea revertir el documento %1 con un documento del %2 en el período «%3»?")
                                .arg(nombre, dia(fecha), nombre_periodo)
                            + y_aplicaciones,
                        rt::Icon::Question, rt::Buttons::YesNo, 2)
        != 1)
        return {};

    // The header of the mirror: same type as the original, with the chosen date and its period.
    // The key starts empty and is read from this same object after revertir, as is the month's
    // sequence number, so the object has to be the one handed to the writer and must last until
    // the end.
    qz::EscritorDeDocumentos::Documento espejo{
        .id_documento_contable = {},
        .idf_empresa = guardia_.empresa(),
        .idf_periodo_mensual = periodo,
        .idf_tipo_de_documento = tipo,
        .fecha = fecha,
        .numero = qz::EscritorDeDocumentos::numero_de_reversion(numero),
        .descripcion = QStringLiteral("Reversión de %1").arg(nombre),
        .usuario = qz::gs_usuario,
    };
    // How many applications the writer reports on recording the reversal. The final message uses
    // it rather than the count taken before the question.
    int marcadas = 0;
    rt::Statement lineas(*tr, QStringLiteral("SELECT idf_cuenta_contable, descripcion, debe, haber FROM detalles_de_documentos "
                                             "WHERE idf_documento_contable = ? AND idf_empresa = ? ORDER BY linea"));
    QString error;
    if (lineas.open({original, guardia_.empresa()}) != 0) {
        error = rt::DbErrorText::for_user(*tr);
    } else {
        QList<rt::Value> l;
        // The swap happens here: the query gives debe in column 2 and haber in column 3, and each
        // is stored as the other. A line of 100.00 debe becomes one of 100.00 haber, so the two
        // documents cancel out account by account. Null amounts become 0, and the lines keep their
        // original order.
        while (lineas.fetch(l) == 0)
            espejo.lineas.append({.idf_cuenta_contable = l.value(0).to_string(),
                                  .descripcion = l.value(1).to_string(),
                                  .debe = l.value(3).to_decimal().value_or(rt::Decimal(0)),
                                  .haber = l.value(2).to_decimal().value_or(rt::Decimal(0))});
        // The cursor is closed before the writer starts working on the same transaction.
        lineas.close();
        error = escritor.revertir(espejo, original, &marcadas);
        // The commit is tried only when the writer reported no error. A failed commit fills error
        // too, so the branch below deals with every failure in one place.
        if (error.isEmpty() && tr->commit() != 0)
            error = qz::EscritorDeDocumentos::respuesta_de_la_base(*tr);
    }
    if (!error.isEmpty()) {
        // The rollback comes before the message, so the transaction isn't held open while the user
        // reads it. The database's explanation is already in error by then.
        tr->rollback();
        return aviso(QStringLiteral("No se grabó la reversión.\n") + error, rt::Icon::StopSign);
    }
    // Logged only after the commit, so the log doesn't mention reversals that were rolled back.
    rt::log_info(QStringLiteral("Revirtió el documento %1 con el No. %2 de «%3», empresa %4")
                     .arg(nombre)
                     .arg(espejo.secuencia_mes_fiscal)
                     .arg(nombre_periodo, guardia_.empresa()));
    qz::f_juntar_movimientos(*tr, guardia_.empresa());
    // Told after the commit, when the new document can already be read by others.
    f_avisar_cambio_en_libros(guardia_.empresa());
    rt::message_box(k_titulo, QStringLiteral("Se grabó la reversión: documento No. %1 del período «%2».")
                                      .arg(espejo.secuencia_mes_fiscal)
                                      .arg(nombre_periodo)
                                  + (marcadas == 0 ? QString()
                                                   : QStringLiteral("\nSus aplicaciones (%1) dejan de contar desde el %2.")
                                                         .arg(marcadas)
                                                         .arg(dia(fecha))));
    // Searches again with the same filters to refresh the list. This can change the current row,
    // so the key returned comes from espejo and not from the grid.
    of_buscar();
    return espejo.id_documento_contable;
}

RT_REGISTER_CLASS(w_consulta_y_reversion_de_documentos);
