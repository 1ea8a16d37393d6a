#include <gtest/gtest.h>

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/lyricsline.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/system.h"
#include "engraving/dom/volta.h"
#include "engraving/dom/repeatlist.h"
#include "engraving/rendering/score/tdraw.h"
#include "engraving/style/style.h"

#include "drawrecord_testsupport.h"
#include "layout_pianoscore.h"
#include "layout_testscore.h"
#include "textmetrics_testsupport.h"

using namespace tes::engraving;
using namespace tes::engraving::layouttests;
using namespace tes::engraving::drawtests;
using tes::engraving::rendering::PaintOptions;
using tes::engraving::rendering::score::TDraw;

// The piano score's upper staff, first measure: quarter, quarter, then four eighths.
class LyricsLayoutTests : public LayoutTestScore
{
protected:
    void SetUp() override
    {
        score = makeScore({ 2, 0, false, true, true });
        for (Segment* s = score->firstMeasure()->first(SegmentType::ChordRest); s;
             s = s->next1(SegmentType::ChordRest)) {
            if (s->element(0) && s->element(0)->isChord()) {
                chords.push_back(static_cast<Chord*>(s->element(0)));
            }
        }
    }

    Lyrics* addLyric(size_t chordIdx, int verse, const char16_t* text,
                     LyricsSyllabic syl = LyricsSyllabic::SINGLE, const Fraction& melisma = Fraction(0, 1))
    {
        Chord* chord = chords.at(chordIdx);
        Lyrics* l = Factory::createLyrics(chord);
        l->setTrack(chord->track());
        l->setVerse(verse);
        l->setSyllabic(syl);
        l->setTicks(melisma);
        l->setXmlText(text);
        chord->add(l);
        return l;
    }

    const System* system() const { return score->firstMeasure()->system(); }

    const LyricsLineSegment* segmentOf(const Lyrics* l) const
    {
        const LyricsLine* line = l->separator();
        if (!line || line->spannerSegments().empty()) {
            return nullptr;
        }
        return static_cast<const LyricsLineSegment*>(line->spannerSegments().front());
    }

    double sysX(const EngravingItem* e) const { return e->pageX() - system()->pageX(); }

    TextMetricsScope metrics;
    std::unique_ptr<MasterScore> score;
    std::vector<Chord*> chords;
};

TEST_F(LyricsLayoutTests, verses_below_a_staff_stack_one_line_height_apart_and_clear_the_staff)
{
    Lyrics* v1 = addLyric(0, 0, u"one");
    Lyrics* v2 = addLyric(0, 1, u"two");
    Lyrics* v3 = addLyric(0, 2, u"three");
    Lyrics* w1 = addLyric(1, 0, u"a");
    layoutScore(score.get());

    const double k = score->style().value(Sid::lyricsLineHeight).value<double>();
    const double step = k * v1->lineSpacing();
    ASSERT_GT(step, 0.0);
    EXPECT_NEAR(v2->yRelativeToStaff() - v1->yRelativeToStaff(), step, 1e-6);
    EXPECT_NEAR(v3->yRelativeToStaff() - v2->yRelativeToStaff(), step, 1e-6);
    // One verse is one row.
    EXPECT_NEAR(w1->pagePos().y(), v1->pagePos().y(), 1e-6);
    // Below the staff, and entered into the staff's outline for the spacing of staves.
    const double h = score->staff(0)->staffHeight();
    EXPECT_GT(v1->yRelativeToStaff(), h);
    const SkylineLine& south = system()->staff(0)->skyline().south();
    const double x = sysX(v3);
    const orva::RectF box = v3->ldata()->bbox();
    EXPECT_GE(south.bottom(x + box.left(), x + box.right()), v3->yRelativeToStaff());
}

// The first chord is pushed right in its segment by its accidentals: the syllable still
// centres on the segment's note column, where the syllables of other voices go.
TEST_F(LyricsLayoutTests, syllable_centres_on_the_note_column_of_its_segment_even_when_its_chord_is_displaced)
{
    Lyrics* l = addLyric(0, 0, u"mmmm");
    layoutScore(score.get());
    const Chord* chord = chords[0];
    ASSERT_GT(chord->x(), 0.0);
    const double textCentre = l->pageX() + l->ldata()->bbox().center().x();
    const double column = chord->segment()->pageX() + l->symWidth(SymId::noteheadBlack) / 2;
    EXPECT_NEAR(textCentre, column, 1e-6);
}

