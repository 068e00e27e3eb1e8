// The axes of the I/O patch grids: a model (cIOPatchModel) is one list of
// rows or columns (cIOPatchModelElement); a destination element carries its
// current source (sQtSrcInfo), which is the cell state of its grid line.
// GUI thread only.
#pragma once

#include <QObject>
#include <QString>

#include "listmodels/objectlist/qqmlobjectlistmodel.h"
#include "routing/iopatch/iopatchdriver.h"

class cAudioChannel;

// The source of a destination element: its row in its source model (-1 for
// none), the element's own number for its drivers (-1 for none), and the
// source's socket type or channel type (the other one 0).
class sQtSrcInfo
{
    Q_GADGET
    Q_PROPERTY(int index READ index WRITE setIndex)
    Q_PROPERTY(int driverIndex READ driverIndex WRITE setDriverIndex)
    Q_PROPERTY(int socketType READ socketType WRITE setSocketType)
    Q_PROPERTY(int channelType READ channelType WRITE setChannelType)
    Q_PROPERTY(QString description READ description)

public:
    sQtSrcInfo() = default;
    sQtSrcInfo(int index, int driverIndex, int socketType, int channelType)
        : mIndex(index), mDriverIndex(driverIndex), mSocketType(socketType), mChannelType(channelType)
    {
    }
    virtual ~sQtSrcInfo() = default;
    sQtSrcInfo(const sQtSrcInfo&) = default;
    sQtSrcInfo& operator=(const sQtSrcInfo&) = default;
    bool operator==(const sQtSrcInfo& o) const
    {
        return mIndex == o.mIndex && mDriverIndex == o.mDriverIndex && mSocketType == o.mSocketType &&
               mChannelType == o.mChannelType;
    }

    int index() const { return mIndex; }
    int driverIndex() const { return mDriverIndex; }
    int socketType() const { return mSocketType; }
    int channelType() const { return mChannelType; }
    void setIndex(int v) { mIndex = v; }
    void setDriverIndex(int v) { mDriverIndex = v; }
    void setSocketType(int v) { mSocketType = v; }
    void setChannelType(int v) { mChannelType = v; }
    // "Idx:<index> SktType:<socketType> ChType:<channelType>".
    QString description() const;

private:
    int mIndex = -1;
    int mDriverIndex = -1;
    int mSocketType = 0;
    int mChannelType = 0;
};

class cIOPatchModelElement : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(bool isStereo READ isStereo CONSTANT)
    Q_PROPERTY(bool isRight READ isRight CONSTANT)
    Q_PROPERTY(sQtSrcInfo source READ source NOTIFY sourceChanged)
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
    Q_PROPERTY(bool cannotBeStereo READ cannotBeStereo NOTIFY cannotBeStereoChanged)
    Q_PROPERTY(int bDestination READ bDestination CONSTANT)

public:
    cIOPatchModelElement(int destination, const QString& text, bool stereo, bool right, const sQtSrcInfo& source,
                         QObject* parent = nullptr);

    QString text() const { return GetText(); }
    virtual QString GetText() const { return mText; }
    virtual bool IsAudioElement() const { return false; }
    bool isStereo() const { return mStereo; }
    bool isRight() const { return mRight; }
    int bDestination() const { return mDestination; }
    sQtSrcInfo source() const { return mSource; }
    bool enabled() const { return mEnabled; }
    bool cannotBeStereo() const { return mCannotBeStereo; }

    // Stores and emits on change.
    void setEnabled(bool enabled);
    void setCannotBeStereo(bool cannotBeStereo);
    // Stores all four members and emits sourceChanged.
    void SetSource(const sQtSrcInfo& source);

signals:
    void textChanged();
    void sourceChanged();
    void enabledChanged();
    void cannotBeStereoChanged();

private:
    int mDestination;
    QString mText;
    bool mStereo;
    bool mRight;
    bool mEnabled = true;
    bool mCannotBeStereo = false;
    sQtSrcInfo mSource;
};

