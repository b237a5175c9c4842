# Removes exactly the files an install wrote, as its manifest lists them, and then the bundle
# folders (Zarn.lv2, Zarn.vst3 and what is inside them) that this leaves empty. Folders that
# hold other things, or that the bundles were put in (~/.lv2, <prefix>/bin, ...), stay.
#
#   [DESTDIR=<stage>] cmake -DMANIFEST=<build>/install_manifest.txt -P Uninstall.cmake

cmake_minimum_required(VERSION 3.22)

if(NOT EXISTS "${MANIFEST}")
    message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} does not exist (install first)")
endif()

# The manifest names the files without the DESTDIR they were installed under.
file(STRINGS "${MANIFEST}" files)
list(TRANSFORM files PREPEND "$ENV{DESTDIR}")
set(bundleFolders "")
foreach(file IN LISTS files)
    if(EXISTS "${file}" OR IS_SYMLINK "${file}")
        message(STATUS "Removing ${file}")
        file(REMOVE "${file}")
    endif()
    if(file MATCHES "^(.*/Zarn\\.(lv2|vst3))/")
        set(bundle "${CMAKE_MATCH_1}")
        cmake_path(GET file PARENT_PATH folder)
        while(NOT folder STREQUAL bundle)
            list(APPEND bundleFolders "${folder}")
            cmake_path(GET folder PARENT_PATH folder)
        endwhile()
        list(APPEND bundleFolders "${bundle}")
    endif()
endforeach()

# Deepest first, so a folder is empty once its sub-folders are gone.
list(REMOVE_DUPLICATES bundleFolders)
list(SORT bundleFolders ORDER DESCENDING)
foreach(folder IN LISTS bundleFolders)
    file(GLOB remaining "${folder}/*" "${folder}/.*")
    if(IS_DIRECTORY "${folder}" AND remaining STREQUAL "")
        file(REMOVE_RECURSE "${folder}")
    endif()
endforeach()
