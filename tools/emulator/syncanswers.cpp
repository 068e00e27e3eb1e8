/*
 * Recognises the frames of the connect-time sync and builds the bytes that answer them.
 * SyncRequestOf classifies a frame, SyncReply builds the answer for that kind from the settings in
 * sEmulatorSync, and TransportReply separately answers stereo player commands. An answer is either
 * a literal header followed by its payload or a parameter message framed through ParamReply; an
 * empty array means there is nothing to send. The settings are only read here, and mAnswer and
 * mWithhold are not consulted. The one state kept between calls is ModelStateImage's cache of
 * template images, guarded by a mutex.
 */
#include "emulator/syncanswers.h"

#include "emulator/emulator.h"
#include "mirror/recipients/surface/userpermissionsrecipient.h"
#include "mirror/sockets/socketmapperobject.h"
#include "mirror/state/scene.h"
#include "mirror/templates/modeltemplates.h"

#include <map>
#include <memory>
#include <mutex>

namespace
{
// A typed parameter reply: destination twice, the parameter, four bytes and
// `extra` bytes of payload.
QByteArray ParamReply(uint8_t dest, uint8_t param, const QByteArray& word, const QByteArray& extra)
{
    QByteArray payload;
    payload.append(char(dest));
    payload.append(char(dest));
    payload.append(char(param));
    payload.append(word.left(4));
    // Zero-fills a short word to four bytes, so extra starts at payload offset 7 whatever the
    // caller passes: an empty word gives four zeros, a one-byte status gets three after it.
    payload.append(QByteArray(4 - qMin<qsizetype>(4, word.size()), '\0'));
    payload.append(extra);
    return cConsoleEmulator::TypedFrame(8, payload);
}

// The size check also guarantees that bytes 3 to 6 exist, which TransportReply relies on when it
// reads the command and the slot.
bool IsPull(const sEmulatorFrame& frame, uint8_t dest, uint8_t param)
{
    const QByteArray& p = frame.mPayload;
    return frame.mType == 8 && p.size() >= 7 && uint8_t(p[0]) == dest && uint8_t(p[1]) == dest &&
           uint8_t(p[2]) == param;
}

// Lowest byte first: 180 becomes B4 00 00 00.
QByteArray LittleEndian32(uint32_t value)
{
    QByteArray out;
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((value >> shift) & 0xFF));
    return out;
}

// A whole-list reply: the count, then one NUL-padded record per name (at
// most size - 1 bytes of it).
QByteArray NameList(uint8_t dest, uint8_t param, const QStringList& names, int size)
{
    QByteArray records;
    for (const QString& name : names)
    {
        // The cut counts UTF-8 bytes, not characters, and leaves room for at least one closing
        // NUL: with size 12, a 20-byte name keeps its first 11 bytes.
        QByteArray record = name.toUtf8().left(size - 1);
        record.resize(size, '\0');
        records.append(record);
    }
    return ParamReply(dest, param, LittleEndian32(uint32_t(names.size())), records);
}
// The scene cache: 300 records of 18 bytes (flags, 16 name bytes, 0); a
// held scene is stored (bit 0) under the name of its image (bytes 20-35).
QByteArray SceneCacheRecords(const QMap<int, QByteArray>& scenes)
{
    QByteArray records(300 * 18, '\0');
    for (auto it = scenes.begin(); it != scenes.end(); ++it)
    {
        // The size test matters as much as the index test: an image under 36 bytes would yield
        // fewer than 16 name bytes, and replace() would then shrink the buffer and shift every
        // later record.
        if (it.key() < 0 || it.key() >= 300 || it.value().size() < 36)
            continue;
        records[it.key() * 18] = char(0x01);
        // Scene 5 starts at byte 90: its flags are there, its name fills 91 to 106, and 107 stays
        // 0.
        records.replace(it.key() * 18 + 1, 16, it.value().mid(20, 16));
    }
    return records;
}

