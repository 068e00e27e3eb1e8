// The name of a strip, DCA, mute group or MIDI strip as QML shows and edits
// it: six characters the console can show, confirmed by the console.
#pragma once

#include <QObject>
#include <QString>

#include "drivers/strips/stringdriverbase.h"

class cQtChannelNameDriver : public QObject, public cStringDriverBase
{
    Q_OBJECT
    Q_PROPERTY(QString channelName READ channelName WRITE setChannelName NOTIFY channelNameChanged)

public:
    static constexpr UBYTE kMaxNameLength = 6;

    // Reads the mirror's name at once, then registers for its changes.
    cQtChannelNameDriver(UBYTE param, eRegistryDest dest, UWORD index, UBYTE channelType, eCMNetObjectScanStyle style);

    const char* GetName() const override { return "cQtChannelNameDriver"; }

    QString channelName() const { return mQmlText; }
    // GUI thread: shows the name at once and sends it (characters the
    // console cannot show become "."); the console's answer then decides.
    Q_INVOKABLE void setChannelName(const QString& name);

signals:
    void channelNameChanged();
    void internalValueChanged(QString name);

protected:
    void RegisterInterests() override;
    bool IsOwnMessage(const UBYTE* data) const override;
    // Every byte outside 7-bit ASCII and every control character becomes ".".
    int Sanitise(std::string& text) const override;
    void ValueChanged(const std::string& text) override;

private slots:
    void setInternalValue(QString name);

private:
    QString mQmlText;  // GUI thread only
};
