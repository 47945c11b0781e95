#include "companydata/f_exportar_empresa.h"

#include "app/globals.h"
#include "companydata/CopiaDeEmpresa.h"
#include "core/Registration.h"
#include "db/Transaction.h"
#include "win/FileDialog.h"
#include "win/HourGlass.h"
#include "win/MessageBox.h"

#include <QDir>
#include <QRegularExpression>

std::int16_t f_exportar_empresa(const QString& empresa, bool /*encabezados*/, std::optional<int> tipo)
{
    const int tipo_csv = 2;
    if (tipo != tipo_csv) {
        rt::message_box(QStringLiteral("Mensaje"),
                        QStringLiteral("Esta forma de exportar una empresa todavía no está disponible. Use Archivo > "
                                       "Exportar los datos de una empresa."));
        return -1;
    }
    rt::Transaction* tr = qz::transaccion();
    if (!tr || !tr->is_connected()) {
        rt::message_box(QStringLiteral("Error"), QStringLiteral("No conectado"), rt::Icon::StopSign);
        return -1;
    }
    QString corto;
    const int rc = tr->select_into(QStringLiteral("SELECT COALESCE(nombre_corto, nombre) FROM empresas WHERE id_empresa = ?"),
                                   {empresa}, {corto});
    if (rc != 0) {
        rt::message_box(QStringLiteral("Error"),
                        rc == 100 ? QStringLiteral("No existe la empresa con la llave «%1».").arg(empresa) : tr->sql_err_text(),
                        rt::Icon::StopSign);
        return -1;
    }
    static const QRegularExpression no_permitidos(QStringLiteral("[\\\\/:*?\"<>|]+"));
    const QString propuesto = QDir::home().filePath(corto.replace(no_permitidos, QStringLiteral(" ")).trimmed() + QStringLiteral(".qzp"));
    const rt::FileDialog::Result destino = rt::FileDialog::save(
        QStringLiteral("Exportar los datos de una empresa"), QStringLiteral("Archivos Quarzelo Contador (*.qzp *.qz2)"), propuesto);
    if (destino.code != 1)
        return 0;
    QString path = destino.path;
    // A name typed without either suffix gets the compressed form.
    if (!qz::ArchivoDeEmpresa::forma_de(path))
        path += QStringLiteral(".qzp");

    QString error;
    std::optional<qz::ArchivoDeEmpresa> archivo;
    {
        rt::HourGlass reloj;
        archivo = qz::CopiaDeEmpresa::exportar(*tr, empresa, &error);
        if (archivo && !archivo->escribir(path, &error))
            error = QStringLiteral("No pude escribir el archivo %1:\n%2").arg(QDir::toNativeSeparators(path), error);
    }
    if (!archivo || !error.isEmpty()) {
        rt::message_box(QStringLiteral("Error"), QStringLiteral("No pude exportar los datos de la empresa:\n") + error,
                        rt::Icon::StopSign);
        return -1;
    }
    rt::message_box(QStringLiteral("Mensaje"), QStringLiteral("Los datos de la empresa «%1» (%2 filas) quedaron en el archivo %3.")
                                                   .arg(archivo->nombre)
                                                   .arg(archivo->cantidad_de_filas())
                                                   .arg(QDir::toNativeSeparators(path)));
    return 1;
}

RT_REGISTER_FUNCTION(f_exportar_empresa);
