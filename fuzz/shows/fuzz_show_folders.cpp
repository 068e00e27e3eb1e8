// Fuzzes the shows of a working folder someone else prepared: SHOWS holds
// entries the input names (show names, raw bytes, the longest names, hidden
// staging names of an interrupted save) and makes (show folders with a good
// or hostile header, links to a folder outside, to another entry, to nothing
// or to a file outside, plain files, show folders whose files are links,
// FIFOs and folders in the place of a show folder, its header, a scene or a
// library file); original show folders beside SHOWS are made the same way.
// Then a start of the show manager (leftovers resolved, shows listed), and
// recalls, overwrites, renames and deletes of the rows, and the folder
// dialog's gathering of the originals into SHOWS and their removal.  Nothing
// outside the working folder may change: a folder beside it is compared after
// every input; a hidden file of an original stays (the copy never takes it);
// the user's files in a show folder stay through recalls, overwrites and
// renames; only show folders ("SHOW" and four digits, exactly) are gathered
// and removed: every other entry beside SHOWS (a user's "Showreel" or
// "show0002") stays as it was, and SHOWS gains no such name; and nothing may
// block on a FIFO (libFuzzer's -timeout reports a hang).
#include <QDirIterator>
#include <QUrl>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include "services/files/fileio.h"
#include "services/workingfolder/workingfsmanager.h"
#include "shows/manager/stagedfolder.h"
#include "showworld.h"

namespace
{
fuzz::sShowWorld* gWorld = nullptr;
QString gOutside;
QString gPipes;  // FIFOs outside, never snapshotted (reading one blocks)
ShowFixture::Snapshot gOutsideBefore;
QStringList gHidden;  // hidden files of the originals, to be kept
QStringList gNotes;   // the user's files in folders of SHOWS, kept but by a removal

// The user's folders of a show folder's look but another name.
const char* const kLookAlikes[] = {"Showreel", "show%1", "Show%1", "SHOW%1x", "SHOW0%1", "SHOWS0"};

// An entry name from the input: never empty, ".", ".." or with '/' or NUL
// (no file system holds those).
QString Name(fuzz::cReader& in)
{
    QByteArray raw;
    switch (in.Byte() % 6)
    {
        case 0: raw = QStringLiteral("SHOW%1").arg(in.Word() % 10000, 4, 10, QLatin1Char('0')).toLatin1(); break;
        case 5:
        {
            const QString form = QString::fromLatin1(kLookAlikes[in.Byte() % std::size(kLookAlikes)]);
            raw = form.arg(in.Word() % 10000, 4, 10, QLatin1Char('0')).toLatin1();
            break;
        }
        case 1: raw = in.Bytes(in.Byte() % 40); break;
        case 2: raw = QByteArray(255, char('A' + in.Byte() % 26)); break;
        case 3:
        {
            static const char* const kinds[] = {"save", "old", "delete", "import"};
            raw = QStringLiteral(".SHOW%1-%2-%3")
                      .arg(in.Word() % 10000, 4, 10, QLatin1Char('0'))
                      .arg(QLatin1String(kinds[in.Byte() % 4]))
                      .arg(QString::fromLatin1(in.Bytes(6).toHex().left(6)))
                      .toLatin1();
            break;
        }
        default: raw = QStringLiteral("SHOW%1").arg(in.Byte()).toLatin1() + in.Bytes(in.Byte() % 8); break;
    }
    raw.replace('/', '_');
    raw.replace('\0', '_');
    if (raw.isEmpty() || raw == "." || raw == "..")
        raw = "SHOW0009";
    return QFile::decodeName(raw);
}

// What an entry is and holds, never read through a link or from a FIFO:
// its type, a link's target, a regular file's bytes, and a real folder's
// entries (the same, by name).
QByteArray Look(const QString& path)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return "<missing>";
    if (S_ISREG(info.st_mode))
        return "file:" + LibraryFixture::Read(path);
    if (S_ISLNK(info.st_mode))
        return "link:" + QFile::encodeName(QFileInfo(path).symLinkTarget());
    if (!S_ISDIR(info.st_mode))
        return "other";
    QByteArray out = "dir:";
    const QStringList names =
        QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names)
        out += QFile::encodeName(name) + '{' + Look(path + '/' + name) + '}';
    return out;
}

