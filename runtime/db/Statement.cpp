/*
 * Prepares one SQL statement and moves values between the program and Firebird's message buffers.
 * The constructor prepares it and caches the input and output layouts; execute() and open() check
 * readiness, bind the inputs and call the engine, and after open() the fetch calls fill out_buf_
 * one row at a time until the end or close(). Rows are decoded into Values or read in place by the
 * raw_ methods. Outcomes go to the Transaction as codes: 0 for done, 100 for no row and -1 for
 * failure.
 */
#include "db/Statement.h"

#include "db/FbStatus.h"
#include "db/Transaction.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QRegularExpression>

#include <cstring>

namespace rt {

using Firebird::IMessageMetadata;

namespace {

// Character set numbers as Firebird's metadata reports them.
constexpr unsigned cs_utf8 = 4;
constexpr unsigned cs_octets = 1;
// The column a "?" marker of the text is compared with or stored into: by position in an
// INSERT's column list, else the name just before "=", "LIKE", "CONTAINING", "STARTING".
// Empty when the text does not say (an expression, a procedure's argument).
QString column_of_marker(const QString& sql, int marker)
{
    // Positions of the "?" signs outside quotes. A doubled quote closes and reopens the quoted
    // text, which comes to the same thing.
    QList<qsizetype> markers;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull())
            quote = c == quote ? QChar() : quote;
        else if (c == u'\'' || c == u'"')
            quote = c;
        else if (c == u'?')
            markers.append(i);
    }
    if (marker < 0 || marker >= markers.size())
        return {};
    static const QRegularExpression insert(
        QStringLiteral(R"(^\s*(?:UPDATE\s+OR\s+)?INSERT\s+INTO\s+\S+\s*\(([^)]*)\)\s*VALUES\s*\(([^()]*)\))"),
        QRegularExpression::CaseInsensitiveOption);
    if (const auto m = insert.match(sql); m.hasMatch() && markers[marker] >= m.capturedStart(2)
                                          && markers[marker] < m.capturedEnd(2)) {
        const QStringList names = m.captured(1).split(u',');
        const QStringList values = m.captured(2).split(u',');
        // Walks the value list by text position, with one extra character per comma. In "(a, b)
        // VALUES (?, ?)" the second marker is at offset 3; the first value ends at 1, the second
        // spans 2 to 4, so the name is "b".
        qsizetype at = m.capturedStart(2);
        for (qsizetype k = 0; k < values.size(); ++k) {
            if (markers[marker] < at + values[k].size())
                return values[k].trimmed() == QStringLiteral("?") ? names.value(k).trimmed().remove(u'"').toLower()
                                                                  : QString();
            at += values[k].size() + 1;
        }
        return {};
    }
    static const QRegularExpression before(
        QStringLiteral(R"re(([A-Za-z_][A-Za-z_0-9$]*)"?\s*(?:=|<>|!=|<=|>=|<|>|\bLIKE|\bCONTAINING|\bSTARTING(?:\s+WITH)?)\s*$)re"),
        QRegularExpression::CaseInsensitiveOption);
    // Only the text up to the marker is searched, and the pattern is anchored at its end: `WHERE
    // "Nombre" = ?` gives "nombre".
    const auto m = before.match(sql.left(markers[marker]));
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

// Julian day of 1858-11-17, the day zero of Firebird's ISC_DATE.
constexpr qint64 isc_date_epoch = 2400001;

// A negative scale means a fixed-point column kept as a scaled integer: NUMERIC(9,2) is SQL_LONG
// with scale -2 and becomes a Decimal. Types not listed map to Null.
Value::Type value_type_of(unsigned sql_type, int scale)
{
    switch (sql_type) {
    case SQL_SHORT: return scale < 0 ? Value::Type::Decimal : Value::Type::Int;
    case SQL_LONG: return scale < 0 ? Value::Type::Decimal : Value::Type::Long;
    case SQL_INT64: return scale < 0 ? Value::Type::Decimal : Value::Type::LongLong;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return Value::Type::Double;
    case SQL_TEXT:
    case SQL_VARYING:
    case SQL_BLOB: return Value::Type::String;
    case SQL_TYPE_DATE: return Value::Type::Date;
    case SQL_TYPE_TIME: return Value::Type::Time;
    case SQL_TIMESTAMP: return Value::Type::DateTime;
    case SQL_BOOLEAN: return Value::Type::Boolean;
    default: return Value::Type::Null;
    }
}

// ISC_TIME counts ten-thousandths of a second: 36000000 units are 3600000 ms, 01:00. Reading drops
// the last digit; writing sets it to 0.
QTime time_of(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(int(t / 10)); }
ISC_TIME isc_time_of(const QTime& t) { return ISC_TIME(t.msecsSinceStartOfDay()) * 10; }

// False when the value had no conversion to T; the target then keeps what it held.
template <class T>
bool store(T* target, const std::optional<T>& v)
{
    if (!v)
        return false;
    *target = *v;
    return true;
}

} // namespace

