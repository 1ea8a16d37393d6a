// Typing lyrics: moving the edited syllable to the next note with a hyphen or an extension
// line, to the verse above or below, and into a new verse. These commands open and close
// their steps on the score itself.

#include "notationinteraction.h"
#include "notationinteraction_support.h"

#include <algorithm>

#include "global/log.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/chordrest.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/partiallyricsline.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spannermap.h"
#include "engraving/dom/utils.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::notation;
using namespace tes::engraving;
using orva::PointF;
using orva::TranslatableString;

using tes::notation::interaction::commandName;

namespace {
// Reads the SYLLABIC property as an int and casts it back to the enum; setSyllabic below does the
// reverse.
LyricsSyllabic syllabicOf(const Lyrics* l)
{
    return static_cast<LyricsSyllabic>(l->getProperty(Pid::SYLLABIC).toInt());
}

// The change goes through undoChangeProperty, so each caller in this file runs it between startCmd
// and endCmd, and it is undone with that step.
void setSyllabic(Lyrics* l, LyricsSyllabic s)
{
    l->undoChangeProperty(Pid::SYLLABIC, PropertyValue(static_cast<int>(s)));
}

// A word that goes on after this syllable: single becomes begin, end becomes middle.
void continueWord(Lyrics* l)
{
    // BEGIN and MIDDLE already lead on to a next syllable, so they are left as they are.
    const LyricsSyllabic s = syllabicOf(l);
    if (s == LyricsSyllabic::SINGLE) {
        setSyllabic(l, LyricsSyllabic::BEGIN);
    } else if (s == LyricsSyllabic::END) {
        setSyllabic(l, LyricsSyllabic::MIDDLE);
    }
}

// Null when e is null or not a chord-rest; otherwise whatever the chord-rest holds for that verse
// and placement, which may itself be null.
Lyrics* lyricsOf(const EngravingItem* e, int verse, PlacementV placement)
{
    return e && e->isChordRest() ? static_cast<const ChordRest*>(e)->lyrics(verse, placement) : nullptr;
}

// What a lyric made after the edited one takes from it.
struct LyricsLook {
    track_idx_t track = 0;
    int verse = 0;
    TextStyleType textStyle = TextStyleType::LYRICS_ODD;
    PlacementV placement = PlacementV::BELOW;
    // The flags are copied along with the values, so a placement or font style that was styled on
    // the edited lyric stays styled on the new one.
    PropertyFlags placementFlags = PropertyFlags::STYLED;
    PropertyValue fontStyle;
    PropertyFlags fontStyleFlags = PropertyFlags::STYLED;

    explicit LyricsLook(const Lyrics* l)
        : track(l->track()), verse(l->verse()), textStyle(l->textStyleType()), placement(l->placement()),
        placementFlags(l->propertyFlags(Pid::PLACEMENT)), fontStyle(l->getProperty(Pid::FONT_STYLE)),
        fontStyleFlags(l->propertyFlags(Pid::FONT_STYLE)) {}

    // Makes a lyric on cr with the copied look but does not add it to the score; every caller
    // passes it to undoAddElement inside an open step. The track comes from the edited lyric, not
    // from cr.
    Lyrics* make(ChordRest* cr) const
    {
        Lyrics* l = Factory::createLyrics(cr);
        l->setTrack(track);
        l->setParent(cr);
        l->setVerse(verse);
        l->setTextStyleType(textStyle);
        l->setPlacement(placement);
        l->setPropertyFlags(Pid::PLACEMENT, placementFlags);
        l->setProperty(Pid::FONT_STYLE, fontStyle);
        l->setPropertyFlags(Pid::FONT_STYLE, fontStyleFlags);
        return l;
    }
};

// The line is parented to the root item's dummy rather than to cr. It starts at cr's tick, lasts
// ticks, and starts and ends on cr's track. Callers add it with undoAddElement.
PartialLyricsLine* makePartialLine(ChordRest* cr, bool isEndMelisma, int verse, PlacementV placement, const Fraction& ticks)
{
    PartialLyricsLine* line = Factory::createPartialLyricsLine(cr->score()->rootItem()->dummy());
    line->setIsEndMelisma(isEndMelisma);
    line->setVerse(verse);
    line->setPlacement(placement);
    line->setTick(cr->tick());
    line->setTicks(ticks);
    line->setTrack(cr->track());
    line->setTrack2(cr->track());
    return line;
}

ChordRest* chordRestOfLyrics(const Lyrics* l)
{
    // Null when the lyric has no explicit parent or its parent is not a chord-rest, which makes
    // the commands below return early.
    return l->explicitParent() && l->parentItem()->isChordRest() ? static_cast<ChordRest*>(l->parentItem()) : nullptr;
}
}