// Whether an entry beside SHOWS is the application's: a show folder, or
// what an interrupted removal of one left (".SHOW0000-delete-XXXXXX", which
// the start finishes).  Every other name there is the user's, hidden staging
// names of other kinds too.
bool Ours(const QString& name)
{
    if (cQtWorkingFSManager::IsShowFolderName(name))
        return true;
    const qsizetype tail = qsizetype(std::strlen("-delete-XXXXXX"));
    if (name.size() <= 1 + tail)
        return false;
    const QString target = name.mid(1, name.size() - 1 - tail);
    return cFileIO::IsStagingName(name, target, QStringLiteral("delete")) &&
           cQtWorkingFSManager::IsShowFolderName(target);
}

// The user's entries of a folder (none of SHOWS, SCENES, LIBRARY or Ours)
// with what they hold.
QMap<QString, QByteArray> UsersEntries(const QString& folder)
{
    QMap<QString, QByteArray> out;
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names)
        if (name != QLatin1String("SHOWS") && name != QLatin1String("SCENES") && name != QLatin1String("LIBRARY") &&
            !Ours(name))
            out.insert(name, Look(folder + '/' + name));
    return out;
}

// The names in SHOWS that are not shows and not hidden.
QStringList OtherShowsNames(const QString& shows)
{
    QStringList names = QDir(shows).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    names.removeIf([](const QString& name) { return cQtWorkingFSManager::IsShowFolderName(name); });
    return names;
}

void Link(const QString& target, const QString& path)
{
    const int ignored = ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData());
    (void)ignored;
}

void Fifo(const QString& path)
{
    const int ignored = ::mkfifo(QFile::encodeName(path).constData(), 0600);
    (void)ignored;
}

// Something that is not a regular file, where a file is looked for: a FIFO
// here, a link to a FIFO outside, or a folder.
void NotAFile(fuzz::cReader& in, const QString& path)
{
    switch (in.Byte() % 3)
    {
        case 0: Fifo(path); break;
        case 1: Link(gPipes + QStringLiteral("/fifo"), path); break;
        default: QDir().mkpath(path); break;
    }
}

// The user's own files in a folder made as a show folder: a hidden file, and
// in SHOWS a file in a folder of theirs too.  An original's hidden file
// never goes (the copy into SHOWS never takes it); those of a folder in
// SHOWS stay through recalls, overwrites and renames (a hidden name there
// may be an interrupted save's leftover, which the start removes whole).
void UsersFiles(fuzz::sShowWorld& w, const QString& path)
{
    LibraryFixture::Write(path + QStringLiteral("/.notes"), "the user's");
    const QFileInfo info(path);
    if (info.path() == w.work)
    {
        // An original's, not what a removal of one left (the start
        // finishes that removal).
        if (!Ours(info.fileName()))
            gHidden << path + QStringLiteral("/.notes");
        return;
    }
    QDir().mkpath(path + QStringLiteral("/Photos"));
    LibraryFixture::Write(path + QStringLiteral("/Photos/a.jpg"), "the user's");
    if (!info.fileName().startsWith(QLatin1Char('.')))
        gNotes << path + QStringLiteral("/.notes") << path + QStringLiteral("/Photos/a.jpg");
}

