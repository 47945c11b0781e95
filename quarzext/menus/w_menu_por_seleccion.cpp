/*
 * Turns a menu into a searchable two-level tree and runs the chosen command. construir walks the
 * menu and fills both the tree and entradas_; a tree entry stores its index in that list, which
 * leads of_ejecutar back to the menu item. Searching only hides entries. As an observer of the
 * menu, the window refreshes the enabled states or rebuilds the tree when the menu changes, so the
 * two structures must be emptied and filled together.
 */
#include "menus/w_menu_por_seleccion.h"

#include "menu/Menu.h"
#include "menu/MenuTag.h"
#include "win/Keyboard.h"

#include <QHeaderView>
#include <QVBoxLayout>

#include <functional>

namespace {

// Role on column 0 that holds the index into entradas_. Group headings have no such data, which is
// how they are told from commands.
constexpr int k_rol_entrada = Qt::UserRole + 1;

// The caption as the user reads it: without the mnemonic mark and the key hint.
QString texto_visible(const QString& texto)
{
    // A doubled ampersand stands for a literal one, so it is parked as \x01 while the single marks
    // are removed: "&Guardar && salir\tCtrl+G" becomes "Guardar & salir".
    QString t = texto.section(u'\t', 0, 0);
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(u'&');
    t.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return t.trimmed();
}

// For searching: lower case, without accents.
QString plano(const QString& texto)
{
    // Form D splits a letter from its accent, so dropping the nonspacing marks leaves the bare
    // letter: "Año" becomes "ano". Both sides of a comparison must pass through here.
    QString d = texto.normalized(QString::NormalizationForm_D);
    d.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return d.toCaseFolded();
}

bool fuera_de_la_lista(const rt::MenuItem& item)
{
    return !item.visible() || rt::MenuTag::value(item.tag(), QStringLiteral("SMVISIBLE")).trimmed().toUpper() == u"N";
}

} // namespace

w_menu_por_seleccion::w_menu_por_seleccion(rt::MenuItem* menu) : rt::Window(rt::WindowType::Tool), menu_(menu)
{
    set_class_name(QStringLiteral("w_menu_por_seleccion"));
    define_event(QStringLiteral("close"), &w_menu_por_seleccion::close_event);
    define_event(QStringLiteral("key"), &w_menu_por_seleccion::key);
}

// The menu holds a pointer to this observer, so it must be withdrawn before the object goes.
w_menu_por_seleccion::~w_menu_por_seleccion() { observar(false); }

void w_menu_por_seleccion::create_controls()
{
    set_title(QStringLiteral("Menú por selección"));
    resize(3200, 2400);
    auto* columnas = new QVBoxLayout(widget());
    sle_buscar_ = new QLineEdit(widget());
    sle_buscar_->setObjectName(QStringLiteral("sle_buscar"));
    sle_buscar_->setPlaceholderText(QStringLiteral("Buscar opción del menú"));
    sle_buscar_->setClearButtonEnabled(true);
    columnas->addWidget(sle_buscar_);
    tv_menu_ = new QTreeWidget(widget());
    tv_menu_->setObjectName(QStringLiteral("tv_menu"));
    tv_menu_->setColumnCount(2);
    tv_menu_->setHeaderLabels({QStringLiteral("Opción"), QStringLiteral("Ubicación en el menú")});
    // Whole captions: the columns take the width of their longest text and the list scrolls.
    tv_menu_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tv_menu_->header()->setStretchLastSection(false);
    tv_menu_->setTextElideMode(Qt::ElideNone);
    columnas->addWidget(tv_menu_);

    QObject::connect(sle_buscar_, &QLineEdit::textChanged, sle_buscar_, [this](const QString& t) { of_buscar(t); });
    // Enter in the search field runs the current entry, or else the first one that can run.
    QObject::connect(sle_buscar_, &QLineEdit::returnPressed, sle_buscar_, [this] {
        // A visible current command takes precedence, and Enter then stops there even if it cannot
        // run. A group heading or a hidden entry falls through to the search for the first usable
        // one.
        QTreeWidgetItem* actual = tv_menu_->currentItem();
        if (actual && !actual->isHidden() && actual->data(0, k_rol_entrada).isValid()) {
            of_ejecutar(actual);
            return;
        }
        for (const Entrada& e : entradas_) {
            if (!e.nodo->isHidden() && !e.nodo->isDisabled() && of_ejecutar(e.nodo))
                return;
        }
    });
    QObject::connect(tv_menu_, &QTreeWidget::itemActivated, tv_menu_,
                     [this](QTreeWidgetItem* nodo, int) { of_ejecutar(nodo); });
    // The first fill needs both widgets in place; before that, construir only clears the list and
    // returns.
    construir();
    observar(true);
    sle_buscar_->setFocus();
}

