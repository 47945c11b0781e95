/*
 * Runs typed SQL on a database connection of the console's own and shows the outcome in a log and
 * a result grid. The text is cut at semicolons, and the first word of each statement picks a
 * query, a guarded change, the end of the transaction or a command of the console itself. UPDATE,
 * DELETE and ALTER run only while their switch is on, and a success marks changes as pending,
 * which closequery reads before letting the window go. The connection is made in open, ahead of
 * the base class's own opening; without it the methods that reach the database return -1.
 */
#include "sqlconsole/w_sql_commander.h"

#include "app/globals.h"
#include "core/Application.h"
#include "core/FunctionRegistry.h"
#include "core/Log.h"
#include "core/Registration.h"
#include "db/Transaction.h"
#include "dw/DwRetriever.h"
#include "dw/view/DataWindow.h"
#include "services/f_derechos_en_menu.h"
#include "win/Keyboard.h"
#include "win/MessageBox.h"
#include "win/ResizeWatcher.h"
#include "win/RoundRectangle.h"
#include "win/Units.h"
#include "win/WindowKeys.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

namespace {

// Function key codes run on from F1, so F1 + 7 is F8 and F1 + 8 is F9.
constexpr int k_f8 = rt::Keyboard::F1 + 7;
constexpr int k_f9 = rt::Keyboard::F1 + 8;
constexpr std::int32_t k_rojo = 255;          // RGB (255, 0, 0)
constexpr std::int32_t k_fondo_lampara = 12632256; // silver: the lamp's own colour, off
constexpr int k_lado_lampara = 14;            // pixels

// From any control of the console, as its buttons say; the key guide lists them from here.
constexpr rt::WindowKey k_teclas[] = {
    {k_f9, "ue_tecla_ejecutar", "Ejecutar lo escrito"},
    {k_f8, "ue_tecla_limpiar", "Vaciar lo escrito"},
};
// The event names in k_teclas are tied to the define_event calls in the constructor by text alone,
// so a change to one needs the same change in the other.
const rt::WindowKeys::Registration k_registro_de_teclas("w_sql_commander", "Ventana de comandos SQL", k_teclas);

// The program's log keeps what the console did, for support.
void registrar(const QString& linea) { rt::log_info(QStringLiteral("Comandos SQL: ") + linea); }

QString llamar_texto(const char* funcion, const rt::Args& args)
{
    return rt::FunctionRegistry::instance().call(QString::fromLatin1(funcion), args).to_string();
}

QString recortar(const QString& texto) { return llamar_texto("f_recortar_texto", {texto}); }

// The runtime's Trim: blanks only, line breaks stay.
QString sin_blancos(const QString& texto)
{
    // fin is one past the last character kept. For "  a b " inicio stops at 2 and fin at 5, so
    // mid(2, 3) gives "a b". A text of blanks ends with inicio equal to fin and gives an empty
    // result.
    qsizetype inicio = 0, fin = texto.size();
    while (inicio < fin && texto[inicio] == u' ')
        ++inicio;
    while (fin > inicio && texto[fin - 1] == u' ')
        --fin;
    return texto.mid(inicio, fin - inicio);
}

// f_obtener_token takes the token out of the text it is given.
QString obtener_token(QString& texto, const QString& separador)
{
    // The call changes the argument list, not texto, so the remainder is copied back from slot 0.
    // Without that a second call would start again from the same text.
    rt::Args args = {texto, separador};
    const QString token = rt::FunctionRegistry::instance().call_by_ref(QStringLiteral("f_obtener_token"), args).to_string();
    texto = args.value(0).to_string();
    return token;
}

// listar joins these lines into one statement. The closing semicolon ends it, so of_ejecutar finds
// nothing left over after the query.
const QStringList& lineas_de_tablas()
{
    static const QStringList lineas = {
        QStringLiteral("SELECT DISTINCT"),
        QStringLiteral("    table_name  AS Tabla"),
        QStringLiteral("FROM"),
        QStringLiteral("    v_tablas"),
        QStringLiteral("WHERE"),
        QStringLiteral("    table_name NOT LIKE '%$%' AND"),
        QStringLiteral("    table_name NOT LIKE '%V_TABLAS%' AND"),
        QStringLiteral("    table_name NOT LIKE '%PBCAT%'"),
        QStringLiteral("ORDER BY"),
        QStringLiteral("    table_name;"),
    };
    return lineas;
}

// Keeps the three filters of the table list, but drops DISTINCT and sorts by field_position within
// each table, so fields come out in their own sequence.
const QStringList& lineas_de_campos()
{
    static const QStringList lineas = {
        QStringLiteral("SELECT"),
        QStringLiteral("    table_name  AS Tabla,"),
        QStringLiteral("    field_name AS Campo,"),
        QStringLiteral("    field_type  AS Tipo"),
        QStringLiteral("FROM"),
        QStringLiteral("    v_tablas"),
        QStringLiteral("WHERE"),
        QStringLiteral("    table_name NOT LIKE '%$%' AND"),
        QStringLiteral("    table_name NOT LIKE '%V_TABLAS%'   AND"),
        QStringLiteral("    table_name NOT LIKE '%PBCAT%' "),
        QStringLiteral("ORDER BY"),
        QStringLiteral("    table_name, field_position;"),
    };
    return lineas;
}

} // namespace

