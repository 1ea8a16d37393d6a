/*
 * Starts the notation module inside an application with a container of its own and checks what it
 * publishes and registers. The first test puts stub writer and diagnostics registers into that
 * container, then calls registerExports, resolveImports, onInit and onDeinit in that order. It
 * checks the configuration and instruments repository, the four writers with their unit types, the
 * paths given to diagnostics, the Quenor flag cleared, and the instrument catalogue emptied. The
 * second test runs the same start-up with no registers and checks that the configuration was still
 * initialised. Each test removes its container at the end.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "global/diagnostics/idiagnosticspathsregister.h"
#include "global/internal/baseapplication.h"
#include "global/modularity/ioc.h"

#include "engraving/dom/instrtemplate.h"
#include "engraving/dom/quenor.h"

#include "project/inotationwritersregister.h"

#include "notation/internal/instrumentsrepository.h"
#include "notation/internal/notationconfiguration.h"
#include "notation/internal/positionswriter.h"
#include "notation/internal/tvxnotationwriter.h"
#include "notation/notationmodule.h"

#include "mocks/notationtestenv.h"

using namespace orva;
using namespace tes::notation;
using namespace tes::notation::testing;

namespace {
// An application with a container of its own, so that the module's registrations are
// not mixed with the global ones of other tests.
class ContextApplication : public BaseApplication
{
public:
    // The id gives each test a distinct context; the overrides do nothing or report no contexts,
    // since only the container is used.
    explicit ContextApplication(int id)
        : BaseApplication(std::make_shared<ivra::modularity::Context>(ivra::modularity::Context { id })) {}

    void setup() override {}
    void finish() override {}
    ivra::modularity::ContextPtr setupNewContext() override { return nullptr; }
    size_t contextCount() const override { return 0; }
    std::vector<ivra::modularity::ContextPtr> contexts() const override { return {}; }
};

class WritersRegisterStub : public tes::project::INotationWritersRegister
{
public:
    // Records each suffix in call order and maps it to the writer; emplace keeps the first writer
    // if a suffix comes again, while order would list it twice.
    void reg(const std::vector<std::string>& suffixes, tes::project::INotationWriterPtr writer) override
    {
        for (const std::string& s : suffixes) {
            order.push_back(s);
            writers.emplace(s, writer);
        }
    }

    // Returns nullptr for a suffix that was never registered.
    tes::project::INotationWriterPtr writer(const std::string& suffix) const override
    {
        auto it = writers.find(suffix);
        return it != writers.end() ? it->second : nullptr;
    }

    std::vector<std::string> order;
    std::map<std::string, tes::project::INotationWriterPtr> writers;
};

class DiagnosticsPathsStub : public diagnostics::IDiagnosticsPathsRegister
{
public:
    // Keeps every registration in call order so the test can check names and paths by position.
    void reg(const std::string& name, const io::path_t& path) override { paths.emplace_back(name, path); }
    std::vector<std::pair<std::string, io::path_t> > paths;
};
}

TEST(NotationModuleTests, start_up_publishes_the_services_and_registers_the_writers_under_their_suffixes)
{
    runWithFreshSettings([](const QString&) {
        auto app = std::make_shared<ContextApplication>(5301);
        ivra::modularity::ModulesIoC* container = app->ioc();
        // Both stubs are exported before registerExports and resolveImports run.
        auto writers = new WritersRegisterStub();
        container->registerExport<tes::project::INotationWritersRegister>("project", writers);
        auto diagnostics = new DiagnosticsPathsStub();
        container->registerExport<diagnostics::IDiagnosticsPathsRegister>("diagnostics", diagnostics);

        NotationModule module;
        module.setApplication(app);
        module.registerExports();
        module.resolveImports();

        auto conf = container->resolve<INotationConfiguration>("notation", "");
        ASSERT_TRUE(conf);
        EXPECT_TRUE(dynamic_cast<NotationConfiguration*>(conf.get()));
        auto repo = container->resolve<IInstrumentsRepository>("notation", "");
        ASSERT_TRUE(repo);
        EXPECT_TRUE(dynamic_cast<InstrumentsRepository*>(repo.get()));

        // Comparing the full sequence also catches a suffix registered twice or in another order.
        EXPECT_EQ(writers->order, std::vector<std::string>({ "spos", "mpos", "tvxz", "tvxx" }));
        using Unit = tes::project::INotationWriter::UnitType;
        struct Case {
            const char* suffix;
            bool positions;
            PositionsWriter::ElementType elementType;
            Unit unit;
        };
        const Case cases[] = {
            { "spos", true, PositionsWriter::ElementType::SEGMENT, Unit::PER_PART },
            { "mpos", true, PositionsWriter::ElementType::MEASURE, Unit::PER_PART },
            { "tvxz", false, PositionsWriter::ElementType::SEGMENT, Unit::MULTI_PART },
            { "tvxx", false, PositionsWriter::ElementType::SEGMENT, Unit::MULTI_PART },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.suffix);
            auto writer = writers->writer(c.suffix);
            ASSERT_TRUE(writer);
            // Each writer must support exactly one of the three unit types, the one in its case.
            for (Unit u : { Unit::PER_PAGE, Unit::PER_PART, Unit::MULTI_PART }) {
                EXPECT_EQ(writer->supportsUnitType(u), u == c.unit);
            }
            auto positions = dynamic_cast<PositionsWriter*>(writer.get());
            EXPECT_EQ(positions != nullptr, c.positions);
            EXPECT_EQ(dynamic_cast<TvxNotationWriter*>(writer.get()) != nullptr, !c.positions);
            if (positions) {
                EXPECT_EQ(positions->elementType(), c.elementType);
            }
        }

        // With an empty user-instruments folder only the two shipped files are listed.
        tes::engraving::Quenor::_verticalOrientation = true;
        module.onInit(IApplication::RunMode::NoGui);
        EXPECT_FALSE(tes::engraving::Quenor::_verticalOrientation);
        ASSERT_EQ(diagnostics->paths.size(), 2u);
        EXPECT_EQ(diagnostics->paths[0].first, "instruments");
        EXPECT_EQ(diagnostics->paths[0].second, conf->instrumentsXmlPath());
        EXPECT_EQ(diagnostics->paths[1].first, "score orders");

        // The catalogue is freed when the module winds down, not left to the end of the process.
        tes::engraving::instrumentGroups.push_back(new tes::engraving::InstrumentGroup());
        module.onDeinit();
        EXPECT_TRUE(tes::engraving::instrumentGroups.empty());

        // Removes this test's container so its registrations do not outlive the test.
        ivra::modularity::removeIoC(app->iocContext());
    });
}

TEST(NotationModuleTests, without_registers_start_up_still_initialises_the_services)
{
    runWithFreshSettings([](const QString&) {
        auto app = std::make_shared<ContextApplication>(5302);
        NotationModule module;
        module.setApplication(app);
        module.registerExports();
        module.resolveImports();
        module.onInit(IApplication::RunMode::NoGui);

        // No registers were exported here, yet onInit must still complete and leave the
        // configuration with its defaults.
        auto conf = app->ioc()->resolve<INotationConfiguration>("notation", "");
        ASSERT_TRUE(conf);
        // init ran: the defaults are registered.
        EXPECT_EQ(conf->defaultZoom(), 100);
        ivra::modularity::removeIoC(app->iocContext());
    });
}
