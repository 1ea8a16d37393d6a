/*
 * Checks the plain records and default behaviours of the actions, UI and cloud layers, using small
 * fakes and direct constructor calls. UiAction is built with and without an icon to pin its field
 * defaults. A recording dispatcher observes when an Actionable unregisters itself. A URI register
 * fake captures what the inherited registerQmlUri helper builds. A fixed actions module checks
 * that the base actionsChanged hands out one shared channel. Table-driven cases pin the cloud
 * error codes, their texts, and the id taken from a cloud address.
 */
#include <gtest/gtest.h>

#include <vector>

#include <QUrl>

#include "global/actions/actionable.h"
#include "global/actions/iactionsdispatcher.h"
#include "global/cloud/clouderrors.h"
#include "global/cloud/cloudtypes.h"
#include "global/ui/iinteractiveuriregister.h"
#include "global/ui/iuiactionsmodule.h"
#include "global/ui/uiaction.h"

using namespace orva;

TEST(ActionsRecordsTests, ui_action_constructors)
{
    const ui::UiAction withIcon("file-open", ui::UiCtxAny, "any",
                                MnemonicString(TranslatableString("action", "&Open\u2026")),
                                TranslatableString("action", "Open"), static_cast<ui::IconCode::Code>(0xEF23));
    EXPECT_EQ(withIcon.code, "file-open");
    EXPECT_EQ(withIcon.uiCtx, ui::UiCtxAny);
    // name() gives a C string, so it is wrapped in std::string to compare the text rather than the
    // pointers.
    EXPECT_EQ(std::string(withIcon.uiCtx.name()), "UiCtxAny");
    EXPECT_EQ(withIcon.scCtx, "any");
    EXPECT_EQ(static_cast<int>(withIcon.iconCode), 0xEF23);
    // Without a Checkable argument the action defaults to not checkable, with no shortcuts and no
    // icon colour.
    EXPECT_EQ(withIcon.checkable, ui::Checkable::No);
    EXPECT_TRUE(withIcon.shortcuts.empty());
    EXPECT_TRUE(withIcon.iconColor.isEmpty());
    EXPECT_EQ(withIcon.title.qTranslatedWithoutMnemonic(), QString::fromUtf8("Open\u2026"));

    const ui::UiAction noIcon("file-close", ui::UiCtxAny, "any", MnemonicString(TranslatableString("action", "&Close")),
                              TranslatableString("action", "Close"), ui::Checkable::Yes);
    EXPECT_EQ(static_cast<int>(noIcon.iconCode), -1);
    EXPECT_EQ(noIcon.checkable, ui::Checkable::Yes);

    // A context compares by its name, not by the pointer.
    static const char other[] = "UiCtxAny";
    // `other` is a separate static array, so its address differs from the one behind UiCtxAny;
    // equality here can only come from comparing characters.
    EXPECT_EQ(ui::UiContext(other), ui::UiCtxAny);
    EXPECT_NE(ui::UiContext("UiCtxNotation"), ui::UiCtxAny);
}

namespace {
// Fake dispatcher that records dispatched codes and the clients that unregister. reg only points
// the client back at this object and stores no callback, so dispatch never runs a handler.
class RecordingDispatcher : public actions::IActionsDispatcher
{
public:
    void dispatch(const actions::ActionCode& code) override { dispatched.push_back(code); }
    void dispatch(const actions::ActionCode& code, const actions::ActionData&) override { dispatched.push_back(code); }
    void reg(actions::Actionable* client, const actions::ActionCode&, const ActionCallBack&) override
    {
        client->setDispatcher(this);
    }

    void reg(actions::Actionable* client, const actions::ActionCode&, const ActionCallBackWithData&) override
    {
        client->setDispatcher(this);
    }

    // The Actionable calls this itself from its destructor; the test expects exactly one call per
    // registered client.
    void unReg(actions::Actionable* client) override { unregistered.push_back(client); }

    std::vector<actions::ActionCode> dispatched;
    std::vector<actions::Actionable*> unregistered;
};

// Keeps each registration in two parallel vectors, so uris[i] belongs with metas[i].
class UriRegister : public ui::IInteractiveUriRegister
{
public:
    void registerUri(const Uri& uri, const ui::ContainerMeta& meta) override
    {
        uris.push_back(uri);
        metas.push_back(meta);
    }

    std::vector<Uri> uris;
    std::vector<ui::ContainerMeta> metas;
};

class StaticActions : public ui::IUiActionsModule
{
    using Channel = ivra::async::Channel<actions::ActionCodeList>;

public:
    const ui::UiActionList& actionsList() const override { return m_list; }
    bool actionEnabled(const ui::UiAction&) const override { return true; }
    // Each call returns a fresh default channel, so nothing connected to it is ever notified.
    ivra::async::Channel<actions::ActionCodeList> actionEnabledChanged() const override { return Channel(); }
    bool actionChecked(const ui::UiAction&) const override { return false; }
    ivra::async::Channel<actions::ActionCodeList> actionCheckedChanged() const override { return Channel(); }

private:
    ui::UiActionList m_list;
};
}

