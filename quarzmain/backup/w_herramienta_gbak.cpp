/*
 * Carries the common course of the two gbak windows, from opening to the outcome box.
 * create_controls builds the form and the two buttons from forma_; open checks the user's right,
 * adds the form's row and lets the derived window fill it. The run button calls the derived
 * of_ejecutar, which makes its checks with the helpers here and then hands its order to of_correr.
 * The form's row 1 is the shared state: the choosers write to it and of_valor reads from it, so
 * nothing may touch it before open has inserted it.
 */
#include "backup/w_herramienta_gbak.h"

#include "app/globals.h"
#include "backup/n_ajustes_de_estacion.h"
#include "backup/n_archivo_en_curso.h"
#include "backup/n_orden_de_gbak.h"
#include "core/Application.h"
#include "core/Clock.h"
#include "core/FunctionRegistry.h"
#include "core/Log.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "services/f_acorde_de_soporte.h"
#include "services/f_derechos_en_menu.h"
#include "win/FileDialog.h"
#include "win/FolderDialog.h"
#include "win/Keyboard.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

w_herramienta_gbak::w_herramienta_gbak(Forma forma) : rt::Window(rt::WindowType::Main), forma_(std::move(forma))
{
    set_class_name(QString::fromLatin1(forma_.clase));
    is_archivo_ini = n_ajustes_de_estacion::of_archivo_ini();
    define_event(QStringLiteral("open"), &w_herramienta_gbak::open);
    // Escape is the cancel button, wherever the focus is: the support chord is honoured the same.
    define_event(QStringLiteral("key"), [this](const rt::Args& a) {
        // cancelar_ is null until create_controls has run, and a key that comes earlier is passed
        // over. The click goes through of_cancelar, as one made with the mouse does.
        if (a.value(0).int_or(0) != rt::Keyboard::Escape || !cancelar_)
            return rt::Value(std::int32_t(0));
        cancelar_->click();
        return rt::Value(std::int32_t(1));
    });
}

w_herramienta_gbak::~w_herramienta_gbak() = default;

void w_herramienta_gbak::create_controls()
{
    set_title(forma_.titulo);
    auto* columnas = new QVBoxLayout(widget());
    dw_1_ = std::make_unique<rt::DataWindow>();
    dw_1_->widget()->setObjectName(QStringLiteral("dw_1"));
    dw_1_->place_on(this);
    dw_1_->set_dataobject(QString::fromLatin1(forma_.dataobject));
    // The third argument is the name of the button. The two choosers are handled here for both
    // windows; any other name goes to the derived window through of_boton.
    dw_1_->set_script(QStringLiteral("buttonclicked"), [this](const rt::Args& a) {
        const QString boton = a.value(2).string_or();
        if (boton == u"b_directorio")
            of_elegir_directorio();
        else if (boton == u"b_programa")
            of_elegir_programa();
        else
            of_boton(boton);
        return rt::Value();
    });
    columnas->addWidget(dw_1_->widget(), 1);

    auto* fila = new QHBoxLayout;
    fila->addStretch(1);
    const auto boton = [&](const char* nombre, const QString& texto) {
        auto* b = new QPushButton(texto, widget());
        b->setObjectName(QString::fromLatin1(nombre));
        fila->addWidget(b);
        return b;
    };
    ejecutar_ = boton(forma_.ejecutar, forma_.texto_ejecutar);
    cancelar_ = boton(forma_.cancelar, QStringLiteral("Cancelar"));
    // of_ejecutar is virtual, so the click reaches the derived window's run.
    QObject::connect(ejecutar_, &QPushButton::clicked, ejecutar_, [this] { of_ejecutar(); });
    QObject::connect(cancelar_, &QPushButton::clicked, cancelar_, [this] { of_cancelar(); });
    columnas->addLayout(fila);
    // The window's height follows the form's detail band, so the two forms may differ in height
    // without a change here.
    const int alto = dw_1_->describe(QStringLiteral("datawindow.detail.height")).toInt();
    resize(2700, alto + 420);
}

rt::Value w_herramienta_gbak::open(const rt::Args&)
{
    // The menu items follow the same right; this holds whatever way the window was opened.
    if (!qz_rutina_permitida(QStringLiteral("of_habilitar_administracion"))) {
        rt::message_box(QStringLiteral("Error"), QStringLiteral("Usted no tiene derecho a sacar ni a restaurar backups."),
                        rt::Icon::StopSign);
        // Leaves before the row is inserted, so of_llenar does not run for a user without the
        // right.
        close();
        return {};
    }
    // The row must exist before of_llenar, which writes its values into row 1.
    dw_1_->insert_row(0);
    of_llenar();
    dw_1_->set_focus();
    return {};
}

// "/srv/b" and "x.fbk" give "/srv/b/x.fbk"; the root "/" gives "/x.fbk", without a second slash.
QString w_herramienta_gbak::of_ruta(const QString& directorio, const QString& archivo)
{
    return directorio.endsWith(u'/') ? directorio + archivo : directorio + u'/' + archivo;
}

bool w_herramienta_gbak::of_acorde_de_soporte() { return f_acorde_de_soporte(); }

QString w_herramienta_gbak::of_valor(const char16_t* columna) const { return dw_1_->get_item(1, columna).string_or(); }

int w_herramienta_gbak::of_aviso(const QString& texto, rt::Icon icono) const
{
    return rt::message_box(forma_.proceso, texto, icono);
}

