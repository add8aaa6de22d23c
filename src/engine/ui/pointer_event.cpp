/*
 * Maps each pointer event type to a string literal, so the returned view stays valid for the whole
 * run.
 */
#include "engine/ui/pointer_event.h"

namespace engine {

std::string_view PointerEventName(PointerEventType type) {
    switch (type) {
        case PointerEventType::Down:
            return "down";
        case PointerEventType::Up:
            return "up";
        case PointerEventType::Click:
            return "click";
        case PointerEventType::BeginDrag:
            return "begin drag";
        case PointerEventType::Drag:
            return "drag";
        case PointerEventType::EndDrag:
            return "end drag";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "unknown";
}

}  // namespace engine
