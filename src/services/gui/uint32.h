// 32-bit unsigned values for QML.  A JavaScript number holds every such
// value exactly, but the language's bit operators work on signed 32-bit
// integers: 0x80000000 | 0 is negative and >> drags the sign bit along.
// Console words (flags, colours, cue numbers) above 2^31 therefore go
// through these two types.
//
// cUInt32Calculator ("UInt32Calculator") is stateless: each invokable takes
// values and gives the result.  cUInt32 ("UInt32") holds one value.
// Arguments that are no 32-bit unsigned integer (negative, fractional, NaN,
// 2^32 or more) and bit numbers outside 0 to 31 are refused with a log:
// the calculator answers 0 (false for testBit), the holder keeps its value.
//
// GUI thread.
#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

class cUInt32Calculator : public QObject
{
    Q_OBJECT
public:
    explicit cUInt32Calculator(QObject* parent = nullptr);

    Q_INVOKABLE double bitAnd(double a, double b) const;
    Q_INVOKABLE double bitOr(double a, double b) const;
    Q_INVOKABLE double bitXor(double a, double b) const;
    Q_INVOKABLE double bitNot(double a) const;
    // Bits shifted out are lost; a shift of 32 or more gives 0.
    Q_INVOKABLE double shiftLeft(double a, int bits) const;
    Q_INVOKABLE double shiftRight(double a, int bits) const;
    Q_INVOKABLE bool testBit(double a, int bit) const;
    Q_INVOKABLE double setBit(double a, int bit, bool on) const;
    // "0x" and eight upper-case hex digits.
    Q_INVOKABLE QString toHex(double a) const;
};

class cUInt32 : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(QString hex READ hex NOTIFY valueChanged)

public:
    explicit cUInt32(QObject* parent = nullptr);

    double value() const { return double(mValue); }
    void setValue(double value);
    QString hex() const;
    Q_INVOKABLE bool testBit(int bit) const;
    Q_INVOKABLE void setBit(int bit, bool on);

    // The value, or false when `value` is no 32-bit unsigned integer (not
    // logged).
    static bool FromNumber(double value, quint32& out);

signals:
    void valueChanged();

private:
    void Store(quint32 value);

    quint32 mValue = 0;
};
