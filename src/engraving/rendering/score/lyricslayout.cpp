// Lyrics: each syllable placed under (or over) its chord, the hyphens between syllables of a
// word (called dashes in the code) and the melisma lines after a word's last syllable laid out
// per system, and every verse of a staff set on one line, clear of the notes.
// After computeVerticalPositions every verse of a system's staves is on its own line.

#include "lyricslayout.h"

#include <algorithm>
#include <cmath>

#include "global/log.h"
#include "global/types/char.h"

#include "draw/types/fontmetrics.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/chordrest.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/lyricsline.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/measurebase.h"
#include "engraving/dom/note.h"
#include "engraving/dom/partiallyricsline.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/system.h"
#include "engraving/dom/textblock.h"
#include "engraving/dom/utils.h"
#include "engraving/editing/undo.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/style/style.h"
#include "engraving/rendering/layoutground.h"

#include "textlayout.h"
#include "tlayout_lines.h"
#include "layoutcontext.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::PointF;

namespace lyricslayout_detail {
// A melisma line short of its minimum length by less than this (staff spaces) still counts as
// long enough, so rounding does not drop it.
constexpr double kMelismaLengthTolerance = 0.05;

//! The placeholder length of a melisma that ends on its own syllable and runs to the next
//! note; compared unreduced.
bool isPlaceholder(const Fraction& f)
{
    // Numerator and denominator are checked as stored, so only a fraction held as exactly this
    // pair matches; createOrRemoveLyricsLine also uses this value as the default length of a line.
    return f.numerator() == 1 && f.denominator() == 1920;
}


//! Page x of an item relative to its system.
double systemX(const EngravingItem* item, const System* system)
{
    // With no system the item's page x is used as is; the difference passes through finiteOrZero,
    // and every x computed below from it goes through the same call.
    return rendering::finiteOrZero(item->pageX() - (system ? system->pageX() : 0.0));
}

ChordRest* chordRestOf(EngravingItem* e)
{
    // Null for a null item or one that is not a chord-rest, so callers can pass a line's start or
    // end element of any type.
    return e && e->isChordRest() ? static_cast<ChordRest*>(e) : nullptr;
}

Lyrics* lyricOfVerse(const ChordRest* cr, int verse)
{
    if (!cr) {
        return nullptr;
    }
    // Returns the first syllable of the asked verse and skips null entries; a null chord-rest or
    // no match gives null.
    for (Lyrics* l : cr->lyrics()) {
        if (l && l->verse() == verse) {
            return l;
        }
    }
    return nullptr;
}

//! The last chord of the track before s, walking back over chord-rest segments but not past
//! the lyric's own segment; null when there is none.
Segment* lastChordBefore(Segment* s, Segment* own, track_idx_t track)
{
    // The own segment is tested for a chord before the loop stops there, so it can come back as
    // the result; the caller treats that the same as finding nothing.
    for (Segment* p = s ? s->prev1(SegmentType::ChordRest) : nullptr; p; p = p->prev1(SegmentType::ChordRest)) {
        const EngravingItem* e = p->element(track);
        if (e && e->isChord()) {
            return p;
        }
        if (p == own) {
            break;
        }
    }
    return nullptr;
}

//! The height of a segment's text rows: its own lyric's, else that of a syllable of its verse.
double lineSpacing(const LyricsLineSegment* seg, const LyricsLayout::LyricsVerse& verse)
{
    // Fallback order: the segment's own syllable, then the first syllable of its verse after the
    // line's end element, then the first syllable collected for the verse, else zero.
    if (const Lyrics* l = seg->lyrics()) {
        return l->lineSpacing();
    }
    const LyricsLine* line = seg->lyricsLine();
    if (line) {
        if (const Lyrics* l = LyricsLayout::findNextLyrics(chordRestOf(line->endElement()), seg->verse())) {
            return l->lineSpacing();
        }
    }
    return verse.lyrics.empty() ? 0.0 : verse.lyrics.front()->lineSpacing();
}

//! How far a segment's stroke sits from its syllables' base line. A melisma keeps the item's own
//! shift (half its line width); dashes rise by a share of the lyric font's x-height, which only
//! layout can measure.
double baseLineShift(const LyricsLineSegment* seg, const LyricsLayout::LyricsVerse& verse)
{
    // A segment with no line, or a melisma line, keeps its own shift; a dash looks for a syllable
    // in the same order as lineSpacing and falls back to its own shift if none is found.
    const LyricsLine* line = seg->lyricsLine();
    if (!line || line->isEndMelisma()) {
        return seg->baseLineShift();
    }
    const Lyrics* l = seg->lyrics();
    if (!l) {
        l = LyricsLayout::findNextLyrics(chordRestOf(line->endElement()), seg->verse());
    }
    if (!l && !verse.lyrics.empty()) {
        l = verse.lyrics.front();
    }
    if (!l) {
        return seg->baseLineShift();
    }
    // Example: a ratio of 0.5 and an x-height of 1.2 give -0.6, which lifts the dash toward the
    // middle of the lowercase letters.
    const double ratio = seg->style().value(Sid::lyricsDashYposRatio).toReal();
    return -ratio * l->fontMetrics().xHeight();
}

bool takesPart(const Lyrics* l)
{
    // Only syllables that are visible, autoplaced and actually drawn enter a verse's skyline or
    // the staff skyline.
    return l->visible() && l->autoplace() && !l->ldata()->isSkipDraw();
}

Shape syllableShape(const Lyrics* l, const System* system)
{
    // The high-resolution shape is moved into system-relative x and staff-relative y, the same
    // frame as the staff skylines it is measured against.
    return l->ldata()->highResShape.translated(PointF(systemX(l, system), l->yRelativeToStaff()));
}
}

