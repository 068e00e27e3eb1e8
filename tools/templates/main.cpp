// nvtemplategen OUTPUT_DIR: writes KX5.DAT, KX6.DAT, KX7.DAT and KXR.DAT, the
// built-in state image of each console model, into OUTPUT_DIR.
#include <QDir>
#include <QSaveFile>

#include <cstdio>
#include <vector>

#include "mirror/family/modeltemplate.h"
#include "mirror/sockets/boxinfo.h"
#include "mirror/state/nvdata.h"

// Returns 2 for a wrong argument count and 1 for a failure, stopping at the first model that
// fails; files already committed for earlier models stay.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.exists() && !QDir().mkpath(dir.path()))
    {
        std::fprintf(stderr, "nvtemplategen: cannot create %s\n", argv[1]);
        return 1;
    }
    std::vector<UBYTE> image(NV_IMAGE_SIZE);
    for (UBYTE box : {BOX_TYPE_DI5, BOX_TYPE_ZE6, BOX_TYPE_RO7, BOX_TYPE_KXR})
    {
        const QString path = dir.filePath(QString::fromLatin1(ModelTemplateFileName(box)));
        QSaveFile file(path);
        // The order of the tests matters: the file is opened only once the image is built, and
        // commit() runs only after a full-length write. QSaveFile puts the file in place at
        // commit, so a failure before that leaves an existing template unchanged.
        if (!BuildModelTemplateImage(box, image.data(), image.size()) || !file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char*>(image.data()), qint64(image.size())) != qint64(image.size()) ||
            !file.commit())
        {
            std::fprintf(stderr, "nvtemplategen: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
