/*
 * Turns expression text into tokens one call at a time: next() skips white space, decides by the
 * first character what kind of token starts there and moves pos_ past what it consumed. At the end
 * of the text it keeps returning End. On failure error_at() stores a message and hands back an
 * Error token, so error() is worth reading only after one. quote() is the inverse of the string
 * branch of next(), so a change to the escapes must be made in both.
 */
#include "dw/expr/ExprLexer.h"

namespace rt {

namespace {

bool is_word_start(QChar c) { return c.isLetter() || c == u'_'; }
bool is_word_char(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#' || c == u'%'; }

} // namespace

ExprLexer::Token ExprLexer::error_at(int position, const QString& message)
{
    error_ = message;
    Token t;
    t.kind = Kind::Error;
    t.position = position;
    return t;
}

ExprLexer::Token ExprLexer::next()
{
    const int n = int(text_.size());
    while (pos_ < n && text_[pos_].isSpace())
        ++pos_;
    Token t;
    t.position = pos_;
    if (pos_ >= n)
        return t;

    const QChar c = text_[pos_];
    // A sign is not part of a number: -5 gives a Symbol and then a Number. A dot needs a digit
    // after it only when it comes first, so .5 and 5. are both numbers.
    if (c.isDigit() || (c == u'.' && pos_ + 1 < n && text_[pos_ + 1].isDigit())) {
        int end = pos_;
        while (end < n && text_[end].isDigit())
            ++end;
        if (end < n && text_[end] == u'.') {
            ++end;
            while (end < n && text_[end].isDigit())
                ++end;
        }
        t.kind = Kind::Number;
        t.text = text_.mid(pos_, end - pos_);
        pos_ = end;
        return t;
    }
    if (c == u'\'' || c == u'"') {
        const int start = pos_++;
        QString value;
        while (true) {
            if (pos_ >= n)
                return error_at(start, QStringLiteral("falta cerrar la cadena"));
            // Only the character that opened the string closes it, so the other kind of quote can
            // stand inside without a tilde.
            const QChar d = text_[pos_++];
            if (d == c)
                break;
            if (d == u'~') {
                if (pos_ >= n)
                    return error_at(start, QStringLiteral("falta cerrar la cadena"));
                const QChar e = text_[pos_++];
                switch (e.unicode()) {
                case 't': value += u'\t'; break;
                case 'n': value += u'\n'; break;
                case 'r': value += u'\r'; break;
                // Covers ~' ~" and ~~; before a character with no special meaning the tilde is
                // simply dropped.
                default: value += e; break;
                }
                continue;
            }
            value += d;
        }
        t.kind = Kind::String;
        t.text = value;
        return t;
    }
    if (is_word_start(c)) {
        int end = pos_ + 1;
        while (end < n && is_word_char(text_[end]))
            ++end;
        t.kind = Kind::Word;
        t.text = text_.mid(pos_, end - pos_);
        pos_ = end;
        return t;
    }
    ++pos_;
    switch (c.unicode()) {
    case '(': t.kind = Kind::LParen; t.text = c; return t;
    case ')': t.kind = Kind::RParen; t.text = c; return t;
    case ',': t.kind = Kind::Comma; t.text = c; return t;
    case '+': case '-': case '*': case '/': case '^': case '=':
        t.kind = Kind::Symbol;
        t.text = c;
        return t;
    case '<':
        t.kind = Kind::Symbol;
        // pos_ is already past the <, hence the step back by one to take both characters.
        if (pos_ < n && (text_[pos_] == u'>' || text_[pos_] == u'=')) {
            t.text = text_.mid(pos_ - 1, 2);
            ++pos_;
        } else {
            t.text = c;
        }
        return t;
    case '>':
        t.kind = Kind::Symbol;
        if (pos_ < n && text_[pos_] == u'=') {
            t.text = QStringLiteral(">=");
            ++pos_;
        } else {
            t.text = c;
        }
        return t;
    default: break;
    }
    return error_at(t.position, QStringLiteral("carácter inesperado «%1»").arg(c));
}

// Double quotes need no escape because the literal is wrapped in single ones: a'b~ becomes
// 'a~'b~~'.
QString ExprLexer::quote(const QString& value)
{
    QString out;
    out.reserve(value.size() + 2);
    out += u'\'';
    for (QChar c : value) {
        switch (c.unicode()) {
        case '\'': out += QStringLiteral("~'"); break;
        case '~': out += QStringLiteral("~~"); break;
        case '\t': out += QStringLiteral("~t"); break;
        case '\n': out += QStringLiteral("~n"); break;
        case '\r': out += QStringLiteral("~r"); break;
        default: out += c; break;
        }
    }
    out += u'\'';
    return out;
}

} // namespace rt
