/*
 * Checks how outside text becomes SDK settings: the forms of an attribution source, the rule for
 * which upload URLs are allowed, and the mapping from environment variables to ServicesConfig. The
 * first two run over tables of accepted and refused inputs. The third passes in a lookup function
 * over a map, so its result does not depend on the environment of the process running it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "bimbop/sdk/attribution_source.h"
#include "bimbop/sdk/services_config.h"
#include "sdk/endpoint_url.h"

namespace sdk {
namespace {

using Kind = AttributionSource::Kind;
using ::testing::HasSubstr;

struct SourceCase {
    const char* text;
    std::optional<Kind> kind;  // none: refused
    // Compared for the organic kind alone; organic without a number yields 2 seconds, and the
    // value in the other rows is not checked.
    double delay;
    const char* argument;
};

TEST(AttributionSourceTest, ReadsEachFormAndRefusesTheRest) {
    // The url row keeps the colons inside its argument, so the text splits at the first colon. A
    // delay that is negative or not a number, a file form without a path and an argument to none
    // are refused.
    const SourceCase cases[] = {
        {"none", Kind::None, 2, ""},
        {"organic", Kind::Organic, 2, ""},
        {"organic:0.5", Kind::Organic, 0.5, ""},
        {"file:/tmp/data.json", Kind::File, 2, "/tmp/data.json"},
        {"fail:no network", Kind::Fail, 2, "no network"},
        {"url:http://127.0.0.1:8/c?a=b", Kind::Url, 2, "http://127.0.0.1:8/c?a=b"},
        {"organic:-1", std::nullopt, 0, ""},
        {"organic:soon", std::nullopt, 0, ""},
        {"file:", std::nullopt, 0, ""},
        {"none:x", std::nullopt, 0, ""},
        {"paid", std::nullopt, 0, ""},
        {"", std::nullopt, 0, ""},
    };
    for (const SourceCase& source : cases) {
        const auto parsed = ParseAttributionSource(source.text);
        if (!source.kind) {
            EXPECT_FALSE(parsed) << source.text;
            // The error must repeat the refused text in single quotes, so that a log shows which
            // setting was wrong.
            EXPECT_THAT(parsed.error(), HasSubstr(std::string("'") + source.text + "'"));
            continue;
        }
        ASSERT_TRUE(parsed) << source.text << ": " << parsed.error();
        EXPECT_EQ(parsed->kind, *source.kind) << source.text;
        EXPECT_EQ(parsed->text, source.argument) << source.text;
        if (parsed->kind == Kind::Organic) {
            EXPECT_DOUBLE_EQ(parsed->delaySeconds, source.delay) << source.text;
        }
    }
}

TEST(EndpointUrlTest, AllowsHttpsAnywhereAndPlainHttpOnlyToLoopback) {
    // The whole 127 block counts as loopback, not one address. The example.com host that merely
    // starts with loopback digits is refused, which a plain prefix test would let through.
    const std::pair<const char*, bool> cases[] = {
        {"https://api.example.com/2/httpapi", true},
        {"http://127.0.0.1:9000/batch", true},
        {"http://127.8.9.10/batch", true},
        {"http://localhost:8080/", true},
        {"http://[::1]:8080/batch", true},
        {"http://192.168.1.4/batch", false},
        {"http://example.com/batch", false},
        {"http://127.0.0.1.example.com/batch", false},
        {"ftp://127.0.0.1/batch", false},
        {"not a url", false},
    };
    for (const auto& [url, allowed] : cases) {
        EXPECT_EQ(CheckEndpointUrl(url).ok(), allowed)
            << url << ": " << CheckEndpointUrl(url).error();
    }
}

TEST(ServicesConfigTest, ReadsTheEnvironmentAndKeepsDefaultsForUnsetOrEmptyVariables) {
    const std::map<std::string, std::string> environment{
        {"BIMBOP_AMPLITUDE_URL", "http://127.0.0.1:1/batch"},
        {"BIMBOP_AMPLITUDE_API_KEY", "key"},
        {"BIMBOP_APPSFLYER_URL", "https://events.example.com"},
        {"BIMBOP_APPSFLYER_DEV_KEY", "dev"},
        {"BIMBOP_APPSFLYER_APP_ID", "id42"},
        {"BIMBOP_ATTRIBUTION", ""},
    };
    const ServicesConfig config = ServicesConfigFromEnvironment([&](const char* name) {
        const auto found = environment.find(name);
        // Null stands for an unset variable, while one set to nothing comes back as an empty
        // string; both must leave the default in place. The pointers stay valid because the map
        // outlives the call.
        return found == environment.end() ? nullptr : found->second.c_str();
    });
    EXPECT_EQ(config.amplitudeUrl, "http://127.0.0.1:1/batch");
    EXPECT_EQ(config.amplitudeApiKey, "key");
    EXPECT_EQ(config.appsFlyerUrl, "https://events.example.com");
    EXPECT_EQ(config.appsFlyerDevKey, "dev");
    EXPECT_EQ(config.appsFlyerAppId, "id42");
    EXPECT_EQ(config.attribution, "organic");
}

}  // namespace
}  // namespace sdk
