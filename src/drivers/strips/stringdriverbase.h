// A short name the console stores (strip, DCA, mute group or MIDI strip),
// bound to the state mirror and to the console.
#pragma once

#include <string>

#include "drivers/core/drivermutex.h"
#include "drivers/core/kodriverbase.h"

class cRecipientBase;

class cStringDriverBase : public cKoDriverBase
{
public:
    // index: the object's index within its channel type (low 8 bits travel);
    // channelType: 0 audio strip, 1 DCA, 2 mute group, 3 MIDI strip.  Joins
    // the recall and whole-state lists; a subclass calls Attach once built.
    cStringDriverBase(UBYTE param, eRegistryDest dest, UWORD index, UBYTE channelType, UBYTE maxLength,
                      eCMNetObjectScanStyle style);
    ~cStringDriverBase() override;

    // Dispatch thread: sends the driver's text when the mirror's differs.
    void ActionTick() override;
    // Dispatch thread: re-reads the mirror on a stored name, a recall or a
    // whole-state update.
    void EntrypointMessage(cCMNetMessage& msg) override;
    const char* GetName() const override { return "cStringDriverBase"; }

    // Stores the text (sanitised); notify calls ValueChanged afterwards.
    // Returns the number of characters replaced.
    int SetString(const std::string& text, bool notify);
    // The user's text, to be sent at the next scan (sanitised).  Until that
    // tick, the console's answer to an earlier rename leaves it in place (it
    // must not undo a later one); a recall or a whole-state update drops it.
    // Returns the number of characters replaced.
    int SetWantedString(const std::string& text);
    // Reads the mirror's text; none, or a user's text not yet sent: nothing
    // happens.
    void UpdateFromNV();
    // One scan at the next tick A, for a driver scanned on demand.
    void RequestScan();
    std::string GetString() const;

protected:
    // RegisterInterests, then BuildMessage.
    void Attach();
    // Told the text as read from the mirror (dispatch thread, except during
    // construction).
    virtual void ValueChanged(const std::string& text) {}
    virtual void RegisterInterests();
    virtual void BuildMessage();
    // data holds at least five bytes.
    virtual bool IsOwnMessage(const UBYTE* data) const;
    // Makes the text fit for the console in place; returns the number of
    // characters replaced.
    virtual int Sanitise(std::string& text) const { return 0; }

    UBYTE mMaxLength;
    UBYTE mParam;
    eRegistryDest mDest;
    UWORD mIndex;
    UBYTE mChannelType;

private:
    // UpdateFromNV; dropUnsent first forgets a user's text not yet sent.
    void ReadFromNV(bool dropUnsent);
    // The mirror's text (at most one name field), or false when there is none.
    bool ReadMirror(std::string& out) const;

    std::string mText;     // guarded by mMutex
    bool mUnsent = false;  // guarded by mMutex: mText is the user's, not yet sent
    mutable cDriverMutex mMutex;
    cRecipientBase* mRecipient;
};
