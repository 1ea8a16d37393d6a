/*
 * Converts between MIDI pitches and (string, fret) positions of a fretted instrument, reads and
 * writes its string table as XML, and assigns strings and frets to the notes of chords. Table
 * entries run from the lowest-sounding string up, while string numbers count down from the
 * highest, so string i reads entry count - 1 - i. The staff overloads derive a pitch offset from
 * the part's transposition and, with a tick, the staff's own pitch offset and capo, then call the
 * plain conversions. fretChords collects the notes of a staff's chords into sortedNotes through
 * sortChordNotes, places unplaced notes, spreads notes off shared strings and records changes
 * through stringDataUndoSet. A five-string banjo's short string is set up by configBanjo5thString
 * after set and read.
 */
#include "stringdata.h"

#include "global/log.h"

#include "chord.h"
#include "note.h"
#include "part.h"
#include "segment.h"
#include "score.h"
#include "engraving/editing/changeproperty.h"
#include "engraving/iengravingconfiguration.h"
#include "staff.h"

#include <algorithm>

#include "engraving/rw/xmlreader.h"
#include "engraving/rw/xmlwriter.h"

using namespace tes::engraving;

// Builds the table straight from the array, lowest-sounding first; a negative count gives an empty
// table and reserve gets 0. No banjo setup runs here, so every startFret stays 0.
StringData::StringData(int numFrets, int numStrings, const int strings[])
    : m_frets(numFrets)
{
    m_stringTable.reserve(size_t(std::max(numStrings, 0)));
    for (int i = 0; i < numStrings; ++i) {
        instrString s;
        s.pitch = strings[i];
        m_stringTable.push_back(s);
    }
}

// Copies the vector as given, also without the banjo setup that set and read apply.
StringData::StringData(int numFrets, const std::vector<instrString>& strings)
    : m_stringTable(strings), m_frets(numFrets)
{
}

void StringData::set(const StringData& src)
{
    m_stringTable = src.m_stringTable;
    m_frets = src.m_frets;
    // The frets are copied first because configBanjo5thString replaces them with 24 for a
    // five-string banjo.
    if (isFiveStringBanjo()) {
        configBanjo5thString();
    }
}

// Counts entries whose open flag is false; an open string sounds only at fret 0.
int StringData::frettedStrings() const
{
    return int(std::count_if(m_stringTable.begin(), m_stringTable.end(), [](const instrString& s) { return !s.open; }));
}

bool StringData::isFiveStringBanjo() const
{
    // The short string sits at table index 0, so a five-string banjo is recognized by five entries
    // whose first holds a higher pitch than the second.
    return m_stringTable.size() == 5 && m_stringTable[0].pitch > m_stringTable[1].pitch;
}

void StringData::configBanjo5thString()
{
    if (m_stringTable.empty()) {
        return;
    }
    // Any non-empty table configured here gets 24 frets, whatever was set before.
    m_frets = 24;
    // Example: a short string at pitch 69 gets startFret 7; at 67 or 74 it gets the default 5.
    instrString& shortString = m_stringTable[0];
    // A short string tuned a little higher than usual starts further up the neck.
    shortString.startFret = (shortString.pitch >= 68 && shortString.pitch <= 73) ? shortString.pitch - 62 : 5;
}

int StringData::adjustBanjo5thFret(int fret) const
{
    // Fret 0 and negative frets pass unchanged; on a five-string banjo any other fret is shifted
    // by the short string's startFret, e.g. fret 2 with startFret 5 becomes 7. There is no string
    // parameter, so the shift applies to every fret passed in.
    if (fret >= 1 && isFiveStringBanjo()) {
        return fret + m_stringTable[0].startFret;
    }
    return fret;
}