// Picks the conversion from the type of the target variable. False means that the value does not
// convert or does not fit, and callers report that as -303.
bool Into::assign(const Value& v) const
{
    // Set before the conversion, so it is right even when the conversion fails.
    if (null_)
        *null_ = v.is_null();
    return std::visit(
        [&v](auto* target) -> bool {
            using T = std::remove_pointer_t<decltype(target)>;
            if constexpr (std::is_same_v<T, Value>) {
                *target = v;
                return true;
            } else {
                // A null is no failure: the variable gets its type's empty value, and only the
                // null flag tells it from a real 0 or empty text.
                if (v.is_null()) {
                    *target = T();
                    return true;
                }
                if constexpr (std::is_same_v<T, QString>) {
                    *target = v.to_string();
                    return true;
                } else if constexpr (std::is_same_v<T, std::int16_t> || std::is_same_v<T, std::int32_t>) {
                    const auto i = v.to_int64();
                    // Refused rather than wrapped: 40000 does not go into a 16-bit variable.
                    if (!i || *i < std::numeric_limits<T>::min() || *i > std::numeric_limits<T>::max())
                        return false;
                    *target = T(*i);
                    return true;
                } else if constexpr (std::is_same_v<T, std::int64_t>) {
                    return store(target, v.to_int64());
                } else if constexpr (std::is_same_v<T, Decimal>) {
                    return store(target, v.to_decimal());
                } else if constexpr (std::is_same_v<T, double>) {
                    return store(target, v.to_double());
                } else if constexpr (std::is_same_v<T, bool>) {
                    return store(target, v.to_bool());
                } else if constexpr (std::is_same_v<T, QDate>) {
                    return store(target, v.to_date());
                } else if constexpr (std::is_same_v<T, QTime>) {
                    return store(target, v.to_time());
                } else {
                    return store(target, v.to_datetime());
                }
            }
        },
        target_);
}

// The engine's answer to a failed prepare, kept so that check_ready() can report it again on later
// calls instead of a bare "not prepared".
struct Statement::PrepareFailure {
    int db_code = 0;
    QString text;
    QList<Transaction::ErrorPart> parts;
};

Statement::Statement(Transaction& transaction, const QString& sql) : tr_(&transaction), sql_(sql)
{
    {
        // Listed under the lock: on a lent connection the borrower lists and unlists its own.
        std::lock_guard<std::mutex> lock(tr_->statements_mutex_);
        tr_->statements_.insert(this);
    }
    // Leaves statement_ null with no saved failure; later calls are then stopped by check_ready().
    if (tr_->refused())
        return;
    if (!tr_->fb_transaction()) {
        tr_->set_result(-1, 0, QStringLiteral("No conectado"));
        return;
    }
    FbStatus st;
    // A length of 0 tells the engine that the text ends at its null byte.
    statement_ = tr_->attachment()->prepare(&st, tr_->fb_transaction(), 0, sql.toUtf8().constData(), SQL_DIALECT_V6,
                                            Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    if (st.failed()) {
        statement_ = nullptr;
        prepare_failure_ = std::make_unique<PrepareFailure>(PrepareFailure{st.code(), st.text(), Transaction::parts_of(st)});
        tr_->set_failure(st);
        return;
    }
    statement_type_ = statement_->getType(st.reset());
    in_meta_ = statement_->getInputMetadata(st.reset());
    out_meta_ = statement_->getOutputMetadata(st.reset());
    if (st.failed()) {
        tr_->set_failure(st);
        // Frees what was obtained and leaves statement_ null, so a half-described statement cannot
        // be run.
        release_all();
        return;
    }
    // The layouts are copied into plain structs once, so that reading a row needs no metadata
    // calls.
    inputs_ = slots_of(in_meta_);
    outputs_ = slots_of(out_meta_);
    // One buffer for one row, overwritten by each fetch.
    out_buf_.resize(int(out_meta_->getMessageLength(st.reset())));
    for (unsigned i = 0; i < outputs_.size(); ++i) {
        Column c;
        c.name = QString::fromUtf8(out_meta_->getAlias(st.reset(), i));
        c.relation = QString::fromUtf8(out_meta_->getRelation(st.reset(), i));
        c.sql_type = outputs_[i].sql_type;
        c.scale = outputs_[i].scale;
        c.length = outputs_[i].length;
        c.nullable = out_meta_->isNullable(st.reset(), i);
        c.type = value_type_of(c.sql_type, c.scale);
        columns_.append(c);
    }
    tr_->set_result(0);
}

Statement::~Statement()
{
    // Runs before the lock is taken, so the calls to the engine are not made while holding
    // statements_mutex_.
    release_all();
    if (tr_) {
        std::lock_guard<std::mutex> lock(tr_->statements_mutex_);
        tr_->statements_.remove(this);
    }
}

// Copies a message layout out of the metadata object, one Slot per column, with the offsets of the
// value and of its null flag.
std::vector<Statement::Slot> Statement::slots_of(IMessageMetadata* meta)
{
    FbStatus st;
    std::vector<Slot> out;
    const unsigned n = meta->getCount(&st);
    out.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
        Slot s;
        s.sql_type = meta->getType(st.reset(), i);
        s.sub_type = meta->getSubType(st.reset(), i);
        s.scale = meta->getScale(st.reset(), i);
        s.length = meta->getLength(st.reset(), i);
        s.char_set = meta->getCharSet(st.reset(), i);
        s.offset = meta->getOffset(st.reset(), i);
        s.null_offset = meta->getNullOffset(st.reset(), i);
        out.push_back(s);
    }
    return out;
}

