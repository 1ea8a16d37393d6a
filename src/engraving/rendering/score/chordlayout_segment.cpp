// The chords of one staff in one segment, voices together (layoutChords1 and its stages): the
// chords split by stem direction, heads of seconds mirrored (layoutChords2), the up- and
// down-stem voices centred, shifted apart where heads, dots or flags would collide or merged
// where unison heads can be shared, then the heads placed on their lines and the dot columns
// set (layoutChords3, placeDots).
//
// After it every head of the segment staff has its x and y relative to its chord, each chord its
// offset within the segment and its dot position; accidentals, ledger lines and each chord's own
// layout (chordlayout.cpp) follow.


#include "chordlayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

#include "global/log.h"
#include "global/realfn.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/hook.h"
#include "engraving/dom/ledgerline.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/notedot.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stem.h"
#include "engraving/rendering/layoutground.h"
#include "engraving/style/style.h"

#include "accidentalslayout.h"
#include "restlayout.h"
#include "stemlayout.h"
#include "tlayout.h"
#include "tlayout_chords.h"
#include "tlayout_notes.h"
#include "layoutcontext.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::PointF;
using orva::RectF;

namespace chordlayout_segment_detail {
// Room the voice-offset stages keep between two voices that collide on one staff, in staff spaces.
// Head widths that differ by less than this are taken as equal when the voices are centred.
constexpr double kVoiceWidthTolerance = 0.01;
// Between the heads of the other voice and a dotted up-stem voice moved to their right; also the
// extra room the lone dotted voice's dots get when the voices are a second apart.
constexpr double kVoiceDottedClearance = 0.1;
// Between two unison heads that cannot be shared and so stand side by side.
constexpr double kVoiceUnisonClearance = 0.15;
// Between a stem that reaches into the other voice's ledger lines and those lines' ends.
constexpr double kVoiceLedgerStemClearance = 0.15;
// Between a down-stem flag and the up-stem heads moved past it.
constexpr double kVoiceFlagClearance = 0.3;
// How far the heads of an up-stem voice overlap the down-stem voice when a down-stem chord holds
// a second (negative room).
constexpr double kVoiceSecondOverlap = 0.2;
// Between the two stems when the voices are set side by side.
constexpr double kVoiceStemClearance = 0.3;
// Room before a dotted up-stem voice's dots need more shift than the flag clearance gives.
constexpr double kVoiceDotThresholdMargin = 0.3;

// Lowest note first: lines grow downwards, so the largest line comes first. Stable.
void sortNotesLowestFirst(std::vector<Note*>& notes)
{
    std::stable_sort(notes.begin(), notes.end(), [](const Note* a, const Note* b) {
        return a->stringOrLine() > b->stringOrLine();
    });
}

double scoreHeadWidth(const Staff* staff, const Fraction& tick)
{
    const Score* score = staff->score();
    return (score ? score->noteHeadWidth() : 0.0) * staff->staffMag(tick);
}
}

// ---------------------------------------------------------------------------------------------
// Segment pass

void ChordLayout::layoutChords1(LayoutContext& ctx, Segment* segment, staff_idx_t staffIdx)
{
    // Lays out every chord drawn on one staff in one segment. Nothing is touched when the staff
    // index has no staff or the segment is null.
    const Staff* staff = ctx.dom().staff(staffIdx);
    if (!staff || !segment) {
        return;
    }
    const Fraction tick = segment->tick();
    const bool isTab = staff->isTabStaff(tick);
    const StaffType* typeAtTick = staff->staffType(tick);
    const Part* part = staff->part();
    // The track range covers the whole part, because a chord of another staff of the part can be
    // moved onto this staff. Without a part it falls back to this staff's own tracks. ownStart
    // always marks only this staff's own tracks.
    const track_idx_t startTrack = part ? part->startTrack() : staffIdx * kVoices;
    const track_idx_t endTrack = part ? part->endTrack() : staffIdx * kVoices + kVoices;
    const track_idx_t ownStart = staffIdx * kVoices;

    // On a tab staff the accidentals of this staff's own chords are kept but marked not to be
    // drawn. Chords moved in from other staves are not visited here.
    if (isTab) {
        for (track_idx_t t = ownStart; t < ownStart + kVoices; ++t) {
            EngravingItem* e = segment->element(t);
            if (e && e->isChord()) {
                for (Note* n : static_cast<Chord*>(e)->notes()) {
                    if (n->accidental()) {
                        n->accidental()->mutldata()->setIsSkipDraw(true);
                    }
                }
            }
        }
    }

    // This stem test reads the staff type at the start of the score. The test at the voice-offset
    // step reads the type at the segment's tick.
    const StaffType* typeAt0 = staff->staffType(Fraction(0, 1));
    const bool stemmed = typeAt0 && (typeAt0->stemThrough() || typeAt0->isCommonTabStaff());
    // A tab staff without stems through the staff skips every voice stage. Chords of the part
    // drawn here get x 0, only this staff's own tracks are laid out, and no ledger lines,
    // accidentals or ornament cue notes are handled.
    if (isTab && !stemmed) {
        for (track_idx_t t = startTrack; t < endTrack; ++t) {
            EngravingItem* e = segment->element(t);
            if (e && e->isChord() && e->vStaffIdx() == staffIdx) {
                e->mutldata()->setPosX(0.0);
            }
        }
        for (track_idx_t t = ownStart; t < ownStart + kVoices; ++t) {
            EngravingItem* e = segment->element(t);
            if (e && e->vStaffIdx() == staffIdx) {
                TLayout::layoutItem(e, ctx);
            }
        }
        return;
    }

    // Also lays out each chord's grace notes on the way and splits the main chords into up- and
    // down-stem voices.
    ChordPosInfo info = calculateChordPosInfo(segment, staffIdx, startTrack, endTrack, ctx);
    // Order matters here. calculateMaxNoteWidths needs the mirror flags that layoutChords2 sets.
    // centreChords narrows maxUpWidth and maxDownWidth, which calculateChordOffsets reads.
    // applyChordOffsets moves the chords and then places every head through layoutChords3.
    if (info.upVoices + info.downVoices > 0 && typeAtTick
        && (typeAtTick->stemThrough() || typeAtTick->isCommonTabStaff())) {
        calculateMaxNoteWidths(info, tick, staff, ctx);
        OffsetInfo offsets = centreChords(segment, info, staffIdx, tick, ctx);
        calculateChordOffsets(segment, staffIdx, tick, offsets, info, ctx);
        applyChordOffsets(segment, staffIdx, startTrack, endTrack, offsets, info, ctx);
    }

    // Ledger lines are updated from the placed heads before accidentals are laid out. Each grace
    // chord's accidentals are laid out on their own, not stacked with the main chords of the
    // segment.
    if (!isTab) {
        for (Chord* c : info.chords) {
            updateLedgerLines(c, ctx);
            for (Chord* g : c->graceNotes()) {
                updateLedgerLines(g, ctx);
            }
        }
        AccidentalsLayout::layoutAccidentals(info.chords, ctx);
        for (Chord* c : info.chords) {
            for (Chord* g : c->graceNotes()) {
                std::vector<Chord*> one { g };
                AccidentalsLayout::layoutAccidentals(one, ctx);
            }
        }
    }

    // Every element of the part's tracks drawn on this staff is laid out, rests included, after
    // its heads and dots have their places.
    for (track_idx_t t = startTrack; t < endTrack; ++t) {
        EngravingItem* e = segment->element(t);
        if (e && e->vStaffIdx() == staffIdx) {
            TLayout::layoutItem(e, ctx);
        }
    }

    // Cue notes of ornaments are laid out last, once their chords have their final layout.
    for (Chord* c : info.chords) {
        Ornament* orn = c->findOrnament(false);
        if (orn && orn->showCueNote()) {
            TLayout::layoutOrnamentCueNote(orn, ctx);
        }
    }
}

