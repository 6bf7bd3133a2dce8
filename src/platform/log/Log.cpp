/*
 * Passes each log line to the listener, stderr and an open file, whichever are set in the one Sink
 * that all Log functions share. LogCapture works by taking over the listener slot and switching
 * stderr off until it is destroyed; a log file that is open goes on receiving lines meanwhile.
 */
#include "platform/log/Log.h"

#include <cstdio>

namespace nk {
namespace {

struct Sink {
    FILE* file = nullptr;
    bool toStderr = true;
    Log::Listener listener;
};

Sink& TheSink() {
    // Built on first use, so logging also works from constructors of static objects.
    static Sink sink;
    return sink;
}

const char* Prefix(LogSeverity s) {
    switch (s) {
        case LogSeverity::Info:
            return "[info] ";
        case LogSeverity::Warning:
            return "[warning] ";
        case LogSeverity::Error:
            return "[error] ";
    }
    return "";
}

}  // namespace

void Log::Write(LogSeverity severity, std::string_view message) {
    Sink& sink = TheSink();
    if (sink.listener) sink.listener(severity, message);
    const char* prefix = Prefix(severity);
    if (sink.toStderr) {
        // The explicit length is needed because a string_view need not end in a null character.
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
    }
    if (sink.file) {
        std::fprintf(sink.file, "%s%.*s\n", prefix, static_cast<int>(message.size()),
                     message.data());
        // Flushed per line so that the last lines before a crash are not lost in the stdio buffer.
        std::fflush(sink.file);
    }
}

bool Log::OpenFile(const std::string& path) {
    CloseFile();
    TheSink().file = std::fopen(path.c_str(), "a");
    if (!TheSink().file) {
        Error("cannot open log file '" + path + "'");
        return false;
    }
    return true;
}

void Log::CloseFile() {
    if (TheSink().file) std::fclose(TheSink().file);
    // Null marks the file as closed, for Write and for a repeated CloseFile.
    TheSink().file = nullptr;
}

void Log::SetStderrEnabled(bool enabled) {
    TheSink().toStderr = enabled;
}

Log::Listener Log::SetListener(Listener listener) {
    Listener previous = std::move(TheSink().listener);
    TheSink().listener = std::move(listener);
    return previous;
}

LogCapture::LogCapture() {
    previous_ = Log::SetListener([this](LogSeverity s, std::string_view text) {
        lines_.push_back({s, std::string(text)});
    });
    Log::SetStderrEnabled(false);
}

LogCapture::~LogCapture() {
    Log::SetListener(std::move(previous_));
    Log::SetStderrEnabled(true);
}

bool LogCapture::Contains(std::string_view fragment) const {
    return Count(fragment) > 0;
}

int LogCapture::Count(std::string_view fragment) const {
    int n = 0;
    // Counts lines, not occurrences: a line holding the fragment twice adds 1.
    for (const Line& line : lines_) n += line.text.find(fragment) != std::string::npos;
    return n;
}

}  // namespace nk
