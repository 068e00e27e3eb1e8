// Fixed-width types used in every console message and record.
#pragma once

#include <cstdint>
#include <cstring>

using UBYTE = uint8_t;
using UWORD = uint16_t;
using SWORD = int16_t;
using ULONG = uint32_t;  // always 32 bits, whatever the platform's long
using SLONG = int32_t;
using u64 = uint64_t;
using GAIN = int16_t;  // 1/256 dB

// Little-endian field access for wire and file bytes.  Callers check bounds.
inline UWORD ReadLE16(const UBYTE* p) { return UWORD(p[0] | (p[1] << 8)); }
inline ULONG ReadLE32(const UBYTE* p)
{
    return ULONG(p[0]) | (ULONG(p[1]) << 8) | (ULONG(p[2]) << 16) | (ULONG(p[3]) << 24);
}
inline u64 ReadLE64(const UBYTE* p) { return u64(ReadLE32(p)) | (u64(ReadLE32(p + 4)) << 32); }
inline void WriteLE16(UBYTE* p, UWORD v)
{
    p[0] = UBYTE(v);
    p[1] = UBYTE(v >> 8);
}
inline void WriteLE32(UBYTE* p, ULONG v)
{
    p[0] = UBYTE(v);
    p[1] = UBYTE(v >> 8);
    p[2] = UBYTE(v >> 16);
    p[3] = UBYTE(v >> 24);
}
inline void WriteLE64(UBYTE* p, u64 v)
{
    WriteLE32(p, ULONG(v));
    WriteLE32(p + 4, ULONG(v >> 32));
}
