/*
 * Runs short statements in a second transaction on the attachment of an existing connection, with
 * its own lock wait. The constructor starts it, run() executes one statement with text inputs and
 * may read one integer, and commit() ends it; otherwise the destructor rolls back. Outcomes are
 * written to the connection `on_`, which must therefore outlive this object. When the start fails,
 * transaction_ stays null and later calls answer "No conectado".
 */
#include "db/SideTransaction.h"

#include "db/FbClient.h"
#include "db/FbStatus.h"
#include "db/Transaction.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <vector>

namespace rt {

namespace {

constexpr unsigned k_utf8 = 4;

// The inputs as one message of VARCHARs, and its layout.
struct Inputs {
    // Stays null when there are no inputs, and run() then passes no buffer either. Owned here, so
    // each early return in run() releases it.
    Firebird::IMessageMetadata* meta = nullptr;
    std::vector<unsigned char> buffer;
    ~Inputs()
    {
        if (meta)
            meta->release();
    }
};

// Builds the layout first, since the buffer's size and the offsets are known only from the
// finished metadata.
bool bind(FbStatus& st, const QStringList& in, Inputs* m)
{
    if (in.isEmpty())
        return true;
    QList<QByteArray> bytes;
    for (const QString& s : in)
        bytes.append(s.toUtf8());
    Firebird::IMetadataBuilder* b = FbClient::master()->getMetadataBuilder(st.reset(), unsigned(in.size()));
    if (st.failed())
        return false;
    for (unsigned i = 0; i < unsigned(in.size()); ++i) {
        b->setType(&st, i, SQL_VARYING);
        // At least one byte wide, so an empty string still gets a column; its stored length is 0.
        b->setLength(&st, i, unsigned(std::max<qsizetype>(1, bytes[i].size())));
        b->setCharSet(&st, i, k_utf8);
    }
    m->meta = b->getMetadata(&st);
    b->release();
    if (st.failed())
        return false;
    m->buffer.assign(m->meta->getMessageLength(&st), 0);
    for (unsigned i = 0; i < unsigned(in.size()); ++i) {
        unsigned char* item = m->buffer.data() + m->meta->getOffset(&st, i);
        const auto length = static_cast<std::uint16_t>(bytes[i].size());
        // A VARCHAR in the message is a two-byte length followed by its bytes: "ñ" is stored as
        // length 2 and two UTF-8 bytes.
        std::memcpy(item, &length, sizeof length);
        std::memcpy(item + sizeof length, bytes[i].constData(), length);
        // Inputs are sent as not null: an empty string arrives as empty text, not as NULL.
        const std::int16_t not_null = 0;
        std::memcpy(m->buffer.data() + m->meta->getNullOffset(&st, i), &not_null, sizeof not_null);
    }
    return !st.failed();
}

// Looks through the whole list, because the wanted code need not be the first part.
bool has_code(const QList<Transaction::ErrorPart>& parts, long code)
{
    return std::any_of(parts.begin(), parts.end(), [&](const Transaction::ErrorPart& p) { return p.code == code; });
}

} // namespace

SideTransaction::SideTransaction(Transaction& on, int lock_timeout_s) : on_(on)
{
    if (!on_.attachment()) {
        on_.set_result(-1, 0, QStringLiteral("No conectado"));
        return;
    }
    // A negative time-out becomes 0, which selects the no-wait mode below.
    const int s = std::clamp(lock_timeout_s, 0, 0x7fff);
    std::vector<unsigned char> tpb = {isc_tpb_version3, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_write};
    if (s == 0) {
        tpb.push_back(isc_tpb_nowait);
    } else {
        // The time-out is a four-byte value, low byte first: 300 seconds gives 0x2c, 0x01, 0, 0.
        // The clamp keeps the two high bytes at 0.
        tpb.insert(tpb.end(), {isc_tpb_wait, isc_tpb_lock_timeout, 4, static_cast<unsigned char>(s & 0xff),
                               static_cast<unsigned char>((s >> 8) & 0xff), 0, 0});
    }
    FbStatus st;
    transaction_ = on_.attachment()->startTransaction(&st, unsigned(tpb.size()), tpb.data());
    if (st.failed()) {
        transaction_ = nullptr;
        on_.set_failure(st);
    }
}

SideTransaction::~SideTransaction()
{
    if (!transaction_)
        return;
    FbStatus st;
    // A rollback that succeeds also frees the interface; only after a failure is it still ours to
    // release.
    transaction_->rollback(&st);
    if (st.failed())
        transaction_->release();
}

int SideTransaction::run(const QString& sql, const QStringList& in, std::int64_t* out)
{
    // Cleared at the start of each run, so both flags speak of the latest one; commit() does not
    // touch them.
    timed_out_ = false;
    cancelled_ = false;
    if (!transaction_) {
        on_.set_result(-1, 0, QStringLiteral("No conectado"));
        return -1;
    }
    FbStatus st;
    Inputs inputs;
    const QByteArray text = sql.toUtf8();
    Firebird::IAttachment* att = on_.attachment();
    const auto failed = [&] {
        const QList<Transaction::ErrorPart> parts = Transaction::parts_of(st);
        timed_out_ = has_code(parts, isc_lock_timeout);
        cancelled_ = has_code(parts, isc_cancelled);
        on_.set_failure(st);
        return -1;
    };
    if (!bind(st, in, &inputs))
        return failed();
    if (!out) {
        att->execute(st.reset(), transaction_, unsigned(text.size()), text.constData(), 3, inputs.meta,
                     inputs.meta ? inputs.buffer.data() : nullptr, nullptr, nullptr);
        if (st.failed())
            return failed();
        on_.set_result(0);
        return 0;
    }
    Firebird::IMetadataBuilder* b = FbClient::master()->getMetadataBuilder(st.reset(), 1);
    if (st.failed())
        return failed();
    // The low bit of an SQL type marks it nullable. The row is requested as a nullable 64-bit
    // integer, whatever integer width the column has.
    b->setType(&st, 0, SQL_INT64 + 1);
    b->setScale(&st, 0, 0);
    Firebird::IMessageMetadata* row_meta = b->getMetadata(&st);
    b->release();
    if (st.failed())
        return failed();
    std::vector<unsigned char> row(row_meta->getMessageLength(&st));
    const unsigned value_at = row_meta->getOffset(&st, 0);
    const unsigned null_at = row_meta->getNullOffset(&st, 0);
    Firebird::IResultSet* rows = att->openCursor(st.reset(), transaction_, unsigned(text.size()), text.constData(), 3, inputs.meta,
                                                 inputs.meta ? inputs.buffer.data() : nullptr, row_meta, nullptr, 0);
    if (st.failed()) {
        row_meta->release();
        return failed();
    }
    const int fetched = rows->fetchNext(st.reset(), row.data());
    row_meta->release();
    if (st.failed()) {
        rows->release();
        return failed();
    }
    // A status of its own: the row is already fetched, so a failing close is not reported and only
    // means the cursor must be released here.
    FbStatus closing;
    rows->close(&closing);
    if (closing.failed())
        rows->release();
    // No row leaves `out` as the caller had it, while a row holding null sets it to 0.
    if (fetched != Firebird::IStatus::RESULT_OK) {
        on_.set_result(100);
        return 100;
    }
    std::int16_t is_null = 0;
    std::memcpy(&is_null, row.data() + null_at, sizeof is_null);
    *out = 0;
    if (!is_null)
        std::memcpy(out, row.data() + value_at, sizeof *out);
    on_.set_result(0);
    return 0;
}

int SideTransaction::commit()
{
    if (!transaction_) {
        on_.set_result(-1, 0, QStringLiteral("No conectado"));
        return -1;
    }
    FbStatus st;
    transaction_->commit(&st);
    if (st.failed()) {
        on_.set_failure(st);
        return -1;
    }
    // Keeps the destructor from rolling back a transaction that has ended. After a failed commit
    // the pointer stays, and the destructor rolls back.
    transaction_ = nullptr;
    on_.set_result(0);
    return 0;
}

} // namespace rt
