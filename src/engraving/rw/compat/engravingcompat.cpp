/*
 * Applies the corrections for scores stored with a version below 470, in two passes started from
 * the public entry points at the end. The pre-layout pass picks steps by version band: text
 * offsets and frame radii, note parentheses, marker font sizes, rest offsets, frame paddings,
 * pedal ends, dynamic placement on vocal staves and staff-text part exclusion. The post-layout
 * pass syncs lyric-line visibility and marks user-edited cross-staff beams for layout. It then
 * lays out the whole score once if either of those steps reported a change. Most steps walk every
 * score in the master's score list through the small measure and segment helpers in the unnamed
 * namespace.
 */
#include "engravingcompat.h"

#include <cmath>
#include <vector>

#include "global/log.h"

#include "engraving/dom/beam.h"
#include "engraving/dom/box.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/chordrest.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/lyricsline.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/part.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/textbase.h"
#include "engraving/dom/textlinebase.h"
#include "engraving/rw/compat/compatutils.h"
#include "engraving/style/style.h"

using namespace orva;

namespace tes::engraving::compat {
namespace {
// 1200 dots per inch over 25.4 mm: old offsets of these texts were stored in millimetres.
constexpr double kEngcompatDpmm = 47.24409448818898;

// Stores 0 instead of NaN or infinity, so a bad stored offset cannot yield a non-finite result.
double engCompatFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// Calls f for each Measure in score order and skips frames and any other MeasureBase kind.
template<typename F>
void engCompatForEachMeasure(Score* score, F&& f)
{
    for (MeasureBase* mb = score->first(); mb; mb = mb->next()) {
        if (mb->isMeasure()) {
            f(static_cast<Measure*>(mb));
        }
    }
}

// Calls f only for chord-rest segments and skips segments of any other type.
template<typename F>
void engCompatForEachChordRestSegment(Measure* m, F&& f)
{
    for (Segment* s = m->first(); s; s = s->next()) {
        if (s->isChordRestType()) {
            f(s);
        }
    }
}

// True for VBox, TBox and FBox. Null gives false, so callers can pass the next item at the end of
// the list.
bool engCompatIsFrame(const MeasureBase* mb)
{
    return mb && (mb->isVBox() || mb->isTBox() || mb->isFBox());
}

}

// Each score uses its own spatium. Frame radii that do not come from the style are converted.
// Offsets of fixed-size lyrics, fingering and hammer-on/pull-off text are rescaled.
// Notehead-relative staff text, system text and harp diagrams are shifted left.
void EngravingCompat::pre470TextCompat(MasterScore* master)
{
    for (Score* score : master->scoreList()) {
        double sp = score->style().value(Sid::spatium).toReal();
        if (!std::isfinite(sp) || sp <= 0.0) {
            // A spatium of 0 or less would divide the offsets into infinities.
            sp = 1.0;
        }
        score->scanElements([sp](EngravingItem* item) {
            if (!item || !item->isTextBase()) {
                return;
            }
            TextBase* text = static_cast<TextBase*>(item);
            if (!text->isStyled(Pid::FRAME_ROUND)) {
                // Only radii that are not styled are converted, so styled ones keep following the
                // style.
                text->setFrameRound(Spatium(CompatUtils::convertPre470FrameRadius(text->frameRound().val())));
            }
            const ElementType t = text->type();
            if ((t == ElementType::LYRICS || t == ElementType::FINGERING || t == ElementType::HAMMER_ON_PULL_OFF_TEXT)
                && !text->sizeIsSpatiumDependent()) {
                // Example: offset (1, 2) with spatium 2 becomes (23.62, 47.24).
                const PointF off = text->offset();
                text->setProperty(Pid::OFFSET, PointF(off.x() / sp * kEngcompatDpmm, off.y() / sp * kEngcompatDpmm));
            }
            if (text->positionRelativeToNoteheadRest()
                && (t == ElementType::STAFF_TEXT || t == ElementType::SYSTEM_TEXT || t == ElementType::HARP_DIAGRAM)) {
                const Staff* staff = text->staff();
                // Notehead width scaled by the staff's magnification; without a staff the unscaled
                // width is used.
                const double w = text->symWidth(SymId::noteheadBlack) * (staff ? staff->staffMag(text) : 1.0);
                const AlignH pos = text->getProperty(Pid::POSITION).value<AlignH>();
                const PointF off = text->offset();
                // Example: with w = 1.2 and x = 3, right alignment gives 1.8 and centre gives 2.4.
                // Left-aligned texts are untouched.
                if (pos == AlignH::RIGHT) {
                    text->setProperty(Pid::OFFSET, PointF(engCompatFinite(off.x() - w), engCompatFinite(off.y())));
                } else if (pos == AlignH::HCENTER) {
                    text->setProperty(Pid::OFFSET, PointF(engCompatFinite(off.x() - w / 2.0), engCompatFinite(off.y())));
                }
            }
        });
    }
}

// Each note of each score goes once through the shared helper, which does the actual migration.
void EngravingCompat::migrateNoteParens(MasterScore* master)
{
    for (Score* score : master->scoreList()) {
        // Collected first: the migration takes items out of the lists being scanned.
        std::vector<EngravingItem*> items;
        score->scanElements([&items](EngravingItem* item) {
            if (item && item->isNote()) {
                items.push_back(item);
            }
        });
        for (EngravingItem* item : items) {
            CompatUtils::doMigrateNoteParens(item);
        }
    }
}

void EngravingCompat::resetMarkerLeftFontSize(MasterScore* master)
{
    const String& version = master->quenorVersion();
    // Runs only when the stored version string contains "4.4" and is not exactly "4.4.3", and only
    // while the master's style still holds 11.
    if (!version.contains(String(u"4.4")) || version == String(u"4.4.3")) {
        return;
    }
    if (master->style().value(Sid::repeatLeftFontSize).toReal() != 11.0) {
        return;
    }
    // The style moves to 18. Then each left-repeat marker still sized 11, in every score, is moved
    // to 18; markers with any other size keep it.
    master->style().set(Sid::repeatLeftFontSize, 18.0);
    for (Score* score : master->scoreList()) {
        engCompatForEachMeasure(score, [](Measure* m) {
            // Markers are searched among the measure's own elements, not in its segments.
            for (EngravingItem* e : m->el()) {
                if (!e || e->type() != ElementType::MARKER) {
                    continue;
                }
                TextBase* marker = static_cast<TextBase*>(e);
                if (marker->textStyleType() == TextStyleType::REPEAT_LEFT && marker->size() == 11.0) {
                    marker->setSize(18.0);
                }
            }
        });
    }
}

void EngravingCompat::resetRestVerticalOffsets(MasterScore* master)
{
    for (Score* score : master->scoreList()) {
        const size_t nstaves = score->nstaves();
        engCompatForEachMeasure(score, [nstaves](Measure* m) {
            for (staff_idx_t staffIdx = 0; staffIdx < nstaves; ++staffIdx) {
                // Rests are reset only in measures where hasVoices reports true for that staff.
                if (!m->hasVoices(staffIdx)) {
                    continue;
                }
                engCompatForEachChordRestSegment(m, [staffIdx](Segment* s) {
                    // The staff's four tracks: for example, staff 2 covers tracks 8 to 11. A rest
                    // on any of them returns to its default offset.
                    for (track_idx_t track = staffIdx * 4; track < staffIdx * 4 + 4; ++track) {
                        EngravingItem* e = s->element(track);
                        if (e && e->isRest()) {
                            e->resetProperty(Pid::OFFSET);
                        }
                    }
                });
            }
        });
    }
}

void EngravingCompat::adjustVBoxDistances(MasterScore* master)
{
    for (Score* score : master->scoreList()) {
        for (MeasureBase* mb = score->first(); mb; mb = mb->next()) {
            if (!engCompatIsFrame(mb)) {
                continue;
            }
            Box* box = static_cast<Box*>(mb);
            // Both notation paddings become 0 on every frame and are marked unstyled, so the style
            // no longer sets them.
            box->setProperty(Pid::PADDING_TO_NOTATION_ABOVE, Spatium(0.0));
            box->setPropertyFlags(Pid::PADDING_TO_NOTATION_ABOVE, PropertyFlags::UNSTYLED);
            box->setProperty(Pid::PADDING_TO_NOTATION_BELOW, Spatium(0.0));
            box->setPropertyFlags(Pid::PADDING_TO_NOTATION_BELOW, PropertyFlags::UNSTYLED);
            MeasureBase* next = mb->next();
            if (!engCompatIsFrame(next)) {
                continue;
            }
            const Box* nextBox = static_cast<const Box*>(next);
            // For back-to-back frames with both gaps positive, the next top gap is added to this
            // bottom gap, for example 2 + 3 gives 5. The next frame's own top gap is left as it
            // is.
            if (box->bottomGap().val() > 0.0 && nextBox->topGap().val() > 0.0) {
                box->setProperty(Pid::BOTTOM_GAP, Spatium(box->bottomGap().val() + nextBox->topGap().val()));
                box->setPropertyFlags(Pid::BOTTOM_GAP, PropertyFlags::UNSTYLED);
            }
        }
    }
}

void EngravingCompat::correctPedalEndPoints(MasterScore* master)
{
    // The end ticks change while we go: work on a copy of the map's spanners.
    std::vector<Spanner*> pedals;
    for (const auto& [tick, sp] : master->spannerMap().map()) {
        // Only pedals whose end hook is HOOK_45 are collected.
        if (sp && sp->type() == ElementType::PEDAL && static_cast<TextLineBase*>(sp)->endHookType() == HookType::HOOK_45) {
            pedals.push_back(sp);
        }
    }
    for (Spanner* pedal : pedals) {
        const Fraction endTick = pedal->tick2();
        // Searches the pedal's own staff (track / 4). If no chord-rest is found, the pedal keeps
        // its end.
        ChordRest* cr = master->findChordRestEndingBeforeTickInStaff(endTick, pedal->track() / 4);
        if (!cr) {
            continue;
        }
        const Fraction newEnd = cr->tick();
        // Every spanner in the link list gets the same new end, so all linked copies agree.
        for (EngravingObject* o : pedal->linkList()) {
            if (o && o->isSpanner()) {
                static_cast<Spanner*>(o)->setTick2(newEnd);
            }
        }
    }
}

namespace {
// Decides by the instrument the part has at Fraction(-1, 1). A missing staff, part or instrument
// gives false.
bool engCompatOnVocalStaff(const EngravingItem* item)
{
    const Staff* staff = item->staff();
    const Part* part = staff ? staff->part() : nullptr;
    const Instrument* instr = part ? part->instrument(Fraction(-1, 1)) : nullptr;
    return instr && instr->isVocalInstrument();
}
}

namespace {
void engCompatMigrateDynamicPos(MasterScore* master, EngravingItem* item)
{
    // Any item outside voice 0 is first limited to its own voice, whatever staff it is on.
    if (item->voice() != 0) {
        item->setProperty(Pid::VOICE_ASSIGNMENT, VoiceAssignment::CURRENT_VOICE_ONLY);
    }
    if (!engCompatOnVocalStaff(item)) {
        return;
    }
    // A direction the user already changed from its default is kept.
    if (item->getProperty(Pid::DIRECTION) != item->propertyDefault(Pid::DIRECTION)) {
        return;
    }
    const Sid placementSid = item->getPropertyStyle(Pid::PLACEMENT);
    // An item whose placement has no style (NOSTYLE), or whose style is not BELOW in the master's
    // style, stays as it is. Otherwise it is forced DOWN and marked unstyled.
    if (placementSid == Sid::NOSTYLE || master->style().value(placementSid).value<PlacementV>() != PlacementV::BELOW) {
        return;
    }
    item->setProperty(Pid::DIRECTION, DirectionV::DOWN);
    item->setPropertyFlags(Pid::DIRECTION, PropertyFlags::UNSTYLED);
}
}

// Covers annotations on chord-rest segments that have voice-assignment properties, plus every
// hairpin in each score's spanner map.
void EngravingCompat::migrateDynamicPosOnVocalStaves(MasterScore* master)
{
    for (Score* score : master->scoreList()) {
        engCompatForEachMeasure(score, [master](Measure* m) {
            engCompatForEachChordRestSegment(m, [master](Segment* s) {
                for (EngravingItem* a : s->annotations()) {
                    if (a && a->hasVoiceAssignmentProperties()) {
                        engCompatMigrateDynamicPos(master, a);
                    }
                }
            });
        });
        for (const auto& [tick, sp] : score->spannerMap().map()) {
            if (sp && sp->type() == ElementType::HAIRPIN) {
                engCompatMigrateDynamicPos(master, sp);
            }
        }
    }
}

void EngravingCompat::undoStaffTextExcludeFromPart(MasterScore* master)
{
    for (Score* score : master->scoreList()) {
        // Texts are changed only after the whole score has been walked.
        std::vector<EngravingItem*> texts;
        engCompatForEachMeasure(score, [&texts](Measure* m) {
            engCompatForEachChordRestSegment(m, [&texts](Segment* s) {
                for (EngravingItem* a : s->annotations()) {
                    if (a && a->type() == ElementType::STAFF_TEXT && a->getProperty(Pid::EXCLUDE_FROM_PARTS).value<bool>()) {
                        texts.push_back(a);
                    }
                }
            });
        });
        for (EngravingItem* text : texts) {
            // The flag changes on every linked copy. Not through undoChangeProperty: clearing the
            // flag there also adds the text to the score once more (it is in the score already).
            changeProperties(text, Pid::EXCLUDE_FROM_PARTS, false, text->propertyFlags(Pid::EXCLUDE_FROM_PARTS));
            // The found text stays visible; if it lives in a part, it stops following the master's
            // appearance. Every other linked copy is hidden rather than excluded.
            for (EngravingObject* o : text->linkList()) {
                if (!o || !o->isEngravingItem()) {
                    continue;
                }
                EngravingItem* linked = static_cast<EngravingItem*>(o);
                if (linked == text) {
                    if (text->score() != master) {
                        text->setProperty(Pid::APPEARANCE_LINKED_TO_MASTER, false);
                    }
                } else {
                    linked->undoChangeProperty(Pid::VISIBLE, false);
                }
            }
        }
    }
}

// Makes each lyrics line, full or partial, match its lyrics' visibility. A line without lyrics is
// left alone. The result tells the post-layout pass whether to lay out again.
bool EngravingCompat::setLyricLineVisibility(MasterScore* master)
{
    bool changed = false;
    for (Score* score : master->scoreList()) {
        for (Spanner* sp : score->unmanagedSpanners()) {
            if (!sp || (sp->type() != ElementType::LYRICSLINE && sp->type() != ElementType::PARTIAL_LYRICSLINE)) {
                continue;
            }
            const Lyrics* lyrics = static_cast<LyricsLine*>(sp)->lyrics();
            if (lyrics && sp->visible() != lyrics->visible()) {
                sp->setVisible(lyrics->visible());
                changed = true;
            }
        }
    }
    return changed;
}

namespace {
bool engCompatRelayoutBeam(ChordRest* cr)
{
    Beam* beam = cr->beam();
    // Triggers each user-modified cross-staff beam only once per pass, through its first element,
    // and returns whether it did.
    if (beam && beam->userModified() && beam->cross() && !beam->elements().empty() && beam->elements().front() == cr) {
        beam->triggerLayout();
        return true;
    }
    return false;
}
}

bool EngravingCompat::relayoutUserModifiedCrossStaffBeams(MasterScore* master)
{
    // Files of version 440 and later return false at once. Only the master score is walked.
    if (master->mscVersion() >= 440) {
        return false;
    }
    bool found = false;
    engCompatForEachMeasure(master, [&found](Measure* m) {
        engCompatForEachChordRestSegment(m, [&found](Segment* s) {
            for (EngravingItem* e : s->elist()) {
                if (!e || !e->isChordRest()) {
                    continue;
                }
                ChordRest* cr = static_cast<ChordRest*>(e);
                found |= engCompatRelayoutBeam(cr);
                if (cr->isChord()) {
                    // Grace chords are checked too, since a grace chord can head a beam of its
                    // own.
                    for (Chord* grace : static_cast<Chord*>(cr)->graceNotes()) {
                        found |= engCompatRelayoutBeam(grace);
                    }
                }
            }
        });
    });
    return found;
}

void EngravingCompat::doPreLayoutCompatIfNeeded(MasterScore* score)
{
    if (!score) {
        return;
    }
    // Example: a file of version 450 gets the first five steps, but not the pedal, dynamic or
    // staff-text steps.
    const int v = score->mscVersion();
    if (v >= 470) {
        return;
    }
    pre470TextCompat(score);
    migrateNoteParens(score);
    if (v <= 459) {
        resetMarkerLeftFontSize(score);
        resetRestVerticalOffsets(score);
        adjustVBoxDistances(score);
    }
    if (v <= 439) {
        correctPedalEndPoints(score);
        migrateDynamicPosOnVocalStaves(score);
    }
    // The staff-text step applies only to the band from 420 to 439.
    if (v >= 420 && v <= 439) {
        undoStaffTextExcludeFromPart(score);
    }
}

void EngravingCompat::doPostLayoutCompatIfNeeded(MasterScore* score)
{
    if (!score) {
        return;
    }
    const int v = score->mscVersion();
    if (v >= 470) {
        return;
    }
    // The lyric step runs first and the beam step only for versions up to 439. Both results are
    // combined, so one relayout covers both.
    bool changed = setLyricLineVisibility(score);
    if (v <= 439) {
        changed |= relayoutUserModifiedCrossStaffBeams(score);
    }
    if (changed) {
        // Lays out again what the steps changed; there is no command to close here.
        score->doLayoutRange(Fraction(0, 1), Fraction(-1, 1));
    }
}
}
