#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "global/types/id.h"
#include "global/types/string.h"

#include "engraving/dom/location.h"
#include "engraving/dom/property.h"
#include "engraving/rw/compat/staffhidemode.h"
#include "engraving/rw/inoutdata.h"
#include "engraving/types/fraction.h"

namespace tes::engraving {
class EngravingObject;
class IEngravingFontsProvider;
class KeySig;
class LinkedObjects;
class MeasureBase;
class MStyle;
class Score;
class Staff;
}

namespace tes::engraving::compat {
class DummyElement;
}

namespace tes::engraving::read460 {
class ConnectorInfoReader;

//! The state of one read of current-format XML: the score being filled, the position
//! reached, the translation of positions between file and score, and the spanner pieces
//! whose other ends have not been read yet. Made on the stack by every top-level read.
//! The contexts of the older formats (4.10, 4.00) derive from it; the shared readers ask
//! formatVersion() where those formats keep their own rules.
class ReadContext
{
public:
    explicit ReadContext(Score* score);
    virtual ~ReadContext();

    ReadContext(const ReadContext&) = delete;
    ReadContext& operator=(const ReadContext&) = delete;

    Score* score() const { return m_score; }
    //! Only swaps the pointer (the score-tag reader switches to a part score and back).
    void setScore(Score* score) { m_score = score; }

    const MStyle& style() const;
    MStyle& style();
    std::shared_ptr<IEngravingFontsProvider> engravingFonts() const;
    //! The product version text the file was written with.
    orva::String quenorVersion() const;
    //! The file format version, major * 100 + minor.
    int tvxVersion() const;

    //! Ticks per quarter note of the file.
    int fileDivision() const;
    //! A tick count of the file in internal ticks; 0 when the file division is 0. In 64 bits:
    //! a file's count may not fit an int once converted.
    int64_t fileDivision(int t) const;

    //! The style's spatium; 0 when it is not a number.
    double spatium() const;
    void setSpatium(double v);

    //! The provisional parent of items not yet placed.
    compat::DummyElement* dummy() const;
    //! Null when the index is out of range.
    Staff* staff(int idx) const;
    bool isSameScore(const EngravingObject* obj) const;

    // ---- Position ----
    //! Tick plus tick offset.
    Fraction tick() const;
    //! Tick minus the current measure's tick (the tick itself without a current measure).
    Fraction rtick() const;
    int intTick() const { return m_intTick; }
    void setTick(const Fraction& f);
    void incTick(const Fraction& f);
    Fraction tickOffset() const { return m_tickOffset; }
    void setTickOffset(const Fraction& f) { m_tickOffset = f; }

    //! The current track: the track read plus the track offset; nidx when none is set.
    size_t track() const;
    void setTrack(size_t t) { m_track = t; }
    int trackOffset() const { return m_trackOffset; }
    void setTrackOffset(int v) { m_trackOffset = v; }

    MeasureBase* currentMeasure() const { return m_curMeasure; }
    void setCurrentMeasure(MeasureBase* m) { m_curMeasure = m; }
    MeasureBase* lastMeasure() const { return m_lastMeasure; }
    void setLastMeasure(MeasureBase* m) { m_lastMeasure = m; }
    int currentMeasureIndex() const { return m_curMeasureIdx; }
    void setCurrentMeasureIndex(int idx) { m_curMeasureIdx = idx; }
    //! Marks the music of the current score's staff as read; false when it was read before (a
    //! file that gives one staff id twice). Part scores nested in the file count on their own.
    bool markStaffMusicRead(size_t staffIdx);

    Fraction timeSigForNextMeasure() const { return m_timeSigForNextMeasure; }
    void setTimeSigForNextMeasure(const Fraction& f) { m_timeSigForNextMeasure = f; }

    // ---- Locations ----
    //! An all-absent location completed by fillLocation.
    Location location(bool forceAbsFrac = false) const;
    //! Absent fields get the current track, tick and measure index (relative to the current
    //! measure unless forceAbsFrac or paste mode).
    void fillLocation(Location& l, bool forceAbsFrac = false) const;
    //! Moves the reader's position (track and tick) to the location.
    void setLocation(const Location& l);

    // ---- Spanner pieces ----
    void addConnectorInfoLater(std::shared_ptr<ConnectorInfoReader> c);
    //! Takes every pending piece in, in order.
    void checkConnectors();
    void addConnectorInfo(std::shared_ptr<ConnectorInfoReader> c);
    //! Removes the whole chain of the piece.
    void removeConnector(const ConnectorInfoReader* c);
    //! Pairs the leftover pieces by nearness; each piece takes part in at most one join.
    void reconnectBrokenConnectors();
    //! Deletes the spanners of pieces that never found their other end (tuplets are kept).
    void clearOrphanedConnectors();
    //! Drops the pending pieces read inside an item that is deleted before it is placed.
    void dropPendingConnectorsOf(const EngravingObject* receiver);
    //! Drops from the link table the link lists that the item, or an item inside it, holds
    //! alone: called before an item read from the file is deleted, so that a later item
    //! linked to it finds nothing rather than a freed list.
    void forgetLinksOf(const EngravingObject* item);
    size_t connectorCount() const { return m_connectors.size(); }
    size_t pendingConnectorCount() const { return m_pendingConnectors.size(); }

