/*
 * Reads column widths from Firebird's catalogue and applies them to search texts and edit boxes.
 * Zero stands for an unknown width throughout, and each helper then leaves its text or box
 * unrestricted.
 */
#include "search/n_largo_de_columnas.h"

#include "app/globals.h"
#include "db/Transaction.h"

#include <QLineEdit>

#include <algorithm>

int n_largo_de_columnas::de(const QString& tabla, const QString& columna)
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr || !tr->is_connected())
        return 0;
    std::int32_t largo = 0;
    bool nulo = false;
    // The length belongs to the field's domain, hence the join through rdb$field_source. Unquoted
    // identifiers are stored in upper case, so both names are raised to match.
    const int rc = tr->select_into(QStringLiteral("SELECT f.rdb$character_length FROM rdb$relation_fields r "
                                                  "JOIN rdb$fields f ON f.rdb$field_name = r.rdb$field_source "
                                                  "WHERE r.rdb$relation_name = ? AND r.rdb$field_name = ?"),
                                   {tabla.toUpper(), columna.toUpper()}, {rt::Into(largo, &nulo)});
    return rc == 0 && !nulo ? largo : 0;
}

int n_largo_de_columnas::mayor(const QString& tabla, std::initializer_list<const char*> columnas)
{
    // An unknown column counts as 0 and cannot lower the result: widths 20, 0 and 60 give 60.
    int largo = 0;
    for (const char* columna : columnas)
        largo = std::max(largo, de(tabla, QString::fromLatin1(columna)));
    return largo;
}

rt::Value n_largo_de_columnas::si_cabe(const QString& texto, int largo)
{
    // The engine counts characters, not UTF-16 units. An unknown width leaves the text as it is.
    return largo <= 0 || texto.toUcs4().size() <= largo ? rt::Value(texto) : rt::Value();
}

int n_largo_de_columnas::limitar(QLineEdit* caja, int largo)
{
    if (caja && largo > 0)
        caja->setMaxLength(largo);
    return largo;
}
