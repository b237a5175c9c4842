# Checks a plug-in binary's dynamic symbol table: it may define the plug-in format's entry
# points, the linker's end-of-data markers and the C++ standard library's template instances (which the compiler exports
# whatever the visibility), nothing else. Anything of ours or of a library linked in
# statically would be shared with every other plug-in a host loads into one namespace.
#
#   cmake -DNM=<nm> -DLIBRARY=<file> -DENTRY_POINTS=<name,name,...> -P CheckPluginExports.cmake

cmake_minimum_required(VERSION 3.22)

foreach(variable NM LIBRARY ENTRY_POINTS)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "${variable} is not set")
    endif()
endforeach()

execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE table
                ERROR_VARIABLE errors
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${LIBRARY}: ${errors}")
endif()

string(REPLACE "," ";" entryPoints "${ENTRY_POINTS}")
string(REPLACE "\n" ";" lines "${table}")
set(found "")
set(unexpected "")

foreach(line IN LISTS lines)
    # "<address> <type> <name>"
    if(NOT line MATCHES "^[0-9a-fA-F]* *[A-Za-z] (.+)$")
        continue()
    endif()
    set(name "${CMAKE_MATCH_1}")

    if(name IN_LIST entryPoints)
        list(APPEND found "${name}")
    # The linker's own markers of the data's end: GNU ld exports them from a library linked
    # against one that exports them (Debian's libxcb does). Addresses, no code or data of ours.
    elseif(name MATCHES "^(__bss_start|_edata|_end)$")
    # std:: and __gnu_cxx:: names: functions, const members, local statics, type info.
    elseif(NOT name MATCHES "^_Z(Z?NK?|T[ISV])?(St|9__gnu_cxx)")
        list(APPEND unexpected "${name}")
    endif()
endforeach()

foreach(entryPoint IN LISTS entryPoints)
    if(NOT entryPoint IN_LIST found)
        message(FATAL_ERROR "${LIBRARY} does not export ${entryPoint}")
    endif()
endforeach()

list(LENGTH unexpected count)
if(count GREATER 0)
    list(JOIN unexpected "\n  " shown)
    message(FATAL_ERROR "${LIBRARY} exports ${count} symbols it must keep to itself:\n  ${shown}")
endif()

message(STATUS "${LIBRARY}: only entry points and standard-library instances exported")
