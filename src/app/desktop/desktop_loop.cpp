/*
 * Drives the game from SDL events: each pass of the loop takes in the waiting events, looks at the
 * watched level, runs one world frame and sleeps out what is left of the display's frame. Events
 * change the loop's flags or feed the engine's input, and the next frame sees the result. The
 * presenter's count of unchanged frames helps decide whether the following pass polls or waits for
 * input. The pause state follows from the minimised and focus flags together, and the quit
 * notification goes out once, after the last frame.
 */
#include "app/desktop/desktop_loop.h"

#include <chrono>
#include <ctime>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>

#include "app/desktop/cpu_time.h"
#include "app/desktop/focused_field.h"
#include "app/desktop/offscreen_render.h"
#include "bimbop/engine/log/log.h"
#include "engine/audio/audio_system.h"

namespace app::desktop {

// The frame period is fixed here from the display's rate: 60 Hz gives about 16.7 ms. The
// tall-screen fit captures the loaded world before any event can resize the screen.
DesktopLoop::DesktopLoop(engine::EngineRuntime& runtime, DesktopWindow& window, FrameStats& stats,
                         std::filesystem::path screenshotFolder)
    : runtime_(runtime),
      window_(window),
      stats_(stats),
      screenshotFolder_(std::move(screenshotFolder)),
      presenter_(runtime.GetWorld(), window),
      pointer_(runtime.GetInput().GetInput()),
      shake_(runtime.GetInput().GetInput()),
      steering_(runtime.GetWorld()),
      mapScroll_(runtime.GetWorld()),
      framePeriod_(std::chrono::duration_cast<FrameStats::Clock::duration>(
          std::chrono::duration<double>(1.0 / window.RefreshRate()))) {
    tallScreen_.Capture(runtime.GetWorld());
    // SDL sends SDL_TEXTINPUT only while text input is on, so it stays on and Handle drops the
    // text when no field is focused.
    SDL_StartTextInput();
}

bool DesktopLoop::Typing() const {
    return FocusedField(runtime_.GetWorld()) != nullptr;
}

// A held pointer, a shake or steering under way keeps the loop at full rate even when the picture
// has stopped changing.
bool DesktopLoop::Idle() const {
    return presenter_.UnchangedFrames() >= kIdleAfterFrames && !pointer_.AnyDown() &&
           !shake_.Active() && !steering_.Active();
}

// A caret due in 20 ms gives 20, one due in 400 ms gives 50, and no caret gives 50.
int DesktopLoop::IdleWaitMilliseconds() const {
    const auto untilBlink = presenter_.UntilCaretBlink(FrameStats::Clock::now());
    if (!untilBlink || untilBlink->count() >= kIdleFrameMilliseconds) {
        return kIdleFrameMilliseconds;
    }
    return static_cast<int>(untilBlink->count());
}

void DesktopLoop::Run() {
    stats_.LoopStarted();
    lastFrame_ = FrameStats::Clock::now();
    while (!quit_) {
        SDL_Event event;
        if (minimised_) {
            // No timeout here: with no frames to run, the loop has nothing to do until an event
            // arrives, such as the one that restores the window.
            if (SDL_WaitEvent(&event) != 0) {
                Handle(event);
            }
        } else if (Idle()) {
            if (SDL_WaitEventTimeout(&event, IdleWaitMilliseconds()) != 0) {
                Handle(event);
            }
        }
        // Empties the queue first so that the frame acts on all input that has arrived; a quit
        // leaves the rest unread.
        while (!quit_ && SDL_PollEvent(&event) != 0) {
            Handle(event);
        }
        if (quit_ || minimised_) {
            continue;
        }
        PollWatch();
        RunFrame();
        // Presenting waits for the display when vsync works; when it did not wait (no vsync,
        // or nothing was presented) sleep out the rest of the display's frame.
        const auto due = lastFrame_ + framePeriod_;
        // An idle loop skips the sleep, since the event wait of the next pass paces it and still
        // wakes early for input. At 60 Hz, a frame done 5 ms after its start sleeps about 11.7 ms.
        if (!Idle() && FrameStats::Clock::now() < due) {
            std::this_thread::sleep_until(due);
        }
    }
    runtime_.GetWorld().NotifyQuit();
}

void DesktopLoop::PollWatch() {
    // Twice a second: a saved file shows at once to a person, and the look costs little.
    constexpr auto kWatchPeriod = std::chrono::milliseconds(500);
    const auto now = FrameStats::Clock::now();
    if (watch_ == nullptr || now - lastWatch_ < kWatchPeriod) {
        return;
    }
    lastWatch_ = now;
    const LevelWatchChange change = watch_->Poll();
    for (const std::string& sprite : change.sprites) {
        presenter_.ForgetSprite(sprite);
    }
    if (change.reloaded) {
        // The terminal shows only warnings and errors, and a designer waits for this line.
        std::cerr << "bimbop: reloaded " << watch_->LevelFile().string() << '\n';
    }
    if (change.Any()) {
        presenter_.ForceRedraw();
    }
}

void DesktopLoop::RunFrame() {
    const auto now = FrameStats::Clock::now();
    shake_.BeginFrame(std::chrono::duration<float>(now - lastFrame_).count());
    lastFrame_ = now;
    const long long presentedBefore = presenter_.PresentedFrames();
    const double drawBefore = presenter_.DrawSeconds();
    const double cpuBefore = ThreadCpuSeconds();
    runtime_.GetWorld().Frame();
    stats_.FrameDone(ThreadCpuSeconds() - cpuBefore, presenter_.DrawSeconds() - drawBefore);
    if (presenter_.PresentedFrames() > presentedBefore) {
        stats_.FirstPresented();
    }
}

// Quit, window and text events end here, while a key press goes on to the pointer, shake, steering
// and map handlers after HandleKey has seen it.
void DesktopLoop::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            return;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(event.window);
            return;
        case SDL_KEYDOWN:
            HandleKey(event.key);
            break;
        case SDL_TEXTINPUT:
            if (Typing()) {
                runtime_.GetInput().GetInput().TypeText(event.text.text);
                engine::PlayCue(runtime_.GetWorld(), "type");
                presenter_.RestartCaretBlink();
            }
            return;
        default:
            break;
    }
    pointer_.Handle(event, window_.Mapping());
    // Only a key press needs to know; finding the selected field for every motion would not.
    shake_.Handle(event, window_.Mapping(), event.type == SDL_KEYDOWN && Typing());
    steering_.Handle(event);
    mapScroll_.Handle(event);
}

