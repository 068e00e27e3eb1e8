// cNVData: the live state block, the application's one copy of the console's
// stored state.  One instance, owned by the mirror-side hub (cCMNetLiveSystem)
// and shared by every recipient through the pointer they are built with.
//
// Every operation runs under the global lock (LockCMNet).
#pragma once

#include <cstddef>
#include <string>

#include "mirror/state/library.h"
#include "mirror/state/scene.h"
#include "protocol/wire/message.h"

class iNVDataInterface
{
public:
    virtual ~iNVDataInterface() = default;
    virtual void MigrateOldVersion(bool unfiltered) = 0;
    virtual void RecallScene(const cScene& scene) = 0;
};

// Work on the live state that belongs to subsystems built on top of this one.
// Each is installed once at start-up (main thread, before any message is
// dispatched); while one is missing its part is skipped with a TODO log.
struct sNVDataHooks
{
    // Applies a recalled scene to the live state through a recall filter and
    // the channel safes.
    void (*applySceneWithFilter)(sNVData& live, const cScene& scene, sNVSceneFilter& filter) = nullptr;
    // Migration of the global recall filter (no filter given):
    // take the item summary, clear every item from its per-channel words and
    // set the summary again.
    void (*normaliseGlobalFilter)(sNVSceneFilter& filter) = nullptr;
    // Adds the input-stereo, mix-stereo and control-setup items to the item
    // summary and sets the summary again into the per-channel words.
    void (*addStereoAndControlSetupItems)(sNVSceneFilter& filter) = nullptr;
};
sNVDataHooks& NVDataHooks();

class cNVData : public cScene, public iNVDataInterface
{
public:
    // Current version of the state layout.
    static constexpr UBYTE kVersionMajor = 1;
    static constexpr UBYTE kVersionMinor = 6;
    static constexpr UBYTE kVersionPatch = 1;
    static constexpr UBYTE kVersionFourth = 1;
    static constexpr ULONG kStatusRecalled = 181;

    // Copies the parsed data, the image, the flags and the error text.
    explicit cNVData(const cScene& initial);
    ~cNVData() override = default;

    // State messages: type 4 (a state image), type 8 parameters 2 and 3 (an
    // image from byte 7) and 5 (paste and reset data).
    void EntrypointMessage(cCMNetMessage& msg);

    // Parses an image into the live state (no CRC check), rebuilds the
    // channel table and cleans the mic mixer list.  The image is parsed into
    // a scratch scene first: a refused image leaves every live field as it
    // was.  Refuses an image shorter than NV_IMAGE_SIZE.
    bool LoadSceneImage(const UBYTE* image, size_t length);
    // Applies a 512-byte library record (length: the bytes available) to one
    // channel, FX unit or the input patch.
    void DeserialiseLibrary(const UBYTE* record, size_t length, UBYTE channel, ULONG type);
    // Applies paste or reset data (length: the bytes available from data).
    void DeserialisePasteReset(const UBYTE* data, size_t length, UBYTE type, UWORD index);

    void RecallScene(const cScene& scene) override;
    void MigrateOldVersion(bool unfiltered) override;

    // Major 0, or 1 with a minor below 7, and the format word 4.
    static bool IsVersionCompatible(const sNVData& data);
    // Brings state up to the current layout by the version of source (which
    // may be state itself); steps marked for a filter honour it.  Ends with
    // the version 1.6.1.1.
    static void MigrateNVData(sNVData& state, const sNVData& source, const sNVSceneFilter* filter);
    // Every entry of the mic mixer's channel list naming a stereo channel or
    // one the channel table does not type becomes 255.
    static void CleanAMMChannelList(sNVData& data);

protected:
    virtual void SceneDeserialisationError(const char* text);
    virtual void LibraryDeserialisationError(const char* text);
    virtual void CopyPasteResetDeserialisationError(const char* text);

private:
    // Parses an image into a scratch scene and commits the parsed fields only
    // when the read succeeded; false (error text kept) otherwise.
    bool ParseIntoLive(const UBYTE* image, size_t length, std::string* error);
};
