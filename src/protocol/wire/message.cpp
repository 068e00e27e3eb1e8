/*
 * Stores console messages in buffers that grow on demand and lends them out through list nodes in
 * three size tiers. A request takes the head of the first tier's free list that fits, and the
 * node's own pool pointer later brings it back there. Nodes are linked at construction but get
 * their buffers on first use, so taking one can still fail; that path ends in cStackValueHelper,
 * which logs the size and throws a std::string.
 */
#include "protocol/wire/message.h"

#include "protocol/wire/log.h"

#include <new>
#include <string>

cCMNetMessage::cCMNetMessage(ULONG length, UBYTE type) : mType(type) { SetLength(length); }

cCMNetMessage::cCMNetMessage(const UBYTE* bytes, ULONG length, UBYTE type) : cCMNetMessage(length, type)
{
    if (length > 0 && bytes && mData)
        std::memcpy(mData, bytes, length);
}

cCMNetMessage::cCMNetMessage(const UBYTE* bytes, ULONG length, UBYTE type, UBYTE framingFlag)
    : cCMNetMessage(bytes, length, type)
{
    mFramingFlag = framingFlag;
}

// The copy gets a buffer of exactly the other's length, not its capacity: a 7-byte message held in
// a 1580-byte buffer copies into 7 bytes.
cCMNetMessage::cCMNetMessage(const cCMNetMessage& other)
    : mType(other.mType), mFramingFlag(other.mFramingFlag), mTag(other.mTag)
{
    if (other.mData && other.mLength > 0)
    {
        SetLength(other.mLength);
        std::memcpy(mData, other.mData, other.mLength);
    }
}

// Keeps the present buffer when it is large enough, so assigning into a node of a fitting tier
// allocates nothing.
cCMNetMessage& cCMNetMessage::operator=(const cCMNetMessage& other)
{
    if (this == &other)
        return *this;
    mType = other.mType;
    mFramingFlag = other.mFramingFlag;
    mTag = other.mTag;
    const ULONG n = other.mData ? other.mLength : 0;
    SetLength(n);
    if (n > 0)
        std::memcpy(mData, other.mData, n);
    return *this;
}

cCMNetMessage::~cCMNetMessage() { delete[] mData; }

// Growing drops the old payload instead of copying it, so callers fill in the data after this
// call.
uint32_t cCMNetMessage::SetLength(uint32_t n)
{
    mLength = n;
    if (mCapacity >= n)
        return n;
    delete[] mData;
    mData = new (std::nothrow) UBYTE[n]();  // zero-filled: stale heap bytes never reach the wire
    if (!mData)
    {
        LOG_ERROR("Error allocating new message NewLength:%u", n);
        // Length and capacity go to zero before the throw, which leaves an empty message that can
        // still be destroyed or resized.
        mLength = 0;
        mCapacity = 0;
        cStackValueHelper::FuncSelecta(n);
    }
    mCapacity = n;
    return n;
}

void cCMNetMessage::Clear()
{
    if (mData && mLength > 0)
        std::memset(mData, 0, mLength);
}

// ---------------------------------------------------------------------------

cCMNetMessPool::cCMNetMessPool(ULONG capacity, UWORD count, UWORD id)
    : mCapacity(capacity), mCount(count), mId(id), mNodes(std::make_unique<sCMNetMessageList[]>(count))
{
    // The buffers are made when a node is first taken: most nodes of the
    // larger tiers are never used, and each would hold its zero-filled bytes.
    for (UWORD i = 0; i < count; ++i)
    {
        // Nodes are pushed in front, so the last one is handed out first: with 10 nodes, index 9.
        sCMNetMessageList& node = mNodes[i];
        node.mPool = this;
        node.mNext = mFreeList;
        mFreeList = &node;
    }
}

cCMNetMessPool::~cCMNetMessPool() = default;

sCMNetMessageList* cCMNetMessPool::Take()
{
    sCMNetMessageList* node = mFreeList;
    if (!node)
        return nullptr;
    // Growing comes before unlinking: if the allocation throws, the node is still on the free
    // list.
    if (node->mMessage.GetCapacity() < mCapacity)
        node->mMessage.SetLength(mCapacity);  // first use: the whole capacity, zero-filled
    mFreeList = node->mNext;
    node->mNext = nullptr;
    return node;
}

