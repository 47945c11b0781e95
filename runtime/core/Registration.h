#pragma once

#include "core/ClassRegistry.h"
#include "core/FunctionRegistry.h"
#include "core/Object.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

// Each class and each global function registers itself in its own source file, with one line:
//   RT_REGISTER_CLASS(w_empresas);
//   RT_REGISTER_FUNCTION(f_nuevo_id);
//   RT_REGISTER_FUNCTION_AS(f_abrir_url, f_descargar_version);
// The line runs when the library loads. Functions are registered with their C++ signature; the
// arguments and the answer cross the 4GL boundary through rt::Value here, once for all of them.

namespace rt::registration {

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

// One argument as the C++ parameter wants it; a missing argument is null.
template <class T>
T from_value(const Value& v)
{
    if constexpr (std::is_same_v<T, Value>)
        return v;
    else if constexpr (is_optional<T>::value) {
        if (v.is_null())
            return std::nullopt;
        return from_value<typename T::value_type>(v);
    } else if constexpr (std::is_same_v<T, QString>)
        return v.string_or();
    else if constexpr (std::is_same_v<T, bool>)
        return v.to_bool().value_or(false);
    else if constexpr (std::is_integral_v<T>)
        return T(v.int_or(0));
    else if constexpr (std::is_same_v<T, Decimal>)
        return v.decimal_or();
    else if constexpr (std::is_floating_point_v<T>)
        return T(v.to_double().value_or(0));
    else if constexpr (std::is_same_v<T, QDate>)
        return v.to_date().value_or(QDate());
    else if constexpr (std::is_same_v<T, QDateTime>)
        return v.to_datetime().value_or(QDateTime());
    else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<Object, std::remove_pointer_t<T>>)
        return dynamic_cast<T>(v.to_object());
    else
        static_assert(!sizeof(T), "this parameter type cannot cross to the 4GL");
}

// An answer that could not be made (an empty optional, an invalid date) travels as null.
template <class R>
Value to_value(R&& r)
{
    using T = std::remove_cvref_t<R>;
    if constexpr (is_optional<T>::value)
        return r ? to_value(*r) : Value();
    else if constexpr (std::is_same_v<T, QDate> || std::is_same_v<T, QDateTime>)
        return r.isValid() ? Value(r) : Value();
    else
        return Value(std::forward<R>(r));
}

// A parameter taken by non-const reference hands its new value back to the caller's arguments.
template <class P>
constexpr bool by_reference = std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>;

template <class P, class T>
void write_back(Args& args, qsizetype i, const T& value)
{
    if constexpr (by_reference<P>) {
        if (args.size() > i)
            args[i] = to_value(value);
    }
}

template <class F, class R, class... P>
FunctionRegistry::Function adapt(F f, R (*)(P...))
{
    return [f](Args& args) -> Value {
        return [&]<std::size_t... I>(std::index_sequence<I...>) -> Value {
            [[maybe_unused]] std::tuple<std::remove_cvref_t<P>...> in{from_value<std::remove_cvref_t<P>>(args.value(qsizetype(I)))...};
            Value result;
            if constexpr (std::is_void_v<R>)
                f(std::get<I>(in)...);
            else
                result = to_value(f(std::get<I>(in)...));
            (write_back<P>(args, qsizetype(I), std::get<I>(in)), ...);
            return result;
        }(std::index_sequence_for<P...>{});
    };
}

template <class C, class R, class... P>
R (*signature_of(R (C::*)(P...) const))(P...)
{
    return nullptr;
}

// A plain function, or a lambda, with typed parameters; one taking the raw arguments passes as it is.
template <class F>
FunctionRegistry::Function typed(F f)
{
    if constexpr (std::is_convertible_v<F, FunctionRegistry::Function> && std::is_invocable_r_v<Value, F, Args&>)
        return FunctionRegistry::Function(std::move(f));
    else if constexpr (std::is_pointer_v<F>)
        return adapt(f, f);
    else
        return adapt(std::move(f), signature_of(&F::operator()));
}

template <class T>
bool add_class(const char* name)
{
    ClassRegistry::instance().register_class<T>(QString::fromLatin1(name));
    return true;
}

template <class F>
bool add_function(const char* name, F f)
{
    FunctionRegistry::instance().register_function(QString::fromLatin1(name), typed(std::move(f)));
    return true;
}

} // namespace rt::registration

#define RT_REGISTER_CLASS(T) [[maybe_unused]] static const bool rt_registered_class_##T = ::rt::registration::add_class<T>(#T)
#define RT_REGISTER_FUNCTION(f) [[maybe_unused]] static const bool rt_registered_function_##f = ::rt::registration::add_function(#f, &f)
#define RT_REGISTER_FUNCTION_AS(name, ...) \
    [[maybe_unused]] static const bool rt_registered_function_##name = ::rt::registration::add_function(#name, __VA_ARGS__)
