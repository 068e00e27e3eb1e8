// Identity of the mirrored console: its model and firmware version, and the
// constant per-model counts every model-sized part of the program reads.
#pragma once

#include <mutex>
#include <string>

#include "protocol/wire/types.h"

// Box types (model numbers) as consoles report them.
enum eBoxType : UBYTE
{
    BOX_TYPE_DI5 = 1,
    BOX_TYPE_ZE6 = 2,
    BOX_TYPE_RO7 = 3,
    BOX_TYPE_KXR = 7,
};

// Constant counts of one console model, 15 bytes.
struct sBoxModelInfo
{
    UBYTE mStripsPerLayer;   // 0: strips per layer bank, and the numbered local input sockets
    UBYTE mLayers;           // 1: layer banks the surface offers
    UBYTE mInputPatchLimit;  // 2: one more than byte 0; the factory defaults patch that many minus one inputs
    UBYTE mSoftKeys;         // 3: soft keys the surface offers (a quarter as many soft-key banks)
    UBYTE mSoftRotaries;     // 4: soft rotaries the surface offers
    UBYTE mCount5;           // 5
    UBYTE mCount6;           // 6
    UBYTE mCount7;           // 7
    UBYTE mMatrixSlots;      // 8: matrix buses shown (a stereo matrix counts two)
    UBYTE mFxSends;          // 9
    UBYTE mFxReturns;        // 10
    UBYTE mDcas;             // 11
    UBYTE mMuteGroups;       // 12
    UBYTE mMidiStrips;       // 13
    UBYTE mLocalOutputs;     // 14: numbered local output sockets
};
static_assert(sizeof(sBoxModelInfo) == 15, "sBoxModelInfo is 15 bytes");

// The mirrored console's identity.  Every read and write takes the object's
// mutex; the change hooks run after it has been released, so a hook may read
// the identity again.
class cBoxInfo
{
public:
    cBoxInfo();
    virtual ~cBoxInfo();

    cBoxInfo(const cBoxInfo&) = delete;
    cBoxInfo& operator=(const cBoxInfo&) = delete;

    // Stores a new identity and then calls BoxInfoChanged (outside the mutex).
    void SetBoxInfo(UBYTE boxType, ULONG major, UBYTE minor, UBYTE patch, ULONG build, UBYTE flag);

    // The record of the current model; never null once an identity is set.
    const sBoxModelInfo* GetModelInfo() const;

    // The record of a model index: 1 and 7 DI-5/KX-R, 2 ZE-6, 3 RO-7; null
    // for every other value.  Takes no lock.
    static const sBoxModelInfo* GetModelInfoForModel(UBYTE model);

    // The model index of a box type: {3,1,2,3,3,3,3,7} for 0 to 7, 3 above.
    static UBYTE ModelIndexForBoxType(UBYTE boxType);

    UBYTE GetModelIndex() const;
    ULONG GetMajor() const;
    UBYTE GetMinor() const;
    UBYTE GetPatch() const;
    ULONG GetBuildNumber() const;
    UBYTE GetFlag() const;
    std::string GetVersionText() const;
    // Major, minor and patch read together, consistent with each other.
    void GetVersion(ULONG* major, UBYTE* minor, UBYTE* patch) const;

    // Hooks for subclasses; both do nothing here.  BoxInfoChanged is called
    // by SetBoxInfo after the mutex is released.
    virtual void BoxInfoChanged();
    virtual void PendingBoxInfoChanged();

private:
    UBYTE mModelIndex = BOX_TYPE_RO7;
    ULONG mMajor = 0;
    UBYTE mMinor = 0;
    UBYTE mPatch = 0;
    ULONG mBuild = 0;
    UBYTE mFlag = 0;
    std::string mVersionText;
    mutable std::mutex mMutex;
};
