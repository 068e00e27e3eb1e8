// The choice of the console model the application edits while it works
// offline: the four models as a menu whose selection stays apart from the
// stored choice until the user applies it (so the setup page can offer Apply
// and Cancel), and the stored model's short name for the title bar.
// GUI thread only.
#pragma once

#include <QObject>
#include <QString>

#include "listmodels/menus/menumodel.h"

class cEditorSettings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(cMenuModel* offlineBoxIdMenuModel READ offlineBoxIdMenuModel CONSTANT)
    Q_PROPERTY(
        bool changeIsPendingOfflineBoxId READ changeIsPendingOfflineBoxId NOTIFY changeIsPendingOfflineBoxIdChanged)
    Q_PROPERTY(QString offlineUnitString READ offlineUnitString NOTIFY offlineUnitStringChanged)

public:
    // Fills the menu (DI-5 1, ZE-6 2, RO-7 3, KX-R 7) and selects the
    // stored model.
    explicit cEditorSettings(QObject* parent);

    cMenuModel* offlineBoxIdMenuModel() const { return mOfflineBoxIdMenuModel; }
    bool changeIsPendingOfflineBoxId() const { return mChangeIsPendingOfflineBoxId; }
    // "DI-5", "ZE-6", "RO-7" or "KX-R": the stored offline model.
    QString offlineUnitString() const;
    // The short name of a model id (1, 2, 3, 7; any other id reads as the
    // RO-7, as the stored choice does).
    static QString ModelName(int boxId);

    // Saves the offline work of the present model to the working copy, then
    // hands the chosen model on and stores it; true when applied.  Applying
    // the stored model again does the same and changes nothing stored.
    // When the work cannot be saved nothing changes (the choice stays
    // pending): applyRefusedSignal says why and false.
    Q_INVOKABLE bool applyPendingOfflineBoxId();
    // The same without saving the work: the user chose to lose what was
    // done since it was last saved.
    Q_INVOKABLE void applyPendingOfflineBoxIdWithoutSaving();

public slots:
    // Back to the stored model; clears a pending choice.
    void cancelPendingOfflineBoxId();

signals:
    void changeIsPendingOfflineBoxIdChanged();
    void offlineUnitStringChanged();
    // The model was not applied: what to tell the user.
    void applyRefusedSignal(QString reason);

private slots:
    void offlineBoxIdSelectionChangedSlot();

private:
    void SelectStoredModel();
    // The chosen model, handed on (after the work was saved when `save`);
    // false when it was not.
    bool Apply(bool save);

    cMenuModel* mOfflineBoxIdMenuModel;
    bool mChangeIsPendingOfflineBoxId = false;
};
