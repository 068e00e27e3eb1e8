// The USB drive's file lists: file-list items (long stereo file names and
// short multitrack recording names) and the fixed-size cache that holds 999
// of them under its own mutex.
//
// Locks: a cache's mutex is a plain (non-recursive) mutex held by every
// operation for as long as it touches the items.  Order: the global lock
// (LockCMNet), then a cache mutex; never the reverse, and never two cache
// mutexes at once.  Nothing called while a cache mutex is held (a ForEach
// function, a chunk's store function) may take the global lock, call into
// the hub, inform listeners, emit a signal or use another operation of the
// same cache.
#pragma once

#include <QMutex>
#include <QMutexLocker>

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "mirror/state/library.h"
#include "protocol/wire/types.h"

// Length of the text at p up to its first NUL, at most limit.
inline size_t BoundedNameLength(const char* p, size_t limit)
{
    const void* nul = std::memchr(p, 0, limit);
    return nul ? size_t(static_cast<const char*>(nul) - p) : limit;
}

class cFileCacheItemBase
{
public:
    virtual ~cFileCacheItemBase() = default;
    // Size of the item's record on the wire.
    virtual size_t GetSize() const = 0;
    virtual bool IsValid() const = 0;
    virtual void SetValid(bool valid) = 0;
    // Reads one record of GetSize() bytes.
    virtual void Deserialise(const void* record) = 0;
    virtual void Serialise() = 0;
    virtual std::string GetText() const = 0;
};

// An item with a name field of tNameSize bytes.  An item is valid when it
// holds a name; a new item is invalid.
template <size_t tNameSize>
class cKXDriveFileItem : public cFileCacheItemBase
{
public:
    static constexpr size_t kNameSize = tNameSize;

    size_t GetSize() const override { return tNameSize; }
    bool IsValid() const override { return mValid; }
    void SetValid(bool valid) override { mValid = valid; }
    // Copies the record's bytes as a name up to its first NUL, with a NUL
    // written into the field's last byte; valid when the name is not empty.
    void Deserialise(const void* record) override
    {
        const char* r = static_cast<const char*>(record);
        std::memset(mName, 0, sizeof mName);
        const size_t length = BoundedNameLength(r, tNameSize);
        std::memcpy(mName, r, length);
        mName[tNameSize - 1] = 0;
        mValid = mName[0] != 0;
    }
    void Serialise() override {}
    std::string GetText() const override { return std::string(); }

    // The name: up to its NUL, never beyond the field.
    std::string Name() const { return std::string(mName, BoundedNameLength(mName, tNameSize)); }
    // Fills the field with NUL, copies at most `limit` characters of name
    // (limit at most tNameSize) and marks the item valid.
    void SetName(const char* name, size_t length, size_t limit)
    {
        std::memset(mName, 0, sizeof mName);
        if (limit > tNameSize)
            limit = tNameSize;
        std::memcpy(mName, name, length < limit ? length : limit);
        mValid = true;
    }
    const char* RawName() const { return mName; }

protected:
    char mName[tNameSize] = {};
    bool mValid = false;
};

// A stereo file: a name of at most 255 characters.
class cKXDriveLongFile : public cKXDriveFileItem<256>
{
};

// A multitrack recording: at most 12 characters, not terminated when 12
// long (11 when it comes in a whole-list record).
class cKXDriveShortFile : public cKXDriveFileItem<12>
{
};

class cFileCacheInterface
{
public:
    virtual ~cFileCacheInterface() = default;
    virtual int GetCapacity() const = 0;
    // Reads item index from data (length bytes available); false for an
    // index out of range (or too few bytes).
    virtual bool SetItem(const void* data, size_t length, int index) = 0;
    // Every item from consecutive records; only whole records present in
    // length are read.
    virtual void DeserialiseAll(const void* data, size_t length) = 0;
    // From the first free item on, consecutive records into consecutive
    // items: count of them, up to the last item and never beyond length.
    // Answers the number read.
    virtual int FillFromFirstFree(const void* data, size_t length, size_t count) = 0;
    // Empties the cache, then reads count records (at most the capacity and
    // the whole records in length): record k into item k, or with flag set
    // into the item numbered by the record's first byte.
    virtual void DeserialiseList(const void* data, size_t length, size_t count, bool flag) = 0;
    virtual void SetValid(bool valid, int index) = 0;
    virtual void SetAllValid(bool valid) = 0;
    virtual int FirstValidIndex() const = 0;
    virtual int FirstFreeIndex() const = 0;
    virtual void Dump() const = 0;
};

// tRecord takes no part in the operations.
template <class tItem, class tRecord, int tCapacity>
class cFileCache : public cFileCacheInterface
{
public:
    using Item = tItem;
    static constexpr int kCapacity = tCapacity;
    static constexpr size_t kRecordSize = tItem::kNameSize;

    int GetCapacity() const override { return tCapacity; }

    bool SetItem(const void* data, size_t length, int index) override
    {
        if (index < 0 || index >= tCapacity || !data || length < kRecordSize)
            return false;
        QMutexLocker lock(&mMutex);
        mItems[size_t(index)].Deserialise(data);
        return true;
    }