ChordPosInfo ChordLayout::calculateChordPosInfo(Segment* segment, staff_idx_t staffIdx, track_idx_t partStartTrack,
                                                             track_idx_t partEndTrack, LayoutContext& ctx)
{
    // Only chords whose drawn staff is staffIdx are gathered. Rests and empty tracks are skipped.
    // Notes are appended in track order and are not sorted here.
    ChordPosInfo info;
    for (track_idx_t t = partStartTrack; t < partEndTrack; ++t) {
        EngravingItem* e = segment->element(t);
        if (!e || !e->isChord()) {
            continue;
        }
        Chord* chord = static_cast<Chord*>(e);
        if (chord->vStaffIdx() != staffIdx) {
            continue;
        }
        info.chords.push_back(chord);
        bool hasGraceBefore = false;
        // Each grace chord is placed at once as its own group. layoutChords2 mirrors its seconds
        // and layoutChords3 sets head and dot positions. Only grace notes before the chord set the
        // voice's grace flag.
        for (Chord* g : chord->graceNotes()) {
            if (g->isGraceBefore()) {
                hasGraceBefore = true;
            }
            std::vector<Note*> gnotes = g->notes();
            layoutChords2(gnotes, g->ldata()->up, ctx);
            std::vector<Chord*> gone { g };
            layoutChords3(gone, gnotes, g->staff(), ctx);
        }
        // Hooks only count on unbeamed chords. Once a voice has one, later chords cannot clear it.
        // The same goes for the dot count and magnification, which keep the largest value seen.
        const bool beamed = chord->beam() != nullptr;
        if (chord->ldata()->up) {
            ++info.upVoices;
            info.upStemNotes.insert(info.upStemNotes.end(), chord->notes().begin(), chord->notes().end());
            info.upDots = std::max(info.upDots, chord->dots());
            info.maxUpMag = std::max(info.maxUpMag, chord->mag());
            if (!info.upHooks && !beamed) {
                info.upHooks = chord->hook() != nullptr;
            }
            if (hasGraceBefore) {
                info.upGrace = true;
            }
        } else {
            ++info.downVoices;
            info.downStemNotes.insert(info.downStemNotes.end(), chord->notes().begin(), chord->notes().end());
            info.downDots = std::max(info.downDots, chord->dots());
            info.maxDownMag = std::max(info.maxDownMag, chord->mag());
            if (!info.downHooks && !beamed) {
                info.downHooks = chord->hook() != nullptr;
            }
            if (hasGraceBefore) {
                info.downGrace = true;
            }
        }
    }
    return info;
}

void ChordLayout::calculateMaxNoteWidths(ChordPosInfo& info, const Fraction& tick, const Staff* staff, LayoutContext& ctx)
{
    // Each width starts as the voice's largest mag times the head width. It grows to the widest
    // non-mirrored head that layoutChords2 returns. Example: head width 1.3, mag 1 and a returned
    // 1.5 give maxUpWidth 1.5.
    const double nhw = chordlayout_segment_detail::scoreHeadWidth(staff, tick);
    info.maxUpWidth = info.maxUpMag * nhw;
    info.maxDownWidth = info.maxDownMag * nhw;
    // Notes are sorted lowest first only when several chords were merged. With one voice the
    // chord's own note order is used as it is.
    if (info.upVoices > 1) {
        chordlayout_segment_detail::sortNotesLowestFirst(info.upStemNotes);
    }
    if (info.upVoices > 0) {
        info.maxUpWidth = std::max(info.maxUpWidth, layoutChords2(info.upStemNotes, true, ctx));
    }
    if (info.downVoices > 1) {
        chordlayout_segment_detail::sortNotesLowestFirst(info.downStemNotes);
    }
    if (info.downVoices > 0) {
        info.maxDownWidth = std::max(info.maxDownWidth, layoutChords2(info.downStemNotes, false, ctx));
    }
}

// Walks up-stem notes from the lowest and down-stem notes from the highest, so each walk starts at
// the stem end. A head that forms a second or unison with the one before, in the same track or a
// combinable voice, switches sides. Returns the widest right edge of the heads left in place.
double ChordLayout::layoutChords2(std::vector<Note*>& notes, bool up, LayoutContext& ctx)
{
    if (notes.empty()) {
        return 0.0;
    }
    const size_t n = notes.size();
    // 1000 keeps the first note from ever counting as a second or unison of a previous one.
    int prevLine = 1000;
    bool prevVisible = false;
    const Chord* firstChord = notes.front()->chord();
    staff_idx_t prevStaff = firstChord ? firstChord->vStaffIdx() : 0;
    track_idx_t prevTrack = firstChord ? firstChord->track() : 0;
    bool onLeft = firstChord ? firstChord->ldata()->up : up;
    const Note* prevNote = nullptr;
    double maxWidth = 0.0;

    for (size_t k = 0; k < n; ++k) {
        // With notes sorted lowest first, notes[k] starts at the lowest note for up stems, and
        // notes[n-1-k] starts at the highest for down stems.
        Note* note = up ? notes[k] : notes[n - 1 - k];
        Chord* chord = note->chord();
        if (!chord) {
            continue;
        }
        const bool isTab = note->staff() && note->staff()->isTabStaff(chord->tick());
        if (isTab) {
            TLayout::layoutItem(note, ctx);
        }
        const int line = note->stringOrLine();
        const staff_idx_t staffIdx = chord->vStaffIdx();
        bool conflict = false;
        if (std::abs(prevLine - line) < 2 && staffIdx == prevStaff) {
            if (note->visible() && prevVisible) {
                if (note->track() == prevTrack) {
                    conflict = true;
                } else if (prevNote && Chord::combineVoice(chord, prevNote->chord())) {
                    conflict = true;
                }
            }
        }
        const bool chordUp = chord->ldata()->up;
        // A note whose chord direction differs from the current side also flips it, but a conflict
        // and a direction change together flip it only once.
        if (conflict || onLeft != chordUp) {
            onLeft = !onLeft;
        }
        // Hidden states are cleared on every pass. Only shareUnisonHeads may hide dots again later
        // in the same layout.
        note->setHidden(false);
        note->setDotsHidden(false);
        // Only normal chords go back to x 0. Grace chords keep their x.
        if (chord->noteType() == NoteType::NORMAL) {
            chord->mutldata()->setPosX(0.0);
        }
        bool mirror = false;
        // AUTO follows the walk's side. LEFT and RIGHT fix the head's side of the stem whatever
        // the stem direction, e.g. LEFT mirrors only down-stem heads.
        switch (note->userMirror()) {
        case DirectionH::AUTO: mirror = onLeft != chordUp;
            break;
        case DirectionH::LEFT: mirror = !chordUp;
            break;
        case DirectionH::RIGHT: mirror = chordUp;
            break;
        }
        note->mutldata()->mirror = mirror;
        // The stem's x is recomputed and the stem laid out again after each head's mirror is set.
        if (Stem* stem = chord->stem()) {
            stem->mutldata()->setPosX(StemLayout::stemPosX(chord));
            TLayout::layoutStem(stem, stem->mutldata(), ctx.conf());
        }
        // Mirrored heads sit across the stem, so they do not count toward the voice width. On tab
        // the fret mark's width plus padding on both sides is used instead.
        if (!mirror) {
            if (isTab) {
                const StaffType* type = note->staff()->staffTypeForElement(note);
                const double w = note->tabHeadWidth(type) + 2.0 * ctx.conf().styleD(Sid::tabFretPadding) * note->spatium();
                maxWidth = std::max(maxWidth, w);
            } else {
                maxWidth = std::max(maxWidth, note->bboxRightPos());
            }
        }
        prevLine = line;
        prevVisible = note->visible();
        prevStaff = staffIdx;
        prevTrack = note->track();
        prevNote = note;
    }
    return maxWidth;
}

