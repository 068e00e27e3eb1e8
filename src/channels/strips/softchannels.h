// The strip objects of the soft keys and soft rotaries.  Each shows a legend
// of its assignment (type text plus value or parameter texts held in text
// holders, stringcontainer.h) and whether the editor holds an edit for it;
// a soft key also owns the press driver of its slot.  The editors fill the
// legends; the channel manager creates the strips.
//
// GUI thread; the press driver is created and deleted with the global lock
// held.
#pragma once

#include "channels/strips/channel.h"
#include "channels/strips/stringcontainer.h"
#include "drivers/surface/softkeydrivers.h"

class cSoftKeyChannel : public cChannel
{
    Q_OBJECT
    Q_PROPERTY(cQtSoftKeyRecallDriver* recallDriver READ recallDriver CONSTANT)
    Q_PROPERTY(QString typeString READ typeString NOTIFY typeStringChanged)
    Q_PROPERTY(QString subtypeString READ subtypeString NOTIFY subtypeStringChanged)
    Q_PROPERTY(QString valueString READ valueString NOTIFY valueStringChanged)
    Q_PROPERTY(bool isModified READ isModified NOTIFY isModifiedChanged)

public:
    static const QColor kColor;
    static const QColor kDarkerColor;

    // Soft key i: index i, number i + 1 (global lock taken).
    cSoftKeyChannel(QObject* parent, int index);
    ~cSoftKeyChannel() override;

    // "SK" and the number.
    QString shortDesignator() const override;

    cQtSoftKeyRecallDriver* recallDriver() const { return mRecallDriver; }
    QString typeString() const { return mTypeString; }
    QString subtypeString() const { return mSubtypeString; }
    QString valueString() const { return mValueString->text(); }
    cStringContainer* valueStringContainer() const { return mValueString; }
    bool isModified() const { return mIsModified; }

    // Store and always signal.
    void setTypeString(const QString& text);
    void setSubtypeString(const QString& text);
    // Takes the holder (null: the shared empty one); the one held before is
    // deleted unless it is the shared one.  Signals once.
    void setValueString(cStringContainer* holder);
    void setIsModified(bool modified);

signals:
    void typeStringChanged();
    void subtypeStringChanged();
    void valueStringChanged();
    void isModifiedChanged();

private:
    cQtSoftKeyRecallDriver* mRecallDriver = nullptr;
    QString mTypeString;
    QString mSubtypeString;
    cStringContainer* mValueString;
    bool mIsModified = false;
};

class cSoftRotaryChannel : public cChannel
{
    Q_OBJECT
    Q_PROPERTY(QString typeString READ typeString NOTIFY typeStringChanged)
    Q_PROPERTY(cStringContainer* param1String READ param1String NOTIFY param1StringChanged)
    Q_PROPERTY(cStringContainer* param2String READ param2String NOTIFY param2StringChanged)
    Q_PROPERTY(cStringContainer* param3String READ param3String NOTIFY param3StringChanged)
    Q_PROPERTY(bool isModified READ isModified NOTIFY isModifiedChanged)

public:
    // Soft rotary i: index i, number i + 1.
    cSoftRotaryChannel(QObject* parent, int index);
    ~cSoftRotaryChannel() override;

    QString typeString() const { return mTypeString; }
    cStringContainer* param1String() const { return mParam[0]; }
    cStringContainer* param2String() const { return mParam[1]; }
    cStringContainer* param3String() const { return mParam[2]; }
    bool isModified() const { return mIsModified; }

    void setTypeString(const QString& text);
    // As cSoftKeyChannel::setValueString, for parameter line n (0 to 2).
    void setParamString(int n, cStringContainer* holder);
    void setIsModified(bool modified);

signals:
    void typeStringChanged();
    void param1StringChanged();
    void param2StringChanged();
    void param3StringChanged();
    void isModifiedChanged();

private:
    QString mTypeString;
    cStringContainer* mParam[3];
    bool mIsModified = false;
};