// Stops at the first empty column, so the order of the list is the order in which the user hears
// of missing values. A value made only of blanks counts as empty.
bool w_herramienta_gbak::of_falta(std::initializer_list<std::pair<const char16_t*, const char*>> requeridas) const
{
    for (const auto& [columna, nombre] : requeridas)
        if (of_valor(columna).trimmed().isEmpty()) {
            of_aviso(QStringLiteral("Falta %1; no se inició el proceso.").arg(QString::fromUtf8(nombre)));
            return true;
        }
    return false;
}

bool w_herramienta_gbak::of_programa_ejecutable(const QString& programa) const
{
    // A name with a "/" is taken as a path; a bare name such as "gbak" is searched for in PATH,
    // and one not found leaves an empty path. isFile turns down folders, which can carry the
    // execute permission too.
    const QFileInfo info(programa.contains(u'/') ? programa : QStandardPaths::findExecutable(programa));
    if (!info.filePath().isEmpty() && info.isFile() && info.isExecutable())
        return true;
    of_aviso(QStringLiteral("El proceso de backup no pudo crearse!\nEl programa [%1] no existe o no se puede ejecutar.").arg(programa),
             rt::Icon::StopSign);
    return false;
}

bool w_herramienta_gbak::of_preparar_directorio(const QString& directorio) const
{
    // The function is called by name through the registry; an answer that is no boolean counts as
    // a refusal.
    if (rt::FunctionRegistry::instance().call(QStringLiteral("f_preparar_directorio"), {directorio}).to_bool().value_or(false))
        return true;
    of_aviso(QStringLiteral("No pude crear la carpeta [%1] o no se puede escribir en ella; no se inició el proceso.").arg(directorio),
             rt::Icon::StopSign);
    return false;
}

// Three things must go well in this order: gbak ends with 0, revisar finds nothing wrong in the
// temporary file, and of_colocar gives the file its final name. The box at the end tells the
// result of the last step reached, and the caller gets the same result back.
n_ejecucion_de_gbak::Resultado w_herramienta_gbak::of_correr(const n_orden_de_gbak& orden, const std::optional<QString>& password,
                                                             n_archivo_en_curso& archivo, const QString& exito, const Revision& revisar)
{
    is_forma = of_valor(u"forma");
    // Every run mode is the same here: gbak opens no console window of its own.
    n_ejecucion_de_gbak::Resultado r = n_ejecucion_de_gbak::of_ejecutar(orden, inv_runandwait, password, archivo.of_temporal());
    // still_active means that gbak had not ended when the call returned, so archivo lets go of the
    // file that gbak may still be writing.
    if (r.codigo == n_runandwait::still_active)
        archivo.of_soltar();
    QString texto = n_ejecucion_de_gbak::of_texto(r, exito);
    if (r.codigo == 0) {
        // revisar is optional, and calling an empty std::function would throw, hence the test.
        std::optional<QString> falla = revisar ? revisar(archivo.of_temporal()) : std::nullopt;
        QString error;
        // The test of falla comes first, so a file that failed its check is never placed.
        if (!falla && !archivo.of_colocar(&error))
            falla = error;
        if (falla) {
            // gbak itself ended with 0 here. The code becomes 1 so that a caller testing codigo
            // takes the run as failed, and the reason replaces the success text prepared above.
            r.codigo = 1;
            r.error = *falla;
            texto = *falla;
        }
    }
    if (r.codigo == 0)
        rt::log_info(QStringLiteral("%1 terminado: %2").arg(forma_.proceso, archivo.of_final()));
    rt::message_box(forma_.proceso, texto);
    return r;
}

void w_herramienta_gbak::of_elegir_directorio()
{
    const rt::FolderDialog::Result elegido = rt::FolderDialog::choose(QStringLiteral("Directorio para guardar el backup"));
    if (elegido.code != 1)
        return;
    QString directorio = elegido.path;
    // One trailing "/" goes, except the one that is the whole root.
    if (directorio.size() > 1 && directorio.endsWith(u'/'))
        directorio.chop(1);
    // The folder is in the form before of_directorio_elegido runs, so an override can read the new
    // value there.
    dw_1_->set_item(1, u"directorio", directorio);
    of_directorio_elegido();
}

void w_herramienta_gbak::of_elegir_programa()
{
    const rt::FileDialog::Result elegido =
        rt::FileDialog::open(QStringLiteral("Ejecutable de backup"), QStringLiteral("Archivos ejecutables (*)"));
    if (elegido.code != 1)
        return;
    // The choice is handed to the settings at once, without waiting for a run; a cancelled chooser
    // changes nothing.
    n_ajustes_de_estacion::of_grabar_programa_elegido(is_archivo_ini, elegido.path);
    dw_1_->set_item(1, u"programa", elegido.path);
}

void w_herramienta_gbak::of_cancelar()
{
    if (of_acorde_de_soporte()) {
        // On the default transaction, not the connection manager's; whatever happens is only logged.
        rt::Transaction* tr = rt::Application::instance().sqlca();
        rt::FunctionRegistry::instance().call(QStringLiteral("f_sentencia_de_soporte"),
                                              {static_cast<rt::Object*>(tr), forma_.evento_de_soporte, rt::Clock::today()});
        // tr can be null, so it is tested before the commit. A commit that fails is logged and the
        // window closes all the same.
        if (tr && tr->commit() != 0)
            rt::log_error(QStringLiteral("%1: %2").arg(forma_.evento_de_soporte, tr->sql_err_text()));
    }
    close();
}
