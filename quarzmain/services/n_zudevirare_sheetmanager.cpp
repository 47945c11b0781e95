/*
 * Keeps track of the open sheets and offers the registered sheet classes as entries under m_file,
 * m_new in the frame's menu. Sheets are held by weak references, so one that closes by itself
 * drops out at the next count. Class names and titles are parallel lists. A menu slot's tag
 * carries its state: a leading < means free, otherwise it holds the class name. Registering titles
 * fills slots from the front, and of_copiar_lista_de_hojas repeats the result in another menu.
 */
#include "services/n_zudevirare_sheetmanager.h"

#include "app/globals.h"
#include "menu/Menu.h"
#include "win/Window.h"

namespace {

rt::MenuItem* new_item_of(rt::MenuItem* menu)
{
    if (!menu)
        return nullptr;
    rt::MenuItem* file = menu->item(QStringLiteral("m_file"));
    return file ? file->item(QStringLiteral("m_new")) : nullptr;
}

// The leading < is what of_asignar_marcador looks for to find a free slot.
QString placeholder(int position) { return QStringLiteral("<sheet%1>").arg(position); }

} // namespace

n_zudevirare_sheetmanager::n_zudevirare_sheetmanager()
{
    set_class_name(QStringLiteral("n_zudevirare_sheetmanager"));
    trigger_event(QStringLiteral("constructor"));
}

n_zudevirare_sheetmanager::~n_zudevirare_sheetmanager() { trigger_event(QStringLiteral("destructor")); }

QList<rt::WeakRef<rt::Window>> n_zudevirare_sheetmanager::live_sheets()
{
    // Dead references are purged first, and the caller gets a copy, so every entry in it refers to
    // a live window at that moment.
    iw_hojas.removeIf([](const rt::WeakRef<rt::Window>& w) { return !w.get(); });
    return iw_hojas;
}

std::int16_t n_zudevirare_sheetmanager::of_abrir_hoja(const QString& class_name)
{
    rt::Window* sheet = rt::Window::open_sheet(class_name, qz::gw_frame.get(), {}, rt::ArrangeOpen::Layered);
    if (!sheet)
        return -1;
    iw_hojas.append(rt::WeakRef<rt::Window>(sheet));
    return 1;
}

std::int32_t n_zudevirare_sheetmanager::of_hojas_abiertas() { return std::int32_t(live_sheets().size()); }

std::int32_t n_zudevirare_sheetmanager::of_desregistrar_hoja(rt::Window* sheet)
{
    // A null sheet removes only the dead references. The answer is the number of sheets left.
    iw_hojas.removeIf([sheet](const rt::WeakRef<rt::Window>& w) { return !w.get() || (sheet && w.get() == sheet); });
    return std::int32_t(iw_hojas.size());
}

std::int32_t n_zudevirare_sheetmanager::of_contar_hojas_de_clase(rt::Window* sheet)
{
    if (!sheet)
        return 0;
    std::int32_t count = 0;
    // The given sheet counts itself when it is in the list, so a first registered sheet of its
    // class gives 1.
    for (const auto& w : live_sheets())
        if (w.get()->class_name() == sheet->class_name())
            ++count;
    return count;
}

std::int16_t n_zudevirare_sheetmanager::of_abrir_todas()
{
    std::int16_t result = 1;
    // Loops over a copy, because opening a sheet can run code that changes the registered classes.
    // A failure does not stop the rest; the last failing code is returned.
    for (const QString& c : QStringList(is_clases)) {
        const std::int16_t r = of_abrir_hoja(c);
        if (r != 1)
            result = r;
    }
    return result;
}

std::int16_t n_zudevirare_sheetmanager::of_registrar_titulos(const QStringList& classes,
                                                             const QList<std::optional<QString>>& titles)
{
    is_clases = classes;
    is_titulos = titles;
    // Frees every slot before assigning, so classes of the previous list leave the menu. With four
    // slots and two classes, slots 1 and 2 are taken and slots 3 and 4 end up hidden.
    of_marcadores_de_hojas();
    // A title list shorter than the class list gives null for the missing titles, which shows as
    // empty text.
    for (qsizetype i = 0; i < is_clases.size(); ++i)
        of_asignar_marcador(is_clases[i], is_titulos.value(i));
    return 1;
}