int StringData::getPitch(int string, int fret, int pitchOffset) const
{
    const int count = strings();
    // String numbers count from the highest-sounding string, so string 0 is the last table entry;
    // indices outside the table give -1.
    if (string < 0 || string >= count) {
        return -1;
    }
    const instrString& strg = m_stringTable[size_t(count - 1 - string)];
    // Example on a table 40, 45, 50, 55, 59, 64 with offset 0: string 0, fret 3 gives 64 + 3 = 67.
    // An open string ignores the fret.
    int pitch = strg.pitch - pitchOffset + (strg.open ? 0 : fret);
    // A short string's fret is counted on the long strings' frets: open at 67 with startFret 5,
    // fret 7 gives 67 + 7 - 5 = 69. Frets below startFret are not reduced.
    if (strg.startFret >= 1 && strg.startFret <= fret) {
        pitch -= strg.startFret;
    }
    return pitch;
}

int StringData::fret(int pitch, int string, int pitchOffset) const
{
    const int count = strings();
    // Also -1 for an empty table.
    if (count == 0 || string < 0 || string >= count) {
        return -1;
    }
    const instrString& strg = m_stringTable[size_t(count - 1 - string)];
    // The raw fret is the distance from the open pitch after the offset: pitch 67 on string 0 of
    // the table above gives 3 with offset 0 and 1 with offset -2.
    int f = pitch + pitchOffset - strg.pitch;
    // Any positive fret is raised by startFret, which is 0 on ordinary strings.
    if (f > 0 && strg.startFret >= 0) {
        f += strg.startFret;
    }
    // Rejects a negative fret, a fret beyond the fret count, and any stopped fret on an open
    // string.
    if (f < 0 || f > m_frets || (strg.open && f != 0)) {
        return -1;
    }
    return f;
}

bool StringData::convertPitch(int pitch, int pitchOffset, int* string, int* fret) const
{
    return convertPitch(pitch, pitchOffset, string, fret, CapoParams());
}

bool StringData::convertPitch(int pitch, int pitchOffset, int* string, int* fret, const CapoParams& capo) const
{
    const int count = strings();
    // With no strings the result is false and the outputs are not written.
    if (count == 0) {
        return false;
    }
    const int p = pitch + pitchOffset;

    // A pitch above the highest string's top fret fails with string 0, fret 0.
    if (p > m_stringTable.back().pitch + m_frets) {
        *string = 0;
        *fret = 0;
        return false;
    }

    // On a five-string banjo the short string, table index 0 and string 4, is chosen only for its
    // exact open pitch; any other pitch goes to the long strings 0 to 3, table indices 4 down to
    // 1.
    if (isFiveStringBanjo()) {
        if (p == m_stringTable[0].pitch) {
            *string = 4;
            *fret = 0;
            return true;
        }
        // Takes the first, highest-sounding, long string whose open pitch is not above p, which
        // gives the lowest fret available.
        for (int i = 0; i < 4; ++i) {
            const int open = m_stringTable[size_t(count - 1 - i)].pitch;
            if (open <= p) {
                *string = i;
                *fret = p - open;
                return true;
            }
        }
        *string = 4;
        *fret = 0;
        // Below every long string, string 4 at fret 0 is reported with false.
        return false;
    }

    // The same search over every string: for the table 40 to 64 and p = 62, string 0 (64) is too
    // high and string 1 (59) gives fret 3.
    for (int i = 0; i < count; ++i) {
        const int open = m_stringTable[size_t(count - 1 - i)].pitch;
        if (open <= p) {
            *string = i;
            *fret = p - open;
            // When the offset comes from pitchOffsetAt with a tick, the capo's fret position has
            // been taken off p; on strings the capo leaves out it is added back here.
            if (capo.active && capo.ignoredStrings.count(i)) {
                *fret += capo.fretPosition;
            }
            return true;
        }
    }

    *string = count - 1;
    *fret = 0;
    // A pitch below every string reports the lowest string at fret 0, with false.
    return false;
}