bool Statement::returns_rows() const
{
    // EXECUTE PROCEDURE may have outputs too, but it is not counted here: it is executed and not
    // opened as a cursor.
    return statement_type_ == isc_info_sql_stmt_select || statement_type_ == isc_info_sql_stmt_select_for_upd;
}

QStringList Statement::column_names() const
{
    QStringList names;
    for (const Column& c : columns_)
        names.append(c.name);
    return names;
}

// Closes without reporting, using a status of its own, so neither status_ nor the outcome on the
// connection changes. Does nothing when no cursor is open.
void Statement::release_cursor()
{
    if (!cursor_)
        return;
    // A successful close frees the cursor interface; after a failed one it must be released here.
    FbStatus st;
    cursor_->close(&st);
    if (st.failed())
        cursor_->release();
    cursor_ = nullptr;
}

// Can be called again, since each pointer is nulled once released. The cursor goes first because
// it belongs to the statement.
void Statement::release_all()
{
    release_cursor();
    for (IMessageMetadata** m : {&in_meta_, &bind_meta_, &out_meta_}) {
        if (*m)
            (*m)->release();
        *m = nullptr;
    }
    // Without this an equal key would make bind_inputs() skip the rebuild and rely on a layout
    // that has just been released.
    bound_key_.clear();
    if (statement_) {
        FbStatus st;
        statement_->free(&st);
        if (st.failed())
            statement_->release();
        statement_ = nullptr;
    }
}

// The gate for execute() and open(). When it returns false after refused(), it sets no outcome
// itself; the other refusals set one here.
bool Statement::check_ready(bool need_cursor_closed)
{
    if (tr_ && tr_->refused())
        return false;
    // Has to come before the general test below, which would hide the engine's own message.
    if (!statement_ && tr_ && prepare_failure_) {
        tr_->set_failure(prepare_failure_->db_code, prepare_failure_->text, prepare_failure_->parts);
        return false;
    }
    if (!statement_ || !tr_ || !tr_->fb_transaction()) {
        if (tr_)
            tr_->set_result(-1, 0, statement_ ? QStringLiteral("No conectado") : QStringLiteral("La sentencia no está preparada"));
        return false;
    }
    if (need_cursor_closed && cursor_) {
        tr_->set_result(-1, -502, QStringLiteral("El cursor ya está abierto"));
        return false;
    }
    return true;
}

// Puts a failed status on the connection and returns -1, so callers can write `return fail(st)`.
// For a truncation it adds which input was too long, its limit and its column.
int Statement::fail(FbStatus& st)
{
    bool truncation = false;
    for (const intptr_t* v = st.get()->getErrors(); v && v[0] == isc_arg_gds; ) {
        truncation = truncation || v[1] == isc_string_truncation;
        v += 2;
        // Skips the arguments of one error to reach the next code. An argument takes two entries,
        // type and value, except a counted string, which takes three: type, length and pointer.
        while (*v != isc_arg_end && *v != isc_arg_gds)
            v += *v == isc_arg_cstring ? 3 : 2;
    }
    Transaction::TooLong too_long;
    // Both are needed: too_long_input_ is only a suspicion from bind_inputs(), and the engine's
    // truncation error confirms it.
    if (truncation && too_long_input_ >= 0) {
        const auto i = unsigned(too_long_input_);
        too_long.input = too_long_input_;
        too_long.max_chars = max_chars(i);
        too_long.field = column_of_marker(sql_, too_long_input_);
    }
    tr_->set_failure(st, too_long);
    return -1;
}

// The most characters a described text input takes: its width in bytes over the bytes of
// one character of its character set.
int Statement::max_chars(unsigned i) const
{
    const Slot& s = inputs_[i];
    if (s.sql_type != SQL_VARYING && s.sql_type != SQL_TEXT)
        return 0;
    // A VARCHAR(20) in UTF-8 is described as 80 bytes, and 80 / 4 gives 20. For an input that is
    // not text the answer is 0, meaning no limit is known.
    const unsigned per_char = s.char_set == cs_utf8 ? 4 : s.char_set == 3 /* UNICODE_FSS */ ? 3 : 1;
    return int(s.length / per_char);
}

