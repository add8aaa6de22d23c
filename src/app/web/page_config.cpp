/*
 * Reads a JSON object into the services configuration through a table that pairs each member name
 * with the string it fills. A file that cannot be opened gives the defaults with found false,
 * while malformed content throws.
 */
#include "app/web/page_config.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

namespace app::web {

PageConfig ReadPageConfig(const std::filesystem::path& file) {
    PageConfig config;
    std::ifstream in(file);
    if (!in) {
        return config;
    }
    config.found = true;
    // Parsing without exceptions yields a discarded value on a syntax error, which is not an
    // object, so bad syntax and a top-level array such as [1] end in the same error.
    const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (!json.is_object()) {
        throw std::runtime_error(file.string() + ": not a JSON object");
    }
    sdk::ServicesConfig& services = config.services;
    const std::pair<const char*, std::string*> members[] = {
        {"amplitudeUrl", &services.amplitudeUrl},
        {"amplitudeApiKey", &services.amplitudeApiKey},
        {"appsFlyerUrl", &services.appsFlyerUrl},
        {"appsFlyerDevKey", &services.appsFlyerDevKey},
        {"appsFlyerAppId", &services.appsFlyerAppId},
        {"attribution", &services.attribution},
    };
    for (const auto& [name, value] : members) {
        // An absent member keeps its default and unknown members are ignored; a null member is
        // present, so it throws.
        const auto found = json.find(name);
        if (found == json.end()) {
            continue;
        }
        if (!found->is_string()) {
            throw std::runtime_error(file.string() + ": \"" + name + "\" must be a string");
        }
        *value = found->get<std::string>();
    }
    return config;
}

}  // namespace app::web