// ---------------------------------------------------------------------------
// Syllables
// ---------------------------------------------------------------------------

void LyricsLayout::layout(Lyrics* item, LayoutContext& ctx)
{
    // A syllable with no parent or chord-rest gets only the basic text layout at the origin: no
    // line is created and no alignment is applied.
    ChordRest* cr = item->chordRest();
    if (!item->explicitParent() || !cr) {
        item->mutldata()->setPos(PointF());
        TextLayout::layoutBaseTextBase1(item, ctx);
        return;
    }

    // A leading verse number and trailing punctuation do not count in the alignment.
    const bool alignNumber = ctx.conf().styleB(Sid::lyricsAlignVerseNumber);
    // The text is read only when verse-number alignment is on; otherwise leadSize and trailSize
    // stay zero and no alignment widths are measured.
    const orva::String text = alignNumber ? item->plainText() : orva::String();
    size_t leadSize = 0;
    size_t trailSize = 0;
    bool numbered = false;
    if (alignNumber) {
        // first and last start at text.size(), which means that no letter has been found yet.
        size_t first = text.size();
        size_t last = text.size();
        for (size_t i = 0; i < text.size(); ++i) {
            if (orva::Char::isLetter(text.at(i))) {
                if (first == text.size()) {
                    first = i;
                }
                last = i;
            }
        }
        // Example: "1. love," has letters at indices 3 to 6 of 8 characters, so leadSize is 3 and
        // trailSize is 8 - 6 - 1 = 1. Text with no letters keeps both at zero.
        if (first < text.size()) {
            leadSize = first;
            trailSize = text.size() - last - 1;
        }
        // A numbered syllable needs some leading characters that start with a digit; text.at(0) is
        // reached only when leadSize > 0, so the text is not empty.
        numbered = leadSize > 0 && orva::Char::isDigit(text.at(0));
    }

    // Must run before the position is chosen, because that choice reads item->separator(), which
    // this call creates, updates or deletes.
    createOrRemoveLyricsLine(item, ctx);

    // Only a position still taken from the style is replaced; a position set by the user stays as
    // it is.
    if (item->isStyled(Pid::POSITION)) {
        AlignH pos = item->propertyDefault(Pid::POSITION).value<AlignH>();
        // Numbered and melisma syllables are centred when the style asks for centred dashed
        // syllables and the separator is absent or a dash line; otherwise they take the style's
        // melisma alignment.
        if (numbered || item->isMelisma()) {
            const LyricsLine* sep = item->separator();
            if (ctx.conf().styleB(Sid::lyricsCenterDashedSyllables) && (!sep || !sep->isEndMelisma())) {
                pos = AlignH::HCENTER;
            } else {
                pos = ctx.conf().style().value(Sid::lyricsMelismaAlign).value<Align>().horizontal;
            }
        }
        item->setPosition(pos);
    }

    // The syllable's x starts from the default offset minus the chord-rest's x, and the alignment
    // widths measured below are then taken off it.
    const double d = item->propertyDefault(Pid::OFFSET).value<PointF>().x();
    const double c = cr->x();

    // The text is laid out first so its blocks exist for measuring; the high-resolution shape
    // built here is the one the skylines use later.
    TextLayout::layoutBaseTextBase1(item, ctx);
    TextLayout::computeTextHighResShape(item, item->mutldata());

    double lw = 0.0;
    double f = 0.0;
    // lw is the width of the leading characters and f is the leading width minus the trailing
    // width, both read from the first text block.
    if (alignNumber && (leadSize > 0 || trailSize > 0)) {
        const TextBase::LayoutData* ld = item->ldata();
        bool hasBlocks = true;
        // If there are no blocks, both widths stay zero and the syllable is placed without the
        // number correction.
        ON_ASSERT_FAILED(ld->blocks.size() != 0) {
            hasBlocks = false;
        }
        if (hasBlocks) {
            const TextBlock& block = ld->blocks.front();
            const orva::RectF box = block.shape().bbox();
            lw = block.xpos(leadSize, item) - box.left();
            const double tw = box.right() - block.xpos(text.size() - trailSize, item);
            f = lw - tw;
        }
    }

    // Example: a lead of 4 and a trail of 1 give f = 3. Centred text moves left by 1.5,
    // left-aligned text moves left by 4 so its letters start at the anchor, and right-aligned text
    // does not move.
    double x = d - c;
    switch (item->position()) {
    case AlignH::HCENTER: x -= 0.5 * f;
        break;
    case AlignH::RIGHT: break;
    default: x -= lw;
        break;
    }
    item->mutldata()->setPosX(rendering::finiteOrZero(x));

    // A syllable with a duration marks the chord-rest at its end tick on its own track as a
    // melisma end; if there is no chord-rest there, nothing is marked.
    if (item->ticks().numerator() != 0) {
        if (ChordRest* end = ctx.mutDom().findCR(item->endTick(), item->track())) {
            end->setMelismaEnd(true);
        }
    }
}

