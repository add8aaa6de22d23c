/*
 * Turns computed playtest figures into HTML: five sections, each pairing an inline SVG drawing
 * with a table of the same numbers. ChartsHtml calls one function per chart, which sizes an Svg to
 * its row count, derives a scale from the largest value and then writes a drawing row and a table
 * row together for each item. Svg appends markup to a stream as its methods are called, so later
 * shapes paint over earlier ones and Finish comes last. No state is kept between charts.
 */
#include "app/command_line/analytics_report_charts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <utility>

namespace app {

namespace {

// Drawing units of every chart's view box; the page scales it to the column's width.
constexpr double kWidth = 400;
constexpr double kRowHeight = 22;
constexpr double kTop = 6;
constexpr double kValueColumn = 64;

// Whole numbers print without a decimal and others with one: 12 gives "12" and 12.34 gives "12.3".
// The `data-value` attributes written by Figure go through here too, so fractions there are
// rounded to a tenth.
std::string Number(double value) {
    char text[32];
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        std::snprintf(text, sizeof text, "%.0f", value);
    } else {
        std::snprintf(text, sizeof text, "%.1f", value);
    }
    return text;
}

std::string Seconds(double seconds) {
    char text[32];
    if (seconds < 120) {
        return Number(seconds) + " s";
    }
    if (seconds < 7200) {
        std::snprintf(text, sizeof text, "%.1f min", seconds / 60);
    } else {
        std::snprintf(text, sizeof text, "%.1f h", seconds / 3600);
    }
    return text;
}

// A table cell holding one figure, readable by people and by checks.
std::string Figure(const std::string& name, double value, const std::string& shown) {
    // The name is escaped as well, because it can contain a service name. `data-value` holds the
    // plain number even where the cell shows another unit, as 150 beside "2.5 min".
    return "<td data-figure=\"" + HtmlEscaped(name) + "\" data-value=\"" + Number(value) + "\">" +
           HtmlEscaped(shown) + "</td>";
}

std::string Figure(const std::string& name, std::size_t value) {
    return Figure(name, static_cast<double>(value), std::to_string(value));
}

std::string Counted(std::size_t count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string NoFigure() {
    return "<td class=\"none\">&ndash;</td>";
}

// Builds one drawing of equal rows, with the label at the left, bars in the middle and the value
// at the right edge. Positions along the bars are fractions from 0 to 1, so callers need not know
// the column widths. With a label column of 36, bars start at 40 and are 400 - 64 - 40 = 296 wide.
class Svg {
  public:
    Svg(const char* kind, std::size_t rows, double labelColumn, const std::string& title)
        : labelColumn_(labelColumn) {
        // Zero rows are treated as one, so an empty chart still gets a height of 6 * 2 + 22 = 34;
        // three rows give 78.
        const double height =
            kTop * 2 + kRowHeight * static_cast<double>(std::max<std::size_t>(rows, 1));
        out_ << "<svg class=\"chart " << kind << "\" viewBox=\"0 0 " << Number(kWidth) << ' '
             << Number(height) << "\" role=\"img\" xmlns=\"http://www.w3.org/2000/svg\"><title>"
             << HtmlEscaped(title) << "</title>";
    }

    double BarStart() const { return labelColumn_ + 4; }
    double BarWidth() const { return kWidth - kValueColumn - BarStart(); }
    double RowTop(std::size_t row) const { return kTop + kRowHeight * static_cast<double>(row); }

    void Label(std::size_t row, const std::string& text) {
        out_ << "<text class=\"label\" x=\"0\" y=\"" << Number(RowTop(row) + 15) << "\">"
             << HtmlEscaped(text) << "</text>";
    }
    void Value(std::size_t row, const std::string& text) {
        out_ << "<text class=\"value\" x=\"" << Number(kWidth) << "\" y=\""
             << Number(RowTop(row) + 15) << "\" text-anchor=\"end\">" << HtmlEscaped(text)
             << "</text>";
    }
    // A bar from `from` to `to`, as fractions of the bar width, `inset` units in from the row's
    // top and bottom.
    void Bar(std::size_t row, const char* kind, double from, double to, double inset) {
        // Each end is clamped by itself, and a reversed pair ends up with width 0 below. With
        // BarStart at 40 and BarWidth at 296, a bar from 0.25 to 0.75 gets x 114 and width 148.
        const double x = BarStart() + BarWidth() * std::clamp(from, 0.0, 1.0);
        const double width = BarWidth() * (std::clamp(to, 0.0, 1.0) - std::clamp(from, 0.0, 1.0));
        // Rounding to a tenth first lets Number see near-whole results as whole: 40.04 is written
        // as "40", where Number alone would write "40.0".
        out_ << "<rect class=\"" << kind << "\" x=\"" << Number(std::round(x * 10) / 10)
             << "\" y=\"" << Number(RowTop(row) + inset) << "\" width=\""
             << Number(std::round(std::max(width, 0.0) * 10) / 10) << "\" height=\""
             << Number(kRowHeight - 2 * inset) << "\"/>";
    }
    void Tick(std::size_t row, const char* kind, double at) {
        const double x = std::round((BarStart() + BarWidth() * std::clamp(at, 0.0, 1.0)) * 10) / 10;
        out_ << "<line class=\"" << kind << "\" x1=\"" << Number(x) << "\" x2=\"" << Number(x)
             << "\" y1=\"" << Number(RowTop(row) + 3) << "\" y2=\""
             << Number(RowTop(row) + kRowHeight - 3) << "\"/>";
    }
    // A box plot of a spread; `at` maps a value to its fraction of the bar width.
    template <typename Scale>
    void Box(std::size_t row, const Spread& spread, Scale at) {
        // The whisker goes first and the median last, because SVG paints in document order: the
        // box covers the middle of the line and the mark stays visible on the box. Bar and Tick
        // clamp their fractions but the whisker is not clamped, so `at` has to map min and max
        // into 0 to 1.
        const double middle = RowTop(row) + kRowHeight / 2;
        out_ << "<line class=\"whisker\" x1=\"" << Number(BarStart() + BarWidth() * at(spread.min))
             << "\" x2=\"" << Number(BarStart() + BarWidth() * at(spread.max)) << "\" y1=\""
             << Number(middle) << "\" y2=\"" << Number(middle) << "\"/>";
        Bar(row, "box", at(spread.q1), at(spread.q3), 5);
        Tick(row, "median", at(spread.median));
    }
    // A box plot of a spread scaled so that `scale` fills the bar width.
    void Box(std::size_t row, const Spread& spread, double scale) {
        // The lambda makes this call pick the template above. Callers must pass the scale as a
        // double: an int would match the template better and fail to compile. A scale of zero or
        // less puts each value at 0 instead of dividing by it.
        Box(row, spread, [scale](double value) { return scale > 0 ? value / scale : 0; });
    }
    // A grid line through the first `rows` rows at `at` of the bar width, labelled below them.
    void GridLine(std::size_t rows, double at, const std::string& label) {
        // The label sits inside the row after the last one crossed, so the Svg needs at least one
        // row more than `rows`. For three levels the line runs from 6 to 72 and the label's
        // baseline is at 86, within a height of 100.
        const double x = std::round((BarStart() + BarWidth() * std::clamp(at, 0.0, 1.0)) * 10) / 10;
        out_ << "<line class=\"grid\" x1=\"" << Number(x) << "\" x2=\"" << Number(x) << "\" y1=\""
             << Number(RowTop(0)) << "\" y2=\"" << Number(RowTop(rows))
             << "\"/><text class=\"axis\" x=\"" << Number(x) << "\" y=\""
             << Number(RowTop(rows) + 14) << "\" text-anchor=\"middle\">" << HtmlEscaped(label)
             << "</text>";
    }

    // Call it once, after the last shape: the stream is not cleared, so a second call would return
    // two closing tags, and a shape added in between would land outside the drawing.
    std::string Finish() {
        out_ << "</svg>";
        return out_.str();
    }

  private:
    double labelColumn_;
    std::ostringstream out_;
};

// The arguments go in as they are, with no escaping, so they must already be valid HTML. `chart`
// is the finished drawing followed by its table.
std::string Section(const char* id, const char* title, const char* note, const std::string& chart) {
    return std::string("<section class=\"chart-block\" id=\"") + id + "\"><h3>" + title +
           "</h3><p class=\"note\">" + note + "</p>" + chart + "</section>\n";
}

std::string LevelLabel(int level) {
    return "L" + std::to_string(level);
}

// What a chart of two bars per level draws: the light bar, the dark bar over it, and the
// level's table cells.
struct LevelBars {
    const char* kind;
    const char* title;
    // Header cells as ready markup, without the level column, which LevelBarChart adds. Their
    // number and order must match what `cells` returns.
    const char* header;
    const char* light;
    const char* dark;
    // Plain function pointers, so the lambdas given here cannot capture; what they need has to
    // come from the LevelFigures argument.
    std::size_t (*lightValue)(const LevelFigures&);
    std::size_t (*darkValue)(const LevelFigures&);
    const char* between;
    std::string (*cells)(const LevelFigures&, const std::string& prefix);
};

std::string LevelBarChart(const PlaytestFigures& figures, const LevelBars& bars) {
    // Both bars share one scale across the levels, and starting at 1 avoids a division by zero
    // when nothing was counted. If the largest count is 8, a level with 6 of 8 gets a light bar of
    // 8 / 8 = 1 and a dark bar of 6 / 8 = 0.75 of the bar width.
    std::size_t most = 1;
    for (const LevelFigures& level : figures.levels) {
        most = std::max({most, bars.lightValue(level), bars.darkValue(level)});
    }
    Svg svg(bars.kind, figures.levels.size(), 36, bars.title);
    std::ostringstream table;
    table << "<table class=\"figures\"><tr><th>Level</th>" << bars.header << "</tr>";
    for (std::size_t row = 0; row < figures.levels.size(); ++row) {
        const LevelFigures& level = figures.levels[row];
        const std::size_t light = bars.lightValue(level);
        const std::size_t dark = bars.darkValue(level);
        svg.Label(row, LevelLabel(level.level));
        // The light bar is 18 units high and the dark one over it 10, so the light bar stays
        // visible around the dark one even when both are equally long.
        svg.Bar(row, bars.light, 0, static_cast<double>(light) / most, 2);
        svg.Bar(row, bars.dark, 0, static_cast<double>(dark) / most, 6);
        svg.Value(row, std::to_string(dark) + bars.between + std::to_string(light));
        table << "<tr><th>" << LevelLabel(level.level) << "</th>"
              << bars.cells(level, "level-" + std::to_string(level.level) + "-") << "</tr>";
    }
    table << "</table>";
    return svg.Finish() + table.str();
}

std::string FunnelChart(const PlaytestFigures& figures) {
    // `playersDropped` is tested for presence, not for being nonzero: a level after which nobody
    // dropped out shows 0, while the highest level, which has no next one, shows a dash.
    const LevelBars bars{
        "funnel",
        "Players who started and completed each level",
        "<th>Started (players)</th><th>Completed (players)</th><th>Dropped before next</th>",
        "started",
        "completed",
        [](const LevelFigures& level) { return level.playersStarted; },
        [](const LevelFigures& level) { return level.playersCompleted; },
        " of ",
        [](const LevelFigures& level, const std::string& prefix) {
            return Figure(prefix + "started-players", static_cast<double>(level.playersStarted),
                          std::to_string(level.playersStarted) + " (" +
                              Counted(level.starts, "start") + ")") +
                   Figure(prefix + "completed-players", static_cast<double>(level.playersCompleted),
                          std::to_string(level.playersCompleted) + " (" +
                              Counted(level.completions, "completion") + ")") +
                   (level.playersDropped ? Figure(prefix + "dropped-players", *level.playersDropped)
                                         : NoFigure());
        }};
    return Section("funnel", "Level funnel",
                   "Light bar: players who started the level; dark bar: players who completed "
                   "it. Dropped: players who started it and never started the next one.",
                   LevelBarChart(figures, bars));
}

// Seconds on a logarithmic axis, so that one long completion does not squash the others.
struct LogSeconds {
    double longest;
    double operator()(double seconds) const {
        // Maps 0 seconds to 0 and `longest` to 1. With `longest` at 3600, 60 seconds lands at
        // about 0.50, where a linear axis would put it below 0.02. `longest` must be above zero
        // for the divisor to be usable.
        return std::log1p(std::max(seconds, 0.0)) / std::log1p(longest);
    }
};

std::string TimeChart(const PlaytestFigures& figures) {
    // Starting at 10 keeps the divisor in LogSeconds above zero and gives even an empty chart its
    // 1 s and 10 s grid lines.
    double longest = 10;
    for (const LevelFigures& level : figures.levels) {
        longest = std::max(longest, level.playSeconds.max);
    }
    const LogSeconds at{longest};
    // One row more than there are levels holds the axis labels.
    Svg svg("completion-time", figures.levels.size() + 1, 36, "Play time to complete each level");
    // Grid lines are drawn before the boxes so that they lie behind them. Marks past `longest` are
    // left out, because GridLine would clamp them onto the right edge; with a longest time of 90
    // seconds, 1 s, 10 s and 1 min remain.
    for (const auto& [seconds, label] :
         {std::pair{1.0, "1 s"}, std::pair{10.0, "10 s"}, std::pair{60.0, "1 min"},
          std::pair{600.0, "10 min"}, std::pair{3600.0, "1 h"}, std::pair{36000.0, "10 h"}}) {
        if (seconds <= longest) {
            svg.GridLine(figures.levels.size(), at(seconds), label);
        }
    }
    std::ostringstream table;
    table << "<table class=\"figures\"><tr><th>Level</th><th>Median</th><th>Middle half</th>"
          << "<th>Range</th><th>Median as reported</th><th>Players</th></tr>";
    for (std::size_t row = 0; row < figures.levels.size(); ++row) {
        const LevelFigures& level = figures.levels[row];
        const Spread& time = level.playSeconds;
        const std::string prefix = "level-" + std::to_string(level.level) + "-";
        svg.Label(row, LevelLabel(level.level));
        table << "<tr><th>" << LevelLabel(level.level) << "</th>";
        // A level can have starts but no timed completion. Its row stays, with five dashes for the
        // five columns after the level. The reported times need no check of their own, because
        // FiguresTally::Add records both times together.
        if (time.count == 0) {
            svg.Value(row, "no completion");
            table << NoFigure() << NoFigure() << NoFigure() << NoFigure() << NoFigure() << "</tr>";
            continue;
        }
        svg.Box(row, time, at);
        svg.Value(row, Seconds(time.median));
        const double reported = level.completionSeconds.median;
        table << Figure(prefix + "play-time-median", time.median, Seconds(time.median)) << "<td>"
              << HtmlEscaped(Seconds(time.q1) + " to " + Seconds(time.q3)) << "</td>"
              << "<td>" << HtmlEscaped(Seconds(time.min) + " to " + Seconds(time.max)) << "</td>"
              << Figure(prefix + "reported-time-median", reported, Seconds(reported))
              << Figure(prefix + "time-players", level.playersCompleted) << "</tr>";
    }
    table << "</table>";
    return Section("completion-time", "Play time to complete",
                   "Seconds from the level's start to its completion while the game was on "
                   "screen: the game's \"levelcompletedtime\" less the time spent in the "
                   "background meanwhile (the sessions' \"time_since_last\"). Logarithmic "
                   "axis; the line spans the range, the box the middle half, the mark is the "
                   "median. \"As reported\" includes the background.",
                   svg.Finish() + table.str());
}

std::string HintChart(const PlaytestFigures& figures) {
    // Unlike in the funnel, the dark bar is not a share of the light one: a completion can have
    // used a hint without an advert counted for that level. The dark bar can therefore be the
    // longer one, which is why LevelBarChart takes its scale from both values.
    const LevelBars bars{"hints",
                         "Hints bought per level",
                         "<th>Adverts watched</th><th>Completed with a hint</th><th>Players</th>",
                         "advert",
                         "hinted",
                         [](const LevelFigures& level) { return level.advertsWatched; },
                         [](const LevelFigures& level) { return level.completionsWithHint; },
                         " / ",
                         [](const LevelFigures& level, const std::string& prefix) {
                             return Figure(prefix + "adverts", level.advertsWatched) +
                                    Figure(prefix + "completed-with-hint",
                                           level.completionsWithHint) +
                                    Figure(prefix + "hint-players", level.playersWithHint);
                         }};
    std::string note =
        "Light bar: rewarded adverts watched for a hint while the level was played; dark bar: "
        "completions that had used a hint.";
    if (figures.advertsOutsideLevels > 0) {
        note += " " + std::to_string(figures.advertsOutsideLevels) +
                (figures.advertsOutsideLevels == 1 ? " advert was" : " adverts were") +
                " watched outside any level.";
    }
    return Section("hints", "Hints bought", note.c_str(), LevelBarChart(figures, bars));
}

std::string SessionChart(const PlaytestFigures& figures) {
    Svg svg("sessions", 2, 56, "Session length and gaps between sessions");
    const struct {
        const char* label;
        const char* name;
        const Spread& spread;
        std::size_t players;
    } rows[] = {{"length", "session-length", figures.sessionSeconds, figures.lengthPlayers},
                {"gap", "session-gap", figures.gapSeconds, figures.gapPlayers}};
    std::ostringstream table;
    table << "<table class=\"figures\"><tr><th></th><th>Median</th><th>Range</th><th>Count</th>"
          << "<th>Players</th></tr>";
    for (std::size_t row = 0; row < 2; ++row) {
        const auto& item = rows[row];
        svg.Label(row, item.label);
        table << "<tr><th>" << item.label << "</th>";
        // Without samples the median and range get dashes, but the count is written as a real 0,
        // so a check looking for that figure still finds it.
        if (item.spread.count == 0) {
            svg.Value(row, "none");
            table << NoFigure() << NoFigure() << Figure(std::string(item.name) + "-count", 0)
                  << Figure(std::string(item.name) + "-players", item.players) << "</tr>";
            continue;
        }
        // The floor of 1 keeps the scale above zero when the longest value is 0. For a median of
        // 300 and a maximum of 600, the mark lands at 60 + 276 * 0.5 = 198.
        svg.Box(row, item.spread, std::max(item.spread.max, 1.0));
        svg.Value(row, Seconds(item.spread.median));
        table << Figure(std::string(item.name) + "-median", item.spread.median,
                        Seconds(item.spread.median))
              << "<td>" << HtmlEscaped(Seconds(item.spread.min) + " to " + Seconds(item.spread.max))
              << "</td>" << Figure(std::string(item.name) + "-count", item.spread.count)
              << Figure(std::string(item.name) + "-players", item.players) << "</tr>";
    }
    // This total counts session starts, while the table's length row counts session ends with a
    // readable length, so the two can differ.
    table << "</table><p class=\"note\">"
          << "<span data-figure=\"sessions\" data-value=\"" << figures.sessions << "\">"
          << figures.sessions << "</span> " << (figures.sessions == 1 ? "session" : "sessions")
          << " from <span data-figure=\"session-players\" data-value=\"" << figures.sessionPlayers
          << "\">" << figures.sessionPlayers << "</span> "
          << (figures.sessionPlayers == 1 ? "player" : "players") << ".</p>";
    return Section("sessions", "Sessions",
                   "The analytics module's sessions: length as each \"LAUNCH_SESSION_COMPLETED\" "
                   "reports it, gap as the next \"LAUNCH_SESSION_STARTED\" of the same player "
                   "reports it (from that player's last event); each row on its own scale.",
                   svg.Finish() + table.str());
}

std::string ServiceChart(const PlaytestFigures& figures) {
    std::size_t most = 1;
    for (const ServiceFigures& service : figures.services) {
        most = std::max(most, service.waiting + service.retrying);
    }
    Svg svg("services", figures.services.size(), 80, "Events per service by upload state");
    std::ostringstream table;
    table << "<table class=\"figures\"><tr><th>Service</th><th>Waiting</th><th>Retrying</th>"
          << "<th>Players</th></tr>";
    for (std::size_t row = 0; row < figures.services.size(); ++row) {
        const ServiceFigures& service = figures.services[row];
        // The red bar begins where the blue one ends. With 6 waiting, 2 retrying and a largest
        // total of 8, blue spans 0 to 0.75 and red 0.75 to 1, which is 189 and 63 of the 252 units
        // available.
        const double waiting = static_cast<double>(service.waiting) / most;
        const double all = static_cast<double>(service.waiting + service.retrying) / most;
        svg.Label(row, service.service);
        svg.Bar(row, "waiting", 0, waiting, 3);
        svg.Bar(row, "retrying", waiting, all, 3);
        svg.Value(row, std::to_string(service.waiting + service.retrying));
        const std::string prefix = "service-" + service.service + "-";
        table << "<tr><th>" << HtmlEscaped(service.service) << "</th>"
              << Figure(prefix + "waiting", service.waiting)
              << Figure(prefix + "retrying", service.retrying)
              << Figure(prefix + "players", service.players) << "</tr>";
    }
    table << "</table>";
    return Section("services", "Events per service",
                   "Blue: waiting for their first upload; red: retrying after failed uploads.",
                   svg.Finish() + table.str());
}

}  // namespace

// The selectors match class names written by the chart functions above, so a renamed class has to
// change in both places. The header's extern declaration gives this constant external linkage;
// without it, a const at namespace scope would be visible in this file only.
const char* const kChartsStyle = R"(
.charts{display:grid;grid-template-columns:repeat(auto-fit,minmax(min(100%,420px),1fr));gap:8px 32px}
.chart-block{min-width:0}
.chart-block h3{margin:1em 0 .2em 0;font-size:1em}
.note{color:#555;font-size:.85em;margin:.2em 0 .6em 0}
.chart{display:block;width:100%;max-width:600px;height:auto;font-size:12px}
.chart .label,.chart .value{fill:#333}
.chart .started,.chart .advert{fill:#c9bdff} .chart .completed,.chart .hinted{fill:#5b3fd9}
.chart .box{fill:#c9bdff;stroke:#5b3fd9} .chart .whisker{stroke:#5b3fd9;stroke-width:1.5}
.chart .median{stroke:#222;stroke-width:2.5}
.chart .grid{stroke:#ddd;stroke-width:1} .chart .axis{fill:#777;font-size:10px}
.chart .waiting{fill:#7a9cff} .chart .retrying{fill:#e0605a}
.figures{border-collapse:collapse;font-size:.85em;margin-top:.4em}
.figures th,.figures td{padding:2px 8px 2px 0;text-align:left;vertical-align:top}
.figures td{overflow-wrap:anywhere}
.figures tr>th:first-child{color:#555}
)";

std::string ChartsHtml(const PlaytestFigures& figures) {
    std::ostringstream out;
    out << "<section class=\"charts\">\n"
        << FunnelChart(figures) << TimeChart(figures) << HintChart(figures) << SessionChart(figures)
        << ServiceChart(figures) << "</section>\n";
    return out.str();
}

}  // namespace app
