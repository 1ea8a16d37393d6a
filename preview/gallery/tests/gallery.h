// The drawing gallery's shared ground: a score loaded as a preview loads it, its pages painted
// into a recording, the recording flattened to what a reader sees, and the helpers the rules
// use to know where to look.
//
// The rules read the recording, not the layout: a glyph counts only when it was painted. The
// layout is used to know where to look (which chord is dotted, where its stem ends), never as
// the answer. Each failure message states the rule that was broken.

#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "global/types/geometry.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/page.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/system.h"
#include "engraving/iengravingfont.h"
#include "engraving/types/symid.h"
#include "notation/inotation.h"
#include "project/inotationproject.h"

namespace tes::engraving {
class BarLine;
class Beam;
class SpannerSegment;
class TextBase;
class TimeSig;
}

namespace gallery {
using tes::engraving::Score;
using orva::PointF;
using orva::RectF;

// ---------------------------------------------------------------------------------------------
// The recording, flattened to what a reader sees on each page.
// ---------------------------------------------------------------------------------------------

// One glyph of a music font, where the page shows it.
struct PaintedGlyph {
    size_t page = 0;
    tes::engraving::SymId sym = tes::engraving::SymId::noSym;
    PointF pos; // the glyph's origin on its page
    RectF box;  // its ink on its page
    double mag = 1.0;
    tes::engraving::IEngravingFontPtr font;
};

// A stroked straight line: stems, bar lines, staff and ledger lines, bars of rests.
struct PaintedLine {
    size_t page = 0;
    PointF p1;
    PointF p2;
    double width = 0.0;
    bool dashed = false; // drawn with a dash pattern
};

// Everything else, by its box: filled shapes (beams, ties, brackets) and texts.
struct PaintedShape {
    size_t page = 0;
    RectF box;
    std::string text;
    std::vector<PointF> points; // the corners of a stroked polyline, in order
    std::vector<PointF> outline; // the corners of a filled polygon, in order
};

struct Recording {
    size_t pages = 0;
    std::vector<PaintedGlyph> glyphs;
    std::vector<PaintedLine> lines;
    std::vector<PaintedShape> shapes;
};

bool symStarts(tes::engraving::SymId sym, const char* prefix);
std::string symName(tes::engraving::SymId sym);

// ---------------------------------------------------------------------------------------------
// The preview's road: load, and paint as the PDF writer and as the SVG writer paint.
// ---------------------------------------------------------------------------------------------

std::string galleryDir();
tes::project::INotationProjectPtr galleryLoad(const std::string& path);
// Every page as the PDF writer has the notation paint it, at the layout's own units and
// without the white page sheet (which the SVG writer fills on its own).
Recording galleryPaintPdf(const tes::notation::INotationPtr& notation);
// Every page as the SVG writer paints it.
Recording galleryPaintSvg(Score* score);

// ---------------------------------------------------------------------------------------------
// Where to look: the items of the score that the pages show.
// ---------------------------------------------------------------------------------------------

size_t pageOf(const tes::engraving::EngravingItem* e);

// The geometry of a staff in a system: its top line on the page and the distance between lines.
struct StaffGeometry {
    double top = 0.0;
    double lineDistance = 0.0;
    int lines = 5;

    double bottom() const { return top + lineDistance * (lines - 1); }
    // True when y lies in a space (half way between two lines, above, below or in the staff).
    bool inSpace(double y) const
    {
        const double t = (y - top) / lineDistance;
        return std::fabs(t - std::floor(t) - 0.5) < 0.2;
    }
};

StaffGeometry staffGeometry(const tes::engraving::Measure* m, tes::engraving::staff_idx_t staffIdx);

template<typename F>
void forEachShownMeasure(Score* score, F f)
{
    for (tes::engraving::Measure* m = score->firstMeasureMM(); m; m = m->nextMeasureMM()) {
        if (m->system() && m->system()->page()) {
            f(m);
        }
    }
}

template<typename F>
void forEachChordRest(Score* score, F f)
{
    using namespace tes::engraving;
    forEachShownMeasure(score, [&](Measure* m) {
        for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            for (EngravingItem* e : s->elist()) {
                if (!e || !e->isChordRest() || !e->visible() || !score->staff(e->staffIdx())->show()) {
                    continue;
                }
                if (e->isChord()) {
                    for (Chord* g : static_cast<Chord*>(e)->graceNotes()) {
                        f(m, static_cast<ChordRest*>(g));
                    }
                }
                f(m, static_cast<ChordRest*>(e));
            }
        }
    });
}

// Calls f(system, page) for every system placed on a page that holds a measure.
template<typename F>
void forEachPlacedSystem(Score* score, F f)
{
    for (const tes::engraving::System* system : score->systems()) {
        if (system->page() && system->firstMeasure()) {
            f(system, pageOf(system->firstMeasure()));
        }
    }
}

// Calls f(segment) for every segment of the types in the measures of a system, in order.
template<typename F>
void forEachSegmentIn(const tes::engraving::System* system, tes::engraving::SegmentType types, F f)
{
    using namespace tes::engraving;
    for (const MeasureBase* mb : system->measures()) {
        if (!mb->isMeasure()) {
            continue;
        }
        for (const Segment* s = static_cast<const Measure*>(mb)->first(types); s; s = s->next(types)) {
            f(s);
        }
    }
}