void LyricsLayout::createOrRemoveLyricsLine(Lyrics* item, LayoutContext& ctx)
{
    // Stale segments are dropped first, before the line is updated or removed below.
    if (item->needRemoveInvalidSegments()) {
        item->removeInvalidSegments();
    }

    ChordRest* cr = item->chordRest();
    Segment* own = cr ? cr->segment() : nullptr;
    Score* score = item->score();
    // A syllable without a duration keeps this default length, the same value that isPlaceholder
    // tests.
    Fraction len(1, 1920);

    if (item->ticks().numerator() != 0 && own && score) {
        const track_idx_t track = item->track();
        const Fraction t0 = own->tick();
        const Fraction ticks = item->ticks();
        // For a placeholder length the target is the syllable's own tick, so the walk below stops
        // at its own segment; otherwise the target is the stored end tick.
        const Fraction e = lyricslayout_detail::isPlaceholder(ticks) ? t0 : item->endTick();

        Segment* s = own;
        // The walk goes to the first chord-rest segment of the track at or past the target;
        // running off the end falls back to the score's last segment.
        while (s && s->tick() < e) {
            s = s->nextCR(track);
        }
        if (!s) {
            s = score->lastSegment();
        }

        Segment* endSeg = nullptr;
        const EngravingItem* atS = s ? s->element(track) : nullptr;
        // When the walk lands exactly on a chord, endSeg becomes the next chord-rest segment of
        // the track after that chord, in both branches, or null at the end of the score.
        if (s && s->tick() == e && atS && atS->isChord()) {
            const Chord* chord = static_cast<const Chord*>(atS);
            const Fraction chordEnd = chord->tick() + chord->actualTicks();
            Segment* next = s->nextCR(track);
            if (next && next->tick() <= chordEnd) {
                endSeg = next;
            } else {
                for (endSeg = next; endSeg && endSeg->tick() < chordEnd; endSeg = endSeg->nextCR(track)) {
                }
            }
        } else if (s) {
            // The stored end falls between chords of the track: cut back, with undo.
            Segment* lastChord = lyricslayout_detail::lastChordBefore(s, own, track);
            // A chord between the syllable and the landing point shortens the stored duration to
            // reach it, through undo, and the line then ends at the segment after that chord.
            if (lastChord && lastChord != own) {
                item->undoChangeProperty(Pid::TICKS_F, lastChord->tick() - t0);
                endSeg = lastChord->nextCR(track);
            } else {
                // Otherwise the duration is set to reach s only if s is not past the target and
                // the next segment holds a chord; if not, it becomes zero. needsLine below reads
                // the changed duration.
                Segment* next = s->nextCR(track);
                const EngravingItem* n = next ? next->element(track) : nullptr;
                if (n && n->isChord() && !(s->tick() > e)) {
                    item->undoChangeProperty(Pid::TICKS_F, s->tick() - t0);
                } else {
                    item->undoChangeProperty(Pid::TICKS_F, Fraction(0, 1));
                }
                endSeg = next;
            }
        }
        len = (endSeg ? endSeg->tick() : score->endTick()) - t0;
    }

    // A duration means a melisma line; a BEGIN or MIDDLE syllable needs a dash line to the next
    // syllable of the word. Any other syllable loses its line.
    const bool needsLine = item->ticks().numerator() != 0 || item->syllabic() == LyricsSyllabic::BEGIN
                           || item->syllabic() == LyricsSyllabic::MIDDLE;
    if (needsLine) {
        LyricsLine* line = item->separator();
        // The line is made once, on the dummy parent, then attached to the syllable and registered
        // as an unmanaged spanner; later layouts only refresh it.
        if (!line) {
            line = Factory::createLyricsLine(ctx.dom().dummyParent());
            line->setTick(cr ? cr->tick() : item->tick());
            line->setVisible(item->visible());
            line->setParent(item);
            item->add(line);
            ctx.mutDom().addUnmanagedSpanner(line);
        }
        // Tick, length and tracks are reset on every layout, so the line follows edits to the
        // syllable. layout(LyricsLine) later moves track2 to the next syllable's track.
        line->setParent(item);
        line->setTick(cr ? cr->tick() : item->tick());
        line->setTicks(len);
        line->setTrack(item->track());
        line->setTrack2(item->track());
        line->styleChanged();
    } else if (LyricsLine* line = item->separator()) {
        // The chords at its ends list the line: they must not keep a deleted one.
        if (EngravingItem* s = line->startElement(); s && s->isChord()) {
            static_cast<Chord*>(s)->startingSpanners().erase(line);
        }
        if (EngravingItem* e = line->endElement(); e && e->isChord()) {
            static_cast<Chord*>(e)->endingSpanners().erase(line);
        }
        // The ends are cleared before the line is unregistered and taken off the syllable.
        line->setStartElement(nullptr);
        line->setEndElement(nullptr);
        line->removeUnmanaged();
        item->remove(line);
        // Inside a command the systems may still list the line's segments until it ends.
        const UndoStack* stack = score ? score->undoStack() : nullptr;
        if (stack && stack->isOpen()) {
            line->deleteLater();
        } else {
            delete line;
        }
    }
}

// ---------------------------------------------------------------------------
// Lines and their segments
// ---------------------------------------------------------------------------

void LyricsLayout::layout(LyricsLine* item, LayoutContext&)
{
    // A melisma line keeps the tick2 that comes from its length; this finds the next syllable for
    // dash lines only.
    if (item->isEndMelisma()) {
        return;
    }
    const Lyrics* lyric = item->lyrics();
    if (!lyric) {
        return;
    }
    const ChordRest* lyricCR = lyric->chordRest();
    // The following syllable found by searchNextLyrics for the same staff, verse and placement
    // becomes the line's next lyric, and the line's second track follows it.
    Lyrics* next = searchNextLyrics(lyricCR ? lyricCR->segment() : nullptr, item->staffIdx(), lyric->verse(), lyric->placement());
    item->setNextLyrics(next);
    item->setTrack2(next ? next->track() : item->track());

    // With no next syllable, the end stays at the line's own tick, which gives a zero-length line,
    // unless the syllable's measure ends at a chord-rest before a jump.
    Fraction end = item->tick();
    if (next) {
        end = next->tick();
    } else if (const ChordRest* cr = lyric->chordRest()) {
        const Measure* m = cr->measure();
        const Segment* last = m ? m->last(SegmentType::ChordRest) : nullptr;
        if (last && !last->empty()) {
            const ChordRest* lastCR = nullptr;
            // The first chord-rest across the tracks of the measure's last chord-rest segment
            // decides whether a jump follows.
            for (track_idx_t t = 0; t < last->elist().size() && !lastCR; ++t) {
                lastCR = lyricslayout_detail::chordRestOf(last->element(t));
            }
            if (lastCR && lastCR->hasFollowingJumpItem()) {
                end = lastCR->tick();
            }
        }
    }
    item->setTick2(end);
}