// Backspace and Enter act on key repeats too, so holding them keeps editing; F11 and F12 ignore
// repeats, or a held key would toggle or write a file again and again.
void DesktopLoop::HandleKey(const SDL_KeyboardEvent& event) {
    engine::Input& input = runtime_.GetInput().GetInput();
    switch (event.keysym.sym) {
        case SDLK_BACKSPACE:
            input.PressKey(engine::EditKey::Backspace);
            if (Typing()) {
                presenter_.RestartCaretBlink();
            }
            return;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            input.PressKey(engine::EditKey::Enter);
            if (Typing()) {
                presenter_.RestartCaretBlink();
            }
            return;
        case SDLK_F11:
            if (event.repeat == 0) {
                window_.ToggleFullscreen();
            }
            return;
        case SDLK_F12:
            if (event.repeat == 0) {
                TakeScreenshot();
            }
            return;
        default:
            return;
    }
}

void DesktopLoop::HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            if (window_.UpdateScreen()) {
                tallScreen_.Apply();
            }
            presenter_.ForceRedraw();
            return;
        case SDL_WINDOWEVENT_EXPOSED:
            presenter_.ForceRedraw();
            return;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            minimised_ = true;
            // A button let go while the window is hidden may go unreported, and a pointer left
            // down would keep Idle false.
            pointer_.ReleaseAll();
            UpdatePause();
            return;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            minimised_ = false;
            presenter_.ForceRedraw();
            UpdatePause();
            return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            pointer_.ReleaseAll();
            UpdatePause();
            return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            UpdatePause();
            return;
        default:
            return;
    }
}

// Minimising often brings a focus loss as well, and comparing with the last state sends one
// notification for both. A window restored without focus stays paused until the focus returns too.
void DesktopLoop::UpdatePause() {
    const bool paused = minimised_ || !focused_;
    if (paused != paused_) {
        paused_ = paused;
        engine::Log::Info(paused ? "the window is minimised or lost the focus: pausing"
                                 : "the window is back in focus: resuming");
        runtime_.GetWorld().NotifyPause(paused);
    }
}

void DesktopLoop::TakeScreenshot() {
    // Named by the time and a count, so that screenshots of earlier runs stay.
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    // The stamp takes 16 bytes with its terminator, and the count keeps two shots in the same
    // second apart, as -1 and -2.
    const std::filesystem::path file =
        screenshotFolder_ /
        ("screenshot-" + std::string(stamp) + "-" + std::to_string(++screenshots_) + ".png");
    try {
        std::filesystem::create_directories(screenshotFolder_);
        RenderToPng(runtime_.GetWorld(), file);
        engine::Log::Info("screenshot written to " + file.string());
    } catch (const std::exception& error) {
        engine::Log::Error(error.what());
    }
}

}  // namespace app::desktop
