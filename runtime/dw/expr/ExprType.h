#pragma once

namespace rt {

// The static type of an expression, worked out when it is prepared. Any stands for a type
// that is only known per row (a function of mixed arguments, a null), and is never an error.
enum class ExprType { Any, String, Number, Boolean, Date, DateTime, Time };

} // namespace rt
