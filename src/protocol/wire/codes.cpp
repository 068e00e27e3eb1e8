/*
 * Converts frequencies, times and gains between the console's integer codes and physical units,
 * and computes CRC-32. The encoders turn away non-positive input, take a logarithm and finish in
 * ClampCode, so their results fit 16 bits. The CRC has a compile-time table for single bytes and
 * zlib for blocks; both use the same running value, so the two can be mixed.
 */
#include "protocol/wire/codes.h"

#include "protocol/wire/log.h"

#include <array>
#include <cmath>
#include <zlib.h>

namespace
{

constexpr double kLog10Of2 = 0.3010299956639812;
constexpr double kTimeStep = 0.0001678466796875;  // 11/65536 of a decade

constexpr std::array<ULONG, 256> MakeCrcTable()
{
    std::array<ULONG, 256> table{};
    for (ULONG n = 0; n < 256; ++n)
    {
        ULONG c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        table[n] = c;
    }
    return table;
}
constexpr std::array<ULONG, 256> kCrcTable = MakeCrcTable();

// Truncate toward zero and clamp into the 16-bit code range.
UWORD ClampCode(double v)
{
    if (!(v > 0.0))  // also catches NaN
        return 0;
    if (v >= 65535.0)
        return 65535;
    return UWORD(v);
}

}  // namespace

bool UBYTEToBool(UBYTE value)
{
    if (value > 1)
        LOG_ERROR("Bad conversion to boolean for UBYTE with value 0x%X", unsigned(value));
    return value != 0;
}

double FreqCodeToHz(SLONG code) { return 4.0 * std::pow(2.0, double(code) / 4608.0); }

UWORD HzToFreqCode(double hz)
{
    if (!(hz > 0.0))
        return 0;
    return ClampCode(std::log10(hz * 0.25) / kLog10Of2 * 4608.0);
}

double TimeCodeToSeconds(ULONG code)
{
    if (code == 0)
        return 0.0;
    return std::pow(10.0, (double(code & 0xFFFF) - 1.0) * kTimeStep) * 1e-6;
}

UWORD SecondsToTimeCode(double seconds)
{
    if (!(seconds > 0.0))
        return 0;
    return ClampCode(std::log10(seconds / 1e-6) / kTimeStep + 1.0);
}

// Codes 0x7FF1 to 0x800F all give 0 dB, because a difference of at most 15 divided by 16 is 0;
// 0x7FF0 gives -0.5 dB.
double GainCodeToDb(UWORD code)
{
    // Integer division truncates toward zero, as the console's scale does.
    return double((int(code) - 0x8000) / 16) * 0.5;
}

ULONG Crc32UpdateByte(ULONG value, UBYTE byte)
{
    // The finished form is the inverted CRC register, hence the inverted index and the ones
    // shifted in at the top.
    return ((value >> 8) | 0xFF000000u) ^ kCrcTable[(~value ^ byte) & 0xFF];
}

ULONG Crc32Update(ULONG value, const UBYTE* bytes, size_t length)
{
    // zlib keeps its running value in the same finished form.
    while (length > 0)
    {
        // zlib takes the length as uInt, so a larger size_t is fed in pieces.
        const uInt chunk = length > 0x40000000u ? 0x40000000u : uInt(length);
        value = ULONG(crc32(value, bytes, chunk));
        bytes += chunk;
        length -= chunk;
    }
    return value;
}
