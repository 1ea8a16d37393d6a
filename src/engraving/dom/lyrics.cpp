/*
 * Implements a lyric syllable that sits on a chord or rest and carries its verse, how it joins the
 * next syllable, an optional underscore melisma length and the dash or melisma line after it.
 * Neighbour lookups walk the staff's chord segments in either direction, matching verse and
 * placement. Property setters and score removals flag the previous or current lyric so that the
 * next layout calls removeInvalidSegments, which drops a melisma line that no longer reaches past
 * its chord. The separator line is registered as an unmanaged spanner in add and detached in
 * remove or disposeSeparator. Paste inserts the first word of plain text, and a verse change
 * through undo swaps verses with another lyric on the same chord.
 */
#include "lyrics.h"

#include <cmath>

#include "global/log.h"
#include "global/translation.h"
#include "global/types/geometry.h"

#include "engraving/editing/textedit.h"
#include "engraving/editing/undo.h"
#include "engraving/style/style.h"
#include "engraving/style/styledef.h"

#include "chordrest.h"
#include "lyricsline.h"
#include "masterscore.h"
#include "measure.h"
#include "partiallyricsline.h"
#include "score.h"
#include "segment.h"
#include "spannermap.h"
#include "textkeys_p.h"

using namespace tes::engraving;
using orva::String;

namespace {
// Ties placement and bar-line avoidance to style values once the constructor calls
// initElementStyle; propertyDefault reads the same two style ids.
const ElementStyle kLyricsStyle {
    { Sid::lyricsPlacement, Pid::PLACEMENT },
    { Sid::lyricsAvoidBarlines, Pid::AVOID_BAR_LINES },
};

// Verses 1, 3, 5 ... as the user counts them take the "odd" style.
TextStyleType lyricsStyleForVerse(int verse)
{
    // The verse is stored 0-based, so verse 0 has bit 0 clear and takes LYRICS_ODD, while verse 1
    // takes LYRICS_EVEN.
    return (verse & 1) ? TextStyleType::LYRICS_EVEN : TextStyleType::LYRICS_ODD;
}

// The chord or rest's lyric of that verse and placement; null when it has none.
Lyrics* lyricsOfVerse(const ChordRest* cr, int verse, PlacementV placement)
{
    // Both verse and placement must match, so verse 0 above the staff and verse 0 below it are
    // separate lyrics; the first match in the chord's list wins.
    for (Lyrics* l : cr->lyrics()) {
        if (l->verse() == verse && l->placement() == placement) {
            return l;
        }
    }
    return nullptr;
}

// The lyric of the verse and placement on the nearest chord of the staff in that direction.
Lyrics* lyricsNeighbour(const Lyrics* lyrics, bool forward)
{
    const ChordRest* cr = lyrics->chordRest();
    const Segment* seg = cr ? cr->segment() : nullptr;
    if (!seg) {
        return nullptr;
    }
    // The first track of the lyric's staff; every voice of that staff is searched, not only the
    // lyric's own.
    const track_idx_t strack = lyrics->staffIdx() * kVoices;
    // Starts at the neighbouring ChordRest segment, never the lyric's own, and crosses measure
    // ends through next1/prev1. Within a segment, voices are tried in track order and the first
    // hit is returned.
    for (Segment* s = forward ? seg->next1(SegmentType::ChordRest) : seg->prev1(SegmentType::ChordRest); s;
         s = forward ? s->next1(SegmentType::ChordRest) : s->prev1(SegmentType::ChordRest)) {
        for (track_idx_t t = strack; t < strack + kVoices; ++t) {
            EngravingItem* e = s->element(t);
            if (!e || !e->isChord()) {
                continue;
            }
            if (Lyrics* l = lyricsOfVerse(static_cast<ChordRest*>(e), lyrics->verse(), lyrics->placement())) {
                return l;
            }
        }
    }
    return nullptr;
}

// A run of white space splits the pasted words, but the no-break spaces do not: they keep
// "a\u00A0capella" one syllable. Works on code points, so no character is ever cut.
bool lyricsIsWordSeparator(char32_t c)
{
    switch (c) {
    case 0x09: case 0x0a: case 0x0b: case 0x0c: case 0x0d: case 0x20:
    case 0x1680: case 0x2028: case 0x2029: case 0x205f: case 0x3000: case 0xfeff:
        return true;
    default:
        // Also takes the U+2000 to U+200A range; U+00A0 and U+202F are not listed, so they stay
        // inside a word.
        return c >= 0x2000 && c <= 0x200a;
    }
}

std::vector<String> lyricsSplitWords(const String& text)
{
    std::vector<String> words;
    std::u32string word;
    // Each element of the UTF-32 string is one code point. Leading, trailing or repeated
    // separators produce no empty word: "  la-la  lu" gives "la-la" and "lu".
    for (char32_t c : text.toStdU32String()) {
        if (lyricsIsWordSeparator(c)) {
            if (!word.empty()) {
                words.push_back(String::fromUcs4(word.data(), word.size()));
                word.clear();
            }
        } else {
            word.push_back(c);
        }
    }
    // The last word has no separator after it, so it is flushed here.
    if (!word.empty()) {
        words.push_back(String::fromUcs4(word.data(), word.size()));
    }
    return words;
}
}