void MakeEntry(fuzz::sShowWorld& w, fuzz::cReader& in, const QString& path, const QStringList& made)
{
    switch (in.Byte() % 9)
    {
        case 0:
        case 1:
        {
            // A show folder: the good show's files, a header of the input's
            // bytes on request.
            // The bench itself never writes through a link it made.
            QDir().mkpath(path);
            const auto put = [](const QString& file, const QByteArray& bytes)
            {
                if (!QFileInfo(file).isSymLink())
                    LibraryFixture::Write(file, bytes);
            };
            for (auto it = w.bases.cbegin(); it != w.bases.cend(); ++it)
                if (in.Byte() & 1)
                    put(path + '/' + it.key(), it.value());
            if (in.Byte() & 1)
                put(path + QStringLiteral("/SHOW.DAT"), in.Bytes(in.Word() % 1024));
            if (QFileInfo(path).path() == w.Shows() && (in.Byte() & 1))
                UsersFiles(w, path);
            break;
        }
        case 2: Link(gOutside, path); break;
        case 3:
            if (!made.isEmpty())
                Link(made.at(int(in.Byte() % unsigned(made.size()))), path);
            break;
        case 4: Link(gOutside + QStringLiteral("/nothing"), path); break;
        case 5: LibraryFixture::Write(path, in.Bytes(in.Byte())); break;
        case 6:
            // A show folder whose files lead outside.
            QDir().mkpath(path);
            Link(gOutside + QStringLiteral("/SHOW.DAT"), path + QStringLiteral("/SHOW.DAT"));
            Link(gOutside + QStringLiteral("/NVDATA.DAT"), path + QStringLiteral("/NVDATA.DAT"));
            Link(gOutside, path + QStringLiteral("/SCENES"));
            break;
        case 7: NotAFile(in, path); break;
        default:
        {
            // A good show folder where the input's files (the header, a
            // scene, a library, the state) are not regular files, and a
            // hidden file the copy into SHOWS never takes.
            QDir().mkpath(path);
            for (auto it = w.bases.cbegin(); it != w.bases.cend(); ++it)
                if (in.Byte() & 1)
                    NotAFile(in, path + '/' + it.key());
                else
                    LibraryFixture::Write(path + '/' + it.key(), it.value());
            if (in.Byte() & 1)
                UsersFiles(w, path);
            break;
        }
    }
}

// Entries named and made by the input in `folder`; the paths made are added
// to `made`.
void MakeEntries(fuzz::sShowWorld& w, fuzz::cReader& in, const QString& folder, QStringList& made)
{
    for (unsigned n = in.Byte() % 7; n > 0 && !in.AtEnd(); --n)
    {
        // An original often takes the name of an entry of SHOWS.
        QString name = Name(in);
        if (!made.isEmpty() && in.Byte() % 2)
            name = QFileInfo(made.at(int(in.Byte() % unsigned(made.size())))).fileName();
        const QString path = folder + '/' + name;
        // A name taken already may be a link out: never written through.
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink() || name == QLatin1String("SHOWS") ||
            name == QLatin1String("SCENES") || name == QLatin1String("LIBRARY"))
            continue;
        MakeEntry(w, in, path, made);
        made << path;
    }
}

