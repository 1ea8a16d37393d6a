// Where a project is to be saved: the kind of location, remembered or asked, and the
// path on the computer.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "global/modularity/ioc.h"

#include "project/internal/opensaveprojectscenario.h"

#include "support/fakeproject.h"
#include "support/scriptedinteractive.h"
#include "support/workflowtestenv.h"

using namespace tes::project;
using namespace tes::project::tests;
using orva::io::path_t;
using orva::Ret;
using orva::Val;
using orva::ValMap;

namespace {
class OpenSaveProjectScenarioTests : public ::testing::Test
{
protected:
    // Each test gets a new temporary folder and a new context id, counting up from 37109. The
    // scripted dialogs are registered in that context before the scenario that looks them up is
    // built.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        pointFoldersAt(m_dir);
        static int nextId = 37108;
        m_ctx = std::make_shared<ivra::modularity::Context>(ivra::modularity::Context { ++nextId });
        m_interactive = std::make_shared<ScriptedInteractive>(m_ctx);
        ivra::modularity::ioc(m_ctx)->registerService("project_tests", orva::IInteractive::modularity_interfaceInfo(),
                                                      m_interactive);
        m_scenario = std::make_unique<OpenSaveProjectScenario>(m_ctx);
        m_project = std::make_shared<FakeProject>();
        // The project's path is the base of every name proposed in the save dialog.
        m_project->setPath("/x/Song.tvxz");
    }

    void TearDown() override
    {
        // The scenario is destroyed before its context's services are removed.
        m_scenario.reset();
        ivra::modularity::removeIoC(m_ctx);
    }

    // Builds the result of the location-type dialog: the ask-again choice and the chosen kind as
    // an integer.
    static orva::RetVal<Val> typeAnswer(bool askAgain, int type)
    {
        return orva::RetVal<Val>::make_ok(Val(ValMap { { "askAgain", Val(askAgain) }, { "saveLocationType", Val(type) } }));
    }

    QTemporaryDir m_dir;
    ivra::modularity::ContextPtr m_ctx;
    std::shared_ptr<ScriptedInteractive> m_interactive;
    std::unique_ptr<OpenSaveProjectScenario> m_scenario;
    std::shared_ptr<FakeProject> m_project;
};
}

