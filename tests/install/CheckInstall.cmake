# Installs the build into scratch folders as a musician or a package would and checks the tree:
# the bundles where hosts look for that prefix, the program as bin/zarn, a valid desktop entry
# that starts it, the icon, nothing else, an install manifest that lists exactly that, and an
# uninstall that removes it all. Leaves one system install in <SCRATCH>/lv2-host/usr for the
# plug-in host test to load the LV2 bundle from.
#
#   cmake -DBUILD=<tree> -DSCRATCH=<folder> -DLV2_BUNDLE=<built> -DVST3_BUNDLE=<built>
#         -DPROGRAM=<built> -DUNINSTALL=<Uninstall.cmake> -P CheckInstall.cmake

cmake_minimum_required(VERSION 3.22)

foreach(variable BUILD SCRATCH LV2_BUNDLE VST3_BUNDLE PROGRAM UNINSTALL)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "${variable} is not set")
    endif()
endforeach()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
set(failures "")

macro(fail message)
    list(APPEND failures "${case}: ${message}")
endmacro()

function(list_files root out)
    file(GLOB_RECURSE files LIST_DIRECTORIES false "${root}/*")
    list(SORT files)
    set(${out} "${files}" PARENT_SCOPE)
endfunction()

# What an install must write: each bundle's files below its folder, then the rest.
function(expected_files lv2Folder vst3Folder prefixOnDisk out)
    set(files "")
    foreach(pair "${LV2_BUNDLE}|${lv2Folder}" "${VST3_BUNDLE}|${vst3Folder}")
        string(REPLACE "|" ";" pair "${pair}")
        list(GET pair 0 bundle)
        list(GET pair 1 folder)
        cmake_path(GET bundle FILENAME bundleName)
        file(GLOB_RECURSE inside LIST_DIRECTORIES false RELATIVE "${bundle}" "${bundle}/*")
        foreach(file IN LISTS inside)
            list(APPEND files "${folder}/${bundleName}/${file}")
        endforeach()
    endforeach()
    list(APPEND files "${prefixOnDisk}/bin/zarn"
                      "${prefixOnDisk}/share/applications/zarn.desktop"
                      "${prefixOnDisk}/share/icons/hicolor/128x128/apps/zarn.png")
    list(SORT files)
    set(${out} "${files}" PARENT_SCOPE)
endfunction()

# case | root to check | HOME | DESTDIR | prefix | lv2 folder | vst3 folder | program's path in the entry
# A prefix of "~/.local" is given by no --prefix at all: the tree's own, looked up in the home
# of whoever installs (here another user than the one who configured the tree).
set(rows
    "system prefix|${SCRATCH}/system|${SCRATCH}/system/home||${SCRATCH}/system/opt/with space/usr|${SCRATCH}/system/opt/with space/usr/lib/lv2|${SCRATCH}/system/opt/with space/usr/lib/vst3|${SCRATCH}/system/opt/with space/usr/bin/zarn"
    "user prefix|${SCRATCH}/user|${SCRATCH}/user/home||${SCRATCH}/user/home/.local|${SCRATCH}/user/home/.lv2|${SCRATCH}/user/home/.vst3|${SCRATCH}/user/home/.local/bin/zarn"
    "the tree's prefix, another user|${SCRATCH}/other|${SCRATCH}/other/home||~/.local|${SCRATCH}/other/home/.lv2|${SCRATCH}/other/home/.vst3|${SCRATCH}/other/home/.local/bin/zarn"
    "package DESTDIR|${SCRATCH}/package|${SCRATCH}/package/home|${SCRATCH}/package/stage|/usr|${SCRATCH}/package/stage/usr/lib/lv2|${SCRATCH}/package/stage/usr/lib/vst3|/usr/bin/zarn")

file(REMOVE_RECURSE "${SCRATCH}")
set(manifest "${BUILD}/install_manifest_Zarn.txt")
file(STRINGS "${BUILD}/CMakeCache.txt" treePrefix REGEX "^CMAKE_INSTALL_PREFIX:")
string(REGEX REPLACE "^[^=]*=" "" treePrefix "${treePrefix}")