// One row per switch: the option word names the flag, the caption and the lamp.
struct w_sql_commander::Interruptor {
    // Must stay in capitals: it is compared with a word that segunda_palabra has already
    // upper-cased. It is also the first part of the caption text.
    const char* palabra;
    // Pointers to members, not to objects, let one static table serve any console window. Label
    // and lamp go through their getters, so they are looked up at the time of use, after
    // create_controls has made them.
    bool w_sql_commander::*bandera;
    QLabel* (w_sql_commander::*rotulo)() const;
    rt::RoundRectangle* (w_sql_commander::*lampara)() const;
};

// Answers null for a word that is not in the table, which the callers turn into a syntax message.
// The result points into a static table, so it stays valid and is not the caller's to delete.
const w_sql_commander::Interruptor* w_sql_commander::interruptor(const QString& palabra)
{
    static const Interruptor tabla[] = {
        {"UPDATE", &w_sql_commander::ib_update, &w_sql_commander::st_update, &w_sql_commander::rr_update},
        {"DELETE", &w_sql_commander::ib_delete, &w_sql_commander::st_delete, &w_sql_commander::rr_delete},
        {"ALTER", &w_sql_commander::ib_alter, &w_sql_commander::st_alter, &w_sql_commander::rr_alter},
        {"DEBUG", &w_sql_commander::ib_debug, &w_sql_commander::st_debug, &w_sql_commander::rr_debug},
    };
    for (const Interruptor& i : tabla)
        if (palabra == QLatin1String(i.palabra))
            return &i;
    return nullptr;
}

// Returned by reference, so of_enable and of_disable write the window's own flag through it.
bool& w_sql_commander::bandera(const Interruptor& i) { return this->*i.bandera; }
QLabel* w_sql_commander::rotulo(const Interruptor& i) const { return (this->*i.rotulo)(); }
rt::RoundRectangle* w_sql_commander::lampara(const Interruptor& i) const { return (this->*i.lampara)(); }

w_sql_commander::w_sql_commander()
{
    set_class_name(QStringLiteral("w_sql_commander"));
    set_tag(QStringLiteral("Comandos SQL"));
    define_event(QStringLiteral("open"), &w_sql_commander::open);
    define_event(QStringLiteral("closequery"), &w_sql_commander::closequery);
    define_event(QStringLiteral("close"), &w_sql_commander::close_event);
    define_event(QStringLiteral("ue_registrar_hoja"), &w_sql_commander::ue_registrar_hoja);
    // Also defined as an event so that teclas_de_ejecucion can post it by name.
    define_event(QStringLiteral("of_limpiar_texto"), [this](const rt::Args&) { return rt::Value(of_limpiar_texto()); });
    // Each key event passes its own key code, so the shared handler knows which one fired even if
    // the key is already up by then.
    define_event(QStringLiteral("ue_tecla_ejecutar"), [this](const rt::Args&) { return teclas_de_ejecucion(k_f9); });
    define_event(QStringLiteral("ue_tecla_limpiar"), [this](const rt::Args&) { return teclas_de_ejecucion(k_f8); });
}

w_sql_commander::~w_sql_commander() = default;

