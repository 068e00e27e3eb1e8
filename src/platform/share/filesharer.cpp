#include "platform/share/filesharer.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

void cMacFileSharer::ShareFile(const char* path, QQuickItem* anchor)
{
    // The anchor only places the picker; without one the file is offered
    // all the same.
    Q_UNUSED(anchor);
    if (path == nullptr)
        return;
    const QString source = QString::fromUtf8(path);
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = in.readAll();

    const QDir temp(QDir::tempPath());
    QFile out(temp.filePath(QFileInfo(source).fileName()));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        return;
    out.close();
    QDesktopServices::openUrl(QUrl::fromLocalFile(temp.absolutePath()));
}
