# The browser build (emcmake cmake ... -DTOSSBALL_WEB_NODE=OFF|ON): the libraries come from the
# prefix scripts/install-web-deps builds, passed by path (emscripten's own ports would be fetched
# from the internet), under the names the native build finds them by.
set(TOSSBALL_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps" CACHE PATH "Folder of the browser build's libraries (scripts/install-web-deps)")
option(TOSSBALL_WEB_NODE "Browser build: the headless game and the test suites for node, instead of the page" OFF)
set(TOSSBALL_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Where the page (and node/ for the node build) is written")

set(web_prefix "${TOSSBALL_WEB_DEPS}/prefix")
if(NOT EXISTS "${TOSSBALL_WEB_DEPS}/STAMP")
  message(FATAL_ERROR "no browser libraries in ${TOSSBALL_WEB_DEPS}: run scripts/install-web-deps (make web does)")
endif()

# No threads in the browser build: the game has a form without them (see ARCHITECTURE.md).
add_library(Threads::Threads INTERFACE IMPORTED)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${web_prefix}/include")
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 INTERFACE "${web_prefix}/include")
set(BULLET_INCLUDE_DIRS "${web_prefix}/include/bullet")
set(BULLET_LIBRARIES "${web_prefix}/lib/libBulletDynamics.a" "${web_prefix}/lib/libBulletCollision.a"
                     "${web_prefix}/lib/libLinearMath.a")

# -O2: as fast as -O3 here and a little smaller; -Oz halves the speed for a sixth less wasm.
string(REPLACE "-O3" "-O2" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")

# glm and the other header-only libraries, for every target.
target_include_directories(tossball_options SYSTEM INTERFACE "${web_prefix}/include")
# The game catches exceptions (bad scripts, saves, a failed routine); the frozen cache has
# emscripten's JS exceptions only.
target_compile_options(tossball_options INTERFACE -fexceptions -sDISABLE_EXCEPTION_CATCHING=0
  # libc++ 13 has coroutines under std::experimental only (see platform/core/compat.h).
  -Wno-deprecated-experimental-coroutine)
target_link_options(tossball_options INTERFACE -fexceptions -sDISABLE_EXCEPTION_CATCHING=0
  -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=1048576)

if(TOSSBALL_WEB_NODE)
  # The headless game only: no window in node.
  set(TOSSBALL_DESKTOP OFF CACHE BOOL "" FORCE)
else()
  set(TOSSBALL_TESTS OFF CACHE BOOL "" FORCE)
  add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
  target_include_directories(PkgConfig::SDL2 INTERFACE "${web_prefix}/include" "${web_prefix}/include/SDL2"
                                                       "${web_prefix}/include/freetype2")
  target_link_libraries(PkgConfig::SDL2 INTERFACE
    "${web_prefix}/lib/libSDL2_mixer.a" "${web_prefix}/lib/libSDL2_ttf.a" "${web_prefix}/lib/libSDL2_image.a"
    "${web_prefix}/lib/libfreetype.a" "${web_prefix}/lib/libSDL2.a")
  target_link_options(PkgConfig::SDL2 INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -lGL)
  set(SDL2_FOUND ON)
endif()

if(TOSSBALL_TESTS)
  foreach(lib gtest gtest_main gmock)
    add_library(GTest::${lib} STATIC IMPORTED)
    set_target_properties(GTest::${lib} PROPERTIES IMPORTED_LOCATION "${web_prefix}/lib/lib${lib}.a"
                                                   INTERFACE_INCLUDE_DIRECTORIES "${web_prefix}/include")
  endforeach()
  set(GTest_FOUND ON)
endif()

# The command node runs a build with: emscripten 3.1.6's loader predates node 20's fetch.
set(TOSSBALL_NODE node --no-experimental-fetch)

# The page's and the node build's link of the game (called once the tossball target exists).
function(tossball_web_link target)
  if(TOSSBALL_WEB_NODE)
    # The process's environment is the game's (its data folder follows HOME, XDG_DATA_HOME,
    # TOSSBALL_DATA_DIR as on the desktop); the real file system; the exit code is main's.
    target_link_options(${target} PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
      "--pre-js=${CMAKE_SOURCE_DIR}/cmake/node-env.js")
    set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${TOSSBALL_WEB_OUT}/node")
  else()
    target_link_options(${target} PRIVATE -sENVIRONMENT=web -lidbfs.js
      "-sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,addRunDependency,removeRunDependency"
      # The page's entry points (src/app/web_api.cpp), which nothing in the game calls.
      "-sEXPORTED_FUNCTIONS=_main,_tossball_dump,_tossball_controls,_tossball_page_hidden,_tossball_page_shown"
      # From a file: the names' dollar signs would meet the shell otherwise.
      "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web-library-funcs.json"
      "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
      # The letters' face, where the window looks for it (platform/desktop/text_atlas.cpp).
      "--preload-file=${TOSSBALL_WEB_FONT}@/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"
      "--exclude-file=*README.md")
    set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${TOSSBALL_WEB_OUT}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${TOSSBALL_WEB_FONT}")
  endif()
endfunction()

# The page's font: the face the window opens first, cut down to the letters a player meets (Latin
# with its accents, punctuation, the euro, arrows and the few symbols the game's texts use; the
# same list as scripts/web-fonts), when fonttools is at hand; the whole face otherwise. Only that
# face is packed: the window takes the first font it finds.
set(TOSSBALL_WEB_FONT_SOURCE "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf")
set(TOSSBALL_WEB_FONT "${CMAKE_BINARY_DIR}/fonts/Comfortaa-Bold.ttf")
function(tossball_web_page_files target)
  if(TOSSBALL_WEB_NODE)
    return()
  endif()
  find_program(PYFTSUBSET pyftsubset)
  if(NOT PYFTSUBSET)
    # Debian's python3-fonttools has the module without the command.
    foreach(python /usr/bin/python3 python3)
      execute_process(COMMAND ${python} -c "import fontTools.subset" RESULT_VARIABLE no_fonttools
                      OUTPUT_QUIET ERROR_QUIET)
      if(no_fonttools EQUAL 0)
        set(PYFTSUBSET ${python} -m fontTools.subset)
        break()
      endif()
    endforeach()
  endif()
  if(PYFTSUBSET)
    add_custom_command(OUTPUT "${TOSSBALL_WEB_FONT}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/fonts"
      COMMAND ${PYFTSUBSET} "${TOSSBALL_WEB_FONT_SOURCE}" "--output-file=${TOSSBALL_WEB_FONT}"
              "--unicodes=U+0020-007E,U+00A0-017F,U+2010-2027,U+2030-203A,U+20AC,U+2122,U+2190-2193,U+2212,U+2299,U+FFFD"
              --layout-features=kern --no-hinting --desubroutinize
      DEPENDS "${TOSSBALL_WEB_FONT_SOURCE}" VERBATIM)
  else()
    message(STATUS "pyftsubset not found: the page packs the whole font")
    add_custom_command(OUTPUT "${TOSSBALL_WEB_FONT}"
      COMMAND ${CMAKE_COMMAND} -E copy "${TOSSBALL_WEB_FONT_SOURCE}" "${TOSSBALL_WEB_FONT}"
      DEPENDS "${TOSSBALL_WEB_FONT_SOURCE}" VERBATIM)
  endif()
  add_custom_target(${target}_font DEPENDS "${TOSSBALL_WEB_FONT}")
  add_dependencies(${target} ${target}_font)
endfunction()
