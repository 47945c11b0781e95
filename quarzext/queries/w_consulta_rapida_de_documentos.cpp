/*
 * Looks for one typed text in both the number and the description of a company's documents.
 * crear_filtros reads the widths of the two columns once and keeps them, and of_buscar uses them
 * on each search to decide which columns the text can be compared with. The result is cut to
 * k_maximo rows and the note tells the user when there were more.
 */
#include "queries/w_consulta_rapida_de_documentos.h"

#include "core/Registration.h"
#include "dw/view/DataWindow.h"
#include "search/n_largo_de_columnas.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

w_consulta_rapida_de_documentos::w_consulta_rapida_de_documentos()
    : w_consulta_base(QStringLiteral("w_consulta_rapida_de_documentos"), QStringLiteral("Consulta rápida de documentos"),
                      QStringLiteral("d_consulta_rapida_de_documentos"))
{
}

void w_consulta_rapida_de_documentos::crear_filtros(QHBoxLayout* fila)
{
    auto* etiqueta = new QLabel(QStringLiteral("&Número o texto de la descripción:"), widget());
    sle_texto_ = new QLineEdit(widget());
    sle_texto_->setObjectName(QStringLiteral("sle_texto"));
    ancho_numero_ = n_largo_de_columnas::de(QStringLiteral("documentos_contables"), QStringLiteral("numero"));
    ancho_descripcion_ = n_largo_de_columnas::de(QStringLiteral("documentos_contables"), QStringLiteral("descripcion"));
    // The limit is the wider of the two columns, so the box can accept a text too long for the
    // narrower one. With widths of 20 and 200 the limit is 200, and a text of 50 characters can
    // then match only in the description.
    n_largo_de_columnas::limitar(sle_texto_, std::max(ancho_numero_, ancho_descripcion_));
    etiqueta->setBuddy(sle_texto_);
    fila->addWidget(etiqueta);
    fila->addWidget(sle_texto_, 1);
    auto* b = static_cast<QPushButton*>(agregar_boton(fila, "pb_buscar", QStringLiteral("Buscar")));
    QObject::connect(b, &QPushButton::clicked, b, [this] { of_buscar(); });
    QObject::connect(sle_texto_, &QLineEdit::returnPressed, sle_texto_, [this] { of_buscar(); });
}

int w_consulta_rapida_de_documentos::of_buscar()
{
    const QString texto = sle_texto_->text().trimmed();
    // An empty or blank text runs no query: the old rows are cleared and the user is told what to
    // type.
    if (texto.isEmpty()) {
        dw_1()->reset();
        nota(QStringLiteral("Escriba un número de documento o un texto de su descripción para buscar."));
        return 0;
    }
    // The text is looked for inside the documents' numbers and descriptions, as a value, so
    // quotes and wildcards are plain characters. A text longer than a column cannot be inside
    // it: that column is not searched (the engine would refuse the comparison).
    const int filas = recuperar({guardia_.empresa(), n_largo_de_columnas::si_cabe(texto, ancho_numero_),
                                 n_largo_de_columnas::si_cabe(texto, ancho_descripcion_)});
    if (filas < 0)
        return filas;
    // Getting more than k_maximo rows is how the window knows that there are others: of 501 rows,
    // the last goes and 500 stay. Only one row is deleted, so the query must return at most
    // k_maximo + 1. reset_update then clears the deletion from the pending changes, as this row
    // was dropped from view and not from the database.
    if (filas > k_maximo) {
        dw_1()->delete_row(filas);
        dw_1()->reset_update();
        nota(QStringLiteral("Se muestran los %1 documentos más recientes; hay más. Precise la búsqueda.").arg(k_maximo));
        return k_maximo;
    }
    nota(filas == 0 ? QStringLiteral("Ningún documento coincide con «%1».").arg(texto)
                    : filas == 1 ? QStringLiteral("1 documento encontrado.")
                                 : QStringLiteral("%1 documentos encontrados.").arg(filas));
    return filas;
}

RT_REGISTER_CLASS(w_consulta_rapida_de_documentos);