std::int16_t n_zudevirare_sheetmanager::of_registrar_titulo(const QString& class_name, const std::optional<QString>& title)
{
    const QString lower = class_name.toLower();
    // Compared in lower case; a class already in the list is refused without touching the menu.
    if (is_clases.contains(lower))
        return -1;
    // The pair shares one position whatever the length of the title list.
    const qsizetype position = is_clases.size();
    // With three classes and one title, two nulls are added, and the new title lands at index 3
    // beside its class. When the title list is longer, the entry at that index is overwritten
    // instead.
    while (is_titulos.size() < position)
        is_titulos.append(std::nullopt);
    is_clases.append(lower);
    if (is_titulos.size() > position)
        is_titulos[position] = title;
    else
        is_titulos.append(title);
    of_asignar_marcador(class_name, title);
    return 1;
}

std::int16_t n_zudevirare_sheetmanager::of_desregistrar_titulo(const std::optional<QString>& class_name)
{
    if (!class_name)
        return 1;
    const QString lower = class_name->toLower();
    QStringList classes;
    QList<std::optional<QString>> titles;
    // Both lists are rebuilt together, so each remaining class keeps its title at the same index.
    // Only the lists change here; the menu slots stay as they are.
    for (qsizetype i = 0; i < is_clases.size(); ++i) {
        if (is_clases[i] == lower)
            continue;
        classes.append(is_clases[i]);
        titles.append(is_titulos.value(i));
    }
    is_clases = classes;
    is_titulos = titles;
    return 1;
}

QList<rt::MenuItem*> n_zudevirare_sheetmanager::read_slots() const
{
    rt::Window* frame = qz::gw_frame.get();
    rt::MenuItem* m_new = new_item_of(frame ? frame->menu() : nullptr);
    return m_new ? m_new->items() : QList<rt::MenuItem*>();
}

std::int16_t n_zudevirare_sheetmanager::of_marcadores_de_hojas()
{
    // The references are rebuilt from the frame's current menu; without a frame, or without the
    // m_new item, the list ends up empty.
    im_marcadores.clear();
    int position = 0;
    for (rt::MenuItem* slot : read_slots()) {
        im_marcadores.append(rt::WeakRef<rt::MenuItem>(slot));
        const QString text = placeholder(++position);
        slot->set_text(text);
        slot->set_tag(text);
        slot->set_visible(true);
    }
    return 1;
}

std::int16_t n_zudevirare_sheetmanager::of_asignar_marcador(const QString& class_name, const std::optional<QString>& title)
{
    im_marcadores.clear();
    const QList<rt::MenuItem*> marcadores = read_slots();
    for (rt::MenuItem* slot : marcadores)
        im_marcadores.append(rt::WeakRef<rt::MenuItem>(slot));
    // Finds the first slot whose tag still marks it as free. When none is left, the menu stays
    // unchanged and the answer is still 1.
    qsizetype taken = -1;
    for (qsizetype i = 0; i < marcadores.size(); ++i) {
        if (marcadores[i]->tag().startsWith(u'<')) {
            taken = i;
            break;
        }
    }
    if (taken < 0)
        return 1;
    marcadores[taken]->set_tag(class_name);
    marcadores[taken]->set_text(title.value_or(QString()));
    marcadores[taken]->set_visible(true);
    // The slots behind the one just taken are hidden. The next assignment finds the first of them
    // by its tag and shows it again.
    for (qsizetype i = taken + 1; i < marcadores.size(); ++i)
        marcadores[i]->set_visible(false);
    return 1;
}

std::int16_t n_zudevirare_sheetmanager::of_copiar_lista_de_hojas(rt::MenuItem* menu)
{
    rt::MenuItem* target = new_item_of(menu);
    if (!target)
        return 1;
    const QList<rt::MenuItem*> items = target->items();
    // Slots are matched by position and the shorter list sets the end: with ten slots here and
    // eight items there, eight are copied.
    for (qsizetype i = 0; i < im_marcadores.size() && i < items.size(); ++i) {
        const rt::MenuItem* slot = im_marcadores[i].get();
        // A slot whose menu item is gone is skipped, and the target item at that position keeps
        // its content.
        if (!slot)
            continue;
        items[i]->set_text(slot->text());
        items[i]->set_tag(slot->tag());
        items[i]->set_visible(slot->visible());
    }
    return 1;
}
