#pragma once

namespace Quellmark::Parameter
{

// The setter a parameter record owns: takes the record's normalized value (0..1, or
// whatever finite value was stored) and hands it, converted, to whatever uses it.
// Runs on the thread that set the value, the audio thread included, so it must not
// allocate, block or do I/O.
class SetValueFunctor
{
public:
    virtual ~SetValueFunctor() = default;

    virtual void call (float normalizedValue) = 0;
};

} // namespace Quellmark::Parameter