// Centres a voice whose widest head differs from the standard head width by more than 0.01 spaces.
// Tab staves and a missing staff get all-zero offsets.
OffsetInfo ChordLayout::centreChords(const Segment*, ChordPosInfo& info, staff_idx_t staffIdx, const Fraction& tick,
                                     LayoutContext& ctx)
{
    OffsetInfo o {};
    const Staff* staff = ctx.dom().staff(staffIdx);
    if (!staff || staff->isTabStaff(tick)) {
        return o;
    }
    const double staffMag = staff->staffMag(tick);
    const double nhw = chordlayout_segment_detail::scoreHeadWidth(staff, tick);
    const double tolerance = chordlayout_segment_detail::kVoiceWidthTolerance * staff->spatium(tick);

    // upExcess compares with the plain head width. upExtra also allows for the voice's
    // magnification relative to the staff. Example: head width 1.0, mags 1 and maxUpWidth 1.4 give
    // upExcess and upExtra 0.4, centerUp -0.2 + 0.4 = 0.2, oversizeUp 0.4, and maxUpWidth 1.2.
    const double upExcess = info.maxUpWidth - nhw;
    const double upExtra = info.maxUpWidth - nhw * (staffMag > 0.0 ? info.maxUpMag / staffMag : 1.0);
    if (upExcess > tolerance) {
        o.centerUp = -upExcess / 2.0;
        info.maxUpWidth += -upExcess / 2.0;
        if (upExtra > tolerance) {
            o.centerUp = -upExcess / 2.0 + upExtra;
            o.oversizeUp = upExtra;
        }
    } else if (-upExcess > tolerance) {
        o.centerUp = -upExcess / 2.0;
        if (upExtra > tolerance) {
            o.oversizeUp = upExtra;
            o.centerUp = o.centerAdjustUp = -upExcess / 2.0 + upExtra;
        } else {
            o.centerAdjustUp = -upExcess / 2.0;
        }
    }

    // The down voice uses only the plain excess. Example: maxDownWidth 1.4 with head width 1.0
    // gives centerDown -0.2 and maxDownWidth 1.2.
    const double downExcess = info.maxDownWidth - nhw;
    if (downExcess > tolerance) {
        o.centerDown = -downExcess / 2.0;
        info.maxDownWidth = nhw + downExcess / 2.0;
    } else if (-downExcess > tolerance) {
        o.centerDown = o.centerAdjustDown = -downExcess / 2.0;
    }
    return o;
}

