/*
 * Runs the window where accounting documents are listed by period, typed, saved and deleted.
 * Choosing a period fills the list, and a row of the list loads the header, the lines and the open
 * charges; edits pass through item events that refresh the totals, the VAT and the charges. A save
 * checks the screen, writes the document, its VAT split and its applications in one transaction,
 * and reads them back. ib_cargando marks the window's own changes so that handlers stay quiet, and
 * editable() decides whether edits are taken. The catalogs must be loaded before a period is
 * shown.
 */
#include "documents/w_documentos_contables.h"

#include "accounting/f_juntar_movimientos.h"
#include "app/globals.h"
#include "accounting/EscritorDeAplicaciones.h"
#include "accounting/EscritorDeDocumentos.h"
#include "accounting/ReintentoPorConflicto.h"
#include "core/Application.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/Registration.h"
#include "db/DbErrorText.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "documents/f_tasa_de_iva.h"
#include "dw/view/DataWindow.h"
#include "menu/ShortcutCode.h"
#include "sheets/structdef_parametros_iva.h"
#include "sheets/u_boton_imagen.h"
#include "sheets/vo_botones_documentos_contables.h"
#include "services/f_avisar_cambio_en_libros.h"
#include "text/f_nit_valido.h"
#include "win/Keyboard.h"
#include "win/MessageBox.h"
#include "win/Units.h"
#include "win/WindowKeys.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace {

// Slots of the button bar: create_controls adds each button under its number and aplicar_estado
// finds it again by the same number, so both must use these constants.
constexpr int k_nuevo = 1;
constexpr int k_salvar = 2;
constexpr int k_borrar = 3;
constexpr int k_recuperar = 4;
constexpr int k_ayuda = 5;

const QString k_titulo = QStringLiteral("Documentos contables");

// Wherever the keyboard is in the window; the key guide lists them from here.
constexpr rt::WindowKey k_teclas[] = {
    {rt::ShortcutCode::Ctrl + 'N', "ue_nuevo", "Nuevo documento"},
    {rt::Keyboard::F1 + 10, "ue_salvar", "Salvar el documento"},
    {rt::Keyboard::F1 + 3, "ue_agregar_linea", "Agregar una línea"},
    {rt::Keyboard::F1 + 5, "ue_iva", "Distribución del valor para el IVA"},
    {rt::ShortcutCode::Ctrl + int(rt::Keyboard::Delete), nullptr, "Quitar la línea (en las líneas)", "Ctrl+Supr"},
    {0, nullptr, "Agregar una línea al final", "Tab o Enter en la última celda"},
    {0, nullptr, "Cargos por aplicar (documentos que los aplican)", "Tab desde «Quitar línea»"},
    {rt::Keyboard::Escape, nullptr, "Cerrar la ventana"},
};
const rt::WindowKeys::Registration k_registro_de_teclas("w_documentos_contables", "Ingreso de documentos", k_teclas);
// The VAT rate of the documents entered here.
const QString k_clave_de_tasas = QStringLiteral("GENERAL");

// The header's VAT split, written with the header in the save's transaction. The split's
// amounts are stored as 0 where the split left them empty, as the table keeps them.
const QStringList& columnas_del_iva()
{
    // Each name becomes a "= ?" in the UPDATE of of_salvar and is read from the header as a
    // decimal, so a text column cannot join this list; importacion_o_exportacion is added apart
    // there for that reason.
    static const QStringList columnas = {
        QStringLiteral("forma_del_iva"), QStringLiteral("valor"),    QStringLiteral("bienes"),   QStringLiteral("servicios"),
        QStringLiteral("importaciones"), QStringLiteral("exportaciones"), QStringLiteral("combustibles"),
        QStringLiteral("otros_impuestos"), QStringLiteral("galoness"), QStringLiteral("galonesr"), QStringLiteral("galonesd"),
        QStringLiteral("galoneso"), QStringLiteral("idps"), QStringLiteral("idpr"), QStringLiteral("idpd"), QStringLiteral("idpo"),
    };
    return columnas;
}

// The comparison ignores case, as the column tests in the item events do.
bool es_monto(const QString& columna)
{
    return columna.compare(QLatin1String("debe"), Qt::CaseInsensitive) == 0
        || columna.compare(QLatin1String("haber"), Qt::CaseInsensitive) == 0;
}

