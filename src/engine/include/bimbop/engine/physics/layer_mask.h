#pragma once

#include <cstdint>

namespace engine {

/// A set of collider layers, one bit per layer 0..31.
using LayerMask = std::uint32_t;

/// Number of layers; valid layers are 0 .. kLayerCount - 1.
inline constexpr int kLayerCount = 32;
/// Colliders on this layer are left out of queries that use the default mask.
inline constexpr int kIgnoreRaycastLayer = 2;
/// The mask with every layer.
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
/// Every layer but the ignore-raycast one: the mask queries use unless told otherwise.
inline constexpr LayerMask kDefaultRaycastLayers =
    kAllLayers & ~(LayerMask{1} << kIgnoreRaycastLayer);

/// The mask holding only `layer`; `layer` must be 0..31.
constexpr LayerMask LayerBit(int layer) {
    return LayerMask{1} << layer;
}

/// True when `mask` holds `layer`; `layer` must be 0..31.
constexpr bool MaskHasLayer(LayerMask mask, int layer) {
    return (mask & LayerBit(layer)) != 0;
}

}  // namespace engine
