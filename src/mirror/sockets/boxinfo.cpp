/*
 * Keeps the mirrored console's model and version, and gives out the constant counts that belong to
 * the model. SetBoxInfo turns the reported box type into a model index, stores it with the version
 * fields as one update and then calls the change hook. The getters read single fields, so two
 * getter calls in a row may see different updates; GetVersion reads its three numbers from the
 * same one.
 */
#include "mirror/sockets/boxinfo.h"

#include <cstdio>

namespace
{

// Filled at compile time, before any identity object exists.
constexpr sBoxModelInfo kModelDI5 = {16, 6, 17, 8, 0, 48, 12, 1, 6, 4, 8, 8, 8, 32, 12};
constexpr sBoxModelInfo kModelZE6 = {24, 6, 25, 16, 4, 48, 12, 1, 6, 4, 8, 8, 8, 32, 14};
constexpr sBoxModelInfo kModelRO7 = {32, 6, 33, 16, 8, 48, 12, 1, 6, 4, 8, 8, 8, 32, 16};

constexpr UBYTE kModelForBoxType[8] = {3, 1, 2, 3, 3, 3, 3, 7};

}  // namespace

// While this constructor runs, the hook call in SetBoxInfo reaches the empty BoxInfoChanged of
// this class, not an override in a subclass.
cBoxInfo::cBoxInfo() { SetBoxInfo(BOX_TYPE_RO7, 0, 0, 0, 0, 0); }

cBoxInfo::~cBoxInfo() = default;

UBYTE cBoxInfo::ModelIndexForBoxType(UBYTE boxType)
{
    // The result is 1, 2, 3 or 7 for every input, and GetModelInfoForModel has a record for each
    // of these.
    return boxType < 8 ? kModelForBoxType[boxType] : UBYTE(BOX_TYPE_RO7);
}

const sBoxModelInfo* cBoxInfo::GetModelInfoForModel(UBYTE model)
{
    switch (model)
    {
        case BOX_TYPE_DI5:
        case BOX_TYPE_KXR: return &kModelDI5;
        case BOX_TYPE_ZE6: return &kModelZE6;
        case BOX_TYPE_RO7: return &kModelRO7;
        default: return nullptr;
    }
}

void cBoxInfo::SetBoxInfo(UBYTE boxType, ULONG major, UBYTE minor, UBYTE patch, ULONG build, UBYTE flag)
{
    // The longest text, a ten-digit major and two three-digit parts, needs 19 bytes with its dots
    // and terminator.
    char text[32];
    std::snprintf(text, sizeof(text), "%u.%u.%u", unsigned(major), unsigned(minor), unsigned(patch));
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mModelIndex = ModelIndexForBoxType(boxType);
        mMajor = major;
        mMinor = minor;
        mPatch = patch;
        mBuild = build;
        mFlag = flag;
        mVersionText = text;
    }
    BoxInfoChanged();
}

const sBoxModelInfo* cBoxInfo::GetModelInfo() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return GetModelInfoForModel(mModelIndex);
}

UBYTE cBoxInfo::GetModelIndex() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mModelIndex;
}

ULONG cBoxInfo::GetMajor() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mMajor;
}

UBYTE cBoxInfo::GetMinor() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mMinor;
}

UBYTE cBoxInfo::GetPatch() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mPatch;
}

ULONG cBoxInfo::GetBuildNumber() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mBuild;
}

UBYTE cBoxInfo::GetFlag() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mFlag;
}

std::string cBoxInfo::GetVersionText() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mVersionText;
}

void cBoxInfo::GetVersion(ULONG* major, UBYTE* minor, UBYTE* patch) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (major)
        *major = mMajor;
    if (minor)
        *minor = mMinor;
    if (patch)
        *patch = mPatch;
}

void cBoxInfo::BoxInfoChanged() {}

void cBoxInfo::PendingBoxInfoChanged() {}
