#pragma once

// Layout of one measure at a time: the cursor over the measure list, the
// system-independent first pass, the steps that run once the measure belongs to a
// system (header, trailer, bar lines, courtesies, full-measure items, staff lines,
// measure numbers) and the multimeasure rests that stand for runs of empty measures.

#include <utility>

#include "engraving/dom/engravingobject.h"
#include "engraving/dom/segmenttype.h"
#include "engraving/types/fraction.h"
#include "engraving/types/types.h"

#include "layoutcontext.h"

namespace tes::engraving {
class EngravingItem;
class Measure;
class MeasureBase;
class Segment;
class Staff;
class StaffLines;
}

namespace tes::engraving::rendering::score {

class MeasureLayout
{
public:
    //! Every kind of segment that holds a key signature.
    static constexpr SegmentType kKeySigTypes = SegmentType::KeySig | SegmentType::CourtesyKeySigType;

    // The measure pipeline
    //! Steps the cursor by one measure and lays the new current measure out.
    static void getNextMeasure(LayoutContext& ctx);
    //! Steps the cursor by one measure, laying nothing out.
    static void moveToNextMeasure(LayoutContext& ctx);
    //! The first, system-independent pass over the cursor's current measure.
    static void layoutMeasure(MeasureBase* currentMB, LayoutContext& ctx);
    //! The measure-number counter after a measure: it counts unless irregular, and
    //! restarts after a section break that starts with measure one.
    static int adjustMeasureNo(MeasureBase* m, int measureNo);
    static void checkStaffMoveValidity(Measure* measure, const LayoutContext& ctx);
    static void computePreSpacingItems(Measure* m, LayoutContext& ctx);
    static void updateGraceNotes(Measure* measure, LayoutContext& ctx);
    static void layoutMeasureElements(Measure* m, LayoutContext& ctx);
    static void layout2(Measure* item, LayoutContext& ctx);
    //! The free horizontal range (start x, end x) of a measure on a staff, relative to the measure.
    static std::pair<double, double> getMeasureStartEndPos(const Measure* measure, const Segment* segment, staff_idx_t staffIdx,
                                                           bool isMMRest, bool endAtAnyItem, const LayoutContext& ctx);

    // System header, trailer and bar lines
    static void addSystemHeader(Measure* m, bool isFirstSystem, LayoutContext& ctx);
    static void removeSystemHeader(Measure* m);
    static Segment* addHeaderClef(Measure* m, bool forceShow, const Staff* staff, LayoutContext& ctx);
    static Segment* addHeaderKeySig(Measure* m, bool forceShow, const Staff* staff, LayoutContext& ctx);
    static void createSystemBeginBarLine(Measure* m, LayoutContext& ctx);
    static void addSystemTrailer(Measure* m, Measure* nm, LayoutContext& ctx);
    static void removeSystemTrailer(Measure* m, LayoutContext& ctx);
    static void createEndBarLines(Measure* m, bool isLastMeasureInSystem, LayoutContext& ctx);
    static void setClefSegVisibility(Measure* m, bool isLastMeasureInSystem, LayoutContext& ctx);
    static void barLinesSetSpan(Segment* seg, LayoutContext& ctx);
    static void updateKeySignatures(const Measure* m, LayoutContext& ctx);

    // Courtesy signatures
    static void setCourtesyTimeSig(Measure* m, const Fraction& refSigTick, const Fraction& courtesySigTick, SegmentType segType,
                                   LayoutContext& ctx);
    static void setCourtesyKeySig(Measure* m, const Fraction& refSigTick, const Fraction& courtesySigTick, SegmentType segType,
                                  LayoutContext& ctx);
    static void setCourtesyClef(Measure* m, const Fraction& refSigTick, const Fraction& courtesySigTick, SegmentType segType,
                                LayoutContext& ctx);
    static void addRepeatCourtesies(Measure* m, LayoutContext& ctx);
    static void removeRepeatCourtesies(Measure* m);
    static void addRepeatContinuationCourtesies(Measure* m, LayoutContext& ctx);
    static void removeRepeatContinuationCourtesies(Measure* m);
    static void addRepeatCourtesyParentheses(Measure* m, bool continuation, LayoutContext& ctx);
    static void removeRepeatCourtesyParenthesesMeasure(Measure* m, bool continuation, LayoutContext& ctx);
    static void removeRepeatCourtesyParenthesis(EngravingItem* item, DirectionH direction = DirectionH::AUTO);
    static void setRepeatCourtesiesAndParens(Measure* m, LayoutContext& ctx);

    // Multimeasure rests
    static void createMultiMeasureRestsIfNeed(MeasureBase* currentMB, LayoutContext& ctx);
    static void createMMRest(LayoutContext& ctx, Measure* firstMeasure, Measure* lastMeasure, const Fraction& len);
    static void cloneAnnotationsToMMRest(Segment* source, Segment* target, LayoutContext& ctx);
    static void removeMMRestElements(Measure* mmRestMeasure);
    static void layoutMMRestRange(Measure* m, LayoutContext& ctx);

    // Measure numbers, play counts, staff lines and time-tick anchors
    static void layoutMeasureNumber(Measure* m, LayoutContext& ctx);
    static void layoutPlayCountText(Measure* m, LayoutContext& ctx);
    static void layoutStaffLines(Measure* m, LayoutContext& ctx);
    static void layoutPartialWidth(StaffLines* lines, LayoutContext& ctx, bool alignRight, double width, double partialWidth);
    static void layoutTimeTickAnchors(Measure* m, LayoutContext& ctx);
    static void stretchMeasureInPracticeMode(Measure* m, double targetWidth, LayoutContext& ctx);
};
}
