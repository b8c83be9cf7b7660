// The GL states the window draws in, one row each, and a record of which program each drew.
#pragma once

#include "platform/desktop/gl.h"

#include <cstdint>
#include <string>

namespace engine::desktop {

// The passes' states, in the order a frame meets them.
enum class DrawState : std::uint8_t {
    opaque,   // lit meshes: depth tested and written, back faces culled
    sky,      // behind what is there: at the far plane, tested, not written
    in_depth, // shadows, see-through meshes, effects, world texts: blended, tested, not written
    overlay,  // the screen's canvases: blended, no depth
    copy,     // the edge-smoothing pass: the frame as it is, every pixel once
    count
};

enum class DrawProgram : std::uint8_t { mesh, textured_mesh, sky, sprite, smooth, count };

struct RenderState {
    const char* name;
    bool depth_test;
    GLenum depth_func;
    bool depth_write;
    bool cull;
    // Straight alpha over what is there; alpha gathers how much of the pixel is covered.
    bool blend;
};

const RenderState& render_state(DrawState state);
const char* program_name(DrawProgram program);

// A state and a program drawn in it: what a software renderer builds machine code for, once each.
struct DrawVariant {
    DrawState state;
    DrawProgram program;
};

// The pairs the renderer's warm-up draws before the first frame: every pair a frame may draw.
inline constexpr DrawVariant kWarmUpVariants[] = {
    {DrawState::opaque, DrawProgram::mesh},    {DrawState::opaque, DrawProgram::textured_mesh},
    {DrawState::sky, DrawProgram::sky},        {DrawState::in_depth, DrawProgram::sprite},
    {DrawState::in_depth, DrawProgram::mesh},  {DrawState::in_depth, DrawProgram::textured_mesh},
    {DrawState::overlay, DrawProgram::sprite}, {DrawState::copy, DrawProgram::smooth},
};

// A set of variants, a bit each.
class DrawVariants {
public:
    DrawVariants() = default;
    void add(DrawVariant v) { bits_ |= bit(v); }
    bool has(DrawVariant v) const { return (bits_ & bit(v)) != 0; }
    bool empty() const { return bits_ == 0; }
    // Those of this set the other lacks.
    DrawVariants without(const DrawVariants& other) const { return DrawVariants(bits_ & ~other.bits_); }
    // "state/program, ..." in the tables' order.
    std::string names() const;

private:
    explicit DrawVariants(std::uint64_t bits) : bits_(bits) {}
    static std::uint64_t bit(DrawVariant v) {
        return std::uint64_t{1} << (static_cast<unsigned>(v.state) *
                                        static_cast<unsigned>(DrawProgram::count) +
                                    static_cast<unsigned>(v.program));
    }

    std::uint64_t bits_ = 0;
};

// Sets a row's state on the current context and notes each program drawn in it. One per renderer:
// the passes set their states through it, so the warm-up and the frames are told apart by what
// each noted.
class RenderStates {
public:
    void apply(DrawState state);
    DrawState current() const { return current_; }
    void note(DrawProgram program) { drawn_.add({current_, program}); }
    const DrawVariants& drawn() const { return drawn_; }
    void forget_drawn() { drawn_ = {}; }

private:
    DrawState current_ = DrawState::overlay;
    DrawVariants drawn_;
};

} // namespace engine::desktop
