#include "shows/manager/saveleftovers.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "services/files/fileio.h"

namespace
{
// Every file the application saves into its show, scene and library folders.
const QStringList& SavedFiles()
{
    static const QStringList names = {QStringLiteral("SCENE???.DAT"), QStringLiteral("LIB???.DAT"),
                                      QStringLiteral("SHOW.DAT"), QStringLiteral("NVDATA.DAT")};
    return names;
}
}  // namespace

int RemoveSaveLeftovers(const sSaveFolders& folders)
{
    int removed = 0;
    for (const QString* folder : {&folders.currentShow, &folders.scenes, &folders.library})
        removed += cFileIO::RemoveSaveLeftovers(*folder, SavedFiles());
    if (!folders.shows.isEmpty())
    {
        // Show folders only, never through a link.
        const QDir shows(folders.shows);
        for (const QString& name : shows.entryList(QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot))
            removed += cFileIO::RemoveSaveLeftovers(shows.filePath(name), SavedFiles());
    }
    // The share folder holds the exports' archives; their staging files are
    // recorded (cZipHelper::RemoveStagingLeftovers).
    removed += cFileIO::RemoveSaveLeftovers(folders.share, {QStringLiteral("*.zip")});
    if (!folders.preferences.isEmpty())
    {
        const QFileInfo preferences(folders.preferences);
        removed += cFileIO::RemoveSaveLeftovers(preferences.absolutePath(), {preferences.fileName()});
    }
    return removed;
}
