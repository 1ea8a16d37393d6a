/*
 * Tests of clef, key signature and time signature layout on the fixture's first measures. Helpers
 * create each signature in the right segment of track 0. For key signatures they also write the
 * key into the staff, since layout reads the previous key and the clef from the staff rather than
 * from the item. Each test lays out an item, checks its chosen glyphs, staff lines or glyph
 * positions, and then removes and deletes items created in a loop so the segments are empty for
 * the next case.
 */
#include <gtest/gtest.h>

#include "engraving/dom/clef.h"
#include "engraving/dom/key.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/timesig.h"

#include "tlayout_testsupport.h"

#include "engraving/rendering/score/tlayout_signatures.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;
namespace TLayout = tes::engraving::rendering::score::TLayout;

// Adds helpers over ItemLayoutTestBase for building signatures in the fixture score.
class TLayoutSignaturesTests : public ItemLayoutTestBase
{
protected:
    // Adds a G-style clef list of one type at rtick in a segment of type st, defaulting to the
    // start of the measure. The clef is added to the segment so layout can find its staff.
    Clef* addClef(Measure* m, SegmentType st, ClefType type, const Fraction& rtick = Fraction(0, 1))
    {
        Segment* s = m->getSegmentR(st, rtick);
        Clef* clef = Factory::createClef(s);
        clef->setTrack(0);
        clef->setClefType(ClefTypeList(type));
        s->add(clef);
        return clef;
    }

    // Stores the key on the staff at the measure's tick before adding the signature. A later key
    // change can then see this one as the previous key.
    KeySig* addKeySig(Measure* m, const KeySigEvent& ev)
    {
        staff0()->setKey(m->tick(), ev);
        Segment* s = m->getSegmentR(SegmentType::KeySig, Fraction(0, 1));
        KeySig* ks = Factory::createKeySig(s);
        ks->setTrack(0);
        ks->setKeySigEvent(ev);
        s->add(ks);
        return ks;
    }

    // Sets concert and written key to the same value, so no transposition enters the layout.
    static KeySigEvent keyEvent(Key k)
    {
        KeySigEvent ev;
        ev.setConcertKey(k);
        ev.setKey(k);
        return ev;
    }

    // Every time signature goes at the start of the first measure; callers remove it before adding
    // the next.
    TimeSig* addTimeSig(const Fraction& sig, TimeSigType type)
    {
        Segment* s = measures[0]->getSegmentR(SegmentType::TimeSig, Fraction(0, 1));
        TimeSig* ts = Factory::createTimeSig(s);
        ts->setTrack(0);
        ts->setSig(sig, type);
        s->add(ts);
        return ts;
    }
};