// Why a sign typed in an amount is refused; empty where a sign is taken. "-0" is refused too:
// a sign typed is a mistake, not a zero.
QString signo_no_tomado(const QString& columna, const QString& dato)
{
    // The first character after the blanks decides: " -5" is refused in debe, while "5-" passes
    // here and is left to the other checks.
    if (!dato.trimmed().startsWith(u'-'))
        return {};
    if (es_monto(columna))
        return w_documentos_contables::k_negativo;
    if (columna.compare(QLatin1String("aplicado"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("el monto aplicado no puede ser negativo");
    return {};
}

// Built from the bare name each time, so of_refrescar can rewrite an entry without adding the mark
// twice.
QString texto_del_periodo(const QString& nombre, bool abierto)
{
    return nombre + (abierto ? QString() : QStringLiteral(" (cerrado)"));
}

} // namespace

// The handlers defined here reach controls that create_controls makes, such as cb_iva_, so no
// event that uses them may fire before it has run.
w_documentos_contables::w_documentos_contables()
{
    set_class_name(QStringLiteral("w_documentos_contables"));
    set_tag(k_titulo);
    define_event(QStringLiteral("open"), &w_documentos_contables::open);
    define_event(QStringLiteral("closequery"), &w_documentos_contables::closequery);
    define_event(QStringLiteral("ue_nuevo"), [this](const rt::Args&) { return rt::Value(of_nuevo()); });
    // Answers 0 when nothing can be edited, before of_agregar_linea goes to the database to check
    // the period.
    define_event(QStringLiteral("ue_agregar_linea"), [this](const rt::Args&) {
        return rt::Value(editable() ? of_agregar_linea() : std::int32_t(0));
    });
    define_event(QStringLiteral("ue_iva"), [this](const rt::Args&) {
        // The key goes through the button, so F6 does nothing while aplicar_estado has the button
        // disabled for a read-only document.
        if (cb_iva_->isVisible() && cb_iva_->isEnabled())
            cb_iva_->click();
        return rt::Value();
    });
    define_event(QStringLiteral("ue_salvar"), [this](const rt::Args&) { return rt::Value(of_salvar()); });
    define_event(QStringLiteral("ue_borrar"), [this](const rt::Args&) { return rt::Value(of_borrar()); });
    define_event(QStringLiteral("ue_recuperar"), [this](const rt::Args&) { return rt::Value(of_recuperar()); });
    // The item events post this instead of computing at once: the value typed can still be
    // refused, so the sums wait until it has settled in the row. A read-only document gets its
    // totals refreshed too, but its header is not rewritten.
    define_event(QStringLiteral("ue_totales"), [this](const rt::Args&) {
        if (editable()) {
            seguir_valor_bancario(true);
            seguir_iva_de_lineas();
        }
        actualizar_totales();
        return rt::Value();
    });
    define_event(QStringLiteral("ue_aplicaciones"), [this](const rt::Args&) {
        of_cargar_aplicaciones();
        return rt::Value();
    });
    // The event carries the company whose books changed; one for another company causes no reading
    // here.
    define_event(k_evento_libros_cambiados, [this](const rt::Args& a) {
        if (a.value(0).string_or() == guardia_.empresa())
            of_refrescar();
        return rt::Value();
    });
}

w_documentos_contables::~w_documentos_contables() = default;

// The base class goes first, since dw_1(), dw_2() and dw_3() are used here but not made here. The
// layout is then built from top to bottom, and the grids' handlers are set last, once the controls
// they use exist.
void w_documentos_contables::create_controls()
{
    w_zudevirare_basesheet::create_controls();
    resize(3600, 2400);
    auto* columnas = new QVBoxLayout(widget());

    uo_botones_ = std::make_unique<vo_botones_documentos_contables>();
    uo_botones_->place_on(this);
    uo_botones_->set_script(QStringLiteral("constructor"), [this](const rt::Args&) {
        uo_botones_->of_agregar_boton(k_nuevo, QStringLiteral("Insert!"), {}, QStringLiteral("ue_nuevo"), QStringLiteral("Nuevo (Ctrl+N)"));
        uo_botones_->of_agregar_boton(k_salvar, QStringLiteral("savetodisk.jpg"), {}, QStringLiteral("ue_salvar"),
                                      QStringLiteral("Salvar (F11)"));
        uo_botones_->of_agregar_boton(k_borrar, QStringLiteral("DeleteRow!"), {}, QStringLiteral("ue_borrar"), QStringLiteral("Borrar"));
        uo_botones_->of_agregar_boton(k_recuperar, QStringLiteral("Retrieve!"), {}, QStringLiteral("ue_recuperar"),
                                      QStringLiteral("Recuperar"));
        uo_botones_->of_agregar_boton(k_ayuda, QStringLiteral("Help.png"), {}, QStringLiteral("ue_ayuda"), QStringLiteral("Ayuda"));
        return rt::Value();
    });
    // The buttons are added only when this event runs, so it must come before the bar's size is
    // fixed below.
    uo_botones_->trigger_event(QStringLiteral("constructor"));
    // The bar places its buttons itself: the layout keeps the size it made.
    QWidget* barra = uo_botones_->widget();
    barra->setFixedSize(barra->size());
    columnas->addWidget(barra, 0, Qt::AlignLeft);

    auto* fila_periodo = new QHBoxLayout();
    auto* st_periodo = new QLabel(QStringLiteral("Período:"), widget());
    ddlb_periodo_ = new QComboBox(widget());
    ddlb_periodo_->setObjectName(QStringLiteral("ddlb_periodo"));
    st_periodo->setBuddy(ddlb_periodo_);
    st_estado_ = new QLabel(widget());
    st_estado_->setObjectName(QStringLiteral("st_estado"));
    fila_periodo->addWidget(st_periodo);
    fila_periodo->addWidget(ddlb_periodo_, 1);
    fila_periodo->addWidget(st_estado_, 2);
    cb_iva_ = new QPushButton(QStringLiteral("IVA (F6)"), widget());
    cb_iva_->setObjectName(QStringLiteral("cb_iva"));
    cb_iva_->setToolTip(QStringLiteral("Distribución del valor del documento para el IVA"));
    // The button is also the context object of the connection, so the connection ends with the
    // button.
    QObject::connect(cb_iva_, &QPushButton::clicked, cb_iva_, [this] { of_iva(); });
    fila_periodo->addWidget(cb_iva_);
    columnas->addLayout(fila_periodo);

    // The rest of the window counts on these roles: dw_1 lists the period's documents, dw_2 holds
    // the single header row and dw_3 the lines.
    dw_1()->set_dataobject(QStringLiteral("d_documentos_del_periodo"));
    dw_2()->set_dataobject(QStringLiteral("d_documento_contable"));
    dw_3()->set_dataobject(QStringLiteral("d_lineas_de_documento"));
    columnas->addWidget(dw_1()->widget(), 3);
    columnas->addWidget(dw_2()->widget(), 0);
    // The header keeps a fixed height, so spare height goes to the list, the lines and the charges
    // in the proportion 3 : 3 : 1 of their stretch factors.
    dw_2()->widget()->setFixedHeight(rt::Units::to_px_y(270));
    columnas->addWidget(dw_3()->widget(), 3);

    // The lines' own bar, beside their totals.
    auto* fila_totales = new QHBoxLayout();
    cb_agregar_linea_ = new QPushButton(QStringLiteral("Agregar línea (F4)"), widget());
    cb_agregar_linea_->setObjectName(QStringLiteral("cb_agregar_linea"));
    cb_agregar_linea_->setToolTip(QStringLiteral("Agrega una línea al final del documento; también Tab o Enter en la última celda"));
    QObject::connect(cb_agregar_linea_, &QPushButton::clicked, cb_agregar_linea_, [this] { of_agregar_linea(); });
    cb_quitar_linea_ = new QPushButton(QStringLiteral("Quitar línea (Ctrl+Supr)"), widget());
    cb_quitar_linea_->setObjectName(QStringLiteral("cb_quitar_linea"));
    cb_quitar_linea_->setToolTip(QStringLiteral("Quita la línea actual del documento"));
    QObject::connect(cb_quitar_linea_, &QPushButton::clicked, cb_quitar_linea_, [this] { of_quitar_linea(); });
    fila_totales->addWidget(cb_agregar_linea_);
    fila_totales->addWidget(cb_quitar_linea_);
    fila_totales->addStretch();
    for (QLabel** l : {&st_total_debe_, &st_total_haber_, &st_diferencia_}) {
        *l = new QLabel(widget());
        fila_totales->addWidget(*l);
    }
    st_total_debe_->setObjectName(QStringLiteral("st_total_debe"));
    st_total_haber_->setObjectName(QStringLiteral("st_total_haber"));
    st_diferencia_->setObjectName(QStringLiteral("st_diferencia"));
    columnas->addLayout(fila_totales);

    st_aplicaciones_ = new QLabel(widget());
    st_aplicaciones_->setObjectName(QStringLiteral("st_aplicaciones"));
    columnas->addWidget(st_aplicaciones_);
    dw_aplicaciones_ = std::make_unique<rt::DataWindow>();
    dw_aplicaciones_->place_on(this);
    dw_aplicaciones_->set_dataobject(QStringLiteral("d_aplicaciones_de_documento"));
    columnas->addWidget(dw_aplicaciones_->widget(), 1);
    // Both stay hidden until of_cargar_aplicaciones finds a credit side for the document's type.
    st_aplicaciones_->setVisible(false);
    dw_aplicaciones_->widget()->setVisible(false);

    // Read aloud by what the user sees, never by their definitions' names.
    ddlb_periodo_->setAccessibleName(QStringLiteral("Período"));
    dw_1()->widget()->setAccessibleName(QStringLiteral("Documentos del período"));
    dw_2()->widget()->setAccessibleName(QStringLiteral("Encabezado del documento"));
    dw_3()->widget()->setAccessibleName(QStringLiteral("Líneas del documento"));
    dw_aplicaciones_->widget()->setAccessibleName(QStringLiteral("Cargos por aplicar"));
    st_total_debe_->setAccessibleName(QStringLiteral("Total del debe"));
    st_total_haber_->setAccessibleName(QStringLiteral("Total del haber"));
    st_diferencia_->setAccessibleName(QStringLiteral("Diferencia"));
    // Tab walks the window as it reads: the period, the document list, the header, the lines
    // with their buttons, the charges and then the bar.
    QList<QWidget*> orden = {ddlb_periodo_, cb_iva_, dw_1()->widget(), dw_2()->widget(), dw_3()->widget(),
                             cb_agregar_linea_, cb_quitar_linea_, dw_aplicaciones_->widget()};
    // A slot without a button gives null and is left out of the chain.
    for (int n = 1; n <= vo_botones::k_botones; ++n)
        if (QWidget* b = uo_botones_->boton(n))
            orden << b;
    // Each call links one pair, so the pairs have to be set in order for the whole sequence to
    // hold.
    for (qsizetype i = 1; i < orden.size(); ++i)
        QWidget::setTabOrder(orden[i - 1], orden[i]);
    // Decimals past the cents and figures too large are the grid's own refusals.
    dw_aplicaciones_->set_script(QStringLiteral("itemchanged"), [this](const rt::Args& a) {
        // The item events give the row, the column and the typed text as arguments 0, 1 and 2.
        const QString signo = signo_no_tomado(a.value(1).string_or(), a.value(2).string_or());
        // The reason is kept in is_error_item and the 1 returned below refuses the value; the
        // itemerror handler then shows that reason.
        if (!signo.isEmpty())
            is_error_item = dw_aplicaciones_->refusal(a.value(0).int_or(0), a.value(1).string_or(), a.value(2).string_or(), signo);
        return rt::Value(std::int32_t(is_error_item.isEmpty() ? 0 : 1));
    });

    QObject::connect(ddlb_periodo_, &QComboBox::currentIndexChanged, ddlb_periodo_, [this](int indice) {
        // Ignored while the window itself moves the combo, and also when the index is the one
        // already shown, so the same period is not loaded twice.
        if (ib_cargando || indice == ii_periodo)
            return;
        if (!resolver_cambios()) {
            // The user stayed with the pending edits, or saving them failed, so the combo goes
            // back to the period still on screen. The flag keeps this step back from being taken
            // as a new choice.
            ib_cargando = true;
            ddlb_periodo_->setCurrentIndex(ii_periodo);
            ib_cargando = false;
            return;
        }
        mostrar_periodo(indice);
    });

    dw_1()->set_script(QStringLiteral("rowfocuschanging"), [this](const rt::Args& a) {
        // While a list is being loaded its row changes are the window's own and need no question
        // about edits.
        if (ib_cargando || a.value(0).int_or(0) == a.value(1).int_or(0))
            return rt::Value(std::int32_t(0));
        // 1 stops the move to the other row, which happens when the user cancels or the save of
        // the pending edits fails.
        return rt::Value(std::int32_t(resolver_cambios() ? 0 : 1));
    });
    dw_1()->set_script(QStringLiteral("rowfocuschanged"), [this](const rt::Args& a) {
        const int fila = a.value(0).int_or(0);
        // mostrar_documento also moves the current row of the list, but with the flag up, so it
        // does not call itself again through this event.
        if (!ib_cargando && fila > 0)
            mostrar_documento(dw_1()->get_item_string(fila, u"id_documento_contable"));
        return rt::Value();
    });
    for (rt::DataWindow* dw : {dw_1(), dw_2(), dw_3()}) {
        // The three grids share one key handler, which must know whether it serves the lines: only
        // there do Ctrl+Supr and Tab past the last cell do something.
        const bool de_lineas = dw == dw_3();
        dw->set_script(QStringLiteral("key"), [this, de_lineas](const rt::Args& a) {
            return rt::Value(teclas_de_grilla(a.value(0).int_or(0), a.value(1).int_or(0), de_lineas));
        });
    }
    dw_3()->set_script(QStringLiteral("itemchanged"), [this](const rt::Args& a) {
        return rt::Value(lineas_itemchanged(a.value(0).int_or(0), a.value(1).string_or(), a.value(2).string_or()));
    });
    // Another type may pay from a bank account: the value follows the lines again.
    dw_2()->set_script(QStringLiteral("itemchanged"), [this](const rt::Args& a) {
        const QString columna = a.value(1).string_or();
        // The posted handlers read the type and the NIT back from the row, so they have to run
        // after this event is over and the value has been taken.
        if (columna.compare(QLatin1String("idf_tipo_de_documento"), Qt::CaseInsensitive) == 0)
            post_event(QStringLiteral("ue_totales"));
        if (columna.compare(QLatin1String("idf_tipo_de_documento"), Qt::CaseInsensitive) == 0
            || columna.compare(QLatin1String("nit"), Qt::CaseInsensitive) == 0)
            post_event(QStringLiteral("ue_aplicaciones"));
        // The name lookup runs at once, so it is given the typed text and does not read the NIT
        // from the row.
        if (columna.compare(QLatin1String("nit"), Qt::CaseInsensitive) == 0)
            nombre_del_nit(a.value(2).string_or().trimmed());
        return rt::Value(std::int32_t(0));
    });
    for (rt::DataWindow* dw : {dw_2(), dw_3(), dw_aplicaciones_.get()}) {
        dw->set_script(QStringLiteral("itemerror"), [this, dw](const rt::Args& a) {
            // "-" alone is no number: still the same refusal as any negative amount.
            const QString signo = signo_no_tomado(a.value(1).string_or(), a.value(2).string_or());
            // A reason already left by itemchanged is kept; this only fills in one for text that
            // did not get that far.
            if (is_error_item.isEmpty() && !signo.isEmpty())
                is_error_item = dw->refusal(a.value(0).int_or(0), a.value(1).string_or(), a.value(2).string_or(), signo);
            // Without a reason of the window's own, 0 leaves the error to the grid's handling.
            if (is_error_item.isEmpty())
                return rt::Value(std::int32_t(0));
            // The reason is taken out and cleared before the box opens, so a later error cannot
            // show an old text.
            const QString texto = std::exchange(is_error_item, QString());
            rt::message_box(QStringLiteral("Dato no válido"), texto, rt::Icon::Exclamation);
            return rt::Value(std::int32_t(1));
        });
        // Entering the header or the lines to edit them: the period may have closed meanwhile.
        for (const char* evento : {"clicked", "itemfocuschanged"})
            dw->set_script(QString::fromLatin1(evento), [this](const rt::Args&) {
                // revisar_periodo can load the document again, and doing that from inside a load
                // would nest one in the other.
                if (!ib_cargando)
                    revisar_periodo();
                return rt::Value();
            });
    }
}

rt::Value w_documentos_contables::open(const rt::Args& a)
{
    w_zudevirare_basesheet::open(a);
    // Read early, because the message object is shared by the whole application and a later call
    // may replace its string; of_iva, for one, gets a window's answer through it.
    const QString pedido = rt::Application::instance().message().string_parm;
    // When guardia_ cannot be taken the window closes before any data is read; past this point its
    // empresa() is the company of the queries below.
    if (!guardia_.tomar()) {
        close();
        return {};
    }
    set_tag(guardia_.titulo(k_titulo));
    set_title(tag());
    // The keyboard starts where the window starts to read: the period.
    ddlb_periodo_->setFocus();
    rt::Transaction* tr = qz::transaccion();
    // The grid of charges gets no transaction, because of_cargar_aplicaciones fills it row by row
    // instead of retrieving it.
    for (rt::DataWindow* dw : {dw_1(), dw_2(), dw_3()})
        dw->set_trans_object(tr);
    // The dropdown of types has rows of its own, so it needs its own transaction and its own
    // retrieve for this company.
    if (rt::DataStore* tipos = dw_2()->get_child(QStringLiteral("idf_tipo_de_documento"))) {
        tipos->set_trans_object(tr);
        tipos->retrieve({guardia_.empresa()});
    }
    if (!cargar_catalogos())
        return {};

    // A document asked for by its key: its period, and the document in it.
    if (!pedido.isEmpty()) {
        QString periodo;
        // The company is part of the condition, so a key of another company counts as not found. A
        // key whose period is not among those loaded also ends at the message below, and the
        // window opens as if none had been asked for.
        if (tr && tr->select_into(QStringLiteral("SELECT idf_periodo_mensual FROM documentos_contables "
                                                 "WHERE id_documento_contable = ? AND idf_empresa = ?"),
                                  {pedido, guardia_.empresa()}, {periodo})
                      == 0) {
            for (int i = 0; i < periodos_.size(); ++i)
                if (periodos_[i].id == periodo) {
                    mostrar_periodo(i, pedido);
                    return {};
                }
        }
        rt::message_box(k_titulo, QStringLiteral("No se encontró el documento."), rt::Icon::Exclamation);
    }
    mostrar_periodo(periodo_inicial());
    return {};
}

// Picks the period to open with, in this order: the open month of today, the last open month, the
// last month, the last entry of the list. Number 13 is passed over in the loop, so only the last
// fallback can reach it. With a list that ends in March, closed, and January and February open, a
// day in March gives February. An empty list gives -1, which mostrar_periodo shows as no document.
int w_documentos_contables::periodo_inicial() const
{
    const QDate hoy = rt::Clock::today();
    int ultimo_abierto = -1;
    int ultimo_mes = -1;
    for (int i = 0; i < periodos_.size(); ++i) {
        const Periodo& p = periodos_[i];
        if (p.correlativo == 13)
            continue;
        ultimo_mes = i;
        if (!p.abierto)
            continue;
        if (p.mes.year() == hoy.year() && p.mes.month() == hoy.month())
            return i;
        ultimo_abierto = i;
    }
    return ultimo_abierto >= 0 ? ultimo_abierto : ultimo_mes >= 0 ? ultimo_mes : int(periodos_.size()) - 1;
}

// Four queries share rc, where 0 is a row, 100 the end of the rows and -1 an error. A query opens
// only if the one before ended in 100, so an error skips the rest and is told once at the end. The
// maps filled here let the checks on accounts, VAT and bank value run without going back to the
// database.
bool w_documentos_contables::cargar_catalogos()
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr)
        return false;
    periodos_.clear();
    cuentas_.clear();
    // The order by year and number matters: periodo_inicial and of_recuperar take the last entry
    // as the latest period.
    rt::Statement periodos(*tr, QStringLiteral("SELECT m.id_periodo_mensual, m.nombre, m.periodo_abierto, m.mes, m.correlativo "
                                               "FROM periodos_mensuales m JOIN periodos_anuales a ON a.id_periodo_anual = m.idf_periodo_anual "
                                               "WHERE m.idf_empresa = ? ORDER BY a.ano, m.correlativo"));
    int rc = periodos.open({guardia_.empresa()});
    Periodo p;
    QString abierto;
    std::int16_t correlativo = 0;
    while (rc == 0 && (rc = periodos.fetch({p.id, p.nombre, abierto, p.mes, correlativo})) == 0) {
        // Only "S" counts as open.
        p.abierto = abierto == u"S";
        p.correlativo = correlativo;
        periodos_.append(p);
    }
    cuentas_de_iva_.clear();
    // The count of child accounts marks an account that groups others, which lineas_itemchanged
    // refuses in a line. An iva_fiscal of 'C' or 'D' puts the account among those that
    // iva_de_lineas adds up.
    rt::Statement cuentas(*tr, QStringLiteral("SELECT c.cuenta, c.id_cuenta_contable, c.nombre, "
                                              "(SELECT COUNT(*) FROM cuentas_contables h WHERE h.idf_cuenta_padre = c.id_cuenta_contable), "
                                              "IIF(c.iva_fiscal IN ('C', 'D'), 1, 0) FROM cuentas_contables c WHERE c.idf_empresa = ?"));
    if (rc == 100)
        rc = cuentas.open({guardia_.empresa()});
    QString numero;
    Cuenta c;
    std::int32_t hijas = 0;
    std::int16_t de_iva = 0;
    while (rc == 0 && (rc = cuentas.fetch({numero, c.id, c.nombre, hijas, de_iva})) == 0) {
        c.con_subcuentas = hijas > 0;
        // cuentas_ is keyed by the number the user types, cuentas_de_iva_ by the id that the lines
        // store.
        cuentas_.insert(numero, c);
        if (de_iva == 1)
            cuentas_de_iva_.insert(c.id);
    }
    tipos_de_iva_.clear();
    // Only types of the books 'C' and 'V' are kept, so a type missing from this map is one whose
    // documents go to no VAT book, and iva_de_lineas gives no value for it.
    rt::Statement tipos_de_iva(*tr, QStringLiteral("SELECT id_tipo_de_documento, libro, signo_iva, COALESCE(clase_sat, '') "
                                                   "FROM tipos_de_documento WHERE idf_empresa = ? AND libro IN ('C', 'V')"));
    if (rc == 100)
        rc = tipos_de_iva.open({guardia_.empresa()});
    QString id_tipo;
    TipoDeIva t;
    std::int16_t signo = 1;
    while (rc == 0 && (rc = tipos_de_iva.fetch({id_tipo, t.libro, signo, t.clase})) == 0) {
        t.signo = signo;
        tipos_de_iva_.insert(id_tipo, t);
    }
    cuentas_de_banco_.clear();
    // The join leaves only the types tied to a bank account, each with the ledger account of that
    // bank; for the others seguir_valor_bancario does nothing.
    rt::Statement bancos(*tr, QStringLiteral("SELECT t.id_tipo_de_documento, b.idf_cuenta_contable FROM tipos_de_documento t "
                                             "JOIN cuentas_bancarias b ON b.id_cuentabancaria = t.idf_cuentabancaria "
                                             "WHERE t.idf_empresa = ?"));
    if (rc == 100)
        rc = bancos.open({guardia_.empresa()});
    QString tipo;
    QString cuenta_del_banco;
    while (rc == 0 && (rc = bancos.fetch({tipo, cuenta_del_banco})) == 0)
        cuentas_de_banco_.insert(tipo, cuenta_del_banco);
    if (rc == -1) {
        rt::message_box(QStringLiteral("Error de base de datos"), rt::DbErrorText::for_user(*tr), rt::Icon::StopSign);
        return false;
    }
    // Filling a combo changes its current index by itself, and without the flag that would be
    // taken as the user choosing a period.
    ib_cargando = true;
    ddlb_periodo_->clear();
    for (const Periodo& periodo : std::as_const(periodos_))
        ddlb_periodo_->addItem(texto_del_periodo(periodo.nombre, periodo.abierto));
    // ii_periodo is a position in periodos_, which has just been rebuilt, so none is valid until
    // the caller shows a period.
    ii_periodo = -1;
    ddlb_periodo_->setCurrentIndex(-1);
    ib_cargando = false;
    return true;
}

