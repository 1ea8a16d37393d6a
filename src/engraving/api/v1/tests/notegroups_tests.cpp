// Script objects around notes and chords (tuplets, beams, ornaments, ties, lyrics), spanners
// and their segments, and the part's harp pedal diagram queries, over a small score that
// holds one of each.

#include "pluginapitestsupport.h"

#include "global/tests/log_testsupport.h"

#include "engraving/dom/beam.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/spannersegment.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/trill.h"
#include "engraving/dom/tuplet.h"
#include "engraving/rw/compat/dummyelement.h"

using ivra::logger::testing::LineRecorder;

namespace tes::engraving::apitests {
namespace {
// Finds the chord or rest at a time position of the first staff, as scripts here do.
constexpr const char* kNgHelpers = R"(
        function at(n, d) { return curScore.findSegmentAtTick(Segment.ChordRest, fraction(n, d)).elementAt(0); }
        function spannerOf(type) {
            for (var i = 0; i < curScore.spanners.length; ++i) {
                if (curScore.spanners[i].type === type) { return curScore.spanners[i]; }
            }
            return null;
        }
        function pt(p) { return p.x + "," + p.y; }
)";

// C++ counterpart of the script helper at(). It takes the ChordRest segment at tick and returns
// whatever sits on track 0 of it, or null when no such segment is found. An empty track 0 also
// gives null, since static_cast leaves a null pointer null. Callers that need a chord cast again,
// so they must know a chord stands there.
ChordRest* ngChordRestAt(Score* score, const Fraction& tick)
{
    Segment* s = score->tick2segment(tick, true, SegmentType::ChordRest);
    return s ? static_cast<ChordRest*>(s->element(0)) : nullptr;
}

// C++ counterpart of the script helper spannerOf(). It walks the score's spanner map in the map's
// own order and returns the first spanner of the given type, or null when the score has none.
Spanner* ngSpannerOf(Score* score, ElementType type)
{
    for (const auto& [tick, sp] : score->spannerMap()) {
        if (sp->type() == type) {
            return sp;
        }
    }
    return nullptr;
}
}

// Every test starts with notegroups.tvx read into score, which the fixture owns. SetUp hands it to
// the plugin harness through open() before any script runs.
class NoteGroupTests : public PluginApiTests
{
protected:
    void SetUp() override
    {
        PluginApiTests::SetUp();
        score = readDataScore("notegroups.tvx");
        // An ASSERT in SetUp stops the test at once, so no script runs on a score that failed to
        // load.
        ASSERT_TRUE(score);
        open(score.get());
    }

    // Puts the kNgHelpers functions in front of the body, so bodies can call at(), spannerOf() and
    // pt() without defining them. The returned map holds whatever the body stored in r.
    QVariantMap runScript(const char* body)
    {
        // The joined text is kept in a named string so that the pointer from c_str() stays valid
        // for the whole run() call.
        const std::string text = std::string(kNgHelpers) + body;
        return run(text.c_str());
    }

    std::unique_ptr<MasterScore> score;
};

