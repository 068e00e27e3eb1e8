// Fuzzes the readers of a show folder's files and of the working folder's
// scene and library files: each file of a good show (scenes, libraries, the
// header SHOW.DAT, the state NVDATA.DAT) is kept, edited by the input (with
// its checksum made good again or not), cut short, removed or replaced by raw
// bytes; the same scene and library files go to SCENES and LIBRARY.  Then
// the shows are listed and the show recalled (or its scenes and libraries
// read on their own), and the working folder's scenes and libraries listed
// and copied into the local slots, as a user would.
#include <cstring>

#include "../readers/fuzzsupport.h"
#include "mirror/state/library.h"
#include "showworld.h"

namespace
{
fuzz::sShowWorld* gWorld = nullptr;

// The file as the input makes it from its base; empty with `remove` set
// when the file is to be missing.
QByteArray Edited(const QString& name, const QByteArray& base, fuzz::cReader& in, bool& remove)
{
    remove = false;
    const unsigned mode = in.Byte() % 6;
    if (mode == 0)
        return base;
    if (mode == 1)
    {
        remove = true;
        return QByteArray();
    }
    if (mode == 2)
        return in.Bytes(in.Word() % 2048);
    QByteArray bytes = base;
    if (mode == 3)
    {
        bytes.truncate(int(in.Word() * 3 % unsigned(bytes.size() + 1)));
        return bytes;
    }
    // Edits: 3-byte offset, length, bytes (as the mirror's targets read them).
    std::vector<UBYTE> image(bytes.begin(), bytes.end());
    const QByteArray edits = in.Bytes(in.Byte() * 2);
    fuzz::ApplyEdits(image, reinterpret_cast<const uint8_t*>(edits.constData()), size_t(edits.size()), 8);
    if (mode == 5)
    {
        if (name.startsWith(QLatin1String("LIB")) && image.size() >= NV_LIBRARY_SIZE)
            WriteLE32(image.data() + LIB_OFS_CRC, cLibrary::CalcLibraryCRC(image.data(), image.size()));
        else if (image.size() >= NV_IMAGE_SIZE)
            fuzz::FixChecksum(image);
    }
    return QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size()));
}

void Put(const QString& path, const QByteArray& bytes, bool remove)
{
    QFile::remove(path);
    if (!remove)
        LibraryFixture::Write(path, bytes);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    gWorld = &fuzz::sShowWorld::Make(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::sShowWorld& w = *gWorld;
    ShowFixture& f = *w.f;
    fuzz::cReader in(data, size);
    const QString show = w.Shows() + QStringLiteral("/SHOW0000");
    QDir().mkpath(show);
    for (auto it = w.bases.cbegin(); it != w.bases.cend(); ++it)
    {
        bool remove = false;
        const QByteArray bytes = Edited(it.key(), it.value(), in, remove);
        Put(show + '/' + it.key(), bytes, remove);
        if (it.key().startsWith(QLatin1String("SCENE")))
            Put(w.Scenes() + '/' + it.key(), bytes, remove);
        else if (it.key().startsWith(QLatin1String("LIB")))
            Put(w.Library() + '/' + it.key(), bytes, remove);
    }
    f.shows->RebuildShowModelAtPath(w.Shows(), false);
    const unsigned steps = in.Byte();
    if (steps & 1)
        f.shows->recallShow(f.shows->shows()->indexForValue(0));
    if (steps & 2)
        f.Rebuild();
    // The show's scene and library readers, also when its state file was
    // refused (a recall stops there).
    if (steps & 16)
        f.scenes->ImportScenesFromPath(show);
    if (steps & 32)
        f.libraries->LoadLibrariesFromPath(show, true);
    f.scenes->RebuildStorageSceneModelAtPath(w.Scenes(), false);
    f.libraries->RebuildStorageLibModelAtPath(w.Library(), false);
    for (int row = 0; row < 4; ++row)
    {
        if (steps & 4)
            f.scenes->copyWorkingToLocal(row);
        if (steps & 8)
            f.libraries->copyWorkingToLocal(row);
    }
    for (const QString& name : QDir(w.Scenes()).entryList(QDir::Files))
        cSceneManager::ReadSceneInfoFromFile(w.Scenes() + '/' + name);
    for (const QString& name : QDir(w.Library()).entryList(QDir::Files))
        cLibraryManager::GetLibraryFileInfo(w.Library() + '/' + name);
    return 0;
}
