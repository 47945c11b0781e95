#pragma once

#include <QLineEdit>

// The edit of the master-search field: whenever it gets the focus it selects its whole text,
// so that typing replaces the previous search.
class u_dw_busqueda_campo : public QLineEdit {
public:
    explicit u_dw_busqueda_campo(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool recien_enfocado_ = false;
};