// Each result is one comma-joined string, so a single comparison checks the order of the values as
// well as the values.
TEST_F(NoteGroupTests, tuplets_beams_ties_and_lyrics_read_the_score_and_its_layout)
{
    const QVariantMap r = runScript(R"(
        var t = at(3, 4).tuplet;
        r.tuplet = [t.actualNotes, t.normalNotes, t.elements.length, t.elements[0].type, t.elements[3] == null,
                    t.elements[0].is(at(3, 4)), t.name].join();
        var p1 = t.defaultP1, p2 = t.defaultP2;
        r.bracketEnds = isFinite(p1.x) && isFinite(p2.x) && p2.x > p1.x;
        t.duration = fraction(1, 2); r.tupletLength = t.duration.str;

        var b = at(3, 4).beam;
        r.beam = [b.elements.length, b.isCrossStaff, b.isFullCrossStaff, b.minCRMove, b.maxCRMove,
                  b.defaultCrossStaffIdx].join();
        r.beamChordIsChordRest = b.elements[0].notes === undefined && b.elements[0].is(at(3, 4));
        r.segmentChordNotes = at(3, 4).notes.length;
        var full = at(2, 1).beam, half = at(5, 2).beam;
        r.fullCross = [full.elements.length, full.isCrossStaff, full.isFullCrossStaff, full.minCRMove,
                       full.maxCRMove, full.defaultCrossStaffIdx].join();
        r.someCross = [half.isCrossStaff, half.isFullCrossStaff, half.minCRMove, half.maxCRMove,
                       half.defaultCrossStaffIdx].join();

        var tie = at(1, 4).notes[0].tieForward;
        r.tie = [tie.name, tie.startNote.pitch, tie.endNote.is(at(1, 2).notes[0]), tie.spannerTick.str,
                 tie.spannerTicks.str, typeof tie.isInside].join();
        var lv = at(11, 12).notes[0].tieForward;
        r.laissezVib = [lv.type, lv.startNote.is(at(11, 12).notes[0]), lv.endNote === null].join();

        var ah = at(0, 1).lyrics[0], la = at(1, 2).lyrics[0];
        r.melisma = [ah.plainText, ah.isMelisma, ah.syllabic, ah.lyricTicks.str].join();
        r.plain = [la.plainText, la.isMelisma, la.separator === null].join();
        r.melismaLine = ah.separator === null ? "none" : ah.separator.type;
    )");
    // Tuplet at 3/4: actualNotes 3, normalNotes 2 and three elements. The first element is a CHORD
    // and is the chord at 3/4; index 3 is past the end and reads null.
    EXPECT_EQ(r["tuplet"].toString().toStdString(), "3,2,3,CHORD,true,true,Tuplet");
    EXPECT_TRUE(r["bracketEnds"].toBool());
    EXPECT_EQ(r["tupletLength"].toString().toStdString(), "1/4");
    // The beam at 3/4 holds three chords: both cross-staff flags are false, the move range is 0..0
    // and the default index is 0.
    EXPECT_EQ(r["beam"].toString().toStdString(), "3,false,false,0,0,0");
    // A beam hands out its elements as plain chord-rest objects, so notes is undefined on them.
    // The same chord read from its segment has one note, as the next check shows.
    EXPECT_TRUE(r["beamChordIsChordRest"].toBool());
    EXPECT_EQ(r["segmentChordNotes"].toInt(), 1);
    // The beam at 2/1 has two chords with minCRMove = maxCRMove = 1. Here isCrossStaff is false
    // while isFullCrossStaff is true.
    EXPECT_EQ(r["fullCross"].toString().toStdString(), "2,false,true,1,1,1");
    // The beam at 5/2 spans moves 0 to 1, so isCrossStaff is true and isFullCrossStaff is false.
    EXPECT_EQ(r["someCross"].toString().toStdString(), "true,false,0,1,1");
    // The tie runs from the note at 1/4 (pitch 62) to the first note at 1/2. It starts at 1/4 and
    // spans 1/4, so it ends exactly at the next chord; isInside reads as a JS boolean.
    EXPECT_EQ(r["tie"].toString().toStdString(), "Tie,62,true,1/4,1/4,boolean");
    // A laissez vibrer tie starts on its note at 11/12 but has no end note.
    EXPECT_EQ(r["laissezVib"].toString().toStdString(), "LAISSEZ_VIB,true,true");
    // The melisma lyric "Ah" at 0 has syllabic 0 and lyricTicks 1/4, and its separator is a
    // LYRICSLINE. The plain syllable "la" is no melisma and has no separator.
    EXPECT_EQ(r["melisma"].toString().toStdString(), "Ah,true,0,1/4");
    EXPECT_EQ(r["plain"].toString().toStdString(), "la,false,true");
    EXPECT_EQ(r["melismaLine"].toString().toStdString(), "LYRICSLINE");
}

