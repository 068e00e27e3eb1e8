// What the fuzz targets of the shows, the editor sync and the QML interface
// start with: a quiet log and the reader that takes bytes, words and runs of
// bytes from the input (zeros once it is used up).
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace fuzz
{

inline void QuietLog(QtMsgType, const QMessageLogContext&, const QString&) {}

class cReader
{
public:
    cReader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    bool AtEnd() const { return mAt >= mSize; }
    unsigned Byte() { return mAt < mSize ? mData[mAt++] : 0; }
    unsigned Word() { return Byte() | Byte() << 8; }
    // Up to `count` bytes of the input.
    QByteArray Bytes(size_t count)
    {
        const size_t n = std::min(count, mSize - std::min(mAt, mSize));
        QByteArray out(reinterpret_cast<const char*>(mData + mAt), qsizetype(n));
        mAt += n;
        return out;
    }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mAt = 0;
};

}  // namespace fuzz
