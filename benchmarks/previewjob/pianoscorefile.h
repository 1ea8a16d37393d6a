#pragma once

// A two-staff piano score of any length in the single-file current format, as a user would
// save it: per measure a slurred run of beamed eighths, a chord and a tie on the upper staff,
// beamed eighths and a three-note chord on the lower one, and a dynamic every fourth measure.
// The notes move with the measure number, so accidentals and stem directions vary too.

#include <string>

namespace tes::bench {
struct PianoScoreFileSpec {
    int measures = 32;
    // Page size in inches (A4 by default; 8.5 x 11 is Letter).
    double pageWidth = 8.267716535433072;
    double pageHeight = 11.692913385826772;
    // The score's name inside the file; the reader also finds a score under another name.
    std::string entryName = "piano.tvxx";
};

inline std::string pianoScoreFile(const PianoScoreFileSpec& spec)
{
    static const int shift[] = { 0, 2, -1, 4, 5, -3, 1, 3 };
    static const char* const dynamics[] = { "p", "mf", "f", "mp" };
    std::string s;
    s.reserve(size_t(spec.measures) * 1600 + 4096);
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<files>\n<file name=\"" + spec.entryName + "\"><![CDATA[";
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tessiva version=\"4.70\">\n<programVersion>4.7.0</programVersion>\n"
         "<Score>\n<Division>480</Division>\n<Style>\n<pageWidth>" + std::to_string(spec.pageWidth)
         + "</pageWidth>\n<pageHeight>" + std::to_string(spec.pageHeight) + "</pageHeight>\n"
         "<pagePrintableWidth>" + std::to_string(spec.pageWidth - 2 * 0.590551181102362) + "</pagePrintableWidth>\n"
         "</Style>\n<metaTag name=\"workTitle\">Piano Study</metaTag>\n"
         "<Part id=\"1\">\n<Staff id=\"1\"><StaffType group=\"pitched\"><name>stdNormal</name></StaffType>"
         "<bracket type=\"1\" span=\"2\" col=\"0\" visible=\"1\"/><barLineSpan>1</barLineSpan></Staff>\n"
         "<Staff id=\"2\"><StaffType group=\"pitched\"><name>stdNormal</name></StaffType><defaultClef>F</defaultClef></Staff>\n"
         "<trackName>Piano</trackName>\n<Instrument id=\"piano\"><longName>Piano</longName><shortName>Pno.</shortName>"
         "<trackName>Piano</trackName><minPitchP>21</minPitchP><maxPitchP>108</maxPitchP><clef staff=\"2\">F</clef>"
         "<Channel><program value=\"0\"/></Channel></Instrument>\n</Part>\n";

    auto note = [&s](int pitch) { s += "<Note><pitch>" + std::to_string(pitch) + "</pitch></Note>"; };
    auto header = [&s](const char* clef) {
        s += "<Clef><concertClefType>";
        s += clef;
        s += "</concertClefType><transposingClefType>";
        s += clef;
        s += "</transposingClefType><isHeader>1</isHeader></Clef>"
             "<KeySig><concertKey>0</concertKey></KeySig><TimeSig><sigN>4</sigN><sigD>4</sigD></TimeSig>\n";
    };
    const char* const endBar = "<BarLine><subtype>end</subtype></BarLine>";

    s += "<Staff id=\"1\">\n<VBox><height>10</height><Text><style>title</style><text>Piano Study</text></Text></VBox>\n";
    for (int m = 0; m < spec.measures; ++m) {
        const int k = shift[m % 8];
        s += "<Measure><voice>";
        if (m == 0) {
            header("G");
        }
        if (m % 4 == 0) {
            s += std::string("<Dynamic><subtype>") + dynamics[(m / 4) % 4] + "</subtype></Dynamic>";
        }
        // A slurred run of four beamed eighths.
        s += "<Chord><durationType>eighth</durationType>"
             "<Spanner type=\"Slur\"><Slur/><next><location><fractions>3/8</fractions></location></next></Spanner>";
        note(72 + k);
        s += "</Chord><Chord><durationType>eighth</durationType>";
        note(74 + k);
        s += "</Chord><Chord><durationType>eighth</durationType>";
        note(76 + k);
        s += "</Chord><Chord><durationType>eighth</durationType>"
             "<Spanner type=\"Slur\"><prev><location><fractions>-3/8</fractions></location></prev></Spanner>";
        note(77 + k);
        // A quarter tied to the next quarter.
        s += "</Chord>\n<Chord><durationType>quarter</durationType><Note>"
             "<Spanner type=\"Tie\"><Tie/><next><location><fractions>1/4</fractions></location></next></Spanner>"
             "<pitch>" + std::to_string(67 + k) + "</pitch></Note>";
        note(72 + k);
        s += "</Chord><Chord><durationType>quarter</durationType><Note>"
             "<Spanner type=\"Tie\"><prev><location><fractions>-1/4</fractions></location></prev></Spanner>"
             "<pitch>" + std::to_string(67 + k) + "</pitch></Note>";
        note(72 + k);
        s += "</Chord>";
        if (m == spec.measures - 1) {
            s += endBar;
        }
        s += "</voice></Measure>\n";
    }
    s += "</Staff>\n<Staff id=\"2\">\n";
    for (int m = 0; m < spec.measures; ++m) {
        const int k = shift[(m + 3) % 8];
        s += "<Measure><voice>";
        if (m == 0) {
            header("F");
        }
        const int run[] = { 48, 55, 52, 55 };
        for (int p : run) {
            s += "<Chord><durationType>eighth</durationType>";
            note(p + k);
            s += "</Chord>";
        }
        s += "<Chord><durationType>half</durationType>";
        note(43 + k);
        note(47 + k);
        note(50 + k);
        s += "</Chord>";
        if (m == spec.measures - 1) {
            s += endBar;
        }
        s += "</voice></Measure>\n";
    }
    s += "</Staff>\n</Score>\n</tessiva>\n]]></file>\n</files>\n";
    return s;
}
}
