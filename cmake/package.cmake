# SPDX-License-Identifier: GPL-2.0-or-later
# The Debian package, built by CPack from a Release build directory:
#   cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release \
#     -DPELOMIR_TESTS=OFF -DPELOMIR_BENCH=OFF
#   cmake --build build-release && (cd build-release && cpack -G DEB)
# It holds what `cmake --install` installs, under /usr, with stripped
# binaries and the library dependencies found by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME pelomir)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Pelomir developers")
set(CPACK_PACKAGE_CONTACT "${PELOMIR_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hangman word game with a Slovene interface")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PELOMIR_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# pelomir --speak loads speech-dispatcher's client library when asked for,
# so dpkg-shlibdeps does not see it; it talks to the speech service. On a
# Wayland desktop that leaves the title bar to the program (GNOME,
# weston), libdecor draws it only with a plugin, which libdecor merely
# recommends and minimal installs leave out.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "libspeechd2, libdecor-0-plugin-1-cairo | libdecor-0-plugin-1")
# KDE's Slovene word lists for pelomir --words.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "speech-dispatcher, kdeedu-kvtml-data")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Guess the hidden Slovene word or phrase letter by letter before the little
man walks to the gallows; during the first letters the vowels are not
allowed. A second player may enter a word of their own, which is kept in
the word file. The game comes with 201 built-in words and phrases and reads
word lists in UTF-8, ISO-8859-2, Windows-1250, code page 852 and the 7-bit
national variant.
.
The package also holds pelomir-replay, which plays the game on a simulated
machine from a key script, for tests and screenshots.")

set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/games_dir.cmake)

include(CPack)
