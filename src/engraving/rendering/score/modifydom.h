#pragma once

// Makes the facts of the score model that editing leaves to layout consistent
// before a measure is laid out: cross-measure values, tremolo links, accidentals,
// stems, grace-chord tracks and the side of the bar line that a clef, key or time
// change stands on.

namespace tes::engraving {
class Measure;
}

namespace tes::engraving::rendering::score {
class DomAccessor;
class LayoutContext;

class ModifyDom
{
public:
    static void setCrossMeasure(const Measure* measure, LayoutContext& ctx);
    static void connectTremolo(Measure* measure);
    static void cmdUpdateNotes(const Measure* measure, const DomAccessor& dom);
    static void createStems(const Measure* measure, LayoutContext& ctx);
    static void setTrackForChordGraceNotes(Measure* measure, const DomAccessor& dom);
    //! Moves clef, key and time segments at a bar line to the side they belong on
    //! (through the undo stack).
    static void sortMeasureSegments(Measure* measure, LayoutContext& ctx);
    //! Takes the measure's segments at its start out and adds them back in sorted order.
    static void removeAndAddBeginSegments(Measure* measure);
};
}
