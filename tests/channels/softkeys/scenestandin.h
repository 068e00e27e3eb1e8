// A small stand-in for the scene manager, as the soft key editor sees it.
#pragma once

#include <QObject>

#include "listmodels/menus/menumodel.h"

namespace softkeys
{

// Stands in for the scene manager: the full scene menu of 300 slots (type 1
// and a name for a stored scene, type 0 and no text for an empty one) and
// the two signals the editor listens to.
class SceneStandIn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(cMenuModel* fullSceneMenuModel READ fullSceneMenuModel CONSTANT)

public:
    SceneStandIn() : mMenu(new cMenuModel(QStringLiteral("FullSceneMenu"), this))
    {
        QList<iQtMenuItemInterface*> items;
        for (int i = 0; i < 300; ++i)
            items.append(new cSceneMenuItem(QString(), 0, i, 0, mMenu->items()));
        mMenu->AppendItems(items);
    }
    ~SceneStandIn() override { emit sceneManagerWillDestruct(); }

    cMenuModel* fullSceneMenuModel() const { return mMenu; }
    cSceneMenuItem* Scene(int i) const { return static_cast<cSceneMenuItem*>(mMenu->ItemAt(i)); }
    // Stores (or clears) scene i without announcing it.
    void Store(int i, const QString& name)
    {
        Scene(i)->setType(name.isEmpty() ? 0 : 1);
        Scene(i)->setButtonText(name);
    }
    void Announce() { emit sceneMenuModelChanged(); }

signals:
    void sceneMenuModelChanged();
    void sceneManagerWillDestruct();

private:
    cMenuModel* mMenu;
};

}  // namespace softkeys
