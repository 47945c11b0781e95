#include "help/w_guia_de_teclas.h"

#include "core/Registration.h"
#include "menu/ShortcutCode.h"
#include "menus/m_zudevirare_sheet.h"

#include <QHeaderView>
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

// Keys that work inside a window, not through a menu item: the menus cannot list them.
struct TeclaDeVentana {
    const char* opcion;
    const char* tecla;
};
constexpr TeclaDeVentana k_teclas_de_ventanas[] = {
    {"Ingreso de documentos > Agregar línea", "F4"},
    {"Ingreso de documentos > Agregar línea al final", "Tab o Enter en la última celda"},
    {"Ingreso de documentos > Quitar línea", "Ctrl+Supr"},
    {"Ingreso de documentos > Salvar", "F11"},
};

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
    // The sheets' menu: the frame's items plus the commands that work only on a sheet.
    const m_zudevirare_sheet menu;
    menu.for_each_descendant([this](rt::MenuItem& item) {
        if (item.is_separator() || !rt::ShortcutCode::answers_key(item.shortcut()))
            return;
        const int fila = dw_teclas_->rowCount();
        dw_teclas_->insertRow(fila);
        dw_teclas_->setItem(fila, 0, new QTableWidgetItem(opcion(item.text())));
        dw_teclas_->setItem(fila, 1, new QTableWidgetItem(rt::ShortcutCode::to_text(item.shortcut())));
    });
    for (const TeclaDeVentana& t : k_teclas_de_ventanas) {
        const int fila = dw_teclas_->rowCount();
        dw_teclas_->insertRow(fila);
        dw_teclas_->setItem(fila, 0, new QTableWidgetItem(QString::fromUtf8(t.opcion)));
        dw_teclas_->setItem(fila, 1, new QTableWidgetItem(QString::fromUtf8(t.tecla)));
    }
    capa->addWidget(dw_teclas_);
    auto* cb_cerrar = new QPushButton(QStringLiteral("Cerrar"), widget());
    cb_cerrar->setObjectName(QStringLiteral("cb_cerrar"));
    cb_cerrar->setDefault(true);
    QObject::connect(cb_cerrar, &QPushButton::clicked, cb_cerrar, [this] { close(); });
    capa->addWidget(cb_cerrar, 0, Qt::AlignRight);
}

RT_REGISTER_CLASS(w_guia_de_teclas);