TEST_F(OpenSaveProjectScenarioTests, the_kind_of_location_is_asked_remembered_or_given)
{
    // The configuration is shared by all cases. Each case sets both save-location settings first,
    // so no case depends on the one before it.
    IProjectConfiguration& config = workflowConfiguration();
    using T = SaveLocationType;

    struct Case {
        bool shouldAsk;
        int lastUsed;
        T preselected;
        std::vector<orva::RetVal<Val> > typeAnswers;
        std::vector<int> buttons;        // answers of message dialogs (the cloud warning)
        std::vector<path_t> savePaths;
        int expectedCode;
        const char* expectedPath;
        bool typeAsked;
        int lastUsedAfter;
        bool shouldAskAfter;
        const char* label;
    };
    // Example: with nothing remembered (0) and asking switched off, the dialog still opens. Its
    // answer, kind 1 with ask-again true, leaves 1 remembered and asking switched on. Given Local
    // stores 1. Cancelling gives code 3. A kind that names nothing, stored or answered, gives code
    // 1.
    const Case cases[] = {
        { false, 1, T::Undefined, {}, {}, { "/x/a.tvxz" }, 0, "/x/a.tvxz", false, 1, false, "remembered, not asked" },
        { true, 1, T::Undefined, { typeAnswer(false, 1) }, {}, { "/x/a.tvxz" }, 0, "/x/a.tvxz", true, 1, false,
          "asked; the answer's ask-again is kept" },
        { false, 0, T::Undefined, { typeAnswer(true, 1) }, {}, { "/x/a.tvxz" }, 0, "/x/a.tvxz", true, 1, true,
          "nothing remembered yet: asked although switched off" },
        { true, 2, T::Local, {}, {}, { "/x/a.tvxz" }, 0, "/x/a.tvxz", false, 1, true, "given: not asked, still remembered" },
        { true, 1, T::Undefined, { Ret(Ret::Cancel) }, {}, {}, 3, "", true, 1, true, "type dialog closed" },
        { true, 2, T::Local, {}, {}, {}, 3, "", false, 1, true, "file dialog cancelled after the choice was stored" },
        { false, 7, T::Undefined, {}, {}, {}, 1, "", false, 7, false, "a stored value that names no kind" },
        { true, 1, T::Undefined, { typeAnswer(true, 5) }, {}, {}, 1, "", true, 1, true, "an answer that names no kind" },
        { false, 2, T::Undefined, {}, { 1 }, { "/x/b.tvxz" }, 0, "/x/b.tvxz", false, 1, false,
          "the cloud cannot be reached: saved on the computer instead" },
        { false, 2, T::Undefined, {}, { orva::IInteractive::Cancel }, {}, 3, "", false, 2, false,
          "the cloud cannot be reached and the user gives up" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        config.setShouldAskSaveLocationType(c.shouldAsk);
        config.setLastUsedSaveLocationType(static_cast<T>(c.lastUsed));
        // The call log and all three answer queues are replaced per case, so answers left over
        // from an earlier case cannot be consumed.
        m_interactive->calls.clear();
        m_interactive->openSyncResults.assign(c.typeAnswers.begin(), c.typeAnswers.end());
        m_interactive->answers.assign(c.buttons.begin(), c.buttons.end());
        m_interactive->savePaths.assign(c.savePaths.begin(), c.savePaths.end());

        const orva::RetVal<SaveLocation> location = m_scenario->askSaveLocation(m_project, SaveMode::SaveAs, c.preselected);

        EXPECT_EQ(location.ret.code(), c.expectedCode);
        if (c.expectedCode == 0) {
            EXPECT_TRUE(location.val.isLocal());
            EXPECT_EQ(location.val.localPath(), path_t(c.expectedPath));
        }
        const auto typeDialogs = m_interactive->callsOf("openSync");
        // The type dialog counts as asked when at least one openSync call was made. Its address
        // carries the ask-again setting as it was before the dialog.
        EXPECT_EQ(!typeDialogs.empty(), c.typeAsked);
        if (!typeDialogs.empty()) {
            EXPECT_EQ(typeDialogs[0].title, std::string("tessiva://project/asksavelocationtype?askAgain=")
                      + (c.shouldAsk ? "true" : "false"));
        }
        EXPECT_EQ(int(config.lastUsedSaveLocationType()), c.lastUsedAfter);
        EXPECT_EQ(config.shouldAskSaveLocationType(), c.shouldAskAfter);
    }
}

TEST_F(OpenSaveProjectScenarioTests, the_proposed_name_the_filters_and_the_folder_form)
{
    struct Case {
        SaveMode mode;
        const char* chosen;
        const char* proposed;
        const char* result;
        const char* lastSavedFolder;
    };
    // The proposal keeps the project's name for SaveAs and adds " - copy" or " - selection" for
    // the other modes. A chosen path without a native suffix becomes a folder holding a .tvxx file
    // of its own name. That folder is the one remembered as last saved.
    const Case cases[] = {
        { SaveMode::SaveAs, "/y/New.tvxz", "/x/Song.tvxz", "/y/New.tvxz", "/y" },
        { SaveMode::SaveCopy, "/y/Copy.tvxs", "/x/Song - copy.tvxz", "/y/Copy.tvxs", "/y" },
        { SaveMode::SaveSelection, "/y/Part", "/x/Song - selection.tvxz", "/y/Part/Part.tvxx", "/y/Part" },
        { SaveMode::SaveAs, "/y/Part.txt", "/x/Song.tvxz", "/y/Part.txt/Part.txt.tvxx", "/y/Part.txt" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        m_interactive->calls.clear();
        m_interactive->savePaths = { path_t(c.chosen) };

        const orva::RetVal<path_t> path = m_scenario->askLocalPath(m_project, c.mode);
        ASSERT_TRUE(path.ret.success());
        EXPECT_EQ(path.val, path_t(c.result));
        EXPECT_EQ(workflowConfiguration().lastSavedProjectsPath(), path_t(c.lastSavedFolder));

        const auto dialogs = m_interactive->callsOf("save");
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].title, "Save score");
        EXPECT_EQ(dialogs[0].text, c.proposed);
        EXPECT_EQ(dialogs[0].filters, std::vector<std::string>({ "Tessiva file (*.tvxz)",
                                                                 "Uncompressed Tessiva folder (experimental) (*)" }));
        // The expected value 1 is the save dialog's option to ask before replacing an existing
        // file.
        EXPECT_EQ(dialogs[0].options, 1);   // asks before replacing
    }
}
