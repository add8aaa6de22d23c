#pragma once

#include <vector>

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/core/handle.h"
#include "bimbop/engine/core/scene_object.h"
#include "engine/math/color.h"
#include "engine/scene/binding.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/text.h"

namespace bimbop {

/// The level map: a grid of one tile per level of the level manager, built under `content`
/// when the map is first shown. Solved levels open to replay, the current level is ringed,
/// later ones are locked. Each showing reads the progress afresh and scrolls the current
/// level into view; a drag anywhere on the map scrolls it, and so do ScrollBy (the wheel and
/// keys of a computer) and ScrollToLevel. A tile's press runs `onPlay` (hiding the pages
/// over the level), then starts its level through GameManager::PlayLevel. Main thread only.
class LevelMap : public engine::Component, public engine::PointerHandler {
    ENGINE_COMPONENT("LevelMap")
  public:
    /// The object the tiles are built under; it moves as the map scrolls.
    engine::Handle<engine::SceneObject> content;
    /// Tiles per row.
    int columns = 4;
    /// Width and height of a tile, in reference pixels.
    float tileSize = 200;
    /// Distance between the centres of neighbouring tiles, in reference pixels.
    float tilePitch = 240;
    /// The top of the band that shows tiles, in the map's own reference pixels; what covers the
    /// map above it is scene content.
    float viewTop = 680;
    /// The bottom of that band; what covers the map below it is scene content.
    float viewBottom = -700;
    /// Tile colour of a solved level (white numbers on it keep 5 : 1).
    engine::Color solvedColor{0x2E / 255.f, 0x7D / 255.f, 0x32 / 255.f, 1};
    /// Tile colour of the current level.
    engine::Color currentColor{0xFF / 255.f, 0xD1 / 255.f, 0x66 / 255.f, 1};
    /// Tile colour of a locked level.
    engine::Color lockedColor{0xE8 / 255.f, 0xDC / 255.f, 0xC4 / 255.f, 1};
    /// Run when a tile starts its level, before it starts (hide the map and the page under it).
    std::vector<engine::Binding> onPlay;

    /// Moves the tiles up by `pixels` (reference pixels; negative moves them down), within
    /// the first row at the top and the last row at the bottom.
    void ScrollBy(float pixels);
    /// Scrolls so that the row of the level at the 0-based `index` is in the middle of the band.
    void ScrollToLevel(int index);
    /// How far the tiles are scrolled up, 0 at the top.
    float Scroll() const { return scroll_; }
    /// The furthest scroll, 0 when every row fits the band.
    float MaxScroll() const;
    /// The height of the band, in reference pixels.
    float ViewHeight() const { return viewTop - viewBottom; }

    /// The tile of the level at the 0-based `index`, or null before the map was built.
    engine::SceneObject* Tile(int index) const;

    /// Registers the operations that scenes bind to controls; safe to call again.
    static void RegisterOperations();

    bool HandlesPointerEvent(engine::PointerEventType type) const override;
    void OnPointerEvent(engine::PointerEventType type,
                        const engine::PointerEventData& data) override;

  protected:
    /// Builds the tiles on the first showing, then shows the progress and the current level.
    void OnEnable() override;

  private:
    struct TileParts {
        engine::Handle<engine::SceneObject> object;
        engine::Handle<engine::Image> image;
        engine::Handle<engine::Button> button;
        engine::Handle<engine::Text> number;
        engine::Handle<engine::SceneObject> ring;
        engine::Handle<engine::SceneObject> solvedMark;
        engine::Handle<engine::SceneObject> lockMark;
    };

    void BuildTiles(std::size_t levelCount);
    void ShowProgress();
    void Play(int index);
    void ApplyScroll();
    int Rows() const;
    float LocalY(const engine::PointerEventData& data) const;

    std::vector<TileParts> tiles_;
    float scroll_ = 0;
    float dragStartScroll_ = 0;
    float dragStartY_ = 0;
};

}  // namespace bimbop
