/*
 * Maps the box type to a resource name, reads that resource whole and lets the scene's own load
 * decide the result.
 */
#include "mirror/templates/modeltemplates.h"

#include <QFile>

#include "mirror/family/modeltemplate.h"
#include "mirror/state/scene.h"
#include "protocol/wire/log.h"

bool LoadModelTemplate(UBYTE boxType, cScene& scene)
{
    const char* name = ModelTemplateFileName(boxType);
    if (name == nullptr)
    {
        LOG_ERROR("%s - Unexpected box type %d", "LoadModelTemplate", int(boxType));
        return false;
    }
    QFile file(QStringLiteral(":/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
    {
        LOG_ERROR("%s(%s) FAILED", "LoadModelTemplate", name);
        return false;
    }
    // A short or failed read needs no test here, since LoadImage refuses anything under 131072
    // bytes.
    const QByteArray bytes = file.readAll();
    return scene.LoadImage(reinterpret_cast<const UBYTE*>(bytes.constData()), size_t(bytes.size()), true);
}
