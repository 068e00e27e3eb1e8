// The offline library-manager responder (DEST_LIBRARYMANAGER): library recall
// into a channel, rename, store from a channel, overwrite and delete, done on
// the library-manager recipient's 512 user slots and answered as the console
// would.  Replies are delivered locally; a recall is sent with the responder
// as sender, so that the state mirror applies it and the gang follows.
#pragma once

#include <functional>
#include <string>

#include "drivers/responders/responderhub.h"
#include "mirror/state/library.h"
#include "protocol/wire/message.h"
#include "protocol/wire/types.h"

class cLibraryManagerRecipient;

class cLibraryManagerResponder : public cDestinationResponder
{
public:
    using LibraryGetter = std::function<cLibrary*(UWORD index)>;

    cLibraryManagerResponder();
    void EntrypointMessage(cCMNetMessage& msg) override;

    // Fills library from the live state: a channel's strip (and the preamp
    // of its source socket) for types 1-7, an FX unit's record for type 8
    // (whose name becomes `name`), the input patch for type 10.  False
    // (logged) for no library, an unknown type, a missing channel or unit, or
    // a name longer than 16 characters; the valid flag is not touched.
    static bool StoreLibraryFromChannel(cLibrary* library, ULONG type, UBYTE channel, const char* name);
    // Renames a valid library (at most 16 characters); an FX library's FX
    // record takes the name too.
    static bool StoreLibraryName(cLibrary* library, const char* name);
    // Sends the recall of library into channel (DEST_REGISTRY parameter 4)
    // as the library recall options and the channel allow.
    void RecallLibrary(const sLibrary& library, UBYTE channel);
    // Recalls the library the getter gives for bytes 5-6 into channel byte 3.
    void HandleRecallMessage(const cCMNetMessage& msg, const LibraryGetter& getter);
    // Builds reply 31 in msg: channel, result, slot index and, with a result,
    // the record.
    static void MakeStoredReply(cCMNetMessage& msg, const cLibrary* library, UBYTE channel, UWORD index, bool result);

private:
    cLibraryManagerRecipient* Libraries() const;
    cLibrary* UserLibrary(UWORD index) const;
    cLibrary* FactoryFXLibrary(UWORD index) const;
    cLibrary* FactoryPresetLibrary(UWORD index) const;
    void Store(const cCMNetMessage& msg);
    void Overwrite(const cCMNetMessage& msg);
    void RenameLibrary(const cCMNetMessage& msg);
    void SendStoredReply(const cLibrary* library, UBYTE channel, UWORD index, bool result);
};

// The text of a name field that starts at byte `offset` of msg: up to its
// NUL, never past the message's end.  `terminated` (when given) tells
// whether a NUL was found.
std::string MessageText(const cCMNetMessage& msg, ULONG offset, bool* terminated = nullptr);