// The user library cache: 512 records of 20 bytes (flags, type, FX program,
// 16 name bytes, 0); a held record is present (bit 0) with the type of its
// bytes 20-23 and the name of its bytes 368-383.
QByteArray LibraryCacheRecords(const QMap<int, QByteArray>& libraries)
{
    QByteArray records(512 * 20, '\0');
    for (auto it = libraries.begin(); it != libraries.end(); ++it)
    {
        if (it.key() < 0 || it.key() >= 512 || it.value().size() < 512)
            continue;
        records[it.key() * 20] = char(0x01);
        // Only the first byte of the type field is copied, and the FX program byte after it stays
        // 0. Library 3 starts at byte 60, so its type lands at 61 and its name at 63 to 78.
        records[it.key() * 20 + 1] = it.value()[20];
        records.replace(it.key() * 20 + 3, 16, it.value().mid(368, 16));
    }
    return records;
}
}  // namespace

eSyncRequest SyncRequestOf(const sEmulatorFrame& frame)
{
    // Short-form frames skip the lookup by message type and can only match the parameter tests
    // below. A typed frame of type 8 falls through the default case to the same tests.
    if (!frame.mShortForm)
    {
        switch (frame.mType)
        {
            case 1: return SYNC_DISCOVERY;
            case 20: return SYNC_USERS;
            case 11: return SYNC_FEATURE_SET;
            case 10: return SYNC_FILTER;
            case 13: return SYNC_SOCKET_MAPS;
            case 15: return SYNC_MIDI_STRIPS;
            case 3: return SYNC_STATE;
            default: break;
        }
    }
    if (IsPull(frame, 2, 32))
        return SYNC_SCENE_CACHE;
    if (IsPull(frame, 4, 37))
        return SYNC_LIBRARY_CACHE;
    if (IsPull(frame, 4, 39))
        return SYNC_FACTORY_PROC_LIBRARY;
    if (IsPull(frame, 4, 41))
        return SYNC_FACTORY_FX_LIBRARY;
    if (IsPull(frame, 26, 38))
        return SYNC_DRIVE_INFO;
    if (IsPull(frame, 26, 32))
        return SYNC_USB_HOST;
    if (IsPull(frame, 29, 32))
        return SYNC_STEREO_LIST;
    if (IsPull(frame, 30, 32))
        return SYNC_MULTI_LIST;
    if (IsPull(frame, 2, 36))
        return SYNC_SCENE_STATUS;
    const QByteArray& p = frame.mPayload;
    if (frame.mType == 8 && p.size() >= 7 && uint8_t(p[0]) == 5 && uint8_t(p[1]) == 5 && uint8_t(p[2]) >= 14 &&
        uint8_t(p[2]) <= 31)
        return SYNC_EDITOR;
    return SYNC_NONE;
}

const char* SyncRequestName(eSyncRequest request)
{
    // Indexed by the enum value, so the order must follow eSyncRequest exactly: SYNC_STATE is 16
    // and finds "state". A value outside the enum gives an empty string, not null.
    static const char* const kNames[] = {"none",         "discovery",   "users",       "feature-set",   "filter",
                                         "socket-maps",  "midi-strips", "scene-cache", "library-cache", "factory-proc",
                                         "factory-fx",   "drive-info",  "usb-host",    "stereo-list",   "multi-list",
                                         "scene-status", "state",       "editor-sync"};
    return request >= SYNC_NONE && request <= SYNC_EDITOR ? kNames[request] : "";
}

QByteArray ModelStateImage(uint8_t boxId)
{
    static std::mutex mutex;
    static std::map<uint8_t, QByteArray> images;
    // Done before the cache lookup, so that an unknown id such as 9 shares the entry of model 3.
    if (boxId != 1 && boxId != 2 && boxId != 3 && boxId != 7)
        boxId = 3;
    std::lock_guard<std::mutex> lock(mutex);
    QByteArray& image = images[boxId];
    // The template is loaded on the first request for a box, with the lock held, so a second
    // thread waits instead of loading it again. A failed load leaves the entry empty: the caller
    // gets an empty array and the next call tries again.
    if (image.isEmpty())
    {
        auto scene = std::make_unique<cScene>();
        if (LoadModelTemplate(boxId, *scene))
            image = QByteArray(reinterpret_cast<const char*>(scene->Image()), NV_IMAGE_SIZE);
    }
    return image;
}

