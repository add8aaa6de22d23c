#pragma once

#include <string>
#include <vector>

#include "bimbop/engine/core/world.h"

namespace engine {

/// Shows the world's scene in the current language after it changed: rebuilds every
/// outermost object that a level file built (its sibling keys and texts are read again, and it
/// keeps whether it was active) and shows every other scene Text in the language
/// (Text::Retranslate). Returns the errors of the rebuilds that failed; those levels stay as
/// they were. Main thread only.
std::vector<std::string> ShowSceneInCurrentLanguage(World& world);

}  // namespace engine
