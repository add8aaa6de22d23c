#pragma once

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// How serious a log line is, from normal progress (Info) to a caught exception (Exception).
enum class LogLevel { Info, Warning, Error, Exception };

/// Text name of a level: "info", "warning", "error", "exception".
std::string_view LogLevelName(LogLevel level);

/// A destination for log lines. Sinks are called with the log's lock held, one line at a
/// time, so they need no locking of their own but must not log.
class LogSink {
  public:
    virtual ~LogSink() = default;
    /// Takes one line, without a newline, exactly as it was logged.
    virtual void Write(LogLevel level, std::string_view line) = 0;
};

/// The process-wide log. Lines are written exactly as given. Safe to call from any thread.
class Log {
  public:
    /// Logs a line at LogLevel::Info.
    static void Info(std::string_view line) { Write(LogLevel::Info, line); }
    /// Logs a line at LogLevel::Warning.
    static void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
    /// Logs a line at LogLevel::Error.
    static void Error(std::string_view line) { Write(LogLevel::Error, line); }
    /// Logs a line at LogLevel::Exception.
    static void Exception(std::string_view line) { Write(LogLevel::Exception, line); }
    /// Hands the line to the console (unless off or a capture is alive) and to every sink.
    static void Write(LogLevel level, std::string_view line);

    /// Adds a sink; lines logged afterwards reach it until it is removed.
    static void AddSink(std::shared_ptr<LogSink> sink);
    /// Removes a sink added before; lines logged afterwards no longer reach it.
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);

    /// Turns the console sink, on by default, on or off.
    static void SetConsoleEnabled(bool enabled);
    /// The lowest level the console shows, Warning by default: the other sinks (a log file, a
    /// transcript) get every line whatever it is.
    static void SetConsoleLevel(LogLevel lowest);
    /// The lowest level the console currently shows.
    static LogLevel ConsoleLevel();
};

/// Writes to stderr, coloured by level when stderr is a terminal; colour tags in a line become
/// the terminal's colours there and are removed elsewhere (see ConsoleText).
class ConsoleLogSink : public LogSink {
  public:
    /// Writes the line and a newline to stderr.
    void Write(LogLevel level, std::string_view line) override;
};

/// Appends lines to a file, one per line, prefixed with the level.
class FileLogSink : public LogSink {
  public:
    /// Opens (or creates) the file for appending; throws std::runtime_error naming the path.
    explicit FileLogSink(const std::string& path);
    ~FileLogSink() override;
    FileLogSink(const FileLogSink&) = delete;
    FileLogSink& operator=(const FileLogSink&) = delete;
    /// Appends `[level] line` and flushes, so the file is whole if the process dies.
    void Write(LogLevel level, std::string_view line) override;

  private:
    std::FILE* file_;
};

/// One line kept by a LogCapture.
struct LogEntry {
    /// The level the line was logged at.
    LogLevel level;
    /// The text as logged.
    std::string line;
    /// Same level and same text.
    bool operator==(const LogEntry&) const = default;
};

/// Keeps every line in memory, for tests. Registers itself on construction and removes
/// itself on destruction; while any capture is alive the console stays quiet.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Every line logged since creation or the last Clear(), in order.
    std::vector<LogEntry> Entries() const;
    /// The lines logged at one level, in order.
    std::vector<std::string> Lines(LogLevel level) const;
    /// True when some line at the level contains the text.
    bool Contains(LogLevel level, std::string_view text) const;
    /// Forgets the lines kept so far.
    void Clear();

  private:
    class Sink;
    std::shared_ptr<Sink> sink_;
};

}  // namespace engine
