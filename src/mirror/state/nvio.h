// Small byte helpers shared by the state record converters: a buffer length
// check, little-endian field stores and loads at an offset, and bit merges
// that keep the bits of a byte that no field uses.
#pragma once

#include <cstddef>

#include "protocol/wire/log.h"
#include "protocol/wire/types.h"

namespace nvio
{

// Whether a buffer is there and holds at least `needed` bytes; a refusal is
// logged under `what`.
inline bool LengthOk(const void* p, size_t length, size_t needed, const char* what)
{
    if (p == nullptr)
    {
        LOG_ERROR("%s: no buffer", what);
        return false;
    }
    if (length < needed)
    {
        LOG_ERROR("%s: buffer too short (%zu of %zu bytes)", what, length, needed);
        return false;
    }
    return true;
}

inline void Put8(UBYTE* base, size_t offset, UBYTE v) { base[offset] = v; }
inline void Put16(UBYTE* base, size_t offset, UWORD v) { WriteLE16(base + offset, v); }
inline void Put32(UBYTE* base, size_t offset, ULONG v) { WriteLE32(base + offset, v); }
inline void Put64(UBYTE* base, size_t offset, u64 v) { WriteLE64(base + offset, v); }
inline UBYTE Get8(const UBYTE* base, size_t offset) { return base[offset]; }
inline UWORD Get16(const UBYTE* base, size_t offset) { return ReadLE16(base + offset); }
inline ULONG Get32(const UBYTE* base, size_t offset) { return ReadLE32(base + offset); }
inline u64 Get64(const UBYTE* base, size_t offset) { return ReadLE64(base + offset); }

// Stores the bits of mask from v into the byte, the other bits untouched.
inline void PutBits(UBYTE* base, size_t offset, UBYTE v, UBYTE mask)
{
    base[offset] = UBYTE((base[offset] & ~mask) | (v & mask));
}
// Replaces the bits of mask in target from the byte, the other bits kept.
template <typename T>
inline void GetBits(const UBYTE* base, size_t offset, T& target, UBYTE mask)
{
    target = T((target & ~T(mask)) | T(base[offset] & mask));
}

}  // namespace nvio
