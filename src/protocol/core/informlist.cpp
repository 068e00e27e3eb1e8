/*
 * An insertion-ordered list of object pointers in a single heap block, which may hold duplicates
 * and does not own the objects. An empty list has no block at all.
 */
#include "protocol/core/informlist.h"

#include <cstdlib>
#include <cstring>
#include <new>

cInformList::~cInformList() { std::free(mBlock); }

void cInformList::PushBack(cCMNetObject* object)
{
    const uint32_t size = mBlock ? mBlock->size : 0;
    const uint32_t capacity = mBlock ? mBlock->capacity : 0;
    if (size == capacity)
    {
        // Capacity runs 2, 4, 8, so the fifth push grows the block from 4 to 8.
        const uint32_t grown = capacity ? capacity * 2 : 2;
        void* p = std::realloc(mBlock, sizeof(sBlock) + grown * sizeof(cCMNetObject*));
        // On failure realloc leaves the old block intact, so the list is unchanged when this
        // throws.
        if (!p)
            throw std::bad_alloc();
        mBlock = static_cast<sBlock*>(p);
        mBlock->size = size;
        mBlock->capacity = grown;
    }
    Items()[mBlock->size++] = object;
}

bool cInformList::RemoveFirst(cCMNetObject* object)
{
    if (!mBlock)
        return false;
    cCMNetObject** items = Items();
    for (uint32_t i = 0; i < mBlock->size; ++i)
    {
        if (items[i] == object)
        {
            // Removing index 1 of 4 shifts 4 - 1 - 1 = 2 pointers down, keeping the order.
            std::memmove(items + i, items + i + 1, (mBlock->size - i - 1) * sizeof(cCMNetObject*));
            if (--mBlock->size == 0)
                Clear();
            return true;
        }
    }
    return false;
}

void cInformList::Clear()
{
    std::free(mBlock);
    mBlock = nullptr;
}

size_t cInformList::Count(const cCMNetObject* object) const
{
    size_t n = 0;
    for (size_t i = 0; i < Size(); ++i)
        n += At(i) == object ? 1 : 0;
    return n;
}
