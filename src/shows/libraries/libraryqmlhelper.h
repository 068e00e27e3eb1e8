// cKXLibraryQmlHelper: the answers the library pop-up needs for the selected
// processing type, page and channel (which library type applies, which menu
// lists its factory or user libraries, which tabs and which recall options
// to show), the pop-up's requests (recall, store, overwrite, rename,
// delete) carried to the library manager with the channel argument the
// console expects, and the last factory and user library the user selected.
// It is the library manager's `qmlHelper`, with the manager as parent.
//
// GUI thread only.
#pragma once

#include <QObject>
#include <QString>

#include "listmodels/menus/menumodel.h"

class cChannel;
class cLibraryManager;

// One remembered selection of the pop-up; every field -1 while none.
class cLibSelection : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int type READ type NOTIFY typeChanged)
    Q_PROPERTY(int subType READ subType NOTIFY subTypeChanged)
    Q_PROPERTY(int index READ index NOTIFY indexChanged)

public:
    explicit cLibSelection(QObject* parent = nullptr) : QObject(parent) {}

    int type() const { return mType; }
    int subType() const { return mSubType; }
    int index() const { return mIndex; }
    // Type, sub-type and index in that order, each announced on change.
    void Set(int type, int subType, int index);

signals:
    void typeChanged();
    void subTypeChanged();
    void indexChanged();

private:
    int mType = -1;
    int mSubType = -1;
    int mIndex = -1;
};

class cKXLibraryQmlHelper : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool lastSelectedLibIsUser READ lastSelectedLibIsUser WRITE setLastSelectedLibIsUser NOTIFY
                   lastSelectedLibIsUserChanged)
    Q_PROPERTY(cLibSelection* lastUserLibSelection READ lastUserLibSelection CONSTANT)
    Q_PROPERTY(cLibSelection* lastFactoryLibSelection READ lastFactoryLibSelection CONSTANT)

public:
    enum eLibraryFilter
    {
        LFNullFilter = 0,
        LFChannelFilter = 1,
        LFPEQFilter = 2,
    };
    Q_ENUM(eLibraryFilter)

    explicit cKXLibraryQmlHelper(cLibraryManager* manager);

    bool lastSelectedLibIsUser() const { return mLastSelectedLibIsUser; }
    void setLastSelectedLibIsUser(bool isUser);
    cLibSelection* lastUserLibSelection() { return &mLastUserLibSelection; }
    cLibSelection* lastFactoryLibSelection() { return &mLastFactoryLibSelection; }

    // The library type of a processing type on a channel (0: none).
    static int LibraryTypeFor(int ProcType, const cChannel* Channel, bool bAltOption);
    // The channel byte of a request: 0 for the input patch and without a
    // channel, the FX unit for FX libraries, else the global channel index.
    static int ChannelArgumentForLibType(int libType, const cChannel* Channel);

    Q_INVOKABLE bool hasLibs(int ProcType, int Page, bool IOPatchEn, cChannel* Channel);
    Q_INVOKABLE bool hasChannelInputOption(int Page, cChannel* Channel);
    Q_INVOKABLE int libraryTypeFromProcessingType(int ProcType, int Page, cChannel* Channel, bool IOPatchEn,
                                                  bool bAltOption);
    Q_INVOKABLE cMenuModel* modelForProcessingTypePageAndChannel(int ProcType, int Page, cChannel* Channel,
                                                                 bool IOPatchEn, bool bAltOption, bool UserLib = false);
    Q_INVOKABLE cMenuModel* modelForProcessingTypeAndChannel(int ProcType, cChannel* Channel, bool bAltOption,
                                                             bool UserLib = false);
    Q_INVOKABLE cMenuModel* typeModelForProcessingTypeAndChannel(int ProcType, int Page, cChannel* Channel,
                                                                 bool bAltOption, bool UserLib);
    Q_INVOKABLE cMenuModel* tabModel(int Page, int ProcType, cChannel* Channel, bool bAltOption);
    Q_INVOKABLE int filterTypeForTypePageAndChannel(int ProcType, int Page, cChannel* Channel, bool IOPatchEn,
                                                    bool bAltOption);
    Q_INVOKABLE void recallLibraryForChannel(int presetIndex, int libType, cChannel* Channel, bool UserLib = false);
    Q_INVOKABLE bool storeLibraryFromChannel(cChannel* Channel, int libType, QString Name);
    Q_INVOKABLE void overwriteLibraryFromChannel(cChannel* Channel, int libType, int LibraryNum);
    Q_INVOKABLE bool renameLibrary(int LibraryNum, QString Name);
    Q_INVOKABLE void deleteLibrary(int userLibraryIndex);
    // The same on the user library a question or the name field named:
    // its slot, its type and the name it showed, looked up when the answer
    // comes.  A library that is gone, named otherwise or of another type
    // now is left alone (false), and lastChange says what became of it
    // ("The user library \"Vox\" is gone: nothing was deleted.").
    Q_INVOKABLE bool overwriteLibraryNamed(cChannel* Channel, int libType, int LibraryNum, QString Name);
    Q_INVOKABLE bool renameLibraryNamed(int LibraryNum, int libType, QString Name, QString NewName);
    Q_INVOKABLE bool deleteLibraryNamed(int LibraryNum, int libType, QString Name);
    // What became of the library the last of them named ("" when it was
    // there).
    Q_INVOKABLE QString lastChange() const { return mLastChange; }
    Q_INVOKABLE bool isLibTypePEQ(int TypeId) const { return TypeId == 5; }
    Q_INVOKABLE void setlastSelectedLib(bool isUser, int type, int subType, int Index);
    Q_INVOKABLE void resetlastSelectedLib();

public slots:
    // Forgets the last selection (connection clean-up).
    void ResetSlot();

signals:
    void lastSelectedLibIsUserChanged();

private:
    // Whether user slot `slot` holds a library of type `type` named
    // `name`; else lastChange says what became of it and then `nothing`.
    bool HoldsNamed(int slot, int type, const QString& name, const QString& nothing);
    // "Gate library", "FX library": a library of that type as a line names it.
    QString TypeText(int type) const;

    cLibraryManager* mManager = nullptr;
    QString mLastChange;
    cMenuModel* mTabModel = nullptr;
    bool mLastSelectedLibIsUser = false;
    cLibSelection mLastUserLibSelection;
    cLibSelection mLastFactoryLibSelection;
};
