#include "app/desktop/window_presenter.h"

#include <utility>

#include "app/desktop/cpu_time.h"
#include "engine/platform/resources.h"

namespace app::desktop {

WindowPresenter::WindowPresenter(engine::World& world, DesktopWindow& window)
    : world_(world),
      window_(window),
      renderer_(window.Renderer(), engine::Resources::AssetsRoot()) {
    world_.AddSystem(this);
}

WindowPresenter::~WindowPresenter() {
    world_.RemoveSystem(this);
}

void WindowPresenter::Step(engine::FramePhase phase) {
    if (phase != engine::FramePhase::Render) {
        return;
    }
    const double start = ThreadCpuSeconds();
    renderer_.Build(world_, current_);
    if (!forceRedraw_ && current_ == shown_) {
        ++unchangedFrames_;
    } else {
        renderer_.Draw(current_);
        SDL_RenderPresent(&window_.Renderer());
        renderer_.EndFrame();
        std::swap(current_, shown_);
        forceRedraw_ = false;
        unchangedFrames_ = 0;
        ++presented_;
    }
    drawSeconds_ += ThreadCpuSeconds() - start;
}

}  // namespace app::desktop
