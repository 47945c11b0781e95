/*
 * Asks for the retrieval arguments in a modal form, one line edit per argument, unless a current
 * Responder answers in its place. Both ways give back a DialogAnswer.
 */
#include "dw/view/DwArgumentPrompt.h"

#include "win/DialogButtons.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

namespace rt {

DialogAnswer DwArgumentPrompt::ask(const QStringList& arguments, const QStringList& values)
{
    const QString title = QStringLiteral("Argumentos de recuperación");
    if (Responder* r = Responder::current())
        return r->answer_dialog(DialogRequest{DialogRequest::Kind::Arguments, title, arguments, {}, values});

    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(title);
    auto* form = new QFormLayout(&dialog);
    QList<QLineEdit*> edits;
    for (int i = 0; i < arguments.size(); ++i) {
        // values may be shorter than arguments: value(i) past its end gives an empty text, so the
        // field starts blank.
        auto* edit = new QLineEdit(values.value(i), &dialog);
        edit->setObjectName(QStringLiteral("argumento_%1").arg(i + 1));
        form->addRow(arguments[i] + u':', edit);
        edits += edit;
    }
    auto* buttons = DialogButtons::accept_cancel(dialog);
    form->addRow(buttons);
    dialog.setMinimumWidth(380);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // Only an accepted dialog gets here; the texts follow in the order of the arguments.
    DialogAnswer answer{1, {}, {}};
    for (const QLineEdit* e : edits)
        answer.values += e->text();
    return answer;
}

} // namespace rt