// The model template's image with the strips' compressor models and the FX
// units' programs given (written as the console writes a record of that
// model).
QByteArray StateImageWithCompModels(const sEmulatorSync& sync)
{
    const QByteArray image = ModelStateImage(sync.mBoxId);
    // With nothing to override, the template bytes go out untouched, without a round trip through
    // Deserialise and WriteImage.
    if ((sync.mCompModels.isEmpty() && sync.mFxPrograms.isEmpty()) || image.size() != int(NV_IMAGE_SIZE))
        return image;
    auto scene = std::make_unique<cScene>();
    if (!cScene::Deserialise(reinterpret_cast<const UBYTE*>(image.constData()), NV_IMAGE_SIZE, scene->Data()))
        return image;
    sNVData& data = scene->Data();
    // Entries with an index or value out of range are skipped one by one; the others still apply.
    for (auto it = sync.mCompModels.cbegin(); it != sync.mCompModels.cend(); ++it)
        if (it.key() >= 0 && it.key() < NV_NUM_CHANNELS && it.value() >= 0 && it.value() < NUMBER_OF_COMP_TYPES)
            data.channels[it.key()].comp.type = UBYTE(it.value());
    for (auto it = sync.mFxPrograms.cbegin(); it != sync.mFxPrograms.cend(); ++it)
        if (it.key() >= 0 && it.key() < NV_NUM_FX_UNITS && it.value() >= 0 && it.value() <= 40)
            data.fx[it.key()].progType = UBYTE(it.value());
    // Starts as a copy of the template; data() detaches it, so writing does not alter the cached
    // image. If the write fails, the plain template is returned.
    QByteArray out = image;
    if (!cScene::WriteImage(data, reinterpret_cast<UBYTE*>(out.data()), NV_IMAGE_SIZE))
        return image;
    return out;
}

