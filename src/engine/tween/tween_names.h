#pragma once

namespace engine {

/// Gives scene files the names of the tween enumerations: eases as EaseName spells them
/// ("linear", "easeOutExpo", "spring") and loop types "none", "loop", "pingPong". Call at
/// start-up, before any scene loads; safe to call again.
void RegisterTweenEnumNames();

}  // namespace engine