    void DeserialiseAll(const void* data, size_t length) override
    {
        if (!data)
            return;
        const UBYTE* p = static_cast<const UBYTE*>(data);
        QMutexLocker lock(&mMutex);
        for (size_t i = 0; i < size_t(tCapacity) && (i + 1) * kRecordSize <= length; ++i)
            mItems[i].Deserialise(p + i * kRecordSize);
    }

    int FillFromFirstFree(const void* data, size_t length, size_t count) override
    {
        if (!data)
            return 0;
        const UBYTE* p = static_cast<const UBYTE*>(data);
        QMutexLocker lock(&mMutex);
        const int first = FirstFreeLocked();
        if (first < 0)
            return 0;
        size_t read = 0;
        for (size_t i = size_t(first); i < size_t(tCapacity) && read < count && (read + 1) * kRecordSize <= length;
             ++i, ++read)
            mItems[i].Deserialise(p + read * kRecordSize);
        return int(read);
    }

    void DeserialiseList(const void* data, size_t length, size_t count, bool flag) override
    {
        QMutexLocker lock(&mMutex);
        for (tItem& item : mItems)
            item.SetValid(false);
        if (!data)
            return;
        const UBYTE* p = static_cast<const UBYTE*>(data);
        if (count > size_t(tCapacity))
            count = size_t(tCapacity);
        if (count > length / kRecordSize)
            count = length / kRecordSize;
        for (size_t k = 0; k < count; ++k)
        {
            const UBYTE* record = p + k * kRecordSize;
            const size_t index = flag ? size_t(record[0]) : k;
            if (index < size_t(tCapacity))
                mItems[index].Deserialise(record);
        }
    }

    void SetValid(bool valid, int index) override
    {
        if (index < 0 || index >= tCapacity)
            return;
        QMutexLocker lock(&mMutex);
        mItems[size_t(index)].SetValid(valid);
    }

    void SetAllValid(bool valid) override
    {
        QMutexLocker lock(&mMutex);
        for (tItem& item : mItems)
            item.SetValid(valid);
    }

    int FirstValidIndex() const override
    {
        QMutexLocker lock(&mMutex);
        for (int i = 0; i < tCapacity; ++i)
            if (mItems[size_t(i)].IsValid())
                return i;
        return -1;
    }

    int FirstFreeIndex() const override
    {
        QMutexLocker lock(&mMutex);
        return FirstFreeLocked();
    }

    void Dump() const override
    {
        QMutexLocker lock(&mMutex);
        for (int i = 0; i < tCapacity; ++i)
            std::printf("%d)%s\n", i, mItems[size_t(i)].GetText().c_str());
    }

    // Calls f(item) on every item, 0 to tCapacity - 1, with the mutex held.
    template <class F>
    void ForEach(F&& f) const
    {
        QMutexLocker lock(&mMutex);
        for (const tItem& item : mItems)
            f(item);
    }

    // A copy of item index (an invalid item when out of range).
    tItem ItemAt(int index) const
    {
        QMutexLocker lock(&mMutex);
        if (index < 0 || index >= tCapacity)
            return tItem();
        return mItems[size_t(index)];
    }

    // Appends the NUL-terminated names of a chunk (length bytes from data)
    // to consecutive items from the first free one: at most count names, up
    // to the last item.  An empty name ends the chunk, and so does the end of
    // the payload (a name whose NUL is missing is not taken).  store(item,
    // name, nameLength) writes each name.  The mutex is held for the whole
    // loop.  Answers the number of names stored.
    template <class F>
    int AppendChunk(const UBYTE* data, size_t length, size_t count, F&& store)
    {
        QMutexLocker lock(&mMutex);
        const int first = FirstFreeLocked();
        if (first < 0 || !data)
            return 0;
        size_t pos = 0;
        int stored = 0;
        for (size_t i = size_t(first), n = 0; n < count && i < size_t(tCapacity); ++i, ++n)
        {
            if (pos >= length)
                break;
            const void* nul = std::memchr(data + pos, 0, length - pos);
            if (!nul)
                break;
            const size_t nameLength = size_t(static_cast<const UBYTE*>(nul) - (data + pos));
            if (nameLength == 0)
                break;
            store(mItems[i], reinterpret_cast<const char*>(data + pos), nameLength);
            pos += nameLength + 1;
            ++stored;
        }
        return stored;
    }

private:
    int FirstFreeLocked() const
    {
        for (int i = 0; i < tCapacity; ++i)
            if (!mItems[size_t(i)].IsValid())
                return i;
        return -1;
    }

    mutable QMutex mMutex;
    std::array<tItem, size_t(tCapacity)> mItems;
};

constexpr int kKXDriveCacheCapacity = 999;
using cKXDriveLongFileCache = cFileCache<cKXDriveLongFile, sLibrary, kKXDriveCacheCapacity>;
using cKXDriveShortFileCache = cFileCache<cKXDriveShortFile, sLibrary, kKXDriveCacheCapacity>;
