// Items added on a staff with linked staves: each copy in the part score stands where the
// original stands, on the linked chord or on the segment of the same kind and tick, and a
// slur's copy runs between the linked chords. One undo takes the copies away again.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engraving/dom/arpeggio.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/breath.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/stafftext.h"
#include "engraving/types/symid.h"

#include "pianoparts_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::scoreopstest;

namespace {
// Adds two lookup helpers on top of the piano fixture and its part score.
class LinkedStaffCopiesTests : public PianoPartsFixture
{
protected:
    //! The one linked copy of the item on the staff of the score; null when there is none or more.
    static EngravingItem* copyIn(const EngravingItem* item, const Score* s, staff_idx_t staffIdx)
    {
        // Stays null when no match is found; a second match also yields null, so a duplicate copy
        // fails the test just as a missing one does.
        EngravingItem* found = nullptr;
        for (EngravingObject* o : item->linkList()) {
            // The link list holds the item itself, so it is skipped; only a link in the given
            // score on the given staff counts.
            if (o != item && o->score() == s && static_cast<EngravingItem*>(o)->staffIdx() == staffIdx) {
                if (found) {
                    return nullptr;
                }
                found = static_cast<EngravingItem*>(o);
            }
        }
        return found;
    }

    //! The items of the type in the score, spanners included.
    static int countIn(Score* s, ElementType type)
    {
        int n = 0;
        s->scanElements([&](EngravingItem* e) { n += e->type() == type ? 1 : 0; });
        // Spanners are counted from the score's spanner map, in addition to what scanElements
        // visits.
        for (const auto& entry : s->spannerMap().map()) {
            n += entry.second->type() == type ? 1 : 0;
        }
        return n;
    }
};
}

TEST_F(LinkedStaffCopiesTests, each_kind_of_item_is_copied_to_the_matching_place_in_the_part)
{
    buildPiano(1);
    ASSERT_NE(part, nullptr);
    Chord* first = static_cast<Chord*>(cr(0, 0, 0));
    Chord* second = static_cast<Chord*>(cr(0, 1, 0));
    ASSERT_TRUE(first && first->isChord());
    ASSERT_TRUE(second && second->isChord());

    struct Case {
        const char* label;
        std::function<EngravingItem*()> make;
    };
    // Each factory builds an item that is not yet added and whose parent is the master chord or
    // segment on track 0. The slur is the exception: it has no such parent and is placed only by
    // its tracks, ticks and start and end chords.
    const Case cases[] = {
        { "articulation on a chord", [&]() -> EngravingItem* {
              Articulation* a = Factory::createArticulation(first);
              a->setSymId(SymId::articAccentAbove);
              a->setParent(first);
              a->setTrack(0);
              return a;
          } },
        { "lyrics on a chord", [&]() -> EngravingItem* {
              Lyrics* l = Factory::createLyrics(first);
              l->setParent(first);
              l->setTrack(0);
              return l;
          } },
        { "arpeggio on a chord", [&]() -> EngravingItem* {
              Arpeggio* a = Factory::createArpeggio(first);
              a->setParent(first);
              a->setTrack(0);
              return a;
          } },
        { "staff text on a segment", [&]() -> EngravingItem* {
              StaffText* t = Factory::createStaffText(crSegment(0, 1));
              t->setParent(crSegment(0, 1));
              t->setTrack(0);
              return t;
          } },
        { "breath on its own segment", [&]() -> EngravingItem* {
              Segment* s = measure(0)->getSegmentR(SegmentType::Breath, Fraction(1, 4));
              Breath* b = Factory::createBreath(s);
              b->setSymId(SymId::breathMarkComma);
              b->setParent(s);
              b->setTrack(0);
              return b;
          } },
        { "slur between two chords", [&]() -> EngravingItem* {
              Slur* s = Factory::createSlur(score->rootItem()->dummy());
              s->setTrack(0);
              s->setTrack2(0);
              s->setTick(first->tick());
              s->setTick2(second->tick());
              s->setStartElement(first);
              s->setEndElement(second);
              return s;
          } },
    };

    // Each case is undone before the next one begins, so the whole score must match this single
    // snapshot after every case.
    const std::string before = snapshotAll();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EngravingItem* item = c.make();
        const ElementType type = item->type();
        // Taken before the add, so the check after undo compares against the part's own count and
        // is not confused by items of the same type that already exist.
        const int inPartBefore = countIn(part, type);
        score->startCmd();
        score->undoAddElement(item);
        score->endCmd();

        EngravingItem* copy = copyIn(item, part, 0);
        ASSERT_NE(copy, nullptr) << "one copy on the upper staff of the part score";
        EXPECT_EQ(copy->tick(), item->tick());
        // A spanner copy has no chord or segment parent, so its endpoints are checked instead:
        // they must be items of the part score at the ticks of the two master chords.
        if (item->isSpanner()) {
            const Spanner* sp = static_cast<const Spanner*>(copy);
            ASSERT_NE(sp->startElement(), nullptr);
            ASSERT_NE(sp->endElement(), nullptr);
            EXPECT_EQ(sp->startElement()->score(), part);
            EXPECT_EQ(sp->endElement()->score(), part);
            EXPECT_EQ(sp->startElement()->tick(), first->tick());
            EXPECT_EQ(sp->endElement()->tick(), second->tick());
        } else {
            const EngravingItem* parent = item->parentItem();
            const EngravingItem* copyParent = copy->parentItem();
            ASSERT_NE(copyParent, nullptr);
            EXPECT_EQ(copyParent->type(), parent->type());
            EXPECT_EQ(copyParent->score(), part);
            EXPECT_EQ(copyParent->tick(), parent->tick());
            // For a segment parent the kind of segment must match as well; for example, the
            // breath's copy must sit on a Breath segment at 1/4, not on the chord-rest segment at
            // the same tick.
            if (parent->isSegment()) {
                EXPECT_EQ(static_cast<const Segment*>(copyParent)->segmentType(), static_cast<const Segment*>(parent)->segmentType());
            }
        }

        // The add was one startCmd/endCmd command, so one undo removes both the master item and
        // its copies in the part.
        undo();
        EXPECT_EQ(snapshotAll(), before);
        EXPECT_EQ(countIn(part, type), inPartBefore) << "undo takes the copy away";
    }
}
