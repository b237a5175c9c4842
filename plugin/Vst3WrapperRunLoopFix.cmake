# JUCE 7.0.5's VST3 wrapper on Linux serves the plug-in's windows through the host's run
# loop, which it keeps in a multiset with one entry per open editor. When an editor closes,
# it erases its run loop by value, and so every entry of a host that gives all its editors
# the same run loop: the editors still open then paint nothing and answer nothing more.
# The wrapper is compiled from a copy that erases that one entry and syncs the host's values
# after a preset load (below); all else is JUCE's.

get_target_property(juceModulePath juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
set(clientFolder ${juceModulePath}/juce_audio_plugin_client)
set(juceVst3Client ${clientFolder}/juce_audio_plugin_client_VST3.cpp)
set(juceVst3Wrapper ${clientFolder}/VST3/juce_VST3_Wrapper.cpp)
set(mendedVst3Client ${CMAKE_BINARY_DIR}/juce-mended/juce_audio_plugin_client_VST3.cpp)

# Each replacement must match exactly once, or the build stops: another JUCE needs a look.
function(zarn_replace_once variable from to)
    string(FIND "${${variable}}" "${from}" first)
    string(FIND "${${variable}}" "${from}" last REVERSE)
    if(first EQUAL -1 OR NOT first EQUAL last)
        message(FATAL_ERROR "The VST3 wrapper mend expects \"${from}\" once in ${juceVst3Wrapper}")
    endif()
    string(REPLACE "${from}" "${to}" replaced "${${variable}}")
    set(${variable} "${replaced}" PARENT_SCOPE)
endfunction()

file(READ ${juceVst3Wrapper} wrapper)
zarn_replace_once(wrapper
    "hostRunLoops.erase (runLoop);"
    "if (const auto found = hostRunLoops.find (runLoop); found != hostRunLoops.end()) hostRunLoops.erase (found);")
# A plug-in without a program parameter that reports a program change (its own preset load)
# left the host's values stale: only a host's own restore synced them. The copy then syncs
# the controller's values, which records no edit, and asks the host to re-read them.
zarn_replace_once(wrapper
    "        if (details.nonParameterStateChanged)
            flags |= pluginShouldBeMarkedDirtyFlag;"
    "        if (details.programChanged && getPluginInstance() != nullptr
            && audioProcessor->getParamForVSTParamID (audioProcessor->getProgramParamID()) == nullptr
            && MessageManager::getInstance()->isThisTheMessageThread())
        {
            for (auto vstParamId : audioProcessor->getParamIDs())
                EditController::setParamNormalized (vstParamId, (double) audioProcessor->getParamForVSTParamID (vstParamId)->getValue());

            flags |= Vst::kParamValuesChanged;
        }

        if (details.nonParameterStateChanged)
            flags |= pluginShouldBeMarkedDirtyFlag;")
# The copy lives elsewhere, so its folder-relative includes name the module's folder.
string(REPLACE "#include \"../utility/" "#include \"${clientFolder}/utility/" wrapper "${wrapper}")

# Written only when it changes, so a configure does not rebuild the wrapper.
set(existing "")
if(EXISTS ${mendedVst3Client})
    file(READ ${mendedVst3Client} existing)
endif()
if(NOT existing STREQUAL wrapper)
    file(WRITE ${mendedVst3Client} "${wrapper}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${juceVst3Wrapper})

get_target_property(clientSources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
list(FIND clientSources ${juceVst3Client} clientIndex)
if(clientIndex EQUAL -1)
    message(FATAL_ERROR "The VST3 wrapper mend expects ${juceVst3Client} among the VST3 client's sources")
endif()
list(REMOVE_AT clientSources ${clientIndex})
list(APPEND clientSources ${mendedVst3Client})
set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES ${clientSources})