namespace chordlayout_segment_detail {
// The two notes whose distance decides how two voices of one staff collide, and what follows.
struct VoicePair {
    // Line values grow downwards, so the lowest note has the largest line.
    Note* bottomUp = nullptr;       // lowest note of the up-stem voices
    Note* topDown = nullptr;        // highest note of the down-stem voices
    Chord* bottomUpChord = nullptr;
    Chord* topDownChord = nullptr;
    int bottomUpLine = 0;
    int topDownLine = 0;
    // Example: bottomUpLine 4 and topDownLine 5 give separation 1, a second apart. Values of 0 or
    // below mean the voices touch on one line or cross.
    int separation = 0;             // topDownLine - bottomUpLine: positive when the up voice is above
    double sp = 0.0;
    int staffLines = 0;
    bool isTab = false;
};

// What the walk over the overlapping notes of the two voices found.
struct VoiceOverlapWalk {
    bool share = true;              // the unison heads can be drawn once for both voices
    // Set when two overlapping notes share a line.
    bool unisonMet = false;
    bool secondUp = false;          // a second met in an up-stem chord
    bool secondDown = false;        // a second met in a down-stem chord
};

// Whether a stem of one voice runs into the other voice's ledger lines.
struct VoiceStemReach {
    // Length of the down stem in half spaces, so it adds directly to a line number.
    int downStemHalfSpaces = 0;
    bool downStemReachesLedgers = false;
    bool upStemReachesLedgers = false;
    bool any() const { return downStemReachesLedgers || upStemReachesLedgers; }
};

// The voices are a second apart: the dotted up voice moves right, else the down voice moves right
// so that its heads touch the up voice's stem.
void offsetVoicesASecondApart(const VoicePair& v, OffsetInfo& o, const ChordPosInfo& info, const LayoutContext& ctx)
{
    // A dotted up voice over an undotted one moves right past the down heads by 0.1 spaces more.
    // Only the track of the boundary note is marked to take the offset.
    if (info.upDots && !info.downDots) {
        o.upOffset = info.maxDownWidth + kVoiceDottedClearance * v.sp;
        o.tracksToAdjust.insert(v.bottomUp->track());
        return;
    }
    // The stem width is subtracted so the down heads start on the up stem. Without two stems the
    // style stem width is used, or 0 when either chord has a breve head.
    double stemWidth = 0.0;
    if (v.topDownChord->stem() && v.bottomUpChord->stem()) {
        stemWidth = v.topDownChord->stem()->lineWidthMag();
    } else {
        const bool breve = v.topDownChord->actualDurationType().headType() == NoteHeadType::HEAD_BREVIS
                           || v.bottomUpChord->actualDurationType().headType() == NoteHeadType::HEAD_BREVIS;
        if (!breve) {
            stemWidth = ctx.conf().style().valueMM(Sid::stemWidth) * v.topDownChord->mag();
        }
    }
    o.downOffset = info.maxUpWidth - stemWidth;
    o.tracksToAdjust.insert(v.topDown->track());
}

// The notes of each voice within a step of the other voice, lowest first.
std::vector<Note*> collectOverlappingNotes(const VoicePair& v, const ChordPosInfo& info)
{
    // Both lists are taken as sorted lowest first. Up notes are read from the lowest and down
    // notes from the highest, each stopping at the first note beyond a step of the other voice's
    // boundary line.
    std::vector<Note*> overlap;
    overlap.reserve(8);
    for (Note* n : info.upStemNotes) {
        if (n->stringOrLine() >= v.topDownLine - 1) {
            overlap.push_back(n);
        } else {
            break;
        }
    }
    for (auto it = info.downStemNotes.rbegin(); it != info.downStemNotes.rend(); ++it) {
        if ((*it)->stringOrLine() <= v.bottomUpLine + 1) {
            overlap.push_back(*it);
        } else {
            break;
        }
    }
    sortNotesLowestFirst(overlap);
    return overlap;
}

// Walks the overlapping notes bottom up and decides whether unison heads can be shared; notes
// that cannot are recorded with their neighbour.
// After this: o.tracksToAdjust holds every track that must take its voice's offset.
VoiceOverlapWalk walkOverlappingNotes(const std::vector<Note*>& overlap, int separation, OffsetInfo& o)
{
    // Walks the overlap from the lowest note. A unison pair keeps sharing only while heads, pitch
    // spelling, mirroring and size match. A second either stops sharing or, when the voices cross,
    // records in which direction it lies. The first gap is allowed, but a later one stops sharing.
    VoiceOverlapWalk walk;
    bool gapMet = false;
    // prev starts at the first note, but prevLine 1000 sends that note into the gap branch, so
    // prev is never compared with itself.
    const Note* prev = overlap.empty() ? nullptr : overlap.front();
    track_idx_t prevTrack = orva::nidx;
    int prevLine = 1000;
    for (Note* n : overlap) {
        // With crossed voices a mirrored head cannot be shared. It is skipped without recording a
        // track.
        if (separation < 0 && n->ldata()->mirror) {
            walk.share = false;
            continue;
        }
        const int line = n->stringOrLine();
        const int steps = prevLine - line;
        bool rec = false;
        if (steps == 0) {
            const Chord* c = n->chord();
            const Chord* pc = prev->chord();
            NoteHeadType ht = n->headType() == NoteHeadType::HEAD_AUTO ? c->actualDurationType().headType() : n->headType();
            NoteHeadType pht = prev->headType() == NoteHeadType::HEAD_AUTO ? pc->actualDurationType().headType()
                               : prev->headType();
            gapMet = false;
            walk.unisonMet = true;
            if (n->headGroup() != prev->headGroup() || n->tpc() != prev->tpc() || n->ldata()->mirror
                || prev->ldata()->mirror) {
                rec = true;
            } else if (c->isSmall() != pc->isSmall()
                       && !(ht == NoteHeadType::HEAD_QUARTER && pht == NoteHeadType::HEAD_QUARTER)) {
                rec = true;
            } else {
                // Equal shapes, or explicit heads of equal type, share unless sharing was already
                // lost. Other unisons share only when exactly one of the two heads is invisible.
                const bool sameShape = c->dots() == pc->dots() && c->stem() && pc->stem() && ht == pht
                                       && !n->isSmall() && !prev->isSmall();
                const bool fixedHeads = (n->headType() != NoteHeadType::HEAD_AUTO
                                         || prev->headType() != NoteHeadType::HEAD_AUTO) && ht == pht;
                if (sameShape || fixedHeads) {
                    rec = !walk.share;
                } else {
                    rec = !(walk.share && (n->visible() != prev->visible()));
                }
            }
        } else if (steps == 1) {
            if (separation < 0) {
                walk.secondUp |= n->chord()->ldata()->up;
                walk.secondDown |= !n->chord()->ldata()->up;
                rec = true;
            } else {
                rec = !walk.share;
            }
        } else {
            if (walk.share && !gapMet) {
                gapMet = true;
            } else {
                gapMet = true;
                rec = true;
            }
        }
        // Both the note and its neighbour's track are marked so that the two voices move apart,
        // and sharing is then off for the rest of the walk.
        if (rec) {
            o.tracksToAdjust.insert(n->track());
            if (prevTrack != orva::nidx) {
                o.tracksToAdjust.insert(prevTrack);
            }
            walk.share = false;
        }
        prev = n;
        prevTrack = n->track();
        prevLine = line;
    }
    walk.share = walk.share && !gapMet;
    return walk;
}

// Whether either voice's stem runs into the other voice's ledger lines (only without a unison).
VoiceStemReach measureStemReach(const VoicePair& v, const Staff* staff, bool unisonMet)
{
    VoiceStemReach reach;
    // A unison means the heads meet on a line, and no stem reach is measured.
    if (unisonMet) {
        return reach;
    }
    const double sp = v.sp;
    if (v.topDownChord->stem() && sp > 0.0) {
        reach.downStemHalfSpaces
            = int(std::round(v.topDownChord->stem()->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).height() / sp * 2.0));
    }
    // lines2 is the first ledger line below a staff. With 5 lines it is 10, one step below the
    // bottom line at 8.
    const int lines2 = 2 * staff->lines(v.bottomUpChord->tick());
    reach.downStemReachesLedgers = v.topDownChord->stem() && v.bottomUpLine >= lines2 && v.topDownLine < v.bottomUpLine
                                   && v.topDownLine + reach.downStemHalfSpaces >= lines2;
    int upStemHalf = 0;
    if (v.bottomUpChord->stem() && sp > 0.0) {
        upStemHalf = int(std::round(v.bottomUpChord->stem()->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).height() / sp * 2.0));
    }
    // The up stem counts only when the down voice's top note is on a ledger line above the staff
    // (line -2 or higher) and the up stem's tip passes above line -1.
    reach.upStemReachesLedgers = v.bottomUpChord->stem() && v.topDownLine <= -2 && v.topDownLine < v.bottomUpLine
                                 && v.bottomUpLine - upStemHalf < -1;
    return reach;
}

// Unison heads drawn once for both voices: one of two equal dot sets is hidden, and a small
// chord's centring is undone.
void shareUnisonHeads(const std::vector<Note*>& overlap, OffsetInfo& o)
{
    // Pairs are taken from the end of the lowest-first list two at a time, so each pair is read as
    // one unison.
    if (overlap.size() < 2) {
        return;
    }
    for (int i = int(overlap.size()) - 2; i >= 0; i -= 2) {
        Note* n1 = overlap[size_t(i)];
        Note* n2 = overlap[size_t(i) + 1];
        Chord* c1 = n1->chord();
        Chord* c2 = n2->chord();
        auto hasUserOffset = [](const Chord* c) {
            return std::abs(c->offset().x()) > 1e-7 || std::abs(c->offset().y()) > 1e-7;
        };
        // A chord the user moved keeps all its dots and centring.
        if (hasUserOffset(c1) || hasUserOffset(c2)) {
            continue;
        }
        Chord* adjusted = nullptr;
        if (c1->dots() == c2->dots()) {
            if (c1->isSmall()) {
                n1->setDotsHidden(true);
                adjusted = c1;
            } else if (!c2->isSmall()) {
                const bool oddVoice = n1->voice() & 1;
                if (n1->line() & 1) {
                    (oddVoice ? n2 : n1)->setDotsHidden(true);
                } else {
                    (oddVoice ? n1 : n2)->setDotsHidden(true);
                }
                continue;
            } else {
                n2->setDotsHidden(true);
            }
        }
        // A small chord sharing with a normal one is centred back. Doubling centerUp and clearing
        // centerDown change the voice's centring and so move its heads.
        if (!adjusted) {
            if (c1->isSmall() && !c2->isSmall()) {
                adjusted = c1;
            } else if (c2->isSmall() && !c1->isSmall()) {
                adjusted = c2;
            }
        }
        if (adjusted) {
            if (adjusted->ldata()->up) {
                o.centerUp *= 2.0;
            } else {
                o.centerDown = 0.0;
            }
        }
    }
}

