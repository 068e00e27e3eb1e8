// The six item sync drivers: what an item is and where it comes from or goes
// to.  The state drivers move the current state (index 0), the scene drivers
// scenes 0 to 299 of the scene manager recipient, the library drivers user
// libraries 0 to 511 of the library manager recipient.  An index names a slot
// only after its range check; nothing the console sends becomes a path.
//
// Threads and locks as for cFileSyncDriver: the recipients are read and
// written on the dispatch thread under the global lock.
#pragma once

#include "shows/sync/filesyncdriver.h"

class cSceneManagerRecipient;
class cLibraryManagerRecipient;

// Pushes the current state, rebuilt from the live state block when it is
// sent, so that changes since the last save go too.
class cNVPushSyncDriver : public cQtFileSyncDriver
{
    Q_OBJECT

public:
    cNVPushSyncDriver();
    const char* GetName() const override { return "cNVPushSyncDriver"; }
    void Start() override;
    void SetRange(ULONG first, ULONG count) override;
    int Request(ULONG index, cCMNetMessage& msg) override;
    int Reply(bool ok, ULONG index, cCMNetMessage& msg) override;
};

// Pulls the current state and recalls it.
class cNVPullSyncDriver : public cQtFileSyncDriver
{
    Q_OBJECT

public:
    cNVPullSyncDriver();
    const char* GetName() const override { return "cNVPullSyncDriver"; }
    void Start() override;
    void SetRange(ULONG first, ULONG count) override;
    int Reply(bool ok, ULONG index, cCMNetMessage& msg) override;
};

class cScenePushSyncDriver : public cQtFileSyncDriver
{
    Q_OBJECT

public:
    explicit cScenePushSyncDriver(cSceneManagerRecipient* scenes);
    const char* GetName() const override { return "cScenePushSyncDriver"; }
    void Start() override;
    int Request(ULONG index, cCMNetMessage& msg) override;
    int Reply(bool ok, ULONG index, cCMNetMessage& msg) override;

private:
    cSceneManagerRecipient* mScenes;
};

// Pulls the scenes the console's scene cache lists; every other local scene
// ends not valid.
class cScenePullSyncDriver : public cQtFileSyncDriver
{
    Q_OBJECT

public:
    explicit cScenePullSyncDriver(cSceneManagerRecipient* scenes);
    const char* GetName() const override { return "cScenePullSyncDriver"; }
    void Start() override;
    int Request(ULONG index, cCMNetMessage& msg) override;
    int Reply(bool ok, ULONG index, cCMNetMessage& msg) override;

private:
    cSceneManagerRecipient* mScenes;
};

class cLibraryPushSyncDriver : public cQtFileSyncDriver
{
    Q_OBJECT

public:
    explicit cLibraryPushSyncDriver(cLibraryManagerRecipient* libraries);
    const char* GetName() const override { return "cLibraryPushSyncDriver"; }
    void Start() override;
    int Request(ULONG index, cCMNetMessage& msg) override;
    int Reply(bool ok, ULONG index, cCMNetMessage& msg) override;

private:
    cLibraryManagerRecipient* mLibraries;
};

// Pulls the user libraries the console's user library cache lists; every
// other user slot ends not valid.
class cLibraryPullSyncDriver : public cQtFileSyncDriver
{
    Q_OBJECT

public:
    explicit cLibraryPullSyncDriver(cLibraryManagerRecipient* libraries);
    const char* GetName() const override { return "cLibraryPullSyncDriver"; }
    void Start() override;
    int Request(ULONG index, cCMNetMessage& msg) override;
    int Reply(bool ok, ULONG index, cCMNetMessage& msg) override;

private:
    cLibraryManagerRecipient* mLibraries;
};
