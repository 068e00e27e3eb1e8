// The name of the library preset last loaded into one FX unit, as the state
// mirror keeps it in the unit's FX record.  It re-reads the name whenever a
// library store, a library recall into the unit, a paste or reset, a show or
// scene recall or a whole-state update may have changed it.
//
// Threads: constructed, moved (SetUnit) and deleted on the GUI thread under
// the global lock; EntrypointMessage runs on the dispatch thread and hands
// the name to the GUI thread through the queued internalValueChanged ->
// setInternalValue connection.
#pragma once

#include <QObject>
#include <QString>

#include "drivers/core/kodriverbase.h"

class cQtFXPresetNameDriver : public QObject, public cKoDriverBase
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)

public:
    static constexpr UBYTE kParamPresetName = 31;  // DEST_LIBRARYMANAGER: the unit's name field

    // No parent: the FX holder owns it.  Reads the name at once.
    explicit cQtFXPresetNameDriver(UBYTE unit, QObject* parent = nullptr);

    QString text() const { return mText; }
    UBYTE Unit() const { return mUnit; }

    // Drops the unit's registrations; enabled, follows `unit` and re-reads.
    void SetUnit(UBYTE unit, bool enabled);

    const char* GetName() const override { return "cQtFXPresetNameDriver"; }
    void EntrypointMessage(cCMNetMessage& msg) override;

signals:
    void textChanged();
    void internalValueChanged(QString Value, bool firstTime);

public slots:
    void setInternalValue(QString Value, bool firstTime);

private:
    void RegisterUnit();
    // The unit's name from the mirror (empty when there is none).
    QString ReadName() const;
    void Read(bool firstTime);

    UBYTE mUnit;
    bool mEnabled = true;
    QString mText;
};
