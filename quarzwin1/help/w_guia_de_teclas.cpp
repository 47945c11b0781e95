#include "help/w_guia_de_teclas.h"

#include "core/Registration.h"
#include "menu/ShortcutCode.h"
#include "menus/m_zudevirare_sheet.h"
#include "win/Keyboard.h"
#include "win/WindowKeys.h"

#include <QHeaderView>
#include <QKeySequence>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// "&Imprimir...\tCtrl+P" → "Imprimir...": the key has a column of its own.
QString opcion(const QString& caption)
{
    QString texto = caption.section(u'\t', 0, 0);
    texto.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    texto.remove(u'&');
    texto.replace(u'\x01', u'&');
    return texto.trimmed();
}

// The hidden items that still answer their key on a sheet, said as what they do there.
QString oculta(const rt::MenuItem& item)
{
    if (item.name() == u"m_close")
        return QStringLiteral("Cerrar la hoja activa");
    if (item.name() == u"m_print_query")
        return QStringLiteral("Imprimir la imagen de la hoja activa");
    return opcion(item.text());
}

} // namespace

w_guia_de_teclas::w_guia_de_teclas() : rt::Window(rt::WindowType::Popup)
{
    set_class_name(QStringLiteral("w_guia_de_teclas"));
}

void w_guia_de_teclas::create_controls()
{
    set_title(QStringLiteral("Consulta rápida de teclas"));
    resize(2400, 2200);
    auto* capa = new QVBoxLayout(widget());
    dw_teclas_ = new QTableWidget(0, 2, widget());
    dw_teclas_->setObjectName(QStringLiteral("dw_teclas"));
    dw_teclas_->setHorizontalHeaderLabels({QStringLiteral("Opción"), QStringLiteral("Tecla")});
    dw_teclas_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dw_teclas_->setSelectionBehavior(QAbstractItemView::SelectRows);
    dw_teclas_->verticalHeader()->hide();
    dw_teclas_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    dw_teclas_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    const auto fila = [this](const QString& que, const QString& tecla) {
        const int n = dw_teclas_->rowCount();
        dw_teclas_->insertRow(n);
        dw_teclas_->setItem(n, 0, new QTableWidgetItem(que));
        dw_teclas_->setItem(n, 1, new QTableWidgetItem(tecla));
    };
    // The sheets' menu: the frame's items plus the commands that work only on a sheet. Only what
    // answers its key there: a disabled item's key does nothing.
    const m_zudevirare_sheet menu;
    // A title's letter that an item takes as its shortcut (Alt+C, "IVA compras") is the item's.
    for (const rt::MenuItem* titulo : menu.items()) {
        const QKeySequence letra = QKeySequence::mnemonic(titulo->text());
        const rt::MenuItem* atajo = letra.isEmpty() ? nullptr
                                                    : menu.item_for_shortcut(rt::ShortcutCode::Alt +
                                                                             rt::Keyboard::vk_from_qt(letra[0].key()));
        if (titulo->visible() && !letra.isEmpty() && !atajo)
            fila(QStringLiteral("Menú ") + opcion(titulo->text()), letra.toString(QKeySequence::NativeText));
    }
    menu.for_each_descendant([&](rt::MenuItem& item) {
        if (item.is_separator() || !rt::ShortcutCode::answers_key(item.shortcut()) || !item.is_reachable())
            return;
        fila(item.visible() ? opcion(item.text()) : oculta(item), rt::ShortcutCode::to_text(item.shortcut()));
    });
    // The keys each window answers wherever its keyboard is, from the table the window uses.
    for (const rt::WindowKeys::Table& t : rt::WindowKeys::tables())
        for (const rt::WindowKey& k : t.keys)
            fila(t.title + QStringLiteral(" > ") + QString::fromUtf8(k.text),
                 k.keys ? QString::fromUtf8(k.keys) : rt::ShortcutCode::to_text(k.code));
    capa->addWidget(dw_teclas_);
    auto* cb_cerrar = new QPushButton(QStringLiteral("Cerrar"), widget());
    cb_cerrar->setObjectName(QStringLiteral("cb_cerrar"));
    cb_cerrar->setDefault(true);
    QObject::connect(cb_cerrar, &QPushButton::clicked, cb_cerrar, [this] { close(); });
    capa->addWidget(cb_cerrar, 0, Qt::AlignRight);
}

RT_REGISTER_CLASS(w_guia_de_teclas);