QString w_documentos_contables::periodo() const { return ii_periodo >= 0 ? periodos_[ii_periodo].id : QString(); }

bool w_documentos_contables::periodo_abierto() const { return ii_periodo >= 0 && periodos_[ii_periodo].abierto; }

// Asks for an open period, a document on screen, new or stored, and one that is neither annulled
// nor half of a reversal pair. It goes by the last known state of the period, which
// revisar_periodo brings up to date.
bool w_documentos_contables::editable() const
{
    return periodo_abierto() && (ib_nuevo || !is_documento.isEmpty()) && !ib_anulado && !ib_en_reversion;
}

// Loads the period's list and shows the document asked for, or the first one when none is asked.
// An index of -1, an empty list or a document that is not in it leaves the window without a
// document. What is on screen is replaced without asking, so pending edits have to be settled
// before the call.
void w_documentos_contables::mostrar_periodo(int indice, const QString& documento)
{
    ib_cargando = true;
    ii_periodo = indice;
    ddlb_periodo_->setCurrentIndex(indice);
    dw_1()->reset();
    if (indice >= 0)
        dw_1()->retrieve({periodos_[indice].id, guardia_.empresa()});
    ib_cargando = false;
    const int fila = documento.isEmpty() ? (dw_1()->row_count() > 0 ? 1 : 0) : fila_de_documento(documento);
    if (fila > 0)
        mostrar_documento(dw_1()->get_item_string(fila, u"id_documento_contable"));
    else
        vaciar_documento();
}

