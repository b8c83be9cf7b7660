// The GL the window draws with: OpenGL 3.3 core on the desktop (through libepoxy), OpenGL ES 3.0
// in a browser (WebGL 2). The desktop window can run on an ES 3.0 context too (WindowOptions::gles),
// so the browser's programs are tried where there is a debugger.
#pragma once

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine::desktop {

// Whether the current context is OpenGL ES (always in a browser). Set when the window's context
// is made, before the renderer builds its programs.
bool gl_is_es();
void set_gl_is_es(bool es);

// The lines every program's source starts with: the version, and for ES the default precisions.
const char* glsl_prelude();

} // namespace engine::desktop