// Overlapping voices that cannot share: the first rule that fits sets the up or the down offset.
// After this: info.downDots is 0 when the up voice has no stem to set its dots against.
void offsetOverlappingVoices(const VoicePair& v, const VoiceOverlapWalk& walk, const VoiceStemReach& reach, OffsetInfo& o,
                             ChordPosInfo& info, const LayoutContext& ctx)
{
    const double sp = v.sp;
    const double ledger = ctx.conf().style().valueMM(Sid::ledgerLineLength);
    const double ledgerGap = kVoiceLedgerStemClearance * sp;
    const bool stemReachesLedgers = reach.any();
    const bool unisonMet = walk.unisonMet;
    const bool secondUp = walk.secondUp;
    const bool secondDown = walk.secondDown;

    // Rules in order. A dotted up voice over an undotted one with any unison or second moves right
    // past the down heads.
    if (info.upDots && !info.downDots && (unisonMet || secondUp || secondDown)) {
        o.upOffset = info.maxDownWidth + kVoiceDottedClearance * sp;
    } else if (unisonMet && v.bottomUpLine == v.topDownLine && (!info.downGrace || info.upGrace)) {
        o.downOffset = info.maxUpWidth + kVoiceUnisonClearance * sp;
    } else if (unisonMet || secondUp) {
        o.upOffset = info.maxDownWidth + kVoiceUnisonClearance * sp;
    } else if (info.downHooks && !info.upHooks && !(info.upDots && !info.downDots)) {
        o.downOffset = info.maxUpWidth + (stemReachesLedgers ? ledgerGap + ledger : kVoiceFlagClearance * sp);
    } else if (secondDown) {
        if (info.downDots && !info.upDots) {
            o.downOffset = info.maxUpWidth + (stemReachesLedgers ? ledgerGap + ledger : kVoiceSecondOverlap * sp);
        } else {
            // The up heads tuck 0.2 spaces into the down voice, plus a ledger length less 0.15
            // spaces when the boundary notes stand outside the staff. Example: down width 1.3 at 1
            // space inside the staff gives 1.1, and a down flag adds 0.3 for 1.4.
            const bool outside = v.topDownLine < -1 || v.bottomUpLine >= 2 * v.staffLines;
            o.upOffset = info.maxDownWidth + (outside ? ledger - ledgerGap - kVoiceSecondOverlap * sp : -kVoiceSecondOverlap * sp);
            if (info.downHooks) {
                const double hookW = v.topDownChord->hook() ? v.topDownChord->hook()->width() : 0.0;
                o.upOffset = stemReachesLedgers ? ledgerGap + ledger + hookW : o.upOffset + kVoiceFlagClearance * sp;
            }
        }
    } else {
        // Side by side by the stems: the larger of the room the down stem and the up stem need.
        double downStemCand = 0.0;
        double upStemCand = 0.0;
        // On tab both candidates start at the up chord's stem x and need no extra gap.
        double stemGap = kVoiceStemClearance;
        if (v.isTab) {
            downStemCand = upStemCand = StemLayout::stemPosX(v.bottomUpChord);
            stemGap = 0.0;
        }
        if (v.topDownChord->stem()) {
            downStemCand += v.topDownChord->stem()->lineWidthMag()
                            + (reach.downStemReachesLedgers ? ledgerGap + ledger : stemGap * sp);
        }
        if (v.bottomUpChord->stem()) {
            upStemCand += v.bottomUpChord->stem()->lineWidthMag()
                          + (reach.upStemReachesLedgers ? ledgerGap + ledger + info.maxDownWidth - info.maxUpWidth
                             : stemGap * sp + std::max(0.0, info.maxDownWidth - info.maxUpWidth));
        } else {
            // Without an up stem the down voice's dots stop counting for the dot clearance and for
            // the chord offsets applied later.
            info.downDots = 0;
        }
        o.upOffset = std::max(downStemCand, upStemCand);
        // The down flag is taken to reach one line past its stem's end, or two with straight
        // flags. When that passes the up voice's highest note, the up voice is pushed at least 0.1
        // spaces past the down heads.
        const int straightAdd = ctx.conf().styleB(Sid::useStraightNoteFlags) ? 2 : 1;
        const int highestUpLine = info.upStemNotes.back()->stringOrLine();
        if (info.downHooks
            && (reach.downStemReachesLedgers || v.topDownLine + reach.downStemHalfSpaces + straightAdd > highestUpLine)) {
            const double hookW = v.topDownChord->hook() ? v.topDownChord->hook()->width() : 0.0;
            if (reach.downStemReachesLedgers) {
                o.upOffset = ledgerGap + ledger + hookW;
            }
            if (v.isTab) {
                o.upOffset = hookW + info.maxDownWidth;
            }
            o.upOffset = std::max(o.upOffset, info.maxDownWidth + kVoiceDottedClearance * sp);
            o.dotAdjustThreshold = info.maxUpWidth - kVoiceDotThresholdMargin * sp;
        }
        // A positive centerDown comes from a down voice narrower than a standard head. Its
        // centring is dropped, and the dot threshold is measured from the new up offset instead.
        if (o.centerDown > 0.0) {
            o.centerDown = 0.0;
            o.centerAdjustDown = 0.0;
            o.dotAdjustThreshold = o.upOffset - info.maxDownWidth + info.maxUpWidth - kVoiceDotThresholdMargin * sp;
        }
    }
}

// Extra shift for the voice that must clear the other voice's dots.
void addDotClearance(const VoicePair& v, OffsetInfo& o, const ChordPosInfo& info, const LayoutContext& ctx)
{
    // Only when exactly one voice has dots. The room is one dot and its gap from the head, plus a
    // dot-to-dot gap for each further dot, scaled by that voice's mag. Example: 0.5 + 0.35 + 0.5
    // for two dots gives 1.35, less the threshold, never below 0.
    if ((info.upDots > 0) != (info.downDots > 0)) {
        const int n = info.upDots > 0 ? info.upDots : info.downDots;
        const double m = info.upDots > 0 ? info.maxUpMag : info.maxDownMag;
        const Chord* anyChord = info.upDots > 0 ? v.bottomUpChord : v.topDownChord;
        double adj = anyChord->symWidth(SymId::augmentationDot) + ctx.conf().style().valueMM(Sid::dotNoteDistance);
        if (n >= 2) {
            adj += ctx.conf().style().valueMM(Sid::dotDotDistance) * (n - 1);
        }
        o.dotAdjust = std::max(0.0, m * adj - o.dotAdjustThreshold);
    }
    // Voices a second apart add 0.1 spaces whatever the dots.
    if (v.separation == 1) {
        o.dotAdjust += kVoiceDottedClearance * v.sp;
    }
}
}

