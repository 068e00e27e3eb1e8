// The base of the value drivers: a driver that follows the three system
// broadcasts (scene recall, show recall, whole-state update) and splits
// incoming parameter messages into its own value and everything else, which
// only makes it re-read its value from the state mirror.
#pragma once

#include "drivers/core/kodriverbase.h"

class cCommonDriverBase : public cKoDriverBase
{
public:
    // The three system listeners, each on channel 0, in this order.  They
    // are entered straight into the recipients' lists, not into the record.
    struct sSystemListener
    {
        eRegistryDest destination;
        UBYTE parameter;
    };
    static constexpr sSystemListener kSystemListeners[3] = {
        {DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL},
        {DEST_SCENEMANAGER, PARAM_BASE_SHOW_RECALL},
        {DEST_REGISTRY, PARAM_BASE_NV_UPDATE},
    };

    explicit cCommonDriverBase(eCMNetObjectScanStyle style);
    // Leaves the three system lists (none once the hub is gone), then the
    // record's lists.
    ~cCommonDriverBase() override;

    // Type 8 only: HandleParamMessage, and OtherCMNetMessage for what it does
    // not claim.  Other types and short messages change nothing.
    void EntrypointMessage(cCMNetMessage& msg) override;
    const char* GetName() const override { return "cCommonDriverBase"; }

    // UpdateFromNV(false).
    virtual void Refresh();
    // Re-reads the value from the state mirror; force reports it as changed
    // even when it is equal.
    virtual void UpdateFromNV(bool force) = 0;
    // True when the message carried the driver's own value and was consumed.
    virtual bool HandleParamMessage(UBYTE* data);
    // Add or remove one entry on each of the three system lists; callers pair
    // them (they bypass the record).
    virtual void RegisterSystemListeners();
    virtual void UnregisterSystemListeners();

    // Re-reads on show and scene recall (destination 2, parameters 2 and 3)
    // and on library recall, paste or reset data, strip replacement and the
    // whole-state update (destination 0, parameters 4, 5, 8 and 19); other
    // parameters of those two are ignored; any other destination is logged.
    void OtherCMNetMessage(UBYTE dest, UBYTE* data);

private:
    void AddSystemListeners();
    void RemoveSystemListeners();
};
