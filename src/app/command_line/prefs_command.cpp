#include "app/command_line/prefs_command.h"

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "app/command_line/stored_values.h"
#include "engine/store/stored_settings.h"

namespace app {

namespace {

struct PrefsOptions {
    std::string dataDir;
    std::string key;
    std::string value;
    int number = 0;
};

/// Opens the store, runs the action, flushes; errors go to stderr and exit code 1.
void WithStore(const PrefsOptions& options, int& exitCode,
               const std::function<int(engine::StoredSettings&)>& action) {
    try {
        auto store = engine::StoredSettings::Open(options.dataDir);
        exitCode = action(*store);
        if (!store->Flush()) {
            exitCode = 1;
        }
    } catch (const std::exception& error) {
        std::cerr << "bimbop prefs: " << error.what() << '\n';
        exitCode = 1;
    }
}

}  // namespace

void AddPrefsCommand(CLI::App& cli, int& exitCode) {
    auto options = std::make_shared<PrefsOptions>();
    CLI::App* prefs =
        cli.add_subcommand("prefs", "Show or change the stored settings of a data directory");
    prefs->require_subcommand(1);
    auto addDataDir = [&](CLI::App* command) {
        command->add_option("--data-dir", options->dataDir, "The data directory")->required();
    };

    CLI::App* list = prefs->add_subcommand("list", "Print every key and value as JSON");
    addDataDir(list);
    list->callback([options, &exitCode] {
        WithStore(*options, exitCode, [](engine::StoredSettings& store) {
            std::cout << StoredValuesJson(store).dump(2) << '\n';
            return 0;
        });
    });

    CLI::App* get = prefs->add_subcommand("get", "Print one value");
    get->add_option("KEY", options->key)->required();
    addDataDir(get);
    get->callback([options, &exitCode] {
        WithStore(*options, exitCode, [&](engine::StoredSettings& store) {
            if (!store.HasKey(options->key)) {
                std::cerr << "bimbop prefs get: no key '" << options->key << "'\n";
                return 1;
            }
            const auto value = StoredValueJson(store, options->key);
            std::cout << (value.is_string() ? value.get<std::string>() : value.dump()) << '\n';
            return 0;
        });
    });

    CLI::App* set = prefs->add_subcommand("set", "Store a string");
    set->add_option("KEY", options->key)->required();
    set->add_option("VALUE", options->value)->required();
    addDataDir(set);
    set->callback([options, &exitCode] {
        WithStore(*options, exitCode, [&](engine::StoredSettings& store) {
            store.SetString(options->key, options->value);
            return 0;
        });
    });

    CLI::App* setInt = prefs->add_subcommand("set-int", "Store a 32-bit integer");
    setInt->add_option("KEY", options->key)->required();
    setInt->add_option("N", options->number)->required();
    addDataDir(setInt);
    setInt->callback([options, &exitCode] {
        WithStore(*options, exitCode, [&](engine::StoredSettings& store) {
            store.SetInt(options->key, options->number);
            return 0;
        });
    });

    CLI::App* remove = prefs->add_subcommand("delete", "Delete one key");
    remove->add_option("KEY", options->key)->required();
    addDataDir(remove);
    remove->callback([options, &exitCode] {
        WithStore(*options, exitCode, [&](engine::StoredSettings& store) {
            store.DeleteKey(options->key);
            return 0;
        });
    });
}

}  // namespace app
