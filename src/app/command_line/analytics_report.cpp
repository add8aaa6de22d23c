/*
 * Renders outbox snapshots as a text table, as JSON or as a one-page HTML report. An event's body
 * is JSON text that Body parses on demand, and code that reads its members first checks that it is
 * an object. Tables and timelines are built straight from the events, whereas the aggregates and
 * charts come from ComputeFigures. PlayerHtml passes snapshot text through HtmlEscaped, and the
 * JSON writers pass their values through Dumped, which fits them into a hand-written outer
 * document.
 */
#include "app/command_line/analytics_report.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

#include "app/command_line/analytics_report_charts.h"
#include "app/command_line/analytics_report_figures.h"
#include "sdk/utc_text.h"

namespace app {

namespace {

// Limit in bytes for the last table column, the dots of a shortened text included.
constexpr std::size_t kTableTextWidth = 60;
// The widest the service, event and upload-state columns grow.
constexpr std::size_t kTableColumnWidth = 48;

// The properties that tell events apart: an analytics event's own properties, a revenue
// event's product, an attribution event's values.
std::string KeyProperties(const sdk::OutboxEvent& event) {
    const auto body = Body(event);
    // Also true for a body that did not parse, since a discarded value is not an object; the
    // member lookups below rely on this check.
    if (!body.is_object()) {
        return "(unreadable body)";
    }
    // Tested first, so a product wins over other properties in the same body. A product "gems"
    // with quantity 2 and price 1.99 reads `"gems" x2 at 1.99`; dump keeps the quotes, and a
    // missing number shows as 0.
    if (body.contains("productId")) {
        return body["productId"].dump() + " x" + body.value("quantity", nlohmann::json(0)).dump() +
               " at " + body.value("price", nlohmann::json(0)).dump();
    }
    // The value is a string that itself holds JSON, so it is shown as it stands; dumping it would
    // add another layer of quotes and backslashes.
    if (const auto values = body.find("eventValue"); values != body.end() && values->is_string()) {
        return values->get<std::string>();
    }
    if (const auto properties = body.find("event_properties"); properties != body.end()) {
        return properties->dump();
    }
    return "";
}

// Counts bytes, with the dots inside the limit: 12 bytes cut to 10 become 7 bytes and "...". The
// width must be at least 3, or the unsigned subtraction wraps around.
std::string Shortened(std::string text, std::size_t width) {
    if (text.size() > width) {
        text = text.substr(0, width - 3) + "...";
    }
    return text;
}

// Text that fills or exceeds the width still gets one space, so neighbouring columns never touch:
// "ab" at width 5 gets three spaces, "abcdef" gets one.
std::string Padded(const std::string& text, std::size_t width) {
    return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

// Strings come out without JSON quotes; other values use their compact JSON form.
std::string ValueText(const nlohmann::ordered_json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// A two-column table of an object's members, or a note when it has none.
std::string PropertyTable(const char* title, const nlohmann::ordered_json& object) {
    std::ostringstream out;
    out << "<h4>" << title << "</h4>";
    // Null and discarded values are not objects either, so a body without usable properties ends
    // here with the note "none".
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

// PlayerHtml gives each timeline item its service name as a CSS class, so the `.appsflyer`
// selectors must match that name exactly. Items of other services keep the general colour.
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
    const std::string margin = "\n" + std::string(indent, ' ');
    std::string indented;
    indented.reserve(text.size() + text.size() / 8);
    std::size_t start = 0;
    // Replaces each newline with a newline plus margin. With indent 2, a member that dump indents
    // by two spaces ends up at four, one level below the key it belongs to.
    for (auto end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        indented.append(text, start, end - start).append(margin);
        start = end + 1;
    }
    // Adds what follows the last newline; a value that dumps to one line is copied here whole,
    // with no margin.
    indented.append(text, start);
    return indented;
}

// One data directory: its summary, then per session a timeline of its events.
std::string PlayerHtml(const OutboxSnapshot& snapshot) {
    // Keyed by session id, so the timelines come in ascending order while events within one keep
    // the snapshot's order. The pointers refer into snapshot.events, which must not change while
    // they are in use.
    std::map<std::int64_t, std::vector<const sdk::OutboxEvent*>> sessions;
    std::map<std::string, std::size_t> perService;
    for (const sdk::OutboxEvent& event : snapshot.events) {
        sessions[event.sessionId].push_back(&event);
        ++perService[event.service];
    }
    std::ostringstream out;
    out << "<section class=\"player\"><h2>" << HtmlEscaped(snapshot.dataDir) << "</h2>\n"
        << "<table class=\"summary\"><tr><th>Data directory</th><td>"
        << HtmlEscaped(snapshot.dataDir) << "</td></tr><tr><th>Events waiting</th><td>"
        << snapshot.events.size();
    for (const auto& [service, count] : perService) {
        out << " &middot; " << HtmlEscaped(service) << ": " << count;
    }
    out << "</td></tr><tr><th>Sessions</th><td>" << sessions.size()
        << "</td></tr><tr><th>Attribution install id</th><td>"
        << HtmlEscaped(snapshot.appsFlyerId.empty() ? "none yet" : snapshot.appsFlyerId)
        << "</td></tr><tr><th>Social SDK</th><td>"
        << HtmlEscaped(snapshot.facebook.is_null()
                           ? "not started yet"
                           : snapshot.facebook.dump(
                                 -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace))
        << "</td></tr></table>\n";
    if (sessions.empty()) {
        out << "<p>Nothing waiting: every event has been uploaded, or none was recorded.</p>";
    }
    for (const auto& [sessionId, events] : sessions) {
        out << "<h3 class=\"session\">Session started " << HtmlEscaped(sdk::UtcText(sessionId))
            << " UTC &middot; " << events.size() << " events</h3>\n<ul class=\"timeline\">\n";
        for (const sdk::OutboxEvent* event : events) {
            // May be something other than an object, on which value() would throw. The user
            // properties are therefore read behind an is_object test, and EventProperties makes
            // the same test itself.
            const auto body = Body(*event);
            // The session id doubles as the session's start in milliseconds: an id of 5000 and an
            // event time of 7250 give "+2.250 s".
            const double offset = static_cast<double>(event->timeMs - sessionId) / 1000.0;
            char offsetText[32];
            std::snprintf(offsetText, sizeof offsetText, "+%.3f s", offset);
            out << "<li class=\"" << HtmlEscaped(event->service) << "\"><details><summary>"
                << "<span class=\"offset\">" << offsetText << "</span><span class=\"service\">"
                << HtmlEscaped(event->service) << "</span> <b>" << HtmlEscaped(event->eventType)
                << "</b>"
                << (event->attempts > 0
                        ? "<span class=\"state\">" + HtmlEscaped(UploadState(*event)) + "</span>"
                        : std::string())
                << "</summary>" << PropertyTable("Event properties", EventProperties(body))
                << PropertyTable("User properties",
                                 body.is_object()
                                     ? body.value("user_properties", nlohmann::ordered_json())
                                     : nlohmann::ordered_json())
                << "<p class=\"none\">insert_id " << HtmlEscaped(event->insertId) << " &middot; "
                << HtmlEscaped(sdk::UtcText(event->timeMs)) << " UTC</p></details></li>\n";
        }
        out << "</ul>\n";
    }
    out << "</section>\n";
    return out.str();
}

}  // namespace

// Parses with exceptions off, so malformed text gives a discarded value. Check is_object() before
// reading members from the result.
nlohmann::ordered_json Body(const sdk::OutboxEvent& event) {
    return nlohmann::ordered_json::parse(event.body, nullptr, false);
}

// Brings the different body shapes to one value for display. The result is null for a body that is
// not an object or has no properties, and may be discarded when the nested text does not parse.
nlohmann::ordered_json EventProperties(const nlohmann::ordered_json& body) {
    if (!body.is_object()) {
        return nullptr;
    }
    // Here the properties are JSON inside a JSON string, so a second parse is needed to reach the
    // single members.
    if (const auto values = body.find("eventValue"); values != body.end() && values->is_string()) {
        return nlohmann::ordered_json::parse(values->get<std::string>(), nullptr, false);
    }
    // Starts as null when the member is absent; the first revenue field assigned below turns null
    // into an object. A body with only a product and a price thus still yields a table of those
    // two.
    nlohmann::ordered_json properties = body.value("event_properties", nlohmann::ordered_json());
    for (const char* revenue : {"productId", "quantity", "price"}) {
        if (body.contains(revenue)) {
            properties[revenue] = body[revenue];
        }
    }
    return properties;
}

// Escapes both kinds of quotes too, because PlayerHtml also puts its result inside a class
// attribute. One pass over the input means the ampersands it adds are not escaped again, and bytes
// of multi-byte UTF-8 characters pass through unchanged.
std::string HtmlEscaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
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
    // Three attempts with the last result "no answer: timeout" give "retrying (3 failed, last no
    // answer)". A result without a colon is kept whole, since find then returns npos.
    return "retrying (" + std::to_string(event.attempts) + " failed, last " + last + ")";
}

// Measures the three variable columns over all events first, then prints the header and rows with
// those widths, so header and cells must go through the same `column` helper.
std::string OutboxTable(const OutboxSnapshot& snapshot) {
    // Each column is as wide as its longest cell, up to a bound past which a cell is
    // shortened, so that a long event name never pushes the columns after it out of line.
    const auto width = [&](const char* header, std::size_t bound, auto cell) {
        std::size_t widest = std::string_view(header).size();
        for (const sdk::OutboxEvent& event : snapshot.events) {
            widest = std::max(widest, cell(event).size());
        }
        // The extra 1 is the gap to the next column. If "FIREBASE" is the longest service the
        // column is 9 wide; a 70-byte event name is held to 48 and makes it 49.
        return std::min(widest, bound) + 1;
    };
    const auto service = [](const sdk::OutboxEvent& event) { return event.service; };
    const auto name = [](const sdk::OutboxEvent& event) { return event.eventType; };
    const std::size_t serviceWidth = width("SERVICE", kTableColumnWidth, service);
    const std::size_t eventWidth = width("EVENT", kTableColumnWidth, name);
    const std::size_t stateWidth = width("UPLOAD STATE", kTableColumnWidth, UploadState);
    const auto column = [](const std::string& text, std::size_t columnWidth) {
        // Takes the gap off before shortening, so a cut cell still ends in a space: at width 49, a
        // 70-byte name becomes 45 bytes, "..." and one space.
        return Padded(Shortened(text, columnWidth - 1), columnWidth);
    };
    std::ostringstream out;
    out << Padded("TIME (UTC)", 24) << column("SERVICE", serviceWidth)
        << column("EVENT", eventWidth) << column("UPLOAD STATE", stateWidth) << "KEY PROPERTIES\n";
    for (const sdk::OutboxEvent& event : snapshot.events) {
        out << Padded(sdk::UtcText(event.timeMs), 24) << column(event.service, serviceWidth)
            << column(event.eventType, eventWidth) << column(UploadState(event), stateWidth)
            << Shortened(KeyProperties(event), kTableTextWidth) << '\n';
    }
    out << snapshot.events.size() << (snapshot.events.size() == 1 ? " event waits" : " events wait")
        << " in " << snapshot.dataDir << '\n';
    return out.str();
}

// Writes the outer braces and keys by hand, so events are converted and sent to the stream one at
// a time instead of being gathered in one large document. The indents given to Dumped must match
// the literal text around it.
void WriteOutboxJson(std::ostream& out, const OutboxSnapshot& snapshot) {
    out << "{\n  \"data_dir\": " << Dumped(snapshot.dataDir, 2)
        << ",\n  \"appsflyer_id\": " << Dumped(snapshot.appsFlyerId, 2)
        << ",\n  \"facebook\": " << Dumped(snapshot.facebook, 2) << ",\n  \"events\": [";
    // Holds no comma for the first event; the loop then switches to one with a comma, which avoids
    // a trailing comma.
    const char* separator = "\n    ";
    for (const sdk::OutboxEvent& event : snapshot.events) {
        // Every inner pair starts with a string, so nlohmann reads the braces as an object, and
        // ordered_json keeps the members in this order.
        const nlohmann::ordered_json item = {
            {"sequence", event.sequence},         {"service", event.service},
            {"event", event.eventType},           {"time", sdk::UtcText(event.timeMs)},
            {"session_id", event.sessionId},      {"insert_id", event.insertId},
            {"upload_state", UploadState(event)}, {"attempts", event.attempts},
            {"last_result", event.lastResult},    {"body", Body(event)}};
        out << separator << Dumped(item, 4);
        separator = ",\n    ";
    }
    // With no events the bracket closes at once and gives `[]`. The span presents the one snapshot
    // as a sequence, so the figures are computed the same way as for several players.
    out << (snapshot.events.empty() ? "]" : "\n  ]") << ",\n  \"aggregates\": "
        << Dumped(FiguresJson(ComputeFigures(std::span(&snapshot, 1))), 2) << "\n}\n";
}

void WriteReportJson(std::ostream& out, const std::vector<OutboxSnapshot>& snapshots) {
    // Created as an array explicitly: a default value is null and would print as `null`, not `[]`,
    // for an empty list.
    nlohmann::ordered_json dirs = nlohmann::ordered_json::array();
    for (const OutboxSnapshot& snapshot : snapshots) {
        dirs.push_back({{"data_dir", snapshot.dataDir}, {"events", snapshot.events.size()}});
    }
    out << "{\n  \"data_dirs\": " << Dumped(dirs, 2)
        << ",\n  \"aggregates\": " << Dumped(FiguresJson(ComputeFigures(snapshots)), 2) << "\n}\n";
}

// Builds the whole page in memory, with the style sheets inline. The charts cover all snapshots
// together and come before the sections of the single players, which follow in the order of the
// input.
std::string OutboxHtml(const std::vector<OutboxSnapshot>& snapshots) {
    std::size_t events = 0;
    for (const OutboxSnapshot& snapshot : snapshots) {
        events += snapshot.events.size();
    }
    std::ostringstream out;
    out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        << "<title>" << BIMBOP_PRODUCT_NAME << " analytics report</title><style>" << kStyle
        << kChartsStyle << "</style></head><body>\n<h1>" << BIMBOP_PRODUCT_NAME
        << " analytics report</h1>\n<p class=\"overview\"><span data-figure=\"players\" "
        << "data-value=\"" << snapshots.size() << "\">" << snapshots.size() << "</span> "
        << (snapshots.size() == 1 ? "player" : "players") << " (one per data directory) &middot; "
        << events << " events waiting</p>\n"
        << ChartsHtml(ComputeFigures(snapshots));
    for (const OutboxSnapshot& snapshot : snapshots) {
        out << PlayerHtml(snapshot);
    }
    out << "</body></html>\n";
    return out.str();
}

}  // namespace app
