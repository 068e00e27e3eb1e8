/*
 * Cuts an image into numbered messages for the GUI endpoint and saves screenshots to the desktop.
 * sendImageData fills mQueue and requests a scan; the messages leave the queue when ActionTick
 * flushes it.
 */
#include "services/gui/devdriver.h"

#include "drivers/core/dummyparent.h"
#include "protocol/core/endpoint.h"
#include "protocol/wire/log.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstring>

cQtDevDriver::cQtDevDriver() : QObject(&gQtDevDriverDummyParent), cKoDriverBase(CMNET_OBJ_SCAN_ON_DEMAND) {}

cQtDevDriver::~cQtDevDriver() = default;

void cQtDevDriver::sendImageData(QImage image)
{
    const qsizetype available = image.sizeInBytes();
    // The loop below copies straight from the pixel memory, so a smaller image would be read past
    // its end. A null image holds 0 bytes and is refused here too.
    if (available < qsizetype(kImageBytes))
    {
        LogError(__FILE__, __LINE__, __func__, "Image of %dx%d holds %lld bytes, %lu needed: not sent", image.width(),
                 image.height(), static_cast<long long>(available), static_cast<unsigned long>(kImageBytes));
        return;
    }
    const UBYTE* pixels = image.constBits();
    cCMNetMessage message(kHeaderBytes + kChunkBytes, 8);
    message.SetFramingFlag(1);
    UBYTE* data = message.GetData();
    data[0] = DEST_GUI;
    data[1] = DEST_GUI;
    data[2] = kImageParam;
    for (int chunk = 0; chunk < kChunkCount; ++chunk)
    {
        // The chunk number goes out lowest byte first, whatever the machine's byte order: 258
        // becomes 2, 1, 0, 0.
        data[3] = UBYTE(chunk);
        data[4] = UBYTE(chunk >> 8);
        data[5] = UBYTE(chunk >> 16);
        data[6] = UBYTE(chunk >> 24);
        std::memcpy(data + kHeaderBytes, pixels + chunk * kChunkBytes, kChunkBytes);
        mQueue.PushMessage(message, this);
    }
    // One request after the last chunk is queued, not one for each.
    CMNetRequestScan(this);
}

QString cQtDevDriver::ScreenshotPath()
{
    // Both values go into one arg call, so a "%2" inside the desktop path is not taken for a
    // placeholder.
    return QStringLiteral("%1/Screenshot_%2.png")
        .arg(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
             QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmm")));
}

QString cQtDevDriver::screenShot(QImage image)
{
    const QString path = ScreenshotPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // With no format given, Qt picks PNG from the suffix; 100 means least compression, not better
    // pixels, as PNG loses nothing.
    if (!image.save(path, nullptr, 100))
    {
        LogError(__FILE__, __LINE__, __func__, "Could not save the screenshot %s", qPrintable(path));
        return QString();
    }
    return path;
}

void cQtDevDriver::ActionTick() { mQueue.Flush(); }
