#pragma once

#include <QString>

// Whether `nit` is a valid Guatemalan NIT: "CF" (final consumer), or digits followed by their
// check digit or "K" (modulus 11, weights 2, 3, 4 ... from the right). Blanks, hyphens, tabs
// and line breaks are ignored, letters in either case. The database's fn_nit_valido follows
// the same rule for the reports that list NITs to review.
bool f_nit_valido(const QString& nit);

// The refusal a window shows for a NIT that is not valid.
QString f_nit_no_valido(const QString& nit);
