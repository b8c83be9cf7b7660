// A stand-in for the game with the page's interface, to test the page on its own: it draws a
// colour with WebGL 2, keeps a start counter in /data (IndexedDB), reads a file from the .data
// package and answers tossball_dump / tossball_controls.
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <stdio.h>

// main bumps the start counter once, frame advances frames and taps, and the exported functions
// let the page set hidden and read everything back as JSON.
static SDL_Window* window;
static int frames, starts, hidden, taps;
// Both JSON functions write here, so a returned pointer holds its text only until the next call to
// either one.
static char dump_text[512];

EMSCRIPTEN_KEEPALIVE const char* tossball_dump(void) {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size("#canvas", &w, &h);
    snprintf(dump_text, sizeof dump_text,
             "{\"stub\":true,\"frames\":%d,\"starts\":%d,\"hidden\":%d,\"taps\":%d,\"canvas\":[%d,%d]}", frames,
             starts, hidden, taps, w, h);
    return dump_text;
}
EMSCRIPTEN_KEEPALIVE const char* tossball_controls(void) {
    double w = 0, h = 0;
    emscripten_get_element_css_size("#canvas", &w, &h);
    // Works in CSS pixels, unlike the dump's canvas size: a 540 by 960 element gives x 135, y 768,
    // w 270, h 96.
    snprintf(dump_text, sizeof dump_text, "[{\"name\":\"Button_Stub\",\"x\":%g,\"y\":%g,\"w\":%g,\"h\":%g}]",
             w * 0.25, h * 0.8, w * 0.5, h * 0.1);
    return dump_text;
}
EMSCRIPTEN_KEEPALIVE void tossball_page_hidden(void) { hidden = 1; }
EMSCRIPTEN_KEEPALIVE void tossball_page_shown(void) { hidden = 0; }

static void frame(void) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (e.type == SDL_FINGERDOWN) taps++;
    int w = 0, h = 0;
    emscripten_get_canvas_element_size("#canvas", &w, &h);
    glViewport(0, 0, w, h);
    // Each tap flips green between 0.5 (even count) and 0.9 (odd), so a touch shows on screen.
    glClearColor(0.1f, 0.5f + 0.4f * (taps % 2), 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The pre-increment makes this fire once, after the first clear has been issued.
    if (++frames == 1) EM_ASM(if (Module.tossballFirstFrame) Module.tossballFirstFrame(););
    if (EM_ASM_INT(return location.hash == '#abort' ? 1 : 0) && frames == 30) abort();
}

int main(void) {
    FILE* f = fopen("/assets/stub.txt", "r");
    if (!f) abort();
    fclose(f);
    f = fopen("/data/starts", "r");
    if (f) {
        if (fscanf(f, "%d", &starts) != 1) starts = 0;
        fclose(f);
    }
    starts++;
    f = fopen("/data/starts", "w");
    fprintf(f, "%d\n", starts);
    fclose(f);
    // Writing the file changes only the in-memory copy; syncfs with false pushes it to IndexedDB
    // asynchronously.
    EM_ASM(FS.syncfs(false, function (e) { if (e) console.error(e); }););
    SDL_Init(SDL_INIT_VIDEO);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    window = SDL_CreateWindow("stub", 0, 0, 540, 960, SDL_WINDOW_OPENGL);
    SDL_GL_CreateContext(window);
    // Zero fps means requestAnimationFrame pacing; the final 1 unwinds main here, so the return is
    // not reached.
    emscripten_set_main_loop(frame, 0, 1);
    return 0;
}