void w_sql_commander::create_controls()
{
    w_zudevirare_basesheet::create_controls();
    QWidget* w = widget();
    set_title(tag());

    const auto nuevo_boton = [w](const char* nombre, const QString& texto) {
        auto* b = new QPushButton(texto, w);
        b->setObjectName(QString::fromLatin1(nombre));
        return b;
    };
    const auto nuevo_rotulo = [w](const char* nombre, const QString& texto) {
        auto* l = new QLabel(texto, w);
        l->setObjectName(QString::fromLatin1(nombre));
        return l;
    };
    const auto nueva_lampara = [w](const char* nombre) {
        auto* r = new rt::RoundRectangle(w);
        r->setObjectName(QString::fromLatin1(nombre));
        r->setFixedSize(k_lado_lampara, k_lado_lampara);
        r->set_fill_color(k_fondo_lampara);
        r->set_line_color(r->fill_color()); // the off look: one plain shape
        return r;
    };
    pb_execute_ = nuevo_boton("pb_execute", QStringLiteral("Ejecutar (F9)"));
    pb_save_as_ = nuevo_boton("pb_save_as", QStringLiteral("Guardar como…"));
    pb_previo_ = nuevo_boton("pb_previo", QStringLiteral("◀ Anterior"));
    pb_siguiente_ = nuevo_boton("pb_siguiente", QStringLiteral("Siguiente ▶"));
    mle_mensaje_ = new QPlainTextEdit(w);
    mle_mensaje_->setObjectName(QStringLiteral("mle_mensaje"));
    mle_mensaje_->setReadOnly(true);
    mle_mensaje_->setMaximumHeight(110);
    st_update_ = nuevo_rotulo("st_update", QStringLiteral("UPDATE disabled"));
    st_delete_ = nuevo_rotulo("st_delete", QStringLiteral("DELETE disabled"));
    pb_tablas_ = nuevo_boton("pb_tablas", QStringLiteral("Tablas"));
    pb_1_ = nuevo_boton("pb_1", QStringLiteral("Tablas y campos"));
    pb_limpiar_ = nuevo_boton("pb_limpiar", QStringLiteral("Limpiar (F8)"));
    st_debug_ = nuevo_rotulo("st_debug", QStringLiteral("DEBUG disabled"));
    st_alter_ = nuevo_rotulo("st_alter", QStringLiteral("ALTER disabled"));
    rr_update_ = nueva_lampara("rr_update");
    rr_delete_ = nueva_lampara("rr_delete");
    rr_debug_ = nueva_lampara("rr_debug");
    rr_alter_ = nueva_lampara("rr_alter");
    // Hidden until they have something to act on: of_select shows the save button once a query has
    // run, and of_historial_agregar shows the history pair at the first run.
    for (QPushButton* b : {pb_save_as_, pb_previo_, pb_siguiente_})
        b->hide();

    // The input: one row, one column of several lines.
    rt::DataWindow& entrada = *dw_2();
    entrada.widget()->setObjectName(QStringLiteral("dw_2"));
    entrada.set_dataobject(QStringLiteral("d_sql_texto"));
    // This row is the only one the input gets. Other methods read and write row 1 of texto without
    // checking that it is there.
    entrada.insert_row(0);
    entrada.set_row(1);
    entrada.set_column(QStringLiteral("texto"));
    // The one cell fills the control, whatever size the window gives it: measured on the area
    // the rows are drawn in, which takes its size after the control's.
    rt::ResizeWatcher::watch(entrada.canvas() ? entrada.canvas()->viewport() : entrada.widget(), [this] {
        rt::DataWindow& dw = *dw_2();
        const QWidget* area = dw.canvas() ? dw.canvas()->viewport() : dw.widget();
        // A few pixels short of the area: a cell that does not fit whole in it gets no edit, and
        // one a pixel too big would bring the scroll bars that make it not fit.
        const int ancho = std::max(200, rt::Units::from_px_x(area->width() - 4));
        // The lower bounds, 80 here and 200 for the width, cover an area that has no real size
        // yet: at 0 pixels the subtraction gives a negative number, and the cell would have no
        // usable height.
        const int alto = std::max(80, rt::Units::from_px_y(area->height() - 4));
        // The detail band and the cell get the same height, so the one row fills the area from top
        // to bottom.
        dw.modify(QStringLiteral("datawindow.detail.height=%1 texto.width=%2 texto.height=%3").arg(alto).arg(ancho).arg(alto));
    });
    dw_1()->widget()->setObjectName(QStringLiteral("dw_1"));
    dw_3()->set_visible(false);

    QObject::connect(pb_execute_, &QPushButton::clicked, pb_execute_, [this] { pb_execute_clicked(); });
    QObject::connect(pb_save_as_, &QPushButton::clicked, pb_save_as_, [this] { pb_save_as_clicked(); });
    // Both history buttons share one handler; the argument is the step, -1 towards older texts and
    // 1 towards newer ones.
    QObject::connect(pb_previo_, &QPushButton::clicked, pb_previo_, [this] { pb_historial_clicked(-1); });
    QObject::connect(pb_siguiente_, &QPushButton::clicked, pb_siguiente_, [this] { pb_historial_clicked(1); });
    QObject::connect(pb_tablas_, &QPushButton::clicked, pb_tablas_, [this] { listar(lineas_de_tablas()); });
    QObject::connect(pb_1_, &QPushButton::clicked, pb_1_, [this] { listar(lineas_de_campos()); });
    QObject::connect(pb_limpiar_, &QPushButton::clicked, pb_limpiar_, [this] { pb_limpiar_clicked(); });

    // Input and buttons on top, the switches under them, then the log and the result grid.
    auto* botones = new QVBoxLayout;
    for (QPushButton* b : {pb_execute_, pb_limpiar_, pb_previo_, pb_siguiente_, pb_tablas_, pb_1_, pb_save_as_})
        botones->addWidget(b);
    botones->addStretch();
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(entrada.widget(), 1);
    arriba->addLayout(botones);
    auto* interruptores = new QHBoxLayout;
    const std::pair<rt::RoundRectangle*, QLabel*> pares[] = {
        {rr_update_, st_update_}, {rr_delete_, st_delete_}, {rr_alter_, st_alter_}, {rr_debug_, st_debug_}};
    for (const auto& [r, l] : pares) {
        interruptores->addWidget(r);
        interruptores->addWidget(l);
        interruptores->addSpacing(18);
    }
    interruptores->addStretch();
    auto* todo = new QVBoxLayout(w);
    // Spare height is shared 2 to 3 between the input and the result grid. The switches and the
    // log, placed between them, have no stretch of their own.
    todo->addLayout(arriba, 2);
    todo->addLayout(interruptores);
    todo->addWidget(mle_mensaje_);
    todo->addWidget(dw_1()->widget(), 3);
    resize(4600, 2600);
}