// The width of a text input: the described width of its marker when the text fits in it, so
// that texts of different lengths share one message layout; the text's own length otherwise
// (the engine then reports the truncation in its own words).
unsigned Statement::text_width(unsigned i, qsizetype bytes) const
{
    const unsigned described = inputs_[i].sql_type == SQL_VARYING || inputs_[i].sql_type == SQL_TEXT ? inputs_[i].length : 0;
    // The width bound last time is kept, so the layout does not shrink and grow again: described
    // 80, previous 120 and a text of 5 bytes give 120.
    const unsigned previous = i < bound_.size() && bound_[i].sql_type == SQL_VARYING ? bound_[i].length : 0;
    const unsigned width = std::max({described, previous, unsigned(std::max<qsizetype>(1, bytes))});
    return std::min(width, 32765u);
}

// Binds the inputs in the types of the values (the engine converts them to the described
// types). The message layout is rebuilt only when the types change from one call to the next.
bool Statement::bind_inputs(const Args& in)
{
    const unsigned n = unsigned(inputs_.size());
    if (unsigned(in.size()) != n) {
        tr_->set_result(-1, -313, QStringLiteral("La sentencia espera %1 valores y recibió %2").arg(n).arg(in.size()));
        return false;
    }
    if (n == 0)
        return true;

    // Cleared for each binding, because fail() may read it later, when the statement runs.
    too_long_input_ = -1;
    // What each value becomes: a key of (type, scale, length) per input.
    std::vector<Slot> want(n);
    // Encoded in the first pass to learn the widths and copied into the buffer in the second.
    std::vector<QByteArray> texts(n);
    std::vector<unsigned> key;
    key.reserve(n * 3);
    for (unsigned i = 0; i < n; ++i) {
        const Value& v = in[int(i)];
        // Starts from the described type, which is what a null uses on the first binding.
        Slot s = inputs_[i];
        switch (v.type()) {
        case Value::Type::Null:
            // Any type carries a null: keep the one bound last, so that a column that is
            // sometimes null does not rebuild the message layout.
            if (i < bound_.size())
                s = bound_[i];
            break;
        // The last two fields, the offsets, stay 0 here; the real ones are read back into bound_
        // once the layout is built.
        case Value::Type::Boolean: s = {SQL_BOOLEAN, 0, 0, 1, 0, 0, 0}; break;
        case Value::Type::Int:
        case Value::Type::Long:
        // All integer sizes are bound as 64 bits, so switching between them does not change the
        // key.
        case Value::Type::LongLong: s = {SQL_INT64, 0, 0, 8, 0, 0, 0}; break;
        case Value::Type::Decimal: {
            const Decimal d = *v.to_decimal();
            // 12.34 has scale 2 and is bound as the integer 1234 with scale -2. The scale is part
            // of the key, so a value with another number of decimals rebuilds the layout.
            if (d.scale() <= 18 && d.to_scaled(d.scale())) {
                s = {SQL_INT64, 0, -d.scale(), 8, 0, 0, 0};
            } else {
                texts[i] = d.to_string().toLatin1(); // beyond 64 bits: exact text, parsed by the engine
                s = {SQL_VARYING, 0, 0, text_width(i, texts[i].size()), cs_utf8, 0, 0};
            }
            break;
        }
        case Value::Type::Double: s = {SQL_DOUBLE, 0, 0, 8, 0, 0, 0}; break;
        case Value::Type::Date: s = {SQL_TYPE_DATE, 0, 0, 4, 0, 0, 0}; break;
        case Value::Type::Time: s = {SQL_TYPE_TIME, 0, 0, 4, 0, 0, 0}; break;
        case Value::Type::DateTime: s = {SQL_TIMESTAMP, 0, 0, 8, 0, 0, 0}; break;
        case Value::Type::String:
            texts[i] = v.to_string().toUtf8();
            // The byte count is a cheap first test; only when it exceeds the limit are the
            // characters counted. Ten "ñ" for a VARCHAR(10) are 20 bytes but 10 characters, so
            // they are not marked. Only the first such input is remembered.
            if (too_long_input_ < 0 && max_chars(i) > 0 && texts[i].size() > max_chars(i)
                && QString::fromUtf8(texts[i]).toUcs4().size() > max_chars(i))
                too_long_input_ = int(i);
            // A blob input carries only an 8-byte id in the message; the text itself is written to
            // a blob in the second pass.
            if (inputs_[i].sql_type == SQL_BLOB)
                s = {SQL_BLOB, inputs_[i].sub_type, 0, 8, inputs_[i].char_set, 0, 0};
            else
                s = {SQL_VARYING, 0, 0, text_width(i, texts[i].size()), cs_utf8, 0, 0};
            break;
        case Value::Type::Object:
            tr_->set_result(-1, -303, QStringLiteral("Un objeto no puede pasarse a la base de datos"));
            return false;
        }
        want[i] = s;
        key.insert(key.end(), {s.sql_type, unsigned(s.scale), s.length});
    }

    FbStatus& st = status();
    // An equal key means that the layout, bound_ and the buffer of the previous call are used
    // again.
    if (key != bound_key_) {
        Firebird::IMetadataBuilder* b = in_meta_->getBuilder(&st);
        if (st.failed()) {
            fail(st);
            return false;
        }
        for (unsigned i = 0; i < n; ++i) {
            const Slot& s = want[i];
            b->setType(st.reset(), i, s.sql_type);
            b->setSubType(st.reset(), i, s.sub_type);
            b->setLength(st.reset(), i, s.length);
            b->setScale(st.reset(), i, s.scale);
            b->setCharSet(st.reset(), i, s.char_set);
        }
        IMessageMetadata* meta = b->getMetadata(st.reset());
        // Released before the test, so both outcomes free the builder.
        b->release();
        if (st.failed()) {
            fail(st);
            return false;
        }
        // The old layout is given up only once the new one exists; a failure above leaves the
        // previous layout and its key in place.
        if (bind_meta_)
            bind_meta_->release();
        bind_meta_ = meta;
        // Read back from the finished metadata, which is what decides the offsets.
        bound_ = slots_of(meta);
        bound_key_ = key;
        in_buf_.resize(int(meta->getMessageLength(st.reset())));
    }

    char* buf = in_buf_.data();
    // Clears the values left by the previous call; the null flags are then set for every input.
    std::memset(buf, 0, size_t(in_buf_.size()));
    for (unsigned i = 0; i < n; ++i) {
        const Value& v = in[int(i)];
        const Slot& s = bound_[i];
        auto* null_flag = reinterpret_cast<short*>(buf + s.null_offset);
        *null_flag = v.is_null() ? -1 : 0;
        if (v.is_null())
            continue;
        char* p = buf + s.offset;
        switch (s.sql_type) {
        case SQL_BOOLEAN: *reinterpret_cast<FB_BOOLEAN*>(p) = *v.to_bool() ? FB_TRUE : FB_FALSE; break;
        case SQL_INT64:
            // A Decimal goes through to_scaled even with scale 0. Its scale was checked in the
            // first pass, so the conversion has a value here.
            if (s.scale == 0 && v.type() != Value::Type::Decimal)
                *reinterpret_cast<ISC_INT64*>(p) = *v.to_int64();
            else
                *reinterpret_cast<ISC_INT64*>(p) = *v.to_decimal()->to_scaled(-s.scale);
            break;
        case SQL_DOUBLE: *reinterpret_cast<double*>(p) = *v.to_double(); break;
        // 2000-01-01 is Julian day 2451545, stored as 2451545 - 2400001 = 51544.
        case SQL_TYPE_DATE: *reinterpret_cast<ISC_DATE*>(p) = ISC_DATE(v.to_date()->toJulianDay() - isc_date_epoch); break;
        case SQL_TYPE_TIME: *reinterpret_cast<ISC_TIME*>(p) = isc_time_of(*v.to_time()); break;
        case SQL_TIMESTAMP: {
            const QDateTime dt = *v.to_datetime();
            auto* ts = reinterpret_cast<ISC_TIMESTAMP*>(p);
            ts->timestamp_date = ISC_DATE(dt.date().toJulianDay() - isc_date_epoch);
            ts->timestamp_time = isc_time_of(dt.time());
            break;
        }
        case SQL_VARYING: {
            const QByteArray& t = texts[i];
            *reinterpret_cast<ISC_USHORT*>(p) = ISC_USHORT(t.size());
            std::memcpy(p + sizeof(ISC_USHORT), t.constData(), size_t(t.size()));
            break;
        }
        case SQL_BLOB: {
            auto* id = reinterpret_cast<ISC_QUAD*>(p);
            // The engine writes the new blob's id straight into the message through `id`. The blob
            // belongs to the current transaction, so one is created at each binding.
            Firebird::IBlob* blob = tr_->attachment()->createBlob(st.reset(), tr_->fb_transaction(), id, 0, nullptr);
            if (st.failed()) {
                fail(st);
                return false;
            }
            const QByteArray& t = texts[i];
            // Written in pieces of at most 32768 bytes: a text of 70000 goes as 32768, 32768 and
            // 4464. An empty text writes no segment and gives an empty blob, not a null.
            for (qsizetype at = 0; at < t.size() && !st.failed(); at += 32768)
                blob->putSegment(st.reset(), unsigned(std::min<qsizetype>(32768, t.size() - at)), t.constData() + at);
            if (st.failed()) {
                blob->release();
                fail(st);
                return false;
            }
            blob->close(st.reset());
            if (st.failed()) {
                blob->release();
                fail(st);
                return false;
            }
            break;
        }
        default: break;
        }
    }
    return true;
}

