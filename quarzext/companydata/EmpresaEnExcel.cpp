/*
 * Writes one company's rows into a ZIP archive with one workbook per catalogue table. Each table's
 * rows flow from a query through a LibroXlsx into an .xlsx in a temporary directory, and that file
 * is then queued as an entry of the archive. libzip reads the queued files only in zip_close, so
 * the directory has to outlive that call. Once the archive is open, any failure discards it and
 * returns nothing.
 */
#include "companydata/EmpresaEnExcel.h"

#include "companydata/LibroXlsx.h"
#include "companydata/TablasDeEmpresa.h"
#include "db/DbErrorText.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace qz {

// The statements are built from table and column names read from the database's own catalogue
// (TablasDeEmpresa admits plain identifiers only); the company key goes in as a parameter.

std::optional<EmpresaEnExcel::Exportada> EmpresaEnExcel::exportar(rt::Transaction& tr, const QString& empresa, bool encabezados,
                                                                  const QString& destino, QString* error)
{
    const auto falla = [error](const QString& texto) -> std::optional<Exportada> {
        if (error)
            *error = texto;
        return std::nullopt;
    };
    TablasDeEmpresa catalogo;
    QString del_catalogo;
    if (!catalogo.leer(tr, &del_catalogo))
        return falla(del_catalogo);
    Exportada hecha;
    const int rc = tr.select_into(QStringLiteral("SELECT nombre FROM empresas WHERE id_empresa = ?"), {empresa}, {hecha.nombre});
    // select_into answers 0 for a row and 100 for none, so 100 means an unknown key and other
    // codes are database errors.
    if (rc != 0)
        return falla(rc == 100 ? QStringLiteral("No existe la empresa con la llave «%1».").arg(empresa) : rt::DbErrorText::for_user(tr));

    const QTemporaryDir trabajo;
    if (!trabajo.isValid())
        return falla(QStringLiteral("No pude crear la carpeta de trabajo: ") + trabajo.errorString());
    int codigo = 0;
    zip_t* archivo = zip_open(QFile::encodeName(destino).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    if (!archivo) {
        zip_error_t e;
        // There is no archive handle to ask here, so the bare code is turned into text, copied
        // before zip_error_fini releases it.
        zip_error_init_with_code(&e, codigo);
        const QString texto = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        return falla(QStringLiteral("No pude escribir el archivo %1:\n%2").arg(QDir::toNativeSeparators(destino), texto));
    }
    // Nothing reaches the target before zip_close, which writes beside it and renames.
    const auto abandona = [&](const QString& texto) {
        // Frees the handle. Callers pass text already copied into a QString, because
        // zip_strerror's string belongs to the archive.
        zip_discard(archivo);
        return falla(texto);
    };

    for (const TablasDeEmpresa::Tabla& t : catalogo.tablas()) {
        const QString libro_xlsx = QDir(trabajo.path()).filePath(t.nombre + QStringLiteral(".xlsx"));
        {
            // The enclosing block ends this object before the next table, and its destructor
            // deletes the sheet XML, so only one uncompressed sheet is on disk at a time.
            LibroXlsx libro(QDir(trabajo.path()).filePath(t.nombre + QStringLiteral(".xml")), t.nombre);
            if (encabezados && !libro.encabezados(t.columnas))
                return abandona(libro.error());
            const QString orden = t.llave_o_primera().join(QStringLiteral(", "));
            rt::Statement consulta(tr, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4")
                                           .arg(t.columnas.join(QStringLiteral(", ")), t.nombre, t.columna_empresa, orden));
            int leida = consulta.open({empresa});
            QList<rt::Value> fila;
            while (leida == 0) {
                leida = consulta.fetch(fila);
                if (leida == 0) {
                    if (!libro.fila(fila))
                        return abandona(QStringLiteral("Tabla %1: %2").arg(t.nombre, libro.error()));
                    ++hecha.filas;
                }
            }
            // The loop also stops on an error from open or fetch; 100 means the rows ran out. A
            // table without rows still yields a workbook.
            if (leida != 100)
                return abandona(rt::DbErrorText::for_user(tr));
            QString no_escrito;
            if (!libro.terminar(libro_xlsx, &no_escrito))
                return abandona(QStringLiteral("Tabla %1: %2").arg(t.nombre, no_escrito));
        }
        // The workbooks are compressed already.
        zip_source_t* fuente = zip_source_file(archivo, QFile::encodeName(libro_xlsx).constData(), 0, 0);
        const zip_int64_t indice =
            fuente ? zip_file_add(archivo, (t.nombre + QStringLiteral(".xlsx")).toUtf8().constData(), fuente, ZIP_FL_ENC_UTF_8)
                   : -1;
        if (indice < 0) {
            // zip_file_add takes the source over only on success; after a failure it is still ours
            // to free.
            if (fuente)
                zip_source_free(fuente);
            return abandona(QString::fromUtf8(zip_strerror(archivo)));
        }
        zip_set_file_compression(archivo, zip_uint64_t(indice), ZIP_CM_STORE, 0);
        ++hecha.tablas;
    }
    // A failed zip_close leaves the archive open, so its message can still be read and the handle
    // discarded.
    if (zip_close(archivo) != 0)
        return abandona(QStringLiteral("No pude escribir el archivo %1:\n%2")
                            .arg(QDir::toNativeSeparators(destino), QString::fromUtf8(zip_strerror(archivo))));
    return hecha;
}

} // namespace qz
