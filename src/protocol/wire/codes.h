// Value codes of the console: frequency, time and gain codes, the strict
// byte-to-bool conversion and CRC-32.
#pragma once

#include "protocol/wire/types.h"

#include <cstddef>

bool UBYTEToBool(UBYTE value);

// Frequency code c means 4 * 2^(c / 4608) Hz.
double FreqCodeToHz(SLONG code);
// Truncates; 0, negative and NaN give 0, results above the scale give 65535.
UWORD HzToFreqCode(double hz);

// Time code c means 10^((c - 1) * 11/65536) microseconds, 0 for code 0.
double TimeCodeToSeconds(ULONG code);
// Truncates; 0, negative and NaN give 0, results above the scale give 65535.
UWORD SecondsToTimeCode(double seconds);

// FX gain scale: 0x8000 is 0 dB, 0.5 dB per 16 steps (truncated toward zero).
double GainCodeToDb(UWORD code);

// One step of the standard reflected CRC-32, on a running value kept in its
// finished form: start at 0, add each byte, and the value is the CRC-32.
ULONG Crc32UpdateByte(ULONG value, UBYTE byte);
// The same over a block (zlib's crc32 underneath).
ULONG Crc32Update(ULONG value, const UBYTE* bytes, size_t length);
inline ULONG Crc32(const UBYTE* bytes, size_t length) { return Crc32Update(0, bytes, length); }
