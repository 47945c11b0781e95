/*
 * Fills the external backup form and runs gbak from it. of_llenar proposes the values from the
 * current connection and the stored settings; of_ejecutar reads them back, checks them, gets a
 * password if a server is named, and hands of_correr the order built by of_orden together with the
 * temporary file. The base window supplies the form handling and the run itself. Only a run that
 * ends with code 0 stores its tool, database and folder as the next proposals.
 */
#include "backup/w_backup_firebird.h"

#include "app/globals.h"
#include "backup/n_ajustes_de_estacion.h"
#include "backup/n_archivo_en_curso.h"
#include "backup/n_orden_de_gbak.h"
#include "backup/str_datos_conexion.h"
#include "core/Application.h"
#include "core/Clock.h"
#include "core/FunctionRegistry.h"
#include "core/Registration.h"
#include "db/DataSources.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"

#include <QFileInfo>

namespace {

// A database argument that is a path of this machine goes to the embedded engine; anything
// else (host/port:path, host:path) names a server.
bool es_local(const QString& base) { return base.startsWith(u'/'); }

} // namespace

w_backup_firebird::w_backup_firebird()
    : w_herramienta_gbak({.clase = "w_backup_firebird",
                          .titulo = QStringLiteral("Backup externo"),
                          .dataobject = "d_backup_firebird",
                          .ejecutar = "cb_1",
                          .texto_ejecutar = QStringLiteral("Sacar backup"),
                          .cancelar = "cb_2",
                          .proceso = QStringLiteral("Proceso de backup"),
                          .evento_de_soporte = QStringLiteral("Backup externo cancelado")})
{
}

w_backup_firebird::~w_backup_firebird() = default;

QString w_backup_firebird::of_nombre_archivo()
{
    const QDateTime ahora = rt::Clock::now();
    // The name is exact to the second: at 14:07:09 it ends in "_140709.fbk". Two calls within one
    // second give the same name.
    return QStringLiteral("QZ2_Backup_") + ahora.toString(QStringLiteral("yyMMdd_HHmmss")) + QStringLiteral(".fbk");
}

void w_backup_firebird::of_llenar()
{
    str_datos_conexion datos;
    rt::FunctionRegistry::instance().call(QStringLiteral("of_datos_conexion"), {static_cast<rt::Object*>(&datos)});
    QString protocolo = datos.protocol.toLower();
    // A server that names no protocol is taken as a local connection, and the form shows "local"
    // rather than a blank.
    if (protocolo.isEmpty())
        protocolo = QStringLiteral("local");
    QString base;
    if (protocolo == u"local") {
        base = datos.dbname;
    } else {
        // The stored argument wins over the connection's own, so what the user last backed up with
        // success is proposed again. Without a transaction the field stays empty, and of_ejecutar
        // then asks for it.
        base = n_ajustes_de_estacion::of_base_remota();
        // Nothing stored yet: the server and path that the program itself reached.
        if (base.isEmpty())
            if (rt::Transaction* tr = qz::transaccion())
                base = tr->connected_database();
    }
    rt::DataWindow& dw = *dw_1();
    dw.set_item(1, u"version", datos.version);
    dw.set_item(1, u"dbname", datos.dbname);
    dw.set_item(1, u"protocol", protocolo);
    dw.set_item(1, u"client_address", datos.client_address);
    dw.set_item(1, u"programa", n_ajustes_de_estacion::of_programa());
    dw.set_item(1, u"directorio", n_ajustes_de_estacion::of_directorio(n_ajustes_de_estacion::of_carpeta_de_backups()));
    dw.set_item(1, u"archivo", of_nombre_archivo());
    dw.set_item(1, u"database", base);
    // The outer blanks are part of the shown text; of_switches drops them when it splits the
    // words.
    dw.set_item(1, u"switches", QStringLiteral(" -b -v -t "));
}

n_orden_de_gbak w_backup_firebird::of_orden(const QString& programa, const QString& switches, const QString& base,
                                            const QString& ruta, bool servidor)
{
    n_orden_de_gbak orden(programa);
    orden.of_switches(switches).of_palabras({QStringLiteral("-user"), QStringLiteral("SYSDBA")});
    // Tells gbak to read the password from standard input. The flag must agree with whether
    // of_correr gets a password, which is why of_ejecutar derives both from the same test.
    if (servidor)
        orden.of_palabras({QStringLiteral("-fetch_password"), QStringLiteral("stdin")});
    // gbak takes the source first and the target second. The database is shown bare and the file
    // in quotes, but each is passed as a single argument.
    orden.of_argumento(base, {}, false).of_argumento(ruta, QStringLiteral(" "));
    return orden;
}