void StringData::read(XmlReader& e, bool useFlat)
{
    // The table is cleared first, so a read replaces every string; m_frets keeps its old value
    // when the element has no frets child.
    m_stringTable.clear();
    while (e.readNextStartElement()) {
        const orva::AsciiStringView tag(e.name());
        if (tag == "frets") {
            m_frets = e.readInt();
        } else if (tag == "string") {
            instrString strg;
            // Missing attributes count as 0: not open, no flats.
            strg.open = e.intAttribute("open", 0) != 0;
            strg.useFlat = useFlat && e.intAttribute("useFlat", 0) != 0;
            strg.pitch = e.readInt();
            m_stringTable.push_back(strg);
        } else {
            e.unknown();
        }
    }
    // The banjo setup needs the complete table, so it runs after the loop, and it replaces any
    // frets value just read with 24.
    if (isFiveStringBanjo()) {
        configBanjo5thString();
    }
}

void StringData::write(XmlWriter& xml) const
{
    xml.startElement("StringData");
    xml.tag("frets", m_frets);
    // startFret is not written, since read rebuilds it for a banjo; attributes appear only when
    // set, matching read's default of 0.
    for (const instrString& strg : m_stringTable) {
        orva::XmlStreamWriter::Attributes attrs;
        if (strg.open) {
            attrs.push_back({ "open", 1 });
        }
        if (strg.useFlat) {
            attrs.push_back({ "useFlat", 1 });
        }
        xml.element("string", attrs, strg.pitch);
    }
    xml.endElement();
}

// ---------------------------------------------------------------------------
// Conversions for a staff
// ---------------------------------------------------------------------------

int StringData::pitchOffsetAt(const Staff* staff)
{
    // No staff or no part gives offset 0.
    if (!staff || !staff->part()) {
        return 0;
    }
    // Only the negated chromatic transposition counts here, from the part's instrument at
    // Fraction(-1, 1); the staff's own pitch offset and capo are left out.
    return -staff->part()->instrument(Fraction(-1, 1))->transpose().chromatic;
}

int StringData::pitchOffsetAt(const Staff* staff, const Fraction& tick)
{
    if (!staff) {
        return 0;
    }
    // Starts from the staff's pitch offset at the tick, then removes the chromatic transposition
    // of the instrument at that tick.
    int offset = staff->pitchOffset(tick);
    if (staff->part()) {
        offset -= staff->part()->instrument(tick)->transpose().chromatic;
    }
    const CapoParams& capo = staff->capo(tick);
    // A capo not limited to playback lowers the offset by its fret position, so frets count from
    // the capo: open 64, capo 2, pitch 67 gives fret 67 - 2 - 64 = 1.
    if (capo.active && capo.transposeMode != CapoParams::TransposeMode::PLAYBACK) {
        offset -= capo.fretPosition;
    }
    return offset;
}

int StringData::pitchOffsetAt(const Staff* staff, const Fraction& tick, int string)
{
    if (!staff) {
        return 0;
    }
    const CapoParams& capo = staff->capo(tick);
    int offset = pitchOffsetAt(staff, tick);
    // On strings the capo leaves out its position is added back, so those strings are fretted from
    // the nut.
    if (capo.active && capo.transposeMode != CapoParams::TransposeMode::PLAYBACK && capo.ignoredStrings.count(string)) {
        offset += capo.fretPosition;
    }
    return offset;
}

int StringData::getPitch(int string, int fret, const Staff* staff) const
{
    return getPitch(string, fret, pitchOffsetAt(staff));
}

int StringData::getPitch(int string, int fret, const Staff* staff, const Fraction& tick) const
{
    // Without a staff the assertion fails and -1 is returned.
    ON_ASSERT_FAILED(staff) {
        return -1;
    }
    const CapoParams& capo = staff->capo(tick);
    // A string left out by an active capo takes the tickless offset, which carries no capo and no
    // staff pitch offset.
    if (capo.active && capo.ignoredStrings.count(string)) {
        return getPitch(string, fret, staff);
    }
    return getPitch(string, fret, pitchOffsetAt(staff, tick));
}