void ChordLayout::calculateChordOffsets(Segment*, staff_idx_t staffIdx, const Fraction& tick, OffsetInfo& o, ChordPosInfo& info,
                                        LayoutContext& ctx)
{
    // Offsets only arise when both stem directions hold notes. Otherwise the centring from
    // centreChords is all that applies.
    if (info.upVoices == 0 || info.downVoices == 0 || info.upStemNotes.empty() || info.downStemNotes.empty()) {
        return;
    }
    namespace detail = chordlayout_segment_detail;
    const Staff* staff = ctx.dom().staff(staffIdx);
    if (!staff) {
        return;
    }
    detail::VoicePair v;
    v.sp = staff->spatium(tick);
    v.staffLines = staff->lines(tick);
    // With both lists lowest first, front is the up voice's lowest note and back the down voice's
    // highest.
    v.bottomUp = info.upStemNotes.front();
    v.topDown = info.downStemNotes.back();
    v.bottomUpChord = v.bottomUp->chord();
    v.topDownChord = v.topDown->chord();
    v.bottomUpLine = v.bottomUp->stringOrLine();
    v.topDownLine = v.topDown->stringOrLine();
    v.separation = v.topDownLine - v.bottomUpLine;
    v.isTab = staff->isTabStaff(tick);

    // Voices more than a step apart get no voice offset. The dot clearance below is still computed
    // for them.
    if (v.separation == 1) {
        detail::offsetVoicesASecondApart(v, o, info, ctx);
    } else if (v.separation <= 0) {
        const std::vector<Note*> overlap = detail::collectOverlappingNotes(v, info);
        const detail::VoiceOverlapWalk walk = detail::walkOverlappingNotes(overlap, v.separation, o);
        const detail::VoiceStemReach reach = detail::measureStemReach(v, staff, walk.unisonMet);
        if (walk.share) {
            detail::shareUnisonHeads(overlap, o);
        } else {
            detail::offsetOverlappingVoices(v, walk, reach, o, info, ctx);
        }
    }
    detail::addDotClearance(v, o, info, ctx);
}

void ChordLayout::applyChordOffsets(Segment* segment, staff_idx_t staffIdx, track_idx_t partStartTrack, track_idx_t partEndTrack,
                                    const OffsetInfo& o, ChordPosInfo& info, LayoutContext& ctx)
{
    for (track_idx_t t = partStartTrack; t < partEndTrack; ++t) {
        EngravingItem* e = segment->element(t);
        if (!e || !e->isChord() || e->vStaffIdx() != staffIdx) {
            continue;
        }
        Chord* chord = static_cast<Chord*>(e);
        double x = chord->ldata()->pos().x();
        // A chord takes its voice's offset only if it combines with the other voice or its track
        // was marked, and the offset is larger than the layout tolerance. Otherwise it gets only
        // its centring.
        const bool takesOffset = chord->shouldCombineVoice() || o.tracksToAdjust.count(chord->track()) > 0;
        if (chord->ldata()->up) {
            if (takesOffset && std::abs(o.upOffset) > rendering::kLayoutTolerance) {
                // An up voice moved right also takes the down voice's centring adjustment and its
                // own oversize. The dot clearance is added only when just the down voice is
                // dotted.
                x += o.upOffset + o.centerAdjustDown + o.oversizeUp;
                if (info.downDots && !info.upDots) {
                    x += o.dotAdjust;
                }
            } else {
                x += o.centerUp;
            }
        } else {
            if (takesOffset && std::abs(o.downOffset) > rendering::kLayoutTolerance) {
                x += o.downOffset + o.centerAdjustUp;
                if (info.upDots && !info.downDots) {
                    x += o.dotAdjust;
                }
            } else {
                x += o.centerDown;
            }
        }
        // The x builds on the value layoutChords2 reset to 0. A non-finite result is stored as 0.
        chord->mutldata()->setPosX(rendering::finiteOrZero(x));
    }

    std::vector<Note*> notes;
    notes.reserve(info.upStemNotes.size() + info.downStemNotes.size());
    if (info.upVoices) {
        notes.insert(notes.end(), info.upStemNotes.begin(), info.upStemNotes.end());
    }
    if (info.downVoices) {
        notes.insert(notes.end(), info.downStemNotes.begin(), info.downStemNotes.end());
    }
    // Merged notes are sorted lowest first so layoutChords3's dot stages see the two voices
    // interleaved by line.
    if (info.upVoices + info.downVoices > 1) {
        chordlayout_segment_detail::sortNotesLowestFirst(notes);
    }
    layoutChords3(info.chords, notes, ctx.dom().staff(staffIdx), ctx);
}

namespace chordlayout_segment_detail {
constexpr int kDotTableSize = 12;

// The entry of the per-voice head-edge table for a chord drawn on this staff; -1 when the
// chord belongs to a staff further away than one above or below.
int dotTableIndex(const Chord* c, staff_idx_t staffIdx)
{
    // Example: voice 1 of this staff gives 5, voice 0 of the staff above gives 0, and voice 3 of
    // the staff below gives 11. The index uses the chord's own staff, not the staff it is drawn
    // on.
    const long long idx = (static_cast<long long>(c->staffIdx()) - static_cast<long long>(staffIdx)) * 4
                          + static_cast<long long>(c->voice()) + 4;
    return idx >= 0 && idx < kDotTableSize ? int(idx) : -1;
}

bool noteDotUp(const Note* n)
{
    // AUTO and UP both count as up.
    return n->ldata()->dotPosition != DirectionV::DOWN;
}

DirectionV voiceDotDefault(const Note* n)
{
    return (n->voice() & 1) ? DirectionV::DOWN : DirectionV::UP;
}

bool noteTakesPartInDots(const Note* n)
{
    const Chord* c = n->chord();
    return n->visible() && !n->dotsHidden() && c && c->dots() > 0;
}

double rightEdgeOfHeads(const Chord* c)
{
    // The right edge in segment coordinates of the chord's widest head. With no notes it is the
    // chord's x.
    const double cx = c->ldata()->pos().x() + c->offset().x();
    double r = cx;
    for (const Note* n : c->notes()) {
        r = std::max(r, cx + n->ldata()->pos().x() + n->headBodyWidth());
    }
    return r;
}
}

