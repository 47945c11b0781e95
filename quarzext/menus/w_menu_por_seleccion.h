#pragma once

#include "menu/MenuObserver.h"
#include "win/Window.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <cstdint>

#include <QLineEdit>
#include <QTreeWidget>

// The window of the menu by selection: a search field and a tree of the menu's commands
// grouped by the "SMPREFIJO=" key of their Tag (an item without one goes under the caption of
// its top-level menu). Left out: separators, containers themselves, items tagged
// "SMVISIBLE=N" or hidden, and everything below such a container. An item that cannot be
// reached in the menu (it or a container above it is disabled) shows disabled and follows the
// menu as it changes. Choosing an item (double-click or Enter) runs it as the menu would and
// closes the window.
class w_menu_por_seleccion : public rt::Window, private rt::MenuObserver {
public:
    explicit w_menu_por_seleccion(rt::MenuItem* menu);
    ~w_menu_por_seleccion() override;

    void of_asignar_menu(rt::MenuItem* menu);
    // Shows only the items whose caption or group holds the text (without regard to case or
    // accents); an empty text shows them all.
    void of_buscar(const QString& texto);
    // Runs the item of that tree entry; false when it is not a reachable command.
    bool of_ejecutar(QTreeWidgetItem* entrada);

    QLineEdit* sle_buscar() const { return sle_buscar_; }
    QTreeWidget* tv_menu() const { return tv_menu_; }
    // The tree entry of a menu item, or null when the item is not listed.
    QTreeWidgetItem* entrada(const QString& nombre_del_item) const;

protected:
    void create_controls() override;

private:
    struct Entrada {
        rt::WeakRef<rt::MenuItem> item;
        QTreeWidgetItem* nodo = nullptr;
    };

    rt::Value close_event(const rt::Args&);
    rt::Value key(const rt::Args&);
    void construir();
    void actualizar_habilitados();
    void observar(bool si);
    void menu_changed(rt::MenuItem& item, rt::MenuChange change) override;
    void menu_destroyed(rt::Menu& menu) override;

    rt::WeakRef<rt::MenuItem> menu_;
    rt::WeakRef<rt::Menu> observado_;
    QList<Entrada> entradas_;
    // Guarded: the frame may take the widgets with it before this object goes.
    QPointer<QLineEdit> sle_buscar_;
    QPointer<QTreeWidget> tv_menu_;
};