Lyrics* NotationInteraction::editedLyrics(const char* warning) const
{
    // Logs the caller's warning and returns null when no element is being edited or the edited one
    // is not a lyric.
    EngravingItem* e = m_editData.element;
    if (!e || !e->isType(ElementType::LYRICS)) {
        LOGW() << warning;
        return nullptr;
    }
    return static_cast<Lyrics*>(e);
}

void NotationInteraction::startEditLyrics(Lyrics* lyrics, bool selectAllText)
{
    Score* s = score();
    // The lyric is selected alone and a full layout is requested before its text edit starts. With
    // selectAllText the whole syllable is selected, so typing replaces it.
    s->select(lyrics, SelectType::SINGLE, 0);
    s->setLayoutAll();
    s->update();
    startEditText(lyrics, PointF());
    if (selectAllText) {
        selectText(SelectTextType::All);
    }
}

void NotationInteraction::navigateToLyrics(MoveDirection direction, bool moveOnly)
{
    // Left becomes true for the first flag and every other direction passes false; the third flag
    // is always false here.
    navigateToLyrics(direction == MoveDirection::Left, moveOnly, false);
}

void NotationInteraction::navigateToLyricsVerse(MoveDirection direction)
{
    Lyrics* l = editedLyrics("nextLyricVerse called with invalid current element");
    ChordRest* cr = l ? chordRestOfLyrics(l) : nullptr;
    if (!cr) {
        return;
    }
    const LyricsLook look(l);
    int verse = l->verse();
    // Up lowers the verse number and stops at verse 0; any other direction raises it and stops at
    // cr's last verse for this placement. Example: with verses 0 to 2 on cr, Down from verse 2
    // returns and the edit stays open.
    if (direction == MoveDirection::Up) {
        if (verse == 0) {
            return;
        }
        --verse;
    } else {
        if (verse >= cr->lastVerse(look.placement)) {
            return;
        }
        ++verse;
    }
    // The current text edit is closed before another lyric is looked up or created.
    endEditText();
    Lyrics* target = cr->lyrics(verse, look.placement);
    // A missing verse is created with the edited lyric's look, text style included, in an undo
    // step of its own; an existing verse is put into editing without any step.
    if (!target) {
        LyricsLook versed = look;
        versed.verse = verse;
        target = versed.make(cr);
        Score* s = score();
        s->startCmd(commandName("Navigate to verse"));
        s->undoAddElement(target);
        s->endCmd(false, false);
    }
    startEditLyrics(target, true);
    showItem(target, -1);
}

void NotationInteraction::addLyricsVerse()
{
    Lyrics* l = editedLyrics("nextLyricVerse called with invalid current element");
    ChordRest* cr = l ? chordRestOfLyrics(l) : nullptr;
    if (!cr) {
        return;
    }
    LyricsLook look(l);
    const int verse = l->verse();
    endEditText();
    look.verse = verse + 1;
    // The text style alternates with the verse: editing verse 0 gives the new verse 1 LYRICS_EVEN,
    // and editing verse 1 gives verse 2 LYRICS_ODD.
    look.textStyle = verse % 2 == 0 ? TextStyleType::LYRICS_EVEN : TextStyleType::LYRICS_ODD;
    Score* s = score();
    s->startCmd(commandName("Add lyrics verse"));
    Lyrics* added = look.make(cr);
    s->undoAddElement(added);
    s->endCmd(false, false);
    // The new lyric is selected and edited directly rather than through startEditLyrics, so no
    // layout is requested here and no text is preselected.
    s->select(added, SelectType::SINGLE, 0);
    startEditText(added, PointF());
}

