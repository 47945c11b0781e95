#pragma once

#include "reports/n_lector_de_libros.h"

#include <QStringList>

// The statistics of documents, read as their SQL defines them but counted here: the documents
// as narrow rows, each counted into its group in memory, where the database sorted every
// document on its group's texts; then the groups in their SQL's order. Every document counts,
// voided ones too.
// Three kinds: a company's documents per period and type (read period by period through the
// index on company and period); and the documents dated in a range per date and the user who
// entered them, of every company together or per company. A user is grouped and shown
// without the blanks at its end, as the SQL does.
class n_lector_de_conteo_de_documentos : public n_lector_de_libros {
public:
    enum class Conteo { por_tipo, por_usuario, por_empresa_y_usuario };

    explicit n_lector_de_conteo_de_documentos(Conteo conteo) : conteo_(conteo) {}

    // The columns its rows hold, in order.
    static QStringList columnas(Conteo conteo);

    int write(rt::Transaction& tr, const rt::DwDefinition& definition, const rt::Args& arguments,
              rt::DwRowWriter& out) const override;

private:
    int por_tipo(rt::Transaction& tr, const rt::Value& empresa, rt::DwRowWriter& out) const;
    int por_usuario(rt::Transaction& tr, const rt::Value& desde, const rt::Value& hasta, rt::DwRowWriter& out) const;

    Conteo conteo_;
};