// A newly chosen folder gets a name with the current time, replacing whatever name the form held.
void w_backup_firebird::of_directorio_elegido() { dw_1()->set_item(1, u"archivo", of_nombre_archivo()); }

std::optional<QString> w_backup_firebird::of_password_de_servidor()
{
    if (rt::Transaction* tr = qz::transaccion()) {
        const std::optional<rt::DataSources::Entry> fuente = rt::DataSources::find(rt::DataSources::dsn_of(tr->dbparm));
        // The stored password serves only if the source logs in as SYSDBA, in upper or lower case,
        // because of_orden always connects as that user. Another user or an empty password leads
        // to the question below.
        if (fuente && fuente->user.compare(QStringLiteral("SYSDBA"), Qt::CaseInsensitive) == 0 && !fuente->password.isEmpty())
            return fuente->password;
    }
    rt::Window::open_response(QStringLiteral("w_contrasena_sysdba"));
    // A reference to the application's shared message, so that clear() empties the message itself;
    // the copy taken before it keeps the text. Without the clearing, the password would stay there
    // for later readers.
    QString& respuesta = rt::Application::instance().message().string_parm;
    const QString password = respuesta;
    respuesta.clear();
    // An empty answer counts as a cancel, and of_ejecutar stops without a message.
    if (password.isEmpty())
        return std::nullopt;
    return password;
}

void w_backup_firebird::of_ejecutar()
{
    rt::DataWindow& dw = *dw_1();
    // Brings the edit still open in the form into the row first; otherwise the values read below
    // could miss what was just typed. Any result but 1 stops the run.
    if (dw.accept_text() != 1)
        return;
    if (of_falta({{u"programa", "el programa de backup"},
                  {u"directorio", "la carpeta del backup"},
                  {u"archivo", "el nombre del archivo de backup"},
                  {u"database", "la base de datos"}}))
        return;
    const QString programa = of_valor(u"programa");
    const QString directorio = of_valor(u"directorio");
    const QString base = of_valor(u"database");
    const QString ruta = of_ruta(directorio, of_valor(u"archivo"));
    // gbak would replace it without a word.
    if (QFileInfo::exists(ruta)) {
        // The new name is only put in the form and nothing runs, so the user sees it before
        // starting again.
        dw.set_item(1, u"archivo", of_nombre_archivo());
        of_aviso(QStringLiteral("Ya existe el archivo [%1]. Propuse un nombre nuevo; vuelva a ejecutar.").arg(ruta));
        return;
    }
    if (!of_programa_ejecutable(programa))
        return;
    const bool local = es_local(base);
    // Only a local path can be checked here; a server's path belongs to the other machine, and
    // gbak reports any trouble with it.
    if (local && !QFileInfo(base).isFile()) {
        of_aviso(QStringLiteral("No existe el archivo de base de datos [%1]; no se inició el proceso.").arg(base), rt::Icon::StopSign);
        return;
    }
    if (!of_preparar_directorio(directorio))
        return;
    // The embedded engine asks for no password; a server's goes on standard input, never in argv.
    std::optional<QString> password;
    if (!local) {
        password = of_password_de_servidor();
        if (!password)
            return;
    }
    // The backup file is written under a name of its own and takes its name once gbak ended well.
    n_archivo_en_curso::of_limpiar(directorio);
    // Lives until the end of the method, past the run, since its destructor removes the temporary
    // file if the run did not place or release it.
    n_archivo_en_curso archivo(ruta);
    // gbak gets the temporary path, while the checks above used the final one.
    if (of_correr(of_orden(programa, of_valor(u"switches"), base, archivo.of_temporal(), !local), password, archivo,
                  QStringLiteral("Terminado completamente!"))
            .codigo
        == 0)
        n_ajustes_de_estacion::of_grabar(programa, base, directorio);
}

RT_REGISTER_CLASS(w_backup_firebird);
