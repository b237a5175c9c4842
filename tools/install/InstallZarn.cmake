# Run by cmake --install (see CMakeLists.txt beside it, which sets the ZARN_* inputs).
#
# Hosts scan ~/.lv2 and ~/.vst3 for a user's plug-ins and <prefix>/lib/lv2 and <prefix>/lib/vst3
# for the system's, so a user's prefix (~/.local) puts the bundles in the home folder.
# file(INSTALL) puts DESTDIR in front of every destination and lists what it writes in the
# install manifest.

# A prefix under "~" is the home of whoever installs now, not of whoever configured the tree.
if(CMAKE_INSTALL_PREFIX MATCHES "^~(/.*)?$")
    if("$ENV{HOME}" STREQUAL "")
        message(FATAL_ERROR "The install prefix ${CMAKE_INSTALL_PREFIX} names a home folder, but HOME is not set")
    endif()
    string(REGEX REPLACE "^~" "$ENV{HOME}" CMAKE_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
endif()

cmake_path(SET prefix NORMALIZE "${CMAKE_INSTALL_PREFIX}/")
cmake_path(SET userPrefix NORMALIZE "$ENV{HOME}/.local/")
if(NOT "$ENV{HOME}" STREQUAL "" AND prefix STREQUAL userPrefix)
    set(pluginRoot "$ENV{HOME}")
    set(lv2Folder "${pluginRoot}/.lv2")
    set(vst3Folder "${pluginRoot}/.vst3")
else()
    set(lv2Folder "${CMAKE_INSTALL_PREFIX}/lib/lv2")
    set(vst3Folder "${CMAKE_INSTALL_PREFIX}/lib/vst3")
endif()

file(INSTALL DESTINATION "${lv2Folder}" TYPE DIRECTORY USE_SOURCE_PERMISSIONS FILES "${ZARN_LV2_BUNDLE}")
file(INSTALL DESTINATION "${vst3Folder}" TYPE DIRECTORY USE_SOURCE_PERMISSIONS FILES "${ZARN_VST3_BUNDLE}")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/bin" TYPE PROGRAM RENAME zarn FILES "${ZARN_PROGRAM}")

# The menu entry starts the program by its full path: ~/.local/bin need not be on the PATH of
# the desktop session. Quoted as the desktop entry rules ask (\, ", ` and $ escaped inside the
# quotes, then \ once more for the string; % doubled).
set(exec "${CMAKE_INSTALL_PREFIX}/bin/zarn")
string(REPLACE "\\" "\\\\\\\\" exec "${exec}")
foreach(character "\"" "`" "$")
    string(REPLACE "${character}" "\\\\${character}" exec "${exec}")
endforeach()
string(REPLACE "%" "%%" exec "${exec}")
set(ZARN_EXEC "\"${exec}\"")
configure_file("${ZARN_DESKTOP_TEMPLATE}" "${ZARN_DESKTOP_STAGING}/zarn.desktop" @ONLY)

file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE FILES "${ZARN_DESKTOP_STAGING}/zarn.desktop")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/icons/hicolor/128x128/apps" TYPE FILE FILES "${ZARN_ICON}")
