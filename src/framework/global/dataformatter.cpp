/*
 * Formats numbers, file sizes, elapsed days and MIDI pitches as display text. Each template passes
 * through the translation functions, so units and phrases come out in the user's language. File
 * size and elapsed time pick the first matching band, going from the largest band to the smallest.
 */
#include "dataformatter.h"

#include "global/translation.h"
#include "global/types/datetime.h"
#include "global/types/string.h"

using namespace orva;

double DataFormatter::roundDouble(double value, int decimals)
{
    // Rounds by printing the value with the given decimals and parsing the text back; for example,
    // 3.14159 with 2 decimals prints "3.14" and reads back as 3.14.
    return String::number(value, decimals).toDouble();
}

String DataFormatter::formatReal(double value, int decimals)
{
    return String::number(value, decimals);
}

String DataFormatter::formatFileSize(uint64_t bytes)
{
    constexpr uint64_t KiB = 1024;
    constexpr uint64_t MiB = KiB * 1024;
    constexpr uint64_t GiB = MiB * 1024;

    // The thresholds are binary: 1,572,864 bytes is 1.5 MiB, so it falls into the MB band with one
    // decimal.
    if (bytes >= GiB) {
        return mtrc("global", "%1 GB", "gigabyte").arg(String::number(double(bytes) / double(GiB), 2));
    }
    if (bytes >= MiB) {
        return mtrc("global", "%1 MB", "megabyte").arg(String::number(double(bytes) / double(MiB), 1));
    }
    if (bytes >= KiB) {
        return mtrc("global", "%1 KB", "kilobyte").arg(String::number(double(bytes) / double(KiB), 0));
    }
    // The int cast cannot overflow here, because bytes is below 1024 at this point.
    return mtrc("global", "%Ln byte(s)", nullptr, int(bytes));
}

String DataFormatter::formatTimeSince(const Date& date)
{
    const Date today = DateTime::currentDateTime().date();
    const int days = date.daysTo(today);

    if (days == 1) {
        return mtrc("global", "Yesterday");
    }
    // A date after today (a file from a machine whose clock runs ahead) is today.
    if (days <= 0) {
        return mtrc("global", "Today");
    }
    if (days <= 6) {
        return mtrc("global", "%n day(s) ago", nullptr, days);
    }
    if (days <= 13) {
        return mtrc("global", "Last week");
    }
    // Example: 20 days gives 20 / 7 = 2, shown as "2 weeks ago". This band holds up to 34 days.
    if (days <= 34) {
        return mtrc("global", "%n week(s) ago", nullptr, days / 7);
    }

    // From 35 days on, the count uses calendar year and month only and ignores the day. December
    // of one year to January two years later gives months = 13, which is shown as years = 1.
    const int years = today.year() - date.year();
    const int months = years * 12 + today.month() - date.month();
    if (months == 1) {
        return mtrc("global", "Last month");
    }
    if (months <= 11) {
        return mtrc("global", "%n month(s) ago", nullptr, months);
    }
    return mtrc("global", "%n year(s) ago", nullptr, years);
}

std::string orva::pitchToString(int pitch, bool addOctave, bool useFlats)
{
    if (pitch < 0 || pitch > 127) {
        return std::string();
    }

    static const char* const sharpNotes[] = {
        "C", "C♯", "D", "D♯", "E", "F", "F♯", "G", "G♯", "A", "A♯", "B",
    };
    static const char* const flatNotes[] = {
        "C", "D♭", "D", "E♭", "E", "F", "G♭", "G", "A♭", "A", "B♭", "B",
    };

    const char* const* names = useFlats ? flatNotes : sharpNotes;
    // pitch % 12 picks the pitch class and pitch / 12 - 1 the octave. For example, 61 gives index
    // 1 and octave 4, so "C♯4" or "D♭4".
    const char* name = names[pitch % 12];
    if (!addOctave) {
        // The name itself is the translation key, with separate contexts for bare note names and
        // names with an octave.
        return trc("global/noteName", name);
    }

    const std::string withOctave = std::string(name) + std::to_string(pitch / 12 - 1);
    return trc("global/pitchName", withOctave.c_str());
}
