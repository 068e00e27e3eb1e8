/*
 * Turns library requests into byte messages for the library manager and its answers into Qt
 * signals. The Send calls build a short message, or a long one with a name, and queue it; the scan
 * they ask for brings ActionTick, which flushes the queue. In the other direction
 * EntrypointMessage sorts what the constructor registered for by manager and parameter. A store
 * reply takes the library's name from the recipient's slots, so the recipient must have handled
 * that message first.
 */
#include "shows/libraries/librarydriver.h"

#include <algorithm>
#include <cstring>

#include "mirror/recipients/library/librarymanagerrecipient.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"
#include "protocol/wire/message.h"
#include "services/sync/syncmessages.h"

namespace
{
constexpr UBYTE kFramingTyped = 1;
// The name follows five header bytes and two index bytes: 7 + 17 name bytes make the 24 of
// kLongRequestLength. A change to one of the three needs the others changed too.
constexpr ULONG kNameOffset = 7;
constexpr int kMaxNameLength = 16;
}  // namespace

cQtLibraryManagerDriver::cQtLibraryManagerDriver() : QObject(nullptr), cKoDriverBase(CMNET_OBJ_SCAN_ON_DEMAND)
{
    // The recipient is borrowed, not owned. Without a system, or with a recipient of another type,
    // it stays null: requests still go out, but store replies carry an empty name and show recalls
    // cause no cache pull.
    if (gCMNetSystem)
        mRecipient = dynamic_cast<cLibraryManagerRecipient*>(gCMNetSystem->mRecipients[DEST_LIBRARYMANAGER]);
    Register(DEST_LIBRARYMANAGER, PARAM_LIBRARYMANAGER_STORED, 0);
    Register(DEST_LIBRARYMANAGER, PARAM_LIBRARYMANAGER_CLEARED, 0);
    Register(DEST_LIBRARYMANAGER, PARAM_LIBRARYMANAGER_RECALL_STATUS, 0);
    Register(DEST_LIBRARYMANAGER, PARAM_LIBRARYMANAGER_USER_CACHE, 0);
    Register(DEST_SCENEMANAGER, PARAM_BASE_SHOW_RECALL, 0);
    Register(DEST_LIBRARYMANAGER, PARAM_LIBRARYMANAGER_FACTORY_FX_CACHE, 0);
}

cQtLibraryManagerDriver::~cQtLibraryManagerDriver() = default;

// ---------------------------------------------------------------------------
// Requests

void cQtLibraryManagerDriver::CopyLibraryName(const QString& name, char* out)
{
    const QByteArray latin1 = name.toLatin1();  // characters outside Latin-1 become "?"
    std::memset(out, 0, kNameBytes);
    std::copy_n(latin1.constData(), std::min<qsizetype>(latin1.size(), kMaxNameLength), out);
    // The zero padding must survive, so only non-zero bytes are replaced. "Bö" is 42 F6 in
    // Latin-1; F6 lies above 7E, and "B." followed by zeros goes out.
    for (int i = 0; i < kMaxNameLength; ++i)
    {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c != 0 && (c < 0x20 || c > 0x7E))
            out[i] = '.';
    }
    out[kMaxNameLength] = 0;
}

// Within each group the user parameter is the factory one plus 1: a PEQ gives 12, or 13 with user
// set. 0 is no recall parameter here, so it can mean "no such type".
UBYTE cQtLibraryManagerDriver::RecallParam(eLibraryType type, bool user)
{
    switch (type)
    {
        case LIB_TYPE_INPUT_CHANNEL:
        case LIB_TYPE_MIX_CHANNEL:
        case LIB_TYPE_PREAMP_MODEL:
        case LIB_TYPE_GATE:
        case LIB_TYPE_PEQ:
        case LIB_TYPE_GEQ:
        case LIB_TYPE_COMPRESSOR: return user ? 13 : 12;
        case LIB_TYPE_FX: return user ? 16 : 15;
        case LIB_TYPE_USER_PERMISSIONS: return user ? 19 : 18;
        case LIB_TYPE_INPUT_PATCH: return user ? 22 : 21;
        default: return 0;
    }
}

void cQtLibraryManagerDriver::QueueShort(UBYTE param, UBYTE byte3, UBYTE byte4, UWORD index)
{
    // The bytes not listed start as zero. The index then goes into bytes 5 and 6, low byte first:
    // 300 (0x012C) is sent as 2C 01.
    UBYTE bytes[kParamMessageLength] = {DEST_LIBRARYMANAGER, DEST_LIBRARYMANAGER, param, byte3, byte4};
    WriteLE16(bytes + 5, index);
    mQueue.PushData(bytes, sizeof bytes, TD_MT_PARAM, this);
    // The driver is scanned on demand, so without this request the queued message would wait for
    // some later scan.
    CMNetRequestScan(this);
}

