/*
 * Builds a fixed form of a title, four option lines and a help text, and fills it from row 1.
 * Every change to a row or an item runs mostrar, which rewrites the whole form from the stored
 * values. Clicks travel the other way: they are only reported through fire_click, and the mark
 * moves once "Opcion" is set.
 */
#include "dialogs/u_dw_mas_o_menos.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

u_dw_mas_o_menos::u_dw_mas_o_menos()
    : u_dw_basico({QStringLiteral("Titulo"), QStringLiteral("Texto1"), QStringLiteral("Texto2"),
                   QStringLiteral("Texto3"), QStringLiteral("Texto4"), QStringLiteral("ayuda"),
                   QStringLiteral("Opcion")},
                  new QWidget),
      titulo_(new QLabel(widget())), ayuda_(new QLabel(widget()))
{
    // The form's widget takes the focus while its buttons refuse it, so a click on an option does
    // not move the keyboard focus to the button.
    widget()->setFocusPolicy(Qt::StrongFocus);
    auto* grid = new QGridLayout(widget());
    grid->setContentsMargins(8, 8, 8, 8);
    titulo_->setObjectName(QStringLiteral("Titulo"));
    titulo_->setTextFormat(Qt::PlainText);
    titulo_->setWordWrap(true);
    QFont negrita = titulo_->font();
    negrita.setBold(true);
    titulo_->setFont(negrita);
    grid->addWidget(titulo_, 0, 0, 1, 2);
    // The position in this list fixes the option number: "-" is 1, "+" is 2, "*" is 3 and "/" is
    // 4. The same number serves as grid row and as suffix of "b_n", "t_n" and "Texto" columns.
    static const char* const teclas[] = {"-", "+", "*", "/"};
    for (int i = 0; i < 4; ++i) {
        const int n = i + 1;
        auto* b = new QPushButton(QString::fromLatin1(teclas[i]), widget());
        b->setObjectName(QStringLiteral("b_%1").arg(n));
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedWidth(32);
        auto* t = new QPushButton(widget());
        t->setObjectName(QStringLiteral("t_%1").arg(n));
        t->setFocusPolicy(Qt::NoFocus);
        t->setFlat(true);
        t->setStyleSheet(QStringLiteral("text-align: left; padding: 2px 6px;"));
        grid->addWidget(b, n, 0);
        grid->addWidget(t, n, 1);
        // The number is captured by value, because the loop variable is gone by the time of a
        // click.
        QObject::connect(b, &QPushButton::clicked, b, [this, n] { fire_click(1, QStringLiteral("b_%1").arg(n), true); });
        QObject::connect(t, &QPushButton::clicked, t, [this, n] { fire_click(1, QStringLiteral("t_%1").arg(n), false); });
        botones_[i] = b;
        textos_[i] = t;
    }
    ayuda_->setObjectName(QStringLiteral("ayuda"));
    ayuda_->setTextFormat(Qt::PlainText);
    ayuda_->setWordWrap(true);
    ayuda_->setEnabled(false); // a quieter grey
    grid->addWidget(ayuda_, 5, 0, 1, 2);
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(1, 1);
    // With no row yet, each text reads as empty and no option is current, so the form starts with
    // all four option lines hidden.
    mostrar();
}

void u_dw_mas_o_menos::on_item_changed(int, int) { mostrar(); }

void u_dw_mas_o_menos::on_rows_changed() { mostrar(); }

void u_dw_mas_o_menos::mostrar()
{
    titulo_->setText(get_item_string(1, QStringLiteral("Titulo")));
    ayuda_->setText(get_item_string(1, QStringLiteral("ayuda")));
    const QString actual = get_item_string(1, QStringLiteral("Opcion"));
    for (int i = 0; i < 4; ++i) {
        const int n = i + 1;
        const QString texto = get_item_string(1, QStringLiteral("Texto%1").arg(n));
        // The comparison is between texts: "2" marks the second option, and an empty value or a
        // number outside 1 to 4 marks none.
        const bool marcada = actual == QString::number(n);
        textos_[i]->setText(texto);
        // An option without a text shows while it is the current one, so a key that picks it
        // shows where the choice went.
        botones_[i]->setVisible(!texto.isEmpty() || marcada);
        textos_[i]->setVisible(!texto.isEmpty() || marcada);
        textos_[i]->setFlat(!marcada);
        QFont f = textos_[i]->font();
        f.setBold(marcada);
        textos_[i]->setFont(f);
    }
}
