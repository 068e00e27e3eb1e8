/*
 * Keeps the console model picked in a menu apart from the one stored in cPersistentLocalSettings,
 * and tracks whether the two differ. A menu selection runs offlineBoxIdSelectionChangedSlot, which
 * only updates the pending flag; a change of the stored id runs cancelPendingOfflineBoxId, which
 * moves the selection back to the store. Apply goes the other way: it reads the selected id and
 * hands it to the session, or writes the store itself when no session is installed.
 */
#include "services/gui/editorsettings.h"

#include "listmodels/menus/menumodel.h"
#include "protocol/wire/log.h"
#include "protocol/wire/types.h"
#include "services/host/applicationsession.h"
#include "services/settings/persistentlocalsettings.h"

#include <QtGlobal>

cEditorSettings::cEditorSettings(QObject* parent)
    : QObject(parent), mOfflineBoxIdMenuModel(new cMenuModel(QStringLiteral("OfflineBoxIdMenuModel"), this))
{
    // The last argument is the model id, which is not the row: KX-R has id 7 but sits in row 3, so
    // indexForValue must translate a stored id.
    mOfflineBoxIdMenuModel->AddItem(QStringLiteral("DI-5"), 0, 1);
    mOfflineBoxIdMenuModel->AddItem(QStringLiteral("ZE-6"), 0, 2);
    mOfflineBoxIdMenuModel->AddItem(QStringLiteral("RO-7"), 0, 3);
    mOfflineBoxIdMenuModel->AddItem(QStringLiteral("KX-R"), 0, 7);
    // Selected before the connections below exist, so the slot cannot run for it; the direct call
    // at the constructor's end works out the first pending state.
    SelectStoredModel();

    cPersistentLocalSettings* settings = cPersistentLocalSettings::Instance();
    connect(mOfflineBoxIdMenuModel, &cMenuModel::currentIndexChanged, this,
            &cEditorSettings::offlineBoxIdSelectionChangedSlot);
    connect(settings, &cPersistentLocalSettings::offlineBoxIDChanged, this,
            &cEditorSettings::cancelPendingOfflineBoxId);
    connect(settings, &cPersistentLocalSettings::offlineBoxIDChanged, this, &cEditorSettings::offlineUnitStringChanged);
    offlineBoxIdSelectionChangedSlot();
}

QString cEditorSettings::offlineUnitString() const
{
    return ModelName(cPersistentLocalSettings::Instance()->offlineBoxID());
}

QString cEditorSettings::ModelName(int boxId)
{
    switch (boxId)
    {
        case 1: return QStringLiteral("DI-5");
        case 2: return QStringLiteral("ZE-6");
        case 7: return QStringLiteral("KX-R");
        default: return QStringLiteral("RO-7");
    }
}

void cEditorSettings::SelectStoredModel()
{
    const int row = mOfflineBoxIdMenuModel->indexForValue(cPersistentLocalSettings::Instance()->offlineBoxID());
    mOfflineBoxIdMenuModel->setCurrentIndex(row < 0 ? 0 : row);
}

void cEditorSettings::offlineBoxIdSelectionChangedSlot()
{
    const iQtMenuItemInterface* item = mOfflineBoxIdMenuModel->CurrentMenuItem();
    if (!item)
    {
        LogError(__FILE__, __LINE__, __func__, "%s cMenuItem == nullptr for index:%d",
                 "offlineBoxIdSelectionChangedSlot", mOfflineBoxIdMenuModel->currentIndex());
        return;
    }
    const bool pending = item->value() != cPersistentLocalSettings::Instance()->offlineBoxID();
    // Signals only when the flag flips: with 3 stored, going from 2 to 7 stays pending and emits
    // nothing.
    if (pending == mChangeIsPendingOfflineBoxId)
        return;
    mChangeIsPendingOfflineBoxId = pending;
    emit changeIsPendingOfflineBoxIdChanged();
}

void cEditorSettings::cancelPendingOfflineBoxId()
{
    SelectStoredModel();
    // Moving the selection may already have cleared the flag through
    // offlineBoxIdSelectionChangedSlot. The rest serves the case where the row was right already,
    // as when the selected id has just been stored.
    if (!mChangeIsPendingOfflineBoxId)
        return;
    mChangeIsPendingOfflineBoxId = false;
    emit changeIsPendingOfflineBoxIdChanged();
}

bool cEditorSettings::applyPendingOfflineBoxId() { return Apply(true); }

void cEditorSettings::applyPendingOfflineBoxIdWithoutSaving() { Apply(false); }

bool cEditorSettings::Apply(bool save)
{
    const iQtMenuItemInterface* item = mOfflineBoxIdMenuModel->CurrentMenuItem();
    if (!item)
    {
        LogError(__FILE__, __LINE__, __func__, "%s cMenuItem == nullptr for index:%d", "applyPendingOfflineBoxId",
                 mOfflineBoxIdMenuModel->currentIndex());
        return false;
    }
    const UBYTE id = UBYTE(item->value());
    // SHOW MANAGER: the current offline work goes to the working copy first,
    // then the offline discovery object restarts for the new model, which is
    // stored.  Work that cannot be saved keeps the model: the switch would
    // drop it.  Without a session (no composition root) only the store is
    // written.
    if (iApplicationSession* session = iApplicationSession::Installed())
    {
        if (save)
        {
            // A non-empty answer is the reason for a failure. It must be checked before
            // SetOfflineBoxId, so that a refusal leaves the stored id, the selection and the
            // pending flag as they were.
            const QString why = session->ArchiveBeforeLeaving();
            if (!why.isEmpty())
            {
                LogError(__FILE__, __LINE__, __func__, "%s The offline work could not be saved: model %d not applied",
                         "applyPendingOfflineBoxId", int(id));
                emit applyRefusedSignal(QStringLiteral("The show could not be saved before changing the console "
                                                       "model: ") +
                                        why + QStringLiteral(". The working copy keeps the show as last saved."));
                return false;
            }
        }
        session->SetOfflineBoxId(id);
        return true;
    }
    cPersistentLocalSettings::Instance()->setOfflineBoxID(id);
    return true;
}
