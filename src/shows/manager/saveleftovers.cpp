#include "shows/manager/saveleftovers.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

#include "services/files/fileio.h"

namespace
{
// Every file the application saves into its show, scene and library folders,
// by the whole names the scene and library managers give them.
const QStringList& SavedFiles()
{
    static const QStringList names = {QStringLiteral("SCENE[0-9][0-9][0-9].DAT"),
                                      QStringLiteral("LIB[0-9][0-9][0-9].DAT"), QStringLiteral("SHOW.DAT"),
                                      QStringLiteral("NVDATA.DAT")};
    return names;
}
}  // namespace

bool IsSaveLeftover(const QString& name)
{
    // ".NAME-save-XXXXXX": the file's name lies between the dot and the kind.
    static const qsizetype kTail = QStringLiteral("-save-XXXXXX").size();
    if (name.size() <= 1 + kTail || !name.startsWith(QLatin1Char('.')))
        return false;
    const QString target = name.mid(1, name.size() - 1 - kTail);
    if (!cFileIO::IsSaveFileTemporary(name, target))
        return false;
    static const QList<QRegularExpression> kSaved = []
    {
        QList<QRegularExpression> patterns;
        for (const QString& saved : SavedFiles())
            patterns << QRegularExpression(QRegularExpression::wildcardToRegularExpression(saved));
        return patterns;
    }();
    return std::any_of(kSaved.cbegin(), kSaved.cend(),
                       [&target](const QRegularExpression& saved) { return saved.match(target).hasMatch(); });
}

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
