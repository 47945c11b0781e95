/*
 * Asks for a filter expression in a modal dialog, or takes the answer from the current Responder
 * when there is one, and returns it as a DialogAnswer.
 */
#include "dw/view/DwFilterDialog.h"

#include "win/DialogButtons.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace rt {

DialogAnswer DwFilterDialog::ask(const QStringList& columns, const QString& expression)
{
    const QString title = QStringLiteral("Especificar el filtro");
    // Checked before the dialog is built, so with a Responder no window opens here and the same
    // title, columns and expression go to it instead.
    if (Responder* r = Responder::current())
        return r->answer_dialog(DialogRequest{DialogRequest::Kind::Filter, title, columns, expression, {}});

    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(title);
    auto* text = new QPlainTextEdit(expression, &dialog);
    text->setObjectName(QStringLiteral("expresion"));
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("columnas"));
    list->addItems(columns);
    // A double click puts the column's name where the cursor is.
    QObject::connect(list, &QListWidget::itemDoubleClicked, text, [text](QListWidgetItem* item) {
        text->insertPlainText(item->text());
        text->setFocus();
    });
    auto* buttons = DialogButtons::accept_cancel(dialog);

    auto* box = new QVBoxLayout(&dialog);
    box->addWidget(new QLabel(QStringLiteral("Muestre las filas que cumplan:"), &dialog));
    box->addWidget(text, 2);
    box->addWidget(new QLabel(QStringLiteral("Columnas (doble clic para insertarla):"), &dialog));
    box->addWidget(list, 3);
    box->addWidget(buttons);
    dialog.resize(460, 380);
    // Cancelling or closing gives a default-made DialogAnswer. Accepting gives 1 and the trimmed
    // text, so an expression the user cleared comes back as 1 with an empty text.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return DialogAnswer{1, text->toPlainText().trimmed(), {}};
}

} // namespace rt
