// The strip objects of the channel model.
//
// Every strip the user interface can show or assign is one cChannel: input
// channels, aux mixes, groups, Main LR, matrices, FX returns and FX sends
// (the audio channels, audiochannel.h), DCAs, mute groups and MIDI strips
// (controlchannels.h), runs of four mute groups or soft keys shown as one
// strip, the spacer and the "No Selection" strip.  QML reads a strip's
// name, colours, designators, type and capabilities from the properties
// here.  The channel manager creates every strip once and owns it.
//
// Audio channel indexes are global channel indexes: inputs 0-63, FX returns
// 64-71, groups 72-87, aux mixes 88-103, Main LR 104, FX sends from 107,
// matrices from 115.  Every other type counts from 0 within the type.
//
// GUI thread only.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>

#include "listmodels/objectlist/qqmlobjectlistmodel.h"
#include "protocol/wire/types.h"

class cParamDriver;

class cChannel : public QObject
{
    Q_OBJECT

public:
    enum eUIChannelType
    {
        INVALID = -1,
        INPUT = 0,
        AUX = 1,
        GROUP = 2,
        FX_RETURN = 3,
        FX_SEND = 4,
        MATRIX = 5,
        MAIN_LR = 6,
        DCA = 7,
        MUTEGROUP = 8,
        MUTEGROUP_ARRAY = 9,
        SOFTKEY = 10,
        SOFTKEY_ARRAY = 11,
        SOFTROTARY = 12,
        MIDI = 13,
        SPACER = 14,
        PAFL = 15,
        AMM = 16,
        UNUSED = 17,
        NUMBER_OF_UI_CHANNEL_TYPES = 18,
    };
    Q_ENUM(eUIChannelType)

private:
    Q_PROPERTY(QString channelName READ channelName WRITE setChannelName NOTIFY channelNameChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY channelNameChanged)
    Q_PROPERTY(QString channelTypeName READ channelTypeName NOTIFY channelTypeNameChanged)
    Q_PROPERTY(QString shortDesignator READ shortDesignator NOTIFY shortDesignatorChanged)
    Q_PROPERTY(QString designator READ designator NOTIFY designatorChanged)
    Q_PROPERTY(QString designatorTwoLine READ designatorTwoLine NOTIFY designatorTwoLineChanged)
    Q_PROPERTY(int channelNumber READ channelNumber CONSTANT)
    Q_PROPERTY(QString channelNumberString READ channelNumberString CONSTANT)
    Q_PROPERTY(bool allowedInLayer READ allowedInLayer CONSTANT)
    Q_PROPERTY(bool isInputGroupChannel READ isInputGroupChannel CONSTANT)
    Q_PROPERTY(bool isAudioChannel READ isAudioChannel CONSTANT)
    Q_PROPERTY(bool isMixChannel READ isMixChannel CONSTANT)
    Q_PROPERTY(bool isMixNotGroupChannel READ isMixNotGroupChannel CONSTANT)
    Q_PROPERTY(bool isFXChannel READ isFXChannel CONSTANT)
    Q_PROPERTY(QColor channelColor READ channelColor NOTIFY channelColorChanged)
    Q_PROPERTY(QColor darkerChannelColor READ darkerChannelColor NOTIFY darkerChannelColorChanged)
    Q_PROPERTY(bool selected READ selected NOTIFY selectedChanged)
    Q_PROPERTY(eUIChannelType uiChannelType READ uiChannelType CONSTANT)
    Q_PROPERTY(bool mixSelected READ mixSelected NOTIFY mixSelectedChanged)
    Q_PROPERTY(int channelIndex READ channelIndex CONSTANT)
    Q_PROPERTY(bool hasPreamp READ hasPreamp CONSTANT)
    Q_PROPERTY(bool isArray READ isArray CONSTANT)
    Q_PROPERTY(bool isValid READ isValid NOTIFY isValidChanged)
    Q_PROPERTY(float delayMax READ delayMax CONSTANT)
    Q_PROPERTY(bool hasGate READ hasGate CONSTANT)
    Q_PROPERTY(bool hasComp READ hasComp CONSTANT)
    Q_PROPERTY(bool hasGEQ READ hasGEQ CONSTANT)
    Q_PROPERTY(bool hasPEQ READ hasPEQ CONSTANT)
    Q_PROPERTY(bool hasHPF READ hasHPF CONSTANT)
    Q_PROPERTY(bool hasInsert READ hasInsert CONSTANT)
    Q_PROPERTY(bool hasFader READ hasFader CONSTANT)
    Q_PROPERTY(int monitorGroup READ monitorGroup WRITE setMonitorGroup NOTIFY monitorGroupChanged)
    Q_PROPERTY(bool canName READ canName CONSTANT)
    Q_PROPERTY(bool canColor READ canColor CONSTANT)
    Q_PROPERTY(bool canPreampModel READ canPreampModel CONSTANT)

public:
    cChannel(QObject* parent, int channelIndex, int channelNumber, eUIChannelType type, const QString& typeName,
             const QColor& color, const QColor& darkerColor);
    ~cChannel() override;

