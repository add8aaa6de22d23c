/*
 * Scenes written as JSON are loaded into a full launch, driven by taps and by showing or hiding
 * objects, and judged by what reached the recording output. The list of played cues grows through
 * a launch, so a later expectation repeats the earlier entries, and an unchanged list means that a
 * tap was silent. A relaunch gives a new world and an empty output over the same data directory.
 * The scene must then be loaded again, and the mute states that carry over come from the store.
 */
#include "audio_fixture.h"
#include "bimbop/engine/log/log.h"

namespace engine::testing {
namespace {

using Cues = std::vector<std::string>;

/// A canvas whose buttons click with "press": one plain, one locked, one on a hidden panel
/// that plays "win" when shown, and the sound switch; a second canvas outside it.
constexpr std::string_view kScene = R"({"objects": [
  {"name": "Events", "components": [{"type": "EventSystem"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasScaler"},
                                    {"type": "ButtonClickSound"}],
   "children": [
    {"name": "Play", "transform": {"position": [0, 600]}, "components": [
      {"type": "Image", "fields": {"size": [300, 150]}}, {"type": "Button"}]},
    {"name": "Locked", "transform": {"position": [0, 300]}, "components": [
      {"type": "Image", "fields": {"size": [300, 150]}},
      {"type": "Button", "fields": {"interactable": false}}]},
    {"name": "Panel", "active": false, "components": [
      {"type": "SoundOnEnable", "fields": {"cue": "win"}}],
     "children": [
      {"name": "Next", "transform": {"position": [0, -300]}, "components": [
        {"type": "Image", "fields": {"size": [300, 150]}}, {"type": "Button"}]}]},
    {"name": "Sound", "transform": {"position": [-400, -800]}, "components": [
      {"type": "Image", "fields": {"size": [150, 150]}},
      {"type": "Button", "fields": {"onClick": [
        {"target": "Canvas/Sound", "component": "SoundToggle", "operation": "Toggle"}]}},
      {"type": "SoundToggle", "fields": {"soundOnLook": "./On", "mutedLook": "./Off"}}],
     "children": [{"name": "On"}, {"name": "Off", "active": false}]}]},
  {"name": "Overlay", "components": [{"type": "Canvas"}], "children": [
    {"name": "Close", "transform": {"position": [400, 800]}, "components": [
      {"type": "Image", "fields": {"size": [150, 150]}}, {"type": "Button"}]}]}]})";

// Four taps and one shown panel give three cues: Play and Next press, the panel adds "win" between
// them, and Locked and Close add nothing. Close is a working button, but its canvas has no
// ButtonClickSound above it.
TEST_F(AudioTest, EveryInteractableButtonUnderTheClickSoundPresses) {
    Load(kScene);
    Tap("Canvas/Play");
    EXPECT_EQ(Played(), Cues{"press"});
    Tap("Canvas/Locked");
    Tap("Overlay/Close");
    EXPECT_EQ(Played(), Cues{"press"}) << "a locked button and one outside stay silent";

    // Next sits under a panel that is inactive when the scene loads, so this covers a button that
    // was not active at the start. The frame is run before the tap, and "win" comes ahead of the
    // second "press".
    Scene().Find("Canvas/Panel")->SetActive(true);
    launch->loop.RunFrames(1);
    Tap("Canvas/Panel/Next");
    // The extra parentheses keep the macro from taking the commas inside the braces as separators
    // between its arguments.
    EXPECT_EQ(Played(), (Cues{"press", "win", "press"}))
        << "a button hidden at wake clicks once shown";
}

// Two rounds of showing and hiding give exactly two cues, so hiding adds none and the second
// showing is not taken for a repeat.
TEST_F(AudioTest, APanelSoundsEachTimeItIsShown) {
    Load(kScene);
    SceneObject& panel = *Scene().Find("Canvas/Panel");
    for (int shown = 0; shown < 2; ++shown) {
        panel.SetActive(true);
        launch->loop.RunFrames(1);
        panel.SetActive(false);
        launch->loop.RunFrames(1);
    }
    EXPECT_EQ(Played(), (Cues{"win", "win"}));
}