bool onStandardStaff(const tes::engraving::ChordRest* cr);

// Calls f(measure, chord) for every unbeamed chord of a standard staff whose value has flags and
// whose stem is drawn.
template<typename F>
void forEachFlaggedChord(Score* score, F f)
{
    using namespace tes::engraving;
    forEachChordRest(score, [&](Measure* m, ChordRest* cr) {
        if (!cr->isChord() || !onStandardStaff(cr) || cr->beam() || cr->actualDurationType().hooks() <= 0) {
            return;
        }
        const Chord* chord = static_cast<const Chord*>(cr);
        if (chord->stem() && !chord->noStem()) {
            f(m, chord);
        }
    });
}
std::vector<const PaintedGlyph*> glyphsIn(const Recording& rec, size_t page, const RectF& area, const char* symPrefix);
const PaintedGlyph* glyphAt(const Recording& rec, size_t page, const PointF& pos, const char* symPrefix);
std::string where(const tes::engraving::EngravingItem* e);

// ---------------------------------------------------------------------------------------------
// Ink of the items several rules look at.
// ---------------------------------------------------------------------------------------------

// Distance between two boxes, 0 when they touch or overlap.
double boxDistance(const RectF& a, const RectF& b);
// True when the boxes share more than tol in both directions; never for an empty box.
bool overlaps(const RectF& a, const RectF& b, double tol);
// The same for boxes known to be painted.
bool overlap(const RectF& a, const RectF& b, double tol);

// The laid-out outline of a slur or tie segment on its page, when the recording shows it painted
// there (the recording keeps only a path's bounds, which take in its control points; they find
// the painted curve). Empty when the segment was not painted.
tes::engraving::Shape paintedArcOutline(const tes::engraving::SpannerSegment* ss, const Recording& rec, size_t page);
// True when some element of an outline shares more than tolX across and tolY down with a box.
bool outlineMeets(const tes::engraving::Shape& outline, const RectF& box, double tolX, double tolY);

// The painted box of a text: its laid-out box on the page, counted only when the text was
// painted at it. Empty when not painted.
RectF paintedTextBox(const tes::engraving::TextBase* text, const Recording& rec, size_t page);
// Where an item is painted: a tremolo's strokes as recorded; a text or a line by its box on the
// page, once the recording shows that something of it was painted there. Empty when nothing
// was painted.
RectF inkOf(const tes::engraving::EngravingItem* item, const Recording& rec, size_t page);
// The painted glyph of exactly this symbol whose ink meets the area, nearest to its centre.
const PaintedGlyph* paintedSym(const Recording& rec, size_t page, const RectF& area, tes::engraving::SymId sym);
// The painted heads of a chord's visible notes, united; null when a head is missing.
RectF headsInk(const tes::engraving::Chord* chord, const Recording& rec, size_t page, int* painted = nullptr,
               double* mag = nullptr);
// The painted ink of a chord's heads and their accidentals.
RectF headsAndAccidentalsInk(const tes::engraving::Chord* chord, const Recording& rec, size_t page);
// The painted stem of a chord as a box, empty when it has none.
RectF stemInk(const tes::engraving::Chord* chord, const Recording& rec, size_t page);
// A painted stroke of a beam: a filled quadrilateral around the segment's line, its top edge from
// the first corner to the second, its bottom edge from the fourth to the third.
struct BeamStroke {
    PointF tl;
    PointF tr;
    PointF br;
    PointF bl;

    static double at(const PointF& a, const PointF& b, double x)
    {
        return std::fabs(b.x() - a.x()) < 1e-9 ? a.y() : a.y() + (x - a.x()) / (b.x() - a.x()) * (b.y() - a.y());
    }

    double left() const { return std::min(tl.x(), bl.x()); }
    double right() const { return std::max(tr.x(), br.x()); }
    double top(double x) const { return at(tl, tr, x); }
    double bottom(double x) const { return at(bl, br, x); }
};

// The painted strokes of a beam: one for each of its segments, found by the segment's line.
std::vector<BeamStroke> paintedBeamStrokes(const tes::engraving::Beam* beam, const Recording& rec, size_t page);
// The painted digits of a time signature, united; empty when none were painted.
RectF timeSigInk(const tes::engraving::TimeSig* ts, const Recording& rec, size_t page);
// The vertical extent of a bar line as painted: the strokes within its box.
std::pair<double, double> barLineExtent(const tes::engraving::BarLine* bl, const Recording& rec, size_t page);

// ---------------------------------------------------------------------------------------------
// The rules. Each checks every item of its kind the score shows and returns how many it saw,
// so that a score meant to show them can fail when it shows none.
// ---------------------------------------------------------------------------------------------