// The tickless overloads use only the transposition; the tick overloads add the staff pitch offset
// and capo, but not the per-string capo exception.
int StringData::fret(int pitch, int string, const Staff* staff) const
{
    return fret(pitch, string, pitchOffsetAt(staff));
}

int StringData::fret(int pitch, int string, const Staff* staff, const Fraction& tick) const
{
    return fret(pitch, string, pitchOffsetAt(staff, tick));
}

bool StringData::convertPitch(int pitch, const Staff* staff, int* string, int* fret) const
{
    return convertPitch(pitch, pitchOffsetAt(staff), string, fret);
}

bool StringData::convertPitch(int pitch, const Staff* staff, const Fraction& tick, int* string, int* fret) const
{
    return convertPitch(pitch, pitchOffsetAt(staff, tick), string, fret);
}

// ---------------------------------------------------------------------------
// Fretting the notes of chords
// ---------------------------------------------------------------------------

namespace {
// One class-wide guard: changing a note's string or fret may lead back into fretting.
bool s_stringDataFretting = false;

void stringDataUndoSet(Note* note, Pid pid, int value)
{
    // Layout frets chords outside any command: the score records the change on its own.
    if (note->score()) {
        note->score()->undo(new ChangeProperty(note, pid, value));
    } else {
        // Without a score the property is set directly and nothing is recorded for undo.
        note->setProperty(pid, value);
    }
}
}

void StringData::sortChordNotes(std::map<std::tuple<int, int, int>, Note*>& sortedNotes, const Chord* chord,
                                int* count) const
{
    // keyOffset is the staff pitch offset at the chord's tick minus the transposition; unlike
    // pitchOffsetAt with a tick, it leaves out the capo.
    const Staff* staff = chord->staff();
    const Fraction tick = chord->tick();
    int keyOffset = 0;
    if (staff) {
        keyOffset = staff->pitchOffset(tick);
        if (staff->part()) {
            keyOffset -= staff->part()->instrument(tick)->transpose().chromatic;
        }
    }
    if (const IEngravingConfiguration* conf = chord->configuration(); conf && conf->preferSameStringForTranspose()) {
        // The notes are placed here; nothing is left for the general fretting.
        sortChordNotesUseSameString(chord, keyOffset);
        return;
    }
    for (Note* note : chord->notes()) {
        // Notes with a display fret are left out of sortedNotes, so fretChords never touches them.
        if (note->displayFret() != 0) {
            continue;
        }
        // The key takes the string as found, before any clearing: notes sort by that string
        // ascending from -1, then higher pitch first, then arrival. Two unplaced notes, 64 then
        // 67, give (-1, -64, 0) and (-1, -67, 1), and the 67 sorts first.
        const int s = note->string();
        const int f = note->fret();
        // q is the pitch the note's current position sounds with this string's capo handling, or
        // -1 for a string outside the table.
        const int q = staff ? getPitch(s, f, pitchOffsetAt(staff, tick, s)) : getPitch(s, f, 0);
        // A fret below the nut is the note's own choice where the configuration allows it.
        if (!note->negativeFretUsed() && (s < 0 || f < 0 || (q >= 0 && q <= 127 && q != note->pitch()))) {
            // A position that does not sound the note's pitch is cleared directly, not through
            // undo, so the note is placed anew; a q of -1 or outside 0 to 127 keeps the position.
            note->setString(-1);
            note->setFret(-1);
        }
        // A tuple, not one packed number: chords of a hundred notes and more stay in order.
        sortedNotes.emplace(std::make_tuple(s, -(note->pitch() + keyOffset), *count), note);
        // count runs across every chord fretChords passes in, keeping all keys distinct.
        ++*count;
    }
}