// Decodes one column of the row in out_buf_. A set null flag gives a null Value, whatever the
// bytes of the column hold.
Value Statement::read_value(const Slot& s)
{
    const char* buf = out_buf_.constData();
    if (*reinterpret_cast<const short*>(buf + s.null_offset))
        return {};
    const char* p = buf + s.offset;
    switch (s.sql_type) {
    case SQL_SHORT: {
        const auto v = *reinterpret_cast<const ISC_SHORT*>(p);
        // The scale is negative in the metadata and positive for Decimal: a stored 1234 with scale
        // -2 is 12.34.
        return s.scale < 0 ? Value(Decimal::from_scaled(v, -s.scale)) : Value(std::int16_t(v));
    }
    case SQL_LONG: {
        const auto v = *reinterpret_cast<const ISC_LONG*>(p);
        return s.scale < 0 ? Value(Decimal::from_scaled(v, -s.scale)) : Value(std::int32_t(v));
    }
    case SQL_INT64: {
        const auto v = *reinterpret_cast<const ISC_INT64*>(p);
        return s.scale < 0 ? Value(Decimal::from_scaled(v, -s.scale)) : Value(std::int64_t(v));
    }
    case SQL_FLOAT: return Value(double(*reinterpret_cast<const float*>(p)));
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return Value(*reinterpret_cast<const double*>(p));
    case SQL_BOOLEAN: return Value(*reinterpret_cast<const FB_BOOLEAN*>(p) != FB_FALSE);
    case SQL_TYPE_DATE: return Value(QDate::fromJulianDay(*reinterpret_cast<const ISC_DATE*>(p) + isc_date_epoch));
    case SQL_TYPE_TIME: return Value(time_of(*reinterpret_cast<const ISC_TIME*>(p)));
    case SQL_TIMESTAMP: {
        const auto* ts = reinterpret_cast<const ISC_TIMESTAMP*>(p);
        return Value(QDateTime(QDate::fromJulianDay(ts->timestamp_date + isc_date_epoch), time_of(ts->timestamp_time)));
    }
    case SQL_VARYING:
    case SQL_TEXT: {
        const std::string_view t = text_bytes(s, p);
        // Binary columns go through Latin-1, which maps each byte to one character and so keeps
        // every byte value.
        return s.char_set == cs_octets ? Value(QString::fromLatin1(t.data(), qsizetype(t.size())))
                                       : Value(QString::fromUtf8(t.data(), qsizetype(t.size())));
    }
    case SQL_BLOB: {
        FbStatus st;
        ISC_QUAD id = *reinterpret_cast<const ISC_QUAD*>(p);
        Firebird::IBlob* blob = tr_->attachment()->openBlob(&st, tr_->fb_transaction(), &id, 0, nullptr);
        if (st.failed())
            return {};
        QByteArray data;
        char chunk[32768];
        for (;;) {
            unsigned got = 0;
            const int rc = blob->getSegment(st.reset(), sizeof chunk, chunk, &got);
            // RESULT_SEGMENT says that the segment was larger than the chunk: the part received is
            // kept and the next call brings the rest.
            if (rc == Firebird::IStatus::RESULT_OK || rc == Firebird::IStatus::RESULT_SEGMENT)
                data.append(chunk, got);
            else
                break;
        }
        blob->close(st.reset());
        if (st.failed())
            blob->release();
        // Sub-type 1 is text; other blobs keep their bytes one to a character, as binary columns
        // do.
        return s.sub_type == 1 ? Value(QString::fromUtf8(data)) : Value(QString::fromLatin1(data));
    }
    default: return {};
    }
}

