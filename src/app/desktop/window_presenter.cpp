/*
 * Builds a draw list of the world on each render phase and presents it only when it differs from
 * the list on screen or a redraw is forced. Step also follows the focused field's caret and leaves
 * its state for UntilCaretBlink, which tells how long a wait may last before the next blink.
 */
#include "app/desktop/window_presenter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/desktop/cpu_time.h"
#include "app/desktop/focused_field.h"
#include "bimbop/engine/platform/resources.h"

namespace app::desktop {

WindowPresenter::WindowPresenter(engine::World& world, DesktopWindow& window)
    : world_(world),
      window_(window),
      renderer_(window.Renderer(), engine::Resources::AssetsRoot()) {
    // Last, once every member that Step uses is ready.
    world_.AddSystem(this);
}

WindowPresenter::~WindowPresenter() {
    world_.RemoveSystem(this);
}

std::optional<std::chrono::milliseconds> WindowPresenter::UntilCaretBlink(
    CaretTimer::Clock::time_point now) const {
    if (!caretActive_) {
        return std::nullopt;
    }
    // For example, 0.2504 s becomes 251 ms, and 0 s becomes 1 ms.
    const double seconds = caretTimer_.At(now).secondsToChange;
    // Rounded up, so that the frame after the wait already sees the blink.
    return std::chrono::milliseconds(
        std::max<long long>(1, std::llround(std::ceil(seconds * 1000))));
}

void WindowPresenter::Step(engine::FramePhase phase) {
    if (phase != engine::FramePhase::Render) {
        return;
    }
    const double start = ThreadCpuSeconds();
    const CaretTimer::Clock::time_point now = CaretTimer::Clock::now();
    const engine::InputField* field = FocusedField(world_);
    caretTimer_.Follow(field, now);
    const engine::Text* caretText = field != nullptr ? field->TextComponent() : nullptr;
    const bool caretOn = caretText != nullptr && caretTimer_.At(now).on;
    caretActive_ = caretText != nullptr;
    renderer_.Build(world_, current_, caretOn ? caretText : nullptr);
    const bool changed = forceRedraw_ || current_ != shown_;
    bool sceneChanged = changed;
    // Only a flipped caret needs this second build. If the focus has moved or gone, the probe
    // differs from the shown list too, and the frame counts as a change.
    if (changed && !forceRedraw_ && caretOn != caretShown_) {
        // The frame with the caret as on screen tells whether anything but the blink changed.
        renderer_.Build(world_, probe_, caretShown_ ? caretText : nullptr);
        sceneChanged = probe_ != shown_;
    }
    if (!changed) {
        ++unchangedFrames_;
    } else {
        renderer_.Draw(current_);
        SDL_RenderPresent(&window_.Renderer());
        renderer_.EndFrame();
        // shown_ now holds the list just drawn; the old one is reused for the next build.
        std::swap(current_, shown_);
        forceRedraw_ = false;
        caretShown_ = caretOn;
        // A blink alone keeps the count growing: 7 becomes 8, while a real or forced change gives
        // 0.
        unchangedFrames_ = sceneChanged ? 0 : unchangedFrames_ + 1;
        ++presented_;
    }
    drawSeconds_ += ThreadCpuSeconds() - start;
}

}  // namespace app::desktop
