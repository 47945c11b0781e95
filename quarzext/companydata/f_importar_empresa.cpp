#include "companydata/f_importar_empresa.h"

#include "app/globals.h"
#include "companydata/CopiaDeEmpresa.h"
#include "companydata/qz_en_una_transaccion.h"
#include "db/Transaction.h"
#include "win/MessageBox.h"

#include <QDir>

std::int16_t f_importar_empresa(const QString& path)
{
    QString error;
    const std::optional<qz::ArchivoDeEmpresa> archivo = qz::ArchivoDeEmpresa::leer(path, &error);
    if (!archivo) {
        rt::message_box(QStringLiteral("Error"),
                        QStringLiteral("No pude leer el archivo %1:\n%2").arg(QDir::toNativeSeparators(path), error),
                        rt::Icon::StopSign);
        return -1;
    }
    rt::Transaction* tr = qz::transaccion();
    if (!tr || !tr->is_connected()) {
        rt::message_box(QStringLiteral("Error"), QStringLiteral("No conectado"), rt::Icon::StopSign);
        return -1;
    }
    const auto hecho = qz_en_una_transaccion(*tr, error, [&](QString* e) { return qz::CopiaDeEmpresa::importar(*tr, *archivo, e); });
    if (!hecho) {
        rt::message_box(QStringLiteral("Error"),
                        QStringLiteral("No pude importar los datos de la empresa «%1»; la base de datos quedó como estaba.\n%2")
                            .arg(archivo->nombre, error),
                        rt::Icon::StopSign);
        return -1;
    }
    QString texto = QStringLiteral("Se importaron los datos de la empresa «%1» (%2 filas).").arg(archivo->nombre).arg(hecho->filas);
    if (hecho->empresa != archivo->empresa)
        texto += QStringLiteral(" Su llave ya estaba en uso en esta base de datos: la empresa quedó con la llave «%1».").arg(hecho->empresa);
    rt::message_box(QStringLiteral("Mensaje"), texto);
    return 1;
}
