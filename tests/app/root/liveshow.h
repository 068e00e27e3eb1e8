// The live offline show as the show and sync tests put work into it and
// compare it: its scenes, user libraries and the state's name.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <cstring>

#include "mirror/live/livesystem.h"
#include "mirror/recipients/library/librarymanagerrecipient.h"
#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "mirror/templates/modeltemplates.h"
#include "shows/libraries/libraryfixture.h"

namespace LiveShowFixture
{
inline cSceneManagerRecipient* Scenes()
{
    return dynamic_cast<cSceneManagerRecipient*>(gCMNetSystem->mRecipients[DEST_SCENEMANAGER]);
}
inline cLibraryManagerRecipient* Libraries()
{
    return dynamic_cast<cLibraryManagerRecipient*>(gCMNetSystem->mRecipients[DEST_LIBRARYMANAGER]);
}

// Offline work: a scene (the RO-7 template under a name) and a library put
// into the live show, and the state's name.
inline void PutScene(int index, const char* name)
{
    cCMNetLocker lock;
    cScene* scene = Scenes()->GetScene(UWORD(index));
    LoadModelTemplate(BOX_TYPE_RO7, *scene);
    scene->Rename(name);
    scene->SetValid(true);
}
inline void PutLibrary(int index, const char* name)
{
    cCMNetLocker lock;
    Libraries()->mSlots[size_t(index)] = LibraryFixture::Record(LIB_TYPE_PEQ, name);
}
inline void NameLiveState(const char* name)
{
    cCMNetLocker lock;
    std::strncpy(LiveSystem()->NVData().Data().name, name, 16);
}

// What the live show holds: "SCENEnnn" (the image without its kind byte),
// "LIBnnn" (the record) and the state's name.
inline QMap<QString, QByteArray> LiveShow()
{
    QMap<QString, QByteArray> show;
    cCMNetLocker lock;
    for (UWORD i = 0; i < 300; ++i)
        if (Scenes()->IsSceneValid(i))
            show[QString("SCENE%1").arg(i, 3, 10, QChar('0'))] =
                QByteArray(reinterpret_cast<const char*>(Scenes()->GetScene(i)->Image()), NV_IMAGE_SIZE).mid(1);
    for (size_t i = 0; i < 512; ++i)
        if (Libraries()->mSlots[i].IsValid())
            show[QString("LIB%1").arg(int(i), 3, 10, QChar('0'))] =
                QByteArray(reinterpret_cast<const char*>(Libraries()->mSlots[i].Image()), NV_LIBRARY_SIZE);
    show["name"] = QByteArray(LiveSystem()->NVData().Data().name);
    return show;
}
}  // namespace LiveShowFixture