TEST_F(TLayoutSignaturesTests, clef_sits_on_its_line_of_a_five_line_staff)
{
    struct Case {
        ClefType type;
        SymId sym;
        double ySp;
    };
    // ySp is the clef's vertical position in spaces below the top line of a five-line staff. G
    // sits on the second line from the bottom (3), F on the fourth (1), C3 on the middle line (2)
    // and C1 on the bottom line (4).
    const Case cases[] = {
        { ClefType::G, SymId::gClef, 3.0 },
        { ClefType::F, SymId::fClef, 1.0 },
        { ClefType::C3, SymId::cClef, 2.0 },
        { ClefType::C1, SymId::cClef, 4.0 },
        { ClefType::C_19C, SymId::cClefSquare, 1.5 },
        { ClefType::PERC, SymId::unpitchedPercussionClef1, 2.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Clef* clef = addClef(measures[0], SegmentType::HeaderClef, c.type);
        // Marked as a generated header clef, as it would be at the start of a system.
        clef->setIsHeader(true);
        clef->setGenerated(true);
        TLayout::layoutClef(clef, clef->mutldata(), ctx->conf());
        EXPECT_EQ(clef->ldata()->symId, c.sym);
        EXPECT_DOUBLE_EQ(clef->ldata()->pos().y(), c.ySp * sp());
        EXPECT_DOUBLE_EQ(clef->ldata()->pos().x(), 0.0);
        EXPECT_TRUE(clef->ldata()->bbox().isValid());
        // The clef is removed through its parent segment before deletion, so the next case's clef
        // is alone in the HeaderClef segment.
        static_cast<Segment*>(clef->explicitParent())->remove(clef);
        delete clef;
    }
}

TEST_F(TLayoutSignaturesTests, invalid_clef_type_draws_nothing_and_keeps_its_box)
{
    // The clef is created as G and then switched, because layout must handle a type that maps to
    // no glyph.
    for (ClefType type : { ClefType::INVALID, ClefType::MAX }) {
        Clef* clef = addClef(measures[0], SegmentType::HeaderClef, ClefType::G);
        clef->setClefType(ClefTypeList(type));
        clef->mutldata()->setBbox(orva::RectF(1.0, 2.0, 3.0, 4.0));
        TLayout::layoutClef(clef, clef->mutldata(), ctx->conf());
        EXPECT_EQ(clef->ldata()->symId, SymId::noSym);
        EXPECT_EQ(clef->ldata()->bbox(), orva::RectF(1.0, 2.0, 3.0, 4.0));
        static_cast<Segment*>(clef->explicitParent())->remove(clef);
        delete clef;
    }
}

TEST_F(TLayoutSignaturesTests, mid_measure_clef_ends_at_its_segment)
{
    // Placed half way through the second measure, which makes it a mid-measure clef.
    Clef* clef = addClef(measures[1], SegmentType::Clef, ClefType::F, Fraction(1, 2));
    TLayout::layoutClef(clef, clef->mutldata(), ctx->conf());
    ASSERT_TRUE(clef->isMidMeasureClef());
    EXPECT_LT(clef->ldata()->pos().x(), 0.0);
    // The clef is shifted left by the right edge of its shape, so it ends exactly at its segment's
    // origin.
    EXPECT_NEAR(clef->ldata()->pos().x() + clef->ldata()->shape().right(), 0.0, 1e-9);
}

TEST_F(TLayoutSignaturesTests, key_signature_accidentals_follow_the_clef_lines)
{
    struct Case {
        Key key;
        ClefType clef;
        SymId sym;
        std::vector<int> lines;
    };
    // Lines count half spaces down from the top line. In treble clef the F sharp is on 0, the C
    // sharp on 3 and the G sharp above the staff on -1. In bass clef the same sharps move down two
    // half spaces, to 2 and 5.
    const Case cases[] = {
        { Key::A, ClefType::G, SymId::accidentalSharp, { 0, 3, -1 } },
        { Key::B_B, ClefType::G, SymId::accidentalFlat, { 4, 1 } },
        { Key::D, ClefType::F, SymId::accidentalSharp, { 2, 5 } },
        { Key::C_S, ClefType::G, SymId::accidentalSharp, { 0, 3, -1, 2, 5, 1, 4 } },
        { Key::C, ClefType::G, SymId::noSym, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        // Key signature layout looks up the staff's clef to place accidentals, so the default clef
        // is set first.
        staff0()->setDefaultClefType(ClefTypeList(c.clef));
        KeySig* ks = addKeySig(measures[0], keyEvent(c.key));
        TLayout::layoutKeySig(ks, ks->mutldata(), ctx->conf());
        const auto& syms = ks->ldata()->keySymbols;
        ASSERT_EQ(syms.size(), c.lines.size());
        // Accidentals must run strictly left to right in the order of the key.
        double lastX = -1.0;
        for (size_t i = 0; i < syms.size(); ++i) {
            EXPECT_EQ(syms[i].sym, c.sym);
            EXPECT_EQ(syms[i].line, c.lines[i]);
            EXPECT_GT(syms[i].x, lastX);
            lastX = syms[i].x;
        }
        static_cast<Segment*>(ks->explicitParent())->remove(ks);
        delete ks;
    }
}

TEST_F(TLayoutSignaturesTests, key_change_shows_the_naturals_the_style_asks_for)
{
    struct Case {
        Key from;
        Key to;
        bool naturalsWhenChangingSides;
        std::vector<SymId> syms;
        std::vector<int> lines;
    };
    // Going from D to F with naturals shown on a change of side cancels F sharp and C sharp before
    // the B flat; without that setting only the flat appears. E flat to C is not a change of side,
    // so its three flats are cancelled by naturals even with the setting off.
    const Case cases[] = {
        // Only the accidentals that disappear are cancelled.
        { Key::G, Key::D, true, { SymId::accidentalSharp, SymId::accidentalSharp }, { 0, 3 } },
        // Naturals come first with the default "before" setting.
        { Key::D, Key::G, true, { SymId::accidentalNatural, SymId::accidentalSharp }, { 3, 0 } },
        { Key::D, Key::F, true, { SymId::accidentalNatural, SymId::accidentalNatural, SymId::accidentalFlat }, { 0, 3, 4 } },
        { Key::D, Key::F, false, { SymId::accidentalFlat }, { 4 } },
        { Key::E_B, Key::C, false, { SymId::accidentalNatural, SymId::accidentalNatural, SymId::accidentalNatural },
          { 4, 1, 5 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.from)) + " -> " + std::to_string(static_cast<int>(c.to)));
        score->style().set(Sid::keySigShowNaturalsChangingSharpsFlats, c.naturalsWhenChangingSides);
        // keySigNaturals is fixed for every case, so only the change-of-side setting varies.
        score->style().set(Sid::keySigNaturals, 1);
        KeySig* first = addKeySig(measures[0], keyEvent(c.from));
        KeySig* second = addKeySig(measures[1], keyEvent(c.to));
        // Only the second signature is laid out; it compares itself with the key stored on the
        // staff by the first.
        TLayout::layoutKeySig(second, second->mutldata(), ctx->conf());
        const auto& syms = second->ldata()->keySymbols;
        ASSERT_EQ(syms.size(), c.syms.size());
        for (size_t i = 0; i < syms.size(); ++i) {
            EXPECT_EQ(syms[i].sym, c.syms[i]) << i;
            EXPECT_EQ(syms[i].line, c.lines[i]) << i;
        }
        // Both signatures are removed and deleted so the staff's next case starts without them in
        // the segments.
        for (KeySig* k : { first, second }) {
            static_cast<Segment*>(k->explicitParent())->remove(k);
            delete k;
        }
    }
}

TEST_F(TLayoutSignaturesTests, key_after_a_cancelled_custom_key_still_shows_its_own_accidentals)
{
    KeySigEvent custom = keyEvent(Key::C);
    custom.setCustom(true);
    custom.setMode(KeyMode::NONE);
    CustDef cd;
    // A custom key with a single sharp on scale degree 3 of an otherwise empty C key.
    cd.degree = 3;
    cd.sym = SymId::accidentalSharp;
    custom.customKeyDefs().push_back(cd);
    custom.setMode(KeyMode::UNKNOWN);
    KeySig* first = addKeySig(measures[0], custom);
    TLayout::layoutKeySig(first, first->mutldata(), ctx->conf());
    // The custom key must produce exactly its one accidental before it is cancelled.
    ASSERT_EQ(first->ldata()->keySymbols.size(), 1u);

    KeySig* second = addKeySig(measures[1], keyEvent(Key::G));
    TLayout::layoutKeySig(second, second->mutldata(), ctx->conf());
    const auto& syms = second->ldata()->keySymbols;
    ASSERT_EQ(syms.size(), 2u);
    EXPECT_EQ(syms[0].sym, SymId::accidentalNatural);
    EXPECT_EQ(syms[0].line, first->ldata()->keySymbols[0].line);
    EXPECT_EQ(syms[1].sym, SymId::accidentalSharp);
    EXPECT_EQ(syms[1].line, 0);
}

TEST_F(TLayoutSignaturesTests, key_signature_with_an_invalid_clef_uses_treble_lines)
{
    // With no valid clef to read, the key is expected on the same lines as in treble clef.
    staff0()->setDefaultClefType(ClefTypeList(ClefType::INVALID));
    KeySig* ks = addKeySig(measures[0], keyEvent(Key::D));
    TLayout::layoutKeySig(ks, ks->mutldata(), ctx->conf());
    const auto& syms = ks->ldata()->keySymbols;
    ASSERT_EQ(syms.size(), 2u);
    EXPECT_EQ(syms[0].line, 0);
    // D major's F sharp and C sharp land on 0 and 3, the treble lines from the table above.
    EXPECT_EQ(syms[1].line, 3);
}

TEST_F(TLayoutSignaturesTests, time_signature_glyphs_follow_type_and_fraction)
{
    struct Case {
        Fraction sig;
        TimeSigType type;
        std::vector<SymId> ns;
        std::vector<SymId> ds;
    };
    // 12/8 gives two numerator glyphs over one denominator glyph. The symbol types give one glyph
    // and no denominator.
    const Case cases[] = {
        { Fraction(4, 4), TimeSigType::NORMAL, { SymId::timeSig4 }, { SymId::timeSig4 } },
        { Fraction(12, 8), TimeSigType::NORMAL, { SymId::timeSig1, SymId::timeSig2 }, { SymId::timeSig8 } },
        { Fraction(4, 4), TimeSigType::FOUR_FOUR, { SymId::timeSigCommon }, {} },
        { Fraction(2, 2), TimeSigType::ALLA_BREVE, { SymId::timeSigCutCommon }, {} },
        { Fraction(3, 4), TimeSigType::CUT_TRIPLE, { SymId::timeSigCut3 }, {} },
        // A type value outside the known ones is drawn as numbers.
        { Fraction(3, 4), static_cast<TimeSigType>(9), { SymId::timeSig3 }, { SymId::timeSig4 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        TimeSig* ts = addTimeSig(c.sig, c.type);
        // Time signature layout takes the whole context, unlike the clef and key layouts, which
        // take only its configuration.
        TLayout::layoutTimeSig(ts, ts->mutldata(), *ctx);
        EXPECT_EQ(ts->ldata()->ns, c.ns);
        EXPECT_EQ(ts->ldata()->ds, c.ds);
        EXPECT_TRUE(ts->ldata()->bbox().isValid());
        // The outline starts at the signature's origin.
        EXPECT_NEAR(ts->ldata()->pos().x() + ts->ldata()->bbox().left(), 0.0, 1e-9);
        static_cast<Segment*>(ts->explicitParent())->remove(ts);
        delete ts;
    }
}

TEST_F(TLayoutSignaturesTests, time_signature_runs_are_centred_on_the_middle_line)
{
    TimeSig* common = addTimeSig(Fraction(4, 4), TimeSigType::NORMAL);
    TLayout::layoutTimeSig(common, common->mutldata(), *ctx);
    const auto* ld = common->ldata();
    // Equal glyphs: the two runs are symmetric about the middle line, two spaces down.
    EXPECT_NEAR((ld->pz.y() + ld->pn.y()) / 2.0, 2.0 * sp(), 1e-6);
    // The denominator run sits lower than the numerator, since y grows downward.
    EXPECT_GT(ld->pn.y() - ld->pz.y(), 0.0);
    EXPECT_DOUBLE_EQ(ld->pz.x(), ld->pn.x());
    static_cast<Segment*>(common->explicitParent())->remove(common);
    delete common;

    TimeSig* wide = addTimeSig(Fraction(12, 8), TimeSigType::NORMAL);
    TLayout::layoutTimeSig(wide, wide->mutldata(), *ctx);
    const auto* wl = wide->ldata();
    // Widths of the numerator and denominator glyph runs at magnification 1.
    const double nw = score->engravingFont()->width(wl->ns, 1.0);
    const double dw = score->engravingFont()->width(wl->ds, 1.0);
    // The narrower denominator is indented by half the width difference.
    EXPECT_DOUBLE_EQ(wl->pz.x(), 0.0);
    // Checked only to within one unit of the half difference.
    EXPECT_NEAR(wl->pn.x(), (nw - dw) / 2.0, 1.0);
}
