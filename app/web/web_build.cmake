# SPDX-License-Identifier: GPL-2.0-or-later
# What the web edition's build changes for every library (included by the
# top-level CMakeLists.txt under Emscripten): exceptions on, the standard
# library's two missing pieces put ahead of every file, no debug
# information, and the font and charset embedders built for the build
# machine itself.

# Debian's Emscripten runs its JavaScript optimizer on Node, which finds
# its acorn module only through NODE_PATH.
if(NOT DEFINED ENV{NODE_PATH} AND EXISTS /usr/share/nodejs/acorn)
  set(CMAKE_CXX_LINKER_LAUNCHER
      ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()

# The game ends through an exception (ProgramEnded), which Emscripten
# leaves out unless asked. libcxx_compat.h holds std::bit_cast and the
# shortest std::to_chars of a double, which the toolchain's libc++ lacks.
add_compile_options(-O2 -g0 -fexceptions
  "SHELL:-include ${PROJECT_SOURCE_DIR}/src/platform/web/libcxx_compat.h")

find_program(PELOMIR_HOST_CXX NAMES c++ g++ clang++ NO_CMAKE_FIND_ROOT_PATH
             REQUIRED)
set(PELOMIR_EMBED_FONT "${CMAKE_BINARY_DIR}/host/embed_font")
add_custom_command(
  OUTPUT "${PELOMIR_EMBED_FONT}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/host"
  COMMAND "${PELOMIR_HOST_CXX}" -std=c++20 -O2
          "${PROJECT_SOURCE_DIR}/tools/embed_font.cpp" -lz
          -o "${PELOMIR_EMBED_FONT}"
  DEPENDS "${PROJECT_SOURCE_DIR}/tools/embed_font.cpp"
  COMMENT "Building the font embedder for the build machine")
set(PELOMIR_EMBED_CHARSETS "${CMAKE_BINARY_DIR}/host/embed_charsets")
add_custom_command(
  OUTPUT "${PELOMIR_EMBED_CHARSETS}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/host"
  COMMAND "${PELOMIR_HOST_CXX}" -std=c++20 -O2
          "${PROJECT_SOURCE_DIR}/tools/embed_charsets.cpp"
          -o "${PELOMIR_EMBED_CHARSETS}"
  DEPENDS "${PROJECT_SOURCE_DIR}/tools/embed_charsets.cpp"
  COMMENT "Building the charset embedder for the build machine")