Lyrics* tes::engraving::prevLyrics(const Lyrics* lyrics)
{
    return lyricsNeighbour(lyrics, false);
}

Lyrics* tes::engraving::nextLyrics(const Lyrics* lyrics)
{
    return lyricsNeighbour(lyrics, true);
}

PartialLyricsLine* tes::engraving::findPrevPartialLyricsLineDash(const Lyrics* lyrics)
{
    // With no score, there is no spanner map to search.
    Score* score = lyrics->score();
    if (!score) {
        return nullptr;
    }
    const int tick = lyrics->tick().ticks();
    // Only spanners whose interval covers the lyric's own tick are candidates. They are then
    // filtered by type, same track, not an end melisma, the verse held in Pid::NO, and placement;
    // the first that passes is returned.
    for (const auto& interval : score->spannerMap().findOverlapping(tick, tick)) {
        Spanner* sp = interval.value;
        if (!sp || sp->type() != ElementType::PARTIAL_LYRICSLINE || sp->track() != lyrics->track()) {
            continue;
        }
        PartialLyricsLine* line = static_cast<PartialLyricsLine*>(sp);
        // A melisma's end line leads to no syllable: only a dash line does.
        if (line->isEndMelisma()) {
            continue;
        }
        if (line->getProperty(Pid::NO).value<int>() == lyrics->verse() && line->placement() == lyrics->placement()) {
            return line;
        }
    }
    return nullptr;
}

// LYRICS_ODD matches the style of verse 0, which m_verse defaults to.
Lyrics::Lyrics(ChordRest* parent)
    : TextBase(ElementType::LYRICS, parent, TextStyleType::LYRICS_ODD, ElementFlag::ON_STAFF)
{
    initElementStyle(&kLyricsStyle);
}

// The copy starts with no separator and no pending cleanup, so destroying it never disposes of the
// original's line.
Lyrics::Lyrics(const Lyrics& other)
    : TextBase(other), m_verse(other.m_verse), m_ticks(other.m_ticks), m_syllabic(other.m_syllabic)
{
}

Lyrics::~Lyrics()
{
    if (m_separator) {
        // The chord being destroyed holds this lyric: its own spanner lists go with it.
        if (m_separator->startElement() == parent()) {
            m_separator->setStartElement(nullptr);
        }
        if (m_separator->endElement() == parent()) {
            m_separator->setEndElement(nullptr);
        }
        // Deletes the line now, or defers the deletion when a command is open.
        disposeSeparator();
    }
}

Lyrics* Lyrics::clone() const
{
    return new Lyrics(*this);
}

