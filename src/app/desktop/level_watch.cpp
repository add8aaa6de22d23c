/*
 * Polls the stamps of a level file and of the sprite files it names, and rebuilds the level when
 * its file changes. The constructor takes the first stamps; each Poll compares against them,
 * reports changed sprites and passes a changed level file to Reload. Reload swaps the new document
 * in, rebuilds, and puts the old document back if that fails. The outcome then shows or hides a
 * banner in the world. Because a rebuild yields a new object, the level is looked up through the
 * GameManager's list each time instead of being kept.
 */
#include "app/desktop/level_watch.h"

#include <stdexcept>
#include <system_error>
#include <utility>

#include "app/art/sprite_files.h"
#include "bimbop/engine/core/transform.h"
#include "bimbop/engine/log/log.h"
#include "engine/scene/scene_document.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_source.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/game_manager.h"

namespace app::desktop {

namespace {

// Across the top of the 1080 x 1920 reference screen, over the level.
constexpr engine::Vector2 kBannerSize{1080, 300};
// The banner's middle, measured up from the middle of the screen: with a height of 300 it spans
// 660 to 960, and 960 is the top edge of a screen 1920 high.
constexpr float kBannerY = 810;
constexpr engine::Color kBannerColor{0.75f, 0.05f, 0.05f, 0.92f};
constexpr engine::Color kBannerTextColor{1, 1, 1, 1};
constexpr int kBannerFontSize = 34;

/// The sprite names a level document draws or switches to: `sprite` and `wakeup` fields and
/// the arguments of SetSprite bindings, in no particular order.
std::vector<std::string> SpriteNames(const nlohmann::json& document) {
    std::vector<std::string> names;
    // A walk with its own stack: the file is outside input and may nest deeply.
    std::vector<const nlohmann::json*> pending{&document};
    // The stack holds pointers into the document, which stay valid because the walk changes
    // nothing in it. Plain values are pushed too and simply dropped when popped.
    while (!pending.empty()) {
        const nlohmann::json& value = *pending.back();
        pending.pop_back();
        if (value.is_object()) {
            const auto argument = value.find("argument");
            // The default is a JSON null, so a missing operation or one that is not a string
            // compares unequal instead of throwing.
            if (value.value("operation", nlohmann::json()) == "SetSprite" &&
                argument != value.end() && argument->is_string()) {
                names.push_back(argument->get<std::string>());
            }
            for (auto member = value.begin(); member != value.end(); ++member) {
                // A sprite or wakeup field that is not a string is walked like any other member.
                // The same name may be collected more than once; WatchSpritesOfLevel drops the
                // repeats.
                if ((member.key() == "sprite" || member.key() == "wakeup") && member->is_string()) {
                    names.push_back(member->get<std::string>());
                } else {
                    pending.push_back(&*member);
                }
            }
        } else if (value.is_array()) {
            for (const nlohmann::json& element : value) {
                pending.push_back(&element);
            }
        }
    }
    return names;
}

// Climbs the parents to the root; an object without a parent is its own top.
engine::SceneObject& TopOf(engine::SceneObject& object) {
    engine::Transform* top = &object.GetTransform();
    while (top->Parent() != nullptr) {
        top = top->Parent();
    }
    return top->Object();
}

}  // namespace

LevelWatch::LevelWatch(engine::World& world, int levelIndex, std::filesystem::path artFolder)
    : world_(world), index_(levelIndex), artFolder_(std::move(artFolder)) {
    const engine::SceneObject* level = Level();
    const auto* source = level ? level->GetComponent<engine::SceneSource>() : nullptr;
    // Covers two cases with one throw: no level at this index, or a level without a SceneSource.
    // The message counts from 1, so index 4 is reported as level 5.
    if (source == nullptr) {
        throw std::runtime_error("level " + std::to_string(levelIndex + 1) +
                                 (level
                                      ? " ('" + level->Path() + "') was not built from a level file"
                                      : " is not in the level manager's list") +
                                 "; it cannot be watched");
    }
    levelFile_ = source->File();
    levelStamp_ = StampOf(levelFile_);
    WatchSpritesOfLevel();
}

// The banner belongs to the world and would stay on screen after the watch ends. The world must
// therefore still exist here.
LevelWatch::~LevelWatch() {
    HideError();
}

// Uses error codes, so a file that vanishes between two looks does not throw. A file whose time
// cannot be read gives the default stamp, which makes deleting a file one change and its return
// another.
LevelWatch::Stamp LevelWatch::StampOf(const std::filesystem::path& file) {
    std::error_code error;
    Stamp stamp;
    stamp.time = std::filesystem::last_write_time(file, error);
    if (error) {
        return {};
    }
    stamp.size = std::filesystem::file_size(file, error);
    stamp.exists = !error;
    return stamp;
}

// Returns nullptr when there is no manager, the index is out of range or the handle no longer
// resolves. The negative test comes before the cast, which would turn -1 into a huge index.
engine::SceneObject* LevelWatch::Level() const {
    const bimbop::GameManager* manager = bimbop::GameManager::instance.Get();
    if (manager == nullptr || index_ < 0 ||
        static_cast<std::size_t>(index_) >= manager->levels.size()) {
        return nullptr;
    }
    return manager->levels[static_cast<std::size_t>(index_)].Get();
}

void LevelWatch::WatchSpritesOfLevel() {
    const engine::SceneObject* level = Level();
    const auto* source = level ? level->GetComponent<engine::SceneSource>() : nullptr;
    if (source == nullptr) {
        return;
    }
    for (const std::string& name : SpriteNames(source->Document())) {
        const SpriteFile file = FindSpriteFile(artFolder_, name);
        // A sprite already watched keeps its old stamp, so a change that Poll has not reported yet
        // is not lost. Names without a usable file are skipped, and names the level has stopped
        // using stay watched.
        if (file.error.empty() && !sprites_.contains(name)) {
            sprites_.emplace(name, std::pair{file.path, StampOf(file.path)});
        }
    }
}

LevelWatchChange LevelWatch::Poll() {
    LevelWatchChange change;
    for (auto& [name, watched] : sprites_) {
        const Stamp now = StampOf(watched.first);
        if (now != watched.second) {
            // Stored at once, so that one change is reported by one Poll.
            watched.second = now;
            change.sprites.push_back(name);
        }
    }
    const Stamp now = StampOf(levelFile_);
    if (now == levelStamp_) {
        return change;
    }
    // Stored before the reload and whatever its result: a broken file is tried once and then left
    // until it changes again, not reloaded and logged at each Poll.
    levelStamp_ = now;
    change.error = Reload().error();
    if (change.error.empty()) {
        change.reloaded = true;
        HideError();
        // The new document may name sprites the old one did not.
        WatchSpritesOfLevel();
        engine::Log::Info("reloaded " + levelFile_.string());
    } else {
        engine::Log::Error(change.error + " (the last good version stays)");
        ShowError(change.error);
    }
    return change;
}

// Replaces the level by one built from the file as it is now. A failure to read or build is
// returned as text, and the document in use is then the previous one.
engine::Status LevelWatch::Reload() {
    engine::SceneObject* level = Level();
    auto* source = level ? level->GetComponent<engine::SceneSource>() : nullptr;
    if (source == nullptr) {
        return engine::Failure(levelFile_.string() +
                               ": the level it built is no longer in the level list");
    }
    // Read before anything is swapped, so a file that cannot be read or parsed leaves the level
    // and its document untouched.
    engine::Result<nlohmann::json> document =
        engine::scene_detail::ReadSceneFile(source->File(), source->Name());
    if (!document) {
        return engine::Failure(document.error());
    }
    // The rebuild reads the document the scene load kept; it is swapped for the new one, and
    // back when the new one does not build.
    engine::SceneDocuments& documents = *source->Documents();
    // A copy of the key, together with the reference to the documents, lets the old document be
    // put back below without going through the source component again.
    const std::string key = source->DocumentKey();
    nlohmann::json previous = std::exchange(documents.at(key), std::move(*document));
    // Asked before the rebuild, while this object is certainly still the level.
    const bool wasActive = level->ActiveSelf();
    const engine::SceneRebuildResult rebuilt = engine::SceneLoader::Rebuild(world_, *level);
    if (!rebuilt.error.empty()) {
        documents.at(key) = std::move(previous);
        return engine::Failure(rebuilt.error);
    }
    // The list must point at the new object, or Level() would no longer find the level and the
    // next reload would fail.
    bimbop::GameManager::instance.Get()->levels[static_cast<std::size_t>(index_)] = rebuilt.object;
    if (wasActive) {
        rebuilt.object->SetActive(true);
    }
    return {};
}

void LevelWatch::ShowError(const std::string& error) {
    engine::SceneObject* banner = banner_.Get();
    if (banner == nullptr) {
        engine::SceneObject* level = Level();
        if (level == nullptr) {
            return;
        }
        // Placed under the root and not under the level itself, so that a level with a parent can
        // be replaced or hidden without taking the banner along.
        banner = world_.CreateObject(kBannerName, &TopOf(*level));
        banner->GetTransform().SetLocalPosition({0, kBannerY, 0});
        auto* image = banner->AddComponent<engine::Image>();
        image->SetSize(kBannerSize);
        image->SetColor(kBannerColor);
        // A designer must still be able to play the level under it.
        image->SetRaycastTarget(false);
        auto* text = banner->AddComponent<engine::Text>();
        // Leaves a margin inside the image: 1040 x 280 for the text, 20 at each side and 10 above
        // and below.
        text->SetSize({kBannerSize.x - 40, kBannerSize.y - 20});
        text->SetFontSize(kBannerFontSize);
        text->SetColor(kBannerTextColor);
        text->SetAlignment(engine::TextAlignment::MiddleCenter);
        banner_ = banner->GetHandle();
    }
    // Reached for a new banner and for one already showing, so a second error replaces the first
    // one's text.
    banner->GetComponent<engine::Text>()->SetText(error);
    // Last, so that it is drawn over everything, also objects made after it.
    banner->GetTransform().SetAsLastSibling();
}

// Does nothing to the world when no banner was shown or it has already gone; clearing the handle
// makes the next error create a new one.
void LevelWatch::HideError() {
    if (engine::SceneObject* banner = banner_.Get()) {
        world_.Destroy(banner);
    }
    banner_ = {};
}

}  // namespace app::desktop