SpannerSegment* LyricsLayout::layoutSystem(LyricsLine* line, System* system, LayoutContext& ctx)
{
    // A partial line has no syllable of its own; any other line without one makes no segment.
    const bool partial = line->type() == ElementType::PARTIAL_LYRICSLINE;
    if (!partial && !line->lyrics()) {
        return nullptr;
    }
    const Measure* firstMeasure = system->firstMeasure();
    const Measure* lastMeasure = system->lastMeasure();
    if (!firstMeasure || !lastMeasure) {
        return nullptr;
    }
    const Fraction stick = firstMeasure->tick();
    const Fraction etick = lastMeasure->endTick();

    SpannerSegmentType type = SpannerSegmentType::SINGLE;
    // Example: a line from 1920 to 7680 in a system covering 3840 to 5760 began earlier and runs
    // past the end, so it gets a MIDDLE segment; if it ended by 5760, it would get an END segment.
    if (line->tick() < stick) {
        type = etick < line->tick2() ? SpannerSegmentType::MIDDLE : SpannerSegmentType::END;
    } else {
        // A line that starts in this system has its next syllable and end recomputed first; a
        // melisma of zero length gets no segment, and the start and end elements are found again
        // from the new ticks.
        layout(line, ctx);
        if (line->isEndMelisma() && line->ticks().numerator() == 0) {
            return nullptr;
        }
        line->computeStartElement();
        line->computeEndElement();
        type = etick < line->tick2() ? SpannerSegmentType::BEGIN : SpannerSegmentType::SINGLE;
    }

    // The lambda makes a new line segment parented to the given system.
    SpannerSegment* seg = TLayout::getNextLayoutSystemSegment(line, system, [line](System* parent) -> SpannerSegment* {
        return line->createLineSegment(parent);
    });
    if (!seg) {
        return nullptr;
    }
    // The type is set before the segment layout because the start and end x read whether the
    // segment is a begin, middle or end one.
    seg->setSpannerSegmentType(type);
    layout(static_cast<LyricsLineSegment*>(seg), ctx);
    return seg;
}

void LyricsLayout::layout(LyricsLineSegment* item, LayoutContext&)
{
    LyricsLineSegment::LayoutData* ld = item->mutldata();
    // Each pass starts with no strokes, so the early returns in the dash layout leave the segment
    // empty.
    ld->lines.clear();
    const LyricsLine* line = item->lyricsLine();
    if (!line) {
        return;
    }
    if (line->isEndMelisma()) {
        layoutMelismaLine(item);
    } else {
        layoutDashes(item);
    }
    // Example: a line width of 0.1 and pos2 of (20, 0) give the rect (0, -0.1, 20, 0.2); that
    // single rect is also the whole shape.
    const double t = item->lineWidth();
    const orva::RectF r(0.0, -t, item->pos2().x(), 2 * t + item->pos2().y());
    ld->setBbox(r);
    Shape shape;
    shape.add(r, item);
    ld->setShape(shape);
}

double LyricsLayout::lyricsLineStartX(const LyricsLineSegment* item)
{
    const LyricsLine* line = item->lyricsLine();
    const System* system = item->system();
    const auto dashStart = static_cast<LyricsDashSystemStart>(item->style().value(Sid::lyricsDashPosAtStartOfSystem).toInt());
    // The flag passed to firstNoteRestSegmentX is true except for dash lines when the system-start
    // setting is UNDER_FIRST_NOTE.
    const bool leading = dashStart == LyricsDashSystemStart::UNDER_FIRST_NOTE ? line->isEndMelisma() : true;
    // Continuation segments start at the system's first note or rest segment.
    if (item->isMiddleType() || item->isEndType()) {
        return system ? system->firstNoteRestSegmentX(leading) : 0.0;
    }
    // A partial segment starts at the first note or rest segment of the measure where its line
    // starts.
    if (item->type() == ElementType::PARTIAL_LYRICSLINE_SEGMENT) {
        const Measure* m = line->findStartMeasure();
        return m ? m->firstNoteRestSegmentX(leading) : 0.0;
    }
    const Lyrics* lyric = line->lyrics();
    if (!lyric) {
        return 0.0;
    }
    // Example: a syllable at system x 30 with a bbox right edge of 12 and a pad of 1 gives a start
    // at 43.
    const double pad = item->style().valueMM(line->isEndMelisma() ? Sid::lyricsMelismaPad : Sid::lyricsDashPad);
    return rendering::finiteOrZero(lyricslayout_detail::systemX(lyric, system) + lyric->ldata()->bbox().right() + pad);
}