    // ---- Flags and values from and for the caller ----
    //! Takes over the caller's settings for the read: the spatium override, the properties
    //! to skip and the ignore-layout-mode flag. Nothing without data.
    virtual void applyLoadSettings(const rw::ReadInOutData* data);
    //! Gives the collected part audio settings back to the caller. Nothing without data.
    void handBackAudioSettings(rw::ReadInOutData* data) const;
    bool pasteMode() const { return m_pasteMode; }
    void setPasteMode(bool v) { m_pasteMode = v; }
    bool ignoreFileLayoutMode() const { return m_ignoreFileLayoutMode; }
    void setIgnoreFileLayoutMode(bool v) { m_ignoreFileLayoutMode = v; }

    const std::unordered_set<Pid, rw::PidHash>& propertiesToSkip() const { return m_propertiesToSkip; }
    void setPropertiesToSkip(const std::unordered_set<Pid, rw::PidHash>& pids);

    //! Master track to part track, from the "Tracklist" elements of a part score.
    std::multimap<size_t, size_t>& tracks() { return m_tracks; }
    const std::multimap<size_t, size_t>& tracks() const { return m_tracks; }

    //! The first record per part wins.
    void addPartAudioSettingCompat(const PartAudioSettingsCompat& settings);
    const std::unordered_map<orva::ID, PartAudioSettingsCompat>& partAudioSettingCompatMap() const
    {
        return m_partAudioSettings;
    }

    int8_t transposeDiatonic() const { return m_transposeDiatonic; }
    void setTransposeDiatonic(int8_t v) { m_transposeDiatonic = v; }
    int8_t transposeChromatic() const { return m_transposeChromatic; }
    void setTransposeChromatic(int8_t v) { m_transposeChromatic = v; }

    //! Key signatures whose file gave the concert key alone. Their written key waits for the
    //! whole score: an instrument change is read after the key signature it brings.
    void addKeySigWithoutWrittenKey(const KeySig* ks) { m_keySigsWithoutWrittenKey.insert(ks); }
    //! True, and the key signature forgotten, when it was added.
    bool takeKeySigWithoutWrittenKey(const KeySig* ks) { return m_keySigsWithoutWrittenKey.erase(ks) != 0; }
    bool hasKeySigsWithoutWrittenKey() const { return !m_keySigsWithoutWrittenKey.empty(); }

    //! The hide modes collected by the staves of the part being read (files before 4.60);
    //! null outside a part.
    rw::compat::StaffHideModes* staffHideModes() const { return m_staffHideModes; }
    void setStaffHideModes(rw::compat::StaffHideModes* modes) { m_staffHideModes = modes; }

    //! The format whose rules the readers follow: 460 (current), 410 or 400. Unlike
    //! tvxVersion() it does not depend on the file: pastes and single items have none.
    int formatVersion() const { return m_formatVersion; }
    //! Format 4.00 (and the older formats read through its readers).
    bool isFormat400() const { return m_formatVersion < 410; }
    //! Formats before 4.60 join linked copies by the location of their main copy.
    bool linksByLocation() const { return m_formatVersion < 460; }

    //! Readers that recurse into elements of their own kind stop at this depth.
    static constexpr int kMaxNesting = 32;
    //! False (and nothing entered) when the nesting is already at its limit.
    bool enterNested()
    {
        if (m_nesting >= kMaxNesting) {
            return false;
        }
        ++m_nesting;
        return true;
    }
    void leaveNested() { --m_nesting; }

protected:
    //! Called with the link lists that lost their only item when orphaned spanners were
    //! deleted (formats that join links by location drop them from their table).
    virtual void forgetLinks(const std::vector<const LinkedObjects*>& links) { (void)links; }
    //! Adds the link lists that the item, or an item inside it, holds alone.
    void collectLoneLinks(const EngravingObject* item, std::vector<const LinkedObjects*>& out) const;

    int m_formatVersion = 460;

private:
    void deleteLeftovers();

    Score* m_score = nullptr;
    bool m_pasteMode = false;
    bool m_ignoreFileLayoutMode = false;

    std::vector<std::shared_ptr<ConnectorInfoReader> > m_connectors;
    std::vector<std::shared_ptr<ConnectorInfoReader> > m_pendingConnectors;

    Fraction m_tick = Fraction(0, 1);
    Fraction m_tickOffset = Fraction(0, 1);
    int m_intTick = 0;
    int m_trackOffset = 0;
    size_t m_track = 0;

    MeasureBase* m_curMeasure = nullptr;
    MeasureBase* m_lastMeasure = nullptr;
    int m_curMeasureIdx = 0;
    std::vector<std::pair<const Score*, std::vector<bool> > > m_staffMusicRead;

    int8_t m_transposeDiatonic = 0;
    int8_t m_transposeChromatic = 0;
    rw::compat::StaffHideModes* m_staffHideModes = nullptr;

    std::multimap<size_t, size_t> m_tracks;
    std::unordered_map<orva::ID, PartAudioSettingsCompat> m_partAudioSettings;
    std::unordered_set<Pid, rw::PidHash> m_propertiesToSkip;
    std::unordered_set<const KeySig*> m_keySigsWithoutWrittenKey;
    Fraction m_timeSigForNextMeasure = Fraction(0, 1);
    int m_nesting = 0;
};
}
