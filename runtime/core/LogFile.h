#pragma once

#include <QString>

#include <cstddef>

namespace rt {

// The program's log file: every message the program writes to stderr (its own errors and
// notes, Qt's warnings, the database's answers it reports) also goes, with its time and
// kind, to a file that support can ask for. When the file reaches its size it becomes
// quarzelo.1.log (the older ones move on to .2.log …) and a new one starts, so the log never
// holds more than a few MB.
class LogFile {
public:
    static constexpr std::size_t k_tamano = 2 * 1024 * 1024;
    static constexpr std::size_t k_anteriores = 2;

    // Starts writing to `path`; false (stderr alone) when the file cannot be written.
    static bool start(const QString& path, std::size_t max_size = k_tamano, std::size_t old_files = k_anteriores);
    // Stops writing to the file; stderr alone again.
    static void stop();
    // The file being written, "" when none.
    static QString path();
};

} // namespace rt
