/*
 * Folds per-language sibling keys of a JSON value into their base keys, so that later readers see
 * one value per key. The recursive fold splits object keys at their last dot, checks the suffix
 * against the shipped languages, and keeps either the requested language's member or the plain
 * one. It builds a new value and stops at the first failure, whose message gathers item and member
 * names on its way up.
 */
#include "engine/scene/language_keys.h"

#include "engine/i18n/languages.h"

namespace engine::scene_detail {

std::optional<std::pair<std::string_view, std::string_view>> SplitLanguageKey(
    std::string_view key) {
    // The last dot counts: "a.b.fr" gives "a.b" and "fr". Both parts view into the caller's key,
    // which must outlive them.
    const std::size_t dot = key.rfind('.');
    if (dot == std::string_view::npos) {
        return std::nullopt;
    }
    return std::pair{key.substr(0, dot), key.substr(dot + 1)};
}

Status CheckLanguageSuffix(std::string_view key, std::string_view language) {
    if (language == kSourceLanguage) {
        return Failure("member '" + std::string(key) +
                       "': the English value is the key without a language suffix");
    }
    if (FindLanguage(language) == nullptr) {
        std::string others;
        for (const Language& shipped : Languages()) {
            if (shipped.code != kSourceLanguage) {
                others += (others.empty() ? "" : ", ") + std::string(shipped.code);
            }
        }
        return Failure("member '" + std::string(key) + "': unknown language '" +
                       std::string(language) + "' (languages: " + others + ")");
    }
    return {};
}

Result<nlohmann::json> ResolveLanguageKeys(const nlohmann::json& value, std::string_view language) {
    if (value.is_array()) {
        nlohmann::json items = nlohmann::json::array();
        for (std::size_t i = 0; i < value.size(); ++i) {
            Result<nlohmann::json> item = ResolveLanguageKeys(value[i], language);
            if (!item) {
                return Failure("item " + std::to_string(i) + ": " + item.error());
            }
            items.push_back(std::move(*item));
        }
        return items;
    }
    if (!value.is_object()) {
        return value;
    }
    nlohmann::json resolved = nlohmann::json::object();
    for (const auto& [key, member] : value.items()) {
        const auto split = SplitLanguageKey(key);
        if (split) {
            // Checked before other languages are skipped, so a misspelled suffix fails whichever
            // language is loaded.
            if (Status suffix = CheckLanguageSuffix(key, split->second); !suffix) {
                return Failure(suffix.error());
            }
            if (split->second != language) {
                continue;
            }
        }
        const std::string base = split ? std::string(split->first) : key;
        // The language's own value wins over the English one, whichever comes first.
        if (!split && value.contains(base + "." + std::string(language))) {
            // The "<key>.<language>" member fills this base key on its own turn.
            continue;
        }
        Result<nlohmann::json> inner = ResolveLanguageKeys(member, language);
        if (!inner) {
            return Failure("member '" + key + "': " + inner.error());
        }
        resolved[base] = std::move(*inner);
    }
    return resolved;
}

}  // namespace engine::scene_detail