void NotationInteraction::navigateToNextSyllable()
{
    Lyrics* l = editedLyrics("nextSyllable called with invalid current element");
    ChordRest* cr = l ? chordRestOfLyrics(l) : nullptr;
    Segment* s = cr ? cr->segment() : nullptr;
    if (!s) {
        return;
    }
    Score* sc = score();
    // A jump item before or after cr lets the syllable go on even when no adjacent next chord
    // exists.
    const bool precedingJump = cr->hasPrecedingJumpItem();
    const bool followingJump = cr->hasFollowingJumpItem();
    const LyricsLook look(l);
    const track_idx_t t = look.track;
    // This is the first track of the staff that holds t. If kVoices were 4, track 6 would give 4,
    // and the scan below would look at tracks 4 to 7.
    const track_idx_t staffTrack = t - t % kVoices;
    const int v = look.verse;
    const PlacementV p = look.placement;

    // The next segment with a chord for this syllable: on the same track, or a voice of the
    // staff that already carries the verse.
    Segment* n = s->next1(SegmentType::ChordRest);
    track_idx_t u = t;
    // The scan stops at the first segment with a chord on t itself (u = t), with a chord in any
    // voice of the staff that already has a lyric in this verse and placement (u is that voice),
    // or with a chord in the staff's last voice (u = t). Segments with none of these, including
    // those with rests on t, are passed over; if the scan never stops, n ends null.
    for (; n; n = n->next1(SegmentType::ChordRest)) {
        EngravingItem* e = n->element(t);
        if (e && e->isChord()) {
            u = t;
            break;
        }
        bool found = false;
        for (track_idx_t tr = staffTrack; tr < staffTrack + kVoices; ++tr) {
            EngravingItem* ev = n->element(tr);
            if (ev && ev->isChord() && lyricsOf(ev, v, p)) {
                u = tr;
                found = true;
                break;
            }
        }
        if (found) {
            break;
        }
        EngravingItem* last = n->element(staffTrack + kVoices - 1);
        if (last && last->isChord()) {
            u = t;
            break;
        }
    }
    // A segment counts as next only when segmentsAreAdjacent accepts it as following s. Returning
    // here happens before endEditText, so the edit of l stays open.
    Segment* next = n && segmentsAreAdjacent(s, n) ? n : nullptr;
    if (!precedingJump && !followingJump && !next) {
        return;
    }

    PartialLyricsLine* dash = findPrevPartialLyricsLineDash(l);
    // An empty syllable leaves the score when its edit ends, and takes its dash with it.
    const bool lEmpty = l->plainText().empty();
    if (lEmpty) {
        dash = nullptr;
    }
    endEditText();

    // The search starts at s itself, so from is usually the edited lyric. When l was empty and
    // left the score, it takes a lyric of the same verse on an earlier segment, stepping back only
    // while segmentsAreAdjacent(prev, s) holds; from stays null if none is found.
    Lyrics* from = nullptr;
    for (Segment* seg = s; seg && !from;) {
        from = lyricsOf(seg->element(t), v, p);
        Segment* prev = seg->prev1(SegmentType::ChordRest);
        seg = prev && segmentsAreAdjacent(prev, s) ? prev : nullptr;
    }

    // Without a next chord, only a jump can carry the syllable on.
    if (!next) {
        sc->startCmd(commandName("Navigate to next syllable"));
        // Before a following jump, the previous syllable is set to continue and its melisma length
        // is cleared; no lyric is put into editing afterwards.
        if (from && followingJump) {
            continueWord(from);
            from->undoChangeProperty(Pid::TICKS_F, PropertyValue(Fraction(0, 1)));
            sc->setLayoutAll();
            sc->endCmd(false, false);
            return;
        }
        // After a preceding jump, the empty navigation step is closed. A separate step then adds a
        // zero-length dash line and an END syllable on cr, and that syllable is put into editing.
        if (precedingJump) {
            sc->endCmd(false, false);
            sc->startCmd(commandName("Add partial lyrics dash"));
            sc->undoAddElement(makePartialLine(cr, false, v, p, Fraction(0, 1)));
            Lyrics* created = look.make(cr);
            created->setSyllabic(LyricsSyllabic::END);
            sc->undoAddElement(created);
            sc->endCmd(false, false);
            startEditLyrics(created, true);
            showItem(created, -1);
            return;
        }
        // Nothing to hyphenate into: the step opened above must not stay open.
        sc->endCmd(true, false);
        return;
    }

    sc->startCmd(commandName("Navigate to next syllable"));
    // el is the item on the track the scan chose. If that track holds nothing, the open step is
    // closed with true, as above.
    EngravingItem* el = next->element(u);
    if (!el) {
        sc->endCmd(true, false);
        return;
    }
    Lyrics* to = lyricsOf(el, v, p);
    // With no lyric on u, the other voices of the staff are tried in track order. The first lyric
    // found wins, and el moves to its chord.
    if (!to) {
        for (track_idx_t tr = staffTrack; tr < staffTrack + kVoices && !to; ++tr) {
            if (tr == t) {
                continue;
            }
            EngravingItem* ev = next->element(tr);
            if (Lyrics* found = lyricsOf(ev, v, p)) {
                to = found;
                el = ev;
            }
        }
    }
    // With nothing before the jump to continue, an existing next syllable is ignored and a new one
    // is made below.
    if (!from && precedingJump) {
        to = nullptr;
    }
    // Without a target lyric, the new syllable goes on track t of the next segment.
    if (!to) {
        el = next->element(t);
    }
    if (!el || !el->isChordRest()) {
        sc->endCmd(true, false);
        return;
    }
    // At a measure boundary after a measure that ends in a jump, from is dropped when
    // findPreviousRepeatMeasures gives a non-empty list for el's measure that lacks from's
    // measure. The word is then not continued over that jump.
    if (from && el->findMeasure() != from->measure()) {
        Measure* fromMeasure = from->measure();
        ChordRest* lastCr = fromMeasure ? fromMeasure->lastChordRest(t) : nullptr;
        if (lastCr && lastCr->hasFollowingJumpItem()) {
            const std::vector<Measure*> repeats = findPreviousRepeatMeasures(el->findMeasure());
            if (!repeats.empty() && std::find(repeats.begin(), repeats.end(), fromMeasure) == repeats.end()) {
                from = nullptr;
            }
        }
    }
    // A new dash line is needed only after a preceding jump, and only when l had no dash before
    // it.
    const bool makeDash = precedingJump && !dash;

    // A next syllable that exists is edited as it is; a new one is made only where there is
    // none, so that the lyric put into editing is always one of the score.
    Lyrics* created = nullptr;
    if (!to) {
        // The new END syllable goes on cr itself when a dash is made and the edited syllable was
        // empty and removed; otherwise it goes on el.
        ChordRest* host = makeDash && lEmpty ? cr : static_cast<ChordRest*>(el);
        created = look.make(host);
        created->setSyllabic(LyricsSyllabic::END);
    } else if (!precedingJump) {
        const LyricsSyllabic ts = syllabicOf(to);
        if (ts == LyricsSyllabic::SINGLE) {
            setSyllabic(to, LyricsSyllabic::END);
        } else if (ts == LyricsSyllabic::BEGIN) {
            setSyllabic(to, LyricsSyllabic::MIDDLE);
        }
    }
    // Only one of three changes is made: from continues with its melisma length cleared, a new
    // dash is added at cr, or the dash found earlier is stretched to el.
    if (from) {
        continueWord(from);
        from->undoChangeProperty(Pid::TICKS_F, PropertyValue(Fraction(0, 1)));
    } else if (makeDash) {
        sc->undoAddElement(makePartialLine(cr, false, v, p, Fraction(0, 1)));
    } else if (dash) {
        // The dash's end moves by the gap to el's tick. With tick2 at 1920 and el at 2400, the end
        // moves by 480.
        dash->undoMoveEnd(el->tick() - dash->tick2());
        sc->undoAddElement(dash);
        dash->triggerLayout();
    }
    // The new syllable is added last, in the same step as the changes above, so a single undo
    // removes them together.
    if (created) {
        sc->undoAddElement(created);
    }
    sc->endCmd(false, false);
    Lyrics* target = created ? created : to;
    startEditLyrics(target, true);
    showItem(target, -1);
}

