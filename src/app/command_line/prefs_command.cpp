/*
 * Registers the `prefs` subcommands, which read or change the settings stored in a data directory.
 * Parsing fills one shared options struct, then the chosen subcommand's callback hands an action
 * to a common wrapper. The wrapper checks the directory, opens the store, runs the action and
 * flushes, in that order, and turns failures into exit code 1. Commands that must not create
 * anything ask for read access and supply a second action for a directory that has no store file.
 */
#include "app/command_line/prefs_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "bimbop/engine/core/result.h"
#include "bimbop/engine/store/stored_settings.h"
#include "engine/store/stored_values_json.h"
#include "game/game_manager.h"

namespace app {

namespace {

// Shared by the subcommands: KEY fills the same field whichever of them takes it, and each
// callback reads only the fields its own options fill.
struct PrefsOptions {
    std::string dataDir;
    std::string key;
    std::string value;
    int number = 0;
};

// The keys the game reads with GetInt: a string stored there reads as 0.
constexpr std::array kGameIntegerKeys{bimbop::GameManager::LEVEL_KEY};

// What a command does with a data directory, or a store file, that is not there yet.
enum class Access { Read, Write };

// Used both when the store lacks the key and when there is no store file, so the two cases print
// the same message. Returns the exit code for the action to pass on.
int NoKey(std::string_view command, const std::string& key) {
    std::cerr << "bimbop prefs " << command << ": no key '" << key << "'\n";
    return 1;
}

/// Success when the command can go on with the data directory, else why not. Read access
/// never creates it; for write access the store's opening makes a missing one owner-only, as
/// the game does.
engine::Status CheckDataDirectory(const std::filesystem::path& dir, Access access) {
    std::error_code error;
    // This overload reports through `error` instead of throwing. A missing directory may be
    // reported there too, and is let through because the access kind decides below whether it
    // matters; other errors, such as a denied permission, stop the command.
    const auto status = std::filesystem::status(dir, error);
    if (error && error != std::errc::no_such_file_or_directory) {
        return engine::Failure("cannot use the data directory " + dir.string() + ": " +
                               error.message() + "; check the path and its permissions");
    }
    if (!std::filesystem::exists(status) && access == Access::Read) {
        return engine::Failure("no data directory " + dir.string() +
                               " (the game or `bimbop prefs set` makes one)");
    }
    // With write access a missing directory passes this test and the function succeeds; only an
    // existing path of another kind is refused.
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
        return engine::Failure("the data directory " + dir.string() + " is not a directory");
    }
    return {};
}

/// Opens the store, runs the action, flushes; errors go to stderr and exit code 1. A read of
/// a data directory without a store file opens none, so as to create nothing: `withoutStore`
/// answers instead.
void WithStore(const PrefsOptions& options, Access access, int& exitCode,
               const std::function<int(engine::StoredSettings&)>& action,
               const std::function<int()>& withoutStore = nullptr) {
    // Exceptions from the store or the action end here as a message and exit code 1, so they do
    // not travel out through the parser.
    try {
        const std::filesystem::path dir(options.dataDir);
        if (const engine::Status usable = CheckDataDirectory(dir, access); !usable) {
            std::cerr << "bimbop prefs: " << usable.error() << '\n';
            exitCode = 1;
            return;
        }
        std::error_code missing;
        // Callers with read access must pass `withoutStore`, as calling the empty default would
        // throw. Write access skips this test and goes on to open the store.
        if (access == Access::Read &&
            !std::filesystem::exists(dir / engine::StoredSettings::kFileName, missing)) {
            exitCode = withoutStore();
            return;
        }
        auto store = engine::StoredSettings::Open(dir);
        exitCode = action(*store);
        // A failed flush overrides the action's result: an action that returned 0 still ends with
        // exit code 1.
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
    // Each callback keeps its own copy of this pointer, so the options outlive this function.
    // `exitCode` is held by reference and must still exist when the command line is parsed.
    auto options = std::make_shared<PrefsOptions>();
    CLI::App* prefs =
        cli.add_subcommand("prefs", "Show or change the stored settings of a data directory");
    // Exactly one subcommand is needed, so a bare `prefs` is a usage error.
    prefs->require_subcommand(1);
    // Captures by reference, which is fine because it is called only while this function runs.
    auto addDataDir = [&](CLI::App* command) {
        command->add_option("--data-dir", options->dataDir, "The data directory")->required();
    };

    CLI::App* list = prefs->add_subcommand("list", "Print every key and value as JSON");
    addDataDir(list);
    list->callback([options, &exitCode] {
        WithStore(
            *options, Access::Read, exitCode,
            [](engine::StoredSettings& store) {
                std::cout << engine::StoredValuesJson(store).dump(2) << '\n';
                return 0;
            },
            [] {
                // With no store file the answer is an empty object, so the output is still JSON.
                std::cout << "{}\n";
                return 0;
            });
    });

    CLI::App* get = prefs->add_subcommand("get", "Print one value");
    get->add_option("KEY", options->key)->required();
    addDataDir(get);
    get->callback([options, &exitCode] {
        WithStore(
            *options, Access::Read, exitCode,
            [&](engine::StoredSettings& store) {
                // A missing key is an error with exit code 1, kept apart from a key whose stored
                // value is empty.
                if (!store.HasKey(options->key)) {
                    return NoKey("get", options->key);
                }
                const auto value = engine::StoredValueJson(store, options->key);
                // A string prints as its bare text, so hello comes out without quotes; other
                // values print as JSON.
                std::cout << (value.is_string() ? value.get<std::string>() : value.dump()) << '\n';
                return 0;
            },
            [&] { return NoKey("get", options->key); });
    });

    CLI::App* set = prefs->add_subcommand("set", "Store a string");
    set->add_option("KEY", options->key)->required();
    set->add_option("VALUE", options->value)->required();
    addDataDir(set);
    // Write access never asks for the second action, so none is given.
    set->callback([options, &exitCode] {
        WithStore(*options, Access::Write, exitCode, [&](engine::StoredSettings& store) {
            // A key counts as an integer when one is stored there now or when it is in the list,
            // which also covers a store that does not hold it yet. The type is asked before the
            // string is stored, because afterwards the earlier type would be gone.
            const bool gameInteger = store.TypeOf(options->key) == engine::StoredType::Int ||
                                     std::find(kGameIntegerKeys.begin(), kGameIntegerKeys.end(),
                                               options->key) != kGameIntegerKeys.end();
            if (gameInteger) {
                std::cerr << "bimbop prefs set: warning: the game stores '" << options->key
                          << "' as an integer and reads this text as 0; use `bimbop prefs "
                             "set-int "
                          << options->key << " N` to store a number\n";
            }
            // The warning does not stop the command: the text is stored and the action returns 0.
            store.SetString(options->key, options->value);
            return 0;
        });
    });

    CLI::App* setInt = prefs->add_subcommand("set-int", "Store a 32-bit integer");
    setInt->add_option("KEY", options->key)->required();
    // The target is an int, so text that is no number, or one too large for it, is refused while
    // parsing, before a store is opened.
    setInt->add_option("N", options->number)->required();
    addDataDir(setInt);
    setInt->callback([options, &exitCode] {
        WithStore(*options, Access::Write, exitCode, [&](engine::StoredSettings& store) {
            store.SetInt(options->key, options->number);
            return 0;
        });
    });

    CLI::App* remove = prefs->add_subcommand("delete", "Delete one key");
    remove->add_option("KEY", options->key)->required();
    addDataDir(remove);
    remove->callback([options, &exitCode] {
        // Deleting from nothing is a missing key, and creates nothing.
        WithStore(
            *options, Access::Read, exitCode,
            [&](engine::StoredSettings& store) {
                // Tested first so that deleting an absent key ends with exit code 1 instead of
                // passing as a success.
                if (!store.HasKey(options->key)) {
                    return NoKey("delete", options->key);
                }
                store.DeleteKey(options->key);
                return 0;
            },
            [&] { return NoKey("delete", options->key); });
    });
}

}  // namespace app
