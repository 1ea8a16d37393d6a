/*
 * Tests the modularity container. It covers how an interface's id and module come from its
 * declaration, the table of known interfaces, and how ioc maps contexts to containers. Null and
 * ids of zero or below share the global container; positive ids get a container of their own,
 * which removeIoC drops. Further tests cover double registration, empty entries, creators, and the
 * inject helpers, which resolve lazily, fall back to the global container and hold on to their
 * service. The global container lives for the whole process, so tests remove the context
 * containers they create.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <atomic>
#include <set>
#include <thread>
#include <sstream>

#include "global/modularity/inject.h"
#include "global/modularity/interfaceids.h"
#include "global/modularity/ioc.h"

using namespace ivra::modularity;

// Interfaces of the tests only: the process-wide container keeps what is registered,
// so each test uses its own interface.
namespace tes::ioctest {
class IPlain : public IModuleGlobalInterface
{
    INTERFACE_ID(IIocTestPlain)
public:
    virtual int value() const = 0;
};

// Each expansion declares an interface whose id is its class name, with the same value() contract
// as IPlain.
#define TES_IOC_TEST_INTERFACE(Name) \
    class Name : public IModuleGlobalInterface \
    { \
        INTERFACE_ID(Name) \
    public: \
        virtual int value() const = 0; \
    };

TES_IOC_TEST_INTERFACE(IIocDouble)
TES_IOC_TEST_INTERFACE(IIocEmpty)
TES_IOC_TEST_INTERFACE(IIocGlobalInject)
TES_IOC_TEST_INTERFACE(IIocContextInject)
TES_IOC_TEST_INTERFACE(IIocFallback)
TES_IOC_TEST_INTERFACE(IIocLate)
TES_IOC_TEST_INTERFACE(IIocThreadSafe)
TES_IOC_TEST_INTERFACE(IIocCreator)
TES_IOC_TEST_INTERFACE(IIocContextOnly)

template<class I>
class Impl : public I
{
public:
    // When given, destroyed counts destructor runs, so a test can see when a container or injector
    // lets an instance go.
    explicit Impl(int v, int* destroyed = nullptr)
        : m_v(v), m_destroyed(destroyed) {}
    ~Impl() override
    {
        if (m_destroyed) {
            ++*m_destroyed;
        }
    }
    int value() const override { return m_v; }

private:
    int m_v = 0;
    int* m_destroyed = nullptr;
};
}

namespace orva::iocmod {
class IDeep : public IModuleContextInterface
{
    INTERFACE_ID(IDeep)
};
}
namespace orva {
class ITopLevel : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(ITopLevel)
};
}
namespace tes::engraving::rendering {
class IIocNested : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(IIocNested)
};
}
namespace orva::ui {
class IInteractiveProvider : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(ILaunchProvider)
};
}

using namespace tes::ioctest;

namespace {
// Every call makes a new Context. The tests show containers are looked up by id: ioc(ctxOf(5))
// returns the same container for two separate Context objects.
ContextPtr ctxOf(int id)
{
    return std::make_shared<Context>(Context { id });
}

class CerrCapture
{
public:
    // m_buf is declared before m_old, so it already exists when the initializer swaps its buffer
    // into std::cerr. The destructor puts the old buffer back so later output reaches the console
    // again.
    CerrCapture()
        : m_old(std::cerr.rdbuf(m_buf.rdbuf())) {}
    ~CerrCapture() { std::cerr.rdbuf(m_old); }
    std::string text() const { return m_buf.str(); }

private:
    std::stringstream m_buf;
    std::streambuf* m_old = nullptr;
};
}

TEST(IocTests, interface_id_and_module_come_from_the_declaration)
{
    struct Case {
        InterfaceInfo info;
        const char* id;
        const char* module;
        const char* label;
    };
    // The cases show the module rule. The module is the namespace right below the top one (iocmod,
    // engraving), or the class name when the interface sits directly in the top namespace. The id
    // is what INTERFACE_ID names, not the class name.
    const Case cases[] = {
        { orva::iocmod::IDeep::modularity_interfaceInfo(), "IDeep", "iocmod", "namespace below the top level" },
        { orva::ITopLevel::modularity_interfaceInfo(), "ITopLevel", "ITopLevel", "top-level namespace: class name" },
        { tes::engraving::rendering::IIocNested::modularity_interfaceInfo(), "IIocNested", "engraving",
          "deeper namespaces: the first below the top" },
        { orva::ui::IInteractiveProvider::modularity_interfaceInfo(), "ILaunchProvider", "ui",
          "registered under another name" },
        { IPlain::modularity_interfaceInfo(), "IIocTestPlain", "ioctest", "test interface" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.info.id, c.id);
        EXPECT_EQ(c.info.module, c.module);
    }
}

TEST(IocTests, known_interface_list_has_every_id_once_with_its_module)
{
    // Ids must be unique in the table, while modules may repeat; modules are collected only to
    // compare with the expected set.
    EXPECT_EQ(kKnownInterfacesCount, 66u);
    std::set<std::string_view> ids;
    std::set<std::string_view> modules;
    for (const KnownInterface& k : kKnownInterfaces) {
        EXPECT_TRUE(ids.insert(k.id).second) << k.id;
        modules.insert(k.module());
    }

    struct Case {
        const char* id;
        const char* module;
    };
    const Case cases[] = {
        { "api::IApiRegister", "api" },
        { "tes::context::IGlobalContext", "context" },
        { "orva::IProcess", "IProcess" },
        { "orva::draw::IFontProvider", "draw" },
        { "orva::draw::IFontsDatabase", "draw" },
        { "orva::draw::IFontsEngine", "draw" },
        { "orva::mi::IProjectProvider", "mi" },
        { "ILaunchProvider", "ui" },
        { "IRecentFilesProvider", "project" },
        { "IFileSystem", "io" },
        { "IApplication", "IApplication" },
        { "IScoreRenderer", "engraving" },
        { "IProjectCreator", "project" },
        { "IImagesExportConfiguration", "iex" },
    };
    // Qualified ids follow the same rule as declarations: orva::draw::IFontProvider gives draw and
    // orva::IProcess gives IProcess. An id with no namespace, such as ILaunchProvider, takes its
    // module from the table.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const KnownInterface* k = knownInterface(c.id);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->module(), c.module);
    }
    EXPECT_EQ(knownInterface("INoSuchInterface"), nullptr);

    const std::set<std::string_view> expectedModules = {
        "accessibility", "actions", "api", "audio", "cloud", "context", "diagnostics", "draw", "engraving",
        "extensions", "iex", "io", "languages", "mi", "mpe", "orvasampler", "orvasounds", "notation", "playback",
        "print", "project", "ui", "IApplication", "ICryptographicHash", "IGlobalConfiguration", "IInteractive",
        "IProcess", "ISystemInfo", "ITickerProvider",
    };
    EXPECT_EQ(modules, expectedModules);
}

TEST(IocTests, global_scope_contexts_share_the_global_container)
{
    ModulesIoC* global = globalIoc();
    ASSERT_NE(global, nullptr);
    // Null, zero and negative ids all give the global container, so -1 and -7 return the same
    // pointer.
    EXPECT_EQ(ioc(nullptr), global);
    EXPECT_EQ(ioc(ctxOf(0)), global);
    EXPECT_EQ(ioc(ctxOf(-1)), global);
    EXPECT_EQ(ioc(ctxOf(-1)), ioc(ctxOf(-7)));
}

TEST(IocTests, context_container_is_own_and_renewed_after_removal)
{
    // The global registration comes first to show that a context container does not look there: c5
    // still resolves nothing.
    globalIoc()->registerExport<IIocContextOnly>("global", new Impl<IIocContextOnly>(1));

    ModulesIoC* c5 = ioc(ctxOf(5));
    EXPECT_NE(c5, globalIoc());
    EXPECT_EQ(c5->resolve<IIocContextOnly>("m", "c"), nullptr);
    EXPECT_EQ(ioc(ctxOf(5)), c5);

    c5->registerExport<IIocContextOnly>("ctx5", new Impl<IIocContextOnly>(5));
    EXPECT_EQ(ioc(ctxOf(5))->resolve<IIocContextOnly>("m", "c")->value(), 5);

    // After removal the next ioc call for id 5 makes a fresh, empty container. The second
    // removeIoC drops that one so it does not outlive the test.
    removeIoC(ctxOf(5));
    EXPECT_EQ(ioc(ctxOf(5))->resolve<IIocContextOnly>("m", "c"), nullptr);
    removeIoC(ctxOf(5));
}

TEST(IocTests, removing_global_scope_or_unknown_context_changes_nothing)
{
    globalIoc()->registerExport<IPlain>("global", new Impl<IPlain>(3));
    ModulesIoC* c6 = ioc(ctxOf(6));

    // None of these removals may touch the global registration or the container for id 6; id 77
    // was never created.
    removeIoC(nullptr);
    removeIoC(ctxOf(-1));
    removeIoC(ctxOf(0));
    removeIoC(ctxOf(77));

    EXPECT_EQ(ioc(nullptr)->resolve<IPlain>("", "")->value(), 3);
    EXPECT_EQ(ioc(ctxOf(6)), c6);
    removeIoC(ctxOf(6));
}

TEST(IocTests, double_registration_keeps_the_first_and_reports_both_modules)
{
    ModulesIoC container;
    int destroyed = 0;
    container.registerExport<IIocDouble>("io", new Impl<IIocDouble>(1, &destroyed));

    CerrCapture err;
    // The second instance is deleted at once, so destroyed becomes 1. The message names the late
    // module first and the first module at the end, with no space after "in".
    container.registerExport<IIocDouble>("other", new Impl<IIocDouble>(2, &destroyed));

    EXPECT_EQ(err.text(), "other: double register:IIocDouble, first register inio\n");
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(container.resolve<IIocDouble>("", "")->value(), 1);
}

TEST(IocTests, unregistered_or_empty_entries_resolve_to_nothing_silently)
{
    ModulesIoC container;
    CerrCapture err;
    EXPECT_EQ(container.resolve<IIocEmpty>("m", "c"), nullptr);
    EXPECT_EQ(err.text(), "");

    // A registration with neither an instance nor a creator still takes the slot. The later export
    // is reported as a double, and resolve keeps returning null.
    container.registerService("first", IIocEmpty::modularity_interfaceInfo(), nullptr, nullptr);
    EXPECT_EQ(container.resolve<IIocEmpty>("m", "c"), nullptr);

    container.registerExport<IIocEmpty>("second", new Impl<IIocEmpty>(1));
    EXPECT_EQ(err.text(), "second: double register:IIocEmpty, first register infirst\n");
    EXPECT_EQ(container.resolve<IIocEmpty>("m", "c"), nullptr);

    // A null export adds nothing to the log, so the expected text is the same as before.
    container.registerExport<IIocEmpty>("third", nullptr);
    EXPECT_EQ(err.text(), "second: double register:IIocEmpty, first register infirst\n");
}

TEST(IocTests, creator_makes_a_new_instance_on_every_lookup)
{
    // create counts its calls, so each value tells which lookup made the instance: first 1, then
    // 2.
    struct Creator : IModuleCreator {
        int made = 0;
        std::shared_ptr<IModuleInterface> create() override
        {
            return std::make_shared<Impl<IIocCreator> >(++made);
        }
    };
    Creator creator;
    ModulesIoC container;
    container.registerService("m", IIocCreator::modularity_interfaceInfo(), nullptr, &creator);

    EXPECT_EQ(container.resolve<IIocCreator>("", "")->value(), 1);
    EXPECT_EQ(container.resolve<IIocCreator>("", "")->value(), 2);
}

TEST(IocTests, global_inject_finds_a_late_registration_and_keeps_the_same_instance)
{
    GlobalInject<IIocGlobalInject> inject;
    // Nothing is registered yet, so get returns null. The registration below must still be found,
    // which means a null result is not kept.
    EXPECT_EQ(inject.get(), nullptr);

    globalIoc()->registerExport<IIocGlobalInject>("m", new Impl<IIocGlobalInject>(11));
    ASSERT_NE(inject.get(), nullptr);
    const IIocGlobalInject* first = inject.get().get();
    EXPECT_EQ(inject.get()->value(), 11);
    // Once found, the same instance comes back from every later get.
    EXPECT_EQ(inject.get().get(), first);
}

TEST(IocTests, injector_keeps_its_service_after_the_container_is_gone)
{
    int destroyed = 0;
    // destroyed stays 0 while the injector holds the service, even after its container is removed,
    // and becomes 1 only when the injector leaves scope.
    ioc(ctxOf(10))->registerExport<IIocLate>("m", new Impl<IIocLate>(10, &destroyed));
    {
        InjectBase<IIocLate> inject(ctxOf(10));
        ASSERT_NE(inject.get(), nullptr);

        removeIoC(ctxOf(10));
        EXPECT_EQ(destroyed, 0);
        EXPECT_EQ(inject.get()->value(), 10);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(IocTests, context_inject_resolves_from_its_owners_context)
{
    ModulesIoC* c8 = ioc(ctxOf(8));
    c8->registerExport<IIocContextInject>("ctx", new Impl<IIocContextInject>(8));
    globalIoc()->registerExport<IIocContextInject>("global", new Impl<IIocContextInject>(0));

    // ContextInject is given its owner, this, and resolves from that owner's context.
    struct Owner : Contextable {
        using Contextable::Contextable;
        ContextInject<IIocContextInject> service { this };
    };

    Owner withContext(ctxOf(8));
    EXPECT_EQ(withContext.service.get()->value(), 8);

    Owner noContext;
    // With no context the global registration, value 0, is used.
    EXPECT_EQ(noContext.service.get()->value(), 0);

    Owner parent(ctxOf(8));
    // The cast selects the constructor that takes a parent Contextable, so child gets the parent's
    // id 8.
    Owner child(static_cast<const Contextable*>(&parent));
    EXPECT_EQ(child.service.get()->value(), 8);
    EXPECT_EQ(child.iocContext()->id, 8);

    removeIoC(ctxOf(8));
}

TEST(IocTests, injector_falls_back_to_the_global_container)
{
    globalIoc()->registerExport<IIocFallback>("global", new Impl<IIocFallback>(42));
    // Id 9 has no registration of its own, so the injector takes the global value 42. The
    // removeIoC afterwards clears any container left for id 9.
    InjectBase<IIocFallback> inject(ctxOf(9));
    ASSERT_NE(inject.get(), nullptr);
    EXPECT_EQ(inject.get()->value(), 42);
    removeIoC(ctxOf(9));
}

TEST(IocTests, context_getter_is_asked_until_it_answers)
{
    int calls = 0;
    ContextPtr answer;
    // The getter is asked on each iocContext call while it answers null. The first non-null answer
    // is kept, so the later answer 4 is ignored and calls stops at 3.
    Contextable obj(Contextable::GetContext([&]() {
        ++calls;
        return answer;
    }));

    EXPECT_EQ(obj.iocContext(), nullptr);
    EXPECT_EQ(obj.iocContext(), nullptr);
    EXPECT_EQ(calls, 2);

    answer = ctxOf(3);
    EXPECT_EQ(obj.iocContext()->id, 3);
    answer = ctxOf(4);
    EXPECT_EQ(obj.iocContext()->id, 3);
    EXPECT_EQ(calls, 3);
}

TEST(IocTests, thread_safe_inject_resolves_once_for_many_threads)
{
    globalIoc()->registerExport<IIocThreadSafe>("m", new Impl<IIocThreadSafe>(5));
    // Four threads read 100 times each, value 5. The sum 4 × 100 × 5 = 2000 holds only if every
    // get returns the service.
    GlobalThreadSafeInject<IIocThreadSafe> inject;

    std::vector<std::thread> threads;
    std::atomic<int> sum { 0 };
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&]() {
            for (int k = 0; k < 100; ++k) {
                sum += inject.get()->value();
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(sum.load(), 2000);
}