// Covers the trill's ornament, spanners that have none, a slur and its single segment, the hairpin
// segment's offsets, and a tie segment's view of its tie.
TEST_F(NoteGroupTests, spanners_their_segments_and_a_trills_ornament)
{
    const QVariantMap r = runScript(R"(
        var trill = spannerOf("TRILL"), hairpin = spannerOf("HAIRPIN"), slur = spannerOf("SLUR");
        var o1 = trill.ornament, o2 = trill.ornament;
        r.trill = [o1.type, o1 !== o2, o1.is(o2), o1.hasIntervalAbove, o1.hasIntervalBelow,
                   o1.accidentalAbove === null, o1.accidentalBelow === null].join();
        r.noOrnament = hairpin.ornament === null && slur.ornament === null;
        r.slur = [slur.spannerTick.str, slur.spannerTicks.str, slur.spannerTrack2, slur.startElement.type,
                  slur.endElement.is(at(3, 2)), slur.spannerSegments.length, slur.spannerSegments[1] == null].join();
        var seg = slur.spannerSegments[0];
        r.segment = [seg.type, seg.spannerSegmentType, seg.spanner.is(slur), isFinite(seg.pos2.x)].join();
        r.hairpinSegmentOffsets = pt(hairpin.spannerSegments[0].slurUoff1) + ";" + pt(hairpin.spannerSegments[0].slurUoff4);
        var tieSegment = at(1, 4).notes[0].tieForward.spannerSegments[0];
        r.tieSegmentSpanner = [tieSegment.type, tieSegment.spanner.type, tieSegment.spanner.startNote === undefined].join();
    )");
    // Each read of trill.ornament gives a new wrapper (o1 !== o2) over the same item, since is()
    // is true. The ornament has an interval above, none below, and no accidentals.
    EXPECT_EQ(r["trill"].toString().toStdString(), "ORNAMENT,true,true,true,false,true,true");
    EXPECT_TRUE(r["noOrnament"].toBool());
    // The slur starts at 1/1 and runs 1/2, so it ends at 3/2, which is the chord tested as
    // endElement. It has one segment only, so index 1 reads null.
    EXPECT_EQ(r["slur"].toString().toStdString(), "1/1,1/2,0,CHORD,true,1,true");
    EXPECT_EQ(r["segment"].toString().toStdString(), "SLUR_SEGMENT,0,true,true");
    // Both shoulder offsets of the hairpin's first segment read 0,0.
    EXPECT_EQ(r["hairpinSegmentOffsets"].toString().toStdString(), "0,0;0,0");
    // A tie's segment hands out its spanner as a plain spanner object.
    EXPECT_EQ(r["tieSegmentSpanner"].toString().toStdString(), "TIE_SEGMENT,TIE,true");

    // The wrapper class follows the item: every kind of tie is a tie object.
    Note* lvNote = static_cast<Chord*>(ngChordRestAt(score.get(), Fraction(11, 12)))->notes().front();
    // Pairs each item with the Qt class name its wrapper must report. A laissez vibrer tie still
    // gets the Tie wrapper, a trill only the generic Spanner one, and a hairpin segment the
    // generic SpannerSegment.
    const std::pair<EngravingItem*, const char*> classes[] = {
        { lvNote->tieFor(), "tes::engraving::apiv1::Tie" },
        { ngSpannerOf(score.get(), ElementType::TRILL), "tes::engraving::apiv1::Spanner" },
        { ngSpannerOf(score.get(), ElementType::HAIRPIN)->spannerSegments().front(), "tes::engraving::apiv1::SpannerSegment" },
        { ngChordRestAt(score.get(), Fraction(3, 4))->tuplet(), "tes::engraving::apiv1::Tuplet" },
        { ngChordRestAt(score.get(), Fraction(3, 4))->beam(), "tes::engraving::apiv1::Beam" },
        { ngChordRestAt(score.get(), Fraction(0, 1))->lyrics().front(), "tes::engraving::apiv1::Lyrics" },
        { static_cast<Trill*>(ngSpannerOf(score.get(), ElementType::TRILL))->ornament(), "tes::engraving::apiv1::Ornament" },
    };
    for (const auto& [item, className] : classes) {
        // If the fixture lacks an item, the test stops and the message names the class it was for.
        ASSERT_TRUE(item) << className;
        // The unique_ptr frees the wrapper at the end of each pass; the item itself stays with the
        // score.
        std::unique_ptr<apiv1::EngravingItem> w(apiv1::wrap(item, apiv1::Ownership::SCORE_OWNED));
        EXPECT_STREQ(w->metaObject()->className(), className);
    }
}