double LyricsLayout::lyricsLineEndX(const LyricsLineSegment* item, const Lyrics* next)
{
    const LyricsLine* line = item->lyricsLine();
    const System* system = item->system();
    if (!line || !system) {
        return 0.0;
    }
    const bool partial = item->type() == ElementType::PARTIAL_LYRICSLINE_SEGMENT;
    const bool melisma = line->isEndMelisma();
    const ChordRest* endCR = lyricslayout_detail::chordRestOf(line->endElement());
    const double dashPad = item->style().valueMM(Sid::lyricsDashPad);

    // A dash line with no next syllable, that is not partial and does not end before a jump, gets
    // no end and returns zero.
    if (!melisma && !next && !partial && !(endCR && endCR->hasFollowingJumpItem())) {
        return 0.0;
    }
    const Measure* lastMeasure = system->lastMeasure();
    const bool endsAtSystemEnd = !melisma && lastMeasure && line->tick2() == lastMeasure->endTick();
    // Begin and middle segments, dashes ending with the system's last measure, and lines with no
    // end element all run to the system's open end.
    if (item->isBeginType() || item->isMiddleType() || endsAtSystemEnd || !line->endElement()) {
        return system->endingXForOpenEndedLines();
    }

    // This gives the right edge of the notehead at the end away from the stem: the lowest note
    // when the stem is up, the highest otherwise, or the chord's own x when there is none.
    auto noteEdge = [system](const Chord* chord) {
        const Note* n = chord->ldata()->up ? chord->downNote() : chord->upNote();
        return n ? lyricslayout_detail::systemX(n, system) + n->headWidth() : lyricslayout_detail::systemX(chord, system);
    };

    // A partial dash line ending after a preceding jump stops before its next syllable, minus the
    // dash pad, or at the end chord's notehead.
    if (!melisma && partial && endCR && endCR->hasPrecedingJumpItem()) {
        if (next) {
            return lyricslayout_detail::systemX(next, system) + next->ldata()->bbox().left() - dashPad;
        }
        if (endCR->isChord()) {
            return noteEdge(static_cast<const Chord*>(endCR));
        }
    }
    if (endCR && endCR->hasFollowingJumpItem() && !line->nextLyrics()) {
        // The line runs on over the repeat to the end of its measure: where the verse goes on
        // after the repeat, or where the line has no other chord to end on.
        const Measure* endMeasure = line->findEndMeasure();
        if (endMeasure && (repeatHasPartialLyricLine(endMeasure) || endCR == line->startElement())) {
            return endMeasure->endingXForOpenEndedLines();
        }
    }
    // A melisma line, or a dash with no next syllable, ends at the end chord's notehead, or at the
    // right edge of the bbox when it ends on a rest.
    if ((melisma || !next) && endCR && endCR->isChord()) {
        return noteEdge(static_cast<const Chord*>(endCR));
    }
    if ((melisma || !next) && endCR) {
        return lyricslayout_detail::systemX(endCR, system) + endCR->ldata()->bbox().right();
    }
    if (!next) {
        return system->endingXForOpenEndedLines();
    }
    // Example: a next syllable at x 80 with a bbox left of -5 and a pad of 1 ends the dash line at
    // 74.
    return lyricslayout_detail::systemX(next, system) + next->ldata()->bbox().left() - dashPad;
}

void LyricsLayout::adjustLyricsLineYOffset(LyricsLineSegment* item, const Lyrics* next)
{
    const LyricsLine* line = item->lyricsLine();
    // The y comes from the offset of one syllable: the own syllable for single and begin segments,
    // the syllable after the end for melismas and for dashes with no next one (falling back to the
    // own syllable), otherwise the next one.
    const Lyrics* source = nullptr;
    if (item->type() == ElementType::PARTIAL_LYRICSLINE_SEGMENT) {
        source = findNextLyrics(lyricslayout_detail::chordRestOf(line->endElement()), item->verse());
        if (!source) {
            const Sid sid = item->lyricsPlaceAbove() ? Sid::lyricsPosAbove : Sid::lyricsPosBelow;
            const double y = line->styleValue(Pid::OFFSET, sid).value<PointF>().y();
            item->mutldata()->setPosY(rendering::finiteOrZero(y));
            return;
        }
    } else if (item->isSingleBeginType()) {
        source = line->lyrics();
    } else if (line->isEndMelisma() || !next) {
        source = findNextLyrics(lyricslayout_detail::chordRestOf(line->endElement()), item->verse());
        if (!source) {
            source = line->lyrics();
        }
    } else {
        source = next;
    }
    item->mutldata()->setPosY(source ? rendering::finiteOrZero(source->offset().y()) : 0.0);
}

Lyrics* LyricsLayout::findNextLyrics(const ChordRest* cr, int verse)
{
    if (!cr || !cr->segment()) {
        return nullptr;
    }
    const track_idx_t track = cr->track();
    // The walk crosses measures and skips chord-rests on the track that have no syllable of this
    // verse, so a rest without a syllable does not stop the search.
    for (Segment* s = cr->segment()->next1(SegmentType::ChordRest); s; s = s->next1(SegmentType::ChordRest)) {
        const EngravingItem* e = s->element(track);
        if (!e || !e->isChordRest()) {
            continue;
        }
        if (Lyrics* l = lyricslayout_detail::lyricOfVerse(static_cast<const ChordRest*>(e), verse)) {
            return l;
        }
    }
    return nullptr;
}

void LyricsLayout::layoutMelismaLine(LyricsLineSegment* item)
{
    if (!item->system()) {
        return;
    }
    const LyricsLine* line = item->lyricsLine();
    const MStyle& style = item->style();
    // The end is taken without a next syllable, which sends melismas to the notehead or system-end
    // rules.
    const double x1 = lyricsLineStartX(item);
    double x2 = lyricsLineEndX(item, nullptr);
    const double minLength = style.valueMM(Sid::lyricsMelismaMinLength);
    // Example: a minimum of 2.0 with a spatium of 1.0 gives a threshold of 1.95, so a length of
    // 1.97 is kept. A shorter line grows to the minimum when forced or of placeholder length;
    // otherwise it collapses to zero length, and collectLyricsVerses skips zero-length lines.
    if (x2 - x1 < minLength - lyricslayout_detail::kMelismaLengthTolerance * item->spatium()) {
        const Lyrics* lyric = line->lyrics();
        const Fraction ticks = item->type() == ElementType::PARTIAL_LYRICSLINE_SEGMENT || !lyric
                               ? line->ticks() : lyric->ticks();
        x2 = style.value(Sid::lyricsMelismaForce).value<bool>() || lyricslayout_detail::isPlaceholder(ticks) ? x1 + minLength : x1;
    }
    adjustLyricsLineYOffset(item, nullptr);
    item->mutldata()->setPosX(rendering::finiteOrZero(x1));
    item->setPos2(PointF(rendering::finiteOrZero(x2 - x1), 0.0));
    // A melisma is one stroke from the origin to pos2.
    item->mutldata()->lines.emplace_back(PointF(), item->pos2());
}