ChordRest* Lyrics::chordRest() const
{
    EngravingObject* p = parent();
    // The parent may be missing or may be a different kind of item; callers treat a null result as
    // having no chord.
    if (!p || !p->isEngravingItem() || !static_cast<EngravingItem*>(p)->isChordRest()) {
        return nullptr;
    }
    return static_cast<ChordRest*>(p);
}

Measure* Lyrics::measure() const
{
    const ChordRest* cr = chordRest();
    const Segment* s = cr ? cr->segment() : nullptr;
    return s ? s->measure() : nullptr;
}

Fraction Lyrics::endTick() const
{
    // With no melisma this equals tick(). A lyric at tick 480 with ticks 960 ends at 1440.
    return tick() + m_ticks;
}

// The line leaves the score's unmanaged spanners. Inside a command it is freed when the
// command ends (the systems may list its segments until the next layout); outside one
// nothing else holds it.
void Lyrics::disposeSeparator()
{
    // The member is cleared before the line is touched, so the lyric never keeps a pointer to a
    // freed line.
    LyricsLine* line = m_separator;
    m_separator = nullptr;
    // A score being torn down is not asked anything.
    Score* s = line->score();
    if (s && !Score::isValidScore(s)) {
        s = nullptr;
    }
    if (s) {
        // Also takes the line out of its end chords' spanner lists (no dangling entry).
        line->removeUnmanaged();
    }
    const UndoStack* stack = s ? s->undoStack() : nullptr;
    // Deferred deletion is used only when an undo command is open and the line belongs to a master
    // score; in every other case the line is deleted at once.
    if (stack && stack->isOpen() && line->masterScore()) {
        line->deleteLater();
    } else {
        delete line;
    }
}

bool Lyrics::isMelisma() const
{
    // Positive underscore ticks alone make a melisma. Without them, the lyric needs a separator
    // line and a BEGIN or MIDDLE syllable.
    if (m_ticks > Fraction(0, 1)) {
        return true;
    }
    if (!m_separator) {
        return false;
    }
    if (m_syllabic != LyricsSyllabic::BEGIN && m_syllabic != LyricsSyllabic::MIDDLE) {
        return false;
    }
    const ChordRest* cr = chordRest();
    const Segment* seg = cr ? cr->segment() : nullptr;
    if (!seg) {
        return false;
    }
    // next1() takes any segment type; nextChordRest then finds each voice's next chord or rest
    // from there. With nothing after the lyric, the line can only run on, so the result is true.
    const Segment* s = seg->next1();
    if (!s) {
        return true;
    }
    const ChordRest* own = s->nextChordRest(track());
    const PlacementV pl = placement();
    const track_idx_t strack = staffIdx() * kVoices;
    for (track_idx_t t = strack; t < strack + kVoices; ++t) {
        const ChordRest* n = s->nextChordRest(t);
        if (!n) {
            continue;
        }
        // The lyric's own voice moves on unsung before the other voice's chord. For example, its
        // next chord at tick 480 has no verse lyric while voice 2's next is at 960, so the result
        // is true before voice 2's lyric is even checked.
        if (own && t != track() && !lyricsOfVerse(own, m_verse, pl) && own->tick() < n->tick()) {
            return true;
        }
        // Any voice whose next chord carries a syllable of the verse ends the run as a dash, not a
        // melisma. If no voice has one, the result falls through to true.
        if (lyricsOfVerse(n, m_verse, pl)) {
            return false;
        }
    }
    return true;
}

void Lyrics::adjustPrevious()
{
    Lyrics* prev = prevLyrics(this);
    if (!prev) {
        return;
    }
    // The previous melisma already ends before this lyric, so nothing overlaps; an end exactly at
    // this tick is still cut.
    if (prev->tick() + prev->ticks() < tick()) {
        return;
    }
    Score* sc = score();
    Segment* s = sc ? sc->tick2segment(tick()) : nullptr;
    if (!s) {
        return;
    }
    const Segment* p = s->prev1(SegmentType::ChordRest);
    Fraction newTicks = TEMP_MELISMA_TICKS;
    // The melisma is cut to end at the chord segment just before this lyric. With prev at 0, that
    // segment at 480 and this lyric at 960, newTicks is 480. If prev sits directly before, the
    // one-tick TEMP_MELISMA_TICKS is used.
    if (p && p->tick() > prev->tick()) {
        newTicks = p->tick() - prev->tick();
    }
    // The change goes through undo; prev is then flagged for cleanup and laid out again.
    prev->undoChangeProperty(Pid::TICKS_F, PropertyValue(newTicks));
    prev->setNeedRemoveInvalidSegments();
    prev->triggerLayout();
}

