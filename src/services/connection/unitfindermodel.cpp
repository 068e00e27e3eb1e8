/*
 * Fills a menu model with the fixed entries, then the consoles the application's finder reports
 * under one finder name. The constructor ties the finder's signals to the same full rebuild it
 * runs once itself. Each rebuild selects a row anew from the persistent settings, so an earlier
 * selection is not kept.
 */
#include "services/connection/unitfindermodel.h"

#include "protocol/net/unitfinder.h"
#include "protocol/wire/log.h"
#include "services/settings/persistentlocalsettings.h"

cUnitFinderModel::cUnitFinderModel(const QString& finderName, const QString& offlineEntryText, QObject* parent)
    : QObject(parent), mModel(new cMenuModel(QStringLiteral("UnitNameModel"), this)), mFinderName(finderName),
      mOfflineEntryText(offlineEntryText), mHasOfflineEntry(!offlineEntryText.isEmpty())
{
    if (cMultiUnitFinder* finder = ApplicationUnitFinder())
    {
        connect(finder, &cMultiUnitFinder::UnitFound, this, &cUnitFinderModel::RefreshUnitNames);
        connect(finder, &cMultiUnitFinder::UnitLost, this, &cUnitFinderModel::RefreshUnitNames);
    }
    else
    {
        LOG_ERROR("No unit finder: only the fixed entries are offered");
    }
    // Needed without a finder too, for the fixed rows; this first unitsRefreshed comes before an
    // owner can connect to it.
    RefreshUnitNames();
}

void cUnitFinderModel::RefreshUnitNames()
{
    const cMultiUnitFinder* finder = ApplicationUnitFinder();
    const QList<sUnit> units = finder ? finder->FoundUnits(mFinderName) : QList<sUnit>();

    mModel->setCurrentIndex(0);
    mModel->items()->clear();
    if (mHasOfflineEntry)
        mModel->AddItem(mOfflineEntryText, QString(), 0, 0);
    mModel->AddItem(QString::fromLatin1(kOtherEntryText), QString(), 0, 0);
    // Also the first console's row: 2 with an offline entry ("Other..." is row 1), else 1.
    const int fixedRows = mModel->items()->count();

    const cPersistentLocalSettings* settings = cPersistentLocalSettings::Instance();
    int preselection = 0;
    bool matchLastHost = false;
    // Without an offline entry the offline flag is passed over, as row 0 is then "Other...".
    if (mHasOfflineEntry && settings->lastSessionWasOffline()->value())
        preselection = 0;
    else if (settings->lastSessionWasOther()->value())
        preselection = fixedRows - 1;
    else
        matchLastHost = true;
    const QString lastHost = settings->lastConnectedHost()->value();

    int row = fixedRows;
    for (const sUnit& unit : units)
    {
        const QString address = unit.mAddress.toString();
        mModel->AddItem(unit.mName, address, 0, 0);
        // No match leaves row 0 selected; of several rows with this address the last wins.
        if (matchLastHost && address == lastHost)
            preselection = row;
        ++row;
    }

    mModel->setCurrentIndex(preselection);
    emit unitsRefreshed();
}

QString cUnitFinderModel::ipStringFromIndex(int index) const
{
    if (index < 0 || index >= mModel->items()->count())
    {
        LOG_ERROR("Unit index %d out of range", index);
        return QString();
    }
    return mModel->ItemAt(index)->subtext();
}