// Where an extension line from endTick on track t ends: at the next chord-rest of the track
// when it starts no later than the chord ends, else at the first segment after the chord.
Fraction NotationInteraction::melismaEndTick(Segment* start, track_idx_t t, const Fraction& endTick) const
{
    Score* s = score();
    // With no start segment, the line runs to the score's end.
    if (!start) {
        return s->endTick();
    }
    EngravingItem* e = start->element(t);
    // When start is not at endTick or holds no chord on t, the line ends at start.
    if (start->tick() != endTick || !e || !e->isChord()) {
        return start->tick();
    }
    const ChordRest* chord = static_cast<ChordRest*>(e);
    // Example: a chord at 960 lasting 480 ends at 1440. A next chord-rest on t at 1440 is the end;
    // one at 1920 is too late, and the scan below takes the first segment at or after 1440.
    const Fraction chordEnd = chord->tick() + chord->actualTicks();
    Segment* nextOnTrack = start->nextCR(t, false);
    if (nextOnTrack && nextOnTrack->tick() <= chordEnd) {
        return nextOnTrack->tick();
    }
    // This scan passes orva::nidx instead of t. If no segment reaches chordEnd, the score's end is
    // used.
    for (Segment* seg = start->nextCR(orva::nidx, false); seg; seg = seg->nextCR(orva::nidx, false)) {
        if (seg->tick() >= chordEnd) {
            return seg->tick();
        }
    }
    return s->endTick();
}

