// The picker of consoles found on the network, for one connection: an
// optional offline entry, "Other..." for typing an address, and one row per
// found console with its name and its address as subtext.  It is rebuilt
// whenever a unit is found or lost, and preselects the row that matches how
// the previous session was made.  GUI thread only.
#pragma once

#include <QObject>
#include <QString>

#include "listmodels/menus/menumodel.h"

class cUnitFinderModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(cMenuModel* model READ model CONSTANT)
    Q_PROPERTY(int offlineModeIndex READ offlineModeIndex CONSTANT)
    Q_PROPERTY(int otherIndex READ otherIndex CONSTANT)

public:
    static constexpr const char* kOtherEntryText = "Other...";

    // Lists the units of the application's finder of that name; an empty
    // offline text means no offline entry.
    cUnitFinderModel(const QString& finderName, const QString& offlineEntryText, QObject* parent = nullptr);

    cMenuModel* model() const { return mModel; }
    int offlineModeIndex() const { return mHasOfflineEntry ? 0 : -1; }
    int otherIndex() const { return mHasOfflineEntry ? 1 : 0; }

    // The address of that row ("" for the offline and "Other..." rows); a row
    // outside the list is logged and gives "".
    Q_INVOKABLE QString ipStringFromIndex(int index) const;

signals:
    void unitsRefreshed();

public slots:
    void RefreshUnitNames();

private:
    cMenuModel* mModel = nullptr;
    QString mFinderName;
    QString mOfflineEntryText;
    bool mHasOfflineEntry = false;
};