void ChordLayout::layoutChords3(const std::vector<Chord*>& chords, const std::vector<Note*>& notes, const Staff* staff,
                                LayoutContext& ctx)
{
    // Sets dot directions and dot lines first, then each head's x and y, then the dot columns that
    // setDotX chooses from.
    if (!staff || chords.empty()) {
        return;
    }
    const Segment* seg = chords.front()->segment();
    const Fraction tick = seg ? seg->tick() : chords.front()->tick();
    const double sp = staff->spatium(tick);
    const double lineDistance = staff->lineDistance(tick);
    const StaffType* type = staff->staffType(tick);
    const int stepOffset = type ? type->stepOffset() : 0;
    const staff_idx_t staffIdx = staff->idx();

    // Per-voice right head edges for dotted chords, indexed by dotTableIndex. Chords without dots
    // leave their entry 0.
    std::array<double, chordlayout_segment_detail::kDotTableSize> dotTable {};
    double upDotX = 0.0;
    double downDotX = 0.0;

    setDotPositions(notes);
    placeDots(chords, notes);

    for (Chord* chord : chords) {
        if (StemSlash* slash = chord->stemSlash()) {
            TLayout::layoutStemSlash(slash, slash->mutldata(), ctx.conf());
        }
        // The stem width sets how far a mirrored head sits from the stem. A whole note without a
        // stem uses the style stem width times the chord's mag.
        double w = 0.0;
        if (chord->stem()) {
            w = chord->stem()->lineWidthMag();
        } else if (chord->actualDurationType().headType() == NoteHeadType::HEAD_WHOLE) {
            w = ctx.conf().style().valueMM(Sid::stemWidth) * chord->mag();
        }
        const bool up = chord->ldata()->up;
        const double stemX = chord->stem() ? chord->stem()->ldata()->pos().x() : StemLayout::stemPosX(chord);
        const double chordHeadWidth = chord->noteHeadWidth();
        const double chordX = chord->ldata()->pos().x() + chord->offset().x();

        std::vector<Note*> sorted = chord->notes();
        std::stable_sort(sorted.begin(), sorted.end(), [](const Note* a, const Note* b) { return a->line() < b->line(); });

        double rightEdge = -std::numeric_limits<double>::max();
        const int tableIdx = chord->dots() ? chordlayout_segment_detail::dotTableIndex(chord, staffIdx) : -1;
        for (Note* note : sorted) {
            double x = 0.0;
            const double bodyW = note->headBodyWidth();
            // A mirrored up-stem head sits at the stem's x less the stem width, and a mirrored
            // down-stem head sits one stem width right of 0 less its own width. Unmirrored up-stem
            // heads align right within the chord's head width, so narrow heads meet the stem.
            if (note->ldata()->mirror) {
                x = up ? stemX - w : w - bodyW;
            } else if (up) {
                x = chordHeadWidth - bodyW;
            }
            const double y = sp * lineDistance * 0.5 * (note->line() + stepOffset);
            // Only a changed y relays the stem, and the hook follows the stem's new flag position.
            if (!orva::RealIsEqual(y, note->ldata()->pos().y())) {
                note->mutldata()->setPosY(rendering::finiteOrZero(y));
                if (Stem* stem = chord->stem()) {
                    TLayout::layoutStem(stem, stem->mutldata(), ctx.conf());
                    if (Hook* hook = chord->hook()) {
                        hook->mutldata()->setPosY(stem->flagPosition().y());
                    }
                }
            }
            const double edge = chordX + x + bodyW;
            if (tableIdx >= 0) {
                dotTable[size_t(tableIdx)] = std::max(dotTable[size_t(tableIdx)], edge);
            }
            note->mutldata()->setPosX(rendering::finiteOrZero(x));
            rightEdge = std::max(rightEdge, edge);
        }

        // Chords whose dots are all invisible take their own heads' edge at once. setDotX skips
        // them.
        if (chord->dots()) {
            if (chordHasDotsAllInvisible(chord)) {
                chord->setDotPosX(rendering::finiteOrZero(rightEdge));
            } else if (up) {
                upDotX = std::max(upDotX, rightEdge);
            } else {
                downDotX = std::max(downDotX, rightEdge);
            }
        }
    }

    setDotX(chords, dotTable, staff, upDotX, downDotX);
}

void ChordLayout::setDotPositions(const std::vector<Note*>& notes)
{
    // A single note takes the user's dot direction, else its voice's: up for even voices, down for
    // odd.
    if (notes.size() == 1) {
        Note* n = notes.front();
        n->mutldata()->dotPosition
            = n->userDotPosition() != DirectionV::AUTO ? n->userDotPosition() : chordlayout_segment_detail::voiceDotDefault(n);
        return;
    }
    // Walks from the highest note down, so an upper neighbour is decided first and may still be
    // overwritten below. Neighbours count only if dotted, visible and in a voice combined with
    // this note's chord.
    for (size_t i = notes.size(); i-- > 0;) {
        Note* note = notes[i];
        if (note->userDotPosition() != DirectionV::AUTO) {
            note->mutldata()->dotPosition = note->userDotPosition();
            continue;
        }
        if (!chordlayout_segment_detail::noteTakesPartInDots(note)) {
            note->mutldata()->dotPosition = chordlayout_segment_detail::voiceDotDefault(note);
            continue;
        }
        Note* upper = i + 1 < notes.size() ? notes[i + 1] : nullptr;
        Note* lower = i > 0 ? notes[i - 1] : nullptr;
        auto counts = [&](const Note* other) {
            return other && chordlayout_segment_detail::noteTakesPartInDots(other) && Chord::combineVoice(note->chord(), other->chord());
        };
        if (!counts(upper)) {
            upper = nullptr;
        }
        if (!counts(lower)) {
            lower = nullptr;
        }
        const int line = note->line();
        const int above = upper ? line - upper->line() : 1000;
        const int below = lower ? lower->line() - line : 1000;
        DirectionV pos = chordlayout_segment_detail::voiceDotDefault(note);
        if ((line & 1) == 0) {
            if (above == 1 && below != 1) {
                pos = DirectionV::DOWN;
            } else if (below == 1 && above != 1) {
                pos = DirectionV::UP;
            }
        } else if (above == 0 && upper && upper->chord()->dots()) {
            if ((note->voice() & 1) == 0) {
                pos = DirectionV::UP;
            } else if (upper->voice() & 1) {
                pos = DirectionV::DOWN;
            } else {
                upper->mutldata()->dotPosition = DirectionV::UP;
            }
        }
        note->mutldata()->dotPosition = pos;
    }
}

void ChordLayout::getNoteListForDots(Chord* c, std::vector<Note*>& topDownNotes, std::vector<Note*>& bottomUpNotes,
                                     std::vector<int>& anchoredDots)
{
    // Finds whose notes share dot space with c. Notes on odd lines go to anchoredDots, which holds
    // taken lines; the rest go to topDownNotes or bottomUpNotes.
    const staff_idx_t vStaff = c->vStaffIdx();
    const Part* part = c->part();
    const Segment* seg = c->segment();
    const Measure* measure = c->measure();
    const track_idx_t partStart = part ? part->startTrack() : vStaff * kVoices;
    const track_idx_t partEnd = part ? part->endTrack() : vStaff * kVoices + kVoices;
    const staff_idx_t firstStaff = partStart / kVoices;
    const staff_idx_t lastStaff = partEnd > 0 ? (partEnd - 1) / kVoices : 0;
    const bool hasVoices = measure && measure->hasVoices(vStaff, c->tick(), c->actualTicks());

    auto chordAt = [&](track_idx_t t) -> Chord* {
        EngravingItem* e = seg ? seg->element(t) : nullptr;
        return e && e->isChord() ? static_cast<Chord*>(e) : nullptr;
    };

    // The range starts early only when a chord of the part's first staff is drawn on this staff.
    track_idx_t startTrack = vStaff * kVoices;
    bool movedInAbove = false;
    if (seg && vStaff != firstStaff) {
        for (track_idx_t t = firstStaff * kVoices; t < firstStaff * kVoices + kVoices; ++t) {
            const Chord* other = chordAt(t);
            if (other && other->vStaffIdx() == vStaff) {
                startTrack = t;
                movedInAbove = true;
                break;
            }
        }
    }
    track_idx_t endTrack = startTrack;
    bool collect = false;
    // A chord of a later staff drawn here extends the range to the end of the next staff's tracks,
    // capped at the part's end. Moved-in chords from above, or voices in the measure, stop it at
    // this staff's last track.
    if (seg && vStaff != lastStaff) {
        for (track_idx_t t = (vStaff + 1) * kVoices; t < partEnd; ++t) {
            const Chord* other = chordAt(t);
            if (other && other->vStaffIdx() == vStaff) {
                endTrack = std::min(partEnd, (vStaff + 2) * kVoices);
                collect = true;
                break;
            }
        }
    }
    if (!collect && (movedInAbove || hasVoices)) {
        endTrack = vStaff * kVoices + kVoices;
        collect = true;
    }

    if (collect && seg) {
        for (track_idx_t t = startTrack; t < endTrack; ++t) {
            Chord* other = chordAt(t);
            if (!other || other->vStaffIdx() != vStaff) {
                continue;
            }
            // Odd voices with down stems, and chords moved up from the staff below, fill
            // bottomUpNotes. Every other even-line note goes to topDownNotes.
            const bool toBottomUp = ((other->voice() & 1) && !other->ldata()->up) || other->staffMove() == -1;
            for (Note* n : other->notes()) {
                if (n->line() & 1) {
                    anchoredDots.push_back(n->line());
                } else if (toBottomUp) {
                    bottomUpNotes.push_back(n);
                } else {
                    topDownNotes.push_back(n);
                }
            }
        }
    } else {
        const bool oddDown = (c->voice() & 1) && !c->ldata()->up;
        for (Note* n : c->notes()) {
            const int line = n->line();
            if ((line & 1) == 0) {
                topDownNotes.push_back(n);
                continue;
            }
            if (anchoredDots.empty() || anchoredDots.back() != line) {
                anchoredDots.push_back(line);
                continue;
            }
            int moved = oddDown ? line + 2 : line - 2;
            if (anchoredDots.size() >= 2 && anchoredDots[anchoredDots.size() - 2] == moved) {
                moved = oddDown ? line - 2 : line + 2;
            }
            anchoredDots.push_back(moved);
        }
    }
    // topDownNotes ends highest pitch first and bottomUpNotes lowest first.
    std::stable_sort(topDownNotes.begin(), topDownNotes.end(), [](const Note* a, const Note* b) { return a->line() < b->line(); });
    std::stable_sort(bottomUpNotes.begin(), bottomUpNotes.end(), [](const Note* a, const Note* b) { return a->line() > b->line(); });
}

