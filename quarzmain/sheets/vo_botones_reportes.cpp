/*
 * Builds a bar whose pictures come from one fixed list. The constructor hands that list to the
 * ancestor; both filling methods then pass nullopt for the two pictures, so the names a caller
 * gives are dropped and only the tip and the events reach the slot.
 */
#include "sheets/vo_botones_reportes.h"

#include "core/Registration.h"

// Static, so the constructor can call it before the base object exists. The list holds 17 names,
// from "Retrieve!" for slot 1 to "Exit!" for slot 17; slots 18 to 20 have none.
const QStringList& vo_botones_reportes::imagenes()
{
    // The viewer's commands in slot order: retrieve, save, filter, sort, zoom, bookmark,
    // reading lines, Excel, copy, help, print, PDF, first, previous, next and last page, close.
    static const QStringList lista = {
        QStringLiteral("Retrieve!"),  QStringLiteral("Custom008!"),  QStringLiteral("Filter!"),
        QStringLiteral("Sort!"),      QStringLiteral("EditDataGrid!"), QStringLiteral("Custom072!"),
        QStringLiteral("BorderUnderline!"), QStringLiteral("Custom043!"), QStringLiteral("Copy!"),
        QStringLiteral("Help.png"),   QStringLiteral("Print!"),      QStringLiteral("PDF!"),
        QStringLiteral("VCRFirst!"),  QStringLiteral("VCRPrior!"),   QStringLiteral("VCRNext!"),
        QStringLiteral("VCRLast!"),   QStringLiteral("Exit!"),
    };
    return lista;
}

vo_botones_reportes::vo_botones_reportes() : vo_botones(QStringLiteral("vo_botones_reportes"), imagenes()) {}

std::int16_t vo_botones_reportes::of_agregar_boton(std::int16_t n, const QString&, const QString&,
                                                   const QString& evento, const QString& tooltip)
{
    if (structdef_picturebutton* e = casilla(n))
        llenar(*e, std::nullopt, std::nullopt, evento, tooltip);
    // The answer is 1 even when n lies outside the bar and nothing was filled.
    return 1;
}

std::int16_t vo_botones_reportes::of_agregar_boton_teclas(std::int16_t n, const QString&, const QString&,
                                                          const QString& evento, const QString& evento_ctrl,
                                                          const QString& evento_shift,
                                                          const QString& evento_ctrl_shift, const QString& tooltip)
{
    if (structdef_picturebutton* e = casilla(n)) {
        llenar(*e, std::nullopt, std::nullopt, evento, tooltip);
        poner_eventos_con_teclas(*e, evento_ctrl, evento_shift, evento_ctrl_shift);
    }
    return 1;
}

RT_REGISTER_CLASS(vo_botones_reportes);
