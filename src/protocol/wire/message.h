// The console message and the pre-allocated message pools behind the hub's ring.
#pragma once

#include "protocol/wire/types.h"

#include <memory>

class cCMNetMessPool;

// One message: a typed, length-counted payload.  The framing flag picks the
// wire form (0: short 0xF7 form, 1: typed 0x7F form); the tag stays local.
class cCMNetMessage
{
public:
    cCMNetMessage() = default;
    cCMNetMessage(ULONG length, UBYTE type);
    cCMNetMessage(const UBYTE* bytes, ULONG length, UBYTE type);
    cCMNetMessage(const UBYTE* bytes, ULONG length, UBYTE type, UBYTE framingFlag);
    cCMNetMessage(const cCMNetMessage& other);
    cCMNetMessage& operator=(const cCMNetMessage& other);
    ~cCMNetMessage();

    // Sets the length; grows the buffer only.  A new buffer starts zero-filled;
    // within the capacity the old bytes are kept.
    uint32_t SetLength(uint32_t n);
    ULONG GetLength() const { return mLength; }
    ULONG GetCapacity() const { return mCapacity; }
    // Zero-fills the first length bytes.
    void Clear();

    UBYTE* GetData() { return mData; }
    const UBYTE* GetData() const { return mData; }
    UBYTE& operator[](ULONG i) { return mData[i]; }
    UBYTE operator[](ULONG i) const { return mData[i]; }

    UBYTE GetFramingFlag() const { return mFramingFlag; }
    void SetFramingFlag(UBYTE flag) { mFramingFlag = flag; }
    ULONG GetTag() const { return mTag; }
    void SetTag(ULONG tag) { mTag = tag; }
    UBYTE GetType() const { return mType; }
    void SetType(UBYTE type) { mType = type; }

    UBYTE mType = 0;

private:
    ULONG mLength = 0;
    ULONG mCapacity = 0;
    UBYTE* mData = nullptr;
    UBYTE mFramingFlag = 0;
    ULONG mTag = 0;
};

// One pool node.
struct sCMNetMessageList
{
    cCMNetMessage mMessage;
    cCMNetMessPool* mPool = nullptr;
    sCMNetMessageList* mNext = nullptr;
};

// One tier of equally sized messages with a last-in-first-out free list.
class cCMNetMessPool
{
public:
    cCMNetMessPool(ULONG capacity, UWORD count, UWORD id);
    virtual ~cCMNetMessPool();
    cCMNetMessPool(const cCMNetMessPool&) = delete;
    cCMNetMessPool& operator=(const cCMNetMessPool&) = delete;

    sCMNetMessageList* Take();
    void Return(sCMNetMessageList* node);

    ULONG GetCapacity() const { return mCapacity; }
    UWORD GetCount() const { return mCount; }
    UWORD GetId() const { return mId; }
    // Number of nodes on the free list (walks it; for diagnostics and tests).
    UWORD FreeCount() const;

private:
    ULONG mCapacity;
    UWORD mCount;
    UWORD mId;
    std::unique_ptr<sCMNetMessageList[]> mNodes;
    sCMNetMessageList* mFreeList = nullptr;
};

// The three tiers: 16 bytes x 2048, 1580 x 1024, 131100 x 10.  No lock of its
// own: the hub uses it under its buffer mutex.
class cCMNetMessagePool
{
public:
    static constexpr ULONG kSmallSize = 16;
    static constexpr UWORD kSmallCount = 2048;
    static constexpr ULONG kMediumSize = 1580;
    static constexpr UWORD kMediumCount = 1024;
    static constexpr ULONG kLargeSize = 131100;
    static constexpr UWORD kLargeCount = 10;

    cCMNetMessagePool();
    virtual ~cCMNetMessagePool();
    cCMNetMessagePool(const cCMNetMessagePool&) = delete;
    cCMNetMessagePool& operator=(const cCMNetMessagePool&) = delete;

    // A free node of the first tier large enough, or null (a full tier never
    // borrows from a larger one; above the largest tier this logs).
    sCMNetMessageList* GetCMNetMessageList(ULONG size);
    static void ReturnCMNetMessageList(sCMNetMessageList* node);

    cCMNetMessPool& Tier(int id) { return *mTiers[id]; }

private:
    std::unique_ptr<cCMNetMessPool> mTiers[3];
};

// Failure path of a message buffer that cannot be allocated: spells the value
// out through nested calls, one hexadecimal digit each, then throws.
class cStackValueHelper
{
public:
    static void SetTag(ULONG tag) { sTag = tag; }
    static ULONG GetTag() { return sTag; }
    [[noreturn]] static void FuncSelecta(ULONG v);
    [[noreturn]] static void Func_0(ULONG v);
    [[noreturn]] static void Func_1(ULONG v);
    [[noreturn]] static void Func_2(ULONG v);
    [[noreturn]] static void Func_3(ULONG v);
    [[noreturn]] static void Func_4(ULONG v);
    [[noreturn]] static void Func_5(ULONG v);
    [[noreturn]] static void Func_6(ULONG v);
    [[noreturn]] static void Func_7(ULONG v);
    [[noreturn]] static void Func_8(ULONG v);
    [[noreturn]] static void Func_9(ULONG v);
    [[noreturn]] static void Func_A(ULONG v);
    [[noreturn]] static void Func_B(ULONG v);
    [[noreturn]] static void Func_C(ULONG v);
    [[noreturn]] static void Func_D(ULONG v);
    [[noreturn]] static void Func_E(ULONG v);
    [[noreturn]] static void Func_F(ULONG v);

private:
    static ULONG sTag;
};
