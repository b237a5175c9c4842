#pragma once

#include "common/SetValueFunctor.h"

#include <memory>

namespace Quellmark::Parameter
{

// A setter that converts the normalized value and calls one member function of a
// target object (a sound, a voice controller or the engine). The target is not owned
// and must outlive the adaptor.
template <typename Target, typename Value>
class AudioEngineAdaptor final : public SetValueFunctor
{
public:
    using Setter = void (Target::*) (Value);
    using Converter = Value (*) (float);

    AudioEngineAdaptor (Target& targetToUse, Setter setterToUse, Converter converterToUse) noexcept
        : target (targetToUse), setter (setterToUse), converter (converterToUse)
    {
    }

    void call (float normalizedValue) override
    {
        (target.*setter) (converter (normalizedValue));
    }

private:
    Target& target;
    const Setter setter;
    const Converter converter;
};

// Spares the caller the template arguments: makeAudioEngineAdaptor (sound, &Sound::setTune, toTuneSemitones).
template <typename Target, typename Value>
std::unique_ptr<SetValueFunctor> makeAudioEngineAdaptor (Target& target,
                                                         void (Target::*setter) (Value),
                                                         Value (*converter) (float))
{
    return std::make_unique<AudioEngineAdaptor<Target, Value>> (target, setter, converter);
}

} // namespace Quellmark::Parameter
