#pragma once

#include "core/Object.h"
#include "win/Window.h"

#include <QString>

#include <cstdint>
#include <optional>

// Runs an external program and waits for it on the calling thread, with an optional time-out.
// Results: -1 the program did not start, 258 timed out and terminated, 259 timed out and left
// running (terminate flag clear), otherwise the program's exit code.
class n_runandwait : public rt::Object {
public:
    static constexpr int hide_selector = 30;
    static constexpr int wait_timeout = 258;
    static constexpr int still_active = 259;

    n_runandwait();
    ~n_runandwait() override;

    bool ib_terminate = false;
    std::optional<std::int32_t> il_timeout; // milliseconds; none, 0 or negative: no limit

    void of_set_timeout(bool terminate, const std::optional<rt::Decimal>& seconds);
    // The command line as the user would type it: the program (double quotes allowed) and its
    // arguments. The show code (0 hidden, 1 normal, 2 minimised, 3 maximised) has no effect on a
    // Linux desktop, where a program starts no console of its own.
    std::int32_t of_run(const QString& command, std::int32_t show);
    std::optional<std::int32_t> of_run_hidden(const QString& command, int selector);
    std::int32_t of_run_windowstate(const QString& command, const std::optional<rt::WindowState>& state);
    // Opens a file with the desktop's program for its type (verb "open").
    std::int32_t of_shellrun(const QString& file, const QString& verb, std::int32_t show);
    std::optional<std::int32_t> of_shellrun_hidden(const QString& file, const QString& verb, int selector);
    std::int32_t of_shellrun_windowstate(const QString& file, const QString& verb,
                                         const std::optional<rt::WindowState>& state);

private:
    std::int32_t run_and_collect(const QString& program, const QStringList& arguments);
    static std::int32_t show_code(rt::WindowState state);
};
