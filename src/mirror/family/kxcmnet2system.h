// cKXCMNet2System: the message hub of the KX console family.  It fills the
// hub's 120 destination slots with the recipient of every console
// destination this application mirrors, answers the message types the
// generic hub leaves to it (socket maps, MIDI strips, users), does the
// registry work that needs the family's recipients (library recall, paste
// and reset data, names and colours, ganging, the whole-state update), and
// turns a failed scene recall into a Qt signal.
//
// One instance, built on the main thread at start-up over the RO-7 default
// state and the console identity, deleted at shutdown after the threads.
#pragma once

#include <QObject>
#include <QString>

#include "mirror/live/livesystem.h"

class cKXCMNet2System : public QObject, public cCMNetLiveSystem
{
    Q_OBJECT

public:
    // Builds the live state from `initial`, takes ownership of boxInfo (a new
    // cBoxInfo when null), installs the factory default rules and creates
    // every recipient in its slot.
    cKXCMNet2System(const cScene& initial, cBoxInfo* boxInfo);
    ~cKXCMNet2System() override;

    // Parameter 7 is answered by the name and colour recipient; everything
    // else by the registry.
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** value) const override;
    // Message types 14, 16 and 21; any other is logged and false.
    bool SendUnhandledLocalMessage(cCMNetMessage& msg, cCMNetObject* sender) override;
    // DEST_REGISTRY: parameters 4, 5, 7, 8 and 19, then the registry's own
    // handling.
    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override;
    // Emits sceneRecallFailedSignal when ok is false.
    void ReportSceneRecall(bool ok, const char* text) override;

    // The factory default state of box type 1, 2, 3 or 7 in a role (0
    // standard, 1 monitor) written into the live state, strips from the
    // initial scene.  Any other box type is refused without touching the
    // state.  Caller holds the global lock.
    bool SetDefaults(UBYTE role, UBYTE boxType);

signals:
    void sceneRecallFailedSignal(QString text);

private:
    void CreateRecipients();
    void LibraryRecall(cCMNetMessage& msg, cCMNetObject* sender);
};
