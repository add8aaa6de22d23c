/*
 * Builds a grid of level tiles, colours them by the player's progress and scrolls them by moving
 * `content`. OnEnable drives each showing: it builds tiles if their number is out of date, then
 * ShowProgress reads the GameManager and ScrollToLevel brings up the current row. ScrollBy,
 * ScrollToLevel and drags all keep scroll_ between 0 and MaxScroll, and ApplyScroll writes it to
 * the transform. A tile's click leads to Play, which checks the level again before starting it.
 */
#include "game/level_map.h"

#include <algorithm>
#include <string>

#include "bimbop/engine/core/transform.h"
#include "bimbop/engine/core/world.h"
#include "bimbop/engine/log/log.h"
#include "engine/core/operations.h"
#include "game/game_manager.h"

namespace bimbop {

namespace {

constexpr engine::Color kDark{0x3B / 255.f, 0x2F / 255.f, 0x2F / 255.f, 1};
constexpr engine::Color kWhite{1, 1, 1, 1};
// The number on a locked tile: still readable (5.7 : 1 on the locked colour), but quieter.
constexpr engine::Color kLockedText{0x6E / 255.f, 0x44 / 255.f, 0x39 / 255.f, 1};

// Pads object names to two digits: 7 gives "07", 12 gives "12" and 100 stays "100".
std::string TwoDigits(int number) {
    return (number < 10 ? "0" : "") + std::to_string(number);
}

engine::SceneObject* Child(engine::World& world, engine::SceneObject& parent, std::string name,
                           engine::Vector2 position) {
    engine::SceneObject* child = world.CreateObject(std::move(name), &parent);
    child->GetTransform().SetLocalPosition({position.x, position.y, 0});
    return child;
}

}  // namespace

void LevelMap::RegisterOperations() {
    engine::OperationRegistry::Instance().Register("ScrollBy", &LevelMap::ScrollBy);
}

void LevelMap::OnEnable() {
    GameManager* manager = GameManager::instance.Get();
    if (manager == nullptr) {
        engine::Log::Error("LevelMap on '" + Object().Path() +
                           "': no GameManager in the scene; the map shows no levels");
        return;
    }
    // Tiles are kept between showings and rebuilt only when the number of levels differs, as on
    // the first showing, when there are none.
    if (tiles_.size() != manager->LevelCount()) {
        BuildTiles(manager->LevelCount());
    }
    ShowProgress();
    // Must follow BuildTiles, because the scroll limit is counted from tiles_.
    ScrollToLevel(manager->CurrentLevel());
}

void LevelMap::BuildTiles(std::size_t levelCount) {
    engine::SceneObject* parent = content.Get();
    if (parent == nullptr) {
        engine::Log::Error("LevelMap on '" + Object().Path() +
                           "': field 'content' names no object; the map shows no levels");
        return;
    }
    engine::World& world = GetWorld();
    for (const TileParts& tile : tiles_) {
        if (engine::SceneObject* object = tile.object.Get()) {
            world.Destroy(object);
        }
    }
    tiles_.clear();
    // A scene value of 0 would divide by zero below, so there is at least one tile per row.
    const int perRow = std::max(columns, 1);
    for (std::size_t i = 0; i < levelCount; ++i) {
        const int index = static_cast<int>(i);
        // Centres the columns about x = 0: with 4 per row and a pitch of 240 they land at -360,
        // -120, 120 and 360.
        const float x = (static_cast<float>(index % perRow) - (perRow - 1) / 2.0f) * tilePitch;
        // The first row's centre is half a pitch below the top of the band. With the defaults, row
        // 0 is at 680 - 120 = 560 and row 1 at 320.
        const float y = viewTop - tilePitch / 2 - static_cast<float>(index / perRow) * tilePitch;
        TileParts tile;
        // The ring comes first so that the tile draws over it.
        engine::SceneObject* ring = Child(world, *parent, "Ring" + TwoDigits(index + 1), {x, y});
        auto* ringImage = ring->AddComponent<engine::Image>();
        ringImage->SetShape(engine::ImageShape::RoundedRectangle);
        ringImage->SetCornerRadius(40);
        ringImage->SetSize({tileSize + 28, tileSize + 28});
        ringImage->SetColor(kDark);
        // The ring reaches 14 pixels past the tile on each side, and this keeps it from taking
        // presses there.
        ringImage->SetRaycastTarget(false);
        tile.ring = engine::MakeHandle(ring);

        engine::SceneObject* object = Child(world, *parent, "Tile" + TwoDigits(index + 1), {x, y});
        tile.object = engine::MakeHandle(object);
        auto* image = object->AddComponent<engine::Image>();
        image->SetShape(engine::ImageShape::RoundedRectangle);
        image->SetCornerRadius(32);
        image->SetSize({tileSize, tileSize});
        tile.image = engine::MakeHandle(image);
        auto* button = object->AddComponent<engine::Button>();
        // Each listener copies its own `index`, and the handle makes a click do nothing once the
        // map is gone.
        button->AddClickListener([self = engine::MakeHandle(this), index] {
            if (LevelMap* map = self.Get()) {
                map->Play(index);
            }
        });
        tile.button = engine::MakeHandle(button);

        auto* number = Child(world, *object, "Number", {0, 0})->AddComponent<engine::Text>();
        number->SetText(std::to_string(index + 1));
        number->SetFontSize(static_cast<int>(tileSize * 0.36f));
        number->SetSize({tileSize, tileSize});
        number->SetAlignment(engine::TextAlignment::MiddleCenter);
        tile.number = engine::MakeHandle(number);

        // Both marks can share one corner because ShowProgress shows at most one of them.
        const engine::Vector2 corner{tileSize * 0.3f, tileSize * 0.3f};
        engine::SceneObject* solvedMark = Child(world, *object, "Solved", corner);
        auto* tick = solvedMark->AddComponent<engine::Text>();
        tick->SetText("✓");
        tick->SetFontSize(static_cast<int>(tileSize * 0.2f));
        tick->SetSize({tileSize * 0.3f, tileSize * 0.3f});
        tick->SetColor(kWhite);
        tick->SetAlignment(engine::TextAlignment::MiddleCenter);
        tile.solvedMark = engine::MakeHandle(solvedMark);

        engine::SceneObject* lockMark = Child(world, *object, "Locked", corner);
        auto* lock = lockMark->AddComponent<engine::Image>();
        lock->SetSprite("lock");
        lock->SetSize({tileSize * 0.25f, tileSize * 0.25f});
        lock->SetRaycastTarget(false);
        tile.lockMark = engine::MakeHandle(lockMark);
        tiles_.push_back(std::move(tile));
    }
}

void LevelMap::ShowProgress() {
    GameManager* manager = GameManager::instance.Get();
    if (manager == nullptr) {
        return;
    }
    const int current = manager->CurrentLevel();
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        const int index = static_cast<int>(i);
        // Being current outranks being solved: a level that is both gets the current colour and
        // the ring, but no tick.
        const bool isCurrent = index == current;
        const bool solved = manager->IsLevelSolved(index);
        const TileParts& tile = tiles_[i];
        if (tile.image) {
            tile.image->SetColor(isCurrent ? currentColor : solved ? solvedColor : lockedColor);
        }
        if (tile.number) {
            tile.number->SetColor(isCurrent ? kDark : solved ? kWhite : kLockedText);
        }
        if (tile.button) {
            tile.button->SetInteractable(isCurrent || solved);
        }
        if (engine::SceneObject* ring = tile.ring.Get()) {
            ring->SetActive(isCurrent);
        }
        if (engine::SceneObject* mark = tile.solvedMark.Get()) {
            mark->SetActive(solved && !isCurrent);
        }
        if (engine::SceneObject* mark = tile.lockMark.Get()) {
            mark->SetActive(!solved && !isCurrent);
        }
    }
}

