// Copy, paste and reset of a processing block, a channel, DCA assignments,
// mix sends or a scene: the one object through which the pages ask for them
// (DEST_COPYPASTERESET requests 15, 16 and 17), learn the outcome (replies
// 19, 20 and 21) and find out beforehand whether an action is possible.
// Online the console acts; offline the copy/paste/reset responder does, and
// the driver cannot tell the difference.
//
// Threads: QML calls the six invokables on the GUI thread; ActionTick and
// EntrypointMessage run on the dispatch thread under the global lock.  The
// driver mutex guards the request record (pending, expected reply, copied
// kind, index and name); the request message is written under the global lock
// only.  No path takes the global lock while holding the driver mutex, and
// the two signals are emitted after it is released (queued to QML).
#pragma once

#include <QObject>

#include "drivers/core/drivermutex.h"
#include "drivers/core/kodriverbase.h"
#include "mirror/recipients/mixer/copypastereset.h"

// The kinds of a copy, paste or reset as QML names them, through the
// driver's type: CopyPasteResetDriver.CPR_TYPE_PEQ and so on.  The values
// are the wire values of eCPRType.
namespace CopyPasteEnums
{
Q_NAMESPACE

enum eCPRType
{
    CPR_TYPE_NULL = ::CPR_TYPE_NULL,
    CPR_TYPE_PEQ = ::CPR_TYPE_PEQ,
    CPR_TYPE_PEQ_LF = ::CPR_TYPE_PEQ_LF,
    CPR_TYPE_PEQ_LM = ::CPR_TYPE_PEQ_LM,
    CPR_TYPE_PEQ_HM = ::CPR_TYPE_PEQ_HM,
    CPR_TYPE_PEQ_HF = ::CPR_TYPE_PEQ_HF,
    CPR_TYPE_GEQ = ::CPR_TYPE_GEQ,
    CPR_TYPE_HPF = ::CPR_TYPE_HPF,
    CPR_TYPE_COMP = ::CPR_TYPE_COMP,
    CPR_TYPE_GATE = ::CPR_TYPE_GATE,
    CPR_TYPE_PREAMP = ::CPR_TYPE_PREAMP,
    CPR_TYPE_IPCHANNEL = ::CPR_TYPE_IPCHANNEL,
    CPR_TYPE_MIXCHANNEL = ::CPR_TYPE_MIXCHANNEL,
    CPR_TYPE_DCA_ASSIGN = ::CPR_TYPE_DCA_ASSIGN,
    CPR_TYPE_MIX_SENDS = ::CPR_TYPE_MIX_SENDS,
    CPR_TYPE_SCENE = ::CPR_TYPE_SCENE,
    CPR_TYPE_SCENEFILTER = ::CPR_TYPE_SCENEFILTER,
    NUMBER_OF_CPR_TYPES = ::NUMBER_OF_CPR_TYPES,
};
Q_ENUM_NS(eCPRType)

}  // namespace CopyPasteEnums

class cCopyPasteResetDriver : public QObject, public cKoDriverBase
{
    Q_OBJECT
    // Lists CopyPasteEnums among the related meta-objects, so that QML finds
    // the kinds under this type's name.
    Q_ENUMS(CopyPasteEnums::eCPRType)

public:
    // No QObject parent; scanned on demand; listens to the three replies.
    cCopyPasteResetDriver();
    ~cCopyPasteResetDriver() override;

    // Requests, sent at the next tick A; refused (logged, nothing sent)
    // while an earlier request waits for its reply.  A copy may carry the
    // name of what it copies ("Kick"), which a paste names afterwards.
    Q_INVOKABLE void copy(UBYTE CopyType, UWORD Index, const QString& Source = QString());
    Q_INVOKABLE void paste(UBYTE PasteType, UWORD Index);
    Q_INVOKABLE void reset(UBYTE ResetType, UWORD Index);

    // Whether the last copy may be pasted as PasteType onto PasteIndex.
    Q_INVOKABLE bool pasteValid(UBYTE PasteType, UWORD PasteIndex);
    // True for every kind but a scene; a scene only when its slot is stored.
    Q_INVOKABLE bool copyValid(UBYTE CopyType, UWORD CopyIndex);
    // The same answer as copyValid.
    Q_INVOKABLE bool resetValid(UBYTE ResetType, UWORD CopyIndex);
    // The name the last copy carried; empty when none or nothing is copied.
    Q_INVOKABLE QString copiedName() const;
    // The kind (eCPRType) of the last copy; CPR_TYPE_NULL when nothing is
    // copied.
    Q_INVOKABLE int copiedKind() const;

    // Forgets the request record (pending, expected reply, copied kind and
    // index), e.g. when a new console connection makes a lost reply moot.
    void ClearState();

    // The reply of the pending request.
    void EntrypointMessage(cCMNetMessage& msg) override;
    // Sends the request the last accepted call wrote.
    void ActionTick() override;

    // The request record, read under the driver mutex (for tests and logs).
    bool IsPending() const;
    UBYTE ExpectedReply() const;
    UBYTE CopiedKind() const;
    UWORD CopiedIndex() const;

signals:
    void actionResponseSuccess();
    void actionResponseFailed();

private:
    void Request(UBYTE action, UBYTE kind, UWORD index, const char* refusal, const QString& source = QString());
    // False (logged) while a request is pending; else the copied kind and
    // index as they are.
    bool ReadIdle(UBYTE& copiedKind, UWORD& copiedIndex) const;
    bool CopyOrResetValid(UBYTE kind, UWORD index) const;

    mutable cDriverMutex mMutex;
    bool mPending = false;
    UBYTE mExpectedReply = PARAM_CPR_COPY_RESULT;
    UBYTE mCopiedKind = CPR_TYPE_NULL;
    UWORD mCopiedIndex = 0;
    QString mCopiedName;
};