rt::Value w_sql_commander::open(const rt::Args& args)
{
    // The base class's open runs only with a working connection. After a failure itr_consola is
    // still null, so closequery asks nothing and close_event has nothing to roll back.
    if (!conectar()) {
        close();
        return {};
    }
    return w_zudevirare_basesheet::open(args);
}

// Passes three gates in turn: the user's rights, a live program connection, and a connection of
// the console's own. Each failure tells the user why and returns false, which makes open close the
// window.
bool w_sql_commander::conectar()
{
    const rt::Value codigo = rt::FunctionRegistry::instance().call(QStringLiteral("f_derecho_del_usuario"),
                                                                   {qz::gs_empresa, qz::gs_usuario});
    // A null code is passed on as "no value", kept apart from a code that is an empty text.
    const QStringList negadas =
        qz_rutinas_restringidas(codigo.is_null() ? std::nullopt : std::optional<QString>(codigo.to_string()), qz::gs_usuario);
    if (negadas.contains(QStringLiteral("of_habilitar_sql"), Qt::CaseInsensitive)) {
        rt::message_box(QStringLiteral("Alerta"),
                        QStringLiteral("La ventana de comandos SQL solo está disponible para usuarios sin restricciones"),
                        rt::Icon::Exclamation);
        return false;
    }
    // A connection of its own: the console's changes wait for its own COMMIT, apart from the
    // program's work on gn_conexion.
    const rt::Transaction* programa = qz::transaccion();
    // Checked first because the program's connection supplies the settings for the new one.
    if (!programa || !programa->is_connected()) {
        rt::message_box(QStringLiteral("Error"), QStringLiteral("No hay conexión con la base de datos"), rt::Icon::StopSign);
        return false;
    }
    auto propia = std::make_unique<rt::Transaction>();
    // Same server settings and login, but a separate transaction object: a ROLLBACK typed here
    // cannot undo the program's work, nor can the program's COMMIT confirm what was done here.
    propia->dbms = programa->dbms;
    propia->dbparm = programa->dbparm;
    propia->database = programa->database;
    propia->user_id = programa->user_id;
    propia->db_pass = programa->db_pass;
    propia->role = programa->role;
    propia->lock_timeout = programa->lock_timeout;
    if (propia->connect() != 0) {
        rt::message_box(QStringLiteral("Error"),
                        QStringLiteral("No se pudo abrir la conexión de la ventana de comandos SQL:\r\n") + propia->sql_err_text(),
                        rt::Icon::StopSign);
        return false;
    }
    // Handed over only after connect succeeded, so a non-null itr_consola means the connection was
    // opened. On the failure path above the local pointer frees the object.
    itr_consola = std::move(propia);
    return true;
}

rt::Value w_sql_commander::closequery(const rt::Args&)
{
    // Returning 0 lets the window close and 1 keeps it open. With nothing pending, or no
    // connection, there is nothing to ask.
    if (!ib_cambios_pendientes || !itr_consola)
        return rt::Value(std::int32_t(0));
    const int respuesta =
        rt::message_box(QStringLiteral("Confirme"),
                        QStringLiteral("Hay cambios sin confirmar en la ventana de comandos SQL. ¿Desea confirmarlos (COMMIT)?"),
                        rt::Icon::Question, rt::Buttons::YesNoCancel, 3);
    // Yes is 1, No is 2, and anything else counts as Cancel, which is also the default button. A
    // failed commit keeps the window open with the pending flag still set, so the user can try
    // again or choose to discard.
    if (respuesta == 1) {
        if (itr_consola->commit() != 0) {
            rt::message_box(QStringLiteral("Error de SQL"), itr_consola->sql_err_text(), rt::Icon::StopSign);
            return rt::Value(std::int32_t(1));
        }
        ib_cambios_pendientes = false;
    } else if (respuesta == 2) {
        itr_consola->rollback();
        ib_cambios_pendientes = false;
    } else {
        return rt::Value(std::int32_t(1));
    }
    return rt::Value(std::int32_t(0));
}

rt::Value w_sql_commander::close_event(const rt::Args& args)
{
    w_zudevirare_basesheet::close_event(args);
    // The transaction is missing when conectar failed, hence the first test. The grid is detached
    // before the connection ends because of_select gave it a bare pointer to this transaction.
    if (itr_consola && itr_consola->is_connected()) {
        // Nothing left here was confirmed: a disconnect would commit it.
        dw_1()->set_trans_object(nullptr);
        itr_consola->rollback();
        itr_consola->disconnect();
    }
    return {};
}