void Lyrics::setNeedRemoveInvalidSegments()
{
    const Measure* m = measure();
    if (m_separator && m) {
        // A line that runs on over a repeat is kept: it leads to the lyric after the jump.
        for (const Segment* s = m->last(); s; s = s->prev()) {
            if (s->segmentType() != SegmentType::ChordRest || !s->element(track())) {
                continue;
            }
            const EngravingItem* e = s->element(track());
            if (e->isChordRest() && m_separator->endElement() == e
                && static_cast<const ChordRest*>(e)->hasFollowingJumpItem()) {
                return;
            }
            break;
        }
    }
    m_needRemoveInvalidSegments = true;
}

void Lyrics::removeInvalidSegments()
{
    // The flag is cleared even when nothing is dropped, so the cleanup runs once per request.
    m_needRemoveInvalidSegments = false;
    if (!m_separator || !isMelisma()) {
        return;
    }
    const EngravingItem* start = m_separator->startElement();
    const ChordRest* startCR = start && start->isChordRest() ? static_cast<const ChordRest*>(start) : chordRest();
    // The line survives only while the melisma reaches at least the start chord's own length. For
    // a quarter-note chord (1/4), a ticks value of 1/1920 or 0 drops the line, while 1/2 keeps it.
    if (!startCR || !(m_ticks < startCR->ticks())) {
        return;
    }
    m_ticks = Fraction(0, 1);
    m_separator->setTicks(Fraction(0, 1));
    disposeSeparator();
    // With the melisma gone the text is placed as any other lyric.
    setProperty(Pid::POSITION, propertyDefault(Pid::POSITION));
    // No syllable follows any more: SINGLE or BEGIN becomes SINGLE, and MIDDLE or END becomes END.
    const LyricsSyllabic s = (m_syllabic == LyricsSyllabic::SINGLE || m_syllabic == LyricsSyllabic::BEGIN)
                             ? LyricsSyllabic::SINGLE : LyricsSyllabic::END;
    undoChangeProperty(Pid::SYLLABIC, PropertyValue(static_cast<int>(s)));
}

void Lyrics::removeScoreLinks()
{
    Score* sc = score();
    // The chord where the melisma ended loses its melisma-end mark. A dash line leading in is
    // removed only when the lyric has text, and the previous lyric is flagged because its line may
    // now lead nowhere.
    if (m_ticks != Fraction(0, 1) && sc) {
        if (ChordRest* endCR = sc->findCR(endTick(), track())) {
            endCR->setMelismaEnd(false);
        }
    }
    if (!plainText().empty() && sc) {
        if (PartialLyricsLine* dash = findPrevPartialLyricsLineDash(this)) {
            sc->undoRemoveElement(dash);
        }
    }
    if (m_separator) {
        disposeSeparator();
    }
    if (Lyrics* prev = prevLyrics(this)) {
        prev->setNeedRemoveInvalidSegments();
    }
}

double Lyrics::yRelativeToStaff() const
{
    const ChordRest* cr = chordRest();
    // The result is own y plus the chord's y plus the staff offset, with a non-finite own y
    // counting as 0. The setter inverts this: a target of 10 with chord y 2 and staff offset 3
    // stores 5.
    const double own = orva::finiteOrZero(pos().y());
    const double crY = cr ? cr->pos().y() : 0.0;
    return own + crY + staffOffset().y();
}