// Rows count from 1, so 0 means the document is not in the list.
int w_documentos_contables::fila_de_documento(const QString& llave) const
{
    for (int fila = 1; fila <= dw_1()->row_count(); ++fila)
        if (dw_1()->get_item_string(fila, u"id_documento_contable") == llave)
            return fila;
    return 0;
}

// Loads the header and the lines by key, derives the state flags from the header, and applies the
// state and the totals at the end, since aplicar_estado reads those flags.
void w_documentos_contables::mostrar_documento(const QString& llave)
{
    is_documento = llave;
    ib_nuevo = false;
    // The earlier value is put back instead of false, so that a load begun inside another does not
    // lower the flag too soon.
    const bool cargando = std::exchange(ib_cargando, true);
    dw_2()->retrieve({llave, guardia_.empresa()});
    dw_3()->retrieve({llave});
    ib_cargando = cargando;
    ib_anulado = dw_2()->get_item_string(1, u"estado_del_documento") == u"N";
    // A document reversed by another carries idf_reversion, and the reversal itself carries
    // idf_documento_revertido. Either one sets ib_en_reversion, and with it the document becomes
    // read-only.
    ib_revertido = !dw_2()->get_item_string(1, u"idf_reversion").isEmpty();
    ib_en_reversion = ib_revertido || !dw_2()->get_item_string(1, u"idf_documento_revertido").isEmpty();
    // Kept for of_salvar, which checks a NIT only when it differs from this one.
    is_nit_guardado = dw_2()->get_item_string(1, u"nit").trimmed();
    // Passing false brings the value in line with the lines without counting it as an edit, so a
    // document that was only looked at does not ask to be saved.
    if (!ib_anulado && !ib_en_reversion)
        seguir_valor_bancario(false);
    // Must follow the retrieve of the header, since it reads the type and the NIT from there.
    of_cargar_aplicaciones();
    const int fila = fila_de_documento(llave);
    dw_1()->select_row(0, false);
    if (fila > 0) {
        dw_1()->select_row(fila, true);
        // Moving the current row fires the list's row events, which would load this same document
        // again; the flag holds them back.
        if (dw_1()->get_row() != fila) {
            ib_cargando = true;
            dw_1()->set_row(fila);
            dw_1()->scroll_to_row(fila);
            ib_cargando = false;
        }
    }
    aplicar_estado();
    actualizar_totales();
}

// Both the key and ib_nuevo have to go, because editable() takes either of them as a document on
// screen.
void w_documentos_contables::vaciar_documento()
{
    is_documento.clear();
    ib_nuevo = false;
    ib_anulado = false;
    ib_revertido = false;
    ib_en_reversion = false;
    dw_2()->reset();
    dw_3()->reset();
    of_cargar_aplicaciones();
    aplicar_estado();
    actualizar_totales();
}

// Turns the flags into the status text, the enabled buttons and the read-only grids, so it has to
// run after any change to the period, the document or those flags.
void w_documentos_contables::aplicar_estado()
{
    const bool abierto = periodo_abierto();
    const bool con_documento = ib_nuevo || !is_documento.isEmpty();
    // The first reason that holds is the one shown. ib_revertido has to come before
    // ib_en_reversion, which is also set for a reversed document and would give it the text of the
    // reversal.
    st_estado_->setText(ii_periodo < 0 ? QStringLiteral("La empresa no tiene períodos.")
                        : !abierto     ? QStringLiteral("Período cerrado: sus documentos solo se pueden consultar.")
                        : ib_anulado   ? QStringLiteral("Documento anulado: solo se puede consultar.")
                        : ib_revertido ? QStringLiteral("Documento revertido: solo se puede consultar; su reversión lo deja sin efecto.")
                        : ib_en_reversion ? QStringLiteral("Reversión de otro documento: solo se puede consultar.")
                                          : QString());
    const auto habilitar = [this](int boton, bool si) {
        if (u_boton_imagen* b = uo_botones_->boton(boton))
            b->set_habilitado(si);
    };
    // A new document needs just an open period, while saving needs editable(). Deleting is allowed
    // for an annulled document too, and the recover and help buttons are not touched.
    habilitar(k_nuevo, abierto);
    habilitar(k_salvar, editable());
    // The pair of a reversal cancels out only whole: neither of the two goes alone.
    habilitar(k_borrar, abierto && con_documento && !ib_en_reversion);
    for (QPushButton* b : {cb_iva_, cb_agregar_linea_, cb_quitar_linea_})
        b->setEnabled(editable());
    proteger(!editable());
}

// Asks the database for the period's state, which may have changed since it was read. Only a
// difference from the remembered state brings a refresh, and a failed read keeps that state. The
// answer is whether the period is open afterwards; without a period or a connection it is false.
bool w_documentos_contables::revisar_periodo()
{
    rt::Transaction* tr = qz::transaccion();
    if (ii_periodo < 0 || !tr)
        return false;
    QString abierto;
    if (tr->select_into(QStringLiteral("SELECT periodo_abierto FROM periodos_mensuales WHERE id_periodo_mensual = ?"),
                        {periodos_[ii_periodo].id}, {abierto})
            == 0
        && (abierto == u"S") != periodos_[ii_periodo].abierto)
        of_refrescar();
    return periodo_abierto();
}

// The VAT books list the party by the document's own name: a known NIT brings the catalog's
// name, and a name already typed is left as it is.
void w_documentos_contables::nombre_del_nit(const QString& nit)
{
    if (nit.isEmpty() || dw_2()->row_count() < 1 || !dw_2()->get_item_string(1, u"nombre").trimmed().isEmpty())
        return;
    rt::Transaction* tr = qz::transaccion();
    if (!tr)
        return;
    rt::Statement nombres(*tr, QStringLiteral("SELECT nombre FROM clientes_y_proveedores WHERE idf_empresa = ? AND nit = ?"));
    QString nombre;
    // An unknown NIT or a blank name in the catalog changes nothing. A name found is set like any
    // edit, so it is saved with the document.
    if (nombres.open({guardia_.empresa(), nit}) == 0 && nombres.fetch({nombre}) == 0 && !nombre.trimmed().isEmpty())
        dw_2()->set_item(1, u"nombre", nombre.trimmed());
}

