// The on/off item drivers of the recall filter pages: one per filter item
// (input patch, input EQ, ..., DCA faders, soft keys, "all"), read and
// written by QML through `value` (0 or 1).
//
// - cQtSceneFilterDriver belongs to the filter of one stored scene: it enters
//   itself in its dispatch's driver table, a write only edits the dispatch's
//   local copy, and the dispatch hands it the stored value on each refresh
//   (GUI thread only).
// - cQtGlobalFilterDriver belongs to the global filter: a write is sent at
//   the next tick A as its own message, and any item message (its own, or
//   "all", or one that turns "all" on or off), a recall or a whole new state
//   re-read the mirror (dispatch thread).
//
// The value lives under the driver's own small mutex; valueChanged is emitted
// after it is released, on the thread that changed the value.  Construct and
// delete the drivers with the global lock held.
#pragma once

#include <array>

#include "drivers/core/drivermutex.h"
#include "drivers/core/kodriverbase.h"
#include "drivers/faces/valueinterfaces.h"
#include "mirror/recipients/scenes/scenefilterrecipient.h"
#include "protocol/wire/types.h"

class cQtSceneFilterDriverBase;
class cQtSceneFilterDriverDispatchBase;

// One item driver pointer per filter item; empty where no driver shows it.
using tSceneFilterDriverTable = std::array<cQtSceneFilterDriverBase*, NUMBER_OF_SCENEFILTER_ITEMS>;

class cQtSceneFilterDriverBase : public iQtValueDriverInterface, public cKoDriverBase
{
    Q_OBJECT

public:
    // Registers for scene recall, show recall and the whole-state update.
    explicit cQtSceneFilterDriverBase(UWORD item);

    UWORD value() const override;
    UWORD Item() const { return mItem; }

    void EntrypointMessage(cCMNetMessage& msg) override;
    // Stores the value and emits valueChanged when it differs; true then.
    virtual bool SetValueInternal(UWORD value);
    virtual void UpdateFromNV() = 0;

protected:
    // The message hook below EntrypointMessage's checks: a recall or a whole
    // new state goes to UpdateFromNV.
    virtual void OnMessage(UBYTE dest, UBYTE param, const cCMNetMessage& msg);

    const UWORD mItem;

private:
    mutable cDriverMutex mMutex;
    UWORD mValue = 0;  // guarded by mMutex
};

class cQtSceneFilterDriver : public cQtSceneFilterDriverBase
{
    Q_OBJECT

public:
    // Enters itself in the dispatch's table at its item (an item outside
    // 0-79 enters nowhere).
    cQtSceneFilterDriver(UWORD item, cQtSceneFilterDriverDispatchBase& dispatch);
    // Empties table[item] when it still holds this driver.
    ~cQtSceneFilterDriver() override;

    const char* GetName() const override { return "cQtSceneFilterDriver"; }
    void setValue(UWORD value) override;
    // Values come from the dispatch's refreshes.
    void UpdateFromNV() override {}

protected:
    void OnMessage(UBYTE, UBYTE, const cCMNetMessage&) override {}

private:
    cQtSceneFilterDriverDispatchBase& mDispatch;
};

class cQtGlobalFilterDriver : public cQtSceneFilterDriverBase
{
    Q_OBJECT

public:
    // Registers for the item messages of every item (3, 13, any item) and
    // reads the mirror; each message re-reads this item, so "all" and the
    // items it covers follow one another.
    explicit cQtGlobalFilterDriver(UWORD item);

    const char* GetName() const override { return "cQtGlobalFilterDriver"; }
    void setValue(UWORD value) override;
    // value = whether the live global filter holds the item.  Global lock.
    void UpdateFromNV() override;
    // Sends {3, 3, 13, 0, 0, item, value}.
    void ActionTick() override;

protected:
    void OnMessage(UBYTE dest, UBYTE param, const cCMNetMessage& msg) override;
};
