/*
 * Lists the open company's document types in the inherited chooser and empties the shared message
 * string as the window closes. Search, keys and row handling come from the base class.
 */
#include "windows/w_seleccion_de_documento.h"

#include "app/globals.h"
#include "core/Application.h"
#include "core/Registration.h"

w_seleccion_de_documento::w_seleccion_de_documento()
    : w_seleccion_de_fila(QStringLiteral("w_seleccion_de_documento"), QStringLiteral("Selección de tipo de documento"),
                          QStringLiteral("Seleccione el tipo de documento:"),
                          {QStringLiteral("Tipo"), QStringLiteral("Nombre")})
{
    // The base's of_cancelar calls close() without an answer, so on that path this handler is what
    // replaces the old string.
    define_event(QStringLiteral("close"), &w_seleccion_de_documento::cerrando);
}

void w_seleccion_de_documento::recuperar(const QString&)
{
    if (!qz::gs_empresa.isEmpty())
        leer(QStringLiteral("SELECT id_tipo_de_documento, nombre_corto, nombre FROM tipos_de_documento "
                            "WHERE idf_empresa = ? ORDER BY nombre_corto"),
             {qz::gs_empresa});
}

rt::Value w_seleccion_de_documento::cerrando(const rt::Args&)
{
    // An accepted row writes its key over this once the window has closed.
    rt::Application::instance().message().string_parm.clear();
    return {};
}

RT_REGISTER_CLASS(w_seleccion_de_documento);
