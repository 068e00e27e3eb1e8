// The FX library menus: FX libraries (library type 8) are listed by FX
// category, not by type.  The top model "FX Library" holds one item per
// category (Reverbs, Delays, ...), each with its sub-menu of libraries
// (childObject).  cFactoryLibraryFxModel lists the 110 factory FX libraries
// in table order, cUserLibraryFxModel the FX libraries among the 512 user
// libraries in natural name order.  The library manager owns one of each and
// rebuilds them with its own models.
//
// GUI thread; the slots are read under the global lock and the menus changed
// after it is released.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <map>

#include "listmodels/menus/menumodel.h"

class cLibrary;
class cLibraryManagerRecipient;

class cLibraryFxModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(cMenuModel* model READ model NOTIFY fxPresetsFactoryLibModelChanged)

public:
    static constexpr int kCategoryCount = 10;
    using tCategoryLists = std::map<int, QList<iQtMenuItemInterface*>>;

    ~cLibraryFxModel() override;

    cMenuModel* model() const { return mModel; }
    // The sub-menu of a category (0-9), null outside.
    cMenuModel* CategoryModel(int category) const;
    // The category names in top-model order.
    static QString CategoryName(int category);

    void Rebuild();

signals:
    void fxPresetsFactoryLibModelChanged();

protected:
    explicit cLibraryFxModel(QObject* parent);

    // Fills the lists (category -> items, parented to the category's
    // sub-menu item list).
    virtual void CollectItems(tCategoryLists& lists) = 0;
    // Nothing for a slot that is not a valid FX library; otherwise appends an
    // item (name from the library or from its FX record, type 8, value) to
    // the list of the program's category.
    void AddLibraryItem(const cLibrary& slot, tCategoryLists& lists, int value, bool useLibraryName);

    cLibraryManagerRecipient* mRecipient = nullptr;

private:
    cMenuModel* mModel = nullptr;
    std::map<int, iQtMenuItemInterface*> mCategories;
};

class cFactoryLibraryFxModel : public cLibraryFxModel
{
    Q_OBJECT

public:
    explicit cFactoryLibraryFxModel(QObject* parent = nullptr) : cLibraryFxModel(parent) {}

protected:
    void CollectItems(tCategoryLists& lists) override;
};

class cUserLibraryFxModel : public cLibraryFxModel
{
    Q_OBJECT

public:
    explicit cUserLibraryFxModel(QObject* parent = nullptr) : cLibraryFxModel(parent) {}

protected:
    void CollectItems(tCategoryLists& lists) override;
};
