#pragma once

// libjack prints its errors on stderr unless the program hands it a function of its own;
// JUCE hands it one (quiet outside debug builds) only once a JACK device opened. Until then
// every look for a JACK server that is not running would print four lines of libjack's. This
// quiets them from the start, as JUCE does later: the program says in its own words which
// device is missing. Does nothing where libjack is not installed. Call before JACK is used.
void quietJackLibraryMessages();
