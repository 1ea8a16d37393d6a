#pragma once

// A part definition of a master score: its name, the parts it shows and the
// part score built from them.

#include <map>
#include <memory>
#include <vector>

#include "global/async/notification.h"
#include "global/types/id.h"
#include "global/types/string.h"

#include "engravingobject.h"

namespace tes::engraving {
class MasterScore;
class Measure;
class MeasureBase;
class Part;
class Score;
class Spanner;
class Staff;

//! Master track -> part-score track; one master track may show on several part tracks.
using TracksMap = std::multimap<track_idx_t, track_idx_t>;

class Excerpt
{
public:
    explicit Excerpt(MasterScore* masterScore = nullptr);
    //! A copy of the definition; with withScore, also the mapping and a clone of the part score.
    Excerpt(const Excerpt& other, bool withScore);
    Excerpt(const Excerpt&) = delete;
    Excerpt& operator=(const Excerpt&) = delete;
    ~Excerpt();

    MasterScore* masterScore() const { return m_masterScore; }
    //! The part score built from this definition (owned); null until it is made.
    Score* excerptScore() const { return m_excerptScore; }
    //! Takes the score over and points it back at this excerpt.
    void setExcerptScore(Score* s);
    //! Gives the part score up without deleting it.
    Score* takeExcerptScore();

    const orva::String& name() const { return m_name; }
    //! Renames; with notify the part score's meta tag follows and listeners hear of it.
    void setName(const orva::String& name, bool notify = true);
    ivra::async::Notification nameChanged() const { return *m_nameChanged; }
    //! Writes the name to the part score's part-name meta tag when it has a part-name text.
    void writeNameToMetaTags();

    bool hasFileName() const { return !m_fileName.empty(); }
    //! The file name; computed (and an assertion logged) when none was set.
    const orva::String& fileName();
    void setFileName(const orva::String& s) { m_fileName = s; }
    //! "<index>_<escaped name>", the index being the position in the master's list by default.
    void updateFileName(size_t index = orva::nidx);

    std::vector<Part*>& parts() { return m_parts; }
    const std::vector<Part*>& parts() const { return m_parts; }
    void setParts(const std::vector<Part*>& parts) { m_parts = parts; }
    bool containsPart(const Part* part) const;
    //! Removes the part score's part at the position of the part with that id.
    void removePart(const orva::ID& id);
    size_t nstaves() const;
    bool isEmpty() const;

    const TracksMap& tracksMapping();
    //! A new mapping also sets the voice visibility of the part staves from it.
    void setTracksMapping(const TracksMap& tracks);
    //! Master voice v of a part staff's master staff goes to the part staff's next visible voice.
    void updateTracksMapping();
    //! Shows or hides a voice of a part-score staff: the staff is rebuilt with the new voices,
    //! through undo.
    void setVoiceVisible(Staff* staff, voice_idx_t voice, bool visible);

    bool inited() const { return m_inited; }
    void setInited(bool v) { m_inited = v; }
    const orva::ID& initialPartId() const { return m_initialPartId; }
    void setInitialPartId(const orva::ID& id) { m_initialPartId = id; }
    bool custom() const { return !m_initialPartId.isValid(); }
    void markAsCustom() { m_initialPartId = orva::ID(); }

    // Building part scores
    //! Fills the part score (which has no parts yet) from the master.
    static void createExcerpt(Excerpt* ex);
    //! One new excerpt per part, with names unique among the master's excerpts; the caller owns them.
    static std::vector<Excerpt*> createExcerptsFromParts(const std::vector<Part*>& parts, MasterScore* master);
    //! Adds a linked tablature staff under every single-staff part that is not a drum staff;
    //! the spanners follow their staves. Not undoable.
    static void createLinkedTabs(MasterScore* score);
    static void cloneStaves(Score* master, Score* score, const std::vector<staff_idx_t>& sourceStavesIndexes,
                            const TracksMap& tracks);
    //! The master's measure structure without content.
    static void cloneMeasures(Score* master, Score* score);
    //! A linked copy of the spanner on the tracks, added when both its ends are found.
    static void cloneSpanner(Spanner* s, Score* score, track_idx_t track, track_idx_t track2);
    //! Fills dst (of the same score) with linked copies of src's content, through undo.
    static void cloneStaff(Staff* src, Staff* dst, bool cloneSpanners = true);
    //! Fills dst (of another score sharing the measure structure) with linked copies of src's
    //! content from startTick up to endTick, following the excerpts' track mappings; through undo.
    static void cloneStaff2(Staff* src, Staff* dst, const Fraction& startTick, const Fraction& endTick);
    //! Gap rests of the staff in the measure become real rests.
    static void promoteGapRestsToRealRests(const Measure* m, staff_idx_t staffIdx);

private:
    MasterScore* m_masterScore = nullptr;
    Score* m_excerptScore = nullptr;
    orva::String m_name;
    orva::String m_fileName;
    std::shared_ptr<ivra::async::Notification> m_nameChanged;
    std::vector<Part*> m_parts;
    TracksMap m_tracksMapping;
    bool m_inited = false;
    orva::ID m_initialPartId;
};

//! The name itself when its lower-case form is not taken, else "name (n)" with the smallest n.
orva::String formatUniqueExcerptName(const orva::String& baseName, const std::vector<orva::String>& lowerCaseNames);
}