    virtual bool hasPreamp() const { return false; }
    virtual QString channelName() const { return mChannelName; }
    // Stores a different name and emits channelNameChanged.
    virtual void setChannelName(const QString& name);
    virtual QString shortDesignator() const;
    virtual QString designator() const;
    virtual QString designatorTwoLine() const;
    virtual bool allowedInLayer() const { return false; }
    virtual QString channelNumberString() const;
    // Seconds.
    virtual float delayMax() const { return 0.0f; }
    virtual bool canName() const { return false; }
    virtual bool canColor() const { return false; }
    virtual bool canPreampModel() const { return false; }

    // The name, or the designator while the name is empty.
    QString displayName() const;
    QString channelTypeName() const { return mChannelTypeName; }
    int channelNumber() const { return mChannelNumber; }
    int channelIndex() const { return mChannelIndex; }
    QColor channelColor() const { return mChannelColor; }
    QColor darkerChannelColor() const { return mDarkerChannelColor; }
    bool selected() const { return mSelected; }
    eUIChannelType uiChannelType() const { return mUIChannelType; }
    bool mixSelected() const { return mMixSelected; }
    bool isValid() const { return mIsValid; }
    int monitorGroup() const { return mMonitorGroup; }

    // Type tests (the type taken as unsigned, so INVALID passes none).
    bool isInputGroupChannel() const;
    bool isAudioChannel() const;
    bool isMixChannel() const;
    bool isMixNotGroupChannel() const;
    bool isFXChannel() const;
    bool isArray() const;
    bool hasGate() const;
    bool hasComp() const;
    bool hasGEQ() const;
    bool hasPEQ() const;
    bool hasHPF() const;
    bool hasInsert() const;
    bool hasFader() const;

    // Store when different and signal.
    void setSelected(bool selected);
    void setMixSelected(bool selected);
    void setIsValid(bool valid);
    // Stores a different name; signals in any case.
    void setChannelTypeName(const QString& name);
    // Stores and signals without comparing.
    void setMonitorGroup(int group);

signals:
    void channelNameChanged();
    void channelColorChanged();
    void darkerChannelColorChanged();
    void shortDesignatorChanged();
    void designatorChanged();
    void selectedChanged();
    void mixSelectedChanged();
    void channelTypeNameChanged();
    void isValidChanged();
    void monitorGroupChanged();
    void designatorTwoLineChanged();

protected:
    QString typeNameTwoLine() const { return mTypeNameTwoLine; }
    // Both colours at once (no signal).
    void SetColors(const QColor& color, const QColor& darker);

private:
    QString mChannelName;
    QString mChannelTypeName;
    int mChannelNumber;
    int mChannelIndex;
    QColor mChannelColor;
    QColor mDarkerChannelColor;
    bool mSelected = false;
    eUIChannelType mUIChannelType;
    bool mMixSelected = false;
    bool mIsValid = true;
    int mMonitorGroup = -1;
    QString mTypeNameTwoLine;
};

