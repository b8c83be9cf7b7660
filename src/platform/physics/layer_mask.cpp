// The table of layer names.
#include "platform/physics/layer_mask.h"

#include <array>

namespace engine {

namespace {
// Turns layer names into bit positions through one table shared by all callers and built on first
// use, where layers 1 to 31 start unnamed.
std::array<std::string, LayerMask::kLayerCount>& names() {
    static std::array<std::string, LayerMask::kLayerCount> table{"Default"};
    return table;
}
} // namespace

LayerMask LayerMask::from_names(std::initializer_list<std::string_view> list) {
    LayerMask mask;
    // Names on layers 0 and 3 give 1 | 8 = 9; of() turns a -1 into 0.
    for (std::string_view n : list)
        mask = mask | of(name_to_layer(n));
    return mask;
}

void LayerMask::set_layer_name(int layer, std::string name) {
    if (layer >= 0 && layer < kLayerCount) names()[static_cast<size_t>(layer)] = std::move(name);
}

const std::string& LayerMask::layer_name(int layer) {
    static const std::string none;
    return layer >= 0 && layer < kLayerCount ? names()[static_cast<size_t>(layer)] : none;
}

int LayerMask::name_to_layer(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (names()[static_cast<size_t>(i)] == name) return i;
    return -1;
}

} // namespace engine