TEST(ActionsRecordsTests, actionable_unregisters_on_destruction)
{
    RecordingDispatcher dispatcher;
    actions::Actionable* address = nullptr;
    {
        actions::Actionable receiver;
        // A plain Actionable accepts any code by default.
        EXPECT_TRUE(receiver.canReceiveAction("anything"));
        // reg calls setDispatcher, so the receiver now knows whom to unregister from.
        dispatcher.reg(&receiver, "file-open", []() {});
        // The address is kept only to be compared after the object is gone; it is never
        // dereferenced.
        address = &receiver;
    }
    // Leaving the scope destroyed the receiver, which called unReg with its own address.
    ASSERT_EQ(dispatcher.unregistered.size(), 1u);
    EXPECT_EQ(dispatcher.unregistered[0], address);

    {
        actions::Actionable unregistered; // never registered: nothing to tell
    }
    EXPECT_EQ(dispatcher.unregistered.size(), 1u);
}

TEST(ActionsRecordsTests, qml_uri_registers_a_qml_dialog)
{
    UriRegister reg;
    // registerQmlUri is not overridden in UriRegister, so the base helper builds the ContainerMeta
    // and hands it to registerUri.
    reg.registerQmlUri(Uri(std::string("orva://project/properties")), QStringLiteral("Tessiva.Project"),
                       QStringLiteral("ProjectPropertiesDialog"));
    ASSERT_EQ(reg.metas.size(), 1u);
    EXPECT_EQ(reg.uris[0].toString(), "orva://project/properties");
    EXPECT_EQ(reg.metas[0].type, ui::ContainerType::QmlDialog);
    // Also pins the enum's numeric value, so reordering ContainerType would fail here.
    EXPECT_EQ(static_cast<int>(reg.metas[0].type), 2);
    EXPECT_EQ(reg.metas[0].qmlModule, QStringLiteral("Tessiva.Project"));
    EXPECT_EQ(reg.metas[0].qmlPath, QStringLiteral("ProjectPropertiesDialog"));
    // A QML dialog carries no widget meta type, so this field stays 0.
    EXPECT_EQ(reg.metas[0].widgetMetaTypeId, 0);
}

TEST(ActionsRecordsTests, default_actions_changed_is_one_shared_channel)
{
    StaticActions a;
    StaticActions b;
    // Equal results from one module and from two modules show that the base default returns one
    // shared channel, not a new one per call or per module.
    EXPECT_EQ(a.actionsChanged(), a.actionsChanged());
    EXPECT_EQ(a.actionsChanged(), b.actionsChanged());
}

TEST(CloudRecordsTests, error_codes_and_texts)
{
    struct Case {
        int code;
        const char* text;
    };
    // The table runs from 1799 to 1815. The first two codes and the last give an empty text, and
    // each code between has its own message. Every code comes back from make_ret unchanged,
    // whatever its text.
    const Case cases[] = {
        { 1799, "" },
        { 1800, "" },
        { 1801, "Access token is empty" },
        { 1802, "Invalid data" },
        { 1803, "Status 400: invalid request" },
        { 1804, "Status 401: authorization required" },
        { 1805, "Status 403: account not activated" },
        { 1806, "Status 403: not owner" },
        { 1807, "Status 404: not found" },
        { 1808, "Status 409: conflict" },
        { 1809, "Status 422: validation failed" },
        { 1810, "Status 429: rate limit exceeded" },
        { 1811, "Status 500: internal server error" },
        { 1812, "Unknown status code" },
        { 1813, "Network error" },
        { 1814, "Could not receive source url" },
        { 1815, "" },
    };
    for (const Case& c : cases) {
        const Ret r = cloud::make_ret(c.code);
        EXPECT_EQ(r.code(), c.code);
        // Streaming c.code into the failure message shows which table row failed.
        EXPECT_EQ(r.text(), c.text) << c.code;
    }
    // The overload taking Err gives the same text as the integer entry for the network error.
    EXPECT_EQ(cloud::make_ret(cloud::Err::NetworkError).text(), "Network error");
}

TEST(CloudRecordsTests, id_from_the_last_segment_of_the_address)
{
    // The id is the last path segment read as a number; a deeper path yields its last segment too,
    // as 77 shows.
    EXPECT_EQ(cloud::idFromCloudUrl(QUrl(QStringLiteral("https://cloud.example.org/score/12345"))).toUint64(), 12345u);
    EXPECT_EQ(cloud::idFromCloudUrl(QUrl(QStringLiteral("https://x.example/a/b/77"))).toUint64(), 77u);
    // A trailing slash leaves an empty last segment, which gives an id built from an empty
    // QString.
    EXPECT_EQ(cloud::idFromCloudUrl(QUrl(QStringLiteral("https://x.example/score/"))), ID(QString()));
    // An empty QUrl yields an invalid id, and so does the INVALID_ID constant itself.
    EXPECT_FALSE(cloud::idFromCloudUrl(QUrl()).isValid());
    EXPECT_FALSE(cloud::INVALID_ID.isValid());
}
