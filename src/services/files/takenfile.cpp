/*
 * Moves a file aside under a hidden name in its own folder, lets the caller judge what was really
 * taken, and then removes it, replaces it or gives it back. mPath carries the state: Take fills
 * it, and it is emptied once the file is removed, given back or given up as replaced, so the
 * destructor knows whether something is still owed. The free functions at the end run that
 * sequence for a named item and word the outcome. Recover works from the hidden names alone, with
 * no object left from the earlier run.
 */
#include "services/files/takenfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/rename/stagedfile.h"
#include "protocol/wire/log.h"
#include "services/files/removeentries.h"

namespace
{
// The kind becomes part of the hidden name on the disk and Recover matches on it, so a changed
// word would leave files hidden under the old one unrecognised.
const QString& TakeKind()
{
    static const QString kind = QStringLiteral("take");
    return kind;
}

const QString& ReplacedKind()
{
    static const QString kind = QStringLiteral("replaced");
    return kind;
}

cTakenFile::tStepHook& Hook()
{
    static cTakenFile::tStepHook hook;
    return hook;
}

QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// lstat looks at the entry itself, so a dangling link counts as present. Any failure of the call
// reads as absent, not ENOENT alone.
bool Exists(const QString& path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// A free hidden name ".NAME-KIND-XXXXXX" beside `name` in `folder`.
QString HiddenName(const QString& folder, const QString& name, const QString& kind)
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    QString hidden;
    // The bound keeps the loop finite. If all hundred names were taken the last one is returned
    // all the same, and RenameToFreeName then refuses it instead of overwriting.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        hidden = cFileIO::StagingPrefix(QDir(folder).filePath(name), kind);
        for (int i = 0; i < 6; ++i)
            hidden += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(52)]);
        if (!Exists(hidden))
            break;
    }
    return hidden;
}

// Moves `from` to the entry `name` of `folder` when that is free: the
// name, or "" with LastFailure saying why.
QString MoveToFree(const QString& from, const QString& folder, const QString& name)
{
    // An empty name is what a tFreeName answers when no entry is free. LastFailure is left alone
    // here, so the reason of an earlier failed move stays readable.
    if (name.isEmpty())
        return QString();
    const int error = RenameToFreeName(from, QDir(folder).filePath(name));
    if (error == 0)
        return name;
    cFileIO::SetLastFailure(Reason(error));
    return QString();
}
}  // namespace

cTakenFile::cTakenFile(const QString& folder, const QString& name) : mFolder(folder), mName(name) {}

cTakenFile::~cTakenFile()
{
    // No free name is offered here, so a file whose name was taken meanwhile stays hidden for
    // Recover.
    if (!mPath.isEmpty())
        PutBack({});
}

cTakenFile::eTake cTakenFile::Take()
{
    const QString from = QDir(mFolder).filePath(mName);
    const QString to = HiddenName(mFolder, mName, TakeKind());
    const int error = RenameToFreeName(from, to);
    // ENOENT counts as Gone once a second look finds no entry; if one is there after all, the
    // answer is Failed with the reason.
    if (error == ENOENT && !Exists(from))
        return eTake::Gone;
    if (error != 0)
    {
        cFileIO::SetLastFailure(Reason(error));
        LOG_ERROR("%s Cannot take %s aside: %s", "cTakenFile", qPrintable(from), qPrintable(cFileIO::LastFailure()));
        return eTake::Failed;
    }
    // Set after the rename succeeded and not before: PutBack and the destructor act on mPath and
    // would otherwise try to move a file that was never taken.
    mPath = to;
    Step("taken");
    return eTake::Taken;
}

// Gives the held file another hidden name with fresh letters. mPath follows on success alone, so
// after a failure it still points at the file under its earlier name.
int cTakenFile::MoveTo(const QString& kind)
{
    const QString to = HiddenName(mFolder, mName, kind);
    const int error = RenameToFreeName(mPath, to);
    if (error != 0)
    {
        cFileIO::SetLastFailure(Reason(error));
        return error;
    }
    mPath = to;
    return 0;
}

bool cTakenFile::Remove()
{
    if (mPath.isEmpty())
        return false;
    // unlink removes a link itself, not what it points to. After a failure mPath stays set, so the
    // caller can put the file back, or else the destructor tries to.
    if (::unlink(QFile::encodeName(mPath).constData()) != 0)
    {
        cFileIO::SetLastFailure(Reason(errno));
        LOG_ERROR("%s Cannot remove %s: %s", "cTakenFile", qPrintable(mPath), qPrintable(cFileIO::LastFailure()));
        return false;
    }
    mPath.clear();
    return true;
}

