// The engine's sound, pinned: six renders of one phrase (chords, steals, glide, a pitch
// bend and knob moves) through the whole engine, at 44.1 to 192 kHz, mono and stereo,
// in blocks of 64 to 256 samples, with the demanding and the plain patch of the engine
// benchmark. Each render's output bits are hashed and compared with the hash in
// golden/ReferenceRenders.txt, so a change that moves a single bit of the output shows.
//
// The renders run on every voice code path the processor has. The SSE2 path is the
// reference and must keep the golden hashes; another path may differ from it only by
// rounding: the difference stays below -100 dB relative to the render's RMS.
//
// The saw tables under the renders are built with the baseline FFT, so the hashes hold on
// every processor.
//
// The golden file is rewritten, never silently, by running this test with
// ZARN_REGENERATE_GOLDEN=1 in the environment (on the SSE2 path, whatever the processor);
// review why the sound changed first.

#include "EnginePatches.h"
#include "NamedRows.h"
#include "ScratchEngine.h"
#include "ScopedVoicePath.h"

#include "fft/RealFft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{

struct RenderRow
{
    const char* name;
    double rate;
    int channels;
    int block;
    bool demanding;
};

const RenderRow renderRows[] = {
    { "Demanding44k1StereoBlock64", 44100.0, 2, 64, true },
    { "Plain48kStereoBlock256", 48000.0, 2, 256, false },
    { "Demanding48kMonoBlock200", 48000.0, 1, 200, true },
    { "Plain96kMonoBlock128", 96000.0, 1, 128, false },
    { "Demanding96kStereoBlock256", 96000.0, 2, 256, true },
    { "Demanding192kStereoBlock96", 192000.0, 2, 96, true },
};

constexpr double phraseSeconds = 3.0;
constexpr int voices = 6; // fewer than the notes that overlap, so voices are stolen

// The phrase, in seconds: two four-note chords that overlap, a bend up and back, two
// single notes far apart, a three-note chord; knobs move halfway through.
struct PhraseEvent
{
    double time;
    enum Kind { on, off, bend, move } kind;
    int note;         // or the bend's 14-bit value
    int velocity;
    const char* record;
    float value;
};

const std::vector<PhraseEvent>& phrase()
{
    static const std::vector<PhraseEvent> events = [] {
        std::vector<PhraseEvent> e;
        for (int note : { 48, 52, 55, 59 }) e.push_back ({ 0.0, PhraseEvent::on, note, 100, nullptr, 0.0f });
        e.push_back ({ 0.4, PhraseEvent::bend, 12288, 0, nullptr, 0.0f });
        for (int note : { 53, 57, 60, 64 }) e.push_back ({ 0.6, PhraseEvent::on, note, 90, nullptr, 0.0f });
        for (int note : { 48, 52, 55, 59 }) e.push_back ({ 0.9, PhraseEvent::off, note, 0, nullptr, 0.0f });
        e.push_back ({ 1.0, PhraseEvent::bend, 8192, 0, nullptr, 0.0f });
        e.push_back ({ 1.2, PhraseEvent::on, 36, 127, nullptr, 0.0f });
        e.push_back ({ 1.25, PhraseEvent::on, 84, 40, nullptr, 0.0f });
        e.push_back ({ 1.5, PhraseEvent::move, 0, 0, "Emphasis_2", 0.4f });
        e.push_back ({ 1.5, PhraseEvent::move, 0, 0, "Drive_1", 0.5f });
        e.push_back ({ 1.5, PhraseEvent::move, 0, 0, "Frequency_3", 0.8f });
        for (int note : { 53, 57, 60, 64, 36, 84 }) e.push_back ({ 1.8, PhraseEvent::off, note, 0, nullptr, 0.0f });
        for (int note : { 45, 49, 52 }) e.push_back ({ 2.0, PhraseEvent::on, note, 110, nullptr, 0.0f });
        for (int note : { 45, 49, 52 }) e.push_back ({ 2.5, PhraseEvent::off, note, 0, nullptr, 0.0f });
        return e;
    }();
    return events;
}

struct Render
{
    std::vector<std::vector<float>> channels;
};

Render renderPhrase (const RenderRow& row)
{
    ScratchEngine scratch ("zarn-reference-render");
    auto& engine = *scratch.engine;
    const auto patch = row.demanding ? EnginePatches::demanding() : EnginePatches::plain();
    for (const auto& [name, value] : patch.values)
        engine.setParameterValue (engine.getParameterIndex (name), value);
    engine.setNumberOfVoices (voices);

    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add (row.channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
    EXPECT_TRUE (engine.setBusesLayout (layout));
    scratch.prepare (row.rate, row.block);

    const int total = (int) std::round (phraseSeconds * row.rate);
    Render render;
    render.channels.assign ((size_t) row.channels, {});
    juce::AudioBuffer<float> buffer (row.channels, row.block);
    juce::MidiBuffer midi;
    for (int start = 0; start < total; start += row.block)
    {
        const int length = std::min (row.block, total - start);
        midi.clear();
        for (const auto& event : phrase())
        {
            const int at = (int) std::round (event.time * row.rate) - start;
            if (at < 0 || at >= length)
                continue;
            switch (event.kind)
            {
                case PhraseEvent::on: midi.addEvent (juce::MidiMessage::noteOn (1, event.note, (juce::uint8) event.velocity), at); break;
                case PhraseEvent::off: midi.addEvent (juce::MidiMessage::noteOff (1, event.note), at); break;
                case PhraseEvent::bend: midi.addEvent (juce::MidiMessage::pitchWheel (1, event.note), at); break;
                case PhraseEvent::move: engine.setParameterValue (engine.getParameterIndex (event.record), event.value); break;
            }
        }
        buffer.setSize (row.channels, length, false, false, true);
        engine.processBlock (buffer, midi);
        for (int channel = 0; channel < row.channels; ++channel)
        {
            const float* samples = buffer.getReadPointer (channel);
            render.channels[(size_t) channel].insert (render.channels[(size_t) channel].end(), samples, samples + length);
        }
    }
    return render;
}

// FNV-1a over the bits of every sample, channel after channel.
std::uint64_t hashOf (const Render& render)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const auto& channel : render.channels)
        for (const float sample : channel)
        {
            std::uint32_t bits;
            std::memcpy (&bits, &sample, sizeof (bits));
            for (int byte = 0; byte < 4; ++byte)
            {
                hash ^= (bits >> (8 * byte)) & 0xFFu;
                hash *= 1099511628211ull;
            }
        }
    return hash;
}

