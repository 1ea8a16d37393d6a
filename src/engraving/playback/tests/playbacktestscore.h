#pragma once

// Small scores for the playback tests, written in the current file format and loaded the way
// a project loads them (read, then set up), so that ties, spanners, tempo and repeats are
// in place as after a real load.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "global/io/buffer.h"
#include "global/serialization/zipwriter.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/stafftype.h"
#include "engraving/engravingproject.h"
#include "engraving/infrastructure/tvxreader.h"

namespace tes::engraving::playbacktests {
//! A chord of the duration type ("quarter", "eighth" ...) with the pitches; extra goes inside.
inline std::string chordXml(const std::string& durationType, const std::vector<int>& pitches,
                            const std::string& extra = std::string())
{
    std::string s = "<Chord><durationType>" + durationType + "</durationType>" + extra;
    for (int p : pitches) {
        s += "<Note><pitch>" + std::to_string(p) + "</pitch></Note>";
    }
    return s + "</Chord>";
}

inline std::string restXml(const std::string& durationType)
{
    return "<Rest><durationType>" + durationType + "</durationType></Rest>";
}

inline std::string dynamicXml(const std::string& type)
{
    return "<Dynamic><subtype>" + type + "</subtype></Dynamic>";
}

//! One measure of one voice.
inline std::string measureXml(const std::string& voice, const std::string& measureAttributes = std::string())
{
    return "<Measure" + measureAttributes + "><voice>" + voice + "</voice></Measure>\n";
}

using StaffMeasures = std::vector<std::string>;
using PartStaves = std::vector<StaffMeasures>;

//! A score of piano parts: each part has its staves, each staff the measures given for it
//! (the first measure gets the time signature).
inline std::string partsScoreXml(const std::vector<PartStaves>& parts, const std::string& instrumentExtra = std::string(),
                                 const std::string& timeSig = "<TimeSig><sigN>4</sigN><sigD>4</sigD></TimeSig>")
{
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tessiva version=\"4.70\">\n"
                    "<programVersion>4.7.0</programVersion>\n<Score>\n<Division>480</Division>\n";
    int staffId = 0;
    for (size_t p = 0; p < parts.size(); ++p) {
        s += "<Part id=\"" + std::to_string(p + 1) + "\">";
        for (size_t i = 0; i < parts[p].size(); ++i) {
            s += "<Staff id=\"" + std::to_string(++staffId) + "\"><StaffType group=\"pitched\"><name>stdNormal</name>"
                                                                "</StaffType></Staff>";
        }
        s += "<trackName>Piano</trackName><Instrument id=\"piano\"><longName>Piano</longName><trackName>Piano</trackName>"
             + instrumentExtra + "<Channel><program value=\"0\"/></Channel></Instrument></Part>\n";
    }
    staffId = 0;
    for (const PartStaves& part : parts) {
        for (const StaffMeasures& staff : part) {
            s += "<Staff id=\"" + std::to_string(++staffId) + "\">\n";
            for (size_t m = 0; m < staff.size(); ++m) {
                std::string measure = staff[m];
                if (m == 0) {
                    const size_t voice = measure.find("<voice>");
                    if (voice != std::string::npos) {
                        measure.insert(voice + 7, timeSig);
                    }
                }
                s += measure;
            }
            s += "</Staff>\n";
        }
    }
    return s + "</Score>\n</tessiva>\n";
}

//! A one-part score.
inline std::string scoreXml(const PartStaves& staves, const std::string& instrumentExtra = std::string(),
                            const std::string& timeSig = "<TimeSig><sigN>4</sigN><sigD>4</sigD></TimeSig>")
{
    return partsScoreXml({ staves }, instrumentExtra, timeSig);
}

//! Loads a score text into a project of its own.
class PlaybackTestScore
{
public:
    explicit PlaybackTestScore(const std::string& xml, const ivra::modularity::ContextPtr& ctx = nullptr)
    {
        StaffType::initStaffTypes(orva::Color(0, 0, 0));
        // Packed as a saved score is: the score text in a ZIP container.
        orva::ByteArray bytes;
        {
            orva::io::Buffer buf(&bytes);
            buf.open(orva::io::IODevice::WriteOnly);
            orva::ZipWriter zip(&buf);
            zip.addFile("score.tvxx", orva::ByteArray(xml.data(), xml.size()));
            zip.close();
        }
        orva::io::Buffer device(&bytes);
        TvxReader::Params params;
        params.device = &device;
        params.filePath = "playback.tvxz";
        TvxReader reader(params);
        EXPECT_TRUE(reader.open().success());
        project = EngravingProject::create(ctx);
        const orva::Ret loaded = project->loadTvxz(reader, nullptr, true);
        EXPECT_TRUE(loaded.success()) << loaded.text();
        EXPECT_TRUE(project->setupMasterScore(true).success());
        // Laid out as a loaded score is before it plays: segments know their lengths.
        project->masterScore()->doLayout();
    }

    MasterScore* score() const { return project->masterScore(); }

    Measure* measure(int index) const
    {
        Measure* m = score()->firstMeasure();
        for (int i = 0; m && i < index; ++i) {
            m = m->nextMeasure();
        }
        return m;
    }

    //! The chord of the track at the measure-relative position, in quarters.
    Chord* chord(int measureIndex, int quarter, track_idx_t track = 0, int eighth = 0) const
    {
        const Measure* m = measure(measureIndex);
        const Fraction at = m->tick() + Fraction(quarter, 4) + Fraction(eighth, 8);
        Segment* s = m->findSegment(SegmentType::ChordRest, at);
        EngravingItem* e = s ? s->element(track) : nullptr;
        return e && e->isChord() ? static_cast<Chord*>(e) : nullptr;
    }

    EngravingProjectPtr project;
};
}
