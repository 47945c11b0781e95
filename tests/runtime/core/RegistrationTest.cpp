/*
 * Registers a class and several functions by macro and calls them by name, to check how values
 * cross between rt::Value and C++ types. The macros stand at namespace scope, so registration
 * happens while the program loads and no test has to do it. A call converts each argument to the
 * parameter's type, runs the function and converts the answer back. Writing changed arguments back
 * to the caller takes call_by_ref; a plain call does not do it.
 */
#include "core/Registration.h"

#include <gtest/gtest.h>

namespace {

class n_registrada : public rt::Object {
public:
    n_registrada() { set_class_name(QStringLiteral("n_registrada")); }
};

// Has a text, a flag and an optional number so that one function shows three conversions. Without
// `veces` the text is taken once; "ab", true, 2 gives "ABAB".
QString t_unir(const QString& a, bool mayusculas, std::optional<int> veces)
{
    const QString s = a.repeated(veces.value_or(1));
    return mayusculas ? s.toUpper() : s;
}
// An empty optional must arrive at the caller as null: 21 answers 42 and 0 answers null.
std::optional<std::int32_t> t_tal_vez(std::int32_t n) { return n > 0 ? std::optional<std::int32_t>(n * 2) : std::nullopt; }
// An impossible day such as 2026-02-30 gives an invalid QDate, which crosses as null.
QDate t_fecha(const QString& texto) { return QDate::fromString(texto, Qt::ISODate); }
QString t_clase(n_registrada* o) { return o ? o->class_name() : QStringLiteral("ninguna"); }
// Takes the first word out of `texto`, as a by-reference parameter of the 4GL does.
QString t_primera(QString& texto, const QString& separador)
{
    // Without a separator the whole text is the word and nothing is left in `texto`. Otherwise
    // just one separator is removed, so a second one stays at the front of the rest.
    const qsizetype at = texto.indexOf(separador);
    const QString palabra = at < 0 ? texto : texto.left(at);
    texto = at < 0 ? QString() : texto.mid(at + separador.size());
    return palabra;
}
int llamadas = 0;
void t_nada() { ++llamadas; }

} // namespace

RT_REGISTER_CLASS(n_registrada);
RT_REGISTER_FUNCTION(t_unir);
RT_REGISTER_FUNCTION(t_tal_vez);
RT_REGISTER_FUNCTION(t_fecha);
RT_REGISTER_FUNCTION(t_clase);
RT_REGISTER_FUNCTION(t_nada);
RT_REGISTER_FUNCTION(t_primera);
RT_REGISTER_FUNCTION_AS(t_lambda, [](const QString& s) { return s.size(); });
// A function that takes rt::Args gets the list as it was passed, with no conversion and no fixed
// number of arguments.
RT_REGISTER_FUNCTION_AS(t_crudo, [](const rt::Args& a) { return rt::Value(std::int32_t(a.size())); });

TEST(Registration, ClassesAndFunctionsAreThereWhenTheProgramLoads)
{
    auto o = rt::ClassRegistry::instance().create(QStringLiteral("N_Registrada"));
    ASSERT_TRUE(o);
    EXPECT_EQ(o->class_name(), QStringLiteral("n_registrada"));
}

TEST(Registration, ArgumentsAndAnswersCrossAsTheirTypes)
{
    const auto& f = rt::FunctionRegistry::instance();
    const rt::Value null;
    struct Caso {
        const char* funcion;
        rt::Args args;
        rt::Value esperado;
    };
    const Caso casos[] = {
        {"t_unir", {QStringLiteral("ab"), true, 2}, QStringLiteral("ABAB")},
        // Missing and null arguments arrive as empty, false and an absent optional.
        {"t_unir", {QStringLiteral("ab")}, QStringLiteral("ab")},
        {"t_unir", {null, null, null}, QString()},
        {"t_tal_vez", {21}, std::int32_t(42)},
        {"t_tal_vez", {0}, null},
        {"t_fecha", {QStringLiteral("2026-02-28")}, QDate(2026, 2, 28)},
        {"t_fecha", {QStringLiteral("2026-02-30")}, null},
        {"t_clase", {null}, QStringLiteral("ninguna")},
        {"t_lambda", {QStringLiteral("abc")}, qsizetype(3)},
        {"t_crudo", {1, 2, 3}, std::int32_t(3)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.funcion);
        const rt::Value v = f.call(QString::fromLatin1(c.funcion), c.args);
        // Null is compared apart from the text because an empty text is a different answer: t_unir
        // with three nulls must give an empty text and not null.
        EXPECT_EQ(v.is_null(), c.esperado.is_null());
        if (!c.esperado.is_null()) {
            EXPECT_EQ(v.to_string(), c.esperado.to_string());
        }
    }
    n_registrada objeto;
    EXPECT_EQ(f.call(QStringLiteral("t_clase"), {rt::Value(&objeto)}).to_string(), QStringLiteral("n_registrada"));
    // An object of another class is not passed off as the one asked for.
    rt::Object otro;
    // The object's class does not match the parameter, so the function receives a null pointer and
    // answers "ninguna".
    EXPECT_EQ(f.call(QStringLiteral("t_clase"), {rt::Value(&otro)}).to_string(), QStringLiteral("ninguna"));
    EXPECT_TRUE(f.call(QStringLiteral("t_nada")).is_null());
    // The counter is not reset anywhere, so this holds only while t_nada is called from this one
    // place.
    EXPECT_EQ(llamadas, 1);
}

TEST(Registration, ByReferenceParametersWriteBackOnlyWhenAskedTo)
{
    const auto& f = rt::FunctionRegistry::instance();
    rt::Args args = {QStringLiteral("ENABLE  update"), QStringLiteral(" ")};
    // With two blanks in "ENABLE  update" the first call takes "ENABLE" and leaves " update". The
    // second finds the separator at position 0, answers an empty word and leaves "update".
    EXPECT_EQ(f.call_by_ref(QStringLiteral("t_primera"), args).to_string(), QStringLiteral("ENABLE"));
    EXPECT_EQ(args[0].to_string(), QStringLiteral(" update"));
    EXPECT_EQ(args[1].to_string(), QStringLiteral(" ")); // a const reference stays as it was
    EXPECT_EQ(f.call_by_ref(QStringLiteral("t_primera"), args).to_string(), QString());
    EXPECT_EQ(args[0].to_string(), QStringLiteral("update"));
    // A plain call leaves the caller's arguments alone.
    const rt::Args fijos = {QStringLiteral("a b"), QStringLiteral(" ")};
    EXPECT_EQ(f.call(QStringLiteral("t_primera"), fijos).to_string(), QStringLiteral("a"));
    EXPECT_EQ(fijos[0].to_string(), QStringLiteral("a b"));
}