void Lyrics::setYRelativeToStaff(double y)
{
    const ChordRest* cr = chordRest();
    const double crY = cr ? cr->pos().y() : 0.0;
    mutldata()->setPosY(orva::finiteOrZero(y - crY - staffOffset().y()));
}

orva::TranslatableString Lyrics::subtypeUserName() const
{
    // Shown 1-based: verse 0 reads "Verse 1".
    return orva::TranslatableString("engraving", "Verse %1").arg(m_verse + 1);
}

PropertyValue Lyrics::getProperty(Pid id) const
{
    switch (id) {
    case Pid::NO:
        return m_verse;
    case Pid::SYLLABIC:
        return static_cast<int>(m_syllabic);
    case Pid::TICKS_F:
        return m_ticks;
    case Pid::AVOID_BAR_LINES:
        return m_avoidBarLines;
    default:
        return TextBase::getProperty(id);
    }
}

bool Lyrics::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::VISIBLE:
        setVisible(v.value<bool>());
        break;
    case Pid::PLACEMENT: {
        const PlacementV pl = v.value<PlacementV>();
        // Setting the same placement again changes nothing and flags nothing. A real change flags
        // the previous lyric and, when a later lyric exists, this one, because their lines may now
        // join the wrong syllables.
        if (pl != placement()) {
            if (Lyrics* prev = prevLyrics(this)) {
                prev->setNeedRemoveInvalidSegments();
            }
            if (nextLyrics(this)) {
                setNeedRemoveInvalidSegments();
            }
            setPlacement(pl);
        }
        break;
    }
    case Pid::NO: {
        if (Lyrics* prev = prevLyrics(this)) {
            prev->setNeedRemoveInvalidSegments();
        }
        // A style the user chose by hand stays; the verse's own style follows the verse.
        const bool styleFollowsVerse = textStyleType() == lyricsStyleForVerse(m_verse);
        m_verse = v.value<int>();
        if (styleFollowsVerse && textStyleType() != lyricsStyleForVerse(m_verse)) {
            initTextStyleType(lyricsStyleForVerse(m_verse));
        }
        break;
    }
    case Pid::SYLLABIC:
        m_syllabic = static_cast<LyricsSyllabic>(v.value<int>());
        break;
    case Pid::TICKS_F: {
        Score* sc = score();
        // The old end chord is unmarked before m_ticks changes, because endTick() depends on it.
        if (m_ticks != Fraction(0, 1) && sc) {
            if (ChordRest* endCR = sc->findCR(endTick(), track())) {
                endCR->setMelismaEnd(false);
            }
        }
        // A value that is not a fraction clears the melisma.
        m_ticks = v.type() == P_TYPE::FRACTION ? v.value<Fraction>() : Fraction(0, 1);
        if (sc) {
            const ChordRest* cr = sc->findCR(tick(), track());
            // The chord's own length covers the new ticks, so the line may no longer reach past
            // the chord and is flagged for removal.
            if (cr && cr->ticks() >= m_ticks) {
                setNeedRemoveInvalidSegments();
            }
        }
        break;
    }
    case Pid::AVOID_BAR_LINES:
        m_avoidBarLines = v.value<bool>();
        break;
    default:
        if (!TextBase::setProperty(id, v)) {
            return false;
        }
        break;
    }
    // Every accepted property triggers layout; a property TextBase refuses returns false without
    // it.
    triggerLayout();
    return true;
}

PropertyValue Lyrics::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::PLACEMENT:
        return textStyleOf(this).value(Sid::lyricsPlacement);
    case Pid::AVOID_BAR_LINES:
        return textStyleOf(this).value(Sid::lyricsAvoidBarlines);
    case Pid::STYLE:
        return lyricsStyleForVerse(m_verse);
    case Pid::NO:
    case Pid::SYLLABIC:
        return 0;
    case Pid::TICKS_F:
        return Fraction(0, 1);
    case Pid::POSITION:
        if (isMelisma()) {
            // Only the horizontal part of the melisma alignment style is used for a melisma.
            return textStyleOf(this).value(Sid::lyricsMelismaAlign).value<Align>().horizontal;
        }
        return TextBase::propertyDefault(id);
    default:
        return TextBase::propertyDefault(id);
    }
}

