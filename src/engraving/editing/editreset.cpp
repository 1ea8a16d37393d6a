// Commands that undo manual layout work: measure stretch, spacers and breaks, item offsets and
// autoplace, text-style overrides, beam modes, style values and system locks.

#include <algorithm>
#include <array>
#include <unordered_set>

#include "global/log.h"
#include "global/profiler/profiler.h"
#include "global/types/translatablestring.h"

#include "engraving/dom/beam.h"
#include "engraving/dom/chordrest.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/dom/spacer.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/spannersegment.h"
#include "engraving/style/styledef.h"

#include "editsystemlocks.h"

namespace tes::engraving {
namespace {
// The styles a reset to the default layout leaves as the user set them: page, headers and
// footers, chord symbols, multimeasure rests, hidden staves, concert pitch, spatium and the like.
const std::array kKeptLayoutStyles {
    Sid::lyricsPlacement, Sid::repeatBarTips, Sid::startBarlineSingle, Sid::startBarlineMultiple, Sid::dividerLeft,
    Sid::dividerRightY, Sid::useStraightNoteFlags, Sid::mrNumberSeries, Sid::mrNumberEveryXMeasures,
    Sid::mrNumberSeriesWithParentheses, Sid::oneMeasureRepeatShow1, Sid::fourMeasureRepeatShowExtenders,
    Sid::useWideBeams, Sid::hairpinPlacement, Sid::pedalPlacement, Sid::trillPlacement, Sid::vibratoPlacement,
    Sid::harmonyPlacement, Sid::romanNumeralPlacement, Sid::nashvilleNumberPlacement, Sid::harmonyVoiceLiteral,
    Sid::harmonyVoicing, Sid::harmonyDuration, Sid::capoPosition, Sid::fretNumPos, Sid::fretPlacement,
    Sid::fretStrings, Sid::fretFrets, Sid::fretNut, Sid::fretOrientation, Sid::showPageNumber,
    Sid::showPageNumberOne, Sid::pageNumberOddEven, Sid::showMeasureNumber, Sid::showMeasureNumberOne,
    Sid::measureNumberInterval, Sid::measureNumberSystem, Sid::measureNumberPlacementMode, Sid::genClef,
    Sid::hideTabClefAfterFirst, Sid::genKeysig, Sid::genCourtesyTimesig, Sid::genCourtesyKeysig,
    Sid::genCourtesyClef, Sid::swingRatio, Sid::swingUnit, Sid::chordSymbolSpelling, Sid::automaticCapitalization,
    Sid::lowerCaseMinorChords, Sid::lowerCaseBassNotes, Sid::allCapsNoteNames, Sid::chordStyle, Sid::chordsXmlFile,
    Sid::chordDescriptionFile, Sid::concertPitch, Sid::createMultiMeasureRests, Sid::minEmptyMeasures,
    Sid::hideEmptyStaves, Sid::dontHideStavesInFirstSystem, Sid::enableIndentationOnFirstSystem,
    Sid::firstSystemIndentationValue, Sid::hideInstrumentNameIfOneInstrument, Sid::gateTime, Sid::tenutoGateTime,
    Sid::staccatoGateTime, Sid::slurGateTime, Sid::sectionPause, Sid::showHeader, Sid::headerFirstPage,
    Sid::headerOddEven, Sid::evenHeaderL, Sid::evenHeaderC, Sid::evenHeaderR, Sid::oddHeaderL, Sid::oddHeaderC,
    Sid::oddHeaderR, Sid::showFooter, Sid::footerFirstPage, Sid::footerOddEven, Sid::evenFooterL, Sid::evenFooterC,
    Sid::evenFooterR, Sid::oddFooterL, Sid::oddFooterC, Sid::oddFooterR, Sid::tupletOutOfStaff,
    Sid::tupletDirection, Sid::tupletBracketType, Sid::dynamicsPlacement, Sid::textLinePlacement,
    Sid::harpPedalDiagramPlacement, Sid::harpPedalTextDiagramPlacement, Sid::expressionPlacement,
    Sid::tupletNumberType, Sid::mmRestShowMeasureNumberRange, Sid::mmRestRangeBracketType,
    Sid::mmRestRangeVPlacement, Sid::staffTextPlacement, Sid::repeatLeftPlacement, Sid::repeatRightPlacement,
    Sid::instrumentChangePlacement, Sid::stickingPlacement, Sid::letRingPlacement, Sid::palmMutePlacement,
    Sid::pageWidth, Sid::pageHeight, Sid::pagePrintableWidth, Sid::pageEvenTopMargin, Sid::pageEvenBottomMargin,
    Sid::pageEvenLeftMargin, Sid::pageOddTopMargin, Sid::pageOddBottomMargin, Sid::pageOddLeftMargin,
    Sid::pageTwosided, Sid::spatium,
};

// The text properties a text-style override can change, in reset order.
constexpr Pid kTextStyleProperties[] = {
    Pid::FAMILY, Pid::FONT_SIZE, Pid::FONT_STYLE, Pid::SIZE_IS_SPATIUM_DEPENDENT, Pid::FRAME_TYPE,
    Pid::TEXT_LINE_SPACING, Pid::FRAME_FG_COLOR, Pid::FRAME_BG_COLOR, Pid::FRAME_WIDTH, Pid::FRAME_PADDING,
    Pid::FRAME_ROUND, Pid::ALIGN,
};

// The lines whose segments carry a dragged end offset. The item walk visits their segments,
// where the offset lives, not the lines themselves.
constexpr std::array kEndOffsetTypes {
    ElementType::SLUR, ElementType::TIE, ElementType::LAISSEZ_VIB, ElementType::PARTIAL_TIE, ElementType::VOLTA,
    ElementType::HAIRPIN, ElementType::OTTAVA, ElementType::TRILL, ElementType::LET_RING,
    ElementType::GRADUAL_TEMPO_CHANGE, ElementType::VIBRATO, ElementType::PALM_MUTE, ElementType::WHAMMY_BAR,
    ElementType::RASGUEADO, ElementType::HARMONIC_MARK, ElementType::PICK_SCRAPE, ElementType::TEXTLINE,
    ElementType::PEDAL, ElementType::LYRICSLINE, ElementType::PARTIAL_LYRICSLINE, ElementType::GLISSANDO,
    ElementType::NOTELINE, ElementType::GUITAR_BEND, ElementType::GUITAR_BEND_HOLD, ElementType::HAMMER_ON_PULL_OFF,
    ElementType::TAPPING_HALF_SLUR,
};

bool hasEndOffset(const EngravingItem* e)
{
    // Only spanner segments qualify; the spanner's type must be in kEndOffsetTypes, and a segment
    // without a spanner gives false.
    if (!e->isSpannerSegment()) {
        return false;
    }
    const Spanner* sp = static_cast<const SpannerSegment*>(e)->spanner();
    return sp && std::find(kEndOffsetTypes.begin(), kEndOffsetTypes.end(), sp->type()) != kEndOffsetTypes.end();
}

void resetElementPosition(EngravingItem* e)
{
    // Generated items are skipped. Autoplace, offset and leading space are reset through undo,
    // while the offset-changed flag is cleared directly, outside undo.
    if (e->generated()) {
        return;
    }
    e->undoResetProperty(Pid::AUTOPLACE);
    e->undoResetProperty(Pid::OFFSET);
    e->undoResetProperty(Pid::LEADING_SPACE);
    e->setOffsetChanged(false);
    if (hasEndOffset(e)) {
        e->undoResetProperty(Pid::USER_OFF2);
    }
}

// Through undo: the user's overrides come back with undo and the score is marked changed.
void resetTextProperties(EngravingItem* e)
{
    if (e->generated() || !e->isTextBase()) {
        return;
    }
    for (Pid pid : kTextStyleProperties) {
        e->undoResetProperty(pid);
    }
}

void resetBeamOffSet(EngravingItem* e)
{
    // Only beams flagged full cross are reset, through reset() rather than per-property undo
    // resets.
    if (e->type() == ElementType::BEAM && static_cast<Beam*>(e)->fullCross()) {
        e->reset();
    }
}
}

void Score::resetUserStretch()
{
    // Without a selection the range runs from the first to the last measure in multimeasure-rest
    // order; otherwise it uses the measures of the selection's start and end segments.
    Measure* m1 = selection().startSegment() ? selection().startSegment()->measure() : firstMeasureMM();
    Measure* m2 = selection().endSegment() ? selection().endSegment()->measure() : lastMeasureMM();
    if (!m1 || !m2) {
        return;
    }
    // Includes m2; if m2 is never met, the loop runs to the last measure.
    for (Measure* m = m1; m; m = m->nextMeasureMM()) {
        m->undoChangeProperty(Pid::STRETCH, 1.0);
        if (m == m2) {
            break;
        }
    }
}

void Score::cmdAddStretch(double amount)
{
    // Acts only on a range selection, changing each measure whose start tick lies from the range
    // start up to, but not including, its end.
    if (!selection().isRange()) {
        return;
    }
    const Fraction startTick = selection().tickStart();
    const Fraction endTick = selection().tickEnd();
    for (Measure* m = firstMeasureMM(); m; m = m->nextMeasureMM()) {
        if (m->tick() < startTick) {
            continue;
        }
        if (m->tick() >= endTick) {
            break;
        }
        double stretch = m->userStretch() + amount;
        // Stretch never drops below zero. For example, 0.2 with an amount of -0.5 becomes 0.
        if (stretch < 0.0) {
            stretch = 0.0;
        }
        m->undoChangeProperty(Pid::STRETCH, stretch);
    }
}

void Score::cmdResetMeasuresLayout()
{
    PROFILE_FUNCTION();
    std::vector<EngravingItem*> toRemove;
    // Every measure base is visited, so frames lose their line and page breaks too. Section breaks
    // stay.
    for (MeasureBase* mb = first(); mb; mb = mb->next()) {
        if (mb->isMeasure()) {
            Measure* m = static_cast<Measure*>(mb);
            m->undoResetProperty(Pid::STRETCH);
            for (staff_idx_t i = 0; i < nstaves(); ++i) {
                if (Spacer* up = m->vspacerUp(i)) {
                    toRemove.push_back(up);
                }
                if (Spacer* down = m->vspacerDown(i)) {
                    toRemove.push_back(down);
                }
            }
        }
        if (mb->lineBreak() || mb->pageBreak()) {
            for (EngravingItem* e : mb->el()) {
                if (e->type() == ElementType::LAYOUT_BREAK && !static_cast<LayoutBreak*>(e)->isSectionBreak()) {
                    toRemove.push_back(e);
                }
            }
        }
    }
    // Spacers and breaks are removed after the walk, so no measure's element list changes while it
    // is being read.
    for (EngravingItem* e : toRemove) {
        undoRemoveElement(e);
    }
}

void Score::cmdResetToDefaultLayout()
{
    PROFILE_FUNCTION();
    // Order: measure layout first, then positions and text overrides on every item, then all
    // styles except the kept set, then all system locks.
    const std::unordered_set<Sid> kept(kKeptLayoutStyles.begin(), kKeptLayoutStyles.end());
    cmdResetMeasuresLayout();
    scanElements([](EngravingItem* e) {
        resetElementPosition(e);
        resetTextProperties(e);
    });
    cmdResetAllStyles(kept);
    EditSystemLocks::undoRemoveAllLocks(this);
}

void Score::cmdResetBeamMode()
{
    // With nothing selected, everything is selected for the command and deselected at the end. Any
    // other selection that is not a range only logs.
    const bool noSelection = selection().isNone();
    if (noSelection) {
        cmdSelectAll();
    } else if (!selection().isRange()) {
        LOGD() << "no system or staff selected";
        return;
    }
    ChordRest* first = selection().firstChordRest();
    if (!first) {
        LOGD() << "no chord/rest in selection";
        return;
    }
    const Fraction endTick = selection().tickEnd();
    // Tracks run from the start staff's first voice up to, but not including, the first voice of
    // staffEnd.
    const track_idx_t sTrack = selection().staffStart() * kVoices;
    const track_idx_t eTrack = selection().staffEnd() * kVoices;
    for (Segment* s = first->segment(); s && s->tick() < endTick; s = s->next1(SegmentType::ChordRest)) {
        for (track_idx_t track = sTrack; track < eTrack; ++track) {
            EngravingItem* e = s->element(track);
            if (!e) {
                continue;
            }
            ChordRest* cr = static_cast<ChordRest*>(e);
            // Chords go to automatic beaming and rests to none; items already set that way are
            // left alone.
            if (e->isChord() && cr->beamMode() != BeamMode::AUTO) {
                cr->undoChangeProperty(Pid::BEAM_MODE, BeamMode::AUTO, PropertyFlags::NOSTYLE);
            } else if (e->isRest() && cr->beamMode() != BeamMode::NONE) {
                cr->undoChangeProperty(Pid::BEAM_MODE, BeamMode::NONE, PropertyFlags::NOSTYLE);
            }
        }
    }
    if (noSelection) {
        selection().deselectAll();
    }
}

void Score::cmdResetTextStyleOverrides()
{
    PROFILE_FUNCTION();
    scanElements([](EngravingItem* e) { resetTextProperties(e); });
}

void Score::cmdResetAllPositions(bool undoable)
{
    PROFILE_FUNCTION();
    // When undoable, the reset is wrapped in its own undo command; otherwise it runs inside
    // whatever command the caller has open.
    if (undoable) {
        startCmd(orva::TranslatableString("undoableAction", "Reset all positions"));
    }
    resetAutoplace();
    if (undoable) {
        endCmd(false, false);
    }
}

void Score::resetAutoplace()
{
    PROFILE_FUNCTION();
    // Every item passes through resetElementPosition, so generated items stay as they are.
    scanElements([](EngravingItem* e) { resetElementPosition(e); });
}

void Score::resetCrossBeams()
{
    PROFILE_FUNCTION();
    // Every item is visited, but only full-cross beams change.
    scanElements([](EngravingItem* e) { resetBeamOffSet(e); });
}
}
