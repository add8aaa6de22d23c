/*
 * Keeps the hint control's look in step with whether an advert is ready, and explains a press that
 * gives no hint. Update polls through Refresh, which stores the answer in ready_ and sets the
 * image's alpha from it. ExplainUnavailable handles a press with no advert ready, and
 * ExplainResult, hooked to the GameManager in Start, handles an advert's outcome; both use
 * ShowMessage, which sets a timer to hide the message.
 */
#include "game/hint_availability.h"

#include "bimbop/engine/core/scene_object.h"
#include "engine/core/operations.h"
#include "engine/i18n/translated.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/game_manager.h"
#include "sdk/advertising.h"

namespace bimbop {

void HintAvailability::RegisterOperations() {
    engine::OperationRegistry& operations = engine::OperationRegistry::Instance();
    operations.Register("ExplainUnavailable", &HintAvailability::ExplainUnavailable);
    operations.Register("HideMessage", &HintAvailability::HideMessage);
}

void HintAvailability::Awake() {
    image_ = engine::MakeHandle(Object().GetComponent<engine::Image>());
    // The image's starting alpha is kept as the full value, so repeated dimming does not build up:
    // 0.8 with a dimmedAlpha of 0.45 gives 0.36 on every poll.
    if (const engine::Image* image = image_.Get()) {
        readyAlpha_ = image->GetColor().a;
    }
    if (engine::SceneObject* shown = message.Get()) {
        shown->SetActive(false);
    }
}

void HintAvailability::Update() {
    // Unscaled time keeps the polling independent of the game's time scale.
    if (GetWorld().Time().unscaledTime >= nextPoll_) {
        Refresh();
    }
}

void HintAvailability::Refresh() {
    ready_ = Ready();
    nextPoll_ = GetWorld().Time().unscaledTime + pollSeconds;
    if (engine::Image* image = image_.Get()) {
        image->SetColor(
            image->GetColor().WithAlpha(ready_ ? readyAlpha_ : readyAlpha_ * dimmedAlpha));
    }
}

void HintAvailability::Start() {
    if (GameManager* manager = GameManager::instance.Get()) {
        // The listener may be called after this component is gone, so it holds a handle and not
        // `this`.
        manager->AddAdResultListener([self = engine::MakeHandle(this)](sdk::ShowResult result) {
            if (HintAvailability* availability = self.Get()) {
                availability->ExplainResult(result);
            }
        });
    }
}

void HintAvailability::ExplainUnavailable() {
    // Asks again at the press, because ready_ can be up to pollSeconds old.
    Refresh();
    if (!ready_) {
        ShowMessage(engine::Translated("No video available right now"));
    }
}

void HintAvailability::ExplainResult(sdk::ShowResult result) {
    switch (result) {
        case sdk::ShowResult::Failed:
            ShowMessage(engine::Translated("No video available right now"));
            return;
        case sdk::ShowResult::Skipped:
            ShowMessage(engine::Translated("The hint comes only with the whole video"));
            return;
        case sdk::ShowResult::Finished:
            return;
    }
}

void HintAvailability::ShowMessage(const std::string& text) {
    engine::SceneObject* shown = message.Get();
    if (shown == nullptr) {
        return;
    }
    if (engine::Text* words = messageText.Get()) {
        words->SetText(text);
    }
    shown->SetActive(true);
    // Drops the hide still pending from an earlier message. Otherwise, at 2 seconds each, a second
    // message shown after 1.5 would vanish 0.5 seconds later.
    CancelInvoke("HideMessage");
    Invoke("HideMessage", messageSeconds);
}

void HintAvailability::HideMessage() {
    if (engine::SceneObject* shown = message.Get()) {
        shown->SetActive(false);
    }
}

bool HintAvailability::Ready() const {
    return advertising_.IsReady(GameManager::HINT_PLACEMENT);
}

}  // namespace bimbop
