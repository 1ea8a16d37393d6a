#pragma once

#include <cstdint>
#include <string>

namespace orva {
class Date;
class String;

// Numbers, file sizes and elapsed times written for display; the texts are
// translated in the context "global".
class DataFormatter
{
public:
    // The value written with the given number of decimals and read back.
    static double roundDouble(double value, int decimals = 2);
    static String formatReal(double value, int decimals = 2);
    // "%1 GB" from 1 GiB up (2 decimals), "%1 MB" from 1 MiB (1 decimal), "%1 KB"
    // from 1 KiB (no decimals), else "%Ln byte(s)".
    static String formatFileSize(uint64_t bytes);
    // "Today", "Yesterday", "%n day(s) ago", "Last week", "%n week(s) ago", "Last
    // month", "%n month(s) ago" or "%n year(s) ago", counted from today.
    static String formatTimeSince(const Date& date);
};

// The note name of a MIDI pitch ("C♯", "D♭"), with its octave number when asked
// ("C4" for 60); empty for a pitch outside 0 to 127.
std::string pitchToString(int pitch, bool addOctave, bool useFlats);
}