rt::Value w_sql_commander::ue_registrar_hoja(const rt::Args&)
{
    enfocar_entrada();
    ib_update = false;
    ib_delete = false;
    return {};
}

// --- the controls' scripts

rt::Value w_sql_commander::teclas_de_ejecucion(int tecla)
{
    // The posted call runs later, when the window may already be closed. The weak reference is
    // tested then, before the captured this is used.
    rt::WeakRef<rt::Window> yo(this);
    // A key counts if it is the event's own or is held down at this moment, so with F8 and F9
    // pressed together one call can post both actions.
    if (tecla == k_f9 || rt::Keyboard::is_down(k_f9))
        rt::Application::post([yo, this] {
            // Goes through the button rather than straight to the handler, so the key does the
            // same as the mouse, and nothing happens while the button is disabled.
            if (yo)
                pb_execute_->click();
        });
    if (tecla == k_f8 || rt::Keyboard::is_down(k_f8))
        post_event(QStringLiteral("of_limpiar_texto"));
    return {};
}

void w_sql_commander::pb_execute_clicked()
{
    // What the input's edit shows, accepted or not; with no edit open, what the input holds.
    rt::DataWindow& entrada = *dw_2();
    of_ejecutar(entrada.editor() ? entrada.get_text() : entrada.get_item_string(1, u"texto"));
    // Back to the input once the run is over, since a click on the button had taken the focus
    // away.
    enfocar_entrada();
}

void w_sql_commander::enfocar_entrada()
{
    // Into the cell's edit itself, so that typing goes there at once.
    dw_2()->set_focus();
    // There may be no edit open; the focus then stays on the control as a whole.
    if (QWidget* edit = dw_2()->editor())
        edit->setFocus(Qt::OtherFocusReason);
}

void w_sql_commander::pb_historial_clicked(int paso)
{
    // Positions start at 1, list indexes at 0. With 3 texts and position 3, a step of -1 gives 2
    // and shows is_historial[1]; a step of 1 gives 4 and is ignored. An empty history rejects both
    // steps, as 0 - 1 is below 1 and 0 + 1 is above the size.
    const int destino = ii_posicion_historial + paso;
    if (destino < 1 || destino > is_historial.size())
        return;
    ii_posicion_historial = std::int16_t(destino);
    poner_texto(is_historial[destino - 1]);
}

void w_sql_commander::listar(const QStringList& lineas)
{
    // The query is written into the input and run from there, so it enters the history and can be
    // edited like typed text.
    poner_texto(lineas.join(QStringLiteral("\r\n")));
    // Posted, not called, so the click on the listing button is finished before the run starts.
    // The weak reference drops the run if the window has gone by then.
    rt::WeakRef<rt::Window> yo(this);
    rt::Application::post([yo, this] {
        if (yo)
            pb_execute_->click();
    });
}

// Empties the stored value and the open edit as well, unlike of_limpiar_texto, and then the result
// grid. The log, the history and the switches are left alone.
void w_sql_commander::pb_limpiar_clicked()
{
    poner_texto(QString());
    dw_2()->set_text(QString());
    dw_1()->set_dataobject(QString());
}

void w_sql_commander::pb_save_as_clicked()
{
    // With no rows in the grid the button does nothing, so no save is started for an empty result.
    if (dw_1()->row_count() != 0)
        dw_1()->save_as();
}

void w_sql_commander::poner_texto(const QString& texto)
{
    // What was typed is taken in first, as leaving the input for the button does.
    dw_2()->accept_text();
    dw_2()->set_item(1, u"texto", texto);
}

// --- the interpreter

std::int16_t w_sql_commander::of_ejecutar(const QString& texto)
{
    // The whole text is recorded once, before anything runs, so a text that fails can be called
    // back and corrected.
    of_historial_agregar(texto);
    QString resto = texto;
    // Each call takes one statement off the front of resto. "A;B;" gives A, then B, then an empty
    // statement with nothing left, and the loop ends quietly. "A;;B" gives A and then an empty one
    // while B is still in resto, so B is not run and the log says so.
    for (QString sentencia = of_siguiente_sentencia(resto); !sin_blancos(sentencia).isEmpty();
         sentencia = of_siguiente_sentencia(resto)) {
        // The flag is read again for each statement, so ENABLE DEBUG in the text brings up the
        // question from the next statement on. No is the default, and it skips this one statement,
        // not the rest of the run.
        if (!ib_debug || rt::message_box(QStringLiteral("Ejecutar"), sentencia, rt::Icon::Question, rt::Buttons::YesNo, 2) == 1)
            of_comando(sentencia);
    }
    // An empty statement ends the run; say so when it left text behind.
    if (!resto.trimmed().isEmpty())
        of_log(QStringLiteral("Sentencia vacía: no se ejecutó el resto del texto"));
    return 1;
}

