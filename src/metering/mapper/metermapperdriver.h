// cMeterMapperDriver: one driver that decodes a metering point for all 48
// inputs and for the group and aux mixes at once, and hands the values to
// small proxies (cMeterPropertyProxy, one per pair) that a meter bridge binds
// to: the bulk alternative to one cMeteringDriver per meter.
//
// Threads: the dispatch thread stores changed codes and marks them dirty
// under the mapper's mutex, then emits a signal that reaches the GUI thread
// queued; there the dirty pairs are drained under the same mutex and the
// proxies set after it is released.  Made and deleted under the global lock.
#pragma once

#include <QMutex>
#include <QObject>
#include <array>

#include "drivers/core/kodriverbase.h"
#include "listmodels/objectlist/qqmlobjectlistmodel.h"
#include "protocol/wire/types.h"

class cMeterPropertyProxy : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int gainLeft READ gainLeft NOTIFY gainLeftChanged)
    Q_PROPERTY(int gainRight READ gainRight NOTIFY gainRightChanged)
    Q_PROPERTY(int gainHighest READ gainHighest NOTIFY gainHighestChanged)

public:
    explicit cMeterPropertyProxy(bool stereo) : mStereo(stereo) {}

    int gainLeft() const { return mLeft; }
    int gainRight() const { return mRight; }
    int gainHighest() const { return mHighest; }
    bool IsStereo() const { return mStereo; }

    // Signals each side that changed; a stereo proxy then follows the larger
    // side with gainHighest.
    void SetGains(GAIN left, GAIN right);

signals:
    void gainLeftChanged();
    void gainRightChanged();
    void gainHighestChanged();

private:
    bool mStereo;
    GAIN mLeft = 0;
    GAIN mRight = 0;
    GAIN mHighest = 0;
};

class cMeterMapperDriver : public QObject, public cKoDriverBase
{
    Q_OBJECT
    Q_PROPERTY(QQmlObjectListModelBase* mixProxies READ mixProxiesBase CONSTANT)

public:
    static constexpr int kInputs = 48;
    static constexpr int kInputPairs = 24;
    static constexpr int kMixTableSize = 50;
    static constexpr int kMixListSize = 24;
    static constexpr int kAuxListStart = 16;
    static constexpr int kFirstMixChannel = 72;
    static constexpr int kLastProxyMixChannel = 105;
    static constexpr int kInputStride = 22;
    static constexpr int kMixStride = 18;

    // Metering point: inputs 1..6 and 8..10, mixes 1, 2 and 6..10 (others are
    // logged and read byte 0).  Global lock held.
    explicit cMeterMapperDriver(int meteringPoint);
    // Global lock held.
    ~cMeterMapperDriver() override;

    void EntrypointMessage(cCMNetMessage& msg) override;
    const char* GetName() const override { return "cMeterMapperDriver"; }

    QQmlObjectListModel<cMeterPropertyProxy>* mixProxies() const { return mMixList; }
    // Inputs 0..47: the pair's proxy; 72..105: mix proxy Idx - 72; else null.
    Q_INVOKABLE cMeterPropertyProxy* propertyProxyForChannelIndex(int Idx) const;

    int InputOffset() const { return mInputOffset; }
    int MixOffset() const { return mMixOffset; }

signals:
    void inputMeterValuesChanged();
    void outputMeterValuesChanged();

private slots:
    void updateInputProxies();
    void updateOutputProxies();

private:
    QQmlObjectListModelBase* mixProxiesBase() const { return mMixList; }
    // Reads the code at offset into `code`; true when it changed.  A short
    // message is logged and leaves the code.  Caller holds mMutex.
    static bool ReadCode(const cCMNetMessage& msg, ULONG offset, UWORD& code);
    void CopyCounts();
    void MarkAllDirty();

    int mInputOffset = 0;
    int mMixOffset = 0;
    UBYTE mGroups = 0;
    UBYTE mAuxes = 0;

    QMutex mMutex;  // the codes and the dirty flags
    std::array<UWORD, kInputs> mInputCodes{};
    std::array<bool, kInputs> mInputDirty{};
    std::array<std::array<UWORD, 2>, kMixListSize> mGroupCodes{};
    std::array<bool, kMixListSize> mGroupDirty{};
    std::array<std::array<UWORD, 2>, kMixListSize> mAuxCodes{};
    std::array<bool, kMixListSize> mAuxDirty{};

    std::array<cMeterPropertyProxy*, kInputPairs> mInputProxies{};
    std::array<cMeterPropertyProxy*, kMixTableSize> mMixProxies{};
    QQmlObjectListModel<cMeterPropertyProxy>* mMixList = nullptr;
};