// A strip with a colour index of the console's table.
class cKXuChannel : public cChannel
{
    Q_OBJECT
    Q_PROPERTY(UWORD colorIndex READ colorIndex WRITE setColorIndex NOTIFY colorIndexChanged)
    Q_PROPERTY(QColor txtColor READ txtColor NOTIFY txtColorChanged)
    // The colour a strip without a colour shows (8 from the console).
    Q_PROPERTY(UWORD defaultColorIndex READ defaultColorIndex CONSTANT)

public:
    cKXuChannel(QObject* parent, int channelIndex, int channelNumber, eUIChannelType type, const QString& typeName,
                UWORD colorIndex);

    UWORD colorIndex() const { return mColorIndex; }
    // Nothing here: a strip without a colour driver keeps its colour.
    virtual void setColorIndex(UWORD index);
    // "White" on black, red and blue; "Black" on every other colour.
    QColor txtColor() const;
    UWORD defaultColorIndex() const { return mDefaultColorIndex; }

signals:
    void colorIndexChanged();
    void txtColorChanged();

protected:
    // A colour index reported by the console: an index equal to the one held
    // changes nothing; otherwise it is taken (8, no colour, as the default
    // index), both colours are rebuilt and the four colour signals emitted.
    void ApplyColorIndex(UWORD index);

private:
    UWORD mDefaultColorIndex;
    UWORD mColorIndex;
};

// A strip whose mute is one parameter driver (DCAs and mute groups).
class iMuteDriver
{
public:
    virtual ~iMuteDriver() = default;
    virtual cParamDriver* muteDriver() const = 0;
};

// A run of up to four mute groups or soft keys shown as one strip.
class cArrayChannel : public cChannel
{
    Q_OBJECT
    Q_PROPERTY(QQmlObjectListModelBase* channels READ channelsModel CONSTANT)
    Q_PROPERTY(int startIndex READ startIndex CONSTANT)

public:
    cArrayChannel(QObject* parent, int arrayIndex, const QList<cChannel*>& members, eUIChannelType type,
                  const QString& typeName, const QString& shortPrefix, const QColor& color, const QColor& darker);

    QString shortDesignator() const override;
    // The first and the last member's number joined by ":".
    QString channelNumberString() const override;

    QQmlObjectListModel<cChannel>* channels() const { return mChannels; }
    QQmlObjectListModelBase* channelsModel() const;
    int startIndex() const { return mStartIndex; }

private:
    QQmlObjectListModel<cChannel>* mChannels;
    int mStartIndex;
    QString mNumberString;
    QString mShortPrefix;
};

// The empty strip that fills places in strip lists.
class cSpacerChannel : public cChannel
{
    Q_OBJECT

public:
    explicit cSpacerChannel(QObject* parent);

    QString shortDesignator() const override { return QString(); }
    QString designator() const override { return QString(); }
    QString designatorTwoLine() const override { return QString(); }
};

// A row of the ganging editor's drag lists.
class cChannelDragWrapper : public QObject
{
    Q_OBJECT
    Q_PROPERTY(cChannel* channel READ channel NOTIFY channelChanged)
    Q_PROPERTY(bool inUse READ inUse WRITE setInUse NOTIFY inUseChanged)

public:
    explicit cChannelDragWrapper(QObject* parent = nullptr);
    cChannelDragWrapper(cChannel* channel, bool inUse, QObject* parent = nullptr);

    cChannel* channel() const { return mChannel; }
    void setChannel(cChannel* channel);
    bool inUse() const { return mInUse; }
    void setInUse(bool inUse);

signals:
    void channelChanged();
    void inUseChanged();

private:
    cChannel* mChannel = nullptr;  // not owned
    bool mInUse = false;
};
