/*
 * Shows the save dialog and turns its answer into a full path and a file name.
 */
#include "reports/f_elegir_archivo_salvar.h"

#include "core/Registration.h"
#include "win/FileDialog.h"

#include <QFileInfo>
#include <QStringList>

namespace {

// "desc,pattern,desc,pattern" as the file dialog wants it: "desc (pattern);;desc (pattern)".
QString filtro_de_dialogo(const QString& filtro)
{
    const QStringList partes = filtro.split(u',');
    QStringList filtros;
    // Parts go two by two, and a last description without a pattern is dropped: "a,*.a,b" gives
    // one filter.
    for (qsizetype i = 0; i + 1 < partes.size(); i += 2) {
        const QString descripcion = partes[i].trimmed();
        const QString patron = QString(partes[i + 1]).replace(u';', u' ').trimmed();
        // A description that already shows its pattern, as "Archivos de Excel (*.xlsx)", is not
        // given it twice.
        filtros += descripcion.contains(patron) ? descripcion : QStringLiteral("%1 (%2)").arg(descripcion, patron);
    }
    return filtros.join(QStringLiteral(";;"));
}

} // namespace

std::int16_t f_elegir_archivo_salvar(const QString& titulo, const QString& extension, const QString& filtro,
                                     QString& ruta, QString& archivo)
{
    const rt::FileDialog::Result r = rt::FileDialog::save(titulo, filtro_de_dialogo(filtro), ruta);
    // On a cancel or a failure `ruta` and `archivo` keep what they held.
    if (r.code != 1)
        return std::int16_t(r.code);
    ruta = r.path;
    // Whatever follows the last dot counts as an extension, so "saldos.2024" stays as it is.
    if (QFileInfo(ruta).suffix().isEmpty() && !extension.isEmpty())
        ruta += u'.' + extension;
    archivo = QFileInfo(ruta).fileName();
    return 1;
}

RT_REGISTER_FUNCTION(f_elegir_archivo_salvar);