// Decodes UTF-8 into a string that the caller keeps, reusing its buffer when nobody else
// shares it: a fetch loop then allocates no memory for its texts.
static void decode_into(QString& target, const char* p, qsizetype len)
{
    // Plain ASCII bytes equal their UTF-16 units, so they can be widened into the existing buffer;
    // any byte from 0x80 up needs the real decoder.
    bool ascii = true;
    for (qsizetype k = 0; k < len && ascii; ++k)
        ascii = static_cast<unsigned char>(p[k]) < 0x80;
    if (!ascii) {
        target = QString::fromUtf8(p, len);
        return;
    }
    target.resize(len);
    // data() makes a private copy when the string is still shared, so a text that someone kept
    // from an earlier row does not change.
    QChar* d = target.data();
    for (qsizetype k = 0; k < len; ++k)
        d[k] = QChar(char16_t(static_cast<unsigned char>(p[k])));
}

// Decodes the whole current row, resizing `row` to the number of columns. Non-null VARCHAR texts
// take the path that reuses buffers; everything else goes through read_value().
void Statement::read_row(QList<Value>& row)
{
    const qsizetype n = qsizetype(outputs_.size());
    if (row.size() != n)
        row.resize(n);
    // One string per column, kept between rows, so each column reuses its own buffer.
    if (text_cache_.size() != outputs_.size())
        text_cache_.assign(outputs_.size(), QString());
    const char* buf = out_buf_.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const Slot& s = outputs_[size_t(i)];
        if (s.sql_type == SQL_VARYING && s.char_set != cs_octets && !*reinterpret_cast<const short*>(buf + s.null_offset)) {
            const char* p = buf + s.offset;
            row[i] = Value(); // drops the row's share of the buffer, so it can be reused
            QString& text = text_cache_[size_t(i)];
            decode_into(text, p + sizeof(ISC_USHORT), *reinterpret_cast<const ISC_USHORT*>(p));
            row[i] = Value(text);
        } else {
            row[i] = read_value(s);
        }
    }
}

