/*
 * Decides from the open company and the signed-in user whether annexes may be added, and hands the
 * answer back as the window's return value. The open event does all the work and closes the window
 * on both paths, so a caller has only the returned text to test.
 */
#include "reports/w_reporte_acceso.h"

#include "access/f_derecho_del_usuario.h"
#include "app/globals.h"
#include "core/Registration.h"
#include "win/MessageBox.h"

const QString w_reporte_acceso::k_marca = QStringLiteral("$QRX$");

w_reporte_acceso::w_reporte_acceso() : rt::Window(rt::WindowType::Response)
{
    set_class_name(QStringLiteral("w_reporte_acceso"));
    set_title(QStringLiteral("Agregar anexo"));
    define_event(QStringLiteral("open"), &w_reporte_acceso::open);
}

bool w_reporte_acceso::of_puede_cambiar(const QString& empresa, const QString& usuario)
{
    // Trimming and lower-casing let " Admin " match "admin", and turn a name of blanks into an
    // empty one, refused before any lookup.
    const QString quien = usuario.trimmed().toLower();
    if (empresa.isEmpty() || quien.isEmpty())
        return false;
    if (quien == u"admin" || quien == u"administrador")
        return true;
    const std::optional<QString> derecho = f_derecho_del_usuario(empresa, quien);
    // No right found refuses, and so does a code other than exactly "9" or "2".
    return derecho && (*derecho == u"9" || *derecho == u"2");
}

rt::Value w_reporte_acceso::open(const rt::Args&)
{
    if (of_puede_cambiar(qz::gs_empresa, qz::gs_usuario)) {
        close_with_return(k_marca);
        return {};
    }
    rt::message_box(QStringLiteral("Agregar anexo"),
                    qz::gs_empresa.isEmpty()
                        ? QStringLiteral("Abra una empresa antes de agregar anexos a sus reportes.")
                        : QStringLiteral("El usuario %1 no tiene derecho a agregar anexos a los reportes de esta "
                                         "empresa: solamente el administrador y los usuarios con derecho 9 o 2 "
                                         "pueden hacerlo.")
                              .arg(qz::gs_usuario),
                    rt::Icon::Exclamation);
    close_with_return(QString());
    return {};
}

RT_REGISTER_CLASS(w_reporte_acceso);
