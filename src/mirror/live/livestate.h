// cNVData: the live state block, the application's one copy of the console's
// stored state.  One instance, owned by the mirror-side hub (cCMNetLiveSystem)
// and shared by every recipient through the pointer they are built with.
//
// Every operation runs under the global lock (LockCMNet).
#pragma once

#include <array>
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

    // Copies the parsed data, the image, the flags and the error text; the
    // whole state taken in.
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

    // Through the recall filter (the installed hook), status 181, then
    // WholeStateTakenIn.
    void RecallScene(const cScene& scene) override;
    void MigrateOldVersion(bool unfiltered) override;

    // Whether a strip's compressor make-up (W4 of its record) holds a value
    // that was given: by the last whole state taken in (an image carries
    // the whole record of the models 0 to 7, the make-up word included), or
    // since then by the console or this application (a make-up stored, a
    // model's record reset to its defaults).  A state image carries a Bus
    // record's first six bytes only, so a Bus make-up is known only once one
    // is given.  Strips outside 0-121: false, nothing noted.
    bool MakeUpGiven(int strip) const;
    void NoteMakeUpGiven(int strip);
    // After a whole state replaced the live one (a state image, a show or a
    // scene recall; and the initial state): a make-up is given where the
    // record came whole, and a Bus record that came without its make-up
    // (below 0 dB, where no message can set it) holds the make-up's start
    // value, 0 dB.
    void WholeStateTakenIn();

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
    std::array<bool, NV_NUM_CHANNELS> mMakeUpGiven{};

    // Parses an image into a scratch scene and commits the parsed fields only
    // when the read succeeded (then WholeStateTakenIn); false (error text
    // kept) otherwise.
    bool ParseIntoLive(const UBYTE* image, size_t length, std::string* error);
};