foreach(row IN LISTS rows)
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 case)
    list(GET row 1 root)
    list(GET row 2 home)
    list(GET row 3 destdir)
    list(GET row 4 prefix)
    list(GET row 5 lv2Folder)
    list(GET row 6 vst3Folder)
    list(GET row 7 execPath)
    file(MAKE_DIRECTORY "${home}")

    set(prefixOption --prefix "${prefix}")
    if(prefix STREQUAL "~/.local")
        if(NOT treePrefix STREQUAL "~/.local")
            message(STATUS "${case}: skipped, the tree was configured with the prefix ${treePrefix}")
            continue()
        endif()
        set(prefixOption "")
        set(prefix "${home}/.local")
    endif()

    # The component's own manifest: install_manifest.txt stays the musician's, for uninstall.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env "HOME=${home}" "DESTDIR=${destdir}"
                            ${CMAKE_COMMAND} --install "${BUILD}" ${prefixOption} --component Zarn
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${case}: cmake --install failed:\n${output}")
    endif()

    expected_files("${lv2Folder}" "${vst3Folder}" "${destdir}${prefix}" expected)
    list_files("${root}" installed)
    if(NOT installed STREQUAL expected)
        fail("installed\n  ${installed}\nexpected\n  ${expected}")
    endif()
    # The manifest names the files as they will be found, without DESTDIR.
    file(STRINGS "${manifest}" listed)
    list(TRANSFORM listed PREPEND "${destdir}")
    list(SORT listed)
    if(NOT listed STREQUAL expected)
        fail("the manifest lists\n  ${listed}")
    endif()

    set(prefixOnDisk "${destdir}${prefix}")
    file(SHA256 "${PROGRAM}" built)
    file(SHA256 "${prefixOnDisk}/bin/zarn" copied)
    if(NOT built STREQUAL copied)
        fail("bin/zarn is not the built program")
    endif()
    execute_process(COMMAND test -x "${prefixOnDisk}/bin/zarn" RESULT_VARIABLE notExecutable)
    if(NOT notExecutable EQUAL 0)
        fail("bin/zarn is not executable")
    endif()
    foreach(bundle LV2_BUNDLE VST3_BUNDLE)
        file(GLOB_RECURSE libraries "${${bundle}}/*.so")
        foreach(library IN LISTS libraries)
            file(RELATIVE_PATH inside "${${bundle}}/.." "${library}")
            set(folder "${lv2Folder}")
            if(bundle STREQUAL "VST3_BUNDLE")
                set(folder "${vst3Folder}")
            endif()
            file(SHA256 "${library}" built)
            file(SHA256 "${folder}/${inside}" copied)
            if(NOT built STREQUAL copied)
                fail("${inside} is not the built one")
            endif()
        endforeach()
    endforeach()

    set(entry "${prefixOnDisk}/share/applications/zarn.desktop")
    execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} "${entry}" RESULT_VARIABLE invalid OUTPUT_VARIABLE complaints ERROR_VARIABLE complaints)
    if(NOT invalid EQUAL 0 OR NOT complaints STREQUAL "")
        fail("desktop-file-validate: ${complaints}")
    endif()
    file(STRINGS "${entry}" execLine REGEX "^Exec=")
    if(NOT execLine STREQUAL "Exec=\"${execPath}\"")
        fail("the entry starts ${execLine}, not ${execPath}")
    endif()
    file(STRINGS "${entry}" iconLine REGEX "^Icon=")
    if(NOT iconLine STREQUAL "Icon=zarn")
        fail("the entry's icon is ${iconLine}")
    endif()

    # A PNG of 128 x 128: the signature, then IHDR's width and height.
    file(READ "${prefixOnDisk}/share/icons/hicolor/128x128/apps/zarn.png" header LIMIT 24 HEX)
    if(NOT header STREQUAL "89504e470d0a1a0a0000000d494844520000008000000080")
        fail("the icon is no 128 x 128 PNG (${header})")
    endif()

    execute_process(COMMAND ${CMAKE_COMMAND} -E env "DESTDIR=${destdir}" ${CMAKE_COMMAND} -DMANIFEST=${manifest} -P "${UNINSTALL}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        fail("uninstall failed:\n${output}")
    endif()
    list_files("${root}" left)
    if(left)
        fail("uninstall left\n  ${left}")
    endif()
    foreach(bundle "${lv2Folder}/Zarn.lv2" "${vst3Folder}/Zarn.vst3")
        if(EXISTS "${bundle}")
            fail("uninstall left the folder ${bundle}")
        endif()
    endforeach()
    if(NOT IS_DIRECTORY "${lv2Folder}" OR NOT IS_DIRECTORY "${prefixOnDisk}/bin")
        fail("uninstall removed the folders the files were put in")
    endif()
endforeach()

if(failures)
    string(REPLACE ";" "\n" failures "${failures}")
    message(FATAL_ERROR "${failures}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${SCRATCH}/lv2-host/usr" --component Zarn
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the install for the plug-in host test failed")
endif()
message(STATUS "install trees as expected; the host test's install is in ${SCRATCH}/lv2-host/usr")