void LevelMap::Play(int index) {
    GameManager* manager = GameManager::instance.Get();
    if (manager == nullptr) {
        engine::Log::Error("LevelMap on '" + Object().Path() +
                           "': no GameManager in the scene; level " + std::to_string(index + 1) +
                           " does not start");
        return;
    }
    // The same rule that makes a tile interactable, tested against the manager's present state,
    // which may have changed since the tiles were last updated.
    if (index != manager->CurrentLevel() && !manager->IsLevelSolved(index)) {
        return;
    }
    engine::InvokeAll(onPlay);
    manager->PlayLevel(index);
}

int LevelMap::Rows() const {
    const int perRow = std::max(columns, 1);
    // Rounds up so that a part-filled row counts: 10 tiles at 4 per row give (10 + 3) / 4 = 3
    // rows, and no tiles give 0.
    return (static_cast<int>(tiles_.size()) + perRow - 1) / perRow;
}

float LevelMap::MaxScroll() const {
    // With the defaults the band is 1380 high, so 10 rows (2400) can scroll by 1020. Five rows
    // (1200) fit and give 0; a negative limit would break std::clamp, whose upper bound must not
    // be below its lower one.
    return std::max(0.0f, static_cast<float>(Rows()) * tilePitch - ViewHeight());
}

