/*
 * Builds small outbox snapshots in memory and checks how they come out as an HTML page, a text
 * table and JSON. Event and Sample make the input, Table and Html run the writers into a string,
 * and the tests search that string for fragments or parse it again. The tests share no state, so
 * each may change its own copy of the sample. The last test leaves the writers aside and feeds
 * texts straight to the body parser.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/command_line/analytics_report.h"
#include "app/command_line/outbox_body.h"

namespace app {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Both times are milliseconds since 1970; fields not named here, such as the attempts, keep their
// defaults.
sdk::OutboxEvent Event(std::int64_t session, std::int64_t time, std::string name,
                       std::string body) {
    sdk::OutboxEvent event;
    event.service = "amplitude";
    // The id must be built before the next line moves the name away.
    event.insertId = "id-" + name;
    event.eventType = std::move(name);
    event.timeMs = time;
    event.sessionId = session;
    event.body = std::move(body);
    return event;
}

// Mark-up stands in both an event name and a property value, so one sample shows that the page
// escapes it and that the plain table leaves it alone.
OutboxSnapshot Sample() {
    OutboxSnapshot snapshot;
    snapshot.dataDir = "/data";
    snapshot.events = {
        Event(1'000, 1'500, "Level<1>",
              R"({"event_properties":{"answer":"<script>x</script>"},)"
              R"("user_properties":{"media_source":"organic"}})"),
        Event(9'000, 9'250, "Second", R"({"event_properties":{}})"),
    };
    // Two failed attempts turn the second event from waiting to retrying. The page shows the
    // result up to its colon, "no answer", while the JSON keeps the whole text.
    snapshot.events[1].attempts = 2;
    snapshot.events[1].lastResult = "no answer: Couldn't connect to server";
    return snapshot;
}

std::string Table(const OutboxSnapshot& snapshot) {
    std::ostringstream out;
    WriteOutboxTable(out, snapshot);
    return out.str();
}

// Warnings are dropped unless the caller passes a string for them.
std::string Html(const std::vector<OutboxSnapshot>& snapshots, std::string* warnings = nullptr) {
    std::ostringstream warned;
    std::string html = OutboxHtml(snapshots, warned);
    if (warnings != nullptr) {
        *warnings = warned.str();
    }
    return html;
}

TEST(AnalyticsReportTest, TheHtmlPageHasATimelinePerSessionWithEscapedProperties) {
    OutboxSnapshot snapshot = Sample();
    // The module's sessions, not the client's: a pause inside one client session makes two.
    snapshot.events.insert(snapshot.events.begin(),
                           {Event(1'000, 1'000, "LAUNCH_FIRST_TIME", "{}"),
                            Event(1'000, 1'000, "LAUNCH_SESSION_STARTED", "{}")});
    // Index 3 lies between "Level<1>" and "Second", after the two events put in front. The first
    // session thus holds four events and the next one two.
    snapshot.events.insert(snapshot.events.begin() + 3,
                           {Event(1'000, 2'000, "LAUNCH_SESSION_COMPLETED", "{}"),
                            Event(1'000, 7'000, "LAUNCH_SESSION_STARTED", "{}")});
    const std::string html = Html({snapshot});
    EXPECT_THAT(html, HasSubstr("Session started 1970-01-01 00:00:01.000 UTC &middot; 4 events"));
    EXPECT_THAT(html, HasSubstr("Session started 1970-01-01 00:00:07.000 UTC &middot; 2 events"));
    EXPECT_THAT(html, HasSubstr("<th>Sessions</th><td>2</td>"));
    EXPECT_THAT(html, HasSubstr("+0.500 s"));
    // Counted from the module's session start: 9,250 - 7,000 = 2,250 ms. Counting from the
    // client's session id, 9,000, would give 0.250 s.
    EXPECT_THAT(html, HasSubstr("+2.250 s"));
    EXPECT_THAT(html, HasSubstr("<b>Level&lt;1&gt;</b>"));
    EXPECT_THAT(html, HasSubstr("<th>answer</th><td>&lt;script&gt;x&lt;/script&gt;</td>"));
    EXPECT_THAT(html, HasSubstr("<th>media_source</th><td>organic</td>"));
    EXPECT_THAT(html, Not(HasSubstr("<script>")));
    EXPECT_THAT(html, HasSubstr("retrying (2 failed, last no answer)"));
}

TEST(AnalyticsReportTest, TheTableAndJsonShowEachEventWithItsUploadState) {
    const std::string table = Table(Sample());
    EXPECT_THAT(table, HasSubstr("1970-01-01 00:00:01.500 amplitude Level<1>"));
    EXPECT_THAT(table, HasSubstr("waiting"));
    EXPECT_THAT(table, HasSubstr("{\"answer\":\"<script>x</script>\"}"));
    EXPECT_THAT(table, HasSubstr("2 events wait in /data"));
    std::ostringstream out;
    std::ostringstream warnings;
    WriteOutboxJson(out, Sample(), warnings);
    const auto json = nlohmann::ordered_json::parse(out.str());
    EXPECT_EQ(json["events"][1]["last_result"], "no answer: Couldn't connect to server");
    // The body is nested as JSON, not quoted as a string, so its members can be reached directly.
    EXPECT_EQ(json["events"][0]["body"]["user_properties"]["media_source"], "organic");
}

TEST(AnalyticsReportTest, TheTableKeepsItsColumnsForLongEventNames) {
    OutboxSnapshot snapshot = Sample();
    snapshot.events.resize(1);
    EXPECT_THAT(Table(snapshot), HasSubstr("\n1 event waits in /data\n"));
    snapshot.events.push_back(Event(1'000, 2'000, std::string(40, 'n'), "{}"));
    snapshot.events.push_back(Event(1'000, 3'000, std::string(500, 'x'), "{}"));
    std::istringstream table(Table(snapshot));
    std::string header;
    std::getline(table, header);
    const std::size_t stateColumn = header.find("UPLOAD STATE");
    // Stops at the closing summary, in its singular or plural form, because that line has no state
    // column.
    for (std::string row; std::getline(table, row) && row.find("waits") == std::string::npos &&
                          row.find("wait in") == std::string::npos;) {
        EXPECT_EQ(row.find("waiting"), stateColumn) << row;
        // The 500-character name has to be shortened for its row to stay below 200.
        EXPECT_LT(row.size(), 200u) << row;
    }
}

// Bodies are read without the call stack growing with their depth and in time linear in their
// members; a repeated key keeps its first place and takes the last value, in small objects and
// in the large ones that get a key index.
TEST(AnalyticsReportTest, BodiesReadBoundedAndInOrder) {
    std::string wide = "{";
    std::string expected = "{";
    for (int key = 0; key < 40; ++key) {
        wide += "\"k" + std::to_string(key) + "\":" + std::to_string(key) + ",";
        expected += std::string(key == 0 ? "" : ",") + "\"k" + std::to_string(key) +
                    "\":" + std::to_string(key == 3 ? -1 : key);
    }
    // Key 3 comes again as the 41st member; the expected text has -1 in its old fourth place.
    wide += "\"k3\":-1}";
    expected += "}";
    // Nesting of 64 arrays is read and 65 is refused, which pins the limit from both sides.
    const struct {
        std::string text;
        std::string read;  // compact, or "" when it must fail
    } cases[] = {
        {R"({"b":1,"a":[true,null,"x"],"b":2})", R"({"b":2,"a":[true,null,"x"]})"},
        {wide, expected},
        {std::string(64, '[') + std::string(64, ']'), std::string(64, '[') + std::string(64, ']')},
        {std::string(65, '[') + std::string(65, ']'), ""},
        {std::string(100'000, '{'), ""},
        {R"({"a":1} trailing)", ""},
    };
    for (const auto& item : cases) {
        const auto read = ParseBoundedJson(item.text);
        if (item.read.empty()) {
            EXPECT_FALSE(read.ok()) << item.text.substr(0, 80);
            EXPECT_FALSE(read.error().empty());
        } else {
            // Stops here on a failed read, since the next line uses the value.
            ASSERT_TRUE(read.ok()) << read.error();
            EXPECT_EQ(read->dump(), item.read);
        }
    }
}

}  // namespace
}  // namespace app
