/*
 * Maintains the PUC accounts, by hand as in other catalogues or by importing a CSV file. The
 * import runs in strict order: no pending edits, a file chosen and opened, the account types read
 * from the database, the whole file checked, then the writing and a single commit. Each refusal
 * shows its own message and leaves the table untouched, and a success reloads the grid.
 */
#include "catalogs/w_cuentas_puc.h"

#include "accounting/EscritorDeDocumentos.h"
#include "app/globals.h"
#include "catalogs/ImportacionDePuc.h"
#include "core/Registration.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "sheets/u_boton_imagen.h"
#include "sheets/vo_barra_de_botones.h"
#include "win/FileDialog.h"
#include "win/MessageBox.h"

#include <QFile>

namespace {

const QString k_importar = QStringLiteral("Importar cuentas del PUC");

} // namespace

// Without sin_empresa this is not a company's table, so it opens with no company chosen. As the
// user types the key, the first column to fill in is the key itself.
w_cuentas_puc::w_cuentas_puc()
    : w_catalogo_de_tabla({
          .clase = QStringLiteral("w_cuentas_puc"),
          .titulo = QStringLiteral("Cuentas del Plan Único (PUC) de la SAT"),
          .dataobject = QStringLiteral("d_cuentas_puc"),
          .columna_llave = QStringLiteral("id_cuenta_puc"),
          .llave_nueva = false,
          .columna_1 = QStringLiteral("id_cuenta_puc"),
          .columna_2 = QStringLiteral("nombre"),
          .sustantivo = QStringLiteral("la cuenta del PUC"),
          .columna_descripcion = QStringLiteral("nombre")
      })
{
    // The event drops the returned count, since of_importar_csv has already told the user the
    // outcome.
    define_event(QStringLiteral("ue_boton_importar"), [this](const rt::Args&) {
        of_importar_csv();
        return rt::Value();
    });
}

void w_cuentas_puc::create_controls()
{
    w_catalogo_de_tabla::create_controls();
    uo_barra()->of_mostrar_importar();
    uo_barra()->boton(QStringLiteral("pb_importar"))->set_tooltip(QStringLiteral("Importar las cuentas del PUC de un archivo CSV"));
}

std::int32_t w_cuentas_puc::of_importar_csv()
{
    // The retrieval at the end replaces the grid's rows, so unsaved edits would be lost.
    if (of_hay_cambios()) {
        rt::message_box(k_importar, QStringLiteral("Guarde o descarte primero los cambios del catálogo."), rt::Icon::Exclamation);
        return -1;
    }
    const rt::FileDialog::Result elegido = rt::FileDialog::open(k_importar, QStringLiteral("Archivos CSV (*.csv)"));
    if (elegido.code != 1)
        return 0;
    QFile archivo(elegido.path);
    if (!archivo.open(QIODevice::ReadOnly)) {
        rt::message_box(k_importar, QStringLiteral("No se pudo abrir el archivo «%1»: %2").arg(elegido.path, archivo.errorString()),
                        rt::Icon::StopSign);
        return -1;
    }
    rt::Transaction* tr = qz::transaccion();
    QHash<QString, QString> tipos;
    // A missing transaction becomes an error text here, so tr is not null in the steps below.
    QString error = tr ? qz::ImportacionDePuc::leer_tipos(*tr, &tipos) : QStringLiteral("No conectado");
    if (!error.isEmpty()) {
        rt::message_box(k_importar, error, rt::Icon::StopSign);
        return -1;
    }
    QList<qz::ImportacionDePuc::Cuenta> cuentas;
    // The whole file is checked before anything is written: a single fault in it stops the import.
    const QList<qz::ImportacionDePuc::Falta> faltas = qz::ImportacionDePuc::leer(archivo.readAll(), tipos, &cuentas);
    if (!faltas.isEmpty()) {
        // The list of faults goes in with the last arg call, so a "%1" inside it would not be
        // taken for a marker.
        rt::message_box(k_importar,
                        QStringLiteral("No se importó nada: el archivo tiene %1 %2.\n\n%3")
                            .arg(faltas.size())
                            .arg(faltas.size() == 1 ? QStringLiteral("error") : QStringLiteral("errores"),
                                 qz::ImportacionDePuc::texto(faltas)),
                        rt::Icon::Exclamation);
        return -1;
    }
    qz::ImportacionDePuc::Resultado r;
    error = qz::ImportacionDePuc::escribir(*tr, cuentas, &r);
    // Commits only when the writing gave no error. A failed commit is turned into an error text
    // too, so both failures share the rollback below.
    if (error.isEmpty() && tr->commit() != 0)
        error = qz::EscritorDeDocumentos::respuesta_de_la_base(*tr);
    if (!error.isEmpty()) {
        tr->rollback();
        rt::message_box(k_importar, QStringLiteral("No se importó nada.\n") + error, rt::Icon::StopSign);
        return -1;
    }
    dw_1()->retrieve({});
    // Each count picks its own singular or plural: one new account gives "Se importó 1 cuenta del
    // PUC: 1 nueva y 0 actualizadas."
    rt::message_box(k_importar, QStringLiteral("%1 %2 del PUC: %3 %4 y %5 %6.")
                                    .arg(cuentas.size() == 1 ? QStringLiteral("Se importó") : QStringLiteral("Se importaron"))
                                    .arg(cuentas.size() == 1 ? QStringLiteral("1 cuenta") : QStringLiteral("%1 cuentas").arg(cuentas.size()))
                                    .arg(r.nuevas)
                                    .arg(r.nuevas == 1 ? QStringLiteral("nueva") : QStringLiteral("nuevas"))
                                    .arg(r.actualizadas)
                                    .arg(r.actualizadas == 1 ? QStringLiteral("actualizada") : QStringLiteral("actualizadas")));
    return std::int32_t(cuentas.size());
}

RT_REGISTER_CLASS(w_cuentas_puc);
