/*
 * Exports one company either as workbooks in a ZIP archive or as the program's own data file, the
 * save-as type deciding which. Both paths follow the same order: check what can be checked,
 * propose a name in the user's home folder, ask for the path, and only then read the company under
 * an hour-glass. The readers hand back an optional result whose name and row count feed the
 * closing message; an empty one leads to the failure box with the text left in `error`. The
 * workbook path checks a right on the company first, the data file path looks the company up
 * first.
 */
#include "companydata/f_exportar_empresa.h"

#include "app/globals.h"
#include "companydata/CopiaDeEmpresa.h"
#include "companydata/EmpresaEnExcel.h"
#include "core/Clock.h"
#include "core/Registration.h"
#include "db/DbErrorText.h"
#include "db/Transaction.h"
#include "services/f_derechos_en_menu.h"
#include "text/f_cantidad_de.h"
#include "win/FileDialog.h"
#include "win/HourGlass.h"
#include "win/MessageBox.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// The two values of `tipo` that are served. An absent `tipo` equals neither, so it ends in the
// message for forms that are not available.
const int k_tipo_csv = 2;
const int k_tipo_xlsx = 24;

// A key or a name as part of a file name: the characters no file name may hold become blanks.
QString para_archivo(QString texto)
{
    // A run of forbidden characters becomes a single blank and the ends are trimmed: "A:/B*" gives
    // "A B". A text made only of such characters comes out empty.
    static const QRegularExpression no_permitidos(QStringLiteral("[\\\\/:*?\"<>|]+"));
    return texto.replace(no_permitidos, QStringLiteral(" ")).trimmed();
}

// The transaction, connected; or nothing, and the user has been told.
rt::Transaction* conectada()
{
    // Callers return -1 on null without a message of their own, since the box has been shown here.
    rt::Transaction* tr = qz::transaccion();
    if (!tr || !tr->is_connected()) {
        rt::message_box(QStringLiteral("Error"), QStringLiteral("No conectado"), rt::Icon::StopSign);
        return nullptr;
    }
    return tr;
}

void no_exportada(const QString& error)
{
    rt::message_box(QStringLiteral("Error"), QStringLiteral("No pude exportar los datos de la empresa:\n") + error,
                    rt::Icon::StopSign);
}

// Every table of the company in a workbook, the workbooks in a ZIP archive. It reads all of the
// company's data: only a user the rights leave unrestricted on that company may run it.
std::int16_t exportar_a_excel(const QString& empresa, bool encabezados)
{
    // The right is asked for the company being exported, which need not be the open one, and
    // before the connection and the file dialog.
    if (!qz_rutina_permitida(QStringLiteral("of_habilitar_sql"), empresa)) {
        rt::message_box(QStringLiteral("Alerta"),
                        QStringLiteral("Solo el administrador o un usuario con todos los derechos en la empresa "
                                       "puede exportarla a Excel."),
                        rt::Icon::Exclamation);
        return -1;
    }
    rt::Transaction* tr = conectada();
    if (!tr)
        return -1;
    // The key "A/1" proposes "A 1_" followed by the six digits of today's date and ".zip".
    const QString propuesto = QDir::home().filePath(para_archivo(empresa) + u'_' +
                                                    rt::Clock::today().toString(QStringLiteral("yyMMdd")) + QStringLiteral(".zip"));
    const rt::FileDialog::Result destino = rt::FileDialog::save(QStringLiteral("Exportar los datos de una empresa a Excel"),
                                                                QStringLiteral("Archivos ZIP (*.zip)"), propuesto);
    // A code other than 1 counts as a cancellation: nothing has been read or written, and no
    // message is shown.
    if (destino.code != 1)
        return 0;
    QString path = destino.path;
    // The suffix is compared without regard to case, so "datos.ZIP" stays as typed while
    // "datos.xls" becomes "datos.xls.zip".
    if (!path.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive))
        path += QStringLiteral(".zip");
    QString error;
    std::optional<qz::EmpresaEnExcel::Exportada> hecha;
    {
        // The inner block ends the hour-glass before a message box opens.
        rt::HourGlass reloj;
        hecha = qz::EmpresaEnExcel::exportar(*tr, empresa, encabezados, path, &error);
    }
    if (!hecha) {
        no_exportada(error);
        return -1;
    }
    rt::message_box(QStringLiteral("Mensaje"), QStringLiteral("Los datos de la empresa «%1» (%2 en %3) "
                                                              "quedaron en el archivo %4.")
                                                   .arg(hecha->nombre)
                                                   .arg(f_cantidad_de(hecha->filas, QStringLiteral("fila"), QStringLiteral("filas")))
                                                   .arg(f_cantidad_de(hecha->tablas, QStringLiteral("libro de Excel"),
                                                                      QStringLiteral("libros de Excel")))
                                                   .arg(QDir::toNativeSeparators(path)));
    return 1;
}

} // namespace

