# JUCE 7.0.5's VST3 and LV2 wrappers are compiled from copies with a few mends, made by text
# replacements at configure time; all else is JUCE's. Each replacement must match exactly
# once, or the configure stops: another JUCE needs a look.
#
# VST3:
# - On Linux the wrapper serves the plug-in's windows through the host's run loop, which it
#   keeps in a multiset with one entry per open editor. When an editor closed, it erased its
#   run loop by value, and so every entry of a host that gives all its editors the same run
#   loop: the editors still open then painted nothing and answered nothing more.
# - A preset load in the editor left the host's values stale (below).
# - A host's state is checked whole before any of it is applied (plugin/WrapperStateChecks.h),
#   and setState answers kResultFalse for a state it refuses. The wrapper trusted the size of
#   its private data near the state's end (a damaged one made it read far outside the state),
#   and JUCE's ValueTree reader trusts every count inside that data.
# LV2:
# - The state string is read strictly (plugin/Lv2StateText.h) and checked whole; a damaged one
#   is refused with LV2_STATE_ERR_UNKNOWN. JUCE's reader allocated whatever its count said
#   (a count of -1 or 3000000000 threw std::bad_alloc through the host). A program number
#   outside the plug-in's programs is refused the same way.

get_target_property(juceModulePath juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
set(clientFolder ${juceModulePath}/juce_audio_plugin_client)

function(zarn_replace_once variable source from to)
    string(FIND "${${variable}}" "${from}" first)
    string(FIND "${${variable}}" "${from}" last REVERSE)
    if(first EQUAL -1 OR NOT first EQUAL last)
        message(FATAL_ERROR "The wrapper mend expects \"${from}\" once in ${source}")
    endif()
    string(REPLACE "${from}" "${to}" replaced "${${variable}}")
    set(${variable} "${replaced}" PARENT_SCOPE)
endfunction()

# The format's client unit becomes the mended wrapper, compiled in place of JUCE's.
function(zarn_use_mended_client format source wrapper)
    # The copy lives elsewhere, so its folder-relative includes name the module's folder.
    string(REPLACE "#include \"../utility/" "#include \"${clientFolder}/utility/" wrapper "${wrapper}")
    set(juceClient ${clientFolder}/juce_audio_plugin_client_${format}.cpp)
    set(mendedClient ${CMAKE_BINARY_DIR}/juce-mended/juce_audio_plugin_client_${format}.cpp)

    # Written only when it changes, so a configure does not rebuild the wrapper.
    set(existing "")
    if(EXISTS ${mendedClient})
        file(READ ${mendedClient} existing)
    endif()
    if(NOT existing STREQUAL wrapper)
        file(WRITE ${mendedClient} "${wrapper}")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})

    get_target_property(clientSources juce_audio_plugin_client_${format} INTERFACE_SOURCES)
    list(FIND clientSources ${juceClient} clientIndex)
    if(clientIndex EQUAL -1)
        message(FATAL_ERROR "The wrapper mend expects ${juceClient} among the ${format} client's sources")
    endif()
    list(REMOVE_AT clientSources ${clientIndex})
    list(APPEND clientSources ${mendedClient})
    set_property(TARGET juce_audio_plugin_client_${format} PROPERTY INTERFACE_SOURCES ${clientSources})
endfunction()

# The checks are declared without JUCE, so they come first.
set(stateChecksInclude "#include \"plugin/WrapperStateChecks.h\"\n")

#-------------------------------------------------------------------------------------------
set(vst3Source ${clientFolder}/VST3/juce_VST3_Wrapper.cpp)
file(READ ${vst3Source} vst3)
zarn_replace_once(vst3 ${vst3Source}
    "hostRunLoops.erase (runLoop);"
    "if (const auto found = hostRunLoops.find (runLoop); found != hostRunLoops.end()) hostRunLoops.erase (found);")
# A plug-in without a program parameter that reports a program change (its own preset load)
# left the host's values stale: only a host's own restore synced them. The copy then syncs
# the controller's values, which records no edit, and asks the host to re-read them.
zarn_replace_once(vst3 ${vst3Source}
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
zarn_replace_once(vst3 ${vst3Source}
    "    void loadStateData (const void* data, int size)
    {
       #if JUCE_VST3_CAN_REPLACE_VST2
        if (loadVST2CompatibleState ((const char*) data, size))
            return;
       #endif
        setStateInformation (data, size);
    }"
    "    // Whether the last state setState read was refused (and nothing of it applied).
    bool lastStateRefused = false;

    void loadStateData (const void* data, int size)
    {
       #if JUCE_VST3_CAN_REPLACE_VST2
        if (loadVST2CompatibleState ((const char*) data, size))
            return;
       #endif
        lastStateRefused = ! Quellmark::Plugin::isRestorableVst3State (data, (size_t) size);

        if (! lastStateRefused)
            setStateInformation (data, size);
    }")
zarn_replace_once(vst3 ${vst3Source}
    "        if (state->seek (0, IBStream::kIBSeekSet, nullptr) == kResultTrue)
        {
            if (! getHostType().isFruityLoops() && readFromMemoryStream (state))
                return kResultTrue;

            if (readFromUnknownStream (state))
                return kResultTrue;
        }"
    "        lastStateRefused = false;

        if (state->seek (0, IBStream::kIBSeekSet, nullptr) == kResultTrue)
        {
            if (! getHostType().isFruityLoops() && readFromMemoryStream (state))
                return lastStateRefused ? kResultFalse : kResultTrue;

            if (readFromUnknownStream (state))
                return lastStateRefused ? kResultFalse : kResultTrue;
        }")
zarn_use_mended_client(VST3 ${vst3Source} "${stateChecksInclude}${vst3}")

#-------------------------------------------------------------------------------------------
set(lv2Source ${clientFolder}/LV2/juce_LV2_Client.cpp)
file(READ ${lv2Source} lv2)
zarn_replace_once(lv2 ${lv2Source}
    "            const auto programIndex = readUnaligned<int32_t> (programData);
            processor->setCurrentProgram (programIndex);"
    "            const auto programIndex = readUnaligned<int32_t> (programData);

            if (! isPositiveAndBelow (programIndex, processor->getNumPrograms()))
                return LV2_STATE_ERR_UNKNOWN;

            processor->setCurrentProgram (programIndex);")
zarn_replace_once(lv2 ${lv2Source}
    "        String text (static_cast<const char*> (data), (size_t) size);
        MemoryBlock block;
        block.fromBase64Encoding (text);
        processor->setStateInformation (block.getData(), (int) block.getSize());"
    "        const auto blob = Quellmark::Plugin::readLv2State (static_cast<const char*> (data), size);

        if (! blob.has_value())
            return LV2_STATE_ERR_UNKNOWN;

        processor->setStateInformation (blob->data(), (int) blob->size());")
zarn_use_mended_client(LV2 ${lv2Source} "${stateChecksInclude}${lv2}")
