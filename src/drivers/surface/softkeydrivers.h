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
#include "protocol/wire/destinations.h"
#include "protocol/wire/message.h"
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

// What tells the soft key driver and the soft rotary driver apart.
struct sSoftKeyTraits
{
    using Record = sNVSoftKey;
    using Edit = sSoftKeyEdit;
    static constexpr UBYTE kDest = DEST_SOFTKEY;
    static constexpr UBYTE kParam = 12;
    static constexpr ULONG kLength = 7;
    static constexpr UBYTE kFraming = 0;  // short form
    static constexpr const char* kWhat = "key";
    static UBYTE IndexOf(const Edit& edit) { return edit.key; }
    static void Build(const Record& record, UBYTE key, cCMNetMessage& msg);
};
struct sSoftRotaryTraits
{
    using Record = sNVSoftRotary;
    using Edit = sSoftRotaryEdit;
    static constexpr UBYTE kDest = DEST_SOFTROTARY;
    static constexpr UBYTE kParam = 14;
    static constexpr ULONG kLength = 8;
    static constexpr UBYTE kFraming = 1;  // typed form
    static constexpr const char* kWhat = "rotary";
    static UBYTE IndexOf(const Edit& edit) { return edit.rotary; }
    static void Build(const Record& record, UBYTE rotary, cCMNetMessage& msg);
};

// The link of an assignment editor to the console: the 32 records are read
// from the mirror when asked; edits queue on the GUI thread and all leave, in
// order, at the next tick; any change from elsewhere (a record from the
// console or another object, a recall, a whole-state update) drops the
// edits still waiting.  Every change is reported through the two hooks on
// the dispatch thread.
template <class Traits>
class cSurfaceAssignDriver : public cKoDriverBase
{
public:
    using Record = typename Traits::Record;
    using Edit = typename Traits::Edit;
    static constexpr UBYTE kCount = 32;

    // Caller holds the global lock.
    explicit cSurfaceAssignDriver(eCMNetObjectScanStyle style);

    void ActionTick() override;
    void EntrypointMessage(cCMNetMessage& msg) override;

    // Copies the records under the global lock (any thread holding no
    // driver mutex); a record the mirror does not give reads as zero.
    void ReadAll(Record out[kCount]) const;
    // Queues the edits for the next tick; an edit above index 31 is logged
    // and dropped.  GUI thread.
    void Push(const QList<Edit>& edits);
    qsizetype PendingEdits() const { return mQueue.Count(); }

protected:
    virtual void Changed(UBYTE index, const Record& record) = 0;
    virtual void BufferChanged() = 0;

private:
    const Record* MirrorRecord(UBYTE index) const;

    cSurfaceEditQueue<Edit> mQueue;
    cRecipientBase* mRecipient = nullptr;
};

extern template class cSurfaceAssignDriver<sSoftKeyTraits>;
extern template class cSurfaceAssignDriver<sSoftRotaryTraits>;

// The soft key editor's link to the console.
class cQtSoftKeyDriver : public QObject, public cSurfaceAssignDriver<sSoftKeyTraits>
{
    Q_OBJECT

public:
    // The editor passes CMNET_OBJ_SCAN_ON_DEMAND.  Caller holds the global lock.
    explicit cQtSoftKeyDriver(eCMNetObjectScanStyle style = CMNET_OBJ_SCAN_ON_DEMAND, QObject* parent = nullptr);

    const char* GetName() const override { return "cQtSoftKeyDriver"; }

    void GetSoftKeys(sNVSoftKey out[kNumSurfaceSoftKeys]) const { ReadAll(out); }
    void PushSoftKeyEdits(const QList<sSoftKeyEdit>& edits) { Push(edits); }
    void PushSoftKeyEdit(const sNVSoftKey& record, UBYTE key) { Push({sSoftKeyEdit{record, key}}); }

signals:
    // Key `Index` now holds `SoftKey` (sent by this driver or from elsewhere).
    void SoftKeyChangedSignal(UBYTE Index, sNVSoftKey SoftKey);
    // Any record may have changed: re-read all 32.
    void SoftKeyBufferChangedSignal();

protected:
    void Changed(UBYTE index, const sNVSoftKey& record) override { emit SoftKeyChangedSignal(index, record); }
    void BufferChanged() override { emit SoftKeyBufferChangedSignal(); }
};

// The soft rotary editor's link to the console.
class cQtSoftRotaryDriver : public QObject, public cSurfaceAssignDriver<sSoftRotaryTraits>
{
    Q_OBJECT

public:
    explicit cQtSoftRotaryDriver(eCMNetObjectScanStyle style = CMNET_OBJ_SCAN_ON_DEMAND, QObject* parent = nullptr);

    const char* GetName() const override { return "cQtSoftRotaryDriver"; }

    void GetSoftRotaries(sNVSoftRotary out[kNumSurfaceSoftRotaries]) const { ReadAll(out); }
    void PushSoftRotaryEdits(const QList<sSoftRotaryEdit>& edits) { Push(edits); }
    void PushSoftRotaryEdit(const sNVSoftRotary& record, UBYTE rotary) { Push({sSoftRotaryEdit{record, rotary}}); }

signals:
    void SoftRotaryChangedSignal(UBYTE Index, sNVSoftRotary SoftRotary);
    void SoftRotaryBufferChangedSignal();

protected:
    void Changed(UBYTE index, const sNVSoftRotary& record) override { emit SoftRotaryChangedSignal(index, record); }
    void BufferChanged() override { emit SoftRotaryBufferChangedSignal(); }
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