void Lyrics::undoChangeProperty(Pid id, const PropertyValue& v, PropertyFlags ps)
{
    // Visibility is mirrored to the separator through undo, then handled as usual below.
    if (id == Pid::VISIBLE && m_separator) {
        m_separator->undoChangeProperty(Pid::VISIBLE, v, ps);
    }
    // Everything except a change to a different verse goes straight to TextBase.
    if (id != Pid::NO || v.value<int>() == m_verse) {
        TextBase::undoChangeProperty(id, v, ps);
        return;
    }

    const int newVerse = v.value<int>();
    // Looked up before the verse changes, because the search matches the lyric's current verse.
    PartialLyricsLine* dash = findPrevPartialLyricsLineDash(this);
    if (ChordRest* cr = chordRest()) {
        for (Lyrics* other : cr->lyrics()) {
            if (other == this || other->verse() != newVerse) {
                continue;
            }
            // The two verses swap, each taking the other's placement.
            const PlacementV otherPlacement = other->placement();
            // The TextBase versions are called directly so that the other lyric's change does not
            // re-enter this override. Only the first lyric with the target verse is swapped.
            other->TextBase::undoChangeProperty(Pid::NO, PropertyValue(m_verse), ps);
            other->TextBase::undoChangeProperty(Pid::PLACEMENT, PropertyValue(placement()), propertyFlags(Pid::PLACEMENT));
            TextBase::undoChangeProperty(Pid::PLACEMENT, PropertyValue(otherPlacement), propertyFlags(Pid::PLACEMENT));
            break;
        }
    }
    TextBase::undoChangeProperty(Pid::NO, v, ps);
    if (dash && dash->getProperty(Pid::NO).value<int>() != newVerse) {
        // The line's own rule would hand the verse back to a lyric of its end chord: the lyrics
        // were settled above, only the line follows.
        dash->LyricsLine::undoChangeProperty(Pid::NO, v, dash->propertyFlags(Pid::NO));
    }
}

void Lyrics::add(EngravingItem* e)
{
    // Any earlier separator is replaced by the new line; the score registers it only when the
    // lyric has one.
    if (e->type() == ElementType::LYRICSLINE || e->type() == ElementType::PARTIAL_LYRICSLINE) {
        // The lyric is the line's parent: the line finds it (and lets go of it) through that.
        e->setParent(this);
        m_separator = static_cast<LyricsLine*>(e);
        if (Score* s = score()) {
            s->addUnmanagedSpanner(m_separator);
        }
        return;
    }
    LOGD("Lyrics::add: unknown element %s", e->typeName());
}

void Lyrics::remove(EngravingItem* e)
{
    if (e->type() == ElementType::LYRICSLINE || e->type() == ElementType::PARTIAL_LYRICSLINE) {
        // A line that is not the current separator is ignored.
        if (e == m_separator) {
            m_separator = nullptr;
            // Also off its systems and out of its end chords' spanner lists: whoever
            // deletes the line next must find nothing pointing at it.
            static_cast<LyricsLine*>(e)->removeUnmanaged();
        }
        return;
    }
    LOGD("Lyrics::remove: unknown element %s", e->typeName());
}

void Lyrics::triggerLayout() const
{
    // With a separator, the layout request goes through the line instead of the text.
    if (m_separator) {
        m_separator->triggerLayout();
    } else {
        TextBase::triggerLayout();
    }
}