void NotationInteraction::addMelisma()
{
    Lyrics* l = editedLyrics("addMelisma called with invalid current element");
    ChordRest* cr = l ? chordRestOfLyrics(l) : nullptr;
    Segment* s = cr ? cr->segment() : nullptr;
    if (!s) {
        return;
    }
    Score* sc = score();
    const bool precedingJump = cr->hasPrecedingJumpItem();
    const LyricsLook look(l);
    const track_idx_t t = look.track;
    const int v = look.verse;
    const PlacementV p = look.placement;
    // endTick is the edited chord-rest's tick, read before the edit ends; the extension lengths
    // below are measured up to it.
    const Fraction endTick = s->tick();
    endEditText();

    // Rests and empty tracks are skipped, because only a chord on t can receive the next syllable.
    // It counts only when segmentsAreAdjacent accepts it.
    Segment* n = s->next1(SegmentType::ChordRest);
    while (n && !(n->element(t) && n->element(t)->isChord())) {
        n = n->next1(SegmentType::ChordRest);
    }
    Segment* next = n && segmentsAreAdjacent(s, n) ? n : nullptr;

    // The syllable (or the extension line over a repeat) this melisma continues.
    Lyrics* from = nullptr;
    PartialLyricsLine* line = nullptr;
    // The walk goes back from s while segments stay adjacent to s, and a rest on t ends it. A
    // chord with a lyric in this verse and placement gives from. Otherwise, an end-melisma partial
    // line on cr's staff with the same verse and placement that overlaps the chord's ticks gives
    // line.
    for (Segment* seg = s; seg && segmentsAreAdjacent(seg, s);) {
        EngravingItem* e = seg->element(t);
        if (e && !e->isChord()) {
            break;
        }
        if (e) {
            if ((from = lyricsOf(e, v, p))) {
                break;
            }
            const ChordRest* c = static_cast<ChordRest*>(e);
            const int st = c->tick().ticks();
            for (const auto& iv : sc->spannerMap().findOverlapping(st, (c->tick() + c->actualTicks()).ticks())) {
                Spanner* sp = iv.value;
                if (sp->isType(ElementType::PARTIAL_LYRICSLINE) && sp->staffIdx() == cr->staffIdx()) {
                    auto* pl = static_cast<PartialLyricsLine*>(sp);
                    if (pl->isEndMelisma() && pl->verse() == v && pl->placement() == p) {
                        line = pl;
                        break;
                    }
                }
            }
            if (line) {
                break;
            }
        }
        seg = seg->prev1(SegmentType::ChordRest);
    }

    if (next && from == l) {
        sc->startCmd(commandName("Enter lyrics extension line"));
        // When the edited lyric itself is continued, it first gets TEMP_MELISMA_TICKS in a step of
        // its own, before the step that handles the next syllable.
        l->undoChangeProperty(Pid::TICKS_F, PropertyValue(Lyrics::TEMP_MELISMA_TICKS));
        sc->setLayoutAll();
        sc->endCmd(false, false);
    }

    // An extension ends the word: BEGIN and MIDDLE become END, while SINGLE and END stay.
    auto endWord = [](Lyrics* lyr) {
        const LyricsSyllabic syl = syllabicOf(lyr);
        if (syl == LyricsSyllabic::BEGIN || syl == LyricsSyllabic::MIDDLE) {
            setSyllabic(lyr, LyricsSyllabic::END);
        }
    };

    if (next) {
        // el is not null here, since next was chosen for having a chord on t.
        EngravingItem* el = next->element(t);
        if (from && el->findMeasure() != from->measure()) {
            Measure* fromMeasure = from->measure();
            ChordRest* lastCr = fromMeasure ? fromMeasure->lastChordRest(t) : nullptr;
            if (lastCr && lastCr->hasFollowingJumpItem()) {
                const std::vector<Measure*> repeats = findPreviousRepeatMeasures(el->findMeasure());
                if (!repeats.empty() && std::find(repeats.begin(), repeats.end(), fromMeasure) == repeats.end()) {
                    from = nullptr;
                }
            }
        }
        sc->startCmd(commandName("Enter lyrics extension line"));
        Lyrics* to = lyricsOf(el, v, p);
        Lyrics* created = nullptr;
        // The syllable after a melisma starts a word, so END becomes SINGLE and MIDDLE becomes
        // BEGIN.
        if (to) {
            const LyricsSyllabic ts = syllabicOf(to);
            if (ts == LyricsSyllabic::END) {
                setSyllabic(to, LyricsSyllabic::SINGLE);
            } else if (ts == LyricsSyllabic::MIDDLE) {
                setSyllabic(to, LyricsSyllabic::BEGIN);
            }
        } else {
            LyricsLook single = look;
            // An even verse number gets LYRICS_ODD: verse 0 gives LYRICS_ODD and verse 1 gives
            // LYRICS_EVEN. This matches the style addLyricsVerse gives each verse.
            single.textStyle = v % 2 == 0 ? TextStyleType::LYRICS_ODD : TextStyleType::LYRICS_EVEN;
            created = single.make(static_cast<ChordRest*>(el));
            created->setSyllabic(LyricsSyllabic::SINGLE);
        }
        if (from) {
            endWord(from);
            // from's melisma runs up to endTick: a syllable at 480 with endTick 1440 gets TICKS_F
            // 960. When from is l itself, its tick equals endTick, and the temporary length set
            // above stays.
            if (from->tick() < endTick) {
                from->undoChangeProperty(Pid::TICKS_F, PropertyValue(endTick - from->tick()));
            }
        } else if (!line && precedingJump) {
            sc->undoAddElement(makePartialLine(cr, true, v, p, cr->ticks()));
        } else if (line) {
            // An existing line is stretched so that its tick plus ticks reaches melismaEndTick.
            const Fraction end = melismaEndTick(s, t, endTick);
            line->undoMoveEnd(end - (line->tick() + line->ticks()));
            line->triggerLayout();
        }
        sc->endCmd(false, false);
        // The created syllable goes in a second step, after the extension changes are closed.
        sc->startCmd(commandName("Enter lyrics extension line"));
        if (created) {
            sc->undoAddElement(created);
        }
        sc->endCmd(false, false);
        Lyrics* target = created ? created : to;
        sc->select(target, SelectType::SINGLE, 0);
        startEditText(target, PointF());
        selectText(SelectTextType::All);
        return;
    }

    // With no next chord, only from and line are changed and the edit does not restart; from is
    // selected instead.
    sc->startCmd(commandName("Enter lyrics extension line"));
    if (from) {
        endWord(from);
        const bool endsMeasureBeforeJump = cr->tick() + cr->actualTicks() == cr->measure()->endTick()
                                           && cr->hasFollowingJumpItem();
        // d is 0 when from is l. If the chord also ends its measure before a jump, TICKS_F is
        // raised to TEMP_MELISMA_TICKS, which is the floor for any d below it.
        if (from->tick() < endTick || endsMeasureBeforeJump) {
            const Fraction d = endTick - from->tick();
            from->undoChangeProperty(Pid::TICKS_F,
                                     PropertyValue(d < Lyrics::TEMP_MELISMA_TICKS ? Lyrics::TEMP_MELISMA_TICKS : d));
        }
    }
    if (!line && precedingJump) {
        sc->undoAddElement(makePartialLine(cr, true, v, p, cr->ticks()));
    } else if (line) {
        const Fraction end = melismaEndTick(s, t, endTick);
        line->undoMoveEnd(end - (line->tick() + line->ticks()));
    }
    if (from) {
        sc->select(from, SelectType::SINGLE, 0);
    }
    sc->setLayoutAll();
    sc->endCmd(false, false);
}