double LyricsLayout::dashClearance(const MStyle& style)
{
    // The larger of the two settings is the white each dash keeps from its syllables.
    return std::max(style.valueMM(Sid::lyricsDashPad), style.valueMM(Sid::lyricsMinDistance));
}

void LyricsLayout::layoutDashes(LyricsLineSegment* item)
{
    LyricsLine* line = item->lyricsLine();
    const System* system = item->system();
    const bool partial = item->type() == ElementType::PARTIAL_LYRICSLINE_SEGMENT;
    const ChordRest* endCR = lyricslayout_detail::chordRestOf(line->endElement());
    const ChordRest* startCR = lyricslayout_detail::chordRestOf(line->startElement());
    const bool open = !endCR;
    // The next syllable is the verse's syllable on the end chord-rest; an open line, with no end
    // chord-rest, has none.
    const Lyrics* next = endCR ? lyricslayout_detail::lyricOfVerse(endCR, item->verse()) : nullptr;
    // A line with no syllable after it ends on its own chord-rest: its own syllable is no next
    // one, or the dash would be drawn back across it.
    if (next && next == line->lyrics()) {
        next = nullptr;
    }
    // An open line checks for a jump at its start chord-rest, since it has no end chord-rest.
    const ChordRest* jumpCR = open ? startCR : endCR;
    const bool jump = jumpCR && jumpCR->hasFollowingJumpItem();
    // With nothing to reach and no jump or partial line, or with no system, the segment keeps no
    // strokes and its position is left as it was.
    if ((!next && !partial && !jump) || !system) {
        return;
    }

    const MStyle& style = item->style();
    const double x1 = lyricsLineStartX(item);
    double x2 = 0.0;
    // An open line runs to the open end of its start measure.
    if (open) {
        const Measure* m = startCR ? startCR->measure() : nullptr;
        x2 = m ? m->endingXForOpenEndedLines() : 0.0;
    } else {
        x2 = lyricsLineEndX(item, next);
    }
    adjustLyricsLineYOffset(item, next);
    LyricsLineSegment::LayoutData* ld = item->mutldata();
    ld->setPosX(rendering::finiteOrZero(x1));
    item->setPos2(PointF(rendering::finiteOrZero(x2 - x1), 0.0));

    const Measure* firstMeasure = system->firstMeasure();
    // The next syllable sits on the system's first note when the line ends where the system's
    // first measure starts.
    const bool onFirstNote = firstMeasure && line->tick2() == firstMeasure->tick();
    const bool forced = style.value(Sid::lyricsDashForce).value<bool>()
                        || (style.value(Sid::lyricsShowDashIfSyllableOnFirstNote).value<bool>() && onFirstNote);

    const double maxDistance = style.valueMM(Sid::lyricsDashMaxDistance);
    const double minLength = style.valueMM(Sid::lyricsDashMinLength);
    const bool halfGaps = style.value(Sid::lyricsDashFirstAndLastGapAreHalf).value<bool>();
    // d is the room between the two ends with both offsets included.
    double d = rendering::finiteOrZero((x2 + item->offset2().x()) - (x1 + item->offset().x()));
    // Without a usable distance between dashes the room gets a single dash.
    int n = 1;
    // Example: d = 10 and a distance of 4 give q = 2.5, so 2 dashes, or 3 with half gaps; a q of
    // 2.9999999 snaps to 3 first.
    if (maxDistance > 0.0) {
        // Bounded: a huge room never asks for more than a thousand dashes.
        double q = std::min(d / maxDistance, 1000.0);
        // A room of exactly k distances gives k dashes, whatever the rounding of the division.
        if (std::abs(q - std::round(q)) <= rendering::kLayoutTolerance * std::max(1.0, std::abs(q))) {
            q = std::round(q);
        }
        n = static_cast<int>(halfGaps && d > maxDistance ? std::ceil(q) : std::floor(q));
        n = std::max(n, 0);
    }
    // A forced dash, or room longer than the minimum dash, always gets at least one.
    if (forced || d > minLength) {
        n = std::max(n, 1);
    }
    // The cap applies after the minimum, so a maximum count of zero removes every dash.
    if (style.value(Sid::lyricsLimitDashCount).value<bool>()) {
        n = std::min(n, style.value(Sid::lyricsMaxDashCount).toInt());
    }
    if (n <= 0) {
        return;
    }

    // The dash keeps its white from both syllables; only a room too small for that and the
    // shortest dash gives the dash the room itself.
    const double inset = std::max(0.0, dashClearance(style) - style.valueMM(Sid::lyricsDashPad));
    // Where the next syllable starts the system, the room before it can grow to the left: it
    // takes the dash's white as well.
    const double least = onFirstNote ? minLength + 2 * inset : minLength;
    // Example: a pad of 1 and a minimum distance of 1.5 give an inset of 0.5. With a room of 0.6
    // and a least of 1, c = 0.4, so the start moves left by 0.2 (0.4 on a first note) and the line
    // grows by 0.4.
    if (d < least) {
        // Too close for a dash: the line grows to the minimum, centred between the syllables
        // unless the next syllable starts the system.
        const double c = least - d;
        const double moveStart = onFirstNote ? c : c / 2;
        ld->setPosX(rendering::finiteOrZero(ld->pos().x() - moveStart));
        item->setPos2(PointF(rendering::finiteOrZero(item->ipos2().x() + c), 0.0));
        d = least;
    }
    // Example: d = 10, inset 0.5, minimum 0.4 and maximum 2 give a dash length of min(2, 9) = 2.
    const double g = std::min(style.valueMM(Sid::lyricsDashMaxLength), std::max(d - 2 * inset, minLength));
    ld->lines.reserve(static_cast<size_t>(n));
    const auto dashStart = static_cast<LyricsDashSystemStart>(style.value(Sid::lyricsDashPosAtStartOfSystem).toInt());
    // On a continuation segment with a non-standard system-start setting, dashes start at the left
    // end, one every d / n, instead of being centred in their slots.
    if ((item->isMiddleType() || item->isEndType()) && dashStart != LyricsDashSystemStart::STANDARD) {
        const double step = d / n;
        for (int k = 0; k < n; ++k) {
            ld->lines.emplace_back(PointF(k * step, 0.0), PointF(k * step + g, 0.0));
        }
        return;
    }
    // Example: d = 12 and n = 2 with half gaps give a step of 6 and centres at 3 and 9; without
    // half gaps the step is 4 and the centres are at 4 and 8.
    const double s = halfGaps ? d / n : d / (n + 1);
    double centre = halfGaps ? s / 2 : s;
    for (int k = 0; k < n; ++k, centre += s) {
        ld->lines.emplace_back(PointF(centre - g / 2, 0.0), PointF(centre + g / 2, 0.0));
    }
}

