// Menu items: the entries of every picker and selector.
//
// iQtMenuItemInterface is what QML reads (texts, images, type, value, enabled,
// child object); cMenuItem stores them and signals only real changes;
// cChannelMenuItem shows a channel's name (or its designator while the name is
// empty); cSceneMenuItem adds the fields of a scene or cue entry.
#pragma once

#include <QObject>
#include <QString>

#include <type_traits>

class cChannel;  // strip object of the channel model; only its QObject side is used here

class iQtMenuItemInterface : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString imageSource READ imageSource NOTIFY imageSourceChanged)
    Q_PROPERTY(QString selectedImageSource READ selectedImageSource NOTIFY selectedImageSourceChanged)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY buttonTextChanged)
    Q_PROPERTY(QString subtext READ subtext NOTIFY subtextChanged)
    Q_PROPERTY(int type READ type NOTIFY typeChanged)
    Q_PROPERTY(int value READ value NOTIFY valueChanged)
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
    Q_PROPERTY(QObject* childObject READ childObject NOTIFY childObjectChanged)

public:
    explicit iQtMenuItemInterface(QObject* parent = nullptr) : QObject(parent) {}

    virtual QString imageSource() const { return QString(); }
    virtual QString selectedImageSource() const { return QString(); }
    virtual QString buttonText() const { return QString(); }
    virtual QString subtext() const { return QString(); }
    virtual int type() const { return 0; }
    virtual int value() const { return 0; }
    virtual bool enabled() const { return true; }
    virtual QObject* childObject() const { return nullptr; }

    virtual void setButtonText(const QString&) {}
    virtual void setSubtext(const QString&) {}
    virtual void setType(int) {}
    virtual void setValue(int) {}
    virtual void setImageSource(const QString&) {}
    virtual void setSelectedImageSource(const QString&) {}
    virtual void setEnabled(bool) {}
    virtual void setChildObject(QObject*) {}

    virtual void Trigger() {}
    virtual void SwapTexts() {}
    // 1 plain item, 2 channel item, 3 scene item, 0 any other implementation.
    virtual int itemKind() const { return 0; }
    virtual QString toString() const { return QString(); }

signals:
    void buttonTextChanged();
    void subtextChanged();
    void typeChanged();
    void valueChanged();
    void imageSourceChanged();
    void selectedImageSourceChanged();
    void enabledChanged();
    void childObjectChanged();
};

class cMenuItem : public iQtMenuItemInterface
{
    Q_OBJECT

public:
    static constexpr int kPlainItem = 1;
    static constexpr int kChannelItem = 2;
    static constexpr int kSceneItem = 3;

    cMenuItem(const QString& buttonText, const QString& subtext, int type, int value, QObject* parent = nullptr);
    cMenuItem(const QString& buttonText, int value, QObject* parent = nullptr);
    explicit cMenuItem(QObject* parent = nullptr);
    cMenuItem(const QString& buttonText, const QString& subtext, const QString& imageSource, int type, int value,
              bool enabled, QObject* parent = nullptr);
    cMenuItem(const QString& buttonText, const QString& subtext, const QString& imageSource, int type, int value,
              bool enabled, int itemKind, QObject* parent);

    QString imageSource() const override { return mImageSource; }
    QString selectedImageSource() const override { return mSelectedImageSource; }
    QString buttonText() const override { return mButtonText; }
    QString subtext() const override { return mSubtext; }
    int type() const override { return mType; }
    int value() const override { return mValue; }
    bool enabled() const override { return mEnabled; }
    QObject* childObject() const override { return mChildObject; }

    void setButtonText(const QString& text) override;
    void setSubtext(const QString& text) override;
    void setType(int type) override;
    void setValue(int value) override;
    void setImageSource(const QString& source) override;
    void setSelectedImageSource(const QString& source) override;
    void setEnabled(bool enabled) override;
    void setChildObject(QObject* object) override;

