/*
 * Turns a chosen .fbk into a new database file through the run shared with the backup window.
 * of_llenar proposes the tool and the folder, and choosing or typing a backup proposes a dated
 * file name. of_ejecutar checks the form, builds gbak's order on a temporary path and passes
 * of_revisar_base to of_correr as the test that the restored file must pass. Two paths are
 * therefore in play: gbak and the test see the temporary one, while the user's messages name the
 * final one.
 */
#include "backup/w_restore_firebird.h"

#include "backup/n_ajustes_de_estacion.h"
#include "backup/n_archivo_en_curso.h"
#include "backup/n_orden_de_gbak.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/Registration.h"
#include "db/SchemaMigrator.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "win/FileDialog.h"
#include "win/MessageBox.h"

#include <QFileInfo>
#include <QRegularExpression>

w_restore_firebird::w_restore_firebird()
    : w_herramienta_gbak({.clase = "w_restore_firebird",
                          .titulo = QStringLiteral("Restaurar backup externo"),
                          .dataobject = "d_restore_firebird",
                          .ejecutar = "cb_crear_base",
                          .texto_ejecutar = QStringLiteral("Crear la base de datos"),
                          .cancelar = "cb_cancelar",
                          .proceso = QStringLiteral("Proceso de restauración"),
                          .evento_de_soporte = QStringLiteral("Restauración externa cancelada")})
{
}

w_restore_firebird::~w_restore_firebird() = default;

// On 7 March 2024 at 14:05 this gives quarzmain_{2403071405}.FDB. The name goes down to the minute
// only, so two calls within one minute give the same name; of_ejecutar refuses it once such a file
// exists.
QString w_restore_firebird::of_nombre_base()
{
    return QStringLiteral("quarzmain_{") + rt::Clock::now().toString(QStringLiteral("yyMMddHHmm")) + QStringLiteral("}.FDB");
}

// gbak takes the source before the target, so the backup must be added ahead of the new file.
n_orden_de_gbak w_restore_firebird::of_orden(const QString& programa, const std::optional<QString>& dbversion,
                                             const QString& backup, const QString& ruta)
{
    n_orden_de_gbak orden(programa);
    orden.of_switches(n_orden_de_gbak::of_switches_de_restauracion(dbversion))
        .of_palabras({QStringLiteral("-user"), QStringLiteral("SYSDBA")})
        .of_argumento(backup)
        .of_argumento(ruta, QStringLiteral("  "));
    return orden;
}

void w_restore_firebird::of_llenar()
{
    rt::DataWindow& dw = *dw_1();
    dw.set_item(1, u"programa", n_ajustes_de_estacion::of_programa());
    dw.set_item(1, u"directorio", n_ajustes_de_estacion::of_directorio(n_ajustes_de_estacion::of_carpeta_de_restaurados()));
    // A backup typed in gets the new file's name as one chosen with "..." does; a name of the
    // user's own stays.
    dw.set_script(QStringLiteral("itemchanged"), [this](const rt::Args& a) {
        // Recognises the names of of_nombre_base by their ten digits, so the two must change
        // together. quarzmain_{2403071405}.FDB is replaced by a fresh name, while prueba.FDB
        // stays. An emptied backup field proposes nothing.
        static const QRegularExpression propuesto(QStringLiteral("^quarzmain_\\{\\d{10}\\}\\.FDB$"));
        const QString archivo = dw_1()->get_item_string(1, u"archivo").trimmed();
        if (a.value(1).string_or().compare(QLatin1String("backup"), Qt::CaseInsensitive) == 0 &&
            !a.value(2).string_or().trimmed().isEmpty() && (archivo.isEmpty() || propuesto.match(archivo).hasMatch()))
            dw_1()->set_item(1, u"archivo", of_nombre_base());
        return rt::Value(std::int32_t(0));
    });
}

// The folder and tool buttons do not arrive here, as the base window handles them; an unknown name
// is ignored.
void w_restore_firebird::of_boton(const QString& nombre)
{
    if (nombre == u"b_backup")
        of_elegir_backup();
}

