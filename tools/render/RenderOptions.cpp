/*
 * Turns the renderer's command-line arguments into a RenderOptions value, checking the format and
 * range of each value. Options that take a value consume the next argument, --help returns at
 * once, and every argument that does not start with -- is collected as a file name. Exactly two
 * names must remain, the input and the output, both resolved against the working directory. The
 * first error stops parsing with a one-line message and no options.
 */
#include "RenderOptions.h"

#include "common/StateBlob.h"

namespace
{
bool parseNumber (const juce::String& text, double& value)
{
    const auto trimmed = text.trim();
    // Only digits, signs, decimal points and exponent letters reach the conversion, and its result
    // must be finite.
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789+-.eE"))
        return false;
    value = Quellmark::Misc::readStateNumber (trimmed);
    return std::isfinite (value);
}

std::nullopt_t fail (juce::String& error, const juce::String& text)
{
    error = text;
    return std::nullopt;
}

bool parseInteger (const juce::String& text, int& value)
{
    const auto trimmed = text.trim();
    // At most nine digits keep the value below 10^9, inside an int, so getIntValue cannot
    // overflow; signs are refused.
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789") || trimmed.length() > 9)
        return false;
    value = trimmed.getIntValue();
    return true;
}
} // namespace

juce::String getRenderUsage()
{
    return "usage: zarn-render [--rate HZ] [--block N] [--voices N] [--state FILE] "
           "[--set Name=value]... [--tail SECONDS] [--bench] input.mid output.wav";
}

std::optional<RenderOptions> parseRenderOptions (const juce::StringArray& arguments, juce::String& error)
{
    RenderOptions options;
    juce::StringArray files;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        // Arguments after --help are not read, so their errors go unreported.
        if (argument == "--help" || argument == "-h")
        {
            options.help = true;
            return options;
        }
        if (argument == "--bench")
        {
            options.bench = true;
            continue;
        }
        // A lone "-" or "-x" other than -h counts as a file name.
        if (! argument.startsWith ("--"))
        {
            files.add (argument);
            continue;
        }
        if (i + 1 >= arguments.size())
            return fail (error, argument + " needs a value");
        // The value is consumed even when it starts with --, so "--tail --bench" fails as a bad
        // number rather than a missing value.
        const auto value = arguments[++i];
        double number = 0.0;
        int integer = 0;
        if (argument == "--rate")
        {
            if (! parseNumber (value, number) || number < 8000.0 || number > 768000.0)
                return fail (error, "--rate takes a sample rate from 8000 to 768000 Hz, not \"" + value + "\"");
            options.sampleRate = number;
        }
        else if (argument == "--block")
        {
            if (! parseInteger (value, integer) || integer < 1 || integer > 65536)
                return fail (error, "--block takes a block size from 1 to 65536, not \"" + value + "\"");
            options.blockSize = integer;
        }
        else if (argument == "--voices")
        {
            if (! parseInteger (value, integer) || integer < 1 || integer > 100)
                return fail (error, "--voices takes a number of voices from 1 to 100, not \"" + value + "\"");
            options.voices = integer;
        }
        else if (argument == "--tail")
        {
            if (! parseNumber (value, number) || number < 0.0 || number > 3600.0)
                return fail (error, "--tail takes seconds from 0 to 3600, not \"" + value + "\"");
            options.tailSeconds = number;
        }
        else if (argument == "--state")
            options.stateFile = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (argument == "--set")
        {
            // The name runs up to the first "=", the value text after it, so "Gain=0.5=1" leaves
            // "0.5=1", which parseNumber refuses.
            const auto name = value.upToFirstOccurrenceOf ("=", false, false).trim();
            const auto text = value.fromFirstOccurrenceOf ("=", false, false);
            // Without "=" the name would be the whole argument, so the check for "=" is needed.
            if (name.isEmpty() || ! value.contains ("="))
                return fail (error, "--set takes Name=value, not \"" + value + "\"");
            if (! parseNumber (text, number) || number < 0.0 || number > 1.0)
                return fail (error, "--set " + name + ": the value must be a number from 0 to 1, not \"" + text + "\"");
            // Repeated names are all kept, in the order given.
            options.parameterValues.emplace_back (name, (float) number);
        }
        else
            return fail (error, "unknown option " + argument);
    }

    // Fewer or more than two file names return the usage line as the error.
    if (files.size() != 2)
        return fail (error, getRenderUsage());
    options.input = juce::File::getCurrentWorkingDirectory().getChildFile (files[0]);
    options.output = juce::File::getCurrentWorkingDirectory().getChildFile (files[1]);
    return options;
}
