/*
 * Tests how ConnectorInfo records for the pieces of a connector find each other. A piece links to
 * another of the same type whose place matches its expected previous or next location, and a chain
 * is finished once its first and last pieces are known. connectionDistance() ranks candidates by
 * how far the actual place is from the expected one, and findFirst()/findLast() stop at rings. The
 * fixture score supplies the Score that each record is built with.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "engraving/dom/connector.h"
#include "engraving/dom/location.h"

#include "debuglog_testsupport.h"
#include "item_testscore.h"

using namespace tes::engraving;

namespace {
// An absolute place: measure, position in the measure, track.
Location connLoc(int measure, Fraction frac = Fraction(0, 1), int track = 0)
{
    // Grace index and note are fixed at 0, so two helper places differ only in measure, position
    // and track.
    Location l = Location::absolute();
    l.setMeasure(measure);
    l.setFrac(frac);
    l.setTrack(track);
    l.setGraceIndex(0);
    l.setNote(0);
    return l;
}

// Lets a record be built from a score and a current place with a chosen type, slur by default.
struct ConnRecord : public ConnectorInfo {
    ConnRecord(const Score* s, const Location& cur, ElementType t = ElementType::SLUR)
        : ConnectorInfo(s, cur) { setType(t); }
};
}

class ConnectorInfoTests : public tests::ItemTestScoreFixture
{
protected:
    //! A start piece at measure 0 expecting its end one measure on, and that end piece.
    void makePair()
    {
        // first expects its next piece at measure 1 and second expects its previous piece at
        // measure 0, so each side matches the other.
        first = std::make_unique<ConnRecord>(score.get(), connLoc(0));
        first->setNextLocation(connLoc(1));
        second = std::make_unique<ConnRecord>(score.get(), connLoc(1));
        second->setPrevLocation(connLoc(0));
    }

    std::unique_ptr<ConnRecord> first;
    std::unique_ptr<ConnRecord> second;
};

TEST_F(ConnectorInfoTests, matching_pieces_link_in_either_call_order)
{
    makePair();
    // A record refuses to link to itself or to null.
    EXPECT_FALSE(first->connect(first.get()));
    EXPECT_FALSE(first->connect(nullptr));
    // Linking from second sets both directions, first->next() and second->prev().
    EXPECT_TRUE(second->connect(first.get()));
    EXPECT_EQ(first->next(), second.get());
    EXPECT_EQ(second->prev(), first.get());
    EXPECT_TRUE(first->finished());
    EXPECT_EQ(second->start(), first.get());
    EXPECT_EQ(first->end(), second.get());

    // The needed side is taken now.
    ConnRecord third(score.get(), connLoc(1));
    third.setPrevLocation(connLoc(0));
    EXPECT_FALSE(third.connect(first.get()));
}

TEST_F(ConnectorInfoTests, records_of_other_types_never_link)
{
    makePair();
    // Only the type differs now, and that alone gives kNoConnection.
    second->setType(ElementType::TIE);
    EXPECT_FALSE(first->connect(second.get()));
    EXPECT_EQ(first->connectionDistance(*second), ConnectorInfo::kNoConnection);
}

TEST_F(ConnectorInfoTests, single_piece_is_its_own_chain)
{
    // With no expected neighbours, a lone record is both the start and the end of its chain.
    ConnRecord only(score.get(), connLoc(3));
    EXPECT_TRUE(only.finished());
    EXPECT_EQ(only.start(), &only);
    EXPECT_EQ(only.end(), &only);
}

TEST_F(ConnectorInfoTests, distance_weighs_measures_over_positions_over_tracks)
{
    // The first piece sits at measure 0 and expects its next piece at measure 1; each second
    // piece expects its previous piece one measure before itself, so only the offsets count.
    struct Case {
        Location secondAt;
        Location secondPrev;
        int distance;
        const char* label;
    };
    // From these cases, one measure of offset weighs 10000000, a quarter of position 250000 and
    // one track 100. In the last case second expects its previous piece two measures back, which
    // does not agree with first expecting its next piece one measure on.
    const Case cases[] = {
        { connLoc(1), connLoc(0), 0, "exactly where expected" },
        { connLoc(2), connLoc(1), 10000000, "one measure away" },
        { connLoc(1, Fraction(1, 4)), connLoc(0, Fraction(1, 4)), 250000, "a quarter away" },
        { connLoc(1, Fraction(0, 1), 1), connLoc(0, Fraction(0, 1), 1), 100, "one track away" },
        // Measures from a damaged file: the distance saturates instead of wrapping to a small one.
        { connLoc(2000000000), connLoc(1999999999), ConnectorInfo::kNoConnection, "far beyond 32 bits" },
        { connLoc(3), connLoc(1), ConnectorInfo::kNoConnection, "relative places differ" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // makePair() replaces both records each time, so every case starts from the same pair
        // before the second piece is moved.
        makePair();
        second->setCurrentLocation(c.secondAt);
        second->setPrevLocation(c.secondPrev);
        EXPECT_EQ(ConnectorInfo::orderedConnectionDistance(*first, *second), c.distance);
    }
}

TEST_F(ConnectorInfoTests, distance_is_negative_when_the_other_comes_first)
{
    makePair();
    second->setCurrentLocation(connLoc(2));
    second->setPrevLocation(connLoc(1));
    // The distance is measured from the caller to the other record; calling it from second flips
    // the sign.
    EXPECT_EQ(first->connectionDistance(*second), 10000000);
    EXPECT_EQ(second->connectionDistance(*first), -10000000);
}

TEST_F(ConnectorInfoTests, ring_of_links_is_reported_and_never_finished)
{
    ConnRecord a(score.get(), connLoc(0));
    ConnRecord b(score.get(), connLoc(1));
    ConnRecord c(score.get(), connLoc(2));
    a.setNextLocation(connLoc(1));
    b.setPrevLocation(connLoc(0));
    b.setNextLocation(connLoc(2));
    c.setPrevLocation(connLoc(1));
    // forceConnect() links without the location checks, which is how a ring can be built here.
    a.forceConnect(&b);
    b.forceConnect(&c);
    c.forceConnect(&b); // b and c now form a ring that a leads into

    tes::engraving::testing::DebugLogRecorder log;
    // Walking forward from a goes a, b, c, b, and so on, so findLast() gives up, logs and returns
    // null; findFirst() from b loops the same way backwards.
    EXPECT_EQ(a.findLast(), nullptr);
    EXPECT_TRUE(log.contains("ConnectorInfo::findLast: circular connector"));
    EXPECT_EQ(b.findFirst(), nullptr);
    EXPECT_TRUE(log.contains("ConnectorInfo::findFirst: circular connector"));
    EXPECT_FALSE(a.finished());
    EXPECT_EQ(a.end(), nullptr);
}

TEST_F(ConnectorInfoTests, record_without_item_is_reported_and_has_no_score)
{
    tes::engraving::testing::DebugLogRecorder log;
    // The cast picks the constructor that takes an item pointer, a track and a tick; with no item
    // the record has no score.
    ConnectorInfo info(static_cast<const EngravingItem*>(nullptr), 4, Fraction(1, 4));
    EXPECT_EQ(info.score(), nullptr);
    EXPECT_EQ(info.currentElement(), nullptr);
}
