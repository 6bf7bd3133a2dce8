#pragma once
// The engine's log sink: three severities, written to stderr and optionally to a file.
// Tests and tools can listen to every line through a capture callback.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace nk {

enum class LogSeverity { Info, Warning, Error };

class Log {
public:
    using Listener = std::function<void(LogSeverity, std::string_view)>;

    static void Info(std::string_view message) { Write(LogSeverity::Info, message); }
    static void Warning(std::string_view message) { Write(LogSeverity::Warning, message); }
    static void Error(std::string_view message) { Write(LogSeverity::Error, message); }
    static void Write(LogSeverity severity, std::string_view message);

    // Appends every later line to `path` as well; false (and an error line) if it can't be opened.
    static bool OpenFile(const std::string& path);
    static void CloseFile();
    static void SetStderrEnabled(bool enabled);
    // One listener at a time; pass nullptr to remove it. Returns the previous one.
    static Listener SetListener(Listener listener);
};

// Collects log lines for the lifetime of the object and keeps stderr quiet meanwhile.
class LogCapture {
public:
    struct Line {
        LogSeverity severity;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    Log::Listener previous_;
};

}  // namespace nk