double rmsOf (const Render& render)
{
    double sum = 0.0;
    std::size_t count = 0;
    for (const auto& channel : render.channels)
        for (const float sample : channel)
            sum += (double) sample * sample, ++count;
    return count > 0 ? std::sqrt (sum / (double) count) : 0.0;
}

std::string hexOf (std::uint64_t value)
{
    std::ostringstream text;
    text << std::hex << value;
    return text.str();
}

//==============================================================================
// golden/ReferenceRenders.txt: one "<row name> <hash in hex>" line per render.
juce::File goldenFile()
{
    return juce::File (ZARN_VOICE_GOLDEN_FOLDER).getChildFile ("ReferenceRenders.txt");
}

bool regenerating()
{
    const char* regenerate = std::getenv ("ZARN_REGENERATE_GOLDEN");
    return regenerate != nullptr && std::string (regenerate) == "1";
}

std::map<std::string, std::string> readGoldenHashes()
{
    std::map<std::string, std::string> hashes;
    juce::StringArray lines;
    lines.addLines (goldenFile().loadFileAsString());
    for (const auto& line : lines)
    {
        const auto fields = juce::StringArray::fromTokens (line, " ", "");
        if (fields.size() == 2)
            hashes[fields[0].toStdString()] = fields[1].toStdString();
    }
    return hashes;
}

void rewriteGoldenHashes()
{
    const ScopedVoicePath reference (VoiceRenderPath::sse2);
    juce::String text;
    for (const auto& row : renderRows)
        text << row.name << " " << hexOf (hashOf (renderPhrase (row))) << "\n";
    ASSERT_TRUE (goldenFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (goldenFile().replaceWithText (text, false, false, "\n"));
}

// The difference between two renders of one row in dB relative to the reference's RMS.
double differenceDecibels (const Render& render, const Render& reference)
{
    double difference = 0.0, signal = 0.0;
    for (size_t channel = 0; channel < reference.channels.size(); ++channel)
        for (size_t i = 0; i < reference.channels[channel].size(); ++i)
        {
            const double x = reference.channels[channel][i];
            const double d = (double) render.channels[channel][i] - x;
            difference += d * d;
            signal += x * x;
        }
    return difference == 0.0 ? -std::numeric_limits<double>::infinity() : 10.0 * std::log10 (difference / signal);
}

struct PathRow
{
    RenderRow render;
    VoiceRenderPath path;
};

std::vector<PathRow> pathRows()
{
    std::vector<PathRow> rows;
    for (const auto path : VoiceRenderPaths::all)
        for (const auto& row : renderRows)
            rows.push_back ({ row, path });
    return rows;
}

std::string pathRowName (const ::testing::TestParamInfo<PathRow>& info)
{
    return std::string (VoiceRenderPaths::getName (info.param.path)) + "_" + info.param.render.name;
}

class ReferenceRender : public ::testing::TestWithParam<PathRow>
{
protected:
    // The saw tables are built with the FFT, whose code path (and so the tables' last bits)
    // depends on the processor. The golden hashes pin the engine, so its tables are built
    // with the baseline FFT on every machine; this runs before the first voice exists.
    static void SetUpTestSuite() { ASSERT_TRUE (Quellmark::Fft::pinProcessorClass (Quellmark::Fft::ProcessorClassSSE2)); }
};

TEST_P (ReferenceRender, KeepsTheGoldenHashOnTheReferencePathAndRoundingDifferencesElsewhere)
{
    const auto& row = GetParam().render;
    if (regenerating())
    {
        static const bool rewritten = (rewriteGoldenHashes(), true);
        (void) rewritten;
        GTEST_SKIP() << "rewrote " << goldenFile().getFullPathName();
    }

    const ScopedVoicePath path (GetParam().path);
    if (! path.isRunning())
        GTEST_SKIP() << "this processor cannot run the " << VoiceRenderPaths::getName (GetParam().path) << " path";

    const auto render = renderPhrase (row);
    EXPECT_GT (rmsOf (render), 0.01) << "the phrase must sound";

    if (GetParam().path == VoiceRenderPath::sse2)
    {
        const auto golden = readGoldenHashes();
        const auto expected = golden.find (row.name);
        ASSERT_NE (expected, golden.end()) << "no hash for " << row.name << " in " << goldenFile().getFullPathName();
        EXPECT_EQ (hexOf (hashOf (render)), expected->second);
    }
    else
    {
        const auto reference = [&] {
            const ScopedVoicePath sse2 (VoiceRenderPath::sse2);
            return renderPhrase (row);
        }();
        EXPECT_LT (differenceDecibels (render, reference), -100.0);
    }
}

INSTANTIATE_TEST_SUITE_P (Rows, ReferenceRender, ::testing::ValuesIn (pathRows()), pathRowName);

} // namespace