// Brings the states of the periods and the list up to date without losing what is being typed. The
// states are read whole into a map first, so a failed read leaves the window exactly as it was.
void w_documentos_contables::of_refrescar()
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr || ii_periodo < 0)
        return;
    rt::Statement estados(*tr, QStringLiteral("SELECT id_periodo_mensual, periodo_abierto FROM periodos_mensuales WHERE idf_empresa = ?"));
    QHash<QString, bool> abiertos;
    int rc = estados.open({guardia_.empresa()});
    QString id;
    QString abierto;
    while (rc == 0 && (rc = estados.fetch({id, abierto})) == 0)
        abiertos.insert(id, abierto == u"S");
    if (rc == -1)
        return;
    ib_cargando = true;
    for (int i = 0; i < periodos_.size(); ++i) {
        Periodo& p = periodos_[i];
        // A period missing from the answer keeps the state it had. The entries are rewritten in
        // place rather than rebuilt, so ii_periodo still points to the same period.
        p.abierto = abiertos.value(p.id, p.abierto);
        ddlb_periodo_->setItemText(i, texto_del_periodo(p.nombre, p.abierto));
    }
    dw_1()->retrieve({periodo(), guardia_.empresa()});
    dw_1()->select_row(0, false);
    if (const int fila = is_documento.isEmpty() ? 0 : fila_de_documento(is_documento); fila > 0) {
        dw_1()->select_row(fila, true);
        dw_1()->set_row(fila);
    }
    ib_cargando = false;
    // What the user typed stays on screen; a document without pending edits is read again.
    const bool pendiente =
        dw_2()->modified_count() + dw_3()->modified_count() + dw_3()->deleted_count() + dw_aplicaciones_->modified_count() > 0;
    // Without pending edits the document is read again, and if it is no longer in the list the
    // period is shown from its first document.
    if (!ib_nuevo && !pendiente) {
        if (is_documento.isEmpty() || fila_de_documento(is_documento) == 0)
            mostrar_periodo(ii_periodo);
        else
            mostrar_documento(is_documento);
        return;
    }
    // With edits pending only the state is applied: if the period has closed, the typed data stays
    // visible but can no longer be changed.
    aplicar_estado();
}

// For a type tied to a bank account, the header's value becomes the net movement of that account
// in the lines, without its sign. Two lines on the bank account with 100.00 and 50.00 in haber
// give a net of -150.00 and a value of 150.00. como_cambio tells whether the new value counts as
// an edit to be saved.
void w_documentos_contables::seguir_valor_bancario(bool como_cambio)
{
    const QString cuenta = cuentas_de_banco_.value(dw_2()->get_item_string(1, u"idf_tipo_de_documento"));
    if (cuenta.isEmpty() || dw_2()->row_count() < 1)
        return;
    rt::Decimal neto = 0;
    for (int fila = 1; fila <= dw_3()->row_count(); ++fila)
        if (dw_3()->get_item_string(fila, u"idf_cuenta_contable") == cuenta)
            neto += dw_3()->get_item_decimal(fila, u"debe").value_or(0) - dw_3()->get_item_decimal(fila, u"haber").value_or(0);
    const rt::Decimal valor = neto.sign() < 0 ? -neto : neto;
    // A net of zero leaves the typed value alone, and an equal value is not written again, so the
    // header is not marked as changed for nothing.
    if (valor.is_zero() || dw_2()->get_item_decimal(1, u"valor") == valor)
        return;
    dw_2()->set_item(1, u"valor", valor);
    // reset_update clears the marks of the whole header and not just of this column, so false is
    // only for a header just loaded, with nothing typed yet.
    if (!como_cambio)
        dw_2()->reset_update();
}

// Adds debe minus haber over the lines on VAT accounts and has iva_del_libro turn the sum into the
// book's figure, by the type's book and sign. No value means that the type belongs to neither VAT
// book, which is not the same as a VAT of zero.
std::optional<rt::Decimal> w_documentos_contables::iva_de_lineas() const
{
    const auto t = tipos_de_iva_.constFind(dw_2()->row_count() > 0 ? dw_2()->get_item_string(1, u"idf_tipo_de_documento") : QString());
    if (t == tipos_de_iva_.constEnd())
        return std::nullopt;
    rt::Decimal movido = 0;
    for (int fila = 1; fila <= dw_3()->row_count(); ++fila)
        if (cuentas_de_iva_.contains(dw_3()->get_item_string(fila, u"idf_cuenta_contable")))
            movido += dw_3()->get_item_decimal(fila, u"debe").value_or(0) - dw_3()->get_item_decimal(fila, u"haber").value_or(0);
    return qz::EscritorDeDocumentos::iva_del_libro(movido, t->libro, t->signo);
}

void w_documentos_contables::seguir_iva_de_lineas()
{
    if (dw_2()->row_count() < 1)
        return;
    // A type outside the VAT books gets 0, so the VAT of a type chosen earlier does not stay in
    // the header.
    const rt::Decimal iva = iva_de_lineas().value_or(rt::Decimal(0));
    if (dw_2()->get_item_decimal(1, u"iva") != iva)
        dw_2()->set_item(1, u"iva", iva);
}

bool w_documentos_contables::iva_de_acuerdo()
{
    const std::optional<rt::Decimal> de_lineas = iva_de_lineas();
    if (!de_lineas)
        return true;
    using Escritor = qz::EscritorDeDocumentos;
    const auto parte = [this](const char16_t* columna) { return dw_2()->get_item_decimal(1, columna).value_or(0); };
    const rt::Decimal partes[] = {parte(u"bienes"), parte(u"servicios"), parte(u"combustibles"), parte(u"importaciones")};
    // Class FPEQ sets the rate to 0 without looking it up, so the split holds no VAT and what the
    // lines move beyond the tolerance is asked about.
    const bool pequeno = tipos_de_iva_.value(dw_2()->get_item_string(1, u"idf_tipo_de_documento")).clase == u"FPEQ";
    const std::optional<rt::Decimal> tasa = pequeno ? rt::Decimal(0) : f_tasa_de_iva(k_clave_de_tasas);
    // Without a rate there is nothing to compare with, and the save goes on.
    if (!tasa)
        return true;
    // Each taxable part holds its VAT; the cents each part rounds are no disagreement.
    rt::Decimal de_partes = 0;
    rt::Decimal gravado = 0;
    rt::Decimal holgura = 0;
    for (const rt::Decimal& p : partes) {
        if (p.is_zero())
            continue;
        gravado += p;
        de_partes += (p * *tasa / (rt::Decimal(100) + *tasa)).round(2);
        // Each part in use adds one cent of tolerance because each is rounded on its own: three
        // parts allow 0.03. Parts at zero were skipped above and add none.
        holgura += rt::Decimal::from_scaled(1, 2);
    }
    const rt::Decimal diferencia = *de_lineas - de_partes;
    if ((diferencia.sign() < 0 ? -diferencia : diferencia) <= holgura)
        return true;
    const QString porque = pequeno ? QStringLiteral("una factura de pequeño contribuyente no lleva IVA")
                                   : QStringLiteral("el %1 % incluido en bienes, servicios, combustibles e importaciones, que suman %2")
                                         .arg(tasa->normalized().to_string(), Escritor::monto(gravado));
    // Only Yes, answered as 1, lets the save continue; any other answer makes of_salvar stop
    // before writing.
    return rt::message_box(QStringLiteral("IVA del documento"),
                           QStringLiteral("Las líneas del documento mueven %1 de IVA en las cuentas de IVA, pero su distribución del IVA "
                                          "lleva %2 (%3).\n\nLos libros de IVA tomarán el IVA de las líneas, %1. "
                                          "¿Desea guardarlo así?")
                               .arg(Escritor::monto(*de_lineas), Escritor::monto(de_partes), porque),
                           rt::Icon::Question, rt::Buttons::YesNo, 2)
        == 1;
}

// Covers the three grids that take typing; the list in dw_1 is not switched here.
void w_documentos_contables::proteger(bool solo_lectura)
{
    const QString valor = solo_lectura ? QStringLiteral("yes") : QStringLiteral("no");
    dw_2()->modify(QStringLiteral("datawindow.readonly=") + valor);
    dw_3()->modify(QStringLiteral("datawindow.readonly=") + valor);
    dw_aplicaciones_->modify(QStringLiteral("datawindow.readonly=") + valor);
}

// Empty amounts count as 0. The difference is debe minus haber, so 100.00 against 120.00 gives
// -20.00.
void w_documentos_contables::actualizar_totales()
{
    rt::Decimal debe = 0;
    rt::Decimal haber = 0;
    for (int fila = 1; fila <= dw_3()->row_count(); ++fila) {
        debe += dw_3()->get_item_decimal(fila, u"debe").value_or(0);
        haber += dw_3()->get_item_decimal(fila, u"haber").value_or(0);
    }
    using Escritor = qz::EscritorDeDocumentos;
    st_total_debe_->setText(QStringLiteral("Debe: ") + Escritor::monto(debe));
    st_total_haber_->setText(QStringLiteral("Haber: ") + Escritor::monto(haber));
    st_diferencia_->setText(QStringLiteral("Diferencia: ") + Escritor::monto(debe - haber));
}

// accept_text first moves the text of the cell being edited into its row, or a value just typed
// would not count as a change. A document that is not editable reports no changes, so leaving it
// asks nothing.
bool w_documentos_contables::of_hay_cambios()
{
    if (!editable())
        return false;
    dw_2()->accept_text();
    dw_3()->accept_text();
    dw_aplicaciones_->accept_text();
    return dw_2()->modified_count() + dw_3()->modified_count() + dw_3()->deleted_count() + dw_aplicaciones_->modified_count() > 0;
}

// Being const, it does not take the text of the cell being edited, so it counts only what is
// already in the rows. The null checks let it be asked before the grids exist.
bool w_documentos_contables::has_unsaved_changes() const
{
    return (ib_nuevo || !is_documento.isEmpty()) && dw_2() && dw_3()
        && dw_2()->modified_count() + dw_3()->modified_count() + dw_3()->deleted_count()
                + (dw_aplicaciones_ ? dw_aplicaciones_->modified_count() : 0)
            > 0;
}

bool w_documentos_contables::resolver_cambios()
{
    if (!of_hay_cambios())
        return true;
    // 1 goes on only if the save worked, 2 goes on without saving, and anything else stays. After
    // a 2 the edits remain in the grids until the caller loads something over them or closes the
    // window.
    switch (rt::message_box(k_titulo, k_pregunta, rt::Icon::Question, rt::Buttons::YesNoCancel, 3)) {
    case 1: return of_salvar() == 1;
    case 2: return true;
    default: return false;
    }
}

