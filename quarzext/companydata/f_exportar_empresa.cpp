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
#include <QSaveFile>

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

    // Rows go from the cursor to the file; the file appears only once complete.
    QString error;
    std::optional<qz::CopiaDeEmpresa::Exportada> hecha;
    {
        rt::HourGlass reloj;
        const auto no_escrito = [&](const QSaveFile& archivo) {
            error = QStringLiteral("No pude escribir el archivo %1:\n%2").arg(QDir::toNativeSeparators(path), archivo.errorString());
        };
        QSaveFile archivo(path);
        if (!archivo.open(QIODevice::WriteOnly)) {
            no_escrito(archivo);
        } else {
            qz::ArchivoDeEmpresa::Escritor escritor(archivo, *qz::ArchivoDeEmpresa::forma_de(path));
            hecha = qz::CopiaDeEmpresa::exportar(*tr, empresa, escritor, &error);
            if (hecha && !archivo.commit()) {
                no_escrito(archivo);
                hecha.reset();
            }
        }
    }
    if (!hecha) {
        rt::message_box(QStringLiteral("Error"), QStringLiteral("No pude exportar los datos de la empresa:\n") + error,
                        rt::Icon::StopSign);
        return -1;
    }
    rt::message_box(QStringLiteral("Mensaje"), QStringLiteral("Los datos de la empresa «%1» (%2 filas) quedaron en el archivo %3.")
                                                   .arg(hecha->nombre)
                                                   .arg(hecha->filas)
                                                   .arg(QDir::toNativeSeparators(path)));
    return 1;
}

RT_REGISTER_FUNCTION(f_exportar_empresa);