QByteArray SyncReply(eSyncRequest request, const sEmulatorFrame& frame, const sEmulatorSync& sync)
{
    switch (request)
    {
        case SYNC_DISCOVERY:
        {
            // The literal headers here are 7F, the message type and a 32-bit little-endian length,
            // which must match the bytes appended. Here it is 10: four version bytes, four of
            // revision, the busy flag and a zero. The explicit size of 6 is needed because the
            // literal contains NULs.
            QByteArray reply("\x7F\x02\x0A\x00\x00\x00", 6);
            reply.append(char(sync.mBoxId));
            reply.append(char(sync.mHardwareVersion));
            reply.append(char(sync.mFeatureVersion));
            reply.append(char(sync.mMaintenanceVersion));
            for (int shift = 0; shift < 32; shift += 8)
                reply.append(char((sync.mSvnRevision >> shift) & 0xFF));
            reply.append(char(sync.mBusy ? 1 : 0));
            reply.append('\0');
            return reply;
        }
        case SYNC_USERS:
            // The header announces 0x02D0, 720 bytes, so UserBlock::kSize has to equal that.
            return QByteArray("\x7F\x15\xD0\x02\x00\x00", 6) +
                   QByteArray(reinterpret_cast<const char*>(cUserPermissionsRecipient::GetDefaultUserBlock()),
                              UserBlock::kSize);
        case SYNC_FEATURE_SET:
        {
            QByteArray reply("\x7F\x0C\x02\x00\x00\x00", 6);
            // A request without a payload is answered as mode 2.
            const char mode = frame.mPayload.isEmpty() ? char(2) : frame.mPayload[0];
            reply.append(sync.mRefuseMode ? '\0' : mode);
            reply.append('\0');
            return reply;
        }
        case SYNC_SOCKET_MAPS:
        {
            QByteArray maps(SOCKET_MAPPER_SYNC_REPLY_SIZE, '\0');
            cSocketMapperObject::SerialiseDefaultSyncReply(reinterpret_cast<UBYTE*>(maps.data()), false);
            // The length bytes 08 20 stand for 0x2008, 8200 bytes, which
            // SOCKET_MAPPER_SYNC_REPLY_SIZE has to match.
            return QByteArray("\x7F\x0E\x08\x20\x00\x00", 6) + maps;
        }
        case SYNC_MIDI_STRIPS: return QByteArray("\x7F\x10\xA0\x03\x00\x00", 6) + QByteArray(928, '\0');
        case SYNC_SCENE_CACHE: return ParamReply(2, 33, QByteArray(), SceneCacheRecords(sync.mScenes));  // 5407 bytes
        case SYNC_LIBRARY_CACHE: return ParamReply(4, 38, QByteArray(), LibraryCacheRecords(sync.mLibraries));  // 10247
        case SYNC_FACTORY_PROC_LIBRARY: return ParamReply(4, 40, QByteArray(), QByteArray(74 * 20, '\0'));      // 1487
        case SYNC_FACTORY_FX_LIBRARY: return ParamReply(4, 42, QByteArray(), QByteArray(110 * 20, '\0'));       // 2207
        case SYNC_DRIVE_INFO:  // 23 bytes; status 0x04 when ready
            return ParamReply(26, 39, QByteArray(1, char(sync.mDriveReady ? 0x04 : 0x00)), QByteArray(16, '\0'));
        case SYNC_USB_HOST: return QByteArray("\xF7\x1A\x1A\x1C\x00\x00\x00\x00", 8);  // no routed names
        case SYNC_STEREO_LIST: return NameList(29, 36, sync.mStereoRecordings, 256);
        case SYNC_MULTI_LIST: return NameList(30, 33, sync.mMultiFiles, 12);
        case SYNC_SCENE_STATUS:  // scene 0, cue 0, no next scene or cue
            return ParamReply(2, 37, QByteArray(), QByteArray("\x00\x00\x00\x00\xFF\xFF\xFF\xFF", 8));  // 15
        case SYNC_STATE: return QByteArray("\x7F\x04\x00\x00\x02\x00", 6) + StateImageWithCompModels(sync);
        // These give an empty reply; editor requests are answered by EditorSyncReply, which can
        // also update the held items.
        case SYNC_FILTER:
        case SYNC_EDITOR:
        case SYNC_NONE: break;
    }
    return QByteArray();
}

QByteArray TransportReply(const sEmulatorFrame& frame, const sEmulatorSync& sync)
{
    if (!IsPull(frame, 25, 14))
        return QByteArray();
    const auto* p = reinterpret_cast<const unsigned char*>(frame.mPayload.constData());
    int slot = 0;
    // Command 5 carries the slot low byte first: 2C 01 is slot 300. Command 2 keeps slot 0, and
    // other commands get no answer.
    if (p[3] == 5)
        slot = p[4] | (p[5] << 8);
    else if (p[3] != 2)
        return QByteArray();
    // The slot is built from unsigned bytes and cannot be negative, so this one test covers the
    // range, including an empty recording list.
    if (slot >= sync.mStereoRecordings.size())
        return QByteArray();
    constexpr uint32_t kTotalSeconds = 180;
    // Twenty bytes of numbers and padding plus the 256-byte name make 276; the seven bytes
    // ParamReply puts in front bring the payload to 283.
    QByteArray record = LittleEndian32(0) + LittleEndian32(uint32_t(slot)) + LittleEndian32(kTotalSeconds) +
                        LittleEndian32(0) + QByteArray(4, '\0');
    QByteArray name = sync.mStereoRecordings.at(slot).toUtf8().left(255);
    name.resize(256, '\0');
    record.append(name);
    return ParamReply(26, 18, QByteArray(1, char(3)), record);  // 283 bytes; state UAS_ACTIVE
}
