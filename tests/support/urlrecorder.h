// Stands in for the desktop URL handler of a scheme: every URL the program
// opens (QDesktopServices::openUrl) is kept, and nothing starts.
#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <utility>

class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Handles `scheme` while the recorder lives.
    explicit UrlRecorder(QString scheme = QStringLiteral("file")) : mScheme(std::move(scheme))
    {
        QDesktopServices::setUrlHandler(mScheme, this, "open");
    }
    ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(mScheme); }

    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }

private:
    QString mScheme;
};
