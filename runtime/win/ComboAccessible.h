#pragma once

#include <QAccessibleWidget>

class QComboBox;

namespace rt {

// A drop-down list as a screen reader meets it: Qt names a combo box on this platform by its
// current text, so a reader would say "Diciembre de 2026" where the user sees "Período". Its
// name is the one the program gave it, else its label's; its value is the text it shows. As Qt's
// own combo box does, its children are its list, where the item shown is the selected one, and
// the edit of an editable one: a reader on this platform says what is chosen from them.
class ComboAccessible : public QAccessibleWidget {
public:
    explicit ComboAccessible(QComboBox* combo);
    // Every combo box of the program is read this way once this has run.
    static void install();

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;

private:
    QComboBox* combo() const;
};

} // namespace rt