// An element bound to an audio channel (not owned): its text follows the
// channel's name (or its short designator when unnamed), with " L" / " R"
// on the halves of a stereo source.
class cIOPatchModelAudioElement : public cIOPatchModelElement
{
    Q_OBJECT

public:
    cIOPatchModelAudioElement(int destination, cAudioChannel* channel, bool right, const sQtSrcInfo& source,
                              QObject* parent = nullptr);

    QString GetText() const override;
    bool IsAudioElement() const override { return true; }
    cAudioChannel* Channel() const { return mChannel; }

private:
    cAudioChannel* mChannel;
};

class cIOPatchModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString subscriptCentre READ subscriptCentre NOTIFY subscriptCentreChanged)
    Q_PROPERTY(QString subscriptLeft READ subscriptLeft NOTIFY subscriptLeftChanged)
    Q_PROPERTY(QString subscriptRight READ subscriptRight NOTIFY subscriptRightChanged)
    Q_PROPERTY(bool subscriptCentreOn READ subscriptCentreOn NOTIFY subscriptCentreOnChanged)
    Q_PROPERTY(bool subscriptLeftOn READ subscriptLeftOn NOTIFY subscriptLeftOnChanged)
    Q_PROPERTY(bool subscriptRightOn READ subscriptRightOn NOTIFY subscriptRightOnChanged)
    Q_PROPERTY(int socketType READ socketType CONSTANT)
    Q_PROPERTY(int channelType READ channelType CONSTANT)
    Q_PROPERTY(QQmlObjectListModel<cIOPatchModelElement>* elements READ elements CONSTANT)

public:
    using tElements = QQmlObjectListModel<cIOPatchModelElement>;

    cIOPatchModel(const QString& name, cQtIOPatchDriver::eIOPatchSocketType socketType,
                  cQtIOPatchDriver::eIOPatchChannelType channelType, int destination, QObject* parent = nullptr);

    const QString& Name() const { return mName; }
    int Destination() const { return mDestination; }
    tElements* elements() const { return mElements; }
    // Null for a row outside the model.
    cIOPatchModelElement* Element(int row) const
    {
        return row >= 0 && row < mElements->count() ? mElements->items().at(row) : nullptr;
    }
    int Count() const { return mElements->count(); }
    // Appends rows prefix + "1" .. prefix + count, not stereo, no source.
    void AddNumberedRows(const QString& prefix, int count);

    QString subscriptCentre() const { return mSubscriptCentre; }
    QString subscriptLeft() const { return mSubscriptLeft; }
    QString subscriptRight() const { return mSubscriptRight; }
    bool subscriptCentreOn() const { return mSubscriptCentreOn; }
    bool subscriptLeftOn() const { return mSubscriptLeftOn; }
    bool subscriptRightOn() const { return mSubscriptRightOn; }
    int socketType() const { return mSocketType; }
    int channelType() const { return mChannelType; }
    // Each stores and emits on change.
    void SetSubscriptCentre(const QString& text);
    void SetSubscriptLeft(const QString& text);
    void SetSubscriptRight(const QString& text);
    void SetSubscriptCentreOn(bool on);
    void SetSubscriptLeftOn(bool on);
    void SetSubscriptRightOn(bool on);

signals:
    void subscriptCentreChanged();
    void subscriptLeftChanged();
    void subscriptRightChanged();
    void subscriptCentreOnChanged();
    void subscriptLeftOnChanged();
    void subscriptRightOnChanged();

private:
    QString mName;
    int mSocketType;
    int mChannelType;
    int mDestination;
    tElements* mElements;
    QString mSubscriptCentre;
    QString mSubscriptLeft;
    QString mSubscriptRight;
    bool mSubscriptCentreOn = false;
    bool mSubscriptLeftOn = false;
    bool mSubscriptRightOn = false;
};

Q_DECLARE_METATYPE(sQtSrcInfo)