// Each case writes one property through x, reads it back as a string and, when a warning is given,
// looks for it in the log. Refused writes must keep the value the fixture had, for example
// numberType 3 leaves 0.
TEST_F(NoteGroupTests, writes_cross_in_spatium_units_and_bad_values_change_nothing)
{
    // expected is compared with String() of readBack, so numbers, fractions and points are all
    // compared as text.
    struct Case {
        const char* label;
        const char* write;     // script statements on `x`
        const char* readBack;  // script expression read after the write
        const char* expected;
        const char* warning;   // a log line the write must give, or null
    };
    // `x` is set up by the prefix of each case's script.
    const std::pair<const char*, std::vector<Case> > groups[] = {
        { "var x = at(3, 4).tuplet;", {
              { "tuplet number type in range", "x.numberType = 1;", "x.numberType", "1", nullptr },
              { "tuplet number type too large", "x.numberType = 3;", "x.numberType", "0",
                "PluginAPI::Tuplet::setNumberType: invalid value: 3" },
              { "tuplet bracket type negative", "x.bracketType = -1;", "x.bracketType", "0",
                "PluginAPI::Tuplet::setBracketType: invalid value: -1" },
              { "tuplet bracket type in range", "x.bracketType = 2;", "x.bracketType", "2", nullptr },
              { "tuplet bracket offset", "x.p1 = Qt.point(1, -2);", "pt(x.p1)", "1,-2", nullptr },
              { "tuplet bracket offset reset", "x.p1 = Qt.point(1, -2); x.p1 = undefined;", "pt(x.p1)", "0,0", nullptr },
          } },
        { "var x = at(0, 1).lyrics[0];", {
              { "syllabic too large", "x.syllabic = 4;", "x.syllabic", "0", "PluginAPI::Lyrics::setSyllabic: invalid value: 4" },
              { "syllabic in range", "x.syllabic = 1;", "x.syllabic", "1", nullptr },
              { "melisma as a number", "x.lyricTicks = 5;", "x.lyricTicks.str", "1/4",
                "trying to assign value of wrong type to fractional property" },
              { "melisma negative", "x.lyricTicks = fraction(-1, 4);", "x.lyricTicks.str", "1/4",
                "PluginAPI::Lyrics::setLyricTicks: invalid value: -1/4" },
              { "melisma over zero", "x.lyricTicks = fraction(1, 0);", "x.lyricTicks.str", "1/4",
                "PluginAPI::Lyrics::setLyricTicks: invalid value: 1/0" },
              { "melisma past the end", "x.lyricTicks = fraction(4, 1);", "x.lyricTicks.str", "1/4",
                "PluginAPI::Lyrics::setLyricTicks: invalid value: 4/1" },
              { "melisma to the next chord but one", "x.lyricTicks = fraction(1, 2);", "x.lyricTicks.str", "1/2", nullptr },
          } },
        { "var x = spannerOf(\"HAIRPIN\");", {
              { "start before the score", "x.spannerTick = fraction(-1, 4);", "x.spannerTick.str", "0/1",
                "PluginAPI::Spanner::setSpannerTick: invalid value: -1/4" },
              { "end past the score", "x.spannerTick = fraction(11, 4);", "x.spannerTick.str", "0/1",
                "PluginAPI::Spanner::setSpannerTick: invalid value: 11/4" },
              { "start inside", "x.spannerTick = fraction(1, 4);", "x.spannerTick.str", "1/4", nullptr },
              { "length over zero", "x.spannerTicks = fraction(1, 0);", "x.spannerTicks.str", "1/2",
                "PluginAPI::Spanner::setSpannerTicks: invalid value: 1/0" },
              { "length inside", "x.spannerTicks = fraction(3, 4);", "x.spannerTicks.str", "3/4", nullptr },
              { "end track outside", "x.spannerTrack2 = 99;", "x.spannerTrack2", "0", "not allowed for track2" },
              { "anchor too large", "x.anchor = 4;", "x.anchor", "0", "PluginAPI::Spanner::setAnchor: invalid value: 4" },
              { "anchor in range", "x.anchor = 1;", "x.anchor", "1", nullptr },
          } },
        { "var x = spannerOf(\"SLUR\").spannerSegments[0];", {
              { "segment end offset", "x.userOff2 = Qt.point(1, 2);", "pt(x.userOff2)", "1,2", nullptr },
              { "slur shoulder offset", "x.slurUoff2 = Qt.point(-0.5, 1);", "pt(x.slurUoff2)", "-0.5,1", nullptr },
              { "offset not finite", "x.slurUoff3 = Qt.point(NaN, 1);", "pt(x.slurUoff3)", "0,1", nullptr },
          } },
        { "var x = at(3, 4).beam;", {
              { "grow not finite", "x.growLeft = NaN;", "x.growLeft", "1", "PluginAPI::Beam::setGrowLeft: invalid value: nan" },
              { "grow taken", "x.growRight = 0.5;", "x.growRight", "0.5", nullptr },
          } },
    };
    // Joins prefix, write and read-back into one body. For the first case the body is "var x =
    // at(3, 4).tuplet;x.numberType = 1; r.value = String(x.numberType);", which must give "1".
    for (const auto& [prefix, cases] : groups) {
        for (const Case& c : cases) {
            // Names the case in any failure reported from this pass.
            SCOPED_TRACE(c.label);
            // Each case on a fresh score: earlier writes do not carry over.
            score = readDataScore("notegroups.tvx");
            ASSERT_TRUE(score);
            open(score.get());
            // Started after the reload, so lines logged while reading the score do not count.
            LineRecorder log;
            const std::string body = std::string(prefix) + c.write + " r.value = String(" + c.readBack + ");";
            const QVariantMap r = runScript(body.c_str());
            EXPECT_EQ(r["value"].toString().toStdString(), c.expected);
            // A null warning means the log is not inspected at all, not that the write must be
            // silent. The NaN offset case only checks that x reads 0 while y keeps 1.
            if (c.warning) {
                EXPECT_TRUE(log.contains(c.warning)) << c.warning;
            }
        }
    }
}