// ---------------------------------------------------------------------------
// Rows of verses
// ---------------------------------------------------------------------------

void LyricsLayout::computeVerticalPositions(System* system, LayoutContext& ctx)
{
    if (!system) {
        return;
    }
    // Only staves shown in this system get verse rows.
    const size_t nstaves = ctx.dom().nstaves();
    for (staff_idx_t staffIdx = 0; staffIdx < nstaves; ++staffIdx) {
        const SysStaff* ss = system->staff(staffIdx);
        if (ss && ss->show()) {
            computeVerticalPositions(staffIdx, system, ctx);
        }
    }
}

void LyricsLayout::computeVerticalPositions(staff_idx_t staffIdx, System* system, LayoutContext& ctx)
{
    // The steps run in order, each from the positions the one before left: collect, default rows,
    // push clear of the staff, then enter into the staff skyline.
    LyricsVersesMap above;
    LyricsVersesMap below;
    collectLyricsVerses(staffIdx, system, above, below);
    if (above.empty() && below.empty()) {
        return;
    }
    setDefaultPositions(staffIdx, above, below, ctx);
    checkCollisionsWithStaffElements(system, staffIdx, ctx, above, below);
    addToSkyline(system, staffIdx, ctx, above, below);
}

void LyricsLayout::collectLyricsVerses(staff_idx_t staffIdx, System* system, LyricsVersesMap& above,
                                       LyricsVersesMap& below)
{
    // The tracks of every voice of the staff are read, so syllables of all voices join the same
    // verse rows.
    const track_idx_t strack = staffIdx * kVoices;
    for (MeasureBase* mb : system->measures()) {
        if (!mb->isMeasure()) {
            continue;
        }
        Measure* m = static_cast<Measure*>(mb);
        for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            for (track_idx_t t = strack; t < strack + kVoices; ++t) {
                ChordRest* cr = lyricslayout_detail::chordRestOf(s->element(t));
                if (!cr) {
                    continue;
                }
                for (Lyrics* l : cr->lyrics()) {
                    if (l) {
                        (l->placeAbove() ? above : below)[l->verse()].lyrics.push_back(l);
                    }
                }
            }
        }
    }
    // Line segments come from the system's spanner segments; zero-length ones, such as collapsed
    // melismas, are left out.
    for (SpannerSegment* ss : system->spannerSegments()) {
        if (ss->type() != ElementType::LYRICSLINE_SEGMENT && ss->type() != ElementType::PARTIAL_LYRICSLINE_SEGMENT) {
            continue;
        }
        if (ss->staffIdx() != staffIdx || rendering::isNearlyZero(ss->pos2().x())) {
            continue;
        }
        LyricsLineSegment* seg = static_cast<LyricsLineSegment*>(ss);
        (seg->lyricsPlaceAbove() ? above : below)[seg->verse()].lineSegments.push_back(seg);
    }
}

void LyricsLayout::setDefaultPositions(staff_idx_t staffIdx, LyricsVersesMap& above, LyricsVersesMap& below,
                                       LayoutContext& ctx)
{
    // A missing staff counts as zero height, so rows below start at the staff top.
    const Staff* staff = ctx.dom().staff(staffIdx);
    const double h = staff ? staff->staffHeight() : 0.0;
    const double k = ctx.conf().styleD(Sid::lyricsLineHeight);

    // Above the staff, the highest verse number sits at zero and lower numbers sit farther up.
    // Example: factor 1, spacing 3 and verses 0 and 1 put verse 1 at 0 and verse 0 at -3.
    const int highest = above.empty() ? 0 : above.rbegin()->first;
    for (auto& [v, verse] : above) {
        for (Lyrics* l : verse.lyrics) {
            l->setYRelativeToStaff(k * l->lineSpacing() * (v - highest));
        }
        for (LyricsLineSegment* seg : verse.lineSegments) {
            seg->mutldata()->move(PointF(0.0, k * lyricslayout_detail::lineSpacing(seg, verse) * (v - highest) + lyricslayout_detail::baseLineShift(seg, verse)));
        }
    }
    // Below, rows start at the staff height and go down. Example: height 4 and spacing 3 put verse
    // 0 at 4 and verse 1 at 7. Segments are moved from their current y, not set, and add their
    // base-line shift.
    for (auto& [v, verse] : below) {
        for (Lyrics* l : verse.lyrics) {
            l->setYRelativeToStaff(h + k * l->lineSpacing() * v);
        }
        for (LyricsLineSegment* seg : verse.lineSegments) {
            seg->mutldata()->move(PointF(0.0, h + k * lyricslayout_detail::lineSpacing(seg, verse) * v + lyricslayout_detail::baseLineShift(seg, verse)));
        }
    }
}

