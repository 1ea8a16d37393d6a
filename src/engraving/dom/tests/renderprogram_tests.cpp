/*
 * Tests that parse chord text with ParsedChord and compare the resulting render program with
 * expected strings, one word per action. The fixture fills a ChordList with one token per class
 * and text. Each token draws a one-letter class prefix plus its text, so every word in the output
 * shows which class the parser chose. Cases then change ChordList settings (excluded alignment,
 * auto adjust, jazz preset, stacking) and check the moves, scales, pushes and pops placed between
 * the token words. Two plain tests check RenderAction value rules: non-finite moves and scales
 * fall back to neutral values, and print writes only at debug level.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "global/io/buffer.h"
#include "global/tests/log_testsupport.h"

#include "engraving/dom/chordlist.h"
#include "engraving/dom/parsedchord.h"
#include "engraving/dom/renderaction.h"

using namespace orva;
using namespace tes::engraving;

namespace {
// One word per action: the text of set actions, "mv(x,y)", "scale(s)", "push", "popx", "popy",
// "pop", "stop", "mx", "width(t)".
std::string describe(const RenderActionList& list)
{
    std::string s;
    for (const RenderActionPtr& a : list) {
        // Words are joined by single spaces, so an empty list gives an empty string, as the ""
        // case expects.
        if (!s.empty()) {
            s += ' ';
        }
        switch (a->actionType()) {
        case RenderAction::RenderActionType::SET: {
            // actionType() decides the concrete class, so the cast is made without a runtime
            // check.
            const auto* set = static_cast<const RenderActionSet*>(a.get());
            // A set action that renders no text prints as width(text), e.g. width(b) in the sus
            // case.
            s += set->renderText() ? set->text().toStdString() : "width(" + set->text().toStdString() + ")";
            break;
        }
        case RenderAction::RenderActionType::MOVE: {
            const auto* m = static_cast<const RenderActionMove*>(a.get());
            // String::number formats the coordinates, so the expectations read mv(0,-0.5) and
            // mv(0.15,0), with a plain 0 for zero.
            s += "mv(" + String::number(m->vec().x()).toStdString() + "," + String::number(m->vec().y()).toStdString() + ")";
            break;
        }
        case RenderAction::RenderActionType::SCALE:
            s += "scale(" + String::number(static_cast<const RenderActionScale*>(a.get())->scale()).toStdString() + ")";
            break;
        case RenderAction::RenderActionType::PUSH: s += "push";
            break;
        case RenderAction::RenderActionType::POP: {
            const auto* p = static_cast<const RenderActionPop*>(a.get());
            // Both axes print as pop, x alone as popx, and every other case as popy.
            s += p->popX() && p->popY() ? "pop" : (p->popX() ? "popx" : "popy");
            break;
        }
        case RenderAction::RenderActionType::STOPHALIGN: s += "stop";
            break;
        case RenderAction::RenderActionType::MOVEXHEIGHT: s += "mx";
            break;
        // Any other action type prints ?, which no expectation contains, so an unexpected action
        // fails the comparison.
        default: s += "?";
            break;
        }
    }
    return s;
}

class RenderProgramTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A token of each class for every text the cases use; each draws "<class><text>".
        const char* classes[] = { "quality", "extension", "modifier" };
        // Each text gets a token in every class, 36 tokens in all, and the parser's choice among
        // them shows in the prefix letter.
        const char* texts[] = { "7", "(", ")", "b", "9", "#", "11", "sus", "4", ",", "m", "add" };
        for (const char* c : classes) {
            for (const char* t : texts) {
                ChordToken tok;
                // The class is chosen by the first letter of its name: q for quality, e for
                // extension, anything else for modifier.
                tok.tokenClass = c[0] == 'q' ? ChordTokenClass::QUALITY : c[0] == 'e' ? ChordTokenClass::EXTENSION
                                 : ChordTokenClass::MODIFIER;
                tok.names.push_back(String::fromUtf8(t));
                // The drawn text is the class's first letter plus the token text; extension "7"
                // draws e7 and modifier "(" draws m(.
                tok.renderList.push_back(std::make_shared<RenderActionSet>(String::fromUtf8(c).left(1) + String::fromUtf8(t)));
                cl.chordTokenList.push_back(tok);
            }
        }
        // This factor appears as scale(0.5) in the jazz and stacked cases, and the expectations
        // undo it with scale(2).
        cl.stackedModifierMag = 0.5;
    }

    std::string program(const char16_t* text, bool stacked)
    {
        // A fresh ParsedChord on each call keeps parse state from carrying over between cases.
        ParsedChord pc;
        pc.parse(String(text), &cl);
        // Parsing is the same in both modes; only renderList takes the stacked flag.
        return describe(pc.renderList(&cl, stacked));
    }

    ChordList cl;
};
}

TEST_F(RenderProgramTests, plain_program_is_the_token_programs_in_order)
{
    // Only 7 comes out as an extension; the parentheses, b and 9 are all drawn as modifiers.
    EXPECT_EQ(program(u"7(b9)", false), "e7 m( mb m9 m)");
    EXPECT_EQ(program(u"", false), "");
    // Text that matches no token is still drawn as itself, with no class prefix.
    EXPECT_EQ(program(u"xyz", false), "xyz");
    // One modifier: stacking changes nothing.
    EXPECT_EQ(program(u"7(b9)", true), program(u"7(b9)", false));
}

TEST_F(RenderProgramTests, excluded_modifiers_stop_the_alignment)
{
    cl.excludeModsHAlign = true;
    // A stop comes before each modifier word, but not before the extension.
    EXPECT_EQ(program(u"7(b9)", false), "e7 stop m( stop mb stop m9 stop m)");
}

TEST_F(RenderProgramTests, auto_adjust_moves_extensions_and_modifiers)
{
    cl.autoAdjust = true;
    cl.extensionAdjust = -0.5;
    cl.modifierAdjust = 0.25;
    // The extension is moved by -0.5 and moved back by 0.5; each modifier is wrapped the same way
    // in moves of 0.25 and -0.25.
    EXPECT_EQ(program(u"7(b9)", false), "mv(0,-0.5) e7 mv(0,0.5) mv(0,0.25) m( mv(0,-0.25) mv(0,0.25) mb mv(0,-0.25) "
                                        "mv(0,0.25) m9 mv(0,-0.25) mv(0,0.25) m) mv(0,-0.25)");
    cl.modifierAdjust = 0.0;
    // A modifier with no offset switches the adjustment off for the rest.
    EXPECT_EQ(program(u"9(b9)", false), "mv(0,-0.5) e9 mv(0,0.5) m( mb m9 m)");
}

TEST_F(RenderProgramTests, jazz_modifiers_are_raised_and_scaled)
{
    cl.chordStylePreset = ChordStylePreset::JAZZ;
    // Each jazz modifier is scaled, pushed, raised by mx and drawn, then y is popped and the scale
    // is undone, with no column moves.
    EXPECT_EQ(program(u"7b9", false), "e7 scale(0.5) push mx mb popy scale(2) scale(0.5) push mx m9 popy scale(2)");
}

TEST_F(RenderProgramTests, stacked_modifiers_build_a_column)
{
    // mv(0.15,0) and push open the column before the first modifier; popx after m9 returns x to
    // the pushed place for m#, and the last entry begins with its own push.
    EXPECT_EQ(program(u"7b9#11", true),
              "e7 mv(0.15,0) push scale(0.5) push mx mb popy scale(2) "
              "scale(0.5) push mx m9 popy scale(2) popx "
              "scale(0.5) push mx m# popy scale(2) "
              "push scale(0.5) push mx m11 popy scale(2)");
}

TEST_F(RenderProgramTests, closing_parenthesis_pops_the_column)
{
    const std::string p = program(u"7(b9,#11)", true);
    // The "," after b9 closes the first modifier, the ")" never pops x for the last one.
    EXPECT_NE(p.find("m9 popy scale(2) popx"), std::string::npos) << p;
    // A first and last position that match mean popx occurs exactly once, given the find above
    // succeeded.
    EXPECT_EQ(p.rfind("popx"), p.find("popx")) << p;
}

TEST_F(RenderProgramTests, lone_sus_is_neither_scaled_nor_raised)
{
    const std::string p = program(u"7sus4,b9", true);
    // The "," between the modifiers is left out and "4" closes the first one.
    EXPECT_EQ(p, "e7 msus mv(0.15,0) push width(b) scale(0.5) push mx m4 popy scale(2) popx "
                 "scale(0.5) push mx mb popy scale(2) push scale(0.5) push mx m9 popy scale(2)");
}

TEST(RenderActionTests, moves_store_finite_coordinates_and_print_only_at_debug_level)
{
    const RenderActionMove m(std::numeric_limits<double>::infinity(), 0.5);
    // An infinite x is stored as 0, while the finite y is kept.
    EXPECT_DOUBLE_EQ(m.vec().x(), 0.0);
    EXPECT_DOUBLE_EQ(m.vec().y(), 0.5);
    // Only the scaled subclass reports scaled().
    EXPECT_FALSE(RenderActionMove(1, 2).scaled());
    EXPECT_TRUE(RenderActionMoveScaled(1, 2).scaled());
    EXPECT_EQ(RenderActionParenLeft().direction(), RenderActionParen::Direction::LEFT);
    // A pop of x alone leaves y unpopped.
    EXPECT_FALSE(RenderActionPopX().popY());

    ivra::logger::testing::LineRecorder rec;
    // The logger level is global, so it is saved here and put back once the prints are done.
    const auto level = ivra::logger::Logger::instance()->level();
    ivra::logger::Logger::instance()->setLevel(ivra::logger::Level::Normal);
    RenderActionSet(String(u"x")).print();
    // At the Normal level, print writes nothing.
    EXPECT_FALSE(rec.contains("<x>"));
    ivra::logger::Logger::instance()->setLevel(ivra::logger::Level::Debug);
    RenderActionSet(String(u"x")).print();
    RenderActionMoveScaled(0.5, -1).print();
    ivra::logger::Logger::instance()->setLevel(level);
    // The action name is right-aligned to ten characters: seven spaces before SET and six before
    // MOVE.
    EXPECT_TRUE(rec.contains("       SET <x>"));
    EXPECT_TRUE(rec.contains("      MOVE SCALED 0.5 -1"));
}

TEST(RenderActionTests, scale_that_is_not_finite_scales_nothing)
{
    // Infinity and NaN both become 1, so a scale that is not finite leaves the size unchanged.
    EXPECT_DOUBLE_EQ(RenderActionScale(std::numeric_limits<double>::infinity()).scale(), 1.0);
    EXPECT_DOUBLE_EQ(RenderActionScale(std::nan("")).scale(), 1.0);
    EXPECT_DOUBLE_EQ(RenderActionScale(0.5).scale(), 0.5);
}