// Scripts give points in spatium units, and the item stores them scaled by its own spatium. So
// Qt.point(1, -2) must be stored as (sp, -2 * sp).
TEST_F(NoteGroupTests, points_are_stored_in_the_items_spatium)
{
    // Uses plain run() without helpers, so the body finds the tuplet and the slur on its own.
    run(R"(
        var t = curScore.findSegmentAtTick(Segment.ChordRest, fraction(3, 4)).elementAt(0).tuplet;
        t.p2 = Qt.point(1, -2);
        var s = curScore.spanners;
        for (var i = 0; i < s.length; ++i) {
            if (s[i].type === "SLUR") { s[i].spannerSegments[0].userOff2 = Qt.point(1, 2); }
        })");
    const Tuplet* t = ngChordRestAt(score.get(), Fraction(3, 4))->tuplet();
    const double sp = t->spatium();
    // If spatium were zero, both sides of the comparison below would be zero, and the check could
    // pass without any write having happened.
    ASSERT_GT(sp, 0.0);
    EXPECT_EQ(t->getProperty(Pid::P2).value<orva::PointF>(), orva::PointF(sp, -2 * sp));
    // The slur segment is checked against its own spatium, not the tuplet's.
    const SpannerSegment* seg = ngSpannerOf(score.get(), ElementType::SLUR)->spannerSegments().front();
    EXPECT_EQ(seg->getProperty(Pid::USER_OFF2).value<orva::PointF>(), orva::PointF(seg->spatium(), 2 * seg->spatium()));
}

