#pragma once

#include <string>
#include <vector>

#include "bimbop/engine/core/component.h"
#include "bimbop/sdk/appsflyer_client.h"

namespace sdk::testing {

/// A conversion-data listener on a scene object that notes each callback it hears, in order,
/// as "ok <data>", "fail <error>", "open <data>" or "open-fail <error>".
class HeardListener : public engine::Component, public ConversionDataListener {
    ENGINE_COMPONENT("HeardListener")

  public:
    void onConversionDataSuccess(const std::string& data) override {
        heard.push_back("ok " + data);
    }
    void onConversionDataFail(const std::string& error) override {
        heard.push_back("fail " + error);
    }
    void onAppOpenAttribution(const std::string& data) override { heard.push_back("open " + data); }
    void onAppOpenAttributionFailure(const std::string& error) override {
        heard.push_back("open-fail " + error);
    }

    std::vector<std::string> heard;
};

}  // namespace sdk::testing
