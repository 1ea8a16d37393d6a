#pragma once

#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "global/types/string.h"

#include "engraving/dom/sig.h"
#include "engraving/style/styledef.h"
#include "engraving/types/propertyvalue.h"
#include "engraving/rw/read410/readcontext.h"
#include "engraving/types/fraction.h"
#include "engraving/types/types.h"

namespace tes::engraving {
class BarLine;
class Beam;
class EngravingItem;
class Spanner;
class Staff;
class Tuplet;
}

namespace tes::engraving::read400 {
//! The end of a spanner that an older file wrote apart from the spanner itself.
struct SpannerValues {
    int spannerId = 0;
    Fraction tick2;
    track_idx_t track2 = 0;
};

//! The state of one read of format 4.00 XML (and of the older formats read through the
//! same readers). It keeps what the 4.10 context keeps and the tables by which the older
//! files join beams, tuplets and spanners by number, with the bar-line spans, user text
//! styles and time-signature map those files need.
class ReadContext : public read410::ReadContext
{
public:
    explicit ReadContext(Score* score);
    ~ReadContext() override;

    //! The older readers also note that the spatium was overridden.
    void applyLoadSettings(const rw::ReadInOutData* data) override;

    void appendStaff(Staff* staff);
    //! Adds the spanner to the score, its start and end elements computed.
    void addSpanner(Spanner* s);
    bool undoStackActive() const;

    // ---- Bar-line spans of older files ----
    unsigned getStaffBarLineSpan(int staffIdx) const;
    //! The first span recorded for a staff stays.
    void setStaffBarLineSpan(int staffIdx, unsigned span);
    std::optional<unsigned> getBarLineSpan(const BarLine* bl) const;
    void setBarLineSpan(const BarLine* bl, unsigned span);

    // ---- Beams and tuplets by their file ids ----
    //! A beam that no chord or rest took is freed when the context ends (or when another
    //! beam takes its id).
    void addBeam(Beam* b);
    Beam* findBeam(int id) const;
    void addTuplet(Tuplet* t);
    //! Deletes the empty tuplets of the table and completes the others.
    void checkTuplets();
    void clearTuplets() { m_tuplets.clear(); }
    size_t tupletCount() const { return m_tuplets.size(); }
    //! In order of registration.
    const std::vector<std::pair<int, Tuplet*> >& tuplets() const { return m_tuplets; }

    // ---- Spanners by their file ids ----
    void addSpanner(int id, Spanner* s);
    void removeSpanner(const Spanner* s);
    //! A chord or rest deleted while reading: no spanner read so far starts or ends on it any
    //! longer (each finds its element by its position again).
    void forgetElement(const EngravingItem* item);
    Spanner* findSpanner(int id) const;
    //! -1 (logged) when the spanner was never added.
    int spannerId(const Spanner* s) const;
    void addSpannerValues(const SpannerValues& sv);

    // ---- Stand-ins: a note-anchored line whose end note is read before its start ----
    //! Registers the stand-in under the id; the context deletes it unless it is dropped first.
    void addStandIn(int id, Spanner* s);
    //! True when the spanner is a stand-in still kept by the context.
    bool isStandIn(const Spanner* s) const;
    //! Unregisters and deletes the stand-in.
    void dropStandIn(Spanner* s);
    const SpannerValues* spannerValues(int id) const;

    // ---- User text styles of older files (at most twelve) ----
    TextStyleType addUserTextStyle(const orva::String& name);
    //! One past the last user style when the name is not recorded.
    TextStyleType lookupUserTextStyle(const orva::String& name) const;
    void clearUserTextStyles() { m_userTextStyles.clear(); }

    TimeSigMap* compatTimeSigMap() { return &m_compatTimeSigMap; }

    bool isSpatiumOverridden() const { return m_spatiumOverridden; }
    void setSpatiumOverridden(bool v) { m_spatiumOverridden = v; }
    double fileSpatium() const { return m_fileSpatium; }
    void setFileSpatium(double v) { m_fileSpatium = v; }

    //! One past the last user text style: a style that could not be recorded.
    static constexpr TextStyleType kNoUserStyle = TextStyleType(int(TextStyleType::USER12) + 1);
    static constexpr size_t kMaxUserStyles = 12;

    // ---- Clef lists of format 1.14 staves (tick -> clef), kept until the clefs are placed ----
    using ClefList114 = std::map<int, ClefType>;
    ClefList114& clefList114(int staffIdx) { return m_clefLists114[staffIdx]; }
    const std::unordered_map<int, ClefList114>& clefLists114() const { return m_clefLists114; }

private:
    std::unordered_map<int, ClefList114> m_clefLists114;
    std::unordered_map<int, unsigned> m_staffBarLineSpans;
    std::unordered_map<const BarLine*, unsigned> m_barLineSpans;
    std::unordered_map<int, Beam*> m_beams;
    std::vector<Spanner*> m_standIns;
    // In order of first registration: the measure readers walk them in that order.
    std::vector<std::pair<int, Tuplet*> > m_tuplets;
    // By id, the first value recorded for an id wins.
    std::unordered_map<int, SpannerValues> m_spannerValues;
    // Spanners by id in order of registration, and the ids of each spanner: files write many
    // of them, so both ways are hashed.
    std::unordered_map<int, std::vector<Spanner*> > m_spannersById;
    std::unordered_map<const Spanner*, std::vector<int> > m_idsBySpanner;
    std::vector<std::pair<orva::String, TextStyleType> > m_userTextStyles;
    TimeSigMap m_compatTimeSigMap;
    bool m_spatiumOverridden = false;
    double m_fileSpatium = 0.0;

    // Format 2.06 (R1): text styles beyond the twelve user styles, kept by their old name
    // for the texts that name them; per read, so two reads never see each other's.
public:
    using OverflowTextStyles = std::map<orva::String, std::vector<std::pair<Sid, PropertyValue> > >;
    OverflowTextStyles& overflowTextStyles() { return m_overflowTextStyles; }
    const OverflowTextStyles& overflowTextStyles() const { return m_overflowTextStyles; }
    //! The tuplet registered under the id in this measure; null when none is.
    Tuplet* findTuplet(int id) const
    {
        for (const auto& [tid, t] : m_tuplets) {
            if (tid == id) {
                return t;
            }
        }
        return nullptr;
    }
private:
    OverflowTextStyles m_overflowTextStyles;
};
}
