/*
 * Keeps a sorted record of the inform lists a driver has joined and brings the hub in line with
 * it. Register and Unregister change the record first and go to the hub only if it changed, so
 * repeated calls are harmless. UnregisterAll empties the record in one pass, both for retargeting
 * and from the destructor. The file also decides how value drivers treat messages that are not
 * their own.
 */
#include "drivers/core/kodriverbase.h"

#include <algorithm>

#include "protocol/core/system.h"

eOtherMessage ClassifyOtherMessage(UBYTE dest, UBYTE param)
{
    // The destination is tested first because parameter numbers mean something only within it: 5
    // refreshes from the registry but is ignored from the scene manager.
    switch (dest)
    {
        case DEST_SCENEMANAGER:
            return param == PARAM_BASE_SHOW_RECALL || param == PARAM_BASE_SCENE_RECALL ? eOtherMessage::Refresh
                                                                                       : eOtherMessage::Ignore;
        case DEST_REGISTRY:
            return param == PARAM_BASE_LIB_RECALL || param == kRegistryParamPasteReset ||
                           param == kRegistryParamStripReplaced || param == PARAM_BASE_NV_UPDATE
                       ? eOtherMessage::Refresh
                       : eOtherMessage::Ignore;
        default: return eOtherMessage::Unexpected;
    }
}

cKoDriverBase::cKoDriverBase(eCMNetObjectScanStyle style) : cCMNetObject(style) {}

// Runs before the endpoint base is destroyed, so that the hub does not keep a pointer to a dead
// driver.
cKoDriverBase::~cKoDriverBase() { UnregisterAll(); }

bool cKoDriverBase::IsRegistered(const sDriverRegistration& entry) const
{
    // Relies on the order that Insert maintains: kind, then destination, parameter and channel.
    return std::binary_search(mRegistrations.begin(), mRegistrations.end(), entry);
}

bool cKoDriverBase::Insert(const sDriverRegistration& entry)
{
    auto it = std::lower_bound(mRegistrations.begin(), mRegistrations.end(), entry);
    // lower_bound gives the first entry not less than this one, which is either the duplicate or
    // the place to insert.
    if (it != mRegistrations.end() && *it == entry)
        return false;
    mRegistrations.insert(it, entry);
    return true;
}

bool cKoDriverBase::Erase(const sDriverRegistration& entry)
{
    auto it = std::lower_bound(mRegistrations.begin(), mRegistrations.end(), entry);
    if (it == mRegistrations.end() || !(*it == entry))
        return false;
    mRegistrations.erase(it);
    return true;
}

void cKoDriverBase::Leave(cCMNetObject* self, const sDriverRegistration& entry)
{
    // Without a hub the recipients are gone with it: nothing to leave.
    cCMNetSystem* hub = gCMNetSystem;
    if (!hub)
        return;
    // The kind selects the matching removal call, since a parameter's all-channel list is separate
    // from its channel 0 list.
    if (entry.kind == sDriverRegistration::kAllChannels)
        hub->RemoveFromAllChannelInformList(self, UBYTE(entry.destination), entry.parameter);
    else
        hub->RemoveFromInformList(self, UBYTE(entry.destination), entry.parameter, entry.channel);
}

void cKoDriverBase::Register(eRegistryDest dest, UBYTE param, UWORD channel)
{
    // Joining a list under a driver mutex would break the lock order, so this is checked before
    // the record changes.
    CMNetAssertNoDriverMutex("cKoDriverBase::Register");
    const sDriverRegistration entry{sDriverRegistration::kOneChannel, dest, param, channel};
    if (Insert(entry) && gCMNetSystem)
        gCMNetSystem->AddToInformList(this, UBYTE(dest), param, channel);
}

void cKoDriverBase::Unregister(eRegistryDest dest, UBYTE param, UWORD channel)
{
    CMNetAssertNoDriverMutex("cKoDriverBase::Unregister");
    const sDriverRegistration entry{sDriverRegistration::kOneChannel, dest, param, channel};
    if (Erase(entry))
        Leave(this, entry);
}

void cKoDriverBase::RegisterAllChannels(eRegistryDest dest, UBYTE param)
{
    CMNetAssertNoDriverMutex("cKoDriverBase::RegisterAllChannels");
    // Channel is fixed at 0 so that a repeated call, and the later removal, build an equal key.
    const sDriverRegistration entry{sDriverRegistration::kAllChannels, dest, param, 0};
    if (Insert(entry) && gCMNetSystem)
        gCMNetSystem->AddToAllChannelInformList(this, UBYTE(dest), param);
}

void cKoDriverBase::UnregisterAllChannels(eRegistryDest dest, UBYTE param)
{
    CMNetAssertNoDriverMutex("cKoDriverBase::UnregisterAllChannels");
    const sDriverRegistration entry{sDriverRegistration::kAllChannels, dest, param, 0};
    if (Erase(entry))
        Leave(this, entry);
}

void cKoDriverBase::UnregisterAll()
{
    CMNetAssertNoDriverMutex("cKoDriverBase::UnregisterAll");
    // Calls Leave directly, because Unregister would erase from the vector during the walk.
    for (const sDriverRegistration& entry : mRegistrations)
        Leave(this, entry);
    mRegistrations.clear();
}