void LevelMap::ScrollBy(float pixels) {
    scroll_ = std::clamp(scroll_ + pixels, 0.0f, MaxScroll());
    ApplyScroll();
}

void LevelMap::ScrollToLevel(int index) {
    // A negative index counts as the first level.
    const int row = std::max(index, 0) / std::max(columns, 1);
    const float rowCentre = (static_cast<float>(row) + 0.5f) * tilePitch;
    // With the defaults, index 21 is in row 5, whose centre is 5.5 * 240 = 1320 below the top of
    // the band, so the scroll is 1320 - 690 = 630 if there are rows enough. Row 0 gives 120 - 690,
    // which is clamped to 0.
    scroll_ = std::clamp(rowCentre - ViewHeight() / 2, 0.0f, MaxScroll());
    ApplyScroll();
}

void LevelMap::ApplyScroll() {
    if (engine::SceneObject* moving = content.Get()) {
        engine::Transform& transform = moving->GetTransform();
        const engine::Vector3 position = transform.LocalPosition();
        // The scroll is written as the whole local y, not added to it, so `content` sits at y = 0
        // when scrolled to the top, wherever the scene placed it. Its x and z are kept.
        transform.SetLocalPosition({position.x, scroll_, position.z});
    }
}

engine::SceneObject* LevelMap::Tile(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= tiles_.size()) {
        return nullptr;
    }
    return tiles_[static_cast<std::size_t>(index)].object.Get();
}

bool LevelMap::HandlesPointerEvent(engine::PointerEventType type) const {
    return type == engine::PointerEventType::BeginDrag || type == engine::PointerEventType::Drag ||
           type == engine::PointerEventType::EndDrag;
}

float LevelMap::LocalY(const engine::PointerEventData& data) const {
    const engine::Vector3 world{data.worldPosition.x, data.worldPosition.y, 0};
    // Measured in the map's own space and not in that of `content`, which moves with the scroll
    // and would shift the reading during a drag.
    return Object().GetTransform().InverseTransformPoint(world).y;
}

void LevelMap::OnPointerEvent(engine::PointerEventType type, const engine::PointerEventData& data) {
    if (type == engine::PointerEventType::BeginDrag) {
        // Later events are measured from this start, not from one another, so clamping builds up
        // no error: a finger that pulls past the end and comes back finds the scroll where it was.
        // Starting at scroll 100 and y 50, a finger at y 80 gives 130.
        dragStartScroll_ = scroll_;
        dragStartY_ = LocalY(data);
        return;
    }
    // The tiles follow the finger: pulling up shows later levels.
    scroll_ = std::clamp(dragStartScroll_ + LocalY(data) - dragStartY_, 0.0f, MaxScroll());
    ApplyScroll();
}

}  // namespace bimbop