std::int32_t w_documentos_contables::of_nuevo()
{
    // The period comes first, as no question about edits is needed if no document can be added.
    // Once revisar_periodo has answered true, ii_periodo is a valid position for the line below.
    if (!revisar_periodo() || !resolver_cambios())
        return -1;
    const Periodo& p = periodos_[ii_periodo];
    is_documento.clear();
    ib_nuevo = true;
    ib_anulado = false;
    ib_revertido = false;
    ib_en_reversion = false;
    dw_2()->reset();
    dw_3()->reset();
    is_nit_guardado.clear();
    // Read again with the header empty, so the charges of the document shown before go away.
    of_cargar_aplicaciones();
    aplicar_estado();
    dw_2()->insert_row(0);
    // The period's own date for period 13, else today when it falls in the period's month.
    const QDate hoy = rt::Clock::today();
    // On 15 March a new document in March is dated the 15th, while one in February of that year is
    // dated 1 February.
    const bool hoy_en_periodo = hoy.year() == p.mes.year() && hoy.month() == p.mes.month();
    dw_2()->set_item(1, u"fecha", p.correlativo == 13 ? p.mes : hoy_en_periodo ? hoy : QDate(p.mes.year(), p.mes.month(), 1));
    // The offered date is no change of the user's: an untouched new document closes without asking.
    dw_2()->set_item_status(1, {}, rt::DwBufferKind::Primary, rt::DwRowStatus::New);
    // One line is offered ready to type in; of_salvar skips it if it stays blank.
    agregar_linea();
    dw_1()->select_row(0, false);
    actualizar_totales();
    dw_2()->set_row(1);
    dw_2()->set_column(QStringLiteral("idf_tipo_de_documento"));
    dw_2()->set_focus();
    return 1;
}

// insert_row(0) adds the row at the end and gives its number. The keyboard focus is left to the
// caller, because of_nuevo wants it in the header and of_agregar_linea in the lines.
void w_documentos_contables::agregar_linea()
{
    const int fila = dw_3()->insert_row(0);
    dw_3()->set_row(fila);
    dw_3()->scroll_to_row(fila);
    dw_3()->set_column(QStringLiteral("cuenta"));
}

std::int32_t w_documentos_contables::of_agregar_linea()
{
    // Both tests are needed: the period may be open while the document itself is annulled or part
    // of a reversal.
    if (!revisar_periodo() || !editable())
        return -1;
    // The cell being typed is taken before the last line is judged blank, and a value that is
    // refused stops the new line.
    if (dw_3()->accept_text() < 0)
        return -1;
    // A last line still blank is where the new one would go.
    const int ultima = dw_3()->row_count();
    const bool en_blanco = ultima > 0 && dw_3()->get_item_string(ultima, u"idf_cuenta_contable").isEmpty()
        && dw_3()->get_item_string(ultima, u"descripcion").isEmpty()
        && dw_3()->get_item_decimal(ultima, u"debe").value_or(0).is_zero()
        && dw_3()->get_item_decimal(ultima, u"haber").value_or(0).is_zero();
    if (en_blanco) {
        dw_3()->set_row(ultima);
        dw_3()->set_column(QStringLiteral("cuenta"));
    } else {
        agregar_linea();
    }
    dw_3()->set_focus();
    return 1;
}

std::int32_t w_documentos_contables::of_quitar_linea()
{
    const int fila = dw_3()->get_row();
    if (!revisar_periodo() || !editable() || fila < 1)
        return -1;
    // A stored line taken out stays counted in deleted_count(), so the removal is a change to save
    // even if no cell was edited.
    dw_3()->delete_row(fila);
    post_event(QStringLiteral("ue_totales"));
    dw_3()->set_focus();
    return 1;
}

// Checks the header, the lines, a repeated invoice, the VAT and the applications in that order,
// and only then writes. The three writes share one transaction, committed when all have succeeded.
// Returns 1 when saved, 0 when the document is not editable, and -1 when a check, the user or the
// database stops it.
std::int32_t w_documentos_contables::of_salvar()
{
    if (!editable())
        return 0;
    // The checks below read only the rows, so the text still in a cell of any of the three grids
    // has to be taken first.
    if (dw_2()->accept_text() == -1 || dw_3()->accept_text() == -1 || dw_aplicaciones_->accept_text() == -1)
        return -1;
    // Repeated here because the posted ue_totales may not have run yet after the last amount was
    // typed.
    seguir_valor_bancario(true);
    // Shows the reason and gives -1, so that a check can return it directly.
    const auto rechazar = [](const QString& texto) {
        rt::message_box(QStringLiteral("No se guardó el documento"), texto, rt::Icon::Exclamation);
        return -1;
    };
    using Escritor = qz::EscritorDeDocumentos;
    // is_documento is empty for a new document. After escribir the key to use is the one in d, not
    // is_documento, which changes only when the document is shown again.
    Escritor::Documento d{
        .id_documento_contable = is_documento,
        .idf_empresa = guardia_.empresa(),
        .idf_periodo_mensual = periodo(),
        .idf_tipo_de_documento = dw_2()->get_item_string(1, u"idf_tipo_de_documento"),
        .fecha = dw_2()->get_item_date(1, u"fecha").value_or(QDate()),
        .numero = dw_2()->get_item_string(1, u"numero"),
        .descripcion = dw_2()->get_item_string(1, u"descripcion"),
        .usuario = qz::gs_usuario,
    };
    if (d.idf_tipo_de_documento.isEmpty())
        return rechazar(QStringLiteral("Escoja el tipo de documento."));
    if (!d.fecha.isValid())
        return rechazar(QStringLiteral("Escriba la fecha del documento."));
    // A NIT kept from before is left as it is; one typed now must be valid.
    const QString nit = dw_2()->get_item_string(1, u"nit").trimmed();
    if (!nit.isEmpty() && nit != is_nit_guardado && !f_nit_valido(nit))
        return rechazar(f_nit_no_valido(nit));
    for (int fila = 1; fila <= dw_3()->row_count(); ++fila) {
        Escritor::Linea l{
            .idf_cuenta_contable = dw_3()->get_item_string(fila, u"idf_cuenta_contable"),
            .descripcion = dw_3()->get_item_string(fila, u"descripcion"),
            .debe = dw_3()->get_item_decimal(fila, u"debe").value_or(0),
            .haber = dw_3()->get_item_decimal(fila, u"haber").value_or(0),
        };
        // A line left blank is no line.
        if (l.idf_cuenta_contable.isEmpty() && l.descripcion.isEmpty() && l.debe.is_zero() && l.haber.is_zero())
            continue;
        // The number in the message is the row as seen on screen, since fila also counts the blank
        // lines that are skipped.
        if (l.idf_cuenta_contable.isEmpty())
            return rechazar(QStringLiteral("La línea %1 no tiene cuenta.").arg(fila));
        d.lineas.append(l);
    }
    rt::Transaction* tr = qz::transaccion();
    if (!tr)
        return rechazar(QStringLiteral("No conectado"));
    // A supplier's invoice saved twice counts its VAT twice in the purchases book: asked first.
    // The window shows no series: a stored document keeps the one it has.
    QString serie;
    // A new document has no stored series to look up. Only an error of -1 stops the save; a row
    // that is not found goes on with the series empty.
    if (!d.id_documento_contable.isEmpty()
        && tr->select_into(QStringLiteral("SELECT serie FROM documentos_contables WHERE id_documento_contable = ?"), {d.id_documento_contable},
                           {serie})
               == -1)
        return rechazar(Escritor::respuesta_de_la_base(*tr));
    QString repetida;
    // The text returned is an error and refuses the save. A match comes back in repetida instead,
    // and is put to the user as a question.
    if (const QString e = Escritor(*tr).compra_repetida(d.idf_empresa, d.id_documento_contable, d.idf_tipo_de_documento, serie, d.numero,
                                                        nit, &repetida);
        !e.isEmpty())
        return rechazar(e);
    if (!repetida.isEmpty()
        && rt::message_box(QStringLiteral("Documento repetido"),
                           QStringLiteral("Ya está en los libros %1, del mismo tipo, número y NIT %2.\n\nSi guarda este también, su IVA "
                                          "se contará dos veces en el libro de compras. ¿Desea guardarlo?")
                               .arg(repetida, nit),
                           rt::Icon::Question, rt::Buttons::YesNo, 2)
               != 1)
        return -1;
    // This question and those of aplicaciones_a_guardar come before the first write, so no written
    // rows are held while the user decides.
    if (!iva_de_acuerdo())
        return -1;
    QList<qz::EscritorDeAplicaciones::Aplicacion> aplicaciones;
    if (!aplicaciones_a_guardar(*tr, &aplicaciones))
        return -1;
    // Other stations saving into the period go first: while this save waits its turn the
    // window says so, with the seconds waited, and offers to cancel it.
    std::unique_ptr<QProgressDialog> espera;
    bool cancelado = false;
    QString error;
    {
        // The block ends the life of aviso right after escribir. Its callback holds references to
        // espera and cancelado, so it must not outlive them. Returning true keeps waiting and
        // false gives up.
        const qz::ReintentoPorConflicto::Aviso aviso([&] {
            const std::int64_t ms = qz::ReintentoPorConflicto::esperando_ms();
            // A short wait shows nothing: 400 ms pass without a dialog, while 2500 ms are shown as
            // "2 s".
            if (!espera && ms < 1000)
                return true;
            if (!espera) {
                espera = std::make_unique<QProgressDialog>(QString(), QStringLiteral("Cancelar"), 0, 0, widget());
                espera->setWindowTitle(QStringLiteral("Por favor espere"));
                // Events are processed while the save is still running, so the dialog has to keep
                // the user out of the application's other windows until it ends.
                espera->setWindowModality(Qt::ApplicationModal);
                espera->setMinimumDuration(0);
                espera->show();
            }
            if (ms > 0)
                espera->setLabelText(QStringLiteral("%1 (%2 s)").arg(qz::ReintentoPorConflicto::mensaje_de_espera()).arg(ms / 1000));
            // The save runs on the window's own thread, so without this the dialog would not be
            // painted and a click on its button would not be noticed.
            QCoreApplication::processEvents();
            // Once cancelled it stays cancelled, whatever a later call of the callback finds.
            cancelado = cancelado || espera->wasCanceled();
            return !cancelado;
        });
        error = Escritor(*tr).escribir(d);
    }
    espera.reset();
    // Only when the write failed: a cancel that arrives after escribir has succeeded does not undo
    // the document.
    if (cancelado && !error.isEmpty())
        error = QStringLiteral("Se canceló la espera: el documento no se guardó.");
    // These columns are written by a second statement, after escribir, because its WHERE needs the
    // document's key. It belongs to the same transaction, so a failure here also takes back the
    // document.
    if (error.isEmpty()) {
        QStringList asignaciones;
        rt::Args valores;
        // asignaciones and valores grow in step, as the n-th "?" takes the n-th value; the two
        // values of the WHERE therefore go in last.
        for (const QString& columna : columnas_del_iva()) {
            asignaciones += columna + QStringLiteral(" = ?");
            valores += dw_2()->get_item_decimal(1, columna).value_or(0);
        }
        asignaciones += QStringLiteral("importacion_o_exportacion = ?");
        const QString bandera = dw_2()->get_item_string(1, u"importacion_o_exportacion");
        // An empty text goes as an empty rt::Value and not as a string without characters; nit and
        // nombre below follow the same rule.
        valores += bandera.isEmpty() ? rt::Value() : rt::Value(bandera);
        asignaciones += QStringLiteral("nit = ?");
        valores += nit.isEmpty() ? rt::Value() : rt::Value(nit);
        asignaciones += QStringLiteral("nombre = ?");
        const QString nombre = dw_2()->get_item_string(1, u"nombre").trimmed();
        valores += nombre.isEmpty() ? rt::Value() : rt::Value(nombre);
        valores += d.id_documento_contable;
        valores += d.idf_empresa;
        if (tr->execute(QStringLiteral("UPDATE documentos_contables SET ") + asignaciones.join(QStringLiteral(", "))
                            + QStringLiteral(" WHERE id_documento_contable = ? AND idf_empresa = ?"),
                        valores)
            != 0)
            error = qz::EscritorDeDocumentos::respuesta_de_la_base(*tr);
    }
    // The key comes from d because is_documento is still empty when a new document is being saved.
    if (error.isEmpty())
        error = qz::EscritorDeAplicaciones(*tr).escribir(credito(d.id_documento_contable), aplicaciones, qz::gs_usuario);
    if (error.isEmpty() && tr->commit() != 0)
        error = qz::EscritorDeDocumentos::respuesta_de_la_base(*tr);
    // Whichever step failed, including the commit, the rollback takes back all the writes. The
    // grids are not reset, so the user can correct what was typed and save again.
    if (!error.isEmpty()) {
        tr->rollback();
        rechazar(error);
        // Refused because the period closed meanwhile: it turns read-only now.
        revisar_periodo();
        return -1;
    }
    rt::log_info(QStringLiteral("Guardó el documento %1 (No. %2) de %3, empresa %4")
                     .arg(d.numero).arg(d.secuencia_mes_fiscal).arg(ddlb_periodo_->currentText(), d.idf_empresa));
    const QString llave = d.id_documento_contable;
    // The list is read again to include the saved document, and the flag keeps its row events from
    // loading another one meanwhile.
    ib_cargando = true;
    dw_1()->retrieve({periodo(), guardia_.empresa()});
    ib_cargando = false;
    // Reads back what was stored, which leaves the grids without pending edits and turns a new
    // document into a stored one, so a second save updates it instead of adding another.
    mostrar_documento(llave);
    qz::f_juntar_movimientos(*tr, guardia_.empresa());
    // Told after the commit and after this window has read its own document again, so whoever
    // reads the books on this notice finds the change stored.
    f_avisar_cambio_en_libros(guardia_.empresa());
    return 1;
}

