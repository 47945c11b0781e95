#pragma once

#include <QString>

namespace rt {

// Splits expression text into tokens. Strings are quoted with ' or " and take the runtime's
// tilde escapes (~' ~" ~~ ~t ~n ~r); words are names, keywords and function names alike, the
// parser tells them apart. A character that starts no token gives an Error token.
class ExprLexer {
public:
    enum class Kind { End, Number, String, Word, Symbol, LParen, RParen, Comma, Error };

    struct Token {
        Kind kind = Kind::End;
        QString text;     // the source text; for a string, its decoded value
        int position = 0; // offset of the first character in the expression text
        bool is_word(const char* w) const
        {
            return kind == Kind::Word && text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
        }
        bool is_symbol(const char* s) const { return kind == Kind::Symbol && text == QLatin1String(s); }
    };

    explicit ExprLexer(const QString& text) : text_(text) {}

    Token next();
    // The message of the last Error token.
    const QString& error() const { return error_; }

    // Writes `value` as a quoted string literal that next() reads back unchanged.
    static QString quote(const QString& value);

private:
    Token error_at(int position, const QString& message);

    const QString& text_;
    int pos_ = 0;
    QString error_;
};

} // namespace rt
