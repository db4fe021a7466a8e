# Where an installed Nightfold lives, from GNUInstallDirs. Two layouts:
#   the default          bin/nightfold, share/nightfold/nightfold.pak
#   NIGHTFOLD_GAMES_LAYOUT=ON, the FHS games layout that Debian's games use:
#                        games/nightfold, share/games/nightfold/nightfold.pak
# The player's program and the makers' tools (nightfold-save, nightfold-content) are separate
# install components, "game" and "tools", so a package can ship them apart:
#   cmake --install build/default --prefix PREFIX --strip --component game
include(GNUInstallDirs)

option(NIGHTFOLD_GAMES_LAYOUT "Install the game into games/ and its data into share/games/ (FHS games layout)" OFF)
if(NIGHTFOLD_GAMES_LAYOUT)
    set(NIGHTFOLD_INSTALL_BINDIR games)
    set(NIGHTFOLD_INSTALL_DATADIR ${CMAKE_INSTALL_DATAROOTDIR}/games/nightfold)
else()
    set(NIGHTFOLD_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
    set(NIGHTFOLD_INSTALL_DATADIR ${CMAKE_INSTALL_DATAROOTDIR}/nightfold)
endif()
# The tools are for makers: on PATH as ordinary commands, in either layout.
set(NIGHTFOLD_INSTALL_TOOLSDIR ${CMAKE_INSTALL_BINDIR})

# What the game compiles in to find its package once installed: the data folder's path from the
# executable's folder (so an installed tree still works when moved or unpacked elsewhere, as
# `dpkg -x` does) and the data folder's absolute path under the prefix.
cmake_path(ABSOLUTE_PATH NIGHTFOLD_INSTALL_BINDIR BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX}
           NORMALIZE OUTPUT_VARIABLE NIGHTFOLD_INSTALL_FULL_BINDIR)
cmake_path(ABSOLUTE_PATH NIGHTFOLD_INSTALL_DATADIR BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX}
           NORMALIZE OUTPUT_VARIABLE NIGHTFOLD_INSTALL_FULL_DATADIR)
file(RELATIVE_PATH NIGHTFOLD_BIN_TO_DATADIR ${NIGHTFOLD_INSTALL_FULL_BINDIR} ${NIGHTFOLD_INSTALL_FULL_DATADIR})