    void SwapTexts() override;
    int itemKind() const override { return mItemKind; }
    QString toString() const override;

private:
    QString mButtonText;
    QString mSubtext;
    QString mImageSource;
    QString mSelectedImageSource;
    int mType = 0;
    int mValue = 0;
    bool mEnabled = true;
    QObject* mChildObject = nullptr;  // not owned
    int mItemKind = kPlainItem;
};

// What a channel item needs of a channel: its name (with change signal) and
// designator, read through the channel's own getters.
template <class C>
concept MenuChannel = std::is_base_of_v<QObject, C> && requires(C* channel)
{
    {
        channel->channelName()
        } -> std::convertible_to<QString>;
    {
        channel->designator()
        } -> std::convertible_to<QString>;
    &C::channelNameChanged;
};

// Shows the channel's name, or its designator while the name is empty, and
// announces every name change as a change of its button text.  The channel
// (not owned) outlives the item.
class cChannelMenuItem : public cMenuItem
{
    Q_OBJECT
    Q_PROPERTY(QObject* channel READ channelObject CONSTANT)

public:
    template <MenuChannel C>
    cChannelMenuItem(C* channel, QObject* parent = nullptr) : cChannelMenuItem(channel, 0, 0, parent)
    {
    }
    template <MenuChannel C>
    cChannelMenuItem(C* channel, int type, int value, QObject* parent = nullptr)
        : cMenuItem(QString(), QString(), QString(), type, value, true, kChannelItem, parent), mChannel(channel),
          mChannelObject(channel), mReadName(&ReadName<C>), mReadDesignator(&ReadDesignator<C>)
    {
        if (channel)
            connect(channel, &C::channelNameChanged, this, &iQtMenuItemInterface::buttonTextChanged);
    }

    cChannel* channel() const { return mChannel; }
    QObject* channelObject() const { return mChannelObject; }
    QString buttonText() const override;

private:
    template <class C>
    static QString ReadName(QObject* channel)
    {
        return static_cast<C*>(channel)->channelName();
    }
    template <class C>
    static QString ReadDesignator(QObject* channel)
    {
        return static_cast<C*>(channel)->designator();
    }

    cChannel* mChannel = nullptr;       // not owned
    QObject* mChannelObject = nullptr;  // the same object, as QObject
    QString (*mReadName)(QObject*) = nullptr;
    QString (*mReadDesignator)(QObject*) = nullptr;
};

class cSceneMenuItem : public cMenuItem
{
    Q_OBJECT
    Q_PROPERTY(int crossFade READ crossFade WRITE setCrossFade NOTIFY crossFadeChanged)
    Q_PROPERTY(int sortIndex READ sortIndex WRITE setSortIndex NOTIFY sortIndexChanged)
    Q_PROPERTY(int cueIndex READ cueIndex WRITE setCueIndex NOTIFY cueIndexChanged)
    Q_PROPERTY(QString cueNum READ cueNum WRITE setCueNum NOTIFY cueNumChanged)

public:
    cSceneMenuItem(const QString& buttonText, int type, int value, int crossFade, QObject* parent = nullptr);
    explicit cSceneMenuItem(QObject* parent = nullptr);

    int crossFade() const { return mCrossFade; }
    int sortIndex() const { return mSortIndex; }
    int cueIndex() const { return mCueIndex; }
    QString cueNum() const { return mCueNum; }
    void setCrossFade(int crossFade);
    void setSortIndex(int sortIndex);
    void setCueIndex(int cueIndex);
    void setCueNum(const QString& cueNum);

signals:
    void crossFadeChanged();
    void sortIndexChanged();
    void cueIndexChanged();
    void cueNumChanged();

private:
    int mCrossFade = 0;
    int mSortIndex = 0;
    int mCueIndex = 0;
    QString mCueNum;
};

// Natural ordering of menu items by their button text: numbers by value,
// letter case ignored (one shared collator).
class cMenuItemCompare
{
public:
    virtual ~cMenuItemCompare() = default;
    // True when a sorts before b.
    static bool Compare(iQtMenuItemInterface* a, iQtMenuItemInterface* b);
};
