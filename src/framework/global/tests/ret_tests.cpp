/*
 * Checks Ret, a result made of an integer code, optional text and named data of any type, and
 * RetVal, which pairs a Ret with a value. The tests cover which codes are valid or successful and
 * the "[code] text" string form. They also cover typed reads of data, where a wrong type returns
 * the default and is reported through the logger, copy and move, and turning a failed Ret into a
 * RetVal.
 */
#include <gtest/gtest.h>

#include <typeinfo>

#include <QString>

#include "global/types/ret.h"
#include "global/types/retval.h"

#include "log_testsupport.h"

using namespace orva;
using ivra::logger::testing::LoggerSandbox;

TEST(RetTests, codes_and_text_form)
{
    struct Case {
        Ret ret;
        int code;
        bool valid;
        bool success;
        std::string text;
        const char* label;
    };
    // Only code 0 succeeds, and negative codes are invalid. For example, Ret(false) has code 1,
    // which is valid but not a success. A default Ret has code -1.
    const Case cases[] = {
        { Ret(), -1, false, false, "[-1] ", "default is not set" },
        { Ret(true), 0, true, true, "[0] ", "true" },
        { Ret(false), 1, true, false, "[1] ", "false" },
        { Ret(3, "x"), 3, true, false, "[3] x", "code and text" },
        { Ret(-5), -5, false, false, "[-5] ", "other negative code" },
        { Ret(Ret::Code::Cancel), 3, true, false, "[3] ", "generic code" },
        { Ret(Ret::InternalError), 21, true, false, "[21] ", "internal error" },
        { Ret(Ret::Ok), 0, true, true, "[0] ", "ok" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.ret.code(), c.code);
        EXPECT_EQ(c.ret.valid(), c.valid);
        EXPECT_EQ(c.ret.success(), c.success);
        EXPECT_EQ(c.ret.toString(), c.text);
    }

    // The code and text can also be set after construction, and toString joins them with the code
    // in brackets.
    Ret r;
    r.setCode(404);
    r.setText("gone");
    EXPECT_EQ(r.toString(), "[404] gone");
}

TEST(RetTests, data_is_read_back_with_its_type)
{
    Ret r(1);
    r.setData("count", 1);
    // A second setData on the same key replaces the first value, so 2 is read back.
    r.setData("count", 2);
    r.setData("name", std::string("n"));
    EXPECT_EQ(r.data<int>("count", 0), 2);
    EXPECT_EQ(r.data<std::string>("name"), "n");

    // The sandbox captures log output, so the test can check that a missing key returns the
    // default without logging anything.
    LoggerSandbox log;
    EXPECT_EQ(r.data<int>("missing", 7), 7);
    EXPECT_TRUE(log.recorder.msgs.empty());

    // Copies and move targets keep the data and the code.
    Ret copy = r;
    EXPECT_EQ(copy.data<int>("count", 0), 2);

    Ret moved;
    moved = std::move(copy);
    EXPECT_EQ(moved.data<int>("count", 0), 2);
    EXPECT_EQ(moved.code(), 1);
}

TEST(RetTests, data_of_another_type_gives_the_default_and_is_reported)
{
    Ret r(0);
    r.setData("k", QString("text"));

    // A read with the wrong type is logged as exactly one assert message. Type names come from
    // typeid, so their spelling depends on the compiler. For that reason the message is matched
    // only as a prefix, plus the location of the check in ret.h.
    LoggerSandbox log;
    EXPECT_EQ(r.data<int>("k", 5), 5);
    ASSERT_EQ(log.recorder.msgs.size(), 1u);
    const std::string expected = std::string("ASSERT FAILED:    Ret::data<") + typeid(int).name()
                                 + ">: type mismatch for key 'k', stored type is " + typeid(QString).name() + "    ";
    const std::string& m = log.recorder.msgs[0].message;
    EXPECT_EQ(m.rfind(expected, 0), 0u) << m;
    EXPECT_NE(m.find("src/framework/global/types/ret.h:154"), std::string::npos) << m;

    // Off: nothing is logged, the default still comes back.
    ivra::logger::Logger::instance()->setLevel(ivra::logger::Level::Off);
    EXPECT_EQ(r.data<int>("k", 6), 6);
    EXPECT_EQ(log.recorder.msgs.size(), 1u);
}

TEST(RetTests, move_assignment_empties_the_source_data)
{
    Ret a(2, "two");
    a.setData("k", 1);
    Ret b;
    b = std::move(a);
    EXPECT_EQ(b.code(), 2);
    EXPECT_EQ(b.text(), "two");
    // The sandbox keeps any report from reading the moved-from object out of the shared log.
    LoggerSandbox log;
    EXPECT_EQ(a.data<int>("k", 0), 0); // NOLINT: reading the moved-from source on purpose
}

TEST(RetTests, ret_val)
{
    // make_ok gives a successful Ret with empty text next to the value.
    const RetVal<int> ok = RetVal<int>::make_ok(42);
    EXPECT_TRUE(ok.ret.success());
    EXPECT_EQ(ok.ret.text(), "");
    EXPECT_EQ(ok.val, 42);

    Ret failure(Ret::InternalError, "no route");
    failure.setData("why", std::string("suffix"));
    // Turning a Ret into a RetVal keeps its code, text and data and leaves the value
    // default-constructed, here a null QString.
    const RetVal<QString> passedOn = failure;
    EXPECT_EQ(passedOn.ret.code(), 21);
    EXPECT_EQ(passedOn.ret.text(), "no route");
    EXPECT_EQ(passedOn.ret.data<std::string>("why"), "suffix");
    EXPECT_TRUE(passedOn.val.isNull());

    const RetVal<std::string> made = RetVal<std::string>::make_ret(406, "read error");
    EXPECT_EQ(made.ret.code(), 406);
    EXPECT_EQ(made.ret.text(), "read error");
    EXPECT_EQ(made.val, "");

    // A default RetVal has an unset, invalid Ret, and the test expects its int value to be 0.
    const RetVal<int> unset;
    EXPECT_FALSE(unset.ret.valid());
    EXPECT_EQ(unset.val, 0);
}
