/*
 * Passes each log line to the console and to the registered sinks, all under one process-wide
 * state and its mutex. Log::Write filters by level for the console only; sinks receive every line.
 * A LogCapture registers a sink that stores lines in memory and silences the console while it
 * lives. FileLogSink appends to a file that must be regular and owner-only, and the console sink
 * escapes control characters before it adds colours.
 */
#include "bimbop/engine/log/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "engine/log/console_markup.h"
#include "engine/log/terminal_text.h"

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::shared_ptr<LogSink>> sinks;
    std::shared_ptr<ConsoleLogSink> console = std::make_shared<ConsoleLogSink>();
    bool consoleEnabled = true;
    // Info lines stay off the console until SetConsoleLevel lowers this.
    LogLevel consoleLevel = LogLevel::Warning;
    // A count rather than a flag, so that with overlapping captures the console stays silent until
    // the last one ends.
    int captures = 0;
};

// Built on first use, so logging works even from the constructors of other static objects.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Exception:
            return "exception";
    }
    // Reached only by a value that is none of the enumerators.
    return "unknown";
}

void Log::Write(LogLevel level, std::string_view line) {
    LogState& state = State();
    // Held while the sinks run, which keeps lines in one order for all of them. The mutex is not
    // recursive, so a sink must not call Log from its own Write.
    std::lock_guard lock(state.mutex);
    if (state.consoleEnabled && state.captures == 0 && level >= state.consoleLevel) {
        state.console->Write(level, line);
    }
    for (const auto& sink : state.sinks) {
        sink->Write(level, line);
    }
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.sinks.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // Removes every entry with this pointer, so a sink added twice goes completely; an unknown one
    // changes nothing.
    std::erase(state.sinks, sink);
}

void Log::SetConsoleEnabled(bool enabled) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.consoleEnabled = enabled;
}

void Log::SetConsoleLevel(LogLevel lowest) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.consoleLevel = lowest;
}

LogLevel Log::ConsoleLevel() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    return state.consoleLevel;
}

void ConsoleLogSink::Write(LogLevel level, std::string_view line) {
    // Asked once, at the first line written; redirecting stderr later does not change the choice.
    static const bool colour = isatty(STDERR_FILENO) == 1;
    const char* start = "";
    switch (level) {
        case LogLevel::Info:
            break;
        case LogLevel::Warning:
            start = "\033[33m";
            break;
        case LogLevel::Error:
        case LogLevel::Exception:
            start = "\033[31m";
            break;
    }
    // Escaped before the colour tags become the terminal's own escapes.
    const std::string text = ConsoleText(TerminalSafe(line), colour, colour ? start : "");
    if (colour && *start != '\0') {
        std::fprintf(stderr, "%s%s\033[0m\n", start, text.c_str());
    } else {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
}

namespace {

// The log may hold what the player did: owner-only, and never written through a symbolic link
// that someone else planted at its name.
std::FILE* OpenOwnerOnlyForAppending(const std::string& path) {
    // Without blocking, so that a fifo at the name cannot stall the open.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
               S_IRUSR | S_IWUSR);
    if (fd < 0) {
        // Saved at once, because building the message could overwrite errno.
        const int error = errno;
        throw std::runtime_error("cannot open log file " + path + ": " +
                                 (error == ELOOP ? "it is a symbolic link" : std::strerror(error)));
    }
    struct stat status {};
    const char* problem = nullptr;
    // Checks the open descriptor rather than the path, so the file examined is the one that will
    // be written. Permissions change only if group or others have some: 0644 becomes 0600, while
    // 0600 is left alone.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        problem = "it is not a regular file";
    } else if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0 &&
               ::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
        problem = "it cannot be made owner-only";
    } else {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    // On success the stream owns the descriptor, and the fclose in the destructor closes both.
    std::FILE* file = problem == nullptr ? ::fdopen(fd, "a") : nullptr;
    if (file == nullptr) {
        ::close(fd);
        throw std::runtime_error("cannot open log file " + path + ": " +
                                 (problem != nullptr ? problem : std::strerror(errno)));
    }
    return file;
}

}  // namespace

// When opening throws, the object is never constructed and its destructor does not run, so file_
// is never null there.
FileLogSink::FileLogSink(const std::string& path) : file_(OpenOwnerOnlyForAppending(path)) {}

FileLogSink::~FileLogSink() {
    std::fclose(file_);
}

void FileLogSink::Write(LogLevel level, std::string_view line) {
    const std::string_view name = LogLevelName(level);
    // The explicit lengths are needed because a string_view need not end in a null character. A
    // warning "low fuel" is written as "[warning] low fuel".
    std::fprintf(file_, "[%.*s] %.*s\n", static_cast<int>(name.size()), name.data(),
                 static_cast<int>(line.size()), line.data());
    // Hands each line to the system at once, so a later crash of the process does not lose it.
    std::fflush(file_);
}

// Has its own mutex because the LogCapture readers do not take the log's, while other threads may
// still be writing. Writers lock the log first and then this; readers lock only this.
class LogCapture::Sink : public LogSink {
  public:
    void Write(LogLevel level, std::string_view line) override {
        std::lock_guard lock(mutex);
        entries.push_back({level, std::string(line)});
    }
    mutable std::mutex mutex;
    std::vector<LogEntry> entries;
};

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) {
    Log::AddSink(sink_);
    // Locked only after AddSink has returned, since that call takes the same mutex.
    std::lock_guard lock(State().mutex);
    ++State().captures;
}

LogCapture::~LogCapture() {
    Log::RemoveSink(sink_);
    std::lock_guard lock(State().mutex);
    --State().captures;
}

std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(sink_->mutex);
    return sink_->entries;
}

std::vector<std::string> LogCapture::Lines(LogLevel level) const {
    std::lock_guard lock(sink_->mutex);
    std::vector<std::string> lines;
    for (const auto& entry : sink_->entries) {
        if (entry.level == level) {
            lines.push_back(entry.line);
        }
    }
    return lines;
}

// Level and text must match in the same entry; an empty text matches any entry of that level.
bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(sink_->mutex);
    return std::any_of(sink_->entries.begin(), sink_->entries.end(), [&](const LogEntry& entry) {
        return entry.level == level && entry.line.find(text) != std::string::npos;
    });
}

void LogCapture::Clear() {
    std::lock_guard lock(sink_->mutex);
    sink_->entries.clear();
}

}  // namespace engine
