// The software-GL tuning is on for a renderer that draws on the processor, and forced either way.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/desktop/software_gl.h"

using namespace engine::desktop;

// Three sources decide, in this order: the option passed in, then the environment variable, then
// the renderer's name.
TEST(SoftwareGl, OnForRasterisersOnTheProcessorAndForcedByTheWindowOrTheEnvironment) {
    // The radeonsi row contains "LLVM" yet expects false, so matching on that word alone would
    // misjudge a graphics chip. An empty name counts as hardware.
    struct Case {
        const char* renderer;
        bool software;
    } renderers[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa DRI swrast", true},
        {"Google SwiftShader", true},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)", true},
        {"Microsoft Basic Render Driver (Software)", true},
        {"Mali-G78", false},
        {"Adreno (TM) 650", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"", false},
    };
    ::unsetenv("TOSSBALL_SOFTWARE_GL");
    for (const Case& c : renderers) {
        SCOPED_TRACE(c.renderer);
        EXPECT_EQ(names_software_renderer(c.renderer), c.software);
        // This equals the name's answer only because the variable was unset above; a value of 1 or
        // 0 left in the caller's shell would override it.
        EXPECT_EQ(software_gl_tuning(std::nullopt, c.renderer), c.software);
        EXPECT_TRUE(software_gl_tuning(true, c.renderer)) << "the window's option wins";
        EXPECT_FALSE(software_gl_tuning(false, c.renderer));
    }
    // Only "1" and "0" force a result. "yes" and the empty string give false for Mali-G78 and true
    // for llvmpipe, just as if unset.
    struct Env {
        const char* value;
        bool on_a_chip, on_llvmpipe;
    } envs[] = {{"1", true, true}, {"0", false, false}, {"yes", false, true}, {"", false, true}};
    for (const Env& e : envs) {
        SCOPED_TRACE(std::string("TOSSBALL_SOFTWARE_GL=") + e.value);
        ::setenv("TOSSBALL_SOFTWARE_GL", e.value, 1);
        EXPECT_EQ(software_gl_tuning(std::nullopt, "Mali-G78"), e.on_a_chip);
        EXPECT_EQ(software_gl_tuning(std::nullopt, "llvmpipe"), e.on_llvmpipe)
            << "anything else: the renderer's word";
        // In the "1" row both the variable and the name ask for tuning, and false still turns it
        // off.
        EXPECT_FALSE(software_gl_tuning(false, "llvmpipe"))
            << "the window's option wins over the environment";
    }
    ::unsetenv("TOSSBALL_SOFTWARE_GL");
}