TEST_F(LyricsLayoutTests, leading_verse_number_does_not_count_in_the_alignment)
{
    score->style().set(Sid::lyricsAlignVerseNumber, true);
    Lyrics* plain = addLyric(0, 0, u"la");
    Lyrics* numbered = addLyric(1, 0, u"1. la");
    numbered->setProperty(Pid::POSITION, PropertyValue(AlignH::LEFT));
    plain->setProperty(Pid::POSITION, PropertyValue(AlignH::LEFT));
    layoutScore(score.get());
    // Left aligned: the first letter starts at the anchor in both, so the number hangs left.
    const double plainStart = plain->pageX() + plain->ldata()->bbox().left();
    const double numberedStart = numbered->pageX() + numbered->ldata()->bbox().left();
    EXPECT_LT(numberedStart - chords[1]->segment()->pageX(), plainStart - chords[0]->segment()->pageX() - 1.0);
}

TEST_F(LyricsLayoutTests, dash_line_between_syllables_draws_dashes_in_the_room_between_them)
{
    Lyrics* hel = addLyric(0, 0, u"Hel", LyricsSyllabic::BEGIN);
    Lyrics* lo = addLyric(2, 0, u"lo", LyricsSyllabic::END);
    layoutScore(score.get());

    ASSERT_TRUE(hel->separator());
    EXPECT_FALSE(lo->separator());
    EXPECT_EQ(hel->separator()->nextLyrics(), lo);
    const LyricsLineSegment* seg = segmentOf(hel);
    ASSERT_TRUE(seg);
    ASSERT_FALSE(seg->ldata()->lines.empty());
    const double start = seg->pos().x();
    const double end = start + seg->pos2().x();
    EXPECT_GE(start, sysX(hel) + hel->ldata()->bbox().right());
    EXPECT_LE(end, sysX(lo) + lo->ldata()->bbox().left());
    for (const orva::LineF& dash : seg->ldata()->lines) {
        EXPECT_GE(dash.p1().x(), -1e-9);
        EXPECT_LE(dash.p2().x(), seg->pos2().x() + 1e-9);
    }
    // On the lyric's row, raised by the style's share of the lyric font's x-height.
    const double rise = score->style().value(Sid::lyricsDashYposRatio).toReal() * hel->fontMetrics().xHeight();
    ASSERT_GT(rise, 0.0);
    EXPECT_NEAR(seg->pagePos().y(), hel->pagePos().y() - rise, 1e-6);

    DrawRecorder rec;
    TDraw::drawItem(seg, rec.painter(), PaintOptions());
    EXPECT_EQ(rec.records().size(), seg->ldata()->lines.size());
}

