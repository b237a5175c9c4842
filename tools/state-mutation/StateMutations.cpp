/*
 * Builds damaged copies of a state from a seeded generator. makeMutation seeds a fresh mt19937_64
 * from the seed's two halves and the state index, picks one of the given kinds uniformly, and lets
 * that kind's function draw everything else from the same generator. The generic kinds flip bits,
 * cut, splice two states or write random bytes. damagedCount and the little-endian helpers serve
 * format-specific kinds that aim at byte counts.
 */
#include "StateMutations.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace Quellmark::StateMutation
{

std::uint64_t between (Random& random, std::uint64_t low, std::uint64_t high)
{
    return std::uniform_int_distribution<std::uint64_t> (low, high) (random);
}

// Writes the low widthInBytes bytes of value, lowest first, and drops any that would fall past the
// end, so the buffer never grows; e.g. 0x0102 with width 2 at offset 4 puts 0x02 at 4 and 0x01 at
// 5.
void writeLittleEndian (Bytes& bytes, size_t offset, std::uint64_t value, int widthInBytes)
{
    for (int i = 0; i < widthInBytes && offset + (size_t) i < bytes.size(); ++i)
        bytes[offset + (size_t) i] = (unsigned char) (value >> (8 * i));
}

std::uint64_t readLittleEndian (const Bytes& bytes, size_t offset, int widthInBytes)
{
    std::uint64_t value = 0;
    // Bytes past the end read as zero, so a field cut by the state's end yields only its low part.
    for (int i = 0; i < widthInBytes && offset + (size_t) i < bytes.size(); ++i)
        value |= (std::uint64_t) bytes[offset + (size_t) i] << (8 * i);
    return value;
}

std::uint64_t damagedCount (std::uint64_t trueCount, int widthInBytes, Random& random)
{
    // all is the field's largest value, and every candidate is masked to it. With width 4, all is
    // 0xffffffff, so trueCount - 1 on a count of 0 wraps and becomes 0xffffffff, and the 63-bit
    // edges become 0xffffffff too. All fourteen candidates are computed before one is chosen
    // uniformly.
    const std::uint64_t all = widthInBytes >= 8 ? std::numeric_limits<std::uint64_t>::max() : (1ull << (8 * widthInBytes)) - 1;
    const std::uint64_t choices[] { 0,
                                    1,
                                    trueCount + 1,
                                    trueCount - 1,
                                    trueCount + between (random, 2, 64),
                                    trueCount - between (random, 2, 64),
                                    0x7fffffffull,
                                    0x80000000ull,
                                    0xffffffffull,
                                    0x7fffffffffffffffull,
                                    0x8000000000000000ull,
                                    all,
                                    trueCount ^ (1ull << between (random, 0, (std::uint64_t) (8 * widthInBytes - 1))),
                                    random() };
    return choices[between (random, 0, std::size (choices) - 1)] & all;
}

namespace
{
Bytes flipBits (Bytes bytes, int count, Random& random)
{
    // Each flip picks its byte and bit anew, so a bit drawn twice flips back; an empty state comes
    // back unchanged.
    for (int i = 0; i < count && ! bytes.empty(); ++i)
        bytes[between (random, 0, bytes.size() - 1)] ^= (unsigned char) (1u << between (random, 0, 7));
    return bytes;
}

Bytes randomBytes (size_t count, Random& random)
{
    Bytes bytes (count);
    for (auto& byte : bytes)
        byte = (unsigned char) random();
    return bytes;
}
} // namespace

std::vector<MutationKind> genericKinds (const Bytes& state, const Bytes& otherState)
{
    return {
        { "bit-flip", [state] (Random& random) { return flipBits (state, 1, random); } },
        { "bit-flips", [state] (Random& random) { return flipBits (state, (int) between (random, 2, 16), random); } },
        { "truncation",
          [state] (Random& random) { return Bytes (state.begin(), state.begin() + (std::ptrdiff_t) between (random, 0, state.size() - 1)); } },
        // Mostly near the same place in both, as two saves of one project would be cut.
        { "splice",
          [state, otherState] (Random& random) {
              // The cut may fall anywhere, including at the state's very end. Three times in four,
              // the other state is cut within 8 bytes of the same place, clamped to its length;
              // e.g. cut 100 with a draw of 3 gives 95. The fourth time it is cut anywhere.
              const auto cut = (size_t) between (random, 0, state.size());
              const auto near = (std::ptrdiff_t) cut + (std::ptrdiff_t) between (random, 0, 16) - 8;
              const auto otherCut = between (random, 0, 3) == 0 ? (size_t) between (random, 0, otherState.size())
                                                                : (size_t) std::clamp (near, (std::ptrdiff_t) 0, (std::ptrdiff_t) otherState.size());
              Bytes spliced (state.begin(), state.begin() + (std::ptrdiff_t) cut);
              spliced.insert (spliced.end(), otherState.begin() + (std::ptrdiff_t) otherCut, otherState.end());
              return spliced;
          } },
        { "random-run",
          [state] (Random& random) {
              auto bytes = state;
              const auto start = (size_t) between (random, 0, bytes.size() - 1);
              // Overwrites 1 to 64 bytes from a random start, shortened at the state's end, so the
              // length never changes.
              const auto length = std::min ((size_t) between (random, 1, 64), bytes.size() - start);
              const auto run = randomBytes (length, random);
              std::copy (run.begin(), run.end(), bytes.begin() + (std::ptrdiff_t) start);
              return bytes;
          } },
        { "random-data", [size = state.size()] (Random& random) { return randomBytes ((size_t) between (random, 1, 2 * size), random); } },
    };
}

Mutation makeMutation (const std::vector<MutationKind>& kinds, std::uint64_t seed, int index)
{
    // One generator per state, so a state is made again without making the ones before it.
    std::seed_seq sequence { (std::uint32_t) seed, (std::uint32_t) (seed >> 32), (std::uint32_t) index };
    Random random (sequence);
    // The kind is the generator's first draw, and its make continues from there, so the same seed
    // and index repeat both the choice and the bytes.
    const auto& kind = kinds[between (random, 0, kinds.size() - 1)];
    return { kind.name, kind.make (random) };
}

} // namespace Quellmark::StateMutation