TEST_F(AudioTest, TheSoundSwitchMutesAndItsStateOutlastsARelaunch) {
    Load(kScene);
    // The object is looked up by path on each call because Relaunch destroys the world; a pointer
    // kept from before would dangle.
    const auto shows = [this](std::string_view look) {
        return Scene().Find(std::string("Canvas/Sound/") + std::string(look))->ActiveSelf();
    };
    EXPECT_TRUE(shows("On"));
    EXPECT_FALSE(shows("Off"));

    // One tap both runs the toggle and asks for the click sound. The cue follows the state after
    // the toggle: the tap that mutes is silent, and the tap that unmutes below is heard.
    Tap("Canvas/Sound");
    EXPECT_TRUE(launch->audio.IsMuted());
    EXPECT_FALSE(shows("On"));
    EXPECT_TRUE(shows("Off"));
    Tap("Canvas/Play");
    EXPECT_EQ(Played(), Cues{}) << "the muting click and later ones are silent";

    Relaunch();
    Load(kScene);
    EXPECT_TRUE(launch->audio.IsMuted());
    EXPECT_FALSE(shows("On")) << "the switch shows the stored state at start";
    EXPECT_TRUE(shows("Off"));
    Tap("Canvas/Sound");
    // The output is new since the relaunch, so this single "press" comes from the tap just made.
    EXPECT_EQ(Played(), Cues{"press"}) << "the unmuting click is heard";
    EXPECT_TRUE(shows("On"));
    EXPECT_FALSE(shows("Off"));
}

TEST_F(AudioTest, SoundComponentsMissingTheirFieldsSayWhichAndWhere) {
    // The capture must exist before Load, since the errors are logged while the scene loads and
    // runs its first frame.
    const LogCapture log;
    // The empty cue is written out for ButtonClickSound because leaving the field out gives
    // "press", as in the first scene. SoundOnEnable has no such default. The switch names one
    // look, so just the other is reported.
    Load(R"({"objects": [
      {"name": "Quiet", "components": [{"type": "SoundOnEnable"},
                                       {"type": "ButtonClickSound", "fields": {"cue": ""}}]},
      {"name": "Switch", "components": [{"type": "SoundToggle",
                                         "fields": {"soundOnLook": "Quiet"}}]}]})");
    // The whole list is compared, so the order of objects and components counts and a further
    // error would fail the test. Load itself still succeeds: a missing field is logged and does
    // not reject the scene.
    EXPECT_EQ(log.Lines(LogLevel::Error),
              (Cues{"SoundOnEnable on 'Quiet': field 'cue' is empty",
                    "ButtonClickSound on 'Quiet': field 'cue' is empty",
                    "SoundToggle on 'Switch': field 'mutedLook' names no object"}));
    EXPECT_EQ(Played(), Cues{});
}

/// A title page whose music gives way to the levels' once it is hidden, and a music switch
/// apart from the sound's.
constexpr std::string_view kMusicScene = R"({"objects": [
  {"name": "Events", "components": [{"type": "EventSystem"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}],
   "children": [
    {"name": "Title", "components": [
      {"type": "MusicOnEnable", "fields": {"track": "title", "trackOnHide": "play"}}]},
    {"name": "Music", "transform": {"position": [-400, -800]}, "components": [
      {"type": "Image", "fields": {"size": [150, 150]}},
      {"type": "Button", "fields": {"onClick": [
        {"target": "Canvas/Music", "component": "SoundToggle", "operation": "Toggle"}]}},
      {"type": "SoundToggle", "fields": {"channel": "music", "soundOnLook": "./On",
                                         "mutedLook": "./Off"}}],
     "children": [{"name": "On"}, {"name": "Off", "active": false}]}]}]})";

TEST_F(AudioTest, PagesChooseTheMusicWhichItsOwnSwitchMutesAcrossARelaunch) {
    Load(kMusicScene);
    EXPECT_EQ(launch->output.Music(), "title");
    Scene().Find("Canvas/Title")->SetActive(false);
    launch->loop.RunFrames(1);
    EXPECT_EQ(launch->output.Music(), "play");

    Tap("Canvas/Music");
    EXPECT_EQ(launch->output.Music(), "") << "muted, the music stops by the frame's end";
    EXPECT_FALSE(launch->audio.IsMuted()) << "the cues keep their own switch";
    // A track asked for while the music is muted does not reach the output.
    launch->audio.PlayMusic("title");
    EXPECT_EQ(launch->output.Music(), "");

    Relaunch();
    Load(kMusicScene);
    EXPECT_EQ(launch->output.Music(), "") << "the music switch is stored";
    Tap("Canvas/Music");
    // Title is active in the newly loaded scene, so its track is the one that returns, not the
    // "play" that followed its hiding in the first launch.
    EXPECT_EQ(launch->output.Music(), "title") << "unmuted, the page's music comes back";
}

// No frame runs between the calls and the checks, so the volume has to change at once.
TEST_F(AudioTest, TheMusicIsLoweredWhileSomethingElseMustBeHeard) {
    Load(kMusicScene);
    LowerMusic(Scene(), true);
    EXPECT_EQ(launch->output.MusicVolume(), AudioSystem::kLoweredMusicVolume);
    LowerMusic(Scene(), false);
    EXPECT_EQ(launch->output.MusicVolume(), 1);
}

}  // namespace
}  // namespace engine::testing
