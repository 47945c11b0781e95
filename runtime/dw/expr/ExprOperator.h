#pragma once

#include <QString>

namespace rt {

// The operators of the DataWindow expression language, in one table: spelling, precedence and
// associativity. The parser climbs precedences from this table and dump() reads it back to
// decide where parentheses are needed, so the two can never disagree.
class ExprOperator {
public:
    enum Op {
        Or,
        And,
        Not,
        Equal,
        NotEqual,
        Less,
        LessEqual,
        Greater,
        GreaterEqual,
        Add,
        Subtract,
        Multiply,
        Divide,
        Negate,
        Plus,
        Power,
        OpCount
    };

    struct Info {
        Op op;
        const char* text;   // as dump() writes it
        int precedence;     // higher binds tighter
        bool prefix;        // unary prefix operator
        bool right_assoc;
    };

    static const Info& info(Op op);
    // The binary operator spelt `text` (case-insensitive for words), or OpCount.
    static Op binary_from(QStringView text);
    // The prefix operator spelt `text`, or OpCount.
    static Op prefix_from(QStringView text);

    static bool is_comparison(Op op) { return op >= Equal && op <= GreaterEqual; }
    static bool is_arithmetic(Op op) { return op >= Add && op <= Divide; }
    static bool is_logical(Op op) { return op == Or || op == And || op == Not; }
};

} // namespace rt
