// The owner of a menu, as the object behind a page would be: "owner" in QML,
// with its menu (two plain items and one channel item) and the channel.
#include "support/qmltest.h"
#include "support/qmltypes.h"
#include "support/testchannel.h"

#include "listmodels/menus/menumodel.h"

#include <QQmlContext>
#include <QQmlEngine>

class cPickerOwner : public QObject
{
    Q_OBJECT
    Q_PROPERTY(cMenuModel* menu READ menu CONSTANT)

public:
    explicit cPickerOwner(QObject* parent) : QObject(parent), mChannel(new cChannel("Input 3", "Vox", this))
    {
        reset();
    }
    cMenuModel* menu() const { return mMenu; }

    // A fresh menu in the same model object: no selection, three rows.
    Q_INVOKABLE void reset()
    {
        mMenu->items()->clear();
        mMenu->setCurrentIndex(-1);
        mChannel->setName("Vox");
        mMenu->AddItem("Stereo", "2 tracks", 0, 0);
        mMenu->AddItem("Multitrack", "32 tracks", 0, 1);
        mMenu->AddChannelItem(mChannel, 1, 2);
    }
    // Rows enough to page through, with names that wrap in a narrow picker.
    Q_INVOKABLE void fill(int rows)
    {
        for (int row = 3; row < rows; ++row)
            mMenu->AddItem(QStringLiteral("Channel to all mixes, row %1").arg(row), QString(), 0, row);
    }
    Q_INVOKABLE void select(int row) { mMenu->setCurrentIndex(row); }
    Q_INVOKABLE void renameChannel(const QString& name) { mChannel->setName(name); }
    Q_INVOKABLE void removeRow(int row) { mMenu->RemoveItem(mMenu->ItemAt(row)); }
    Q_INVOKABLE void disableRow(int row) { mMenu->SetItemEnabled(false, row); }
    Q_INVOKABLE int liveItems() const { return int(mMenu->items()->findChildren<iQtMenuItemInterface*>().size()); }

private:
    cChannel* mChannel;
    cMenuModel* mMenu = new cMenuModel(QStringLiteral("RecorderModeModel"), this);
};

void QmlTestSetup(QQmlEngine& engine)
{
    qmltypes::Uncreatable<iQtMenuItemInterface>("MenuItemInterface");
    qmltypes::Uncreatable<cMenuItemInterfaceModel>("MenuItemInterfaceModel");
    qmltypes::Uncreatable<cMenuModel>("MenuModel");
    qmltypes::Uncreatable<QQmlObjectListModelBase>("ObjectListModel");
    engine.rootContext()->setContextProperty(QStringLiteral("owner"), new cPickerOwner(&engine));
}

#include "setup.moc"
