#!/usr/bin/env bash
# Builds the page around the stand-in game into OUT (default build/web-stub).
set -euo pipefail
cd "$(dirname "$0")/../../.."
out="${1:-build/web-stub}"
prefix="${TOSSBALL_WEB_DEPS:-build/web-deps}/prefix"
export NODE_PATH=/usr/share/nodejs
mkdir -p "$out/stub-assets"
echo "stub" >"$out/stub-assets/stub.txt"
emcc -O2 tests/web/stub/stub.c -I"$prefix/include" "$prefix/lib/libSDL2.a" -o "$out/tossball.js" \
  -sENVIRONMENT=web -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2 -lidbfs.js -sALLOW_MEMORY_GROWTH \
  -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,addRunDependency,removeRunDependency \
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE='$autoResumeAudioContext,$dynCall' \
  --preload-file "$out/stub-assets@/assets"
python3 scripts/web-finish "$out"
