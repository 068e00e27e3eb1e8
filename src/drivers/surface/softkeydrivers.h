// The console's 32 soft keys and 32 soft rotaries: the drivers behind the
// soft key and soft rotary editors (assignment records read from the state
// mirror, edits queued from the GUI thread and sent at the next tick) and the
// driver behind one soft key button (presses and releases).
#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <utility>

#include "drivers/core/drivermutex.h"
#include "drivers/core/kodriverbase.h"
#include "mirror/state/nvdata.h"
#include "protocol/wire/types.h"

class cRecipientBase;

Q_DECLARE_METATYPE(sNVSoftKey)
Q_DECLARE_METATYPE(sNVSoftRotary)

constexpr UBYTE kNumSurfaceSoftKeys = 32;
constexpr UBYTE kNumSurfaceSoftRotaries = 32;

// One queued edit.
struct sSoftKeyEdit
{
    sNVSoftKey record;
    UBYTE key;  // 0-31
};
struct sSoftRotaryEdit
{
    sNVSoftRotary record;
    UBYTE rotary;  // 0-31
};

// Index, type and subtype equal (the further field is not compared).
inline bool SoftKeyEquals(const sNVSoftKey& a, const sNVSoftKey& b)
{
    return a.index == b.index && a.type == b.type && a.subtype == b.subtype;
}

// Registers "sNVSoftKey" and "sNVSoftRotary" with Qt's type system (for
// queued signals); every driver here calls it, once is enough.
void RegisterSoftKeyMetaTypes();

// Edits waiting for the tick, under the owning driver's mutex.  The GUI
// thread appends; the tick takes them all; a change from the console drops
// them.
template <class Edit>
class cSurfaceEditQueue
{
public:
    void Append(const QList<Edit>& edits)
    {
        cDriverMutexLocker lock(mMutex);
        mEdits.append(edits);
    }
    void Append(const Edit& edit)
    {
        cDriverMutexLocker lock(mMutex);
        mEdits.append(edit);
    }
    QList<Edit> TakeAll()
    {
        cDriverMutexLocker lock(mMutex);
        return std::exchange(mEdits, QList<Edit>());
    }
    void Clear()
    {
        cDriverMutexLocker lock(mMutex);
        mEdits.clear();
    }
    qsizetype Count() const
    {
        cDriverMutexLocker lock(mMutex);
        return mEdits.size();
    }

private:
    mutable cDriverMutex mMutex;
    QList<Edit> mEdits;
};

// The soft key editor's link to the console.
class cQtSoftKeyDriver : public QObject, public cKoDriverBase
{
    Q_OBJECT

public:
    // The editor passes CMNET_OBJ_SCAN_ON_DEMAND.  Caller holds the global lock.
    explicit cQtSoftKeyDriver(eCMNetObjectScanStyle style = CMNET_OBJ_SCAN_ON_DEMAND, QObject* parent = nullptr);

    void ActionTick() override;
    void EntrypointMessage(cCMNetMessage& msg) override;
    const char* GetName() const override { return "cQtSoftKeyDriver"; }

    // Copies the 32 records from the mirror under the global lock (any thread
    // that holds no driver mutex).
    void GetSoftKeys(sNVSoftKey out[kNumSurfaceSoftKeys]) const;
    // Queue edits for the next tick (GUI thread); an edit of a key above 31
    // is logged and dropped.
    void PushSoftKeyEdits(const QList<sSoftKeyEdit>& edits);
    void PushSoftKeyEdit(const sNVSoftKey& record, UBYTE key);

    qsizetype PendingEdits() const { return mQueue.Count(); }

signals:
    // Key `Index` now holds `SoftKey` (sent by this driver or from elsewhere).
    void SoftKeyChangedSignal(UBYTE Index, sNVSoftKey SoftKey);
    // Any record may have changed: re-read all 32.
    void SoftKeyBufferChangedSignal();

private:
    cSurfaceEditQueue<sSoftKeyEdit> mQueue;
    cRecipientBase* mRecipient = nullptr;
};

// The soft rotary editor's link to the console.
class cQtSoftRotaryDriver : public QObject, public cKoDriverBase
{
    Q_OBJECT

public:
    explicit cQtSoftRotaryDriver(eCMNetObjectScanStyle style = CMNET_OBJ_SCAN_ON_DEMAND, QObject* parent = nullptr);

    void ActionTick() override;
    void EntrypointMessage(cCMNetMessage& msg) override;
    const char* GetName() const override { return "cQtSoftRotaryDriver"; }

    void GetSoftRotaries(sNVSoftRotary out[kNumSurfaceSoftRotaries]) const;
    void PushSoftRotaryEdits(const QList<sSoftRotaryEdit>& edits);
    void PushSoftRotaryEdit(const sNVSoftRotary& record, UBYTE rotary);

    qsizetype PendingEdits() const { return mQueue.Count(); }

signals:
    void SoftRotaryChangedSignal(UBYTE Index, sNVSoftRotary SoftRotary);
    void SoftRotaryBufferChangedSignal();

private:
    cSurfaceEditQueue<sSoftRotaryEdit> mQueue;
    cRecipientBase* mRecipient = nullptr;
};

// The driver behind one soft key button: QML writes 1 on press and 0 on
// release; every write leaves, in order, at the next tick.  It also follows
// the key's assignment record.
class cQtSoftKeyRecallDriver : public QObject, public cKoDriverBase
{
    Q_OBJECT
    Q_PROPERTY(UWORD value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)

public:
    // Caller holds the global lock.
    cQtSoftKeyRecallDriver(UBYTE key, eCMNetObjectScanStyle style = CMNET_OBJ_SCAN_ON_DEMAND,
                           QObject* parent = nullptr);

    void ActionTick() override;
    void EntrypointMessage(cCMNetMessage& msg) override;
    const char* GetName() const override { return "cQtSoftKeyRecallDriver"; }

    // Always 0: a press is an event, not a state.
    UWORD value() const { return 0; }
    void setValue(UWORD value);
    QString name() const { return mName; }

    UBYTE Key() const { return mKey; }
    // The key's record as last seen (dispatch thread, or under the global lock).
    sNVSoftKey SoftKey() const { return mSoftKey; }

signals:
    void valueChanged();
    void nameChanged();
    void softKeyChanged(sNVSoftKey SoftKey);

public slots:
    void updateName(sNVSoftKey SoftKey);

private:
    void ReadRecord();

    const UBYTE mKey;
    sNVSoftKey mSoftKey{};
    QString mName;
    cRecipientBase* mRecipient = nullptr;

    cDriverMutex mMutex;  // guards the two below
    QList<UBYTE> mPresses;
    bool mPending = false;
};