// Returns 1 when the document was deleted or an unsaved one was dropped, 0 when the user declines,
// and -1 on an error or with nothing to delete.
std::int32_t w_documentos_contables::of_borrar()
{
    if (!revisar_periodo())
        return -1;
    if (is_documento.isEmpty()) {
        // A new document not saved yet goes without asking: nothing of it is stored.
        if (ib_nuevo)
            mostrar_periodo(ii_periodo);
        return ib_nuevo ? 1 : -1;
    }
    // The number for the question and the log comes from the list, and is empty if the document is
    // not in it.
    const int fila = fila_de_documento(is_documento);
    const QString numero = fila > 0 ? dw_1()->get_item_string(fila, u"secuencia_mes_fiscal") : QString();
    if (rt::message_box(k_titulo, QStringLiteral("¿Desea borrar el documento %1 del período?").arg(numero), rt::Icon::Question,
                        rt::Buttons::YesNo, 2)
        != 1)
        return 0;
    rt::Transaction* tr = qz::transaccion();
    if (!tr)
        return -1;
    // The deletion and its commit share one error path: either failure rolls back and leaves the
    // document on screen.
    QString error = qz::EscritorDeDocumentos(*tr).borrar(guardia_.empresa(), is_documento);
    if (error.isEmpty() && tr->commit() != 0)
        error = qz::EscritorDeDocumentos::respuesta_de_la_base(*tr);
    if (!error.isEmpty()) {
        tr->rollback();
        rt::message_box(QStringLiteral("No se borró el documento"), error, rt::Icon::Exclamation);
        return -1;
    }
    rt::log_info(QStringLiteral("Borró el documento No. %1 de %2, empresa %3").arg(numero, ddlb_periodo_->currentText(), guardia_.empresa()));
    // The deleted document cannot be shown again, so the period is loaded anew and starts at its
    // first document.
    mostrar_periodo(ii_periodo);
    qz::f_juntar_movimientos(*tr, guardia_.empresa());
    f_avisar_cambio_en_libros(guardia_.empresa());
    return 1;
}

// Reads the catalogs, the list and the document again, returning to the same period and document
// where they still exist.
std::int32_t w_documentos_contables::of_recuperar()
{
    if (!resolver_cambios())
        return 0;
    // Both are set aside first: cargar_catalogos rebuilds periodos_ and clears ii_periodo, from
    // which periodo() gets its answer.
    const QString periodo_actual = periodo();
    const QString documento_actual = is_documento;
    if (!cargar_catalogos())
        return -1;
    // If the period is gone the last one is shown; with an empty list this is -1, which
    // mostrar_periodo accepts.
    int indice = int(periodos_.size()) - 1;
    for (int i = 0; i < periodos_.size(); ++i)
        if (periodos_[i].id == periodo_actual)
            indice = i;
    mostrar_periodo(indice, documento_actual);
    return 1;
}

// Returns 1 when the key has been dealt with here and 0 to leave it to the grid.
std::int32_t w_documentos_contables::teclas_de_grilla(int tecla, int banderas, bool de_lineas)
{
    // Ctrl+N, F11, F4 and F6 are the window's own (k_teclas), from any control.
    if (!de_lineas || !editable())
        return 0;
    if (tecla == rt::Keyboard::Delete && (banderas & rt::Keyboard::FlagControl)) {
        of_quitar_linea();
        return 1;
    }
    // A minus typed stays in the amount until the cell is left, and is refused then with
    // the rest of what was typed, for the user to correct.
    const QString columna = dw_3()->get_column_name();
    // Past the last cell of the last line: a new line, as F4.
    const bool adelante = (tecla == rt::Keyboard::Tab && !(banderas & rt::Keyboard::FlagShift)) || tecla == rt::Keyboard::Enter;
    if (adelante && dw_3()->get_row() == dw_3()->row_count() && columna.compare(QLatin1String("haber"), Qt::CaseInsensitive) == 0) {
        of_agregar_linea();
        return 1;
    }
    return 0;
}

