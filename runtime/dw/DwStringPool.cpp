#include "dw/DwStringPool.h"

#include <QHash>

#include <algorithm>
#include <memory>
#include <new>

namespace rt {

namespace {

std::uint32_t hash_of(QStringView text, bool null) { return std::uint32_t(qHash(text, 0)) ^ (null ? 1u : 0u); }

std::uint64_t next_serial()
{
    static std::atomic<std::uint64_t> last = 0;
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

DwStringPool::DwStringPool() : serial_(next_serial()) {}

DwStringPool::~DwStringPool() { clear(); }

std::uint32_t DwStringPool::intern(const QString& text)
{
    // What can be done before the lock is: several threads add texts at once.
    const std::uint32_t h = hash_of(text, text.isNull());
    std::lock_guard<std::mutex> lock(adding_);
    // A text that shares the pool's copy is that text: the pool's copy keeps the data alive, so
    // no other text can lie there meanwhile.
    std::uint32_t& slot = recent_[(reinterpret_cast<std::uintptr_t>(text.constData()) >> 4) & (recent_.size() - 1)];
    if (slot != 0) {
        const QString& s = at(slot - 1);
        if (s.constData() == text.constData() && s.size() == text.size() && s.isNull() == text.isNull())
            return slot - 1;
    }
    const std::uint32_t index = find_or_add(text, text.isNull(), &text, h);
    if (at(index).constData() == text.constData())
        slot = index + 1;
    return index;
}

std::uint32_t DwStringPool::intern(QStringView text)
{
    const std::uint32_t h = hash_of(text, false);
    std::lock_guard<std::mutex> lock(adding_);
    return find_or_add(text, false, nullptr, h);
}

void DwStringPool::intern(std::span<const QStringView> texts, std::uint32_t* numbers)
{
    std::vector<std::uint32_t> hashes(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        hashes[i] = hash_of(texts[i], false);
    std::lock_guard<std::mutex> lock(adding_);
    for (size_t i = 0; i < texts.size(); ++i)
        numbers[i] = find_or_add(texts[i], false, nullptr, hashes[i]);
}

QString* DwStringPool::slot_for(std::uint32_t index)
{
    const unsigned s = segment_of(index);
    if (!segments_[s]) // raw room: pages no text reached stay out of memory
        segments_[s] = static_cast<QString*>(::operator new(sizeof(QString) * (std::size_t(16) << s)));
    return segments_[s] + (index - first_of(s));
}

std::uint32_t DwStringPool::find_or_add(QStringView text, bool null, const QString* made, std::uint32_t h)
{
    // Kept at most half full, so a probe ends soon. A slot holds the text's hash beside its
    // number, so a probe reads a text only when the hashes agree.
    const std::uint32_t count = size_.load(std::memory_order_relaxed);
    if ((std::size_t(count) + 1) * 2 > slots_.size())
        grow();
    const size_t mask = slots_.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = slots_[i];
        if (slot == 0) {
            QString* added = new (slot_for(count)) QString(made ? *made : text.toString());
            // A fetched text may carry room to spare; the pool keeps only what it holds.
            if (added->capacity() > added->size())
                added->squeeze();
            slots_[i] = (std::uint64_t(h) << 32) | (count + 1);
            size_.store(count + 1, std::memory_order_release);
            return count;
        }
        if (std::uint32_t(slot >> 32) != h)
            continue;
        const std::uint32_t index = std::uint32_t(slot) - 1;
        const QString& s = at(index);
        if (s.isNull() == null && QStringView(s) == text)
            return index;
    }
}

void DwStringPool::grow()
{
    std::vector<std::uint64_t> table(std::max<size_t>(16, slots_.size() * 2), 0);
    const size_t mask = table.size() - 1;
    for (const std::uint64_t slot : slots_) {
        if (slot == 0)
            continue;
        size_t i = (slot >> 32) & mask;
        while (table[i] != 0)
            i = (i + 1) & mask;
        table[i] = slot;
    }
    slots_ = std::move(table);
}

void DwStringPool::clear()
{
    const std::uint32_t count = size_.load(std::memory_order_relaxed);
    for (std::uint32_t i = 0; i < count; ++i)
        std::destroy_at(place(i));
    for (QString*& s : segments_) {
        ::operator delete(s);
        s = nullptr;
    }
    size_.store(0, std::memory_order_relaxed);
    slots_ = {};
    recent_.fill(0);
    serial_ = next_serial();
}

} // namespace rt