void w_menu_por_seleccion::of_asignar_menu(rt::MenuItem* menu)
{
    observar(false);
    menu_ = menu;
    construir();
    observar(true);
}

void w_menu_por_seleccion::observar(bool si)
{
    // Detaches from the earlier menu first in either case, so the window observes at most one. It
    // works from observado_, not menu_, and can therefore still detach after menu_ has changed.
    if (rt::Menu* antes = observado_.get())
        antes->remove_observer(this);
    observado_.reset();
    rt::MenuItem* menu = menu_.get();
    if (si && menu && menu->menu()) {
        observado_ = menu->menu();
        observado_->add_observer(this);
    }
}

void w_menu_por_seleccion::construir()
{
    // The entries hold raw pointers to tree nodes that clear() deletes, so they are dropped before
    // the tree is.
    entradas_.clear();
    if (!tv_menu_)
        return;
    tv_menu_->clear();
    rt::MenuItem* raiz = menu_.get();
    if (!raiz)
        return;
    QHash<QString, QTreeWidgetItem*> grupos;
    // Walks the containers depth first, carrying the first-level item and the captions passed on
    // the way. Without SMPREFIJO, a command under Archivo, then Informes, goes to the group
    // "Archivo" with the location "Archivo > Informes".
    std::function<void(rt::MenuItem&, rt::MenuItem*, const QStringList&)> recorrer =
        [&](rt::MenuItem& contenedor, rt::MenuItem* primer_nivel, const QStringList& camino) {
            for (rt::MenuItem* item : contenedor.items()) {
                if (item->is_separator() || fuera_de_la_lista(*item))
                    continue;
                // Null only at the first level, where the item stands for itself; a command placed
                // directly there gets a group with its own caption.
                rt::MenuItem* menu_superior = primer_nivel ? primer_nivel : item;
                if (item->item_count() > 0) {
                    recorrer(*item, menu_superior, camino + QStringList{texto_visible(item->text())});
                    continue;
                }
                QString grupo = rt::MenuTag::value(item->tag(), QStringLiteral("SMPREFIJO")).trimmed();
                if (grupo.isEmpty())
                    grupo = texto_visible(menu_superior->text());
                // A new key yields a null pointer, filled through the reference; commands from
                // different menus with the same group text share one heading.
                QTreeWidgetItem*& nodo_grupo = grupos[grupo];
                if (!nodo_grupo) {
                    nodo_grupo = new QTreeWidgetItem(tv_menu_, {grupo});
                    nodo_grupo->setFlags(Qt::ItemIsEnabled);
                }
                auto* nodo = new QTreeWidgetItem(nodo_grupo, {texto_visible(item->text()), camino.join(QStringLiteral(" > "))});
                // Must come before the append, as the current size is the index the entry is about
                // to get: 0 for the first.
                nodo->setData(0, k_rol_entrada, int(entradas_.size()));
                nodo->setToolTip(0, item->microhelp());
                entradas_.append({item, nodo});
            }
        };
    recorrer(*raiz, nullptr, {});
    actualizar_habilitados();
    // New nodes start out visible, so the text still in the search field is applied again after a
    // rebuild.
    of_buscar(sle_buscar_ ? sle_buscar_->text() : QString());
}