void cQtLibraryManagerDriver::QueueLong(UBYTE param, UBYTE byte3, UBYTE byte4, UWORD index, const QString& name)
{
    cCMNetMessage msg(kLongRequestLength, TD_MT_PARAM);
    msg.Clear();
    msg.SetFramingFlag(kFramingTyped);
    msg[0] = DEST_LIBRARYMANAGER;
    msg[1] = DEST_LIBRARYMANAGER;
    msg[2] = param;
    msg[3] = byte3;
    msg[4] = byte4;
    WriteLE16(msg.GetData() + 5, index);
    CopyLibraryName(name, reinterpret_cast<char*>(msg.GetData() + kNameOffset));
    mQueue.PushMessage(msg, this);
    CMNetRequestScan(this);
}

void cQtLibraryManagerDriver::SendLibraryRecall(UWORD index, UWORD channel, eLibraryType type, bool user)
{
    const UBYTE param = RecallParam(type, user);
    if (param == 0)
    {
        LOG_ERROR("%s(%d,%d,%d,%d)", "SendLibraryRecall", int(index), int(channel), int(type), int(user));
        return;
    }
    // The channel travels in a single byte, so it has to lie within 0 to 255.
    QueueShort(param, UBYTE(channel), 1, index);
}

void cQtLibraryManagerDriver::SendLibraryStore(UWORD channel, eLibraryType type, const QString& name)
{
    // A store names no slot, hence index 0; the slot used comes back as the index of the STORED
    // reply.
    QueueLong(PARAM_LIBRARYMANAGER_STORE, UBYTE(channel), UBYTE(type), 0, name);
}

void cQtLibraryManagerDriver::SendLibraryRename(UWORD index, const QString& name)
{
    QueueLong(PARAM_LIBRARYMANAGER_RENAME, 0, 1, index, name);
}

void cQtLibraryManagerDriver::SendLibraryOverwrite(UWORD index, UWORD channel)
{
    QueueShort(PARAM_LIBRARYMANAGER_OVERWRITE, UBYTE(channel), 1, index);
}

void cQtLibraryManagerDriver::SendLibraryDelete(UWORD index) { QueueShort(PARAM_LIBRARYMANAGER_DELETE, 0, 1, index); }

void cQtLibraryManagerDriver::ActionTick() { mQueue.Flush(); }

// ---------------------------------------------------------------------------
// Replies (dispatch thread, global lock held)

void cQtLibraryManagerDriver::EntrypointMessage(cCMNetMessage& msg)
{
    if (msg.GetType() != TD_MT_PARAM || msg.GetLength() < kParamMessageLength)
        return;
    const UBYTE* m = msg.GetData();
    if (m[1] == DEST_SCENEMANAGER)
    {
        // The 32-bit value at bytes 3 to 6 must be 1, and the recipient must have applied its
        // cache to the slots, before the user cache is asked for again.
        if (m[2] == PARAM_BASE_SHOW_RECALL && ReadLE32(m + 3) == 1 && mRecipient && mRecipient->ApplyCacheToSlots())
        {
            cCMNetMessage pull;
            MakeLibraryCachePullMessage(pull);
            mQueue.PushMessage(pull, this);
            CMNetRequestScan(this);
        }
        return;
    }
    if (m[1] != DEST_LIBRARYMANAGER)
        return;
    // Index and success bit fit the cleared and stored replies. A recall status uses bytes 3 to 6
    // as one 32-bit number instead, where 0 means success.
    const UWORD index = ReadLE16(m + 5);
    const bool success = (m[4] & 0x01) != 0;
    switch (m[2])
    {
        case PARAM_LIBRARYMANAGER_CLEARED: emit LibraryClearSignal(index, success); break;
        case PARAM_LIBRARYMANAGER_STORED:
        {
            QString name;
            // The index comes from the message and is checked before it reaches the slot array.
            // The name is filled in for a failed store too: it is then what the slot holds.
            if (mRecipient && index < cLibraryManagerRecipient::kUserSlots)
            {
                const char* text = mRecipient->mSlots[index].Data().name;
                name = QString::fromLatin1(text, qsizetype(strnlen(text, kMaxNameLength)));
            }
            emit LibraryStoreDoneSignal(index, success, name);
            break;
        }
        case PARAM_LIBRARYMANAGER_RECALL_STATUS: emit LibraryRecallStatusSignal(ReadLE32(m + 3) == 0); break;
        case PARAM_LIBRARYMANAGER_USER_CACHE: emit LibraryCachePullReplySignal(); break;
        case PARAM_LIBRARYMANAGER_FACTORY_FX_CACHE: emit FactoryLibraryCachePullReplySignal(); break;
        default: break;
    }
}
