// The list of endpoints a recipient informs for one key.
#pragma once

#include <cstddef>
#include <cstdint>

class cCMNetObject;

// An ordered list of endpoint pointers that keeps duplicates and removes the
// first occurrence.  It is one pointer wide and allocates nothing while empty:
// every recipient holds one per (parameter, channel), several hundred thousand
// in all, and nearly all of them stay empty for the life of the program.
class cInformList
{
public:
    cInformList() = default;
    ~cInformList();
    cInformList(const cInformList&) = delete;
    cInformList& operator=(const cInformList&) = delete;

    void PushBack(cCMNetObject* object);
    // Removes the first occurrence; false when the object is not in the list.
    bool RemoveFirst(cCMNetObject* object);
    void Clear();

    size_t Size() const { return mBlock ? mBlock->size : 0; }
    bool Empty() const { return Size() == 0; }
    // Caller keeps i below Size().
    cCMNetObject* At(size_t i) const { return Items()[i]; }
    // Number of entries equal to object.
    size_t Count(const cCMNetObject* object) const;

private:
    struct sBlock
    {
        uint32_t size;
        uint32_t capacity;
        // capacity pointers follow
    };
    cCMNetObject** Items() const { return reinterpret_cast<cCMNetObject**>(mBlock + 1); }

    sBlock* mBlock = nullptr;
};