bool Lyrics::isEditAllowed(EditData& ed) const
{
    using namespace textkeys;
    if (refusedByNoteText(ed, *cursor())) {
        return false;
    }
    const int mods = ed.modifiers;
    // With no modifier, keypad or Shift, these keys are refused for text editing, so typing never
    // inserts them into the syllable.
    if (mods == NoModifier || mods == KeypadModifier || mods == ShiftModifier) {
        switch (ed.key) {
        case Key_Underscore:
        case Key_Minus:
        case Key_Enter:
        case Key_Return:
        case Key_Up:
        case Key_Down:
            return false;
        default:
            break;
        }
    }
    // Backspace at the start of a row is refused as well, so it never joins rows.
    if (ed.key == Key_Backspace && cursorAtRowStart(*cursor())) {
        return false;
    }
    return TextBase::isEditAllowed(ed);
}

void Lyrics::endEdit(EditData& ed)
{
    // An emptied lyric leaves the score at the end of its edit, and one added in the step
    // that is rolled back is freed with it: only a lyric that stays is laid out again.
    const bool wasEdited = ed.element == this;
    TextBase::endEdit(ed);
    if (wasEdited && !ed.element) {
        return;
    }
    triggerLayout();
}

void Lyrics::paste(EditData& ed, const String& txt)
{
    // Text starting with "<" and containing ">" is treated as markup and pasted whole.
    if (txt.startsWith(u"<") && txt.contains(u">")) {
        TextBase::paste(ed, txt);
        return;
    }
    const std::vector<String> words = lyricsSplitWords(txt);
    if (words.empty()) {
        return;
    }

    String insert;
    const String& first = words.front();
    const size_t hyphen = first.indexOf(u'-');
    // Which part of the first word goes in: "la-la lu" gives "la", "lu - la" gives "lu", "_ x"
    // gives nothing (only the selection is deleted), and "lu la" gives "lu".
    if (hyphen != orva::nidx) {
        insert = first.left(hyphen);
    } else if (words.size() > 1 && words[1] == u"-") {
        insert = first;
    } else if (first.startsWith(u'_')) {
        insert = String();
    } else {
        insert = first;
    }

    // "Paste lyrics": one step of the history.
    Score* sc = score();
    UndoStack* stack = sc ? sc->undoStack() : nullptr;
    // A macro is opened only when none is already open; inside a running command, the paste joins
    // that command.
    const bool openHere = stack && !stack->isOpen();
    if (openHere) {
        stack->beginMacro(sc, orva::TranslatableString("undoableAction", "Paste lyrics"));
    }
    deleteSelectedText(ed);
    if (!insert.empty() && sc) {
        // The text is inserted at the edit cursor through undo; without a score, only the
        // selection is deleted.
        sc->undo(new InsertText(cursorFromEditData(ed), insert), &ed);
    }
    if (openHere) {
        stack->endMacro();
    }
}

bool Lyrics::acceptDrop(EditData& ed) const
{
    const EngravingItem* e = ed.dropElement;
    // Plain text items are accepted here in addition to whatever TextBase accepts.
    if (e && e->type() == ElementType::TEXT) {
        return true;
    }
    return TextBase::acceptDrop(ed);
}

EngravingItem* Lyrics::drop(EditData& ed)
{
    EngravingItem* e = ed.dropElement;
    if (!e) {
        return nullptr;
    }
    switch (e->type()) {
    case ElementType::TEXT:
        // The dropped text becomes a child of the lyric and is added through undo.
        e->setParent(this);
        if (score()) {
            score()->undoAddElement(e);
        }
        return e;
    case ElementType::SYMBOL:
    case ElementType::FSYMBOL:
        return TextBase::drop(ed);
    default:
        // Any other dropped item is deleted here and nothing is returned.
        delete e;
        return nullptr;
    }
}

void Score::forAllLyrics(std::function<void(Lyrics*)> f)
{
    // Visits ChordRest segments in score order, every track's element (rests included), and each
    // chord's lyrics in list order.
    for (Segment* s = firstSegment(SegmentType::ChordRest); s; s = s->next1(SegmentType::ChordRest)) {
        for (EngravingItem* e : s->elist()) {
            if (!e || !e->isChordRest()) {
                continue;
            }
            for (Lyrics* l : static_cast<ChordRest*>(e)->lyrics()) {
                f(l);
            }
        }
    }
}
