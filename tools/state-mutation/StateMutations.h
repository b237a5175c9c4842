#pragma once

// Damaged copies of a plug-in's saved state, each made again from the same seed and index:
// what a host may hand back after a disk, a transfer or an editor got at its project file.
//
// The generic kinds work on any bytes (flipped bits, truncation, two states spliced, runs of
// random bytes, random data); a format adds kinds that aim at its byte counts, which are the
// parts a reader has to trust least. Plain C++, no JUCE: the LV2 host links none.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace Quellmark::StateMutation
{

using Bytes = std::vector<unsigned char>;
using Random = std::mt19937_64;

struct MutationKind
{
    std::string name;
    std::function<Bytes (Random&)> make;
};

struct Mutation
{
    std::string kind;
    Bytes bytes;
};

// Flips one bit, a few bits, cuts the state short, splices it with another state, overwrites
// a run with random bytes, or replaces everything with random data.
std::vector<MutationKind> genericKinds (const Bytes& state, const Bytes& otherState);

// The mutation of the given index: every kind is equally likely, and the same seed and index
// always give the same bytes.
Mutation makeMutation (const std::vector<MutationKind>& kinds, std::uint64_t seed, int index);

// A byte count a reader might trust: 0, 1, one more or less than the true one, the edges of
// 31, 32 and 63 bits, the true one with one bit flipped, or a random one.
std::uint64_t damagedCount (std::uint64_t trueCount, int widthInBytes, Random& random);

void writeLittleEndian (Bytes& bytes, size_t offset, std::uint64_t value, int widthInBytes);
std::uint64_t readLittleEndian (const Bytes& bytes, size_t offset, int widthInBytes);

// A uniformly drawn integer in [low, high].
std::uint64_t between (Random& random, std::uint64_t low, std::uint64_t high);

} // namespace Quellmark::StateMutation
