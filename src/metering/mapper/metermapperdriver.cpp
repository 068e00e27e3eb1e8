/*
 * Turns raw metering messages into gain properties in two halves that share the code arrays and
 * dirty flags. EntrypointMessage compares each code with the stored one, marks what differs and
 * emits one signal per message. The update slots then copy and clear that state, convert the codes
 * and pass them to the proxies. Messages of type 6 feed the input pairs, type 7 the group and aux
 * pairs, and type 8 refreshes the mix counts and marks everything for renewal.
 */
#include "metering/mapper/metermapperdriver.h"

#include <QJSEngine>
#include <QMutexLocker>
#include <algorithm>

#include "metering/drivers/meteringdriverbase.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"
#include "protocol/wire/message.h"

// From 0/0, SetGains(-512, -256) signals left, right and then highest, which moves from 0 to -256.
// The left signal goes out before mRight is stored, so a slot run by it still reads the old right
// value. A mono proxy keeps gainHighest at 0.
void cMeterPropertyProxy::SetGains(GAIN left, GAIN right)
{
    const bool leftChanged = left != mLeft;
    const bool rightChanged = right != mRight;
    if (!leftChanged && !rightChanged)
        return;
    if (leftChanged)
    {
        mLeft = left;
        emit gainLeftChanged();
    }
    if (rightChanged)
    {
        mRight = right;
        emit gainRightChanged();
    }
    if (mStereo)
    {
        const GAIN highest = std::max(mLeft, mRight);
        if (highest != mHighest)
        {
            mHighest = highest;
            emit gainHighestChanged();
        }
    }
}

namespace
{

bool ValidInputPoint(int p) { return (p >= 1 && p <= 6) || (p >= 8 && p <= 10); }
bool ValidMixPoint(int p) { return p == 1 || p == 2 || (p >= 6 && p <= 10); }

}  // namespace

cMeterMapperDriver::cMeterMapperDriver(int meteringPoint) : cKoDriverBase(CMNET_OBJ_SCAN_NONE)
{
    // The two checks are independent: point 3 is valid for inputs but not for mixes, so it gets an
    // input offset, logs one error and leaves mMixOffset at 0.
    if (ValidInputPoint(meteringPoint))
        mInputOffset = cMeteringDriverBase::InputPointByte(meteringPoint);
    else
        LOG_ERROR("Unknown input metering point %d", meteringPoint);
    if (ValidMixPoint(meteringPoint))
        mMixOffset = cMeteringDriverBase::MixPointByte(meteringPoint);
    else
        LOG_ERROR("Unknown mix metering point %d", meteringPoint);

    CopyCounts();
    // Stored codes start at 0 and ReadCode reports only differences. Without these marks, a pair
    // whose code stays 0 would never be converted and its proxy would keep its initial gain.
    MarkAllDirty();
    // Handed to QML by propertyProxyForChannelIndex, never owned by it.
    for (auto& p : mInputProxies)
    {
        p = new cMeterPropertyProxy(true);
        // QML may otherwise take ownership of a parentless object returned by an invokable method
        // and garbage-collect it while the mapper still points to it.
        QJSEngine::setObjectOwnership(p, QJSEngine::CppOwnership);
    }
    for (auto& p : mMixProxies)
    {
        p = new cMeterPropertyProxy(false);
        QJSEngine::setObjectOwnership(p, QJSEngine::CppOwnership);
    }
    mMixList = new QQmlObjectListModel<cMeterPropertyProxy>(this);
    for (int i = 0; i < kMixListSize; ++i)
        mMixList->append(new cMeterPropertyProxy(true));

    Register(DEST_REGISTRY, 20, 0);
    Register(DEST_REGISTRY, 21, 0);
    Register(DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL, 0);
    Register(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0);
    connect(this, &cMeterMapperDriver::inputMeterValuesChanged, this, &cMeterMapperDriver::updateInputProxies);
    connect(this, &cMeterMapperDriver::outputMeterValuesChanged, this, &cMeterMapperDriver::updateOutputProxies);
}

cMeterMapperDriver::~cMeterMapperDriver()
{
    // Unregistering comes first, so that no message is delivered to a mapper being dismantled. The
    // list object itself is a child and goes later with the QObject base.
    UnregisterAll();
    qDeleteAll(mInputProxies);
    qDeleteAll(mMixProxies);
    DeleteModelItems(mMixList);
}

void cMeterMapperDriver::CopyCounts() { cMeteringDriverBase::LiveMixCounts(mGroups, mAuxes); }

void cMeterMapperDriver::MarkAllDirty()
{
    mInputDirty.fill(true);
    mGroupDirty.fill(true);
    mAuxDirty.fill(true);
}

bool cMeterMapperDriver::ReadCode(const cCMNetMessage& msg, ULONG offset, UWORD& code)
{
    // Both bytes must fit: in a 1056-byte message offset 1054 is the last one accepted.
    if (offset + 2 > msg.GetLength())
    {
        LOG_ERROR("MsgOffset:%d too large for %d byte messsage", int(offset), int(msg.GetLength()));
        return false;
    }
    const UWORD read = ReadLE16(msg.GetData() + offset);
    if (read == code)
        return false;
    code = read;
    return true;
}