void w_menu_por_seleccion::actualizar_habilitados()
{
    for (const Entrada& e : entradas_) {
        const rt::MenuItem* item = e.item.get();
        e.nodo->setDisabled(!item || !item->is_reachable());
    }
}

void w_menu_por_seleccion::of_buscar(const QString& texto)
{
    if (!tv_menu_)
        return;
    const QString buscado = plano(texto.trimmed());
    for (int g = 0; g < tv_menu_->topLevelItemCount(); ++g) {
        QTreeWidgetItem* grupo = tv_menu_->topLevelItem(g);
        // A match on the group shows its whole content, even entries whose own caption does not
        // match. An empty search does not count as a match, since it would also expand the groups
        // below.
        const bool grupo_coincide = !buscado.isEmpty() && plano(grupo->text(0)).contains(buscado);
        bool alguno = false;
        for (int i = 0; i < grupo->childCount(); ++i) {
            QTreeWidgetItem* nodo = grupo->child(i);
            const bool ver = buscado.isEmpty() || grupo_coincide || plano(nodo->text(0)).contains(buscado);
            nodo->setHidden(!ver);
            alguno = alguno || ver;
        }
        grupo->setHidden(!alguno);
        grupo->setExpanded(alguno && !buscado.isEmpty());
    }
}

bool w_menu_por_seleccion::of_ejecutar(QTreeWidgetItem* nodo)
{
    if (!nodo)
        return false;
    const QVariant indice = nodo->data(0, k_rol_entrada);
    if (!indice.isValid() || indice.toInt() < 0 || indice.toInt() >= entradas_.size())
        return false;
    rt::MenuItem* item = entradas_[indice.toInt()].item.get();
    // The menu's own rule decides: only a reachable item runs.
    if (!item || !item->activate())
        return false;
    // Asked after the command has run, as it may have closed the window itself.
    if (is_open())
        close();
    return true;
}

QTreeWidgetItem* w_menu_por_seleccion::entrada(const QString& nombre_del_item) const
{
    for (const Entrada& e : entradas_) {
        // Entries whose menu item is gone are skipped; of several equal names the first listed
        // wins.
        if (const rt::MenuItem* item = e.item.get(); item && item->name().compare(nombre_del_item, Qt::CaseInsensitive) == 0)
            return e.nodo;
    }
    return nullptr;
}

void w_menu_por_seleccion::menu_changed(rt::MenuItem&, rt::MenuChange change)
{
    switch (change) {
    // Enabling can be refreshed on the existing nodes, which keeps the selection and the expanded
    // groups; the next three alter captions or membership and need a rebuild.
    case rt::MenuChange::Enabled: actualizar_habilitados(); break;
    case rt::MenuChange::Text:
    case rt::MenuChange::Visible:
    case rt::MenuChange::Structure: construir(); break;
    case rt::MenuChange::Help:
    case rt::MenuChange::Toolbar: break;
    }
}

void w_menu_por_seleccion::menu_destroyed(rt::Menu&)
{
    // The menu is going away itself, so its reference is just dropped, without remove_observer.
    observado_.reset();
    menu_.reset();
    entradas_.clear();
    if (tv_menu_)
        tv_menu_->clear();
}

rt::Value w_menu_por_seleccion::close_event(const rt::Args&)
{
    // Stops following the menu at closing, without waiting for the destructor.
    observar(false);
    menu_.reset();
    return {};
}

rt::Value w_menu_por_seleccion::key(const rt::Args& args)
{
    if (args.value(0).int_or(0) != rt::Keyboard::Escape)
        return rt::Value(std::int32_t(0));
    close();
    return rt::Value(std::int32_t(1));
}
