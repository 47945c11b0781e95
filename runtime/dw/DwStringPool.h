#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace rt {

// The distinct texts of one column, each kept once and named by a number. A report repeats
// its account names, document numbers and descriptions on many rows; the rows hold numbers.
// A null QString and an empty one are different texts here, as they are to the callers.
// Texts are never removed: an edit points the row at another number, and clear() frees all.
class DwStringPool {
public:
    std::uint32_t intern(const QString& text);
    const QString& at(std::uint32_t index) const { return strings_[index]; }
    std::uint32_t size() const { return std::uint32_t(strings_.size()); }
    void clear();

private:
    void grow();
    std::uint32_t find_or_add(const QString& text);

    std::vector<QString> strings_;
    // Open addressing: 0 free, else the text's hash in the high half and its number + 1.
    std::vector<std::uint64_t> slots_;
    // Texts interned lately, by where their data lies: rows that share a text (an account's
    // name read once) find it without hashing. Item + 1, 0 free.
    std::array<std::uint32_t, 256> recent_{};
};

} // namespace rt
