#pragma once

#include <memory>

#include <QObject>
#include <QQmlListProperty>
#include <QVariantList>

namespace tes::engraving {
class Drumset;
class InstrChannel;
class Instrument;
class Part;
}

namespace tes::engraving::apiv1 {
class Channel;
class Drumset;
class Part;
class StringData;

//! Script object of an instrument of a part. It holds plain pointers that the score may
//! outlive: they are looked up again in the part on every use.
class Instrument : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString instrumentId READ instrumentId)
    Q_PROPERTY(QString musicXmlId READ musicXmlId)
    Q_PROPERTY(QString longName READ longName)
    Q_PROPERTY(QString shortName READ shortName)
    Q_PROPERTY(tes::engraving::apiv1::StringData* stringData READ stringData)
    Q_PROPERTY(tes::engraving::apiv1::Drumset* drumset READ drumset)
    Q_PROPERTY(QQmlListProperty<tes::engraving::apiv1::Channel> channels READ channels)

public:
    Instrument(tes::engraving::Instrument* instrument, tes::engraving::Part* part);
    ~Instrument() override;

    //! The instrument while its part is alive and still holds it; null otherwise.
    tes::engraving::Instrument* instrument() const;
    //! The part, while alive.
    tes::engraving::Part* part() const;

    QString instrumentId() const;
    QString musicXmlId() const;
    QString longName() const;
    QString shortName() const;
    StringData* stringData() const;
    Drumset* drumset() const;
    QQmlListProperty<Channel> channels();

    Q_INVOKABLE tes::engraving::apiv1::Drumset* cloneDrumset();
    Q_INVOKABLE bool is(tes::engraving::apiv1::Instrument* other) const;

private:
    static qsizetype channelCount(QQmlListProperty<Channel>* l);
    static Channel* channelAt(QQmlListProperty<Channel>* l, qsizetype i);

    tes::engraving::Instrument* m_instrument = nullptr;
    // Tells whether the score has deleted the part.
    Part* m_part = nullptr;
};

//! Script object of a playback channel of an instrument: mixer values and MIDI patch.
class Channel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name)
    Q_PROPERTY(bool isHarmonyChannel READ isHarmonyChannel)
    Q_PROPERTY(int volume READ volume WRITE setVolume)
    Q_PROPERTY(int pan READ pan WRITE setPan)
    Q_PROPERTY(int chorus READ chorus WRITE setChorus)
    Q_PROPERTY(int reverb READ reverb WRITE setReverb)
    Q_PROPERTY(bool mute READ mute WRITE setMute)
    Q_PROPERTY(int midiProgram READ midiProgram WRITE setMidiProgram)
    Q_PROPERTY(int midiBank READ midiBank WRITE setMidiBank)

public:
    Channel(tes::engraving::InstrChannel* channel, tes::engraving::Instrument* instrument, tes::engraving::Part* part);

    //! The channel while its instrument still holds it; null otherwise.
    tes::engraving::InstrChannel* channel() const;

    QString name() const;
    bool isHarmonyChannel() const;
    int volume() const;
    void setVolume(int v);
    int pan() const;
    void setPan(int v);
    int chorus() const;
    void setChorus(int v);
    int reverb() const;
    void setReverb(int v);
    bool mute() const;
    void setMute(bool);
    int midiProgram() const;
    void setMidiProgram(int p);
    int midiBank() const;
    void setMidiBank(int b);

private:
    tes::engraving::InstrChannel* activeChannel() const;
    void setMidiBankAndProgram(int bank, int program, bool setUserBankController);

    tes::engraving::InstrChannel* m_channel = nullptr;
    Instrument* m_instrument = nullptr;
};

//! A copy of an instrument's strings and frets, taken when read.
class StringData : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList strings READ strings)
    Q_PROPERTY(int frets READ frets)

public:
    StringData(QVariantList strings, int frets)
        : m_strings(std::move(strings)), m_frets(frets) {}

    QVariantList strings() const { return m_strings; }
    int frets() const { return m_frets; }

private:
    QVariantList m_strings;
    int m_frets = 0;
};

//! Script object of a drum set: an instrument's own (looked up again on every use) or a
//! copy the object owns.
class Drumset : public QObject
{
    Q_OBJECT

public:
    //! The instrument's own drum set.
    explicit Drumset(Instrument* instrument);
    //! A copy, owned by this object.
    explicit Drumset(std::unique_ptr<tes::engraving::Drumset> copy);
    ~Drumset() override;

    //! The drum set, or null when its instrument is gone or has no drum set any more.
    tes::engraving::Drumset* drumset() const;

    Q_INVOKABLE bool isValid(int pitch) const;
    Q_INVOKABLE int noteHead(int pitch) const;
    Q_INVOKABLE int noteHeads(int pitch, int type) const;
    Q_INVOKABLE int line(int pitch) const;
    Q_INVOKABLE int voice(int pitch) const;
    Q_INVOKABLE int stemDirection(int pitch) const;
    Q_INVOKABLE QString name(int pitch) const;
    Q_INVOKABLE QString translatedName(int pitch) const;
    Q_INVOKABLE QString shortcut(int pitch) const;
    Q_INVOKABLE QVariantList variants(int pitch) const;
    Q_INVOKABLE int panelRow(int pitch) const;
    Q_INVOKABLE int panelColumn(int pitch) const;
    Q_INVOKABLE int defaultPitchForLine(int line) const;
    Q_INVOKABLE int nextPitch(int pitch) const;
    Q_INVOKABLE int prevPitch(int pitch) const;
    Q_INVOKABLE void setName(int pitch, const QString& name);
    Q_INVOKABLE void setNoteHead(int pitch, int noteHead);
    Q_INVOKABLE void setLine(int pitch, int line);
    Q_INVOKABLE void setVoice(int pitch, int voice);
    Q_INVOKABLE void setStemDirection(int pitch, int stemDirection);
    Q_INVOKABLE void setShortcut(int pitch, const QString& shortcut);
    Q_INVOKABLE bool is(tes::engraving::apiv1::Drumset* other) const;

private:
    //! The drum set when the pitch names one of its entries; null (with a warning) otherwise.
    const tes::engraving::Drumset* entry(int pitch, const char* op) const;
    tes::engraving::Drumset* entryForEdit(int pitch);

    Instrument* m_instrument = nullptr;
    std::unique_ptr<tes::engraving::Drumset> m_own;
};
}
