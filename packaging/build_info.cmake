# Writes the build's commit into a source file, at every build; the file is rewritten only when
# the commit changed, so a build on the same commit recompiles nothing.
#   cmake -DSOURCE_DIR=... -DOUTPUT=... [-DCOMMIT=...] -P build_info.cmake
# Without git, or outside a checkout (a source tarball), the commit is "unknown"; packagers who
# know it pass -DTOSSBALL_COMMIT=... to the configure step, which arrives here as COMMIT.
if(NOT COMMIT)
  set(COMMIT "unknown")
  find_program(GIT_EXECUTABLE git)
  if(GIT_EXECUTABLE AND EXISTS "${SOURCE_DIR}/.git")
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" describe --always --dirty --abbrev=10
                    OUTPUT_VARIABLE described RESULT_VARIABLE failed ERROR_QUIET
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT failed AND described)
      set(COMMIT "${described}")
    endif()
  endif()
endif()
set(text "// Made by packaging/build_info.cmake at build time; not a source file.\n")
string(APPEND text "namespace app {\nconst char* build_commit() {\n    return \"${COMMIT}\";\n}\n} // namespace app\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