// Dots.
int checkDots(Score* score, const Recording& rec);
int checkDotsClearOfNextNotes(Score* score, const Recording& rec);
// Notes: flags, written pitches, small notes, arpeggios, drum notes.
int checkFlags(Score* score, const Recording& rec);
int checkWrittenPitches(Score* score, const Recording& rec);
int checkSmallNotes(Score* score, const Recording& rec);
int checkArpeggios(Score* score, const Recording& rec);
int checkCrossStaffBeamsFollowTheLine(Score* score, const Recording& rec);
int checkDrumNotes(Score* score, const Recording& rec);
int checkTabRestDurations(Score* score, const Recording& rec);
int checkStemsAnOctaveLong(Score* score, const Recording& rec);
// Staves: signatures, bar lines, multi-measure rests, staves of few lines, clefs and repeat
// courtesy clefs, brackets.
int checkSignatures(Score* score, const Recording& rec);
int checkFinalBarLines(Score* score, const Recording& rec);
int checkMMRests(Score* score, const Recording& rec);
int checkFewLineStaves(Score* score, const Recording& rec);
int checkStaffLinesUnbroken(Score* score, const Recording& rec);
int checkClefChanges(Score* score, const Recording& rec);
int checkRepeatCourtesyClefs(Score* score, const Recording& rec);
int checkBrackets(Score* score, const Recording& rec);
// Ties.
int checkTiesClearOfFlags(Score* score, const Recording& rec);
int checkTiesClearOfDots(Score* score, const Recording& rec);
// Marks: articulations and ornaments, marks by tremolo notes.
int checkMarks(Score* score, const Recording& rec);
int checkMarksClearOfTremolos(Score* score, const Recording& rec);
// Fingerings.
int checkFingerings(Score* score, const Recording& rec);
int checkChordFingeringsApart(Score* score, const Recording& rec);
int checkFingeringsOffRests(Score* score, const Recording& rec);
// Dynamics, hairpins, staff texts and expressions.
int checkDynamicsAndHairpins(Score* score, const Recording& rec);
int checkExpressionsBesideDynamics(Score* score, const Recording& rec);
// Lyrics.
int checkLyricWordSpaces(Score* score, const Recording& rec);
int checkLyricHyphensVisible(Score* score, const Recording& rec);
int checkLyricHyphensAtRepeats(Score* score, const Recording& rec);
int checkLyricsClearOfBarLines(Score* score, const Recording& rec);
int checkLyricsNotStruckThrough(Score* score, const Recording& rec);
// Chord symbols.
int checkChordSymbolGlyphsApart(Score* score, const Recording& rec);
int checkChordSymbolsApart(Score* score, const Recording& rec);
// Spacing.
int checkHeadsFlagsBarLinesApart(Score* score, const Recording& rec);
// Rests.
int checkRestsClearOfBeams(Score* score, const Recording& rec);
int checkMMRestNumbersClearOfTexts(Score* score, const Recording& rec);
// Line breaks.
int checkNoLoneLastBar(Score* score, const Recording& rec);
// Slurs.
int checkSlursAtOuterNotes(Score* score, const Recording& rec);
// Figured bass.
int checkFiguresClearOfNotes(Score* score, const Recording& rec);
int checkFiguresOnOneLine(Score* score, const Recording& rec);
// Lines: trills, octave lines, pedals, glissandos, text lines, hairpins.
int checkLines(Score* score, const Recording& rec);
int checkPedalReleases(Score* score, const Recording& rec);
// The page: headers and footers.
int checkHeadersFooters(Score* score, const Recording& rec);

// Stems, flags and beams.
int checkFlagsClearOfHeads(Score* score, const Recording& rec);
int checkBeamsApart(Score* score, const Recording& rec);
int checkBeamsClearOfOtherInk(Score* score, const Recording& rec);
int checkStemSidesOnTabAndDrumStaves(Score* score, const Recording& rec);
int checkCrossStaffBeamsThereAndBack(Score* score, const Recording& rec);
// Ornaments: the accidentals of their auxiliary notes, by a sign and by a trill line's first sign.
int checkOrnamentAccidentals(Score* score, const Recording& rec);
int checkTrillAccidentals(Score* score, const Recording& rec);
int checkOrnamentCueNotes(Score* score, const Recording& rec);
// Ties and slurs by other items: other voices' heads, flags, tuplet numbers, stems and beams.
int checkTiesClearOfOtherVoices(Score* score, const Recording& rec);
int checkSlursClearOfFlags(Score* score, const Recording& rec);
int checkTupletNumbersClearOfSlurs(Score* score, const Recording& rec);
int checkArcsClearOfStems(Score* score, const Recording& rec);
// Hammer-on letters by their arcs; arcs by accidentals.
int checkHopoLettersByTheirArcs(Score* score, const Recording& rec);
int checkArcsClearOfAccidentals(Score* score, const Recording& rec);

// What the engine logs: no bad cast while the score is loaded, laid out and painted.
void checkNoBadCastLogged(const std::vector<std::string>& logLines);
// What the engine logs: no assertion fails while the score is loaded, laid out and painted.
void checkNoAssertionLogged(const std::vector<std::string>& logLines);

// The SVG writer paints what the page painting paints.
void checkSvgPaintsAsPdf(const Recording& pdf, const Recording& svg);
}
