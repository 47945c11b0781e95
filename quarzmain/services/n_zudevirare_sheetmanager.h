#pragma once

#include "core/Object.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace rt {
class MenuItem;
class Window;
} // namespace rt

// Opens windows as sheets of the frame by class name and keeps the list of open sheets, a
// registry of window classes with display titles, and the menu slots (the sub-items of
// File > m_new) that show the registry in the frame's menu. Only the frame calls it.
class n_zudevirare_sheetmanager : public rt::Object {
public:
    n_zudevirare_sheetmanager();
    ~n_zudevirare_sheetmanager() override;

    std::int16_t of_abrir_hoja(const QString& class_name);
    std::int32_t of_hojas_abiertas();
    std::int32_t of_desregistrar_hoja(rt::Window* sheet);
    std::int32_t of_contar_hojas_de_clase(rt::Window* sheet);
    std::int16_t of_abrir_todas();
    // A title list shorter than the class list leaves the later classes without a title.
    std::int16_t of_registrar_titulos(const QStringList& classes, const QList<std::optional<QString>>& titles);
    std::int16_t of_registrar_titulo(const QString& class_name, const std::optional<QString>& title);
    std::int16_t of_desregistrar_titulo(const std::optional<QString>& class_name);
    std::int16_t of_marcadores_de_hojas();
    std::int16_t of_asignar_marcador(const QString& class_name, const std::optional<QString>& title);
    std::int16_t of_copiar_lista_de_hojas(rt::MenuItem* menu);

    const QStringList& clases() const { return is_clases; }
    const QList<std::optional<QString>>& titulos() const { return is_titulos; }

private:
    // Open sheets in opening order. Held weakly: a sheet that closed without deregistering
    // is dropped, never followed.
    QList<rt::WeakRef<rt::Window>> live_sheets();
    QList<rt::MenuItem*> read_slots() const;

    QStringList is_clases;
    QList<std::optional<QString>> is_titulos;
    QList<rt::WeakRef<rt::Window>> iw_hojas;
    QList<rt::WeakRef<rt::MenuItem>> im_marcadores;
};