// "Current" means at or before the tick, "next" strictly after it and "prev" strictly before it.
// The helper tickOf() turns a missing diagram into "null".
TEST_F(NoteGroupTests, harp_pedal_diagrams_are_found_around_a_position)
{
    // The fixture has diagrams at 1/4 and at the second measure (1/1).
    const QVariantMap r = runScript(R"(
        var p = curScore.parts[0];
        function tickOf(d) { return d === null ? "null" : d.fraction.str; }
        r.current = [tickOf(p.currentHarpDiagramAtTick(fraction(0, 1))), tickOf(p.currentHarpDiagramAtTick(fraction(1, 4))),
                     tickOf(p.currentHarpDiagramAtTick(fraction(3, 2)))].join();
        r.next = [tickOf(p.nextHarpDiagramFromTick(fraction(0, 1))), tickOf(p.nextHarpDiagramFromTick(fraction(1, 4))),
                  tickOf(p.nextHarpDiagramFromTick(fraction(1, 1)))].join();
        r.prev = [tickOf(p.prevHarpDiagramFromTick(fraction(1, 4))), tickOf(p.prevHarpDiagramFromTick(fraction(2, 1)))].join();
        r.tickOf = [p.tickOfCurrentHarpDiagram(fraction(0, 1)).str, p.tickOfCurrentHarpDiagram(fraction(1, 2)).str,
                    p.tickOfCurrentHarpDiagram(fraction(5, 2)).str, p.tickOfCurrentHarpDiagram(null).str].join();
        r.type = p.currentHarpDiagramAtTick(fraction(1, 2)).type;
    )");
    // Nothing comes at or before 0. At 1/4 the diagram placed there counts. At 3/2 the diagram at
    // 1/1 is current.
    EXPECT_EQ(r["current"].toString().toStdString(), "null,1/4,1/1");
    // From 1/4 the next diagram is the one at 1/1, not the one at 1/4 itself. From 1/1 there is
    // none later.
    EXPECT_EQ(r["next"].toString().toStdString(), "1/4,1/1,null");
    EXPECT_EQ(r["prev"].toString().toStdString(), "null,1/1");
    // tickOfCurrentHarpDiagram gives 0/1 both where no diagram is current (tick 0) and for a null
    // tick. 1/2 lies after 1/4, and 5/2 lies after 1/1.
    EXPECT_EQ(r["tickOf"].toString().toStdString(), "0/1,1/4,1/1,0/1");
    EXPECT_EQ(r["type"].toString().toStdString(), "HARP_DIAGRAM");
}

// A trill is built and added by hand, wrapped, then removed and deleted. Afterwards every getter
// must answer null, zero or an invalid fraction, and the two setters must return.
TEST_F(NoteGroupTests, a_deleted_spanner_answers_null_and_an_empty_segment_list)
{
    // A score made in a context, as projects make theirs: it has the live-object register.
    std::unique_ptr<MasterScore> live = readTestScore(std::make_unique<MasterScore>(ctx));
    ASSERT_TRUE(live);
    // The trill is parented to the root item's dummy segment. It gets track 0 at both ends and
    // ticks 0 to 1/1 before addSpanner.
    Trill* trill = Factory::createTrill(live->rootItem()->dummy()->segment());
    trill->setTrillType(TrillType::TRILL_LINE);
    trill->setTrack(0);
    trill->setTrack2(0);
    trill->setTick(Fraction(0, 1));
    trill->setTick2(Fraction(1, 1));
    live->addSpanner(trill);
    std::unique_ptr<apiv1::EngravingItem> w(apiv1::wrap(trill, apiv1::Ownership::SCORE_OWNED));
    auto* spanner = static_cast<apiv1::Spanner*>(w.get());
    // Taken before the delete, so count() and at() below run on a list whose spanner is gone.
    QQmlListProperty<apiv1::SpannerSegment> segments = spanner->spannerSegments();
    {
        // The ornament wrapper is freed at the end of this block, before the trill is removed.
        std::unique_ptr<apiv1::Ornament> o(spanner->ornament());
        ASSERT_TRUE(o);
    }

    // The trill leaves the score before it is deleted, while w and segments still refer to it.
    live->removeSpanner(trill);
    delete trill;
    EXPECT_EQ(spanner->element(), nullptr);
    EXPECT_EQ(spanner->ornament(), nullptr);
    EXPECT_EQ(spanner->startElement(), nullptr);
    EXPECT_EQ(segments.count(&segments), 0);
    EXPECT_EQ(segments.at(&segments, 0), nullptr);
    EXPECT_FALSE(spanner->spannerTick().isValid());
    // The fraction wrapper lives on the stack; the setter receives a pointer to it inside a
    // QVariant.
    apiv1::Fraction quarter(Fraction(1, 4));
    spanner->setSpannerTick(QVariant::fromValue(&quarter)); // nothing to change, nothing to crash
    spanner->setAnchor(1);
}
}
