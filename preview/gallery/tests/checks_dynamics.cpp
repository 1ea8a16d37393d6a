// The gallery's rules for dynamics, hairpins, staff texts and expressions.

#include "gallery.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

#include "engraving/dom/dynamic.h"
#include "engraving/dom/spannersegment.h"

using namespace tes::engraving;

namespace gallery {
// Painted box of one mark, with the words that name it in failure messages.
struct Ink {
    RectF box;
    std::string what;
};

// No two dynamics, hairpins or staff texts of a staff overlap, whichever voices they belong
// to; and the dynamics and hairpins of one voice stand on one side of its staff in a system.
int checkDynamicsAndHairpins(Score* score, const Recording& rec)
{
    int seen = 0;
    // Every painted mark, grouped by system and staff index, so overlap is tested only among marks
    // that share a staff on one system, whatever their voice.
    std::map<std::tuple<const System*, staff_idx_t>, std::vector<Ink> > inks;
    // Only dynamics and hairpin segments go here, grouped further by track and voice assignment;
    // each group must keep to one side of its staff.
    std::map<std::tuple<const System*, staff_idx_t, track_idx_t, int>, std::vector<Ink> > sides;
    auto take = [&](const EngravingItem* e, const System* system, const std::string& what) {
        // Invisible marks, marks flagged to skip drawing and marks on hidden staves are neither
        // checked nor counted.
        if (!e->visible() || e->ldata()->isSkipDraw() || !score->staff(e->staffIdx())->show()) {
            return;
        }
        const size_t page = pageOf(system);
        const RectF ink = inkOf(e, rec, page);
        EXPECT_FALSE(ink.isNull()) << "every dynamic, hairpin and staff text is painted: " << what;
        // An unpainted mark fails above and then stays out of both groups, since its null box
        // could not be compared.
        if (ink.isNull()) {
            return;
        }
        ++seen;
        inks[{ system, e->staffIdx() }].push_back({ ink, what });
        if (e->type() == ElementType::DYNAMIC || e->type() == ElementType::HAIRPIN_SEGMENT) {
            // A hairpin segment is grouped by its spanner's track and voice assignment, so every
            // segment of one hairpin joins the dynamics of the same voice.
            const EngravingItem* owner = e->type() == ElementType::HAIRPIN_SEGMENT ? static_cast<const SpannerSegment*>(e)->spanner() : e;
            const int assignment = int(owner->getProperty(Pid::VOICE_ASSIGNMENT).value<VoiceAssignment>());
            sides[{ system, e->staffIdx(), owner->track(), assignment }].push_back({ ink, what });
        }
    };
    forEachShownMeasure(score, [&](Measure* m) {
        for (Segment* s = m->first(); s; s = s->next()) {
            // Dynamics, staff texts and expressions are read from segment annotations; hairpins
            // are spanners and are gathered from the systems below.
            for (EngravingItem* a : s->annotations()) {
                if (a->type() == ElementType::DYNAMIC || a->type() == ElementType::STAFF_TEXT || a->type() == ElementType::EXPRESSION) {
                    take(a, m->system(), where(a));
                }
            }
        }
    });
    // Many measures share one system; the set visits each system's spanner segments once, so no
    // hairpin segment is taken twice.
    std::set<const System*> systems;
    forEachShownMeasure(score, [&](Measure* m) { systems.insert(m->system()); });
    for (const System* system : systems) {
        for (const SpannerSegment* ss : system->spannerSegments()) {
            if (ss->type() == ElementType::HAIRPIN_SEGMENT && ss->spanner()) {
                take(ss, system, std::string("hairpin starting at tick ") + std::to_string(ss->spanner()->tick().ticks())
                     + " on staff " + std::to_string(ss->staffIdx() + 1));
            }
        }
    }
    for (const auto& [key, list] : inks) {
        // The tolerance is five hundredths of the system's spatium: with a spatium of 1.75, two
        // boxes may overlap by up to 0.0875 before the test fails.
        const double tol = 0.05 * std::get<0>(key)->spatium();
        // Each unordered pair is compared once, so a group of n marks costs n(n-1)/2 tests.
        for (size_t i = 0; i < list.size(); ++i) {
            for (size_t j = i + 1; j < list.size(); ++j) {
                EXPECT_FALSE(overlap(list[i].box, list[j].box, tol))
                    << "no two dynamics, hairpins or staff texts overlap: " << list[i].what << " and " << list[j].what;
            }
        }
    }
    for (const auto& [key, list] : sides) {
        const System* system = std::get<0>(key);
        const Measure* m = system->firstMeasure();
        const StaffGeometry staff = staffGeometry(m, std::get<1>(key));
        // The middle of the staff on the system's first measure: a top of 100 and a bottom of 140
        // give 120, and a box centred at 118 counts as above.
        const double middle = (staff.top + staff.bottom()) / 2;
        for (const Ink& ink : list) {
            // Each mark is compared with the group's first, so the side the group must keep is
            // whichever side its first mark stands on.
            EXPECT_EQ(ink.box.center().y() < middle, list.front().box.center().y() < middle)
                << "a voice's dynamics and hairpins stand on one side of its staff: " << ink.what << " and "
                << list.front().what;
        }
    }
    // Counts every painted mark, and all of them enter the overlap test.
    return seen;
}

// An expression on the beat of a dynamic is never painted on that dynamic, whichever voice it
// belongs to; with the dynamic of its own voice (same side, same voice assignment) it reads as one
// line, "p dolce": it starts just after the dynamic's right edge, at the dynamic's height.
// Returns how many expressions it saw beside their own dynamic.
int checkExpressionsBesideDynamics(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachShownMeasure(score, [&](Measure* m) {
        const size_t page = pageOf(m->system());
        for (Segment* s = m->first(); s; s = s->next()) {
            for (EngravingItem* a : s->annotations()) {
                // Expressions with autoplace turned off and invisible ones are left alone.
                if (a->type() != ElementType::EXPRESSION || !a->visible() || !a->autoplace()) {
                    continue;
                }
                const RectF expr = inkOf(a, rec, page);
                EXPECT_FALSE(expr.isNull()) << "the expression is painted: " << where(a);
                if (expr.isNull()) {
                    continue;
                }
                const double sp = a->spatium();
                std::vector<const EngravingItem*> dynamics;
                // A dynamic may hang on this chord-rest segment or on a time-tick segment at the
                // same measure tick; both are searched, and a time-tick segment that does not
                // exist is skipped.
                for (const Segment* beat : { static_cast<const Segment*>(s), static_cast<const Segment*>(m->findSegmentR(SegmentType::TimeTick, s->rtick())) }) {
                    if (!beat) {
                        continue;
                    }
                    for (const EngravingItem* d : beat->annotations()) {
                        // Only visible dynamics on the expression's staff and on its side can
                        // share its line.
                        if (d->type() == ElementType::DYNAMIC && d->staffIdx() == a->staffIdx() && d->visible()
                            && d->placement() == a->placement()) {
                            dynamics.push_back(d);
                        }
                    }
                }
                for (const EngravingItem* d : dynamics) {
                    const RectF dyn = inkOf(d, rec, page);
                    if (dyn.isNull()) {
                        continue;
                    }
                    // The overlap test applies to every such dynamic, whatever its voice.
                    EXPECT_FALSE(overlap(expr, dyn, 0.05 * sp))
                        << "an expression is not painted on a dynamic of its beat: " << where(a) << " and " << where(d);
                    // The one-line reading is required only of a dynamic on the same track with an
                    // equal voice assignment.
                    if (d->track() != a->track()
                        || d->getProperty(Pid::VOICE_ASSIGNMENT) != a->getProperty(Pid::VOICE_ASSIGNMENT)) {
                        continue;
                    }
                    ++seen;
                    // With a spatium of 1 and the dynamic's right edge at 50, the expression's
                    // left edge must lie between 49.95 and 51.
                    EXPECT_GE(expr.left(), dyn.right() - 0.05 * sp) << "the expression starts after its dynamic: " << where(a);
                    EXPECT_LE(expr.left(), dyn.right() + sp) << "the expression starts right after its dynamic: " << where(a);
                    // The expression's vertical centre must fall strictly between the dynamic's
                    // top and bottom.
                    EXPECT_TRUE(expr.center().y() > dyn.top() && expr.center().y() < dyn.bottom())
                        << "the expression stands on its dynamic's line: " << where(a);
                }
            }
        }
    });
    // Counts expression and dynamic pairs, so an expression beside two dynamics of its own voice
    // counts twice.
    return seen;
}
}