// Judges one typed cell of a line: 0 takes it, 1 refuses it with the reason in is_error_item for
// the itemerror handler. For an account it also fills the id and the name that go with the number.
std::int32_t w_documentos_contables::lineas_itemchanged(int fila, const QString& columna, const QString& dato)
{
    if (columna.compare(QLatin1String("cuenta"), Qt::CaseInsensitive) == 0) {
        const QString numero = dato.trimmed();
        // Clearing the number has to clear the id and the name as well, or the line would be saved
        // with the account it had before.
        if (numero.isEmpty()) {
            dw_3()->set_item(fila, u"idf_cuenta_contable", rt::Value());
            dw_3()->set_item(fila, u"nombre", rt::Value());
            return 0;
        }
        const auto c = cuentas_.constFind(numero);
        if (c == cuentas_.constEnd()) {
            is_error_item = QStringLiteral("La cuenta %1 no existe en la empresa.").arg(numero);
            return 1;
        }
        if (c->con_subcuentas) {
            is_error_item = QStringLiteral("La cuenta %1 tiene subcuentas: escoja una de ellas.").arg(numero);
            return 1;
        }
        // The id, not the typed number, is what of_salvar writes and what the sums of VAT and bank
        // value compare.
        dw_3()->set_item(fila, u"idf_cuenta_contable", c->id);
        dw_3()->set_item(fila, u"nombre", c->nombre);
        return 0;
    }
    if (es_monto(columna)) {
        // Text that is no number, a misplaced comma, decimals past the cents or a figure too
        // large are the grid's own refusals, before this.
        const QString signo = signo_no_tomado(columna, dato);
        if (!signo.isEmpty()) {
            is_error_item = dw_3()->refusal(fila, columna, dato, signo);
            return 1;
        }
        post_event(QStringLiteral("ue_totales"));
    }
    return 0;
}

// Gathers from the header what EscritorDeAplicaciones needs about the document that settles the
// charges. Without a header row the texts are empty, and a missing exchange rate counts as 1.
qz::EscritorDeAplicaciones::Credito w_documentos_contables::credito(const QString& llave) const
{
    return {
        .id_documento_contable = llave,
        .idf_empresa = guardia_.empresa(),
        .idf_tipo_de_documento = dw_2()->row_count() > 0 ? dw_2()->get_item_string(1, u"idf_tipo_de_documento") : QString(),
        .nit = dw_2()->row_count() > 0 ? dw_2()->get_item_string(1, u"nit").trimmed() : QString(),
        .moneda = dw_2()->row_count() > 0 ? dw_2()->get_item_string(1, u"idf_moneda") : QString(),
        .tasa = dw_2()->row_count() > 0 ? dw_2()->get_item_decimal(1, u"tasa_de_cambio").value_or(rt::Decimal(1)) : rt::Decimal(1),
    };
}

// Rebuilds the charges for the type and NIT now in the header. The old rows go first, and with
// them the amounts typed there and not saved.
void w_documentos_contables::of_cargar_aplicaciones()
{
    rt::Transaction* tr = qz::transaccion();
    dw_aplicaciones_->reset();
    qz::EscritorDeAplicaciones::Credito c = credito(is_documento);
    // Empty when the type has no credit side or there is no connection; aplicaciones_a_guardar
    // later goes by this same field.
    is_lado_cxx = tr ? qz::EscritorDeAplicaciones(*tr).lado_de_credito(c.idf_empresa, c.idf_tipo_de_documento) : QString();
    const bool visible = !is_lado_cxx.isEmpty();
    st_aplicaciones_->setVisible(visible);
    dw_aplicaciones_->widget()->setVisible(visible);
    // Past this point tr is not null, since without a connection the side is empty and the method
    // ends here.
    if (!visible)
        return;
    const QString quien = is_lado_cxx == u"P" ? QStringLiteral("del proveedor") : QStringLiteral("del cliente");
    if (c.nit.isEmpty()) {
        st_aplicaciones_->setText(QStringLiteral("Aplicaciones: escriba el NIT para ver los cargos abiertos %1.").arg(quien));
        return;
    }
    QString error;
    const auto cargos = qz::EscritorDeAplicaciones(*tr).cargos(c, &error);
    // A failed reading is told in the label and leaves the grid empty, apart from the case of a
    // NIT with no open charges.
    if (!error.isEmpty()) {
        st_aplicaciones_->setText(QStringLiteral("Aplicaciones: ") + error);
        return;
    }
    st_aplicaciones_->setText(cargos.isEmpty() ? QStringLiteral("Aplicaciones: el NIT %1 no tiene cargos abiertos %2.").arg(c.nit, quien)
                                               : QStringLiteral("Aplicaciones a los cargos abiertos %1 (NIT %2):").arg(quien, c.nit));
    for (const auto& cargo : cargos) {
        const int fila = dw_aplicaciones_->insert_row(0);
        dw_aplicaciones_->set_item(fila, u"idf_documento_aplicado", cargo.id_documento_contable);
        dw_aplicaciones_->set_item(fila, u"documento", cargo.documento);
        dw_aplicaciones_->set_item(fila, u"fecha", cargo.fecha);
        dw_aplicaciones_->set_item(fila, u"moneda", cargo.moneda);
        dw_aplicaciones_->set_item(fila, u"saldo", cargo.saldo);
        dw_aplicaciones_->set_item(fila, u"aplicado", cargo.aplicado);
        dw_aplicaciones_->set_item(fila, u"sobreaplicacion", QString::fromLatin1(cargo.sobreaplicacion ? "S" : "N"));
    }
    // Filling the rows marks them as changed; after this only what the user types counts as
    // pending.
    dw_aplicaciones_->reset_update();
}

// Collects the amounts other than zero, each with its mark of exceeding the charge's balance.
// False means that the user declined one and the save must stop. Without a credit side, or with
// the grid hidden, the list is empty and the save goes on.
bool w_documentos_contables::aplicaciones_a_guardar(rt::Transaction& tr, QList<qz::EscritorDeAplicaciones::Aplicacion>* out)
{
    out->clear();
    if (is_lado_cxx.isEmpty() || !dw_aplicaciones_->widget()->isVisible())
        return true;
    qz::EscritorDeAplicaciones escritor(tr);
    qz::EscritorDeAplicaciones::Credito c = credito(is_documento);
    // A header without a currency is taken to be in the company's own, so that the conversion
    // below has one to start from.
    if (c.moneda.isEmpty())
        c.moneda = escritor.moneda_de_empresa(c.idf_empresa);
    for (int fila = 1; fila <= dw_aplicaciones_->row_count(); ++fila) {
        const rt::Decimal valor = dw_aplicaciones_->get_item_decimal(fila, u"aplicado").value_or(0);
        if (valor.is_zero())
            continue;
        qz::EscritorDeAplicaciones::Cargo cargo{.moneda = dw_aplicaciones_->get_item_string(fila, u"moneda")};
        // The grid has no exchange rate for the charge, so it is read by the charge's key; when it
        // cannot be read, 1 is used.
        if (tr.select_into(QStringLiteral("SELECT tasa_de_cambio FROM documentos_contables WHERE id_documento_contable = ?"),
                           {dw_aplicaciones_->get_item_string(fila, u"idf_documento_aplicado")}, {cargo.tasa})
            != 0)
            cargo.tasa = 1;
        // The balance is in the charge's currency, so the amount is converted to it before the two
        // are compared.
        const rt::Decimal base = qz::EscritorDeAplicaciones::en_moneda_del_cargo(c, cargo, valor);
        const rt::Decimal saldo = dw_aplicaciones_->get_item_decimal(fila, u"saldo").value_or(0);
        // Confirmed once, it is not asked again.
        bool sobre = dw_aplicaciones_->get_item_string(fila, u"sobreaplicacion") == u"S";
        // With both in the same currency, 120.00 against a balance of 100.00 asks, while exactly
        // 100.00 does not.
        if (base > saldo && !sobre) {
            using Escritor = qz::EscritorDeDocumentos;
            if (rt::message_box(QStringLiteral("Sobreaplicación"),
                                QStringLiteral("El monto aplicado a %1 (%2) excede su saldo (%3). ¿Desea registrarlo como sobreaplicación?")
                                    .arg(dw_aplicaciones_->get_item_string(fila, u"documento"), Escritor::monto(base), Escritor::monto(saldo)),
                                rt::Icon::Question, rt::Buttons::YesNo, 2)
                != 1)
                return false;
            sobre = true;
        }
        // The amount goes as it was typed; the converted figure serves only for the comparison and
        // the question.
        out->append({dw_aplicaciones_->get_item_string(fila, u"idf_documento_aplicado"), valor, sobre});
    }
    return true;
}

// Opens the VAT split window for this document and returns the text it leaves in the application's
// message, or an empty text when the split cannot be opened. The window is given the header
// DataWindow itself, not a copy.
QString w_documentos_contables::of_iva()
{
    if (!revisar_periodo() || !editable() || dw_2()->row_count() < 1)
        return {};
    // A line's amount still being typed counts in the VAT the window shows beside the split.
    if (dw_2()->accept_text() == -1 || dw_3()->accept_text() == -1)
        return {};
    seguir_iva_de_lineas();
    dw_2()->set_row(1);
    structdef_parametros_iva parametros;
    parametros.dw_documento = dw_2();
    const std::optional<rt::Decimal> forma = dw_2()->get_item_decimal(1, u"forma_del_iva");
    // A header without a form of VAT leaves the parameter at the value the structure starts with.
    if (forma)
        parametros.forma_iva = std::int16_t(forma->to_int64().value_or(0));
    parametros.clave_de_tasas = k_clave_de_tasas;
    // parametros is a local passed by its address, so this relies on open_response not returning
    // before the other window has closed. The message is read right after, before anything else
    // can replace its string.
    rt::Window::open_response(QStringLiteral("w_iva_de_documento"), rt::Value(&parametros), this);
    return rt::Application::instance().message().string_parm;
}

// 0 lets the window close and 1 keeps it open, as when the user cancels or the save of the pending
// edits fails.
rt::Value w_documentos_contables::closequery(const rt::Args&)
{
    return rt::Value(std::int32_t(resolver_cambios() ? 0 : 1));
}

RT_REGISTER_CLASS(w_documentos_contables);