void cMeterMapperDriver::EntrypointMessage(cCMNetMessage& msg)
{
    switch (msg.mType)
    {
        case 6:
        {
            bool changed = false;
            {
                QMutexLocker lock(&mMutex);
                // With mInputOffset 4, input 3 is read at byte 4 + 22 * 3 = 70.
                for (int i = 0; i < kInputs; ++i)
                    if (ReadCode(msg, ULONG(mInputOffset + kInputStride * i), mInputCodes[size_t(i)]))
                    {
                        mInputDirty[size_t(i)] = true;
                        changed = true;
                    }
            }
            // Emitted after the mutex is released, because a directly called slot would lock it
            // again and QMutex is not recursive by default.
            if (changed)
                emit inputMeterValuesChanged();
            break;
        }
        case 7:
        {
            bool changed = false;
            {
                QMutexLocker lock(&mMutex);
                const auto readPairs = [&](int first, int count, auto& codes, auto& dirty)
                {
                    for (int k = 0; k < count && k < kMixListSize; ++k)
                    {
                        // A pair takes two records of 18 bytes, and the aux pairs follow all the
                        // group pairs. With mMixOffset 2 and 8 groups, aux 1 has its left code at
                        // 2 + 36 * 9 = 326 and its right code at 344.
                        const ULONG left = ULONG(mMixOffset + 2 * kMixStride * (first + k));
                        bool pair = ReadCode(msg, left, codes[size_t(k)][0]);
                        // ReadCode stands before the || so that the right code is read and stored
                        // even when the left one has changed.
                        pair = ReadCode(msg, left + kMixStride, codes[size_t(k)][1]) || pair;
                        if (pair)
                        {
                            dirty[size_t(k)] = true;
                            changed = true;
                        }
                    }
                };
                readPairs(0, mGroups, mGroupCodes, mGroupDirty);
                readPairs(mGroups, mAuxes, mAuxCodes, mAuxDirty);
            }
            if (changed)
                emit outputMeterValuesChanged();
            break;
        }
        case 8:
        {
            // The counts are replaced under the mutex because updateOutputProxies reads them on
            // the other thread. No signal is sent here; the marks are drained after the next
            // message that changes a code.
            QMutexLocker lock(&mMutex);
            MarkAllDirty();
            CopyCounts();
            break;
        }
        default: LOG_ERROR("Unexpected message type %d", int(msg.mType)); break;
    }
}

void cMeterMapperDriver::updateInputProxies()
{
    std::array<UWORD, kInputs> codes;
    std::array<bool, kInputs> dirty;
    {
        // Working on copies keeps the mutex free while SetGains runs slots and bindings. If
        // several signals are queued, the first call drains the flags and the later ones find only
        // newer changes.
        QMutexLocker lock(&mMutex);
        codes = mInputCodes;
        dirty = mInputDirty;
        mInputDirty.fill(false);
    }
    for (size_t pair = 0; pair < kInputPairs; ++pair)
        if (dirty[2 * pair] || dirty[2 * pair + 1])
            mInputProxies[pair]->SetGains(MeterCodeToGain(codes[2 * pair]), MeterCodeToGain(codes[2 * pair + 1]));
}

void cMeterMapperDriver::updateOutputProxies()
{
    decltype(mGroupCodes) groups;
    decltype(mAuxCodes) auxes;
    decltype(mGroupDirty) groupDirty;
    decltype(mAuxDirty) auxDirty;
    int groupCount = 0;
    int auxCount = 0;
    {
        QMutexLocker lock(&mMutex);
        groupCount = std::min<int>(mGroups, kMixListSize);
        auxCount = std::min<int>(mAuxes, kMixListSize);
        groups = mGroupCodes;
        auxes = mAuxCodes;
        groupDirty = mGroupDirty;
        auxDirty = mAuxDirty;
        mGroupDirty.fill(false);
        mAuxDirty.fill(false);
    }
    const auto set = [this](int entry, const std::array<UWORD, 2>& pair)
    {
        // Entries past the end of the list are skipped: aux 7 lands on entry 16 + 7 = 23, the last
        // of 24, and aux 8 would have none.
        if (cMeterPropertyProxy* p = entry < mMixList->count() ? mMixList->items().at(entry) : nullptr)
            p->SetGains(MeterCodeToGain(pair[0]), MeterCodeToGain(pair[1]));
    };
    for (int k = 0; k < groupCount; ++k)
        if (groupDirty[size_t(k)])
            set(k, groups[size_t(k)]);
    for (int k = 0; k < auxCount; ++k)
        if (auxDirty[size_t(k)])
            set(kAuxListStart + k, auxes[size_t(k)]);
}

cMeterPropertyProxy* cMeterMapperDriver::propertyProxyForChannelIndex(int Idx) const
{
    // Inputs 10 and 11 both give proxy 5.
    if (Idx >= 0 && Idx < kInputs)
        return mInputProxies[size_t(Idx / 2)];
    if (Idx >= kFirstMixChannel && Idx <= kLastProxyMixChannel)
        return mMixProxies[size_t(Idx - kFirstMixChannel)];
    return nullptr;
}
