// Raw bytes for comparisons in tests: of any object, of a message, and from
// a list of byte values.
#pragma once

#include <QByteArray>
#include <cstddef>
#include <initializer_list>

#include "protocol/wire/message.h"

inline QByteArray Raw(const void* p, size_t n) { return QByteArray(reinterpret_cast<const char*>(p), int(n)); }

inline QByteArray Bytes(const cCMNetMessage& m) { return Raw(m.GetData(), m.GetLength()); }

inline QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(UBYTE(v)));
    return out;
}
