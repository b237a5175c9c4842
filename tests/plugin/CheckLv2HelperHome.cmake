# Runs the LV2 metadata helper, as the build does, on a copy of the LV2 plug-in with HOME,
# XDG_CONFIG_HOME and TMPDIR in a scratch folder. The helper must write the bundle's
# metadata and leave nothing behind: not in the home (the plug-in's settings, presets and
# favourites live there), nor in the temporary folder.
#
#   cmake -DHELPER=<juce_lv2_helper> -DPLUGIN=<libZarn.so> -DSCRATCH=<folder prefix> -P CheckLv2HelperHome.cmake

cmake_minimum_required(VERSION 3.22)

foreach(variable HELPER PLUGIN SCRATCH)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "${variable} is not set")
    endif()
endforeach()

string(RANDOM LENGTH 10 tag)
set(scratch "${SCRATCH}-${tag}")
file(MAKE_DIRECTORY "${scratch}/home" "${scratch}/tmp" "${scratch}/bundle")
file(COPY "${PLUGIN}" DESTINATION "${scratch}/bundle")
get_filename_component(library "${PLUGIN}" NAME)

execute_process(COMMAND ${CMAKE_COMMAND} -E env "HOME=${scratch}/home" "XDG_CONFIG_HOME=${scratch}/home/.config"
                        "TMPDIR=${scratch}/tmp" "${HELPER}" "${scratch}/bundle/${library}"
                RESULT_VARIABLE result
                OUTPUT_VARIABLE output
                ERROR_VARIABLE output)

set(wroteManifest FALSE)
if(EXISTS "${scratch}/bundle/manifest.ttl")
    set(wroteManifest TRUE)
endif()
file(GLOB_RECURSE leftInHome LIST_DIRECTORIES true "${scratch}/home/*")
file(GLOB_RECURSE leftInTemp LIST_DIRECTORIES true "${scratch}/tmp/*")
file(REMOVE_RECURSE "${scratch}")

if(NOT result EQUAL 0 OR NOT wroteManifest)
    message(FATAL_ERROR "the helper failed (${result}) or wrote no manifest:\n${output}")
endif()
if(leftInHome)
    message(FATAL_ERROR "the helper left files in the home:\n${leftInHome}")
endif()
if(leftInTemp)
    message(FATAL_ERROR "the helper left files in the temporary folder:\n${leftInTemp}")
endif()
message(STATUS "the helper wrote the metadata and left nothing behind")
