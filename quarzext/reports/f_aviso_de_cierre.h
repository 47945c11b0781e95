#pragma once

#include <QString>

#include <cstdint>

namespace rt {
class DataWindow;
class Transaction;
} // namespace rt

// What the header of a trial balance or a ledger says of fiscal year `ano` of the company when
// the result accounts do not start it at zero, for an earlier closing not posted: their
// previous balances hold it ("" when they start at zero, or when the database does not answer).
// The statements say it their own way, in their SQL (pr_aviso_de_cierre's `aviso`).
QString f_aviso_de_cierre(rt::Transaction& tr, const QString& empresa, std::int64_t ano);

// The same under the title of a report whose DataWindow has no place for it: a text of the
// header, made the first time, between the title and the headings.
void f_mostrar_aviso_de_cierre(rt::DataWindow& dw, const QString& aviso);