QString cTakenFile::PutBack(const tFreeName& freeName)
{
    if (mPath.isEmpty())
        return QString();
    QString at = MoveToFree(mPath, mFolder, mName);
    // The free name is asked for after the file's own name failed for whatever reason, not just
    // because it was taken.
    if (at.isEmpty() && freeName)
        at = MoveToFree(mPath, mFolder, freeName());
    if (at.isEmpty())
    {
        if (cFileIO::LastFailure().isEmpty())
            cFileIO::SetLastFailure(Reason(EEXIST));
        LOG_ERROR("%s Cannot put %s back: %s", "cTakenFile", qPrintable(mPath), qPrintable(cFileIO::LastFailure()));
        return QString();
    }
    mPath.clear();
    return at;
}

int cTakenFile::Replace(cStagedFile& staged)
{
    if (mPath.isEmpty())
        return ENOENT;
    // The new file goes in first, never over a file that took the name
    // meanwhile; this one stays unchecked until then, so that a kill before
    // it is in place brings this back at the next start (under a free name
    // when the new one took its own), and never takes it for replaced.
    const QString target = QDir(mFolder).filePath(mName);
    if (const int error = RenameToFreeName(staged.Temporary(), target); error != 0)
    {
        // Nothing is put back here: the caller still holds the file and can offer a free name,
        // which this method does not have. NameTakenMeanwhileLine does that.
        if (error == EEXIST)
            return error;
        cFileIO::SetLastFailure(Reason(error));
        PutBack({});
        return error;
    }
    staged.Placed();
    // Replaced: a kill from here on removes it at the next start, its
    // replacement in place.  Where it cannot be marked it is removed all the
    // same below.
    if (MoveTo(ReplacedKind()) != 0)
        LOG_ERROR("%s Cannot mark %s as replaced: %s", "cTakenFile", qPrintable(mPath),
                  qPrintable(cFileIO::LastFailure()));
    // The new name on the disk, or the old file back in its place.
    if (!cStagedFile::SyncFolder(mFolder))
    {
        // Saved first, as the calls below may change errno. EIO stands in for 0, which the caller
        // would read as success.
        const int error = errno != 0 ? errno : EIO;
        cFileIO::SetLastFailure(Reason(error));
        // A plain rename on purpose, unlike the other moves: the name is filled by the new file,
        // and the old one has to take its place in one step.
        if (::rename(QFile::encodeName(mPath).constData(), QFile::encodeName(target).constData()) == 0)
            mPath.clear();
        else
            LOG_ERROR("%s Cannot bring %s back: %s", "cTakenFile", qPrintable(mPath), std::strerror(errno));
        return error;
    }
    // What was replaced is no file of the folder's any more: one that
    // cannot go now goes at the next start.
    if (::unlink(QFile::encodeName(mPath).constData()) != 0)
        LOG_ERROR("%s Cannot remove %s: %s", "cTakenFile", qPrintable(mPath), std::strerror(errno));
    // Emptied even when unlink failed, or the destructor would try to put the old file back at a
    // name its replacement holds.
    mPath.clear();
    return 0;
}

int cTakenFile::Recover(const QString& folder, const cFileIO::tNameRule& isTarget, const tFreeName& freeName)
{
    // QDir takes an empty path for the current directory, and calling an empty rule would throw,
    // so both end here.
    if (folder.isEmpty() || !isTarget)
        return 0;
    const QDir dir(folder);
    int resolved = 0;
    // Hidden is needed for the leading dot, System for dangling links and FIFOs. The list is
    // complete before the first rename, so a file brought back is not met again under its new
    // name.
    const QStringList names = dir.entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& hidden : names)
    {
        for (const QString& kind : {TakeKind(), ReplacedKind()})
        {
            // The length of "-KIND-XXXXXX". For "take" it is 1 + 4 + 1 + 6 = 12, so
            // ".SCENE001.DAT-take-AbCdEf" with its 25 characters gives a name of 25 - 1 - 12 = 12
            // characters, "SCENE001.DAT".
            const qsizetype tail = 1 + kind.size() + 1 + 6;
            if (hidden.size() <= 1 + tail || !hidden.startsWith(QLatin1Char('.')))
                continue;
            const QString name = hidden.mid(1, hidden.size() - 1 - tail);
            // The cut above goes by length alone; this check confirms that the rest really has the
            // form of the kind, so other hidden files are passed over.
            if (!cFileIO::IsStagingName(hidden, name, kind) || !isTarget(name))
                continue;
            const QString path = dir.filePath(hidden);
            // Decides the fate of a replaced file: with its name empty it may be the last copy, so
            // it goes the way back below instead of being removed.
            const bool filled = Exists(dir.filePath(name));
            // Cleared for each entry, so that a reason noted below is not one left from the entry
            // before.
            cFileIO::ClearLastFailure();
            if (kind == ReplacedKind() && filled)
            {
                // Its replacement is in place.
                if (::unlink(QFile::encodeName(path).constData()) == 0)
                    ++resolved;
                else
                    cFileIO::cUnremovedLeftovers::Add(path + QStringLiteral(": ") + Reason(errno));
                continue;
            }
            // Not acted on: back to its name, or to a free one.
            QString at = MoveToFree(path, folder, name);
            if (at.isEmpty() && freeName)
                at = MoveToFree(path, folder, freeName());
            if (at.isEmpty())
            {
                const QString why =
                    cFileIO::LastFailure().isEmpty() ? QStringLiteral("No free name") : cFileIO::LastFailure();
                cFileIO::cUnremovedLeftovers::Add(path + QStringLiteral(": ") + why);
                continue;
            }
            LOG_INFO("Brought %s back as %s", qPrintable(path), qPrintable(at));
            ++resolved;
        }
    }
    return resolved;
}

