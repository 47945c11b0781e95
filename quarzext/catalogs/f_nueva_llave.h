#pragma once

#include <QString>

namespace rt {
class Transaction;
}

// A new key for a row the program creates: the next value of the key sequence, as text. The
// company import moves the sequence past the keys it brings, so the key is free. Empty when
// there is no connection or the sequence cannot be read (logged); the catalogues then ask
// for the key before saving.
QString f_nueva_llave();

namespace qz {
// The same key drawn on a given transaction, for work that runs on a connection of its own.
QString nueva_llave(rt::Transaction& tr);
} // namespace qz
