/*
 * Tests the translation helpers, translatable and mnemonic strings, and the data formatter's text
 * output. Tests that need a translator create a TranslatorScope, which installs EchoTranslator.
 * For the "test" context it returns a string showing exactly what the lookup received, and any
 * other context falls back to the source text. Tests without a scope only exercise placeholder
 * filling and formatting. Date cases are built relative to today, so they hold on any day they
 * run.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QTranslator>

#include "global/dataformatter.h"
#include "global/translation.h"
#include "global/types/datetime.h"
#include "global/types/mnemonicstring.h"
#include "global/types/translatablestring.h"

using namespace orva;

namespace {
// Shows what reached the translator: "<context>|<disambiguation or ->|<text>".
class EchoTranslator : public QTranslator
{
public:
    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char* disambiguation, int) const override
    {
        // Any other context gets an empty string, which the application takes as no translation,
        // so the source text comes back unchanged.
        if (QByteArray(context) != "test") {
            return QString();
        }
        // A null disambiguation shows as "-", so trc("test", "Open") yields "test|-|Open".
        return QString("%1|%2|%3").arg(context, disambiguation ? disambiguation : "-", QString::fromUtf8(sourceText));
    }
};

// Installs the echo translator for one test, with an application object when the
// test binary has none.
class TranslatorScope
{
public:
    TranslatorScope()
    {
        // QCoreApplication allows a single instance; if one exists it is reused and m_app stays
        // null.
        if (!QCoreApplication::instance()) {
            m_app = std::make_unique<QCoreApplication>(m_argc, m_argv);
        }
        QCoreApplication::installTranslator(&m_translator);
    }

    ~TranslatorScope()
    {
        QCoreApplication::removeTranslator(&m_translator);
    }

private:
    // QCoreApplication keeps references to argc and argv, so they are members declared before
    // m_app. They are built before the application and destroyed after it.
    int m_argc = 1;
    char m_name[8] = "tests";
    char* m_argv[2] = { m_name, nullptr };
    std::unique_ptr<QCoreApplication> m_app;
    // Declared after m_app, so it is destroyed before the application, and the destructor has
    // already removed it.
    EchoTranslator m_translator;
};

Date daysAgo(int days)
{
    const QDate d = QDate::currentDate().addDays(-days);
    return Date(d.year(), d.month(), d.day());
}
}

TEST(TranslationTests, helpers_pass_context_text_and_disambiguation)
{
    TranslatorScope scope;

    EXPECT_EQ(trc("test", "Open"), "test|-|Open");
    EXPECT_EQ(qtrc("test", "Open", "verb"), QString("test|verb|Open"));
    EXPECT_EQ(mtrc("test", String(u"Open")), String(u"test|-|Open"));
    // An empty String disambiguation is none, so entries made without one match.
    EXPECT_EQ(qtrc("test", String(u"Open"), String()), QString("test|-|Open"));
    EXPECT_EQ(mtrc("test", String(u"Open"), String(u"menu")), String(u"test|menu|Open"));
    // No translation in another context: the source text comes back.
    EXPECT_EQ(mtrc("other", "Ünïcode"), String::fromUtf8("Ünïcode"));
}

TEST(TranslationTests, plural_count_without_translation)
{
    // Even with no translator the count fills %n, so 3 turns "%n day(s) ago" into "3 day(s) ago".
    EXPECT_EQ(mtrc("global", "%n day(s) ago", nullptr, 3), String(u"3 day(s) ago"));
    EXPECT_EQ(qtrc("global", "no count"), QString("no count"));
}

TEST(TranslationTests, translatable_string_arguments)
{
    const TranslatableString base("global", "%1 of %2");
    const TranslatableString filled = base.arg(3, 7);
    EXPECT_EQ(filled.translated(), String(u"3 of 7"));
    EXPECT_EQ(filled.qTranslated(), QString("3 of 7"));
    EXPECT_EQ(base.translated(), String(u"%1 of %2")); // arg leaves the original alone

    // Each arg call fills the lowest placeholder still open: the first sets %1 to 1, the second
    // sets %2 to x.
    const TranslatableString chained = base.arg(1).arg(String(u"x"));
    EXPECT_EQ(chained.translated(), String(u"1 of x"));
    EXPECT_EQ(chained.qTranslated(), QString("1 of x"));

    // Several values in one call go by placeholder number, not by their order in the text: %2
    // takes b and %1 takes a.
    const TranslatableString texts = TranslatableString("global", "%2-%1").arg(String(u"a"), String(u"b"));
    EXPECT_EQ(texts.translated(), String(u"b-a"));
    EXPECT_EQ(texts.qTranslated(), QString("b-a"));

    const TranslatableString inner("global", "inner %1");
    const TranslatableString nested = TranslatableString("global", "[%1]").arg(inner.arg(5));
    EXPECT_EQ(nested.translated(), String(u"[inner 5]"));
    EXPECT_EQ(nested.qTranslated(), QString("[inner 5]"));

    EXPECT_TRUE(TranslatableString("global", "").arg(1).translated().empty());
    EXPECT_TRUE(TranslatableString("global", "[%1]").arg(TranslatableString()).translated() == String(u"[]"));
}

TEST(TranslationTests, context_decides_whether_a_text_is_translated)
{
    TranslatorScope scope;
    // Only the "test" context reaches the echo translator; an empty or null context skips the
    // lookup and just fills the placeholder.
    EXPECT_EQ(TranslatableString("test", "Hi %1").arg(2).translated(), String(u"test|-|Hi 2"));
    EXPECT_EQ(TranslatableString("", "Hi %1").arg(2).translated(), String(u"Hi 2"));
    EXPECT_EQ(TranslatableString(nullptr, "Hi %1").arg(2).qTranslated(), QString("Hi 2"));
    EXPECT_EQ(TranslatableString("test", "X", "dis").qTranslated(), QString("test|dis|X"));
}

TEST(TranslationTests, mnemonic_rendering)
{
    struct Case {
        const char* text;
        const char* underlined;
        const char* plain;
    };
    // A single & marks the next character and && is a literal &. A trailing & is dropped, and a
    // text that is only & is kept as it is. In "&&&File" the first pair gives & and the third &
    // marks F.
    const Case cases[] = {
        { "&Open…", "<u>O</u>pen…", "Open…" },
        { "Save && Close", "Save & Close", "Save & Close" },
        { "&&&File", "&<u>F</u>ile", "&File" },
        { "Trailing&", "Trailing", "Trailing" },
        { "&", "&", "&" },
        { "", "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const MnemonicString m(TranslatableString("action", c.text));
        EXPECT_EQ(m.qTranslatedWithMnemonicUnderline(), QString::fromUtf8(c.underlined));
        EXPECT_EQ(m.qTranslatedWithoutMnemonic(), QString::fromUtf8(c.plain));
    }

    const MnemonicString withArg(TranslatableString(nullptr, "&Page %1").arg(2));
    EXPECT_EQ(withArg.qTranslatedWithMnemonicUnderline(), QString("<u>P</u>age 2"));
}

TEST(TranslationTests, file_sizes)
{
    struct Case {
        uint64_t bytes;
        QString expected;
    };
    // Below 1024 bytes the count is formatted by the locale. KB values are whole numbers, so 1536
    // bytes (1.5 KB) shows as 2 KB, while MB and GB keep one decimal. 1048575 bytes is just under
    // 1 MB, so it stays in KB and rounds to 1024 KB. GB is the largest unit, so 5 << 40 bytes
    // shows as 5120 GB.
    const Case cases[] = {
        { 0, QString("%1 byte(s)").arg(QLocale().toString(0)) },
        { 1023, QString("%1 byte(s)").arg(QLocale().toString(1023)) },
        { 1024, "1 KB" },
        { 1536, "2 KB" },
        { 1048575, "1024 KB" },
        { 1048576, "1 MB" },
        { 1572864, "1.5 MB" },
        { 1073741824, "1 GB" },
        { 1610612736, "1.5 GB" },
        { 5ull << 40, "5120 GB" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(DataFormatter::formatFileSize(c.bytes).toQString(), c.expected);
    }
}

TEST(TranslationTests, time_since)
{
    struct Case {
        int days;
        const char16_t* expected;
    };
    // One to six days are counted, seven to thirteen give Last week, and from fourteen whole weeks
    // are counted with truncation: 34 days is 4.86 weeks, shown as 4. Dates after today read as
    // Today.
    const Case cases[] = {
        { 0, u"Today" }, { 1, u"Yesterday" }, { 3, u"3 day(s) ago" }, { -2, u"Today" }, { -400, u"Today" }, // a later date (a clock set wrong)
        { 7, u"Last week" }, { 13, u"Last week" }, { 14, u"2 week(s) ago" }, { 34, u"4 week(s) ago" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        EXPECT_EQ(DataFormatter::formatTimeSince(daysAgo(c.days)), String(c.expected));
    }

    // Thirteen months back lands one or two calendar years earlier depending on the current month,
    // so the expected count is the difference of calendar years.
    const QDate today = QDate::currentDate();
    const QDate thirteenMonths = today.addMonths(-13);
    const int years = today.year() - thirteenMonths.year();
    EXPECT_EQ(DataFormatter::formatTimeSince(Date(thirteenMonths.year(), thirteenMonths.month(), thirteenMonths.day())),
              String::fromQString(QString("%1 year(s) ago").arg(years)));

    const QDate fiveMonths = today.addMonths(-5);
    EXPECT_EQ(DataFormatter::formatTimeSince(Date(fiveMonths.year(), fiveMonths.month(), fiveMonths.day())),
              String(u"5 month(s) ago"));
}

TEST(TranslationTests, real_formatting)
{
    // Rounding to two decimals turns 2.3456 into 2.35 and -0.001 into zero. formatReal drops
    // trailing zeros, so 2.0 prints as 2.
    EXPECT_DOUBLE_EQ(DataFormatter::roundDouble(2.3456, 2), 2.35);
    EXPECT_DOUBLE_EQ(DataFormatter::roundDouble(-0.001, 2), 0.0);
    EXPECT_EQ(DataFormatter::formatReal(2.5, 3), String(u"2.5"));
    EXPECT_EQ(DataFormatter::formatReal(2.0, 2), String(u"2"));
}

TEST(TranslationTests, pitch_names)
{
    struct Case {
        int pitch;
        bool octave;
        bool flats;
        const char* expected;
    };
    // The octave is pitch / 12 - 1, so 60 is C4, 0 is C-1 and 127 is G9. 61 is five octaves plus
    // one semitone, which is D♭4 with flats or C♯ without. Pitches outside 0 to 127 give an empty
    // name.
    const Case cases[] = {
        { 60, true, false, "C4" },
        { 0, true, false, "C-1" },
        { 127, true, false, "G9" },
        { 61, false, true, "D♭" },
        { 61, true, true, "D♭4" },
        { 61, false, false, "C♯" },
        { 70, false, true, "B♭" },
        { 128, false, false, "" },
        { -1, true, true, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        EXPECT_EQ(pitchToString(c.pitch, c.octave, c.flats), c.expected);
    }
}
