// The developer page's driver: saves a screenshot of the user interface on
// the desktop, and sends an 800 x 480 image of 4 bytes per pixel to the
// console's GUI destination as twelve parameter messages, so that it shows
// on the console's own screen.
//
// Threads: sendImageData runs on the GUI thread and only fills the deferred
// queue under its mutex; the messages leave on the dispatch thread at the
// next tick A.  Created and deleted with the global lock held.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include "drivers/core/deferredmessagequeue.h"
#include "drivers/core/kodriverbase.h"

class cQtDevDriver : public QObject, public cKoDriverBase
{
    Q_OBJECT
public:
    static constexpr int kImageWidth = 800;
    static constexpr int kImageHeight = 480;
    static constexpr int kChunkCount = 12;
    static constexpr ULONG kChunkBytes = 128000;
    static constexpr ULONG kImageBytes = kChunkCount * kChunkBytes;  // 800 x 480 x 4
    static constexpr ULONG kHeaderBytes = 7;
    static constexpr UBYTE kImageParam = 48;

    // Child of the "QtDevDriver" dummy parent; scanned on demand, listens to
    // nothing.
    cQtDevDriver();
    ~cQtDevDriver() override;

    // Queues the image as twelve chunk messages (DEST_GUI, parameter 48,
    // chunk index as 32-bit little-endian, then 128000 bytes of the pixel
    // buffer from index x 128000) and asks for one scan.  An image holding
    // fewer than 1,536,000 bytes is refused (logged, nothing queued).
    Q_INVOKABLE void sendImageData(QImage image);
    // Saves the image as "<desktop>/Screenshot_yyyyMMdd-hhmm.png" (the
    // desktop folder is made when missing; a second shot in the same minute
    // replaces the first).  Answers the file's path, or an empty string
    // when it could not be saved (logged), so that the page can say where.
    Q_INVOKABLE QString screenShot(QImage image);

    // The file name a screenshot taken now gets.
    static QString ScreenshotPath();

    // Sends every queued message, in order, with this driver as sender.
    void ActionTick() override;
    void EntrypointMessage(cCMNetMessage&) override {}

    // Messages waiting for the next tick (tests).
    size_t QueuedMessages() const { return mQueue.Size(); }

private:
    cDeferredMessageQueue mQueue;
};