void ChordLayout::placeDots(const std::vector<Chord*>& chords, const std::vector<Note*>& notes)
{
    Chord* dotted = nullptr;
    for (Chord* c : chords) {
        if (c->dots() > 0) {
            dotted = c;
            break;
        }
        for (Note* n : c->notes()) {
            n->setDotRelativeLine(0);
        }
    }
    if (!dotted) {
        return;
    }
    const Staff* staff = dotted->staff();
    // Tab staves place dots only when stems go through the staff.
    if (staff && staff->isTabStaff(dotted->tick())) {
        const StaffType* type = staff->staffTypeForElement(dotted);
        if (!type || !type->stemThrough()) {
            return;
        }
    }
    std::vector<Note*> topDown;
    std::vector<Note*> bottomUp;
    std::vector<int> anchored;
    topDown.reserve(notes.size());
    bottomUp.reserve(notes.size());
    anchored.reserve(notes.size() * 2);
    getNoteListForDots(dotted, topDown, bottomUp, anchored);

    auto isAnchored = [&](int line) { return std::find(anchored.begin(), anchored.end(), line) != anchored.end(); };

    for (Note* note : notes) {
        const int line = note->line();
        const Chord* chord = note->chord();
        // A note on an odd line keeps its dot on that line. A repeated line in one chord moves the
        // dot 2 up, or 2 down for an odd voice with a down stem.
        if (line & 1) {
            bool sameLineBefore = false;
            for (const Note* other : chord->notes()) {
                if (other == note) {
                    break;
                }
                if (other->line() == line) {
                    sameLineBefore = true;
                    break;
                }
            }
            int rel = 0;
            if (sameLineBefore) {
                rel = (note->voice() & 1) ? (chord->ldata()->up ? -2 : 2) : -2;
            }
            note->setDotRelativeLine(rel);
            continue;
        }

        bool placed = false;
        // A note in bottomUp takes the line next to it in its dot direction, or the opposite one
        // when that is anchored.
        for (const Note* other : bottomUp) {
            if (other->visible() != note->visible() || other != note) {
                continue;
            }
            const bool up = chordlayout_segment_detail::noteDotUp(note);
            const int preferred = up ? line - 1 : line + 1;
            const int chosen = isAnchored(preferred) ? (up ? line + 1 : line - 1) : preferred;
            note->setDotRelativeLine(chosen - line);
            anchored.push_back(chosen);
            placed = true;
            break;
        }
        if (placed) {
            continue;
        }

        std::map<int, const Note*> taken;
        for (const Note* other : topDown) {
            if (other->visible() != note->visible()) {
                continue;
            }
            const int oline = other->line();
            const bool up = chordlayout_segment_detail::noteDotUp(other);
            const int preferred = up ? oline - 1 : oline + 1;
            const int opposite = up ? oline + 1 : oline - 1;
            int chosen = 0;
            auto it = taken.find(preferred);
            if (it != taken.end()) {
                if (other != note) {
                    continue;
                }
                chosen = it->second == note ? preferred : opposite;
            } else {
                chosen = isAnchored(preferred) ? opposite : preferred;
            }
            if (other != note) {
                taken[chosen] = other;
                continue;
            }
            note->setDotRelativeLine(chosen - line);
            anchored.push_back(chosen);
            placed = true;
            break;
        }
        const bool finished = placed;
        ON_ASSERT_FAILED(finished) {
            note->setDotRelativeLine(0);
        }
    }
}

void ChordLayout::setDotX(const std::vector<Chord*>& chords, const std::array<double, 12>& dotTable, const Staff* staff,
                          double upDotX, double downDotX)
{
    const staff_idx_t staffIdx = staff ? staff->idx() : 0;
    std::set<track_idx_t> combined;
    std::set<track_idx_t> separated;
    // Opposite-stem chords within a step of each other that combine join one dot column. Same-stem
    // chords within a step that do not combine keep separate columns.
    for (const Chord* a : chords) {
        for (const Chord* b : chords) {
            if (a == b) {
                continue;
            }
            const bool combine = Chord::combineVoice(a, b);
            const bool aUp = a->ldata()->up;
            const bool bUp = b->ldata()->up;
            if (aUp != bUp) {
                const Chord* upC = aUp ? a : b;
                const Chord* downC = aUp ? b : a;
                if (downC->upLine() - upC->downLine() < 2 && combine) {
                    combined.insert(a->track());
                    combined.insert(b->track());
                }
            } else if (a->upLine() - b->downLine() < 2 && !combine) {
                separated.insert(a->track());
                separated.insert(b->track());
            }
        }
    }
    for (Chord* c : chords) {
        if (c->dots() && chordHasDotsAllInvisible(c)) {
            continue;
        }
        double x = 0.0;
        // Combined chords share the rightmost column of both directions. Without any combined
        // pair, a combinable chord that is not separated uses its own direction's column. Every
        // other chord uses its voice's table entry.
        if (!combined.empty() && (combined.count(c->track()) || c->shouldCombineVoice())) {
            x = std::max(upDotX, downDotX);
        } else if (combined.empty() && c->shouldCombineVoice() && !separated.count(c->track())) {
            x = c->ldata()->up ? upDotX : downDotX;
        } else {
            const int idx = chordlayout_segment_detail::dotTableIndex(c, staffIdx);
            // A chord moved further than one staff has no column entry: its dots follow its own heads.
            x = idx >= 0 ? dotTable[size_t(idx)] : chordlayout_segment_detail::rightEdgeOfHeads(c);
        }
        c->setDotPosX(rendering::finiteOrZero(x));
    }
}

bool ChordLayout::chordHasDotsAllInvisible(const Chord* c)
{
    // True only when the chord has dots and no note holds a visible dot. A dotted chord whose
    // notes hold no dot items also counts as all invisible.
    if (c->dots() == 0) {
        return false;
    }
    for (const Note* n : c->notes()) {
        for (const NoteDot* d : n->dots()) {
            if (d->visible()) {
                return false;
            }
        }
    }
    return true;
}
