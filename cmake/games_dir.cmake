# SPDX-License-Identifier: GPL-2.0-or-later
# Run by CPack on its staging directory before it packs: Debian keeps the
# programs of a package in section games in /usr/games (the desktop's PATH
# has it), while `cmake --install` keeps them in bin/ of its prefix.
set(staged "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(IS_DIRECTORY "${staged}/bin")
  if(EXISTS "${staged}/games")
    message(FATAL_ERROR "${staged}/games exists already")
  endif()
  file(RENAME "${staged}/bin" "${staged}/games")
endif()