// A word's dash joins the next syllable of its verse across measures that follow in playback,
// but not across a repeat into another ending.
TEST_F(LyricsLayoutTests, dash_line_joins_the_next_syllable_only_where_playback_goes_on)
{
    struct Case {
        const char* name;
        int fromMeasure;
        int toMeasure;
        bool firstEndingOnMiddle;
        bool joined;
    };
    const Case cases[] = {
        { "into the next measure", 0, 1, false, true },
        { "over a measure without syllables", 0, 2, false, true },
        { "from the first ending into the second", 1, 2, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MasterScore> s = makeScore({ 3, 0, false, true, false });
        std::vector<Measure*> ms;
        for (Measure* m = s->firstMeasure(); m; m = m->nextMeasure()) {
            ms.push_back(m);
        }
        ASSERT_EQ(ms.size(), 3u);
        std::unique_ptr<Volta> volta;
        if (c.firstEndingOnMiddle) {
            ms[1]->setRepeatEnd(true);
            ms[1]->setRepeatCount(2);
            volta = std::make_unique<Volta>(s->rootItem()->dummy());
            volta->setTick(ms[1]->tick());
            volta->setTicks(ms[1]->ticks());
            volta->setStartElement(ms[1]);
            volta->setEndElement(ms[1]);
            volta->setEndings({ 1 });
            s->spannerMap().addSpanner(volta.get());
            RepeatList* rl = s->repeatList(true, false);
            rl->setScoreChanged();
            rl->update(true, false);
        }
        auto lyricOn = [](Segment* seg, const char16_t* text, LyricsSyllabic syl) {
            ChordRest* cr = static_cast<ChordRest*>(seg->element(0));
            Lyrics* l = Factory::createLyrics(cr);
            l->setTrack(cr->track());
            l->setSyllabic(syl);
            l->setXmlText(text);
            cr->add(l);
            return l;
        };
        Lyrics* first = lyricOn(ms[size_t(c.fromMeasure)]->last(SegmentType::ChordRest), u"Hal", LyricsSyllabic::BEGIN);
        Lyrics* second = lyricOn(ms[size_t(c.toMeasure)]->first(SegmentType::ChordRest), u"le", LyricsSyllabic::END);
        layoutScore(s.get());
        ASSERT_TRUE(first->separator());
        EXPECT_EQ(first->separator()->nextLyrics(), c.joined ? second : nullptr);
        if (volta) {
            s->spannerMap().removeSpanner(volta.get());
        }
    }
}

// Room D between two syllables and a maximum dash distance of D / 2 give two dashes: at
// thirds of the room, or with half gaps at its quarters.
TEST_F(LyricsLayoutTests, dashes_are_spread_evenly_or_with_half_gaps_at_the_ends)
{
    Lyrics* hel = addLyric(0, 0, u"Hel", LyricsSyllabic::BEGIN);
    addLyric(3, 0, u"lo", LyricsSyllabic::END);
    layoutScore(score.get());
    const LyricsLineSegment* seg = segmentOf(hel);
    ASSERT_TRUE(seg);
    const double d = seg->pos2().x();
    ASSERT_GT(d, score->style().valueMM(Sid::lyricsDashMinLength));
    score->style().set(Sid::lyricsDashMaxDistance, Spatium(d / 2 / score->style().spatium()));

    struct Case {
        bool halfGaps;
        double c1;
        double c2;
    };
    const Case cases[] = { { false, d / 3, 2 * d / 3 }, { true, d / 4, 3 * d / 4 } };
    for (const Case& c : cases) {
        score->style().set(Sid::lyricsDashFirstAndLastGapAreHalf, c.halfGaps);
        layoutScore(score.get());
        seg = segmentOf(hel);
        ASSERT_TRUE(seg);
        ASSERT_NEAR(seg->pos2().x(), d, 1e-6);
        const std::vector<orva::LineF>& lines = seg->ldata()->lines;
        ASSERT_EQ(lines.size(), 2u) << c.halfGaps;
        EXPECT_NEAR((lines[0].p1().x() + lines[0].p2().x()) / 2, c.c1, 1e-6) << c.halfGaps;
        EXPECT_NEAR((lines[1].p1().x() + lines[1].p2().x()) / 2, c.c2, 1e-6) << c.halfGaps;
    }
}

TEST_F(LyricsLayoutTests, dash_count_is_one_without_a_dash_distance_and_at_most_a_thousand)
{
    Lyrics* hel = addLyric(0, 0, u"Hel", LyricsSyllabic::BEGIN);
    addLyric(3, 0, u"lo", LyricsSyllabic::END);
    layoutScore(score.get());
    ASSERT_TRUE(segmentOf(hel));
    const double sp = score->style().spatium();
    const double room = segmentOf(hel)->pos2().x();
    score->style().set(Sid::lyricsLimitDashCount, false);
    // A room just shorter than the least dash length, so that only the distance decides.
    score->style().set(Sid::lyricsDashMinLength, Spatium(room / sp + 0.5));
    struct Case {
        double maxDistance;
        size_t dashes;
    };
    const Case cases[] = { { 0.0, 1 }, { -2.0, 1 }, { 1e-9, 1000 } };
    for (const Case& c : cases) {
        score->style().set(Sid::lyricsDashMaxDistance, Spatium(c.maxDistance));
        layoutScore(score.get());
        const LyricsLineSegment* seg = segmentOf(hel);
        ASSERT_TRUE(seg) << c.maxDistance;
        EXPECT_EQ(seg->ldata()->lines.size(), c.dashes) << c.maxDistance;
    }
}

TEST_F(LyricsLayoutTests, extender_ends_at_the_right_edge_of_the_last_melisma_head)
{
    // Over the second quarter: the melisma ends on chord 1.
    Lyrics* ah = addLyric(0, 0, u"Ah", LyricsSyllabic::SINGLE, Fraction(1, 4));
    layoutScore(score.get());
    ASSERT_TRUE(ah->separator());
    EXPECT_TRUE(ah->separator()->isEndMelisma());
    EXPECT_TRUE(chords[1]->isMelismaEnd());
    const LyricsLineSegment* seg = segmentOf(ah);
    ASSERT_TRUE(seg);
    ASSERT_EQ(seg->ldata()->lines.size(), 1u);
    const Chord* end = chords[1];
    const Note* edge = end->ldata()->up ? end->downNote() : end->upNote();
    EXPECT_NEAR(seg->pos().x() + seg->pos2().x(), sysX(edge) + edge->headWidth(), 1e-6);
}

TEST_F(LyricsLayoutTests, melisma_ending_between_chords_is_cut_back_to_the_last_chord)
{
    // Five sixteenths from the second quarter's start end inside the first eighth.
    Lyrics* ah = addLyric(1, 0, u"Ah", LyricsSyllabic::SINGLE, Fraction(5, 16));
    layoutScore(score.get());
    EXPECT_EQ(ah->ticks(), Fraction(1, 4));
    ASSERT_TRUE(ah->separator());
    // Until the note after the last melisma chord.
    EXPECT_EQ(ah->separator()->tick2(), chords[3]->tick());
}

TEST_F(LyricsLayoutTests, separator_follows_the_syllabic_across_layouts)
{
    Lyrics* l = addLyric(0, 0, u"la", LyricsSyllabic::BEGIN);
    addLyric(1, 0, u"la", LyricsSyllabic::END);
    layoutScore(score.get());
    ASSERT_TRUE(l->separator());
    EXPECT_FALSE(l->separator()->isEndMelisma());

    l->setSyllabic(LyricsSyllabic::SINGLE);
    layoutScore(score.get());
    EXPECT_FALSE(l->separator());

    l->setSyllabic(LyricsSyllabic::MIDDLE);
    layoutScore(score.get());
    ASSERT_TRUE(l->separator());
}

TEST_F(LyricsLayoutTests, dash_height_follows_the_dash_position_ratio)
{
    Lyrics* hel = addLyric(0, 0, u"Hel", LyricsSyllabic::BEGIN);
    addLyric(2, 0, u"lo", LyricsSyllabic::END);
    const double ratios[] = { 0.0, 0.6 };
    for (double ratio : ratios) {
        score->style().set(Sid::lyricsDashYposRatio, ratio);
        layoutScore(score.get());
        const LyricsLineSegment* seg = segmentOf(hel);
        ASSERT_TRUE(seg);
        EXPECT_NEAR(seg->pagePos().y(), hel->pagePos().y() - ratio * hel->fontMetrics().xHeight(), 1e-6) << ratio;
    }
}

// Syllables wider than an eighth's room push the eighths apart on the first layout already:
// the chords' spacing shapes must hold their lyrics when the measure is spaced.
TEST_F(LyricsLayoutTests, wide_syllables_of_neighbouring_eighths_do_not_overlap)
{
    std::vector<Lyrics*> syllables;
    for (size_t i = 2; i < chords.size(); ++i) {
        syllables.push_back(addLyric(i, 0, u"wwwwwwww"));
    }
    ASSERT_GE(syllables.size(), 2u);
    layoutScore(score.get());
    for (size_t i = 1; i < syllables.size(); ++i) {
        const Lyrics* a = syllables[i - 1];
        const Lyrics* b = syllables[i];
        const double aRight = a->pageX() + a->ldata()->bbox().right();
        const double bLeft = b->pageX() + b->ldata()->bbox().left();
        EXPECT_LE(aRight, bLeft + 1e-6) << i;
    }
}

// Syllables of neighbouring eighths stand as close as the spacing allows: the hyphen between them
// still keeps its white from both, the least distance between syllables or the dash padding when
// that is more, and is no shorter than the least dash.
TEST_F(LyricsLayoutTests, hyphen_between_close_syllables_keeps_its_white_from_both)
{
    Lyrics* first = addLyric(2, 0, u"wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww", LyricsSyllabic::BEGIN);
    Lyrics* second = addLyric(3, 0, u"wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww", LyricsSyllabic::END);
    const double sp = score->style().spatium();
    // At their natural distance: the line is not stretched.
    score->style().set(Sid::lastSystemFillLimit, 2.0);
    struct Case {
        double pad;         // lyricsDashPad, in spaces
        double minDistance; // lyricsMinDistance, in spaces
        const char* label;
    };
    const Case cases[] = {
        { 0.05, 0.25, "default paddings" },
        { 0.4, 0.25, "a dash padding wider than the least distance" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        score->style().set(Sid::lyricsDashPad, Spatium(c.pad));
        score->style().set(Sid::lyricsMinDistance, Spatium(c.minDistance));
        layoutScore(score.get());
        const double white = std::max(c.pad, c.minDistance) * sp;
        const double minLength = score->style().valueMM(Sid::lyricsDashMinLength);
        const double firstRight = sysX(first) + first->ldata()->bbox().right();
        const double secondLeft = sysX(second) + second->ldata()->bbox().left();
        EXPECT_GE(secondLeft - firstRight, minLength + 2 * white - 1e-6) << "room for the dash and its white";
        const LyricsLineSegment* seg = segmentOf(first);
        ASSERT_TRUE(seg);
        ASSERT_EQ(seg->ldata()->lines.size(), 1u);
        const orva::LineF& dash = seg->ldata()->lines.front();
        EXPECT_GE(seg->pos().x() + dash.p1().x() - firstRight, white - 1e-6);
        EXPECT_GE(secondLeft - (seg->pos().x() + dash.p2().x()), white - 1e-6);
        EXPECT_GE(dash.length(), minLength - 1e-6);
    }
}

// The last syllable of the music may open a word that never ends (a fragment, an excerpt): no
// dash is drawn after it, and none back across it.
TEST_F(LyricsLayoutTests, syllable_opening_a_word_at_the_end_draws_no_dash_across_itself)
{
    Lyrics* last = addLyric(chords.size() - 1, 0, u"ae", LyricsSyllabic::BEGIN);
    layoutScore(score.get());
    ASSERT_TRUE(last->separator());
    const LyricsLineSegment* seg = segmentOf(last);
    if (!seg) {
        return;
    }
    const double left = sysX(last) + last->ldata()->bbox().left();
    const double right = sysX(last) + last->ldata()->bbox().right();
    for (const orva::LineF& dash : seg->ldata()->lines) {
        const double x1 = seg->pos().x() + std::min(dash.p1().x(), dash.p2().x());
        const double x2 = seg->pos().x() + std::max(dash.p1().x(), dash.p2().x());
        EXPECT_TRUE(x2 <= left || x1 >= right) << "a dash from " << x1 << " to " << x2 << " across the syllable";
    }
}

// A note far under the staff pushes the first verse down until it clears the note by the
// minimum top distance; the verses beyond it move with it, so the rows keep their spacing;
// above the staff a high note pushes the verses there up the same way.
TEST_F(LyricsLayoutTests, a_note_in_the_way_pushes_its_verse_and_the_outer_ones_together)
{
    struct Case {
        const char* name;
        int pitch;
        bool above;
    };
    const Case cases[] = { { "a low note, verses below", 50, false }, { "a high note, verses above", 93, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chords.clear();
        SetUp();
        Segment* seg = chords[0]->segment();
        seg->remove(chords[0]);
        delete chords[0];
        chords[0] = PianoScoreBuilder::addChord(seg, 0, { c.pitch }, Fraction(1, 4));
        std::vector<Lyrics*> verses;
        for (int v = 0; v < 3; ++v) {
            Lyrics* l = addLyric(0, v, u"la");
            if (c.above) {
                l->setPlacement(PlacementV::ABOVE);
                l->setPropertyFlags(Pid::PLACEMENT, PropertyFlags::UNSTYLED);
            }
            verses.push_back(l);
        }
        layoutScore(score.get());

        const double sp = score->style().spatium();
        const double k = score->style().value(Sid::lyricsLineHeight).value<double>();
        const double step = k * verses[0]->lineSpacing();
        const double h = score->staff(0)->staffHeight();
        // The rows keep their distance, the first verse on top; the verse nearest the staff is
        // the first below it, the last above it.
        const double dir = c.above ? -1.0 : 1.0;
        EXPECT_NEAR(verses[1]->yRelativeToStaff() - verses[0]->yRelativeToStaff(), step, 1e-6);
        EXPECT_NEAR(verses[2]->yRelativeToStaff() - verses[1]->yRelativeToStaff(), step, 1e-6);
        // Pushed off its default row, clear of the note by the minimum top distance.
        const Lyrics* nearest = c.above ? verses[2] : verses[0];
        const double defaultRow = c.above ? 0.0 : h;
        EXPECT_GT((nearest->yRelativeToStaff() - defaultRow) * dir, sp);
        const Note* note = chords[0]->upNote();
        const double staffY = system()->staff(0)->y() + system()->pagePos().y();
        const orva::RectF head = note->ldata()->bbox().translated(note->pagePos() - orva::PointF(0.0, staffY));
        const orva::RectF text = nearest->ldata()->highResShape.bbox().translated(0.0, nearest->yRelativeToStaff());
        const double t = score->style().valueMM(Sid::lyricsMinTopDistance);
        if (c.above) {
            EXPECT_LE(text.bottom(), head.top() - t + 1e-6);
        } else {
            EXPECT_GE(text.top(), head.bottom() + t - 1e-6);
        }
    }
}
