#pragma once

#include "app/globals.h"
#include "db/Transaction.h"
#include "win/Responder.h"

#include <algorithm>
#include <cstdio>
#include <vector>

// What the benchmarks that drive the program's windows share.

// Answers every question Yes and every box OK; an error's text is printed, so a failed
// round is seen.
class SiATodo : public rt::Responder {
public:
    int answer_message_box(const rt::MessageBoxRequest& r) override
    {
        if (r.icon == rt::Icon::StopSign || r.icon == rt::Icon::Exclamation)
            std::fprintf(stderr, "%s\n", qPrintable(r.text));
        return 1;
    }
    bool answer_response_window(const rt::ResponseRequest&) override { return true; }
    void drive(rt::Window&) override {}
};

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline rt::Transaction& tr() { return *qz::transaccion(); }

// Runs and commits one statement; false after printing the database's text.
inline bool ejecutar(const QString& sql, const rt::Args& args = {})
{
    if (tr().execute(sql, args) == 0 && tr().commit() == 0)
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(tr().sql_err_text()));
    return false;
}