void StringData::sortChordNotesUseSameString(const Chord* chord, int pitchOffset) const
{
    const Staff* staff = chord->staff();
    // The capo's fret position at the chord's tick, or 0 without a staff.
    const int capoFret = staff ? staff->capo(chord->tick()).fretPosition : 0;
    const int n = strings();

    // Which note stands on which string; a later note on a string replaces an earlier one.
    std::map<int, Note*> onString;
    // Every string of the table gets an empty slot; a note whose string lies outside 0 to n - 1
    // adds an extra key.
    for (int i = 0; i < n; ++i) {
        onString[i] = nullptr;
    }
    for (Note* note : chord->notes()) {
        onString[note->string()] = note;
    }
    // For each pitch, its fret on every string.
    std::map<int, std::vector<int> > fretsOf;
    for (const auto& [string, note] : onString) {
        (void)string;
        if (!note) {
            continue;
        }
        // fretsOf is keyed by pitch minus the capo fret and lists fret() on every string, -1 where
        // unplayable; each pitch is computed once.
        std::vector<int>& frets = fretsOf[note->pitch() - capoFret];
        if (frets.empty()) {
            frets.reserve(size_t(n));
            for (int i = 0; i < n; ++i) {
                frets.push_back(fret(note->pitch() - capoFret, i, pitchOffset));
            }
        }
    }

    for (Note* note : chord->notes()) {
        const int s = note->string();
        // A note on no string of this instrument has no fret to move from: it stays as it is.
        if (note->displayFret() != 0 || s < 0 || s >= n) {
            continue;
        }
        const int f = note->fret();
        // The fret moves by the gap between the note's pitch and what its position now sounds:
        // string 0 open at 64, fret 3, no capo, pitch now 65 gives 3 + 65 - 67 = 1; pitch 62 gives
        // -2, below the nut.
        const int moved = f + note->pitch() - getPitch(s, f + capoFret, pitchOffset);
        if (moved != f) {
            stringDataUndoSet(note, Pid::FRET, moved);
        }
    }

    // Notes pushed below the nut make room on the lower strings, each note one string down.
    const std::vector<Note*>& notes = chord->notes();
    // One pass over the slots is made for each note whose fret reads negative, last note first.
    for (auto it = notes.rbegin(); it != notes.rend(); ++it) {
        if ((*it)->fret() >= 0) {
            continue;
        }
        // Walks the slots from the highest string number, the lowest-sounding string, down to 1,
        // moving the note on string k - 1 into an empty string k with its fret from fretsOf; the
        // slot map is updated so later passes see the move.
        for (auto slot = onString.rbegin(); slot != onString.rend(); ++slot) {
            const int k = slot->first;
            if (k < 1) {
                break;
            }
            auto above = onString.find(k - 1);
            if (above == onString.end() || !above->second || slot->second) {
                continue;
            }
            Note* shifted = above->second;
            slot->second = shifted;
            above->second = nullptr;
            const int ns = shifted->string() + 1;
            const std::vector<int>& frets = fretsOf[shifted->pitch() - capoFret];
            // A target string with no entry in the fret list ends the whole method, skipping all
            // remaining moves.
            if (ns < 0 || size_t(ns) >= frets.size()) {
                return;
            }
            stringDataUndoSet(shifted, Pid::STRING, ns);
            stringDataUndoSet(shifted, Pid::FRET, frets[size_t(ns)]);
        }
    }
}

