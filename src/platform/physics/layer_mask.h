// The 32 object layers and the masks that select some of them (for ray casts).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
    static constexpr int kLayerCount = 32;

    std::uint32_t value = 0;

    static constexpr LayerMask everything() { return {0xffffffffu}; }
    static constexpr LayerMask nothing() { return {0u}; }
    static constexpr LayerMask of(int layer) {
        return {layer >= 0 && layer < kLayerCount ? 1u << static_cast<unsigned>(layer) : 0u};
    }
    // The mask of named layers; an unknown name adds nothing.
    static LayerMask from_names(std::initializer_list<std::string_view> names);

    constexpr bool contains(int layer) const { return (of(layer).value & value) != 0; }
    constexpr LayerMask operator|(LayerMask o) const { return {value | o.value}; }
    constexpr LayerMask operator&(LayerMask o) const { return {value & o.value}; }
    constexpr LayerMask operator~() const { return {~value}; }
    friend constexpr bool operator==(LayerMask, LayerMask) = default;

    // Layer names are scene data (the content loader sets them); layer 0 is "Default".
    static void set_layer_name(int layer, std::string name);
    static const std::string& layer_name(int layer);
    // -1 when no layer has the name.
    static int name_to_layer(std::string_view name);
};

} // namespace engine
