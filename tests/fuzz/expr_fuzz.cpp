// libFuzzer target for the DataWindow expression language: parse, print back, prepare and
// evaluate whatever bytes come. Built and run by tools/fuzz-expr, outside the main build.

#include "fuzz/ExprFuzzInput.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString problem = fuzz::run_expression_input(text);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", problem.toUtf8().constData());
        std::abort();
    }
    return 0;
}
