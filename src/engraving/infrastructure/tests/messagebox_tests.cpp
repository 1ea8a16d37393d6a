/*
 * Checks which buttons MessageBox::warning shows through the interactive service of its context,
 * and how each answer maps back to OK or Cancel. It uses a stub service registered in a private
 * IoC context.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "global/internal/interactive.h"
#include "global/modularity/ioc.h"

#include "engraving/infrastructure/messagebox.h"

using namespace tes::engraving;
using orva::IInteractive;

namespace {
// Answers every warning with a set button and remembers the buttons it was shown
class MbAnsweringInteractive : public orva::Interactive
{
public:
    using orva::Interactive::Interactive;
    using orva::Interactive::warningSync;

    // Replaces the shown list on each call, so a case sees only its own buttons, and answers with
    // the value the test set.
    Result warningSync(const std::string&, const Text&, const ButtonDatas& buttons, int, const Options&,
                       const std::string&) override
    {
        shown.clear();
        for (const ButtonData& b : buttons) {
            shown.push_back(b.button);
        }
        return Result(answer, false);
    }

    std::vector<int> shown;
    int answer = IInteractive::Ok;
};
}

TEST(MessageBoxTests, buttons_shown_and_answers_map_to_ok_or_cancel)
{
    // A separate context per test keeps the stub out of other tests; removeIoC drops it at the
    // end.
    const ivra::modularity::ContextPtr ctx = std::make_shared<ivra::modularity::Context>(ivra::modularity::Context { 33105 });
    auto interactive = std::make_shared<MbAnsweringInteractive>(ctx);
    ivra::modularity::ioc(ctx)->registerService("engraving_tests", IInteractive::modularity_interfaceInfo(), interactive);
    MessageBox box(ctx);

    struct Case {
        std::set<MessageBox::Button> buttons;
        int answer;
        std::vector<int> shown;
        MessageBox::Button result;
        const char* label;
    };
    // Buttons come out Cancel before OK; an empty set still shows OK; an answer that is neither OK
    // nor Cancel comes back as Cancel.
    const Case cases[] = {
        { { MessageBox::Ok, MessageBox::Cancel }, IInteractive::Ok, { IInteractive::Cancel, IInteractive::Ok }, MessageBox::Ok,
          "both: Cancel first, then OK" },
        { {}, IInteractive::Ok, { IInteractive::Ok }, MessageBox::Ok, "none asked for: OK alone" },
        { { MessageBox::Cancel }, IInteractive::Cancel, { IInteractive::Cancel }, MessageBox::Cancel, "Cancel alone" },
        { { MessageBox::Ok, MessageBox::Cancel }, IInteractive::Close, { IInteractive::Cancel, IInteractive::Ok },
          MessageBox::Cancel, "any other answer is Cancel" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        interactive->answer = c.answer;
        EXPECT_EQ(box.warning("Title", "Text", c.buttons), c.result);
        EXPECT_EQ(interactive->shown, c.shown);
    }
    ivra::modularity::removeIoC(ctx);
}

TEST(MessageBoxTests, without_an_interactive_service_the_answer_is_cancel)
{
    const ivra::modularity::ContextPtr ctx = std::make_shared<ivra::modularity::Context>(ivra::modularity::Context { 33106 });
    MessageBox box(ctx);
    // Nothing is registered in this context, so warning has no service to ask and returns Cancel.
    EXPECT_EQ(box.warning("Title", "Text", { MessageBox::Ok }), MessageBox::Cancel);
    ivra::modularity::removeIoC(ctx);
}
