#pragma once

#include <QString>

#include <cstdint>

namespace rt {
class DataWindow;
class Transaction;
} // namespace rt

// What the statements' header says of fiscal year `ano` of the company when the result
// accounts do not start it at zero, for an earlier closing not posted ("" when they do, or
// when the database does not answer).
QString f_aviso_de_cierre(rt::Transaction& tr, const QString& empresa, std::int64_t ano);

// The same under the title of a report whose DataWindow has no place for it: a text of the
// header, made the first time, between the title and the headings.
void f_mostrar_aviso_de_cierre(rt::DataWindow& dw, const QString& aviso);
