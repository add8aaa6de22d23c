#pragma once

#include <string>

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/core/handle.h"
#include "engine/ui/text.h"

namespace bimbop {

/// Types the UI text of its object out one 16-bit unit at a time, once per component: before
/// its first frame it takes the text as the message, empties the label and starts typing.
class TextWritter : public engine::Component {
    ENGINE_COMPONENT("TextWritter")
  public:
    /// Seconds of game time after each typed unit.
    float letterPause = 0.2f;
    /// The full text to type; replaced by the label's text before the first frame.
    std::string message;
    /// The UI text of the same object, found before the first frame.
    engine::Handle<engine::Text> textComp;

  protected:
    void Start() override;

  private:
    engine::Routine TypeText();
};

}  // namespace bimbop
