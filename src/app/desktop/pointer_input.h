#pragma once

#include <SDL.h>

#include <vector>

#include "app/desktop/screen_mapping.h"
#include "bimbop/engine/input/input.h"

namespace app::desktop {

/// Feeds the left mouse button and touch-screen fingers to the engine as touches with
/// phases. Mouse events that SDL synthesises from touches are ignored, so a finger on a
/// touch screen is one touch, not two. Each pointer gets the lowest free finger id. Main
/// thread only.
class PointerInput {
  public:
    /// The input must outlive this object.
    explicit PointerInput(engine::Input& input) : input_(input) {}

    /// Takes one SDL event; other kinds than mouse and touch are ignored.
    void Handle(const SDL_Event& event, const ScreenMapping& mapping);
    /// Lifts every pointer that is down (the window lost the mouse or the focus).
    void ReleaseAll();
    /// True while any pointer is down.
    bool AnyDown() const { return !pointers_.empty(); }

  private:
    // The left mouse button, or one touch finger by its SDL id.
    struct Source {
        bool mouse = false;
        SDL_FingerID finger = 0;
        bool operator==(const Source&) const = default;
    };
    static constexpr Source kMouse{true, 0};
    struct Pointer {
        Source source;
        int fingerId;
    };

    void Down(Source source, engine::Vector2 screen);
    void Moved(Source source, engine::Vector2 screen);
    void Up(Source source);
    Pointer* Find(Source source);

    engine::Input& input_;
    std::vector<Pointer> pointers_;
};

}  // namespace app::desktop