std::int16_t f_exportar_empresa(const QString& empresa, bool encabezados, std::optional<int> tipo)
{
    if (tipo == k_tipo_xlsx)
        return exportar_a_excel(empresa, encabezados);
    if (tipo != k_tipo_csv) {
        rt::message_box(QStringLiteral("Mensaje"),
                        QStringLiteral("Esta forma de exportar una empresa todavía no está disponible. Use Archivo > "
                                       "Exportar los datos de una empresa."));
        return -1;
    }
    rt::Transaction* tr = conectada();
    if (!tr)
        return -1;
    QString corto;
    // COALESCE falls back to the full name only when the short one is null. Running this before
    // the dialog means an unknown key is reported before the user picks a path.
    const int rc = tr->select_into(QStringLiteral("SELECT COALESCE(nombre_corto, nombre) FROM empresas WHERE id_empresa = ?"),
                                   {empresa}, {corto});
    if (rc != 0) {
        // 100 means that no row was found, which is no database error and so gets its own text;
        // other codes show the database's.
        rt::message_box(QStringLiteral("Error"),
                        rc == 100 ? QStringLiteral("No existe la empresa con la llave «%1».").arg(empresa) : rt::DbErrorText::for_user(*tr),
                        rt::Icon::StopSign);
        return -1;
    }
    const QString propuesto = QDir::home().filePath(para_archivo(corto) + QStringLiteral(".qzp"));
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
    // Stays empty if opening the file, exporting or committing fails, so the one test after the
    // block covers all three.
    std::optional<qz::CopiaDeEmpresa::Exportada> hecha;
    {
        rt::HourGlass reloj;
        // The reason is taken from the file object, so this has to be called while `archivo` is
        // still alive, inside the block.
        const auto no_escrito = [&](const QSaveFile& archivo) {
            error = QStringLiteral("No pude escribir el archivo %1:\n%2").arg(QDir::toNativeSeparators(path), archivo.errorString());
        };
        // QSaveFile writes to a temporary file and replaces the target at commit(). When the
        // export fails, it is destroyed without a commit and an earlier file of the same name
        // stays untouched.
        QSaveFile archivo(path);
        if (!archivo.open(QIODevice::WriteOnly)) {
            no_escrito(archivo);
        } else {
            // forma_de is dereferenced without a test because the path was given a suffix above if
            // it had none that forma_de knows.
            qz::ArchivoDeEmpresa::Escritor escritor(archivo, *qz::ArchivoDeEmpresa::forma_de(path));
            hecha = qz::CopiaDeEmpresa::exportar(*tr, empresa, escritor, &error);
            // Rows already counted mean nothing if the file cannot be put in place, so the result
            // is dropped and the failure box follows.
            if (hecha && !archivo.commit()) {
                no_escrito(archivo);
                hecha.reset();
            }
        }
    }
    if (!hecha) {
        no_exportada(error);
        return -1;
    }
    rt::message_box(QStringLiteral("Mensaje"), QStringLiteral("Los datos de la empresa «%1» (%2) quedaron en el archivo %3.")
                                                   .arg(hecha->nombre)
                                                   .arg(f_cantidad_de(hecha->filas, QStringLiteral("fila"), QStringLiteral("filas")))
                                                   .arg(QDir::toNativeSeparators(path)));
    return 1;
}

RT_REGISTER_FUNCTION(f_exportar_empresa);