// Returns the text up to the first semicolon outside single quotes and leaves the remainder in
// texto. From "UPDATE t SET a = 'x;y'; COMMIT" it returns "UPDATE t SET a = 'x;y'" and leaves "
// COMMIT", whose leading blank goes at the next call. The semicolon itself belongs to neither
// part.
QString w_sql_commander::of_siguiente_sentencia(QString& texto)
{
    texto = sin_blancos(texto);
    QString sentencia;
    bool en_comillas = false;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        // Each quote flips the state, so a doubled quote inside a literal flips it twice and the
        // text after it still counts as quoted.
        if (c == u'\'')
            en_comillas = !en_comillas;
        else if (c == u';' && !en_comillas) {
            texto = texto.mid(i + 1);
            return sentencia;
        }
        sentencia += c;
    }
    // The last statement needs no semicolon. Clearing the text makes the next call return an empty
    // statement, which ends the loop in of_ejecutar.
    texto.clear();
    return sentencia;
}

// Answers 1 whatever the statement did, and of_ejecutar does not look at it: a statement that
// fails does not stop the ones after it.
std::int16_t w_sql_commander::of_comando(const QString& original)
{
    const QString sentencia = recortar(original);
    // The comment mark covers the whole statement up to its semicolon, not just one line: "//
    // nota", a line break and "SELECT 1;" run nothing.
    if (sentencia.startsWith(QLatin1String("//")))
        return 1;
    // Line breaks and tabs end the word as blanks do, and upper case makes "select" and "SELECT"
    // the same command.
    const QString palabra =
        llamar_texto("f_primera_palabra", {sentencia, QStringLiteral("\r\n\t ")}).toUpper();
    if (palabra == u"SELECT") {
        of_select(sentencia);
    } else if (palabra == u"UPDATE") {
        cambio_protegido(sentencia, ib_update, QStringLiteral("UPDATE no está activo"));
    } else if (palabra == u"ALTER") {
        cambio_protegido(sentencia, ib_alter, QStringLiteral("ALTER  no está activado"));
    } else if (palabra == u"DELETE") {
        cambio_protegido(sentencia, ib_delete, QStringLiteral("DELETE no está activado"));
    } else if (palabra == u"COMMIT") {
        terminar_transaccion(sentencia, true);
    } else if (palabra == u"ROLLBACK") {
        terminar_transaccion(sentencia, false);
    } else if (palabra == u"CLEAR") {
        of_limpiar_resultado();
    } else if (palabra == u"ENABLE") {
        if (of_enable(sentencia) == -1)
            rt::message_box(QStringLiteral("Error de comando SQL [ENABLE]"), sentencia);
    } else if (palabra == u"DISABLE") {
        if (of_disable(sentencia) == -1)
            rt::message_box(QStringLiteral("Error de comando SQL [DISABLE]"), sentencia);
    } else if (palabra == u"OUTPUT") {
        of_output(sentencia);
    } else if (!palabra.isEmpty()) {
        // Reached by any word not listed above, INSERT for example: the statement is shown and
        // logged but not sent to the database.
        rt::message_box(QStringLiteral("Error de comando SQL [") + palabra + u']', sentencia);
        of_log(QStringLiteral("Error SQL no reconocido: [") + sentencia + u']');
    }
    return 1;
}

// Shared by UPDATE, ALTER and DELETE; only the switch and the refusal text differ. A refused
// change returns before the database is touched.
void w_sql_commander::cambio_protegido(const QString& sentencia, bool activo, const QString& error)
{
    if (!activo) {
        rt::message_box(QStringLiteral("Error"), error);
        return;
    }
    if (of_ejecutar_inmediato(sentencia) == 1) {
        // Set only after a success, and it stays set until a COMMIT or ROLLBACK, typed here or
        // chosen in closequery. The grid is emptied because its rows were read before the change.
        ib_cambios_pendientes = true;
        of_limpiar_resultado();
    }
}

std::int16_t w_sql_commander::terminar_transaccion(const QString& sentencia, bool confirmar)
{
    if (!itr_consola)
        return -1;
    // Ends the transaction through the object's own methods; the typed statement serves only as
    // log text.
    const int rc = confirmar ? itr_consola->commit() : itr_consola->rollback();
    // On failure the pending flag keeps its value, so closequery still asks about the changes.
    if (rc != 0) {
        rt::message_box(QStringLiteral("Error de SQL"), itr_consola->sql_err_text());
        return -1;
    }
    ib_cambios_pendientes = false;
    if (confirmar) {
        // A commit starts the shown log afresh with this one line, while the rollback branch adds
        // its line to what is there.
        is_log = QStringLiteral("EJECUTADO: ") + sentencia;
        mostrar_log();
        registrar(is_log);
    } else {
        of_log(QStringLiteral("ROLLBACK: cambios descartados"));
    }
    return 1;
}