int Statement::execute(const Args& in) { return execute(in, {}); }

// Runs the statement in one of three ways: with `into`, as a singleton whose columns fill the
// variables; as a query run only for its effect; or as a command that reports its affected rows.
int Statement::execute(const Args& in, IntoList into)
{
    if (!check_ready(true) || !bind_inputs(in))
        return -1;
    // Marked before the engine is called, so a write that then fails still counts as one.
    if (!returns_rows())
        tr_->writes_.store(true, std::memory_order_release);
    const bool want_row = into.size() > 0;
    // Checked before the run, so a wrong number of variables does not execute the statement.
    if (want_row && into.size() != outputs_.size()) {
        tr_->set_result(-1, -313, QStringLiteral("La sentencia devuelve %1 columnas y se dieron %2 variables").arg(outputs_.size()).arg(into.size()));
        return -1;
    }
    FbStatus& st = status();
    if (want_row) {
        std::memset(out_buf_.data(), 0, size_t(out_buf_.size()));
        // A singleton: the engine's own answer when there are several rows (-811); no row
        // is SQLCODE 100, as embedded SQL has it (the engine itself says -596).
        statement_->execute(&st, tr_->fb_transaction(), bind_meta_ ? bind_meta_ : in_meta_,
                            inputs_.empty() ? nullptr : in_buf_.data(), out_meta_, out_buf_.data());
        if (st.failed()) {
            if (st.gds_code() == isc_stream_eof) {
                tr_->set_result(100, 100, {}, 0);
                return 100;
            }
            return fail(st);
        }
        bool converted = true;
        auto it = into.begin();
        // assign() stands before the &&, so every variable is filled even after one has failed.
        for (size_t i = 0; i < outputs_.size(); ++i, ++it)
            converted = it->assign(read_value(outputs_[i])) && converted;
        if (!converted) {
            // The statement has already run by now; only the transfer of its values failed, and
            // its effects remain in the transaction.
            tr_->set_result(-1, -303, QStringLiteral("Un valor leído no cabe en el tipo de su variable"));
            return -1;
        }
        tr_->set_result(0, 0, {}, 1);
        return 0;
    }
    if (returns_rows()) {
        // A query run for its effect alone (a selectable procedure, a check that it runs):
        // open it, take its first row and close it.
        Firebird::IResultSet* rs = statement_->openCursor(st.get(), tr_->fb_transaction(), bind_meta_ ? bind_meta_ : in_meta_,
                                                          inputs_.empty() ? nullptr : in_buf_.data(), out_meta_, 0);
        if (st.failed())
            return fail(st);
        // A server sends what the open met only with the first row: without a fetch, a
        // query that fails there would be reported as run.
        rs->fetchNext(st.reset(), out_buf_.data());
        if (st.failed()) {
            rs->release();
            return fail(st);
        }
        rs->close(st.reset());
        if (st.failed()) {
            rs->release();
            return fail(st);
        }
        tr_->set_result(0);
        return 0;
    }
    // Outputs of a statement that is not a query, such as a procedure's, land in out_buf_.
    statement_->execute(&st, tr_->fb_transaction(), bind_meta_ ? bind_meta_ : in_meta_,
                        inputs_.empty() ? nullptr : in_buf_.data(), out_meta_, outputs_.empty() ? nullptr : out_buf_.data());
    if (st.failed())
        return fail(st);
    const ISC_UINT64 rows = statement_->getAffectedRecords(st.reset());
    // When the count cannot be read the statement still succeeded, so 0 rows are reported instead
    // of a failure.
    tr_->set_result(0, 0, {}, std::int64_t(st.failed() ? 0 : rows));
    return 0;
}

// Binds the inputs and opens the cursor before its first row; a fetch must follow to get data. A
// second open() is refused with -502 until the cursor is closed or read to its end.
int Statement::open(const Args& in)
{
    if (!check_ready(true) || !bind_inputs(in))
        return -1;
    FbStatus& st = status();
    cursor_ = statement_->openCursor(&st, tr_->fb_transaction(), bind_meta_ ? bind_meta_ : in_meta_,
                                     inputs_.empty() ? nullptr : in_buf_.data(), out_meta_, 0);
    if (st.failed()) {
        cursor_ = nullptr;
        return fail(st);
    }
    tr_->set_result(0);
    return 0;
}

// One status object, made at first use and shared by the calls of this statement. Each call here
// wipes it, so an error must be passed to fail() before status() is asked for again.
FbStatus& Statement::status()
{
    if (!status_)
        status_ = std::make_unique<FbStatus>();
    status_->reset();
    return *status_;
}

// `row` changes only when a row was read; at the end or on failure it keeps its previous content.
int Statement::fetch(QList<Value>& row)
{
    const int rc = fetch_raw();
    if (rc == 0)
        read_row(row);
    return rc;
}

