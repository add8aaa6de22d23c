/*
 * Checks the JSON lines of a transcript and the clients that write to it. Values passed to a
 * client keep their types, and the transcript stamps each line with the frame and time of the
 * world it follows. The wrapping clients forward each call to a recording client and write it down
 * with its key hidden, so the two records can be compared.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/scripted_play/client_values.h"
#include "app/scripted_play/transcript.h"
#include "app/scripted_play/transcript_clients.h"
#include "bimbop/engine/core/world.h"
#include "bimbop/engine/time/clock.h"
#include "bimbop/sdk/recording_amplitude.h"
#include "bimbop/sdk/recording_appsflyer.h"

namespace app {
namespace {

TEST(ClientValues, KeepTheirOwnJsonTypes) {
    // The big value needs more than 32 bits, so it would come out wrong if it were narrowed.
    const sdk::Properties properties = {{"text", std::string("x")},
                                        {"small", std::int32_t{7}},
                                        {"big", std::int64_t{1'000'000'000'000}},
                                        {"flag", true},
                                        {"none", std::monostate{}}};
    EXPECT_EQ(PropertiesJson(properties).dump(),
              R"({"text":"x","small":7,"big":1000000000000,"flag":true,"none":null})");
    // Members stay in the order given, b before a, and "True" stays text instead of becoming a
    // boolean.
    EXPECT_EQ(PropertiesJson(sdk::TextProperties{{"b", "1"}, {"a", "True"}}).dump(),
              R"({"b":"1","a":"True"})");
    EXPECT_EQ(PropertiesJson(sdk::FlagProperties{{"disableCity", false}}).dump(),
              R"({"disableCity":false})");
}

TEST(Transcript, StampsLinesWithTheFollowedWorldsFrameAndGameTime) {
    std::ostringstream out;
    Transcript transcript(out);
    // With no world to follow, the frame and time are written as 0.
    transcript.Error("before any world");
    engine::ManualClock clock;
    engine::World world(clock);
    transcript.Follow(&world);
    // Three steps of 1/60 s give the frame 3 and t 0.05 expected below.
    for (int i = 0; i < 3; ++i) {
        clock.Advance(1.0 / 60);
        world.Frame();
    }
    transcript.Log(engine::LogLevel::Warning, "late");
    // The world is declared after the transcript and so destroyed first; this keeps the transcript
    // from pointing to it after that.
    transcript.Follow(nullptr);
    EXPECT_EQ(
        out.str(),
        "{\"frame\":0,\"t\":0.0,\"kind\":\"error\",\"text\":\"before any world\"}\n"
        "{\"frame\":3,\"t\":0.05,\"kind\":\"log\",\"level\":\"warning\",\"text\":\"late\"}\n");
}

TEST(Transcript, WritesTextThatIsNotUtf8AsReplacementCharacters) {
    std::ostringstream out;
    Transcript transcript(out);
    // The byte 0xFF never occurs in UTF-8, and nlohmann's dump throws on such text by default. The
    // line must still be written, with U+FFFD (EF BF BD) in its place.
    transcript.Log(engine::LogLevel::Info, "bad \xff byte");
    const auto line = nlohmann::json::parse(out.str());
    EXPECT_EQ(line.at("text"), "bad \xEF\xBF\xBD byte");
}

TEST(TranscriptClients, ForwardTheRealKeyButWriteItRedacted) {
    std::ostringstream out;
    Transcript transcript(out);
    sdk::RecordingAmplitude amplitudeLog;
    TranscriptAmplitude amplitude(amplitudeLog, transcript);
    sdk::RecordingAppsFlyer appsFlyerLog;
    TranscriptAppsFlyer appsFlyer(appsFlyerLog, transcript);

    amplitude.getInstance().init("amp-secret");
    amplitude.init("");
    appsFlyer.initSDK("dev-secret", "app-1", {});
    amplitude.logEvent("Plain", nullptr);

    EXPECT_EQ(std::get<std::string>(amplitudeLog.Log().CallsOf("init")[0].arguments[0]),
              "amp-secret");
    // Both keys contain this word, so one search of the whole output covers them wherever they
    // might appear.
    EXPECT_EQ(out.str().find("secret"), std::string::npos) << out.str();
    std::istringstream lines(out.str());
    std::vector<nlohmann::json> written;
    for (std::string line; std::getline(lines, line);) {
        written.push_back(nlohmann::json::parse(line));
    }
    // getInstance writes a line of its own at index 0, so the two init calls are at 1 and 2,
    // initSDK at 3 and logEvent at 4.
    ASSERT_EQ(written.size(), 5u);
    EXPECT_EQ(written[1].at("args"), nlohmann::json({{"apiKey", "<redacted>"}}));
    EXPECT_EQ(written[2].at("args"), nlohmann::json({{"apiKey", ""}}));
    EXPECT_EQ(written[3].at("args").at("devKey"), "<redacted>");
    EXPECT_EQ(written[3].at("args").at("callbackObject"), nullptr);
    EXPECT_EQ(written[4].at("args"),
              nlohmann::json::parse(R"({"event":"Plain","properties":null})"));
}

}  // namespace
}  // namespace app
