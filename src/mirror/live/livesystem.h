// cCMNetLiveSystem: the message hub with the state mirror attached.  It owns
// the live state block (cNVData), the socket maps, the console identity and a
// copy of the initial scene, and implements the hub operations that need them
// (show and scene recall, SetBoxInfo, state images, the registry's FX-unit
// read).  The console family hub cKXCMNet2System derives from it and fills
// the recipient slots.
//
// gCMNetSystem->mNVData, ->mSocketMapper and ->mBoxInfo point at the objects
// owned here.
#pragma once

#include <memory>

#include "mirror/live/livestate.h"
#include "mirror/sockets/boxinfo.h"
#include "mirror/sockets/socketmapperobject.h"
#include "protocol/core/system.h"

class cCMNetLiveSystem : public cCMNetSystem
{
public:
    // Builds the live state from initial (copied) and takes ownership of
    // boxInfo (a new cBoxInfo when null).  Puts itself into slot 0.
    cCMNetLiveSystem(const cScene& initial, cBoxInfo* boxInfo);
    ~cCMNetLiveSystem() override;

    // Checks the image's CRC ("%s CRC Fail!"), then recalls it as a scene.
    bool RecallShow(const UBYTE* image, ULONG length, bool init) override;
    // Version check (the incompatible-show banner), copy into the live state,
    // status 181, migration without filter, the whole state taken in
    // (cNVData::WholeStateTakenIn), then base parameters 0 (with init), 1
    // and 2.
    bool RecallShow(const cScene& scene, bool init) override;
    // Through the live recall filter and the safes, then base parameters 1
    // and 3 with value 2; ReportSceneRecall in every case.
    bool RecallScene(const cScene& scene) override;
    void SetBoxInfo(UBYTE boxId, ULONG major, UBYTE minor, UBYTE patch, ULONG build, UBYTE flag) override;
    UBYTE GetBoxId() const override;

    cNVData& NVData() { return *mLiveState; }
    const cScene& InitialScene() const { return *mInitialScene; }
    cSocketMapperObject& SocketMapper() { return *mSocketMapperObject; }
    cBoxInfo& BoxInfo() { return *mBoxInfoObject; }

protected:
    void DeliverStateImage(cCMNetMessage& msg) override;
    ULONG GetFXUnitType(UWORD unit) const override;

private:
    std::unique_ptr<cNVData> mLiveState;
    std::unique_ptr<cSocketMapperObject> mSocketMapperObject;
    std::unique_ptr<cScene> mInitialScene;
    std::unique_ptr<cBoxInfo> mBoxInfoObject;
};

// gCMNetSystem as the mirror-side hub (null when none is set).
cCMNetLiveSystem* LiveSystem();