std::int16_t w_sql_commander::of_select(const QString& sentencia)
{
    if (!itr_consola)
        return -1;
    // The users' table holds their password hashes: not shown here, but never refused in silence.
    if (sentencia.toUpper().contains(QLatin1String("USUARIO"))) {
        // The test looks for the word anywhere in the upper-cased statement, so a column such as
        // id_usuario or the word inside a literal is refused too. Nothing is sent to the database
        // in that case.
        rt::message_box(QStringLiteral("Alerta"),
                        QStringLiteral("Por seguridad, la ventana de comandos SQL no ejecuta consultas que nombran "
                                       "a los usuarios o su tabla."),
                        rt::Icon::Exclamation);
        of_log(QStringLiteral("Consulta no ejecutada, nombra a los usuarios: [") + of_quitar_saltos(sentencia) + u']');
        return -1;
    }
    // Hidden before the attempt and shown again only after the retrieve, so the error returns
    // below leave it hidden.
    pb_save_as_->hide();
    QString error;
    // Derives a grid definition from the query's own columns, so any SELECT can be shown without a
    // prepared layout. Failure may show as a missing definition or as an error text, and either
    // one stops here.
    auto definicion = rt::DwRetriever::syntax_from_sql(*itr_consola, sentencia, &error);
    if (!definicion || !error.isEmpty()) {
        rt::message_box(QStringLiteral("Error en SyntaxFromSQL"), error);
        return 1;
    }
    rt::DataWindow& grilla = *dw_1();
    if (grilla.create(definicion) != 1) {
        rt::message_box(QStringLiteral("Error en create de datawindow"),
                        QStringLiteral("No se pudo crear la grilla de la consulta"));
        return 1;
    }
    // Must come after create and before retrieve, which reads through it. As this is the console's
    // own connection, the query also sees changes made here that are not yet committed.
    grilla.set_trans_object(itr_consola.get());
    const int filas = grilla.retrieve();
    pb_save_as_->show();
    grilla.modify(QStringLiteral("datawindow.color='") + QString::number(qz::gl_color_fondo) + u'\'');
    of_log(QStringLiteral("Recuperadas ") + QString::number(filas) + QStringLiteral(" filas de [") +
           of_quitar_saltos(sentencia) + u']');
    // The columns differ from query to query, so they are addressed by position, #1 to #n, instead
    // of by name. Protecting each one makes the grid display only.
    const int columnas = grilla.describe(QStringLiteral("datawindow.Column.Count")).toInt();
    for (int i = 1; i <= columnas; ++i)
        grilla.modify(QStringLiteral("#") + QString::number(i) + QStringLiteral(".protect='1'"));
    return 1;
}

std::int16_t w_sql_commander::of_ejecutar_inmediato(const QString& sentencia)
{
    if (!itr_consola)
        return -1;
    itr_consola->execute_immediate(sentencia);
    // "No row" is no failure: a change that touched nothing still ran.
    if (itr_consola->sql_code() != 0 && itr_consola->sql_code() != 100) {
        rt::message_box(QStringLiteral("Error de SQL"), itr_consola->sql_err_text());
        return -1;
    }
    // The screen log is replaced by this statement and keeps its line breaks; the program's log
    // gets it on a single line.
    is_log = QStringLiteral("EJECUTADO: ") + sentencia;
    mostrar_log();
    // A change to the users may carry a password: its text stays out of the program's log.
    registrar(sentencia.toUpper().contains(QLatin1String("USUARIO"))
                  ? QStringLiteral("EJECUTADO: un cambio que nombra a los usuarios (su texto no se registra)")
                  : QStringLiteral("EJECUTADO: ") + of_quitar_saltos(sentencia));
    return 1;
}

std::int16_t w_sql_commander::of_limpiar_resultado()
{
    dw_1()->set_dataobject(QString());
    // The save button goes with the grid: it is shown again by the next query that runs.
    pb_save_as_->hide();
    return 1;
}

std::int16_t w_sql_commander::of_historial_agregar(const QString& texto)
{
    is_historial.append(texto);
    // Moves to the newest entry even if the user had gone back, so the next step to the previous
    // text starts from the one just run. With 4 texts the position is 4 and "Anterior" leads to
    // the third.
    ii_posicion_historial = std::int16_t(is_historial.size());
    // isHidden tells whether the button itself was hidden, not whether it can be seen, so the test
    // also works while the window is not on screen. The two buttons are shown together, so testing
    // one is enough.
    if (pb_previo_->isHidden()) {
        pb_previo_->show();
        pb_siguiente_->show();
    }
    return 1;
}

std::int16_t w_sql_commander::of_log(const QString& linea)
{
    // The first line goes in without a break before it; later ones are joined with a line break.
    // Only the new line goes to the program's log, so earlier ones are not repeated there.
    is_log = is_log.isEmpty() ? linea : is_log + QStringLiteral("\r\n") + linea;
    mostrar_log();
    registrar(linea);
    return 1;
}

