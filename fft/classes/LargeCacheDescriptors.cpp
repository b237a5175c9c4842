/*
 * Finds the size of the largest cache from cpuid leaf 2 alone. The descriptor bytes of the leaf's
 * four registers are gathered, then the table of large-cache descriptors is walked from the
 * largest size down, and the first entry whose descriptor appears among them gives the size.
 * askLargeCacheBytes checks the vendor before reading leaf 2, subleaf 0, and keeps no state
 * between calls.
 */
#include "fft/classes/LargeCacheDescriptors.h"

namespace Quellmark::Fft
{

const uint8_t largeCacheDescriptorTable[87] = {
    0xEC, 0xC3,                                                                         // 24 MB
    0xEB, 0x93,                                                                         // 18 MB
    0x4D, 0x16,                                                                         // 16 MB
    0xEA, 0x34, 0x4C, 0x34,                                                             // 12 MB
    0xE4, 0x15, 0xDE, 0x15, 0x4B, 0x15, 0x47, 0x15,                                     // 8 MB
    0x4E, 0x33, 0x4A, 0x33,                                                             // 6 MB
    0xE3, 0x14, 0xDD, 0x14, 0xD8, 0x14, 0x49, 0x14, 0x29, 0x14, 0x46, 0x14,             // 4 MB
    0x48, 0x32,                                                                         // 3 MB
    0xE2, 0x13, 0xDC, 0x13, 0xD7, 0x13, 0xD2, 0x13, 0x25, 0x13, 0x7D, 0x13, 0x85, 0x13, // 2 MB
    0x45, 0x13,                                                                         //
    0xD6, 0x12, 0xD1, 0x12, 0x23, 0x12, 0x87, 0x12, 0x7C, 0x12, 0x78, 0x12, 0x84, 0x12, // 1 MB
    0x44, 0x12,                                                                         //
    0xD0, 0x11, 0x22, 0x11, 0x7B, 0x11, 0x80, 0x11, 0x86, 0x11, 0x3E, 0x11, 0x7F, 0x11, // 512 KB
    0x83, 0x11, 0x43, 0x11,                                                             //
    0x00,
};

int64_t largeCacheBytesFromDescriptors (const CpuidRegisters& leaf2)
{
    if ((leaf2.eax & 0xFF) != 1)
        return 0;

    uint8_t descriptors[15];
    int count = 0;
    const uint32_t registers[4] = { leaf2.eax, leaf2.ebx, leaf2.ecx, leaf2.edx };
    // At most 15 bytes: three from eax above its count byte and four from each other register
    // whose bit 31 is clear.
    for (int r = 0; r < 4; ++r)
        if ((registers[r] & 0x80000000u) == 0)
            for (int b = (r == 0 ? 1 : 0); b < 4; ++b)
                descriptors[count++] = uint8_t (registers[r] >> (8 * b));

    // The table is the outer loop, so the match nearest its front wins, whichever register the
    // descriptor came from.
    for (const uint8_t* entry = largeCacheDescriptorTable; entry[0] != 0; entry += 2)
        for (int i = 0; i < count; ++i)
            if (descriptors[i] == entry[0])
                return int64_t (entry[1] >> 4) << ((entry[1] & 15) + 18);
    return 0;
}

int64_t askLargeCacheBytes (const CpuidSource& processor)
{
    if (! isExpectedCpuVendor (processor))
        return 0;
    return largeCacheBytesFromDescriptors (processor.cpuid (2, 0));
}

} // namespace Quellmark::Fft
