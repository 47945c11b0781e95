/*
 * Defines the support submenu and the two commands it carries out itself; the other commands come
 * from the shared action builders. One command copies the open company's key, quoted, to the
 * clipboard. The other reads the column list from the database, turns it into a script with
 * qz_script_de_orden(), copies it and reports how many lines it has. The script builder works only
 * on the rows it is given, so it can be used without a connection.
 */
#include "menus/menu_soporte.h"

#include "app/globals.h"
#include "dw/DataStore.h"
#include "menus/acciones_de_menu.h"
#include "platform/Desktop.h"
#include "win/MessageBox.h"

#include <cmath>

using qz::acciones::abre;

namespace {

// The key goes into both texts as it is held: blanks and apostrophes included.
void id_de_la_empresa(rt::MenuItem&)
{
    // Only a null key counts as no company. An empty but non-null one would go on and copy a pair
    // of apostrophes.
    if (qz::gs_empresa.isNull()) {
        // Clearing the clipboard keeps a key copied earlier from being pasted as if it were the
        // current one.
        rt::Desktop::set_clipboard_text(QString());
        return;
    }
    rt::Desktop::set_clipboard_text(u'\'' + qz::gs_empresa + u'\'');
    rt::message_box(QStringLiteral("id"), QStringLiteral("empresas.id_empresa='") + qz::gs_empresa + u'\'');
}

// A failed retrieve leaves no rows, and so an empty script.
void script_de_orden(rt::MenuItem&)
{
    rt::DataStore filas;
    // The query and the connection must both be in place before retrieve() runs.
    filas.set_dataobject(QStringLiteral("d_orden_columnas_en_tablas"));
    filas.set_trans_object(qz::transaccion());
    filas.retrieve();
    const QString script = qz_script_de_orden(filas);
    // Done even for an empty script, so an older script does not linger on the clipboard.
    rt::Desktop::set_clipboard_text(script);
    // A line per column of every table: the script itself would make a box taller than the screen.
    const qsizetype lineas = script.count(u'\n');
    rt::message_box(QStringLiteral("Texto"),
                    lineas == 0 ? QStringLiteral("No se leyó ninguna columna: el script de orden está vacío.")
                                : QStringLiteral("El script de orden (%1 %2) fue copiado al portapapeles.")
                                      .arg(lineas)
                                      .arg(lineas == 1 ? QStringLiteral("línea") : QStringLiteral("líneas")));
}

} // namespace

QString qz_script_de_orden(const rt::DataStore& filas)
{
    QString script;
    // DataStore rows count from 1, hence the inclusive upper bound.
    for (int fila = 1; fila <= filas.row_count(); ++fila) {
        const rt::Value& tabla = filas.get_item(fila, u"table_name");
        const rt::Value& columna = filas.get_item(fila, u"field_name");
        const std::optional<double> posicion = filas.get_item_number(fila, u"field_position");
        // A row without a name or a position cannot be placed.
        if (tabla.is_null() || columna.is_null() || !posicion)
            continue;
        // Positions are stored from 0 and written from 1. A row with " CUENTAS ", "Nombre" and 2.7
        // gives "ALTER TABLE cuentas ALTER nombre POSITION 3;", since 2.7 is cut to 2 before 1 is
        // added. Each statement ends in one line feed, which is what script_de_orden() counts.
        script += QStringLiteral("ALTER TABLE ") + tabla.to_string().trimmed().toLower() + QStringLiteral(" ALTER ") +
                  columna.to_string().trimmed().toLower() + QStringLiteral(" POSITION ") +
                  QString::number(static_cast<qint64>(std::trunc(*posicion)) + 1) + QStringLiteral(";\r\n");
    }
    return script;
}

const rt::MenuTable& menu_soporte()
{
    static const rt::MenuTable table = {
        {.name = "m_iddelaempresa", .parent = "m_soporte", .text = "ID de la empresa", .tag = "SMPREFIJO=Soporte;SMVISIBLE=N",
         .clicked = id_de_la_empresa},
        {.name = "m_generadordescriptdeorden", .parent = "m_soporte", .text = "Generador de script de orden",
         .clicked = script_de_orden},
        {.name = "m_generarcontraseñaparaperfildeconexiones", .parent = "m_soporte",
         .text = "Generar contraseña para perfil de conexiones", .tag = "SMPREFIJO=Soporte;SMVISIBLE=N",
         .clicked = abre("w_contrasena_de_perfil")},
        {.name = "m_exportarlosdatosdeunaempresaconencabezados", .parent = "m_soporte",
         .text = "Exportar los datos de una empresa a Excel con encabezados en un archivo .ZIP",
         .clicked = qz::acciones::exporta_empresa(true, qz::acciones::k_tipo_xlsx)},
        // Its corrections come with their own table.
        {.name = "m_correccionesautomatizadas", .parent = "m_soporte", .text = "Correcciones automatizadas"},
        {.name = "m_eliminacionesautomatizadas", .parent = "m_soporte", .text = "Eliminaciones automatizadas", .cascading = true},
        // Nothing enables it.
        {.name = "m_eliminardocumentosdelaempresa", .parent = "m_eliminacionesautomatizadas",
         .text = "Eliminar algunos datos de una empresa", .help = "Eliminar algunos datos de una empresa", .enabled = false,
         .clicked = abre("w_eliminar_datos_de_empresa")},
        {.name = "m_restaurarunbackupq1boq2b", .parent = "m_soporte", .text = "Restaurar de archivo Q1B o Q2B",
         .clicked = abre("w_restaurar_backup_q1b_q2b")},
    };
    return table;
}