// Brings the next row into out_buf_ without decoding it, for callers that read columns through the
// raw_ methods.
int Statement::fetch_raw()
{
    if (tr_ && tr_->refused())
        return -1;
    if (!cursor_) {
        if (tr_)
            tr_->set_result(-1, -501, QStringLiteral("El cursor no está abierto"));
        return -1;
    }
    FbStatus& st = status();
    const int rc = cursor_->fetchNext(st.get(), out_buf_.data());
    if (st.failed())
        return fail(st);
    if (rc == Firebird::IStatus::RESULT_NO_DATA) {
        // The end of the data closes the cursor, so a further fetch or close() answers -501, and
        // open() may be called again at once.
        release_cursor();
        tr_->set_result(100, 100, {}, 0);
        return 100;
    }
    tr_->set_result(0, 0, {}, 1);
    return 0;
}

// Like the other raw_ methods, it reads the row of the last successful fetch and does not check
// the index: `column` must lie between 0 and the number of columns less one.
bool Statement::raw_is_null(int column) const
{
    return *reinterpret_cast<const short*>(out_buf_.constData() + outputs_[size_t(column)].null_offset) != 0;
}

// Gives the stored integer without applying the scale: 12.34 in a NUMERIC(9,2) comes back as 1234.
// Nulls are not detected here, so raw_is_null() must be asked first. Other types give 0.
std::int64_t Statement::raw_integer(int column) const
{
    const Slot& s = outputs_[size_t(column)];
    const char* p = out_buf_.constData() + s.offset;
    switch (s.sql_type) {
    case SQL_SHORT: return *reinterpret_cast<const ISC_SHORT*>(p);
    case SQL_LONG: return *reinterpret_cast<const ISC_LONG*>(p);
    case SQL_INT64: return *reinterpret_cast<const ISC_INT64*>(p);
    default: return 0;
    }
}

// The view points into out_buf_ and holds only until the buffer is written again; a caller that
// needs the text after the next fetch must copy it.
std::string_view Statement::raw_text(int column) const
{
    const Slot& s = outputs_[size_t(column)];
    return text_bytes(s, out_buf_.constData() + s.offset);
}

std::string_view Statement::text_bytes(const Slot& s, const char* p)
{
    // The first two bytes hold the length, and the text follows them.
    if (s.sql_type == SQL_VARYING)
        return {p + sizeof(ISC_USHORT), *reinterpret_cast<const ISC_USHORT*>(p)};
    if (s.sql_type != SQL_TEXT)
        return {};
    // CHAR(n): the buffer holds the padded bytes (n × 4 for UTF-8); the padding is not data.
    size_t len = s.length;
    // "ab" in a CHAR(3) of UTF-8 takes 12 bytes: ten spaces are dropped and 2 remain. A column of
    // spaces only gives an empty text.
    while (len > 0 && p[len - 1] == ' ')
        --len;
    return {p, len};
}

// Only for DATE columns: a stored 51544 gives 2451545, the Julian day of 2000-01-01. Any other
// type, timestamps included, gives 0.
std::int64_t Statement::raw_julian_day(int column) const
{
    const Slot& s = outputs_[size_t(column)];
    return s.sql_type == SQL_TYPE_DATE
               ? *reinterpret_cast<const ISC_DATE*>(out_buf_.constData() + s.offset) + isc_date_epoch
               : 0;
}

int Statement::fetch(IntoList into)
{
    // Tested before fetching, so a wrong count does not use up a row. Without an open cursor the
    // test is skipped and fetch_raw() reports -501 instead.
    if (cursor_ && into.size() != outputs_.size()) {
        tr_->set_result(-1, -313, QStringLiteral("La sentencia devuelve %1 columnas y se dieron %2 variables").arg(outputs_.size()).arg(into.size()));
        return -1;
    }
    QList<Value> row;
    const int rc = fetch(row);
    if (rc != 0)
        return rc;
    bool converted = true;
    auto it = into.begin();
    for (const Value& v : row)
        converted = (it++)->assign(v) && converted;
    // The cursor has already moved on: the next fetch reads the following row, not this one again.
    if (!converted) {
        tr_->set_result(-1, -303, QStringLiteral("Un valor leído no cabe en el tipo de su variable"));
        return -1;
    }
    return 0;
}

// Unlike release_cursor(), it reports its outcome, and closing without an open cursor is an error
// (-501).
int Statement::close()
{
    if (tr_ && tr_->refused())
        return -1;
    if (!cursor_) {
        if (tr_)
            tr_->set_result(-1, -501, QStringLiteral("El cursor no está abierto"));
        return -1;
    }
    FbStatus st;
    cursor_->close(&st);
    if (st.failed()) {
        cursor_->release();
        // Forgotten even when the close failed, so the statement can be opened again and the
        // cursor is not released twice.
        cursor_ = nullptr;
        return fail(st);
    }
    cursor_ = nullptr;
    tr_->set_result(0);
    return 0;
}

} // namespace rt
