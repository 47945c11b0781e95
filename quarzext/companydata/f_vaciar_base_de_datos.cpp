/*
 * Deletes all companies in one transaction, after a check of the user's right, a check of the
 * connection and a confirmation, in that order, so that nobody is asked about something that
 * cannot be done. CopiaDeEmpresa::vaciar does the deleting, while qz_en_una_transaccion commits it
 * or rolls it back and fills `error`. Only after a successful commit is the program's own state
 * brought into line, by forgetting the open company and notifying the frame.
 */
#include "companydata/f_vaciar_base_de_datos.h"

#include "app/globals.h"
#include "app/n_empresa_actual.h"
#include "companydata/CopiaDeEmpresa.h"
#include "companydata/qz_en_una_transaccion.h"
#include "core/Registration.h"
#include "db/Transaction.h"
#include "services/f_derechos_en_menu.h"
#include "win/MessageBox.h"
#include "win/Window.h"

std::int16_t f_vaciar_base_de_datos()
{
    // The menu item follows the same right; this holds whatever way the emptying was reached.
    if (!qz_rutina_permitida(QStringLiteral("of_habilitar_toda_la_base"))) {
        rt::message_box(QStringLiteral("Error"),
                        QStringLiteral("Usted no tiene derecho a vaciar la base de datos: solo el usuario admin o un usuario con "
                                       "derecho 9 puede hacerlo."),
                        rt::Icon::StopSign);
        return -1;
    }
    rt::Transaction* tr = qz::transaccion();
    if (!tr || !tr->is_connected()) {
        rt::message_box(QStringLiteral("Error"), QStringLiteral("No conectado"), rt::Icon::StopSign);
        return -1;
    }
    // The final 2 makes No the default button, so a hasty Enter deletes nothing. Only answer 1,
    // Yes, goes on.
    const int respuesta = rt::message_box(
        QStringLiteral("Confirmación"),
        QStringLiteral("El vaciado borra todas las empresas de la base de datos con todos sus datos: cuentas contables, "
                       "documentos, períodos, formularios, monedas, sucursales, cuentas bancarias, tipos de documentos, "
                       "notas de las empresas y los derechos de los usuarios sobre ellas.\n"
                       "Se conservan los usuarios, los grupos de empresas, los catálogos del sistema y sus notas.\n"
                       "No se puede deshacer: si no tiene un backup, sáquelo antes.\n\n"
                       "¿Desea vaciar la base de datos?"),
        rt::Icon::Exclamation, rt::Buttons::YesNo, 2);
    if (respuesta != 1)
        return 0;

    QString error;
    // The result holds the number of companies deleted. A database that had none still gives a
    // result, 0, which counts as success; only an empty optional is a failure.
    const auto empresas = qz_en_una_transaccion(*tr, error, [&](QString* e) { return qz::CopiaDeEmpresa::vaciar(*tr, e); });
    if (!empresas) {
        rt::message_box(QStringLiteral("Error"),
                        QStringLiteral("No pude vaciar la base de datos; quedó como estaba.\n") + error, rt::Icon::StopSign);
        return -1;
    }
    rt::message_box(QStringLiteral("Mensaje"),
                    *empresas == 1 ? QStringLiteral("La base de datos quedó vacía: se eliminó 1 empresa.")
                                   : QStringLiteral("La base de datos quedó vacía: se eliminaron %1 empresas.").arg(*empresas));
    // The open company is gone: the frame goes back to the state without one.
    if (n_empresa_actual::hay_empresa()) {
        // The company is forgotten before the event is posted, so the frame's handler does not
        // find the deleted one still open. The frame may not exist, hence the test.
        n_empresa_actual::instance().olvidar();
        if (rt::Window* frame = qz::gw_frame.get())
            frame->post_event(QStringLiteral("ue_seleccionar_empresa"));
    }
    return 1;
}

RT_REGISTER_FUNCTION(f_vaciar_base_de_datos);
