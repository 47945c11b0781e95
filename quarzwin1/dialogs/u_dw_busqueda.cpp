/*
 * Keeps a line edit and the only column of row 1 in step. Text typed by the user reaches the row
 * when editing finishes, and a value set on the row goes back to the edit through on_item_changed.
 */
#include "dialogs/u_dw_busqueda.h"

#include "dialogs/u_dw_busqueda_campo.h"

#include <QVBoxLayout>

#include <algorithm>

u_dw_busqueda::u_dw_busqueda() : u_dw_basico({QStringLiteral("busqueda")}, new QWidget), campo_(new u_dw_busqueda_campo(widget()))
{
    campo_->setObjectName(QStringLiteral("busqueda"));
    campo_->setClearButtonEnabled(true);
    // Focus given to the control's widget goes on to the edit, so a holder need not know the inner
    // field.
    widget()->setFocusProxy(campo_);
    auto* layout = new QVBoxLayout(widget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(campo_);
    // Qt emits returnPressed ahead of editingFinished, so during "ue_enter" the row may still hold
    // the earlier text; get_text() reads the current one.
    QObject::connect(campo_, &QLineEdit::returnPressed, campo_, [this] { trigger_event(QStringLiteral("ue_enter")); });
    // What is typed goes into the row once the field is left, as an edit is accepted.
    QObject::connect(campo_, &QLineEdit::editingFinished, campo_, [this] {
        if (row_count() > 0)
            set_item(1, QStringLiteral("busqueda"), campo_->text());
    });
}

QString u_dw_busqueda::get_text() const { return campo_->text(); }

void u_dw_busqueda::set_text(const QString& texto) { campo_->setText(texto); }

void u_dw_busqueda::select_text(int inicio, int cuantos)
{
    // Both ends are clamped to the text. For "abcdef", select_text(3, 10) starts at index 2 and
    // takes 4 characters, "cdef".
    const int desde = std::clamp(inicio - 1, 0, static_cast<int>(campo_->text().size()));
    campo_->setSelection(desde, std::clamp(cuantos, 0, static_cast<int>(campo_->text().size()) - desde));
}

void u_dw_busqueda::on_item_changed(int fila, int)
{
    // When the change came from the edit itself the texts already match, and skipping setText
    // leaves the cursor and undo history alone.
    if (fila == 1 && campo_->text() != get_item_string(1, QStringLiteral("busqueda")))
        campo_->setText(get_item_string(1, QStringLiteral("busqueda")));
}
