// A file of a folder that a question named ("SCENE001.DAT", holding the
// scene "Encore"), acted on as what was taken from its name, never by its
// path again: another program may move or swap files between the look and
// the act.
//
// Take moves the file aside in one rename, to a hidden name of this
// application's own beside it (".SCENE001.DAT-take-XXXXXX", XXXXXX six of
// A-Z, a-z); the caller then reads the item's name from what it took
// (Path) and either acts on it (Remove, Replace) or puts it back
// (PutBack), never over a file that took its name meanwhile: then under a
// free name the caller gives, and the line says so.  A replacement first
// puts the new file in the name (again never over another's), then marks
// what it took as replaced (".NAME-replaced-XXXXXX"), syncs the folder and
// only then removes what it took; a failed call brings it back.  A kill
// before the mark leaves both scenes (the old one under a free name at the
// next start), never neither.
//
// A kill leaves at most one such hidden file; the next start (Recover)
// brings an unchecked one back to its name (or a free one) and finishes a
// replacement: what was replaced goes once the new file is in place, else
// it comes back.  So a file is acted on whole or not at all, and never
// another in its place.  GUI thread, file operations only.
#pragma once

#include <QString>
#include <functional>

#include "services/files/fileio.h"

class cStagedFile;

class cTakenFile
{
public:
    // The name of a free entry of the folder (the first free number), ""
    // when there is none.
    using tFreeName = std::function<QString()>;

    cTakenFile(const QString& folder, const QString& name);
    // What is still taken goes back (PutBack without a free name).
    ~cTakenFile();
    cTakenFile(const cTakenFile&) = delete;
    cTakenFile& operator=(const cTakenFile&) = delete;

    enum class eTake
    {
        Taken,
        Gone,    // nothing of that name (not even a dangling link)
        Failed,  // LastFailure says why; nothing moved
    };
    eTake Take();
    // Where what was taken lies now ("" when nothing is taken).
    const QString& Path() const { return mPath; }
    // Removes what was taken: false (LastFailure) leaves it taken.
    bool Remove();
    // Puts what was taken back: the entry name it is at now, its own or
    // one from `freeName` when its own was taken meanwhile; "" when it
    // stays hidden (LastFailure says why; the next start tries again).
    QString PutBack(const tFreeName& freeName);
    // Puts `staged` (written and sealed, cStagedFile::Seal) in the place of
    // what was taken and checked, and removes that: 0; EEXIST when another
    // file took the name meanwhile (nothing replaced; what was taken stays
    // taken for PutBack); else the errno of the call that failed
    // (LastFailure), the file taken back at its name.
    int Replace(cStagedFile& staged);

    // At start: the hidden files Take and Replace left in `folder` for a
    // name `isTarget` takes come back or go as above.  What cannot is noted
    // (cFileIO::cUnremovedLeftovers).  Answers how many were resolved.
    static int Recover(const QString& folder, const cFileIO::tNameRule& isTarget, const tFreeName& freeName);

    // The steps between the look and the act ("looked", "taken",
    // "checked"): a test moves files at them as another program would.
    using tStepHook = std::function<void(const QString& step)>;
    static void SetStepHook(tStepHook hook);
    static void Step(const char* step);

private:
    // 0, or the errno of the rename that failed (LastFailure).
    int MoveTo(const QString& kind);

    QString mFolder;
    QString mName;
    QString mPath;
};

// A file a question named: `file` ("SCENE001.DAT") of `folder`, shown as
// `name` ("Encore"), a `kind` ("scene file") of the folder the user knows
// as `label` ("SCENES").  `nameOf` reads the name a file at a path holds as
// the lists show it (the file name for one without a name).
struct sNamedFile
{
    QString folder;
    QString label;
    QString kind;
    QString file;
    QString name;
    std::function<QString(const QString& path)> nameOf;
    cTakenFile::tFreeName freeName;
};

enum class eTakenAsNamed
{
    Named,     // `taken` holds the file named, checked ("checked" step)
    NotNamed,  // gone, or it held another (put back): `line` says what
               // became of it and then `nothing`
    Failed,    // it could not be taken: LastFailure says why
};
eTakenAsNamed TakeAsNamed(const sNamedFile& file, cTakenFile& taken, const QString& nothing, QString* line);

// Deletes `file` when it holds the item named (Named); else NotNamed, put
// back and `line` saying what became of it ("nothing was deleted"), or
// Failed with LastFailure the failing call's reason, the file back.
eTakenAsNamed DeleteAsNamed(const sNamedFile& file, QString* line);

// The line of a replacement whose name another file took meanwhile (Replace
// answered EEXIST): what was taken is put back and the line says where.
QString NameTakenMeanwhileLine(const sNamedFile& file, cTakenFile& taken, const QString& nothing);
