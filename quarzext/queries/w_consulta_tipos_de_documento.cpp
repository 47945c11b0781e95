/*
 * Lists the document types of a company with their use, and sums the documents of all the rows for
 * the note. There is nothing to filter by, so the filter row holds just a caption and the button
 * that calls of_buscar.
 */
#include "queries/w_consulta_tipos_de_documento.h"

#include "core/Registration.h"
#include "dw/view/DataWindow.h"
#include "text/f_cantidad_de.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

w_consulta_tipos_de_documento::w_consulta_tipos_de_documento()
    : w_consulta_base(QStringLiteral("w_consulta_tipos_de_documento"), QStringLiteral("Tipos de documento y su uso"),
                      QStringLiteral("d_consulta_tipos_de_documento"))
{
}

void w_consulta_tipos_de_documento::crear_filtros(QHBoxLayout* fila)
{
    fila->addWidget(new QLabel(QStringLiteral("Documentos de la empresa por tipo."), widget()), 1);
    auto* b = static_cast<QPushButton*>(agregar_boton(fila, "pb_recuperar", QStringLiteral("Recuperar")));
    QObject::connect(b, &QPushButton::clicked, b, [this] { of_buscar(); });
}

int w_consulta_tipos_de_documento::of_buscar()
{
    const int filas = recuperar({guardia_.empresa()});
    // After a failure there is nothing to add up, and the negative code is returned as it came.
    // With no rows the loop doesn't run and the note reports zero of both.
    if (filas >= 0) {
        long long documentos = 0;
        // DataWindow rows count from 1. A null count adds 0.
        for (int f = 1; f <= filas; ++f)
            documentos += dw_1()->get_item(f, u"documentos").int_or(0);
        nota(QStringLiteral("%1, %2.").arg(f_cantidad_de(filas, QStringLiteral("tipo de documento"),
                                                          QStringLiteral("tipos de documento")),
                                            f_cantidad_de(documentos, QStringLiteral("documento"), QStringLiteral("documentos"))));
    }
    return filas;
}

RT_REGISTER_CLASS(w_consulta_tipos_de_documento);
