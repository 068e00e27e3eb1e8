// The strips that control no audio path of their own: DCAs, MIDI strips and
// mute groups, each with the drivers it binds to the console.  Every driver
// lives as long as its strip and is deleted with it under the global lock.
//
// GUI thread; drivers are created and deleted with the global lock held.
#pragma once

#include "channels/strips/channel.h"
#include "drivers/faces/paramdriverfaces.h"
#include "drivers/ownership/propertycleaner.h"
#include "drivers/strips/channelcolordriver.h"
#include "drivers/strips/channelnamedriver.h"

class cDCAChannel : public cKXuChannel, public iMuteDriver
{
    Q_OBJECT
    Q_PROPERTY(cNonLinearCCDriver* faderDriver READ faderDriver CONSTANT)
    Q_PROPERTY(cParamDriver* faderValueDriver READ faderValueDriver CONSTANT)
    Q_PROPERTY(cParamDriver* muteDriver READ muteDriver CONSTANT)
    Q_PROPERTY(iQtValueDriverInterface* paflDriver READ paflDriver CONSTANT)
    Q_PROPERTY(cQtChannelNameDriver* channelNameDriver READ channelNameDriver CONSTANT)
    // The colour index as a value driver, for the colour picker.
    Q_PROPERTY(iQtValueDriverInterface* colorDriver READ colorDriver CONSTANT)
    Q_PROPERTY(QString faderValueString READ faderValueString NOTIFY faderValueStringChanged)

public:
    // DCA i: index i, number i + 1, colour 1 (global lock taken).
    cDCAChannel(QObject* parent, int index);
    ~cDCAChannel() override;

    QString channelName() const override;
    void setChannelName(const QString& name) override;
    bool allowedInLayer() const override { return true; }
    bool canName() const override { return true; }
    bool canColor() const override { return true; }
    // The colour driver sends it at the next tick.
    void setColorIndex(UWORD index) override;

    cNonLinearCCDriver* faderDriver() const { return mFaderDriver; }
    cParamDriver* faderValueDriver() const { return mFaderValueDriver; }
    cParamDriver* muteDriver() const override { return mMuteDriver; }
    iQtValueDriverInterface* paflDriver() const { return mPaflDriver; }
    cQtChannelNameDriver* channelNameDriver() const { return mChannelNameDriver; }
    cQtChannelColorDriver* colorDriver() const { return mColorDriver; }
    QString faderValueString() const;

signals:
    void faderValueStringChanged();

public slots:
    // Applies the colour driver's index to the strip.
    void UpdateCurrentColorIndex();

private:
    cDriverCleaner* mCleaner;
    cNonLinearCCDriver* mFaderDriver = nullptr;
    cParamDriver* mFaderValueDriver = nullptr;
    cParamDriver* mMuteDriver = nullptr;
    cQtScanOnlyParamDriver* mPaflDriver = nullptr;
    cQtChannelNameDriver* mChannelNameDriver = nullptr;
    cQtChannelColorDriver* mColorDriver = nullptr;
};

class cMidiChannel : public cKXuChannel
{
    Q_OBJECT
    Q_PROPERTY(cCCDriver* faderDriver READ faderDriver CONSTANT)
    Q_PROPERTY(cParamDriver* muteDriver READ muteDriver CONSTANT)
    Q_PROPERTY(cParamDriver* muteLedDriver READ muteLedDriver CONSTANT)
    Q_PROPERTY(cParamDriver* selDriver READ selDriver CONSTANT)
    Q_PROPERTY(cParamDriver* selLedDriver READ selLedDriver CONSTANT)
    Q_PROPERTY(cParamDriver* paflDriver READ paflDriver CONSTANT)
    Q_PROPERTY(cParamDriver* paflLedDriver READ paflLedDriver CONSTANT)
    Q_PROPERTY(QString faderValueString READ faderValueString NOTIFY faderValueStringChanged)

public:
    // MIDI strip i: index i, number i + 1, colour 7 (global lock taken).
    cMidiChannel(QObject* parent, int index);
    ~cMidiChannel() override;

    // The console's name, trimmed.
    QString channelName() const override;
    void setChannelName(const QString& name) override;
    bool allowedInLayer() const override { return true; }

    cCCDriver* faderDriver() const { return mFaderDriver; }
    cParamDriver* muteDriver() const { return mMuteDriver; }
    cParamDriver* muteLedDriver() const { return mMuteLedDriver; }
    cParamDriver* selDriver() const { return mSelDriver; }
    cParamDriver* selLedDriver() const { return mSelLedDriver; }
    cParamDriver* paflDriver() const { return mPaflDriver; }
    cParamDriver* paflLedDriver() const { return mPaflLedDriver; }
    cParamDriver* faderValueDriver() const { return mFaderValueDriver; }
    cQtChannelNameDriver* channelNameDriver() const { return mChannelNameDriver; }
    // The fader value shifted right by one, 0 to 127.
    QString faderValueString() const;

signals:
    void faderValueStringChanged();

private:
    cDriverCleaner* mCleaner;
    cCCDriver* mFaderDriver = nullptr;
    cParamDriver* mMuteDriver = nullptr;
    cParamDriver* mMuteLedDriver = nullptr;
    cParamDriver* mSelDriver = nullptr;
    cParamDriver* mSelLedDriver = nullptr;
    cParamDriver* mPaflDriver = nullptr;
    cParamDriver* mPaflLedDriver = nullptr;
    cParamDriver* mFaderValueDriver = nullptr;
    cQtChannelNameDriver* mChannelNameDriver = nullptr;
};

class cMuteGroupChannel : public cChannel, public iMuteDriver
{
    Q_OBJECT
    Q_PROPERTY(cParamDriver* muteDriver READ muteDriver CONSTANT)
    Q_PROPERTY(cQtChannelNameDriver* channelNameDriver READ channelNameDriver CONSTANT)

public:
    static const QColor kColor;
    static const QColor kDarkerColor;

    // Mute group i: index i, number i + 1 (global lock taken).
    cMuteGroupChannel(QObject* parent, int index);
    ~cMuteGroupChannel() override;

    QString channelName() const override;
    void setChannelName(const QString& name) override;
    QString shortDesignator() const override;
    bool canName() const override { return true; }

    cParamDriver* muteDriver() const override { return mMuteDriver; }
    cQtChannelNameDriver* channelNameDriver() const { return mChannelNameDriver; }

private:
    cDriverCleaner* mCleaner;
    cParamDriver* mMuteDriver = nullptr;
    cQtChannelNameDriver* mChannelNameDriver = nullptr;
};
