/*
 * Does unsigned 32-bit arithmetic on the doubles QML passes. Operands go through
 * cUInt32::FromNumber, by way of a helper that logs a refusal, and are worked on as quint32 before
 * they return as double. The holder type funnels its writes through Store, the one place that
 * changes the value and signals it.
 */
#include "services/gui/uint32.h"

#include <cmath>

#include "protocol/wire/log.h"

namespace
{
constexpr int kBits = 32;

// The value as a 32-bit unsigned integer; anything else is logged and read
// as refused.
bool Operand(double value, quint32& out, const char* function)
{
    // `out` is written only on success, so callers start from 0 and must test the result.
    if (cUInt32::FromNumber(value, out))
        return true;
    LOG_ERROR("%s(%g) refused: not a 32-bit unsigned integer", function, value);
    return false;
}

bool BitNumber(int bit, const char* function)
{
    if (bit >= 0 && bit < kBits)
        return true;
    LOG_ERROR("%s bit %d refused: 0 to 31", function, bit);
    return false;
}

QString Hex(quint32 value)
{
    // Upper-casing comes before the prefix is joined, which keeps the "x" small: 255 gives
    // 0x000000FF.
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(8, QLatin1Char('0'));
}
}  // namespace

// ---------------------------------------------------------------------------
// cUInt32Calculator

cUInt32Calculator::cUInt32Calculator(QObject* parent) : QObject(parent) {}

double cUInt32Calculator::bitAnd(double a, double b) const
{
    quint32 x = 0, y = 0;
    // A refused first operand ends the check, so one call logs at most one refusal.
    return Operand(a, x, "bitAnd") && Operand(b, y, "bitAnd") ? double(x & y) : 0.0;
}

double cUInt32Calculator::bitOr(double a, double b) const
{
    quint32 x = 0, y = 0;
    return Operand(a, x, "bitOr") && Operand(b, y, "bitOr") ? double(x | y) : 0.0;
}

double cUInt32Calculator::bitXor(double a, double b) const
{
    quint32 x = 0, y = 0;
    return Operand(a, x, "bitXor") && Operand(b, y, "bitXor") ? double(x ^ y) : 0.0;
}

double cUInt32Calculator::bitNot(double a) const
{
    quint32 x = 0;
    // The complement is taken in 32 bits: 0 gives 4294967295.
    return Operand(a, x, "bitNot") ? double(~x) : 0.0;
}

double cUInt32Calculator::shiftLeft(double a, int bits) const
{
    quint32 x = 0;
    if (!Operand(a, x, "shiftLeft") || bits < 0)
        return 0.0;
    // C++ leaves a shift by the full width or more undefined, so 32 and up are answered here.
    // Otherwise the top bits drop out: 0x80000001 shifted by 1 gives 2.
    return bits >= kBits ? 0.0 : double(quint32(x << bits));
}

double cUInt32Calculator::shiftRight(double a, int bits) const
{
    quint32 x = 0;
    if (!Operand(a, x, "shiftRight") || bits < 0)
        return 0.0;
    return bits >= kBits ? 0.0 : double(x >> bits);
}

bool cUInt32Calculator::testBit(double a, int bit) const
{
    quint32 x = 0;
    // The shift binds tighter than the &, so bit 31 of 0x80000000 is read as 1.
    return Operand(a, x, "testBit") && BitNumber(bit, "testBit") && (x >> bit & 1u) != 0;
}

double cUInt32Calculator::setBit(double a, int bit, bool on) const
{
    quint32 x = 0;
    if (!Operand(a, x, "setBit") || !BitNumber(bit, "setBit"))
        return 0.0;
    // The unsigned 1u keeps bit 31 out of the sign bit of an int.
    return double(on ? x | (1u << bit) : x & ~(1u << bit));
}

QString cUInt32Calculator::toHex(double a) const
{
    quint32 x = 0;
    return Operand(a, x, "toHex") ? Hex(x) : QString();
}

// ---------------------------------------------------------------------------
// cUInt32

cUInt32::cUInt32(QObject* parent) : QObject(parent) {}

bool cUInt32::FromNumber(double value, quint32& out)
{
    // The range is tested before the cast because converting an out-of-range double to an integer
    // is undefined. 4294967295 passes, 4294967296 and 1.5 do not.
    if (!std::isfinite(value) || value < 0.0 || value > 4294967295.0 || std::trunc(value) != value)
        return false;
    out = quint32(value);
    return true;
}

void cUInt32::setValue(double value)
{
    quint32 x = 0;
    if (Operand(value, x, "cUInt32::setValue"))
        Store(x);
}

QString cUInt32::hex() const { return Hex(mValue); }

bool cUInt32::testBit(int bit) const { return BitNumber(bit, "cUInt32::testBit") && (mValue >> bit & 1u) != 0; }

void cUInt32::setBit(int bit, bool on)
{
    if (BitNumber(bit, "cUInt32::setBit"))
        Store(on ? mValue | (1u << bit) : mValue & ~(1u << bit));
}

void cUInt32::Store(quint32 value)
{
    // An equal value sends no signal, which stops bindings from re-evaluating for nothing;
    // valueChanged also covers hex.
    if (value == mValue)
        return;
    mValue = value;
    emit valueChanged();
}