void StringData::fretChords(Chord* chord) const
{
    // The flag blocks re-entry while fretting is under way; a null chord does nothing.
    if (s_stringDataFretting || !chord) {
        return;
    }
    s_stringDataFretting = true;
    // The guard's destructor clears the flag on every return below, early ones included.
    struct Reset {
        ~Reset() { s_stringDataFretting = false; }
    } reset;

    const Staff* staff = chord->staff();
    const Fraction tick = chord->tick();
    std::map<std::tuple<int, int, int>, Note*> sortedNotes;
    int count = 0;
    const EngravingObject* p = chord->explicitParent();
    if (p && p->isSegment()) {
        // A chord in a segment without a track returns before any note is touched.
        if (chord->track() == orva::nidx) {
            return;
        }
        const Segment* seg = static_cast<const Segment*>(p);
        // All four tracks of the chord's staff are gathered together, e.g. track 6 covers tracks 4
        // to 7, so notes of the other tracks count against the same strings.
        const track_idx_t first = (chord->track() / 4) * 4;
        for (track_idx_t t = first; t < first + 4; ++t) {
            EngravingItem* e = seg->element(t);
            if (e && e->isChord()) {
                sortChordNotes(sortedNotes, static_cast<Chord*>(e), &count);
            }
        }
    } else {
        sortChordNotes(sortedNotes, chord, &count);
    }

    const int n = strings();
    for (auto& [key, note] : sortedNotes) {
        (void)key;
        // A note on a string the table lacks is reset to no position; with no strings at all this
        // covers every note that has a string, before the return below.
        if (note->string() >= n) {
            stringDataUndoSet(note, Pid::STRING, -1);
            stringDataUndoSet(note, Pid::FRET, -1);
        }
    }
    if (n == 0) {
        return;
    }

    // used counts the notes already placed on each string; notes without a string, or with a
    // display fret, are not counted.
    std::vector<int> used(size_t(n), 0);
    for (auto& [key, note] : sortedNotes) {
        (void)key;
        // Only notes on a real string count.
        if (note->string() >= 0 && note->displayFret() == 0) {
            ++used[size_t(note->string())];
        }
    }

    for (auto& [key, note] : sortedNotes) {
        (void)key;
        const int s = note->string();
        const int f = note->fret();
        int nString = s;
        int nFret = f;
        note->setFretConflict(false);
        // An unplaced note gets the highest string that can play it, using the capo at its own
        // chord's tick.
        if (s == -1) {
            const CapoParams capo = note->staff() ? note->staff()->capo(note->chord() ? note->chord()->tick() : tick)
                                    : CapoParams();
            const int offset = staff ? pitchOffsetAt(staff, tick) : 0;
            // A failed conversion, a display fret or a negative fret in use marks a conflict and
            // stores the fallback position convertPitch left, without counting the note in used.
            if (!convertPitch(note->pitch(), offset, &nString, &nFret, capo) || note->displayFret() != 0
                || note->negativeFretUsed()) {
                note->setFretConflict(true);
                if (nFret != f) {
                    stringDataUndoSet(note, Pid::FRET, nFret);
                }
                if (nString != -1) {
                    stringDataUndoSet(note, Pid::STRING, nString);
                }
                continue;
            }
            // The fret is taken again through fret(), which applies this string's capo exception
            // and a short string's startFret.
            nFret = fret(note->pitch(), nString, staff ? pitchOffsetAt(staff, tick, nString) : 0);
            ++used[size_t(nString)];
        }
        // A string used by more than one note sends this note to the first, highest-sounding,
        // empty string that can play it. On a 40 to 64 table, unplaced 67 and 64: 67 takes string
        // 0 at fret 3, 64 also lands on string 0, so it moves to string 1 at fret 5.
        if (note->displayFret() == 0 && nString >= 0 && used[size_t(nString)] > 1) {
            for (int ns = 0; ns < n; ++ns) {
                if (used[size_t(ns)] != 0) {
                    continue;
                }
                const int nf = fret(note->pitch(), ns, staff ? pitchOffsetAt(staff, tick, ns) : 0);
                if (nf != -1) {
                    --used[size_t(nString)];
                    ++used[size_t(ns)];
                    nString = ns;
                    nFret = nf;
                    break;
                }
            }
        }
        // Only changed values are recorded, so notes already in place add no undo steps.
        if (nFret != f) {
            stringDataUndoSet(note, Pid::FRET, nFret);
        }
        if (nString != s) {
            stringDataUndoSet(note, Pid::STRING, nString);
        }
    }

    // Notes still without a string, or on a string used by more than one note, are flagged, except
    // notes with a negative fret in use.
    for (auto& [key, note] : sortedNotes) {
        (void)key;
        const int s = note->string();
        if (note->negativeFretUsed()) {
            continue;
        }
        if (s == -1 || (s < n && used[size_t(s)] > 1)) {
            note->setFretConflict(true);
        }
    }
}
