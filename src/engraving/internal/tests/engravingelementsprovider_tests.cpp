/*
 * Tests the registry of live engraving objects: per-type creation and deletion counts and their
 * text table, the live set after long runs of registrations, selection notices, counting from two
 * threads at once, and a real score unregistering everything it made when deleted. Most tests use
 * bare EpObjects whose addresses alone are registered, so no score is needed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "global/async/asyncable.h"
#include "global/modularity/ioc.h"

#include "engraving/dom/masterscore.h"
#include "engraving/dom/rootitem.h"
#include "engraving/internal/engravingelementsprovider.h"

using namespace tes::engraving;

namespace {
// A bare score object: no score, so it registers only when a test says so
class EpObject : public EngravingObject
{
public:
    explicit EpObject(ElementType t)
        : EngravingObject(t, nullptr) {}
    // Only construction and addresses matter to these tests, so the property overrides do nothing.
    PropertyValue getProperty(Pid) const override { return PropertyValue(); }
    bool setProperty(Pid, const PropertyValue&) override { return false; }
};

// Three cells of 20 characters, as the statistics table lays them out
std::string epCells(const std::string& a, const std::string& b, const std::string& c)
{
    auto cell = [](std::string s) {
        // resize pads short text with spaces and cuts longer text, so "GradualTempoChangeSegment"
        // becomes "GradualTempoChangeSe".
        s.resize(20, ' ');
        return s;
    };
    return cell(a) + cell(b) + cell(c);
}
}

TEST(EngravingElementsProviderTests, counts_and_live_set_follow_registrations)
{
    EngravingElementsProvider provider;
    EpObject n1(ElementType::NOTE), n2(ElementType::NOTE), n3(ElementType::NOTE);
    EpObject seg(ElementType::GRADUAL_TEMPO_CHANGE_SEGMENT);
    for (const EpObject* o : { &n1, &n2, &n3 }) {
        provider.reg(o);
    }
    provider.unreg(&n2);
    // Never registered: counted as deleted only
    provider.unreg(&seg);

    EXPECT_TRUE(provider.isLive(&n1));
    EXPECT_FALSE(provider.isLive(&n2));
    EXPECT_FALSE(provider.isLive(&seg));
    // n2 was removed and seg never came, so only n1 and n3 stay live.
    EXPECT_EQ(provider.elements(), (IEngravingElementsProvider::ElementSet { &n1, &n3 }));
    // Rows by type name in byte order, a long name cut to 20 characters
    const std::string expected = "\n\nafter load\n" + epCells("Object", "created", "deleted") + "\n"
                                 + epCells("GradualTempoChangeSe", "0", "1") + "\n" + epCells("Note", "3", "1") + "\n"
                                 + std::string(53, '-') + "\n" + epCells("Total", "3", "2");
    // The totals sum the rows: 0 + 3 = 3 created and 1 + 1 = 2 deleted; the dash line is 53
    // characters wide.
    EXPECT_EQ(provider.statisticText("after load"), expected);

    // Counts start anew; the live objects stay
    provider.clearStatistic();
    EXPECT_EQ(provider.statistic("Note").regCount, 0);
    EXPECT_EQ(provider.elements().size(), 2u);
    // With every count at zero the table has no rows, only the header, the dashes and zero totals.
    EXPECT_EQ(provider.statisticText("t"), "\n\nt\n" + epCells("Object", "created", "deleted") + "\n" + std::string(53, '-')
              + "\n" + epCells("Total", "0", "0"));
}

TEST(EngravingElementsProviderTests, the_live_set_follows_the_last_call_for_each_address_across_long_runs)
{
    // Runs long enough to be folded several times on the way: an object made early and
    // destroyed late, an address used again after its object went, and objects unregistered
    // twice or never registered.
    struct Case {
        const char* what;
        int churn;
    };
    const Case cases[] = {
        { "short run", 10 },
        { "several folds", 150000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngravingElementsProvider provider;
        EpObject early(ElementType::NOTE), reused(ElementType::NOTE), late(ElementType::REST);
        EpObject twice(ElementType::CHORD), never(ElementType::CHORD);
        provider.reg(&early);
        provider.reg(&twice);
        provider.unreg(&twice);
        provider.reg(&reused);
        // Each turn removes and re-adds the same address, so the last call for it is always a
        // registration.
        for (int i = 0; i < c.churn; ++i) {
            provider.unreg(&reused);
            provider.reg(&reused);
        }
        // A second removal of twice and a removal of never must leave the live set unchanged.
        provider.unreg(&twice);
        provider.unreg(&never);
        EXPECT_EQ(provider.elements(), (IEngravingElementsProvider::ElementSet { &early, &reused }));

        // Reading folds what came so far; later calls still count.
        provider.reg(&late);
        provider.unreg(&early);
        EXPECT_EQ(provider.elements(), (IEngravingElementsProvider::ElementSet { &reused, &late }));
        // The Note counts cover early, reused and the churn. For churn 10 that is 1 + 1 + 10 = 12
        // registrations and 10 + 1 = 11 removals; the CHORD objects twice and never do not touch
        // them.
        EXPECT_EQ(provider.statistic("Note").regCount, 2 + c.churn);
        EXPECT_EQ(provider.statistic("Note").unregCount, 1 + c.churn);
    }
}

TEST(EngravingElementsProviderTests, select_reports_every_call_and_compares_pointers_only)
{
    struct Receiver : public ivra::async::Asyncable {
        std::vector<std::pair<const EngravingObject*, bool> > calls;
    } receiver;
    EngravingElementsProvider provider;
    provider.selectChanged().onReceive(&receiver, [&receiver](const EngravingObject* o, bool on) {
        receiver.calls.emplace_back(o, on);
    });
    EpObject a(ElementType::NOTE);
    // A deselection of an object never selected is still announced, so the expected list starts
    // with false.
    provider.select(&a, false);
    provider.select(&a, true);
    EXPECT_TRUE(provider.isSelected(&a));
    provider.select(&a, false);
    EXPECT_FALSE(provider.isSelected(&a));
    const std::vector<std::pair<const EngravingObject*, bool> > expected { { &a, false }, { &a, true }, { &a, false } };
    EXPECT_EQ(receiver.calls, expected);
}

TEST(EngravingElementsProviderTests, scores_built_on_two_threads_at_once_are_all_counted)
{
    EngravingElementsProvider provider;
    constexpr int kPerThread = 20000;
    // Each thread keeps its objects alive until all are removed, so the addresses of the two
    // threads never overlap while registered.
    auto work = [&provider]() {
        std::vector<std::unique_ptr<EpObject> > objs;
        objs.reserve(kPerThread);
        for (int i = 0; i < kPerThread; ++i) {
            objs.push_back(std::make_unique<EpObject>(ElementType::CHORD));
            provider.reg(objs.back().get());
        }
        for (const auto& o : objs) {
            provider.unreg(o.get());
        }
    };
    std::thread t1(work);
    std::thread t2(work);
    t1.join();
    t2.join();
    // Neither count may lose a call: 2 x 20000 = 40000 each.
    EXPECT_TRUE(provider.elements().empty());
    EXPECT_EQ(provider.statistic("Chord").regCount, 2 * kPerThread);
    EXPECT_EQ(provider.statistic("Chord").unregCount, 2 * kPerThread);
}

TEST(EngravingElementsProviderTests, a_destroyed_score_leaves_no_object_behind)
{
    // A context of its own keeps this provider apart from any registered elsewhere; the context is
    // removed at the end.
    const ivra::modularity::ContextPtr ctx = std::make_shared<ivra::modularity::Context>(ivra::modularity::Context { 33110 });
    ivra::modularity::ioc(ctx)->registerExport<IEngravingElementsProvider>("engraving", new EngravingElementsProvider());
    const auto provider = std::static_pointer_cast<EngravingElementsProvider>(
        ivra::modularity::ioc(ctx)->resolve<IEngravingElementsProvider>("engraving", ""));
    ASSERT_TRUE(provider);

    // The score reaches the provider through the context; it is not handed to it.
    auto* score = new MasterScore(ctx);
    // The score and the items it makes for itself register as they are made
    EXPECT_TRUE(provider->elements().count(score));
    EXPECT_TRUE(provider->elements().count(score->rootItem()));
    // A part score built from the master must report the same provider.
    Score* part = score->createPartScore();
    EXPECT_TRUE(provider->elements().count(part));
    EXPECT_EQ(part->elementsProvider(), provider.get());
    const EngravingObject* root = score->rootItem();
    EXPECT_TRUE(provider->isLive(root));
    EXPECT_TRUE(provider->isLive(part));

    delete score;
    EXPECT_TRUE(provider->elements().empty());
    // Asked by address only: a pointer to a destroyed object is never followed.
    EXPECT_FALSE(provider->isLive(root));
    // Equal counts show that every Score registered, the part included, was also removed.
    EXPECT_EQ(provider->statistic("Score").regCount, provider->statistic("Score").unregCount);
    ivra::modularity::removeIoC(ctx);
}
