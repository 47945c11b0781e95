// Sums a million amounts as rt::Decimal and as plain int64 cents, in the same run, and prints
// both times and their ratio.
#include "core/Decimal.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

// Draws one set of random cents, keeps it both as int64 and as two-decimal Decimals, and sums each
// form in seven rounds, reporting the fastest round of each. The two totals must agree before any
// time is printed; a mismatch exits with 1.
int main()
{
    constexpr int n = 1'000'000;
    std::mt19937_64 rng(42);
    // A million amounts of at most 10,000,000 cents reach 10^13 at worst, far inside int64.
    std::uniform_int_distribution<std::int64_t> cents(-10'000'000, 10'000'000);
    std::vector<std::int64_t> raw(n);
    std::vector<rt::Decimal> amounts(n);
    for (int i = 0; i < n; ++i) {
        raw[i] = cents(rng);
        amounts[i] = rt::Decimal::from_scaled(raw[i], 2);
    }
    using clock = std::chrono::steady_clock;
    double best_dec = 1e9, best_int = 1e9;
    rt::Decimal total;
    std::int64_t itotal = 0;
    for (int round = 0; round < 7; ++round) {
        auto t0 = clock::now();
        total = rt::Decimal::from_scaled(0, 2);
        for (const rt::Decimal& a : amounts)
            total += a;
        auto t1 = clock::now();
        itotal = 0;
        for (std::int64_t c : raw)
            itotal += c;
        // The empty asm takes itotal as an input, so the compiler must have the sum ready here and
        // cannot discard the loop.
        asm volatile("" : : "r"(itotal) : "memory");
        auto t2 = clock::now();
        best_dec = std::min(best_dec, std::chrono::duration<double, std::milli>(t1 - t0).count());
        best_int = std::min(best_int, std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    if (total.to_scaled(2) != itotal) {
        std::fprintf(stderr, "sums differ\n");
        return 1;
    }
    std::printf("decimal sum of %d amounts: %.3f ms\n", n, best_dec);
    std::printf("int64 cents sum (baseline): %.3f ms\n", best_int);
    std::printf("ratio decimal/int64: %.1f\n", best_dec / best_int);
    return 0;
}