SkylineLine LyricsLayout::createSkylineForVerse(int verse, bool north, const LyricsVersesMap& verses,
                                                const System* system)
{
    // A verse that is missing gives an empty skyline; only syllables that take part and segments
    // that ask for it are added.
    SkylineLine line(north);
    const auto it = verses.find(verse);
    if (it == verses.end()) {
        return line;
    }
    for (const Lyrics* l : it->second.lyrics) {
        if (lyricslayout_detail::takesPart(l)) {
            line.add(lyricslayout_detail::syllableShape(l, system));
        }
    }
    for (const LyricsLineSegment* seg : it->second.lineSegments) {
        if (seg->lyricsAddToSkyline()) {
            line.add(seg->ldata()->shape().translated(seg->pos()));
        }
    }
    return line;
}

void LyricsLayout::checkCollisionsWithStaffElements(System* system, staff_idx_t staffIdx, LayoutContext& ctx,
                                                    LyricsVersesMap& above, LyricsVersesMap& below)
{
    SysStaff* ss = system->staff(staffIdx);
    if (!ss) {
        return;
    }
    // t is the least gap kept between the staff and the nearest verse row.
    const double t = ctx.conf().style().valueMM(Sid::lyricsMinTopDistance);
    const SkylineLine& staffNorth = ss->skyline().north();
    const SkylineLine& staffSouth = ss->skyline().south();

    if (!above.empty()) {
        // Verses above are checked from the staff outward; each move carries the outer verses
        // along, so they are checked from their new places.
        for (int i = above.rbegin()->first; i >= 0; --i) {
            if (above.find(i) == above.end()) {
                continue;
            }
            const SkylineLine verseSouth = createSkylineForVerse(i, false, above, system);
            const double d = verseSouth.minDistance(staffNorth);
            // A non-finite distance is skipped. When t + d is positive, this verse and all outer
            // ones move that amount away from the staff: up above it, down below it.
            if (std::isfinite(d) && t + d > 0.0) {
                moveThisVerseAndOuterOnes(i, 0, true, -(t + d), above);
            }
        }
    }
    if (!below.empty()) {
        // Below the staff the check goes from verse 0 outward, carrying every verse up to the
        // highest number.
        const int highest = below.rbegin()->first;
        for (int j = 0; j <= highest; ++j) {
            if (below.find(j) == below.end()) {
                continue;
            }
            const SkylineLine verseNorth = createSkylineForVerse(j, true, below, system);
            const double d = staffSouth.minDistance(verseNorth);
            if (std::isfinite(d) && t + d > 0.0) {
                moveThisVerseAndOuterOnes(j, highest, false, t + d, below);
            }
        }
    }
}

void LyricsLayout::moveThisVerseAndOuterOnes(int verse, int last, bool above, double distance, LyricsVersesMap& verses)
{
    // Syllables have their y set from their current position, while segments are moved, so both
    // shift by the same distance.
    auto move = [distance](LyricsVerse& v) {
        for (Lyrics* l : v.lyrics) {
            l->mutldata()->setPosY(l->ldata()->pos().y() + distance);
        }
        for (LyricsLineSegment* seg : v.lineSegments) {
            seg->mutldata()->move(PointF(0.0, distance));
        }
    };
    // Above, the outer verses are the lower numbers down to last; below, they are the higher
    // numbers up to last. Missing numbers are skipped.
    if (above) {
        for (int i = verse; i >= last; --i) {
            if (auto it = verses.find(i); it != verses.end()) {
                move(it->second);
            }
        }
    } else {
        for (int i = verse; i <= last; ++i) {
            if (auto it = verses.find(i); it != verses.end()) {
                move(it->second);
            }
        }
    }
}

void LyricsLayout::addToSkyline(System* system, staff_idx_t staffIdx, LayoutContext& ctx, LyricsVersesMap& above,
                                LyricsVersesMap& below)
{
    SysStaff* ss = system->staff(staffIdx);
    if (!ss) {
        return;
    }
    const MStyle& style = ctx.conf().style();
    // The shapes are widened by p on the side away from the staff, so whatever reads the staff
    // skyline afterwards keeps that margin. Example: p = 1 moves the top of a shape above the
    // staff from -5 to -6.
    const double p = style.valueMM(Sid::lyricsMinBottomDistance) - style.valueMM(Sid::minVerticalDistance);
    auto enter = [&](LyricsVersesMap& verses, SkylineLine& line, bool up) {
        for (auto& [v, verse] : verses) {
            (void)v;
            for (const Lyrics* l : verse.lyrics) {
                if (!lyricslayout_detail::takesPart(l)) {
                    continue;
                }
                Shape s = lyricslayout_detail::syllableShape(l, system);
                // Above the staff only the top edge grows, and below it only the bottom edge.
                s.adjust(0.0, up ? -p : 0.0, 0.0, up ? 0.0 : p);
                line.add(s);
            }
            for (const LyricsLineSegment* seg : verse.lineSegments) {
                if (!seg->lyricsAddToSkyline()) {
                    continue;
                }
                Shape s = seg->ldata()->shape().translated(seg->pos());
                s.adjust(0.0, up ? -p : 0.0, 0.0, up ? 0.0 : p);
                line.add(s);
            }
        }
    };
    enter(above, ss->skyline().north(), true);
    enter(below, ss->skyline().south(), false);
}
