/*
 * Turns outbox snapshots into a terminal table, JSON documents or an HTML page. The table, the
 * JSON event list and the HTML timelines walk the events through ForEachEvent, so they work alike
 * on an open outbox and on events held in memory. The table keeps a line for an unreadable body,
 * while the other two leave such events out and name them on the warnings stream. The figures come
 * from ComputeFigures or, for the JSON of a single outbox, from a tally filled during the same
 * walk. Stored text is escaped where it is written, with HtmlEscaped for the page and TerminalSafe
 * for the table.
 */
#include "app/command_line/analytics_report.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <utility>

#include "analytics/analytics_events.h"
#include "app/command_line/analytics_report_charts.h"
#include "app/command_line/analytics_report_figures.h"
#include "app/command_line/outbox_body.h"
#include "engine/log/terminal_text.h"
#include "sdk/utc_text.h"

namespace app {

namespace {

constexpr std::size_t kTableTextWidth = 60;
// The widest the service, event and upload-state columns grow.
constexpr std::size_t kTableColumnWidth = 48;

// The properties that tell events apart: an analytics event's own properties, a revenue
// event's product, an attribution event's values.
std::string KeyProperties(const sdk::OutboxEvent& event) {
    const auto body = ParseBoundedJson(event.body);
    if (!body || !body->is_object()) {
        return "(unreadable body)";
    }
    // The order of these checks decides the text shown. A revenue body such as
    // {"productId":"gems","quantity":2,"price":4.99} gives "gems" x2 at 4.99, with the quotes that
    // dump puts round the name; a missing quantity or price shows as 0.
    if (body->contains("productId")) {
        return (*body)["productId"].dump() + " x" +
               body->value("quantity", nlohmann::json(0)).dump() + " at " +
               body->value("price", nlohmann::json(0)).dump();
    }
    if (const auto values = body->find("eventValue");
        values != body->end() && values->is_string()) {
        return values->get<std::string>();
    }
    if (const auto properties = body->find("event_properties"); properties != body->end()) {
        return properties->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
    return "";
}

// Cuts to `width` bytes in all, the dots included: "abcdefgh" at width 6 becomes "abc...". The
// width must be at least 3, or the unsigned subtraction wraps round.
std::string Shortened(std::string text, std::size_t width) {
    if (text.size() > width) {
        text = text.substr(0, width - 3) + "...";
    }
    return text;
}

// Text that fills or exceeds the width still gets one space, so it never runs into the next
// column: at width 5, "abc" gains two spaces and "abcde" one.
std::string Padded(const std::string& text, std::size_t width) {
    return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

std::string ValueText(const nlohmann::ordered_json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// A two-column table of an object's members, or a note when it has none.
std::string PropertyTable(const char* title, const nlohmann::ordered_json& object) {
    // The title goes in unescaped, so callers pass literals; keys and values come from events and
    // are escaped. A null `object` takes the "none" branch, which TimelineItem uses when an event
    // has no user properties.
    std::ostringstream out;
    out << "<h4>" << title << "</h4>";
    if (!object.is_object() || object.empty()) {
        out << "<p class=\"none\">none</p>";
        return out.str();
    }
    out << "<table class=\"props\">";
    for (const auto& [key, value] : object.items()) {
        out << "<tr><th>" << HtmlEscaped(key) << "</th><td>" << HtmlEscaped(ValueText(value))
            << "</td></tr>";
    }
    out << "</table>";
    return out.str();
}

// The selectors must match the class names written by TimelineItem, PropertyTable, Timelines and
// PlayerHtml. The appsflyer rules match on the service name, which TimelineItem writes as the
// item's class.
constexpr const char* kStyle = R"(
body{font-family:sans-serif;margin:0 auto;padding:1em 2em;max-width:1100px;color:#222;
  overflow-wrap:break-word}
th{overflow-wrap:normal}
@media (max-width:600px){body{padding:.5em .8em}}
h1{font-size:1.4em} h2{font-size:1.2em;margin-top:2em;border-bottom:2px solid #ccc}
h3.session{font-size:1em;margin-top:1.5em;border-bottom:1px solid #ddd}
.summary td,.summary th{padding:2px 12px 2px 0;text-align:left;vertical-align:top}
.summary td{overflow-wrap:anywhere;font-family:monospace}
.timeline{list-style:none;padding-left:0;border-left:3px solid #7a5cff;margin-left:8px}
.timeline>li{margin:0 0 10px 0;padding-left:14px;position:relative}
.timeline>li:before{content:"";position:absolute;left:-8px;top:6px;width:10px;height:10px;
  border-radius:50%;background:#7a5cff}
.timeline>li.appsflyer:before{background:#1faa6b}
.offset{color:#666;font-family:monospace;margin-right:8px}
.service{font-size:.8em;color:#fff;background:#7a5cff;border-radius:3px;padding:1px 5px}
.appsflyer .service{background:#1faa6b}
.state{font-size:.8em;color:#a33;margin-left:6px}
.props th{text-align:left;font-weight:normal;color:#555;padding-right:12px;vertical-align:top}
.props td{font-family:monospace;overflow-wrap:anywhere}
h4{margin:6px 0 2px 0;font-size:.9em} .none{margin:0;color:#999}
)";

// The value as nlohmann's two-space form, every line after the first indented by `indent`
// more, so that it sits inside an enclosing document; bytes that are not UTF-8 become U+FFFD
// rather than failing the whole output halfway.
std::string Dumped(const nlohmann::ordered_json& value, std::size_t indent) {
    const std::string text =
        value.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // JSON strings escape their own line breaks, so a '\n' in the dump stands between lines and
    // the margin never lands inside a value. {"a":1} at indent 2 keeps its first line, moves the
    // member from two to four spaces and the closing brace from none to two.
    const std::string margin = "\n" + std::string(indent, ' ');
    std::string indented;
    indented.reserve(text.size() + text.size() / 8);
    std::size_t start = 0;
    for (auto end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        indented.append(text, start, end - start).append(margin);
        start = end + 1;
    }
    // Adds what follows the last line break; for a string, number or null, which dumps on one
    // line, that is the whole text.
    indented.append(text, start);
    return indented;
}

// Trace: first launch, session start, another event, session start gives true, false, false, true,
// hence two sessions. The previous type is that of the event added just before, empty for the
// first one.
bool OpensSession(std::string_view eventType, std::string_view previousType) {
    using vantrel::analytics::AnalyticsEvents;
    // A new user's session opens with its first-launch event, just before the start.
    return eventType == AnalyticsEvents::LAUNCH_FIRST_TIME ||
           (eventType == AnalyticsEvents::LAUNCH_SESSION_STARTED &&
            previousType != AnalyticsEvents::LAUNCH_FIRST_TIME);
}

std::string TimelineItem(const sdk::OutboxEvent& event, const ReadEvent& read,
                         std::int64_t sessionStartMs) {
    // An event 1500 ms after the start shows as "+1.500 s".
    const double offset = static_cast<double>(event.timeMs - sessionStartMs) / 1000.0;
    char offsetText[32];
    std::snprintf(offsetText, sizeof offsetText, "+%.3f s", offset);
    const auto userProperties = read.body.find("user_properties");
    std::ostringstream out;
    out << "<li class=\"" << HtmlEscaped(event.service) << "\"><details><summary>"
        << "<span class=\"offset\">" << offsetText << "</span><span class=\"service\">"
        << HtmlEscaped(event.service) << "</span> <b>" << HtmlEscaped(event.eventType) << "</b>"
        << (event.attempts > 0
                ? "<span class=\"state\">" + HtmlEscaped(UploadState(event)) + "</span>"
                : std::string())
        << "</summary>" << PropertyTable("Event properties", read.properties)
        << PropertyTable("User properties", userProperties == read.body.end()
                                                ? nlohmann::ordered_json()
                                                : *userProperties)
        << "<p class=\"none\">insert_id " << HtmlEscaped(event.insertId) << " &middot; "
        << HtmlEscaped(sdk::UtcText(event.timeMs)) << " UTC</p></details></li>\n";
    return out.str();
}

// Per session of the analytics module (from its first-launch or session-start event to the
// next one) a timeline of its events. Events before the first start the outbox holds (the
// rest of a session whose start was uploaded) come first, on their own.
class Timelines {
  public:
    void Add(const sdk::OutboxEvent& event, const ReadEvent& read) {
        // Asks before previousType_ is overwritten at the end of Add. An event that opens no
        // session still starts a timeline when none is open, which is how the events before the
        // first start get theirs.
        const bool opens = OpensSession(event.eventType, previousType_);
        if (opens || !open_) {
            // Close must come before the assignments below, since it writes the ended timeline
            // with the title and items still stored.
            Close();
            open_ = true;
            startMs_ = event.timeMs;
            title_ = opens ? "Session started " + sdk::UtcText(event.timeMs) + " UTC"
                           : "Before the first session start in the outbox";
            // The leading group of leftover events has a timeline but is not counted as a session.
            sessions_ += opens ? 1 : 0;
        }
        items_ += TimelineItem(event, read, startMs_);
        ++events_;
        previousType_ = event.eventType;
    }

    /// The module's sessions seen so far.
    std::size_t Sessions() const { return sessions_; }

    /// Every timeline, the last one ended.
    std::string Finish() {
        // Call Finish last: it moves the collected HTML out, after which the content of out_ is
        // unspecified.
        Close();
        return std::move(out_);
    }

  private:
    void Close() {
        // With nothing open this does nothing, so the first Add and a Finish without events write
        // no empty heading.
        if (!open_) {
            return;
        }
        out_ += "<h3 class=\"session\">" + HtmlEscaped(title_) + " &middot; " +
                std::to_string(events_) + " events</h3>\n<ul class=\"timeline\">\n" + items_ +
                "</ul>\n";
        items_.clear();
        events_ = 0;
        open_ = false;
    }

    std::string out_;
    // Items of the open timeline, kept apart because the heading before them gives the event
    // count, which is known when it closes.
    std::string items_;
    std::string title_;
    std::string previousType_;
    std::int64_t startMs_ = 0;
    std::size_t events_ = 0;
    std::size_t sessions_ = 0;
    bool open_ = false;
};

// One data directory: its summary, then per session a timeline of its events.
std::string PlayerHtml(const OutboxSnapshot& snapshot, std::ostream& warnings) {
    Timelines timelines;
    std::map<std::string, std::size_t> perService;
    std::size_t events = 0;
    std::size_t skipped = 0;
    // The walk comes before any output because the summary at the top needs totals known at its
    // end. An unreadable event still counts in `events` and `perService`, so with 5 events of
    // which 1 is unreadable the page says 5 waiting and 1 left out.
    snapshot.ForEachEvent([&](const sdk::OutboxEvent& event) {
        ++events;
        ++perService[event.service];
        if (const auto read = ReadOutboxEvent(event)) {
            timelines.Add(event, *read);
        } else {
            ++skipped;
            warnings << SkippedEventLine(snapshot.dataDir, event, read.error());
        }
    });
    const std::size_t sessions = timelines.Sessions();
    const std::string timelineHtml = timelines.Finish();
    std::ostringstream out;
    out << "<section class=\"player\"><h2>" << HtmlEscaped(snapshot.dataDir) << "</h2>\n"
        << "<table class=\"summary\"><tr><th>Data directory</th><td>"
        << HtmlEscaped(snapshot.dataDir) << "</td></tr><tr><th>Events waiting</th><td>" << events;
    for (const auto& [service, count] : perService) {
        out << " &middot; " << HtmlEscaped(service) << ": " << count;
    }
    if (skipped > 0) {
        out << " &middot; " << skipped << " unreadable, left out";
    }
    out << "</td></tr><tr><th>Sessions</th><td>" << sessions
        << "</td></tr><tr><th>Attribution install id</th><td>"
        << HtmlEscaped(snapshot.appsFlyerId.empty() ? "none yet" : snapshot.appsFlyerId)
        << "</td></tr><tr><th>Social SDK</th><td>"
        << HtmlEscaped(snapshot.facebook.is_null()
                           ? "not started yet"
                           : snapshot.facebook.dump(
                                 -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace))
        << "</td></tr></table>\n";
    // Tests the count of all events, so an outbox that holds just unreadable ones is not described
    // as empty.
    if (events == 0) {
        out << "<p>Nothing waiting: every event has been uploaded, or none was recorded.</p>";
    }
    out << timelineHtml << "</section>\n";
    return out.str();
}

}  // namespace

void OutboxSnapshot::ForEachEvent(const std::function<void(const sdk::OutboxEvent&)>& visit) const {
    // The early return keeps the held `events` from being visited as well when an outbox is set.
    if (outbox != nullptr) {
        outbox->ForEach(visit);
        return;
    }
    for (const sdk::OutboxEvent& event : events) {
        visit(event);
    }
}

std::string HtmlEscaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    // A single pass over the input means the inserted references are not escaped again: "<"
    // becomes "&lt;", not "&amp;lt;". Quotes are replaced too because TimelineItem puts the result
    // inside an attribute.
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&#39;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

std::string UploadState(const sdk::OutboxEvent& event) {
    if (event.attempts == 0) {
        return "waiting";
    }
    // "no answer: <why>" is shortened to its first part; the JSON form keeps the whole.
    const std::string last = event.lastResult.substr(0, event.lastResult.find(':'));
    return "retrying (" + std::to_string(event.attempts) + " failed, last " + last + ")";
}

void WriteOutboxTable(std::ostream& out, const OutboxSnapshot& snapshot) {
    // Each column is as wide as its longest cell, up to a bound past which a cell is
    // shortened, so that a long event name never pushes the columns after it out of line. A
    // first pass over the events measures them, a second writes them.
    std::size_t serviceWidth = std::string_view("SERVICE").size();
    std::size_t eventWidth = std::string_view("EVENT").size();
    std::size_t stateWidth = std::string_view("UPLOAD STATE").size();
    // Names and answers come from stored events and servers: their control characters are
    // shown as escapes, measured as they are shown.
    snapshot.ForEachEvent([&](const sdk::OutboxEvent& event) {
        serviceWidth = std::max(serviceWidth, engine::TerminalSafe(event.service).size());
        eventWidth = std::max(eventWidth, engine::TerminalSafe(event.eventType).size());
        stateWidth = std::max(stateWidth, engine::TerminalSafe(UploadState(event)).size());
    });
    // One more for the space between columns: a widest cell of 10 gives 11, one of 70 gives 49.
    const auto bounded = [](std::size_t widest) { return std::min(widest, kTableColumnWidth) + 1; };
    serviceWidth = bounded(serviceWidth);
    eventWidth = bounded(eventWidth);
    stateWidth = bounded(stateWidth);
    // Shortening to one less than the column leaves room for that space, so the result is exactly
    // columnWidth long. A 70-byte name in a column of 49 becomes 45 bytes plus "..." and one
    // space.
    const auto column = [](const std::string& text, std::size_t columnWidth) {
        return Padded(Shortened(text, columnWidth - 1), columnWidth);
    };
    out << Padded("TIME (UTC)", 24) << column("SERVICE", serviceWidth)
        << column("EVENT", eventWidth) << column("UPLOAD STATE", stateWidth) << "KEY PROPERTIES\n";
    std::size_t events = 0;
    snapshot.ForEachEvent([&](const sdk::OutboxEvent& event) {
        ++events;
        out << Padded(sdk::UtcText(event.timeMs), 24)
            << column(engine::TerminalSafe(event.service), serviceWidth)
            << column(engine::TerminalSafe(event.eventType), eventWidth)
            << column(engine::TerminalSafe(UploadState(event)), stateWidth)
            << engine::TerminalSafe(Shortened(KeyProperties(event), kTableTextWidth)) << '\n';
    });
    out << events << (events == 1 ? " event waits" : " events wait") << " in "
        << engine::TerminalSafe(snapshot.dataDir) << '\n';
}

void WriteOutboxJson(std::ostream& out, const OutboxSnapshot& snapshot, std::ostream& warnings) {
    out << "{\n  \"data_dir\": " << Dumped(snapshot.dataDir, 2)
        << ",\n  \"appsflyer_id\": " << Dumped(snapshot.appsFlyerId, 2)
        << ",\n  \"facebook\": " << Dumped(snapshot.facebook, 2) << ",\n  \"events\": [";
    // The first event gets no comma before it and later ones do, so no trailing comma needs
    // removing. The four spaces match the indent passed to Dumped for each item.
    const char* separator = "\n    ";
    bool any = false;
    FiguresTally tally(1);
    snapshot.ForEachEvent([&](const sdk::OutboxEvent& event) {
        auto read = ReadOutboxEvent(event);
        if (!read) {
            tally.Skip(0, event);
            warnings << SkippedEventLine(snapshot.dataDir, event, read.error());
            return;
        }
        // Has to come before the body is moved into the item below, which leaves *read without it.
        tally.Add(0, event, *read);
        nlohmann::ordered_json item = {
            {"sequence", event.sequence},         {"service", event.service},
            {"event", event.eventType},           {"time", sdk::UtcText(event.timeMs)},
            {"session_id", event.sessionId},      {"insert_id", event.insertId},
            {"upload_state", UploadState(event)}, {"attempts", event.attempts},
            {"last_result", event.lastResult}};
        item["body"] = std::move(read->body);
        out << separator << Dumped(item, 4);
        separator = ",\n    ";
        any = true;
    });
    // With no event written the bracket closes at once, giving "[]". The figures follow the events
    // because the tally is complete after the walk.
    out << (any ? "\n  ]" : "]")
        << ",\n  \"aggregates\": " << Dumped(FiguresJson(tally.Figures()), 2) << "\n}\n";
}

void WriteReportJson(std::ostream& out, const std::vector<OutboxSnapshot>& snapshots,
                     std::ostream& warnings) {
    // `warnings` is passed here, unlike in OutboxHtml, since no timeline names the unreadable
    // events for this document.
    const PlaytestFigures figures = ComputeFigures(snapshots, &warnings);
    nlohmann::ordered_json dirs = nlohmann::ordered_json::array();
    // playerEvents runs parallel to `snapshots`: the entry at an index is the count for the
    // directory at that index.
    for (std::size_t player = 0; player < snapshots.size(); ++player) {
        dirs.push_back(
            {{"data_dir", snapshots[player].dataDir}, {"events", figures.playerEvents[player]}});
    }
    out << "{\n  \"data_dirs\": " << Dumped(dirs, 2)
        << ",\n  \"aggregates\": " << Dumped(FiguresJson(figures), 2) << "\n}\n";
}

std::string OutboxHtml(const std::vector<OutboxSnapshot>& snapshots, std::ostream& warnings) {
    // The timelines name each unreadable event; the charts leave the same ones out silently.
    const PlaytestFigures figures = ComputeFigures(snapshots);
    std::size_t events = 0;
    for (const std::size_t count : figures.playerEvents) {
        events += count;
    }
    std::ostringstream out;
    // BIMBOP_PRODUCT_NAME goes into the page as it is, so it must hold no HTML special characters.
    out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        << "<title>" << BIMBOP_PRODUCT_NAME << " analytics report</title><style>" << kStyle
        << kChartsStyle << "</style></head><body>\n<h1>" << BIMBOP_PRODUCT_NAME
        << " analytics report</h1>\n<p class=\"overview\"><span data-figure=\"players\" "
        << "data-value=\"" << snapshots.size() << "\">" << snapshots.size() << "</span> "
        << (snapshots.size() == 1 ? "player" : "players") << " (one per data directory) &middot; "
        << events << " events waiting</p>\n"
        << ChartsHtml(figures);
    for (const OutboxSnapshot& snapshot : snapshots) {
        out << PlayerHtml(snapshot, warnings);
    }
    out << "</body></html>\n";
    return out.str();
}

}  // namespace app