void w_restore_firebird::of_elegir_backup()
{
    const rt::FileDialog::Result elegido = rt::FileDialog::open(
        QStringLiteral("Archivo de Backup"), QStringLiteral("Backups de QZ2 (*.fbk *.FBK)"), n_ajustes_de_estacion::of_carpeta_de_backups());
    if (elegido.code != 1)
        return;
    // Unlike the itemchanged script, a choice made here replaces the file name even when the user
    // had typed one of their own.
    const QString nombre = of_nombre_base();
    dw_1()->set_item(1, u"backup", elegido.path);
    dw_1()->set_item(1, u"archivo", nombre);
}

void w_restore_firebird::of_ejecutar()
{
    rt::DataWindow& dw = *dw_1();
    // Brings the text still being edited into the row; without it of_valor would read the value
    // from before the edit.
    if (dw.accept_text() != 1)
        return;
    if (of_falta({{u"backup", "el archivo de backup"},
                  {u"programa", "el programa de backup"},
                  {u"directorio", "la carpeta de la base nueva"},
                  {u"archivo", "el nombre del archivo de la base nueva"}}))
        return;
    const QString programa = of_valor(u"programa");
    const QString directorio = of_valor(u"directorio");
    const QString ruta = of_ruta(directorio, of_valor(u"archivo"));
    if (QFileInfo::exists(ruta)) {
        of_aviso(QStringLiteral("Ya existe el archivo [%1]. La restauración nunca reemplaza un archivo: elija otra carpeta o "
                                "vuelva a elegir el backup.")
                     .arg(ruta),
                 rt::Icon::StopSign);
        return;
    }
    if (!of_programa_ejecutable(programa))
        return;
    const rt::Value version = dw.get_item(1, u"dbversion");
    // gbak writes under a name of its own; the file takes `ruta` only once it is a whole
    // database of this program.
    n_archivo_en_curso archivo(ruta);
    // The order gets the temporary path, not ruta. An empty dbversion is passed on as no version,
    // which leaves the choice of switches to of_switches_de_restauracion.
    const n_orden_de_gbak orden = of_orden(programa, version.is_null() ? std::nullopt : std::optional<QString>(version.to_string()),
                                           of_valor(u"backup"), archivo.of_temporal());
    // The command line can be shown whole, since this order carries no password. The run goes on
    // after the box.
    if (of_acorde_de_soporte())
        rt::message_box(QStringLiteral("Comando"), orden.of_linea());
    if (!of_preparar_directorio(directorio))
        return;
    // Runs before gbak starts writing into this folder, and only once the folder is known to be
    // usable.
    n_archivo_en_curso::of_limpiar(directorio);
    // The check may capture ruta by reference because of_correr calls it before returning. The
    // result is not needed here: of_correr has already told the user.
    of_correr(orden, std::nullopt, archivo, QStringLiteral("Terminado completamente. He creado el archivo [%1]").arg(ruta),
              [&ruta](const QString& restaurada) { return of_revisar_base(restaurada, ruta); });
}

std::optional<QString> w_restore_firebird::of_revisar_base(const QString& restaurada, const QString& ruta)
{
    rt::Transaction tr;
    tr.database = restaurada;
    // Starts at -1, so a connection that fails ends in the refusal below just as a version of 0 or
    // less does.
    int version = -1;
    QString error;
    if (tr.connect() == 0) {
        version = rt::SchemaMigrator::current_version(tr, &error);
        // Disconnects before returning, because of_correr goes on to give this file its final
        // name.
        tr.disconnect();
    } else {
        error = tr.sql_err_text();
    }
    if (version > 0)
        return std::nullopt;
    // The log takes the temporary path and the engine's error; the user's text names only the file
    // that was asked for.
    rt::log_error(QStringLiteral("Restauración en %1: %2").arg(restaurada, error));
    return QStringLiteral("La base restaurada no se abre como una base de datos de este programa; no se creó el archivo [%1].").arg(ruta);
}

RT_REGISTER_CLASS(w_restore_firebird);