void w_sql_commander::mostrar_log()
{
    // replace changes the string in place, so it works on a copy and is_log keeps its own line
    // breaks.
    QString texto = is_log;
    mle_mensaje_->setPlainText(texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Leaves the view on the newest line, as setPlainText puts the cursor back at the start.
    mle_mensaje_->moveCursor(QTextCursor::End);
}

QString w_sql_commander::segunda_palabra(const QString& sentencia, QString* resto) const
{
    // Tokens are taken from a copy, so the caller's statement stays whole for its messages. When
    // the separator is a blank, "output to datos.csv" loses "output" first, then yields "TO", and
    // resto is what follows it.
    QString texto = sentencia;
    obtener_token(texto, is_separador);
    const QString palabra = obtener_token(texto, is_separador).toUpper();
    if (resto)
        *resto = texto;
    return palabra;
}

std::int16_t w_sql_commander::of_enable(const QString& sentencia)
{
    const Interruptor* i = interruptor(segunda_palabra(sentencia, nullptr));
    // The -1 makes of_comando show the statement in an error box as well; no flag, caption or lamp
    // has changed by then.
    if (!i) {
        of_log(QStringLiteral("La sintaxis es ENABLE UPDATE | DELETE; "));
        return -1;
    }
    const QString palabra = QString::fromLatin1(i->palabra);
    bandera(*i) = true;
    rotulo(*i)->setText(palabra + QStringLiteral(" enabled"));
    // Flag, caption and lamp change together, so the screen shows the real state. Only the lamp's
    // outline turns red; its fill stays the same.
    lampara(*i)->set_line_color(k_rojo);
    of_log(palabra + QStringLiteral(" ENABLED"));
    return 1;
}

std::int16_t w_sql_commander::of_disable(const QString& sentencia)
{
    const Interruptor* i = interruptor(segunda_palabra(sentencia, nullptr));
    if (!i) {
        of_log(QStringLiteral("La sintaxis es DISABLE UPDATE | DELETE | ALTER "));
        return -1;
    }
    const QString palabra = QString::fromLatin1(i->palabra);
    bandera(*i) = false;
    rotulo(*i)->setText(palabra + QStringLiteral(" disabled"));
    // An outline in the fill's own colour cannot be told from it, which is the off look
    // create_controls gave the lamp.
    lampara(*i)->set_line_color(lampara(*i)->fill_color());
    of_log(palabra + QStringLiteral(" disabled"));
    return 1;
}

std::int16_t w_sql_commander::of_limpiar_texto()
{
    // The stored value only: typing not yet accepted stays in the editor.
    dw_2()->set_item(1, u"texto", QString());
    return 1;
}

std::int16_t w_sql_commander::of_output(const QString& sentencia)
{
    QString resto;
    if (segunda_palabra(sentencia, &resto) != u"TO") {
        rt::message_box(QStringLiteral("Error"), QStringLiteral("Esperando la palabra TO después de OUTPUT"));
        of_log(QStringLiteral("OUTPUT: Esperando TO en sentencia"));
        return -1;
    }
    // All that follows TO is the file name, with no further split into words, so a name with
    // blanks inside needs no quotes.
    const QString archivo = recortar(resto);
    rt::DataWindow& grilla = *dw_1();
    // Without a grid there is nothing to write: no empty file passes for a result.
    const int rc = grilla.definition().column_count() > 0 ? grilla.save_as(archivo, rt::DataWindow::CSV, false) : -1;
    // A missing grid was given -1 above, so it shares the failure messages with a save that went
    // wrong.
    if (rc == 1) {
        of_log(QStringLiteral("OUTPUT: Éxito guardando datos CSV en  [") + archivo + u']');
        return 1;
    }
    rt::message_box(QStringLiteral("Error"), QStringLiteral("No se ha salvado el archivo de la sentencia OUTPUT"));
    of_log(QStringLiteral("OUTPUT: no pudo salvar en el archivo"));
    return -1;
}

// Puts a text on one line for the log. A CR LF or LF CR pair becomes one blank, and so does a
// single break: "a", CR LF, "b", LF, LF, "c" gives "a b  c", because two equal breaks are not a
// pair.
QString w_sql_commander::of_quitar_saltos(const QString& texto)
{
    QString resultado;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        // After the last character this is a null character, which matches neither break, so a
        // break at the very end is handled as a single one.
        const QChar siguiente = i + 1 < texto.size() ? texto[i + 1] : QChar();
        if ((c == u'\r' && siguiente == u'\n') || (c == u'\n' && siguiente == u'\r')) {
            resultado += u' ';
            // Steps over the second half of the pair, which would otherwise add a blank of its
            // own.
            ++i;
        } else if (c == u'\r' || c == u'\n') {
            resultado += u' ';
        } else {
            resultado += c;
        }
    }
    return sin_blancos(resultado);
}

std::int16_t w_sql_commander::of_danger_on()
{
    return of_log(QStringLiteral("DANGER ON: Instrucciones peligrosas habilitadas"));
}

RT_REGISTER_CLASS(w_sql_commander);
