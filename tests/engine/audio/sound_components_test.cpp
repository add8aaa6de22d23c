/*
 * Loads small JSON scenes and taps their buttons to check the components that turn interface
 * events into cues. A tap travels through the input system to a button, whose click triggers the
 * click sound and, on the sound switch, the toggle. The resulting cues are read from the launch's
 * recording output. Loading and tapping run frames themselves, so extra frames are needed just
 * after a test changes the scene by hand.
 */
#include "audio_fixture.h"
#include "engine/log/log.h"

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

TEST_F(AudioTest, EveryInteractableButtonUnderTheClickSoundPresses) {
    Load(kScene);
    Tap("Canvas/Play");
    EXPECT_EQ(Played(), Cues{"press"});
    Tap("Canvas/Locked");
    Tap("Overlay/Close");
    // The list is cumulative, so an unchanged single "press" shows that neither of the last two
    // taps added a cue.
    EXPECT_EQ(Played(), Cues{"press"}) << "a locked button and one outside stay silent";

    // The panel and its button were inactive when the click sound woke, so this covers buttons
    // that were hidden at that moment.
    Scene().Find("Canvas/Panel")->SetActive(true);
    launch->loop.RunFrames(1);
    Tap("Canvas/Panel/Next");
    // The first "press" is the earlier tap on Play, "win" comes from showing the panel, and the
    // last "press" from Next.
    EXPECT_EQ(Played(), (Cues{"press", "win", "press"}))
        << "a button hidden at wake clicks once shown";
}

TEST_F(AudioTest, APanelSoundsEachTimeItIsShown) {
    Load(kScene);
    SceneObject& panel = *Scene().Find("Canvas/Panel");
    for (int shown = 0; shown < 2; ++shown) {
        panel.SetActive(true);
        // The frame between two showings matters: a cue plays at most once a frame, so showing the
        // panel twice within one frame would sound once.
        launch->loop.RunFrames(1);
        panel.SetActive(false);
        launch->loop.RunFrames(1);
    }
    EXPECT_EQ(Played(), (Cues{"win", "win"}));
}

TEST_F(AudioTest, TheSoundSwitchMutesAndItsStateOutlastsARelaunch) {
    Load(kScene);
    // Looks the object up anew at each call, because the relaunch below replaces the world and a
    // pointer kept from before would dangle. It reads the object's own active flag.
    const auto shows = [this](std::string_view look) {
        return Scene().Find(std::string("Canvas/Sound/") + std::string(look))->ActiveSelf();
    };
    EXPECT_TRUE(shows("On"));
    EXPECT_FALSE(shows("Off"));

    Tap("Canvas/Sound");
    EXPECT_TRUE(launch->audio.IsMuted());
    EXPECT_FALSE(shows("On"));
    EXPECT_TRUE(shows("Off"));
    Tap("Canvas/Play");
    // The toggle takes effect before the click sound is played. That is why the tap that mutes is
    // silent, while the tap that unmutes further down is heard.
    EXPECT_EQ(Played(), Cues{}) << "the muting click and later ones are silent";

    Relaunch();
    // The new launch starts with an empty world. Just the mute state comes back from the data
    // directory, so the scene has to be loaded again.
    Load(kScene);
    EXPECT_TRUE(launch->audio.IsMuted());
    EXPECT_FALSE(shows("On")) << "the switch shows the stored state at start";
    EXPECT_TRUE(shows("Off"));
    Tap("Canvas/Sound");
    // The relaunch also made a new output, so this list holds nothing from before it.
    EXPECT_EQ(Played(), Cues{"press"}) << "the unmuting click is heard";
    EXPECT_TRUE(shows("On"));
    EXPECT_FALSE(shows("Off"));
}

TEST_F(AudioTest, SoundComponentsMissingTheirFieldsSayWhichAndWhere) {
    // Has to exist before the scene is loaded, since the errors are logged while it loads and runs
    // its first frame.
    const LogCapture log;
    Load(R"({"objects": [
      {"name": "Quiet", "components": [{"type": "SoundOnEnable"},
                                       {"type": "ButtonClickSound", "fields": {"cue": ""}}]},
      {"name": "Switch", "components": [{"type": "SoundToggle",
                                         "fields": {"soundOnLook": "Quiet"}}]}]})");
    // The whole list is compared, so order counts and no further error may appear. Errors follow
    // the scene's order of objects and, within an object, of components. The toggle's
    // "soundOnLook" names an existing object, so its other field alone is reported.
    EXPECT_EQ(log.Lines(LogLevel::Error),
              (Cues{"SoundOnEnable on 'Quiet': field 'cue' is empty",
                    "ButtonClickSound on 'Quiet': field 'cue' is empty",
                    "SoundToggle on 'Switch': field 'mutedLook' names no object"}));
    EXPECT_EQ(Played(), Cues{});
}

}  // namespace
}  // namespace engine::testing