// The node must be off the list when it comes back; linking it twice would close the list into a
// loop.
void cCMNetMessPool::Return(sCMNetMessageList* node)
{
    node->mNext = mFreeList;
    mFreeList = node;
}

UWORD cCMNetMessPool::FreeCount() const
{
    UWORD n = 0;
    for (const sCMNetMessageList* p = mFreeList; p; p = p->mNext)
        ++n;
    return n;
}

cCMNetMessagePool::cCMNetMessagePool()
{
    mTiers[0] = std::make_unique<cCMNetMessPool>(kSmallSize, kSmallCount, 0);
    mTiers[1] = std::make_unique<cCMNetMessPool>(kMediumSize, kMediumCount, 1);
    mTiers[2] = std::make_unique<cCMNetMessPool>(kLargeSize, kLargeCount, 2);
}

cCMNetMessagePool::~cCMNetMessagePool() = default;

sCMNetMessageList* cCMNetMessagePool::GetCMNetMessageList(ULONG size)
{
    for (const auto& tier : mTiers)
    {
        // The limit is inclusive: 16 bytes still fit the first tier, 17 go to the second.
        if (size <= tier->GetCapacity())
            return tier->Take();
    }
    LOG_ERROR("Message too big for pools %lu", static_cast<unsigned long>(size));
    return nullptr;
}

void cCMNetMessagePool::ReturnCMNetMessageList(sCMNetMessageList* node)
{
    if (node && node->mPool)
        node->mPool->Return(node);
}

// ---------------------------------------------------------------------------

ULONG cStackValueHelper::sTag = 0;

// Peels off the lowest hexadecimal digit and recurses with the rest until nothing is left. 1580 is
// 0x62C, so the calls are Func_C(98), Func_2(6), Func_6(0), and the next FuncSelecta(0) throws.
// The cases need no break because none of the digit functions returns.
void cStackValueHelper::FuncSelecta(ULONG v)
{
    LOG_ERROR("%s vTag:%u Val:%lu", "FuncSelecta", sTag, static_cast<unsigned long>(v));
    if (v == 0)
        throw std::string("ValueInStackException");
    const ULONG rest = v >> 4;
    switch (v & 15)
    {
        case 0x0: Func_0(rest);
        case 0x1: Func_1(rest);
        case 0x2: Func_2(rest);
        case 0x3: Func_3(rest);
        case 0x4: Func_4(rest);
        case 0x5: Func_5(rest);
        case 0x6: Func_6(rest);
        case 0x7: Func_7(rest);
        case 0x8: Func_8(rest);
        case 0x9: Func_9(rest);
        case 0xA: Func_A(rest);
        case 0xB: Func_B(rest);
        case 0xC: Func_C(rest);
        case 0xD: Func_D(rest);
        case 0xE: Func_E(rest);
        default: Func_F(rest);
    }
}

#define NORVIK_STACK_DIGIT(name)                                                     \
    void cStackValueHelper::name(ULONG v)                                            \
    {                                                                                \
        LOG_ERROR("%s vTag:%u Val:%lu", #name, sTag, static_cast<unsigned long>(v)); \
        FuncSelecta(v);                                                              \
    }

NORVIK_STACK_DIGIT(Func_0)
NORVIK_STACK_DIGIT(Func_1)
NORVIK_STACK_DIGIT(Func_2)
NORVIK_STACK_DIGIT(Func_3)
NORVIK_STACK_DIGIT(Func_4)
NORVIK_STACK_DIGIT(Func_5)
NORVIK_STACK_DIGIT(Func_6)
NORVIK_STACK_DIGIT(Func_7)
NORVIK_STACK_DIGIT(Func_8)
NORVIK_STACK_DIGIT(Func_9)
NORVIK_STACK_DIGIT(Func_A)
NORVIK_STACK_DIGIT(Func_B)
NORVIK_STACK_DIGIT(Func_C)
NORVIK_STACK_DIGIT(Func_D)
NORVIK_STACK_DIGIT(Func_E)
NORVIK_STACK_DIGIT(Func_F)