void cTakenFile::SetStepHook(tStepHook hook) { Hook() = std::move(hook); }

void cTakenFile::Step(const char* step)
{
    // An empty hook makes the steps do nothing, so setting one switches them off again.
    if (Hook())
        Hook()(QString::fromLatin1(step));
}

namespace
{
QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// Where a file put back is now, as the end of a line: "" at its own name;
// with `why`, why it is elsewhere.
QString PutBackTail(const sNamedFile& file, const QString& holding, const QString& at, const QString& hidden, bool why)
{
    if (at == file.file)
        return QString();
    if (!at.isEmpty())
        return QStringLiteral(" ") + Quoted(holding) + QStringLiteral(" is now ") + at +
               (why ? QStringLiteral(", as another file took ") + file.file + QStringLiteral(" meanwhile.")
                    : QStringLiteral("."));
    return QStringLiteral(" ") + Quoted(holding) + QStringLiteral(" stays hidden as ") + hidden + QStringLiteral(": ") +
           cFileIO::LastFailure() + QStringLiteral("; the next start puts it back.");
}
}  // namespace

eTakenAsNamed TakeAsNamed(const sNamedFile& file, cTakenFile& taken, const QString& nothing, QString* line)
{
    switch (taken.Take())
    {
        case cTakenFile::eTake::Failed: return eTakenAsNamed::Failed;
        case cTakenFile::eTake::Gone:
            *line = cFileIO::NotAsNamedLine(file.kind, file.label, file.name, file.file, false, QString(), nothing);
            return eTakenAsNamed::NotNamed;
        case cTakenFile::eTake::Taken: break;
    }
    // Read from the hidden path, so the answer is about the very file that Remove or Replace will
    // act on.
    const QString holding = file.nameOf(taken.Path());
    if (holding == file.name)
    {
        cTakenFile::Step("checked");
        return eTakenAsNamed::Named;
    }
    // Read before PutBack, which empties the path once the file is back.
    const QString hidden = QFileInfo(taken.Path()).fileName();
    cFileIO::ClearLastFailure();
    const QString at = taken.PutBack(file.freeName);
    // Back at its own name, the common line is enough. Otherwise it reads, for example:
    // SCENE001.DAT held "Finale", no longer "Encore": nothing was deleted. "Finale" is now
    // SCENE002.DAT, as another file took SCENE001.DAT meanwhile.
    if (at == file.file)
        *line = cFileIO::NotAsNamedLine(file.kind, file.label, file.name, file.file, true, holding, nothing);
    else
        *line = file.file + QStringLiteral(" held ") + Quoted(holding) + QStringLiteral(", no longer ") +
                Quoted(file.name) + QStringLiteral(": ") + nothing + QLatin1Char('.') +
                PutBackTail(file, holding, at, hidden, true);
    return eTakenAsNamed::NotNamed;
}

eTakenAsNamed DeleteAsNamed(const sNamedFile& file, QString* line)
{
    // Both live outside the block below because the destructor of `taken` runs at its end and may
    // try PutBack once more, overwriting LastFailure. The reason saved in `why` is set again after
    // that.
    eTakenAsNamed outcome = eTakenAsNamed::Failed;
    QString why;
    {
        cFileIO::ClearLastFailure();
        cTakenFile taken(file.folder, file.file);
        outcome = TakeAsNamed(file, taken, QStringLiteral("nothing was deleted"), line);
        if (outcome == eTakenAsNamed::Named && !taken.Remove())
        {
            why = cFileIO::LastFailure();
            taken.PutBack(file.freeName);
            outcome = eTakenAsNamed::Failed;
        }
        else if (outcome == eTakenAsNamed::Failed)
            why = cFileIO::LastFailure();
    }
    // The failing call's reason, whatever putting the file back met.
    if (outcome == eTakenAsNamed::Failed)
        cFileIO::SetLastFailure(why);
    return outcome;
}

QString NameTakenMeanwhileLine(const sNamedFile& file, cTakenFile& taken, const QString& nothing)
{
    const QString hidden = QFileInfo(taken.Path()).fileName();
    cFileIO::ClearLastFailure();
    const QString at = taken.PutBack(file.freeName);
    // The sentence already tells that the name was taken, so the tail is asked for without its
    // reason. It is empty if the name came free again and the file went back to it.
    return QStringLiteral("Another file took ") + file.file + QStringLiteral(" while ") + Quoted(file.name) +
           QStringLiteral(" was being replaced: ") + nothing + QLatin1Char('.') +
           PutBackTail(file, file.name, at, hidden, false);
}