// Removes the entries of the working folder beside its three sub-folders
// (the originals of the last input), links as links.
void RemoveOriginals(const QString& work)
{
    const QStringList keep{QStringLiteral("SHOWS"), QStringLiteral("SCENES"), QStringLiteral("LIBRARY")};
    const QFileInfoList entries =
        QDir(work).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries)
    {
        if (keep.contains(entry.fileName()))
            continue;
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    gWorld = &fuzz::sShowWorld::Make(argc, argv);
    gOutside = gWorld->folder->path() + QStringLiteral("/outside");
    gPipes = gWorld->folder->path() + QStringLiteral("/pipes");
    QDir().mkpath(gOutside + QStringLiteral("/inner"));
    QDir().mkpath(gPipes);
    Fifo(gPipes + QStringLiteral("/fifo"));
    for (auto it = gWorld->bases.cbegin(); it != gWorld->bases.cend(); ++it)
        LibraryFixture::Write(gOutside + '/' + it.key(), it.value());
    LibraryFixture::Write(gOutside + QStringLiteral("/.hidden"), "not the application's");
    LibraryFixture::Write(gOutside + QStringLiteral("/inner/file"), "not the application's");
    gOutsideBefore = ShowFixture::Snap(gOutside);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::sShowWorld& w = *gWorld;
    ShowFixture& f = *w.f;
    fuzz::cReader in(data, size);
    cStagedFolder::WaitForDiscards();
    QDir(w.Shows()).removeRecursively();
    QDir().mkpath(w.Shows());
    RemoveOriginals(w.work);
    gHidden.clear();
    gNotes.clear();
    QStringList made;
    MakeEntries(w, in, w.Shows(), made);
    MakeEntries(w, in, w.work, made);
    const QMap<QString, QByteArray> usersBefore = UsersEntries(w.work);
    const QStringList othersBefore = OtherShowsNames(w.Shows());
    f.Rebuild();
    f.shows->RebuildShowModelAtPath(w.Shows(), false);
    bool removing = false;  // a delete, or the originals' gathering and removal
    for (unsigned n = in.Byte() % 5; n > 0 && !in.AtEnd(); --n)
    {
        const int rows = f.shows->shows()->items()->count();
        const int row = rows > 0 ? int(in.Byte() % unsigned(rows + 1)) - 1 : -1;
        const unsigned action = in.Byte() % 6;
        if (qEnvironmentVariableIsSet("NORVIK_FUZZ_TRACE"))
            fprintf(stderr, "action %u on row %d of %d\n", action, row, rows);
        removing = removing || action >= 3;
        switch (action)
        {
            case 0: f.shows->recallShow(row); break;
            case 1: f.shows->overwriteShow(row); break;
            case 2: f.shows->renameShow(QString::fromUtf8(in.Bytes(in.Byte() % 40)), row); break;
            case 3:
                // The folder dialog gathers the originals into SHOWS, then
                // removes those copied whole.
                if (f.working.copyShowsToShowsDirectory(QUrl::fromLocalFile(w.work)) >= 0 && (in.Byte() & 1))
                    f.working.removeOriginalShows(QUrl::fromLocalFile(w.work));
                break;
            case 4: f.working.removeOriginalShows(QUrl::fromLocalFile(w.work)); break;
            default: f.shows->deleteShow(row); break;
        }
    }
    cStagedFolder::WaitForDiscards();
    for (const QString& hidden : gHidden)
        if (!QFileInfo(hidden).isFile())
        {
            fprintf(stderr, "a hidden file of an original was removed: %s\n", qPrintable(hidden));
            std::abort();
        }
    const QMap<QString, QByteArray> usersAfter = UsersEntries(w.work);
    if (usersAfter != usersBefore)
    {
        fprintf(stderr, "an entry of the user's beside SHOWS changed:\n");
        for (auto it = usersBefore.cbegin(); it != usersBefore.cend(); ++it)
            if (usersAfter.value(it.key()) != it.value())
                fprintf(stderr, "  %s\n", qPrintable(it.key()));
        std::abort();
    }
    for (const QString& name : OtherShowsNames(w.Shows()))
        if (!othersBefore.contains(name))
        {
            fprintf(stderr, "SHOWS took a folder that is not a show: %s\n", qPrintable(name));
            std::abort();
        }
    // Recalls, overwrites and renames keep every file of the user's in a
    // folder of SHOWS.
    for (const QString& notes : gNotes)
        if (!removing && LibraryFixture::Read(notes) != "the user's")
        {
            fprintf(stderr, "a file of the user's in a show folder was removed: %s\n", qPrintable(notes));
            std::abort();
        }
    const ShowFixture::Snapshot outside = ShowFixture::Snap(gOutside);
    if (outside != gOutsideBefore)
    {
        fprintf(stderr, "a folder outside the working folder changed:\n");
        for (auto it = gOutsideBefore.cbegin(); it != gOutsideBefore.cend(); ++it)
            if (outside.value(it.key()) != it.value())
                fprintf(stderr, "  %s\n", qPrintable(it.key()));
        std::abort();
    }
    return 0;
}
