/*
 * Moves percussion instruments whose id starts with "mdl." and which play on one sampler from an
 * old drum layout to a new one. remapPercussion walks each part's instruments and works out the
 * tick span each one covers. For each instrument, needToRemap picks a pitch table and a drum-set
 * file name from the instrument id and the first channel's program. remapPitches then rewrites
 * every note and grace note in that span, and the drum set is replaced: from the file when it
 * loads with drums, otherwise by moving the old drums to their new pitches. The repitch functions
 * look up fixed tables and return any pitch that is not listed unchanged.
 */
#include "mdlmigrator.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "global/io/file.h"
#include "global/log.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/drumset.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/pitchspelling.h"
#include "engraving/dom/segment.h"
#include "engraving/rw/xmlreader.h"

using namespace tes::project;
using namespace tes::engraving;
namespace io = orva::io;

namespace {
using MdlPitchPair = std::pair<int, int>;

// Sorted by source pitch: looked up by binary search.
constexpr MdlPitchPair kMdlSnares[] = {
    { 23, 55 }, { 27, 25 }, { 29, 92 }, { 30, 91 }, { 31, 89 }, { 32, 58 }, { 33, 71 }, { 36, 76 },
    { 38, 40 }, { 39, 38 }, { 40, 36 }, { 60, 50 }, { 61, 51 }, { 62, 56 }, { 63, 53 }, { 64, 49 },
    { 65, 57 }, { 67, 60 }, { 68, 60 }, { 72, 65 }, { 73, 67 }, { 74, 59 }, { 76, 55 }, { 77, 24 },
};

// Same layout as the snare table: old pitch first, new pitch second, in ascending order of the
// first, which mdlLookup's binary search relies on.
constexpr MdlPitchPair kMdlTenors[] = {
    { 47, 40 }, { 60, 36 }, { 61, 48 }, { 62, 60 }, { 63, 72 }, { 64, 84 }, { 65, 96 }, { 72, 41 },
    { 73, 53 }, { 74, 65 }, { 75, 77 }, { 76, 89 }, { 77, 101 }, { 78, 37 }, { 79, 49 }, { 80, 61 },
    { 81, 73 }, { 82, 85 }, { 83, 97 }, { 96, 37 }, { 97, 49 }, { 98, 61 }, { 107, 36 },
};

constexpr MdlPitchPair kMdlBassline10[] = {
    { 60, 90 }, { 61, 37 }, { 62, 37 }, { 63, 49 }, { 64, 49 }, { 65, 61 }, { 66, 61 }, { 67, 73 },
    { 68, 73 }, { 69, 85 }, { 70, 85 }, { 72, 92 }, { 73, 39 }, { 74, 39 }, { 75, 51 }, { 76, 51 },
    { 77, 63 }, { 78, 63 }, { 79, 75 }, { 80, 75 }, { 81, 87 }, { 82, 87 },
};

// The five-drum counterpart of kMdlBassline10, chosen by needToRemap when the old drum set has no
// drum at 61.
constexpr MdlPitchPair kMdlBassline5[] = {
    { 60, 90 }, { 62, 37 }, { 64, 49 }, { 67, 61 }, { 68, 73 }, { 70, 85 }, { 72, 92 }, { 74, 39 },
    { 76, 51 }, { 79, 63 }, { 80, 75 }, { 82, 87 },
};

constexpr MdlPitchPair kMdlCymballine[] = {
    { 38, 72 }, { 43, 81 }, { 45, 76 }, { 47, 77 }, { 50, 84 }, { 51, 91 }, { 62, 72 }, { 67, 81 },
    { 69, 76 }, { 71, 77 }, { 74, 84 }, { 75, 91 }, { 86, 72 }, { 91, 81 }, { 93, 76 }, { 95, 77 },
    { 98, 84 }, { 99, 91 },
};

template<size_t N>
int mdlLookup(const MdlPitchPair (&table)[N], int pitch)
{
    // lower_bound finds the first entry whose source pitch is not below the given one, and only an
    // exact match is replaced: with kMdlSnares, 38 becomes 40, while 37, which is absent, comes
    // back as 37.
    auto it = std::lower_bound(std::begin(table), std::end(table), pitch,
                               [](const MdlPitchPair& entry, int p) { return entry.first < p; });
    return (it != std::end(table) && it->first == pitch) ? it->second : pitch;
}

// Only the sampler these instruments were made for used the old layout.
const orva::String kMdlSynthesizer(u"Zerberus");

// Instrument ranges are kept in ticks; 1920 ticks make a whole note.
constexpr int kMdlTicksPerWhole = 1920;

Fraction mdlTickToFraction(int ticks)
{
    // Reduced so that equal ticks give equal fractions: 480 ticks become 480/1920, then 1/4.
    return Fraction(ticks, kMdlTicksPerWhole).reduced();
}

// Widened to 64 bits before multiplying so large numerators cannot overflow; 1/4 comes before 1/3
// because 1*3 < 1*4.
bool mdlTickBefore(const Fraction& a, const Fraction& b)
{
    // Cross-multiplied: both fractions keep positive denominators.
    return static_cast<int64_t>(a.numerator()) * b.denominator() < static_cast<int64_t>(b.numerator()) * a.denominator();
}

// True as soon as any pitch holds a drum. This rejects a file that opened but defined no drums,
// since loadDrumset reports success for any file it can open.
bool mdlHasDrums(const Drumset& drumset)
{
    for (int pitch = 0; pitch < Drumset::kPitches; ++pitch) {
        if (drumset.isValid(pitch)) {
            return true;
        }
    }
    return false;
}

void mdlRemapNotes(Chord* chord, const MdlMigrator::PitchMap& pitchMap)
{
    for (Note* note : chord->notes()) {
        // The note is respelled after its pitch changes so that its spelling follows the new
        // pitch, preferring sharps.
        note->setPitch(pitchMap(note->pitch()), true);
        note->setTpcFromPitch(Prefer::Sharps);
    }
}
}

MdlMigrator::MdlMigrator(MasterScore* score)
    : m_score(score)
{
}

int MdlMigrator::repitchMdlSnares(int pitch)
{
    return mdlLookup(kMdlSnares, pitch);
}

int MdlMigrator::repitchMdlTenors(int pitch)
{
    return mdlLookup(kMdlTenors, pitch);
}

int MdlMigrator::repitchMdlBassline10(int pitch)
{
    return mdlLookup(kMdlBassline10, pitch);
}

int MdlMigrator::repitchMdlBassline5(int pitch)
{
    return mdlLookup(kMdlBassline5, pitch);
}

int MdlMigrator::repitchMdlCymballine(int pitch)
{
    return mdlLookup(kMdlCymballine, pitch);
}

void MdlMigrator::remapPercussion()
{
    ON_ASSERT_FAILED(m_score) {
        return;
    }

    // Without a global configuration the path is empty, so the drum-set file is looked for under a
    // relative "templates/".
    const io::path_t appData = globalConfiguration.get() ? globalConfiguration.get()->appDataPath() : io::path_t();

    for (Part* part : m_score->parts()) {
        const track_idx_t startTrack = part->startTrack();
        const track_idx_t endTrack = part->endTrack();
        const InstrumentList& instruments = part->instruments();

        Fraction rangeStart(0, 1);
        for (auto it = instruments.begin(); it != instruments.end(); ++it) {
            auto next = std::next(it);
            const Fraction rangeEnd = next != instruments.end() ? mdlTickToFraction(next->first) : m_score->endTick();
            const Fraction start = rangeStart;
            // rangeStart advances before any instrument is skipped, so each span starts where the
            // previous one ended. With instruments at ticks 0 and 3840, the first covers 0 to 2
            // and the second covers 2 to the score's end.
            rangeStart = rangeEnd;

            Instrument* instrument = it->second;
            if (!instrument || !instrument->useDrumset() || !instrument->musicXmlId().startsWith(u"mdl.")) {
                continue;
            }

            // Rebuilt for each instrument because needToRemap appends a file name to it.
            io::path_t drumsetPath = appData + "templates/";
            PitchMap pitchMap;
            if (!needToRemap(*instrument, pitchMap, drumsetPath)) {
                continue;
            }

            remapPitches(startTrack, endTrack, start, rangeEnd, pitchMap);

            // Read aside: a file that holds no drum must not leave the instrument without any.
            Drumset loaded;
            if (loadDrumset(loaded, drumsetPath) && mdlHasDrums(loaded)) {
                instrument->setDrumset(&loaded);
                continue;
            }

            // No usable drum-set file: keep the old drums, each at its new pitch.
            const Drumset* old = instrument->drumset();
            // Cleared so that only the old drums, at their mapped pitches, end up in it. Pitches
            // the map sends to one place, such as 61 and 62 in the ten-drum bass line (both to
            // 37), keep the drum of the higher old pitch, because it is written last.
            Drumset moved;
            moved.clear();
            // old is not null here, since needToRemap refuses instruments without a drum set.
            for (int pitch = 0; pitch < Drumset::kPitches; ++pitch) {
                if (!old->isValid(pitch)) {
                    continue;
                }
                if (DrumInstrument* target = moved.drumForEdit(pitchMap(pitch))) {
                    *target = old->drum(pitch);
                }
            }
            instrument->setDrumset(&moved);
        }
    }
}

bool MdlMigrator::needToRemap(const Instrument& instrument, PitchMap& pitchMap, io::path_t& drumsetPath)
{
    // Refusing instruments without channels or a drum set lets the caller use channel(0) and
    // drumset() afterwards.
    if (instrument.channels().empty() || !instrument.drumset()) {
        return false;
    }
    const InstrChannel* channel = instrument.channel(0);
    if (!channel || channel->synti() != kMdlSynthesizer) {
        return false;
    }

    const orva::String& id = instrument.musicXmlId();
    const int program = channel->program();

    // Each case needs both the id and the first channel's program to match; the file name is
    // appended to the templates path the caller passed.
    if (id == u"mdl.drum.snare-drum" && (program == 5 || program == 6)) {
        pitchMap = &MdlMigrator::repitchMdlSnares;
        drumsetPath += "Marching_Snare_Drums.drm";
        return true;
    }
    if (id == u"mdl.drum.tenor-drum" && (program == 7 || program == 8)) {
        pitchMap = &MdlMigrator::repitchMdlTenors;
        drumsetPath += "Marching_Tenors.drm";
        return true;
    }
    if (id == u"mdl.drum.bass-drum" && program == 0) {
        // The five-drum bass line had no drum at 61.
        if (instrument.drumset()->isValid(61)) {
            pitchMap = &MdlMigrator::repitchMdlBassline10;
        } else {
            pitchMap = &MdlMigrator::repitchMdlBassline5;
        }
        drumsetPath += "Marching_Bass_Drums.drm";
        return true;
    }
    if (id == u"mdl.metal.cymbal.crash" && program == 1) {
        pitchMap = &MdlMigrator::repitchMdlCymballine;
        drumsetPath += "Marching_Cymbals.drm";
        return true;
    }
    return false;
}

void MdlMigrator::remapPitches(track_idx_t startTrack, track_idx_t endTrack, const Fraction& startTick,
                               const Fraction& endTick, const PitchMap& pitchMap)
{
    // Walks chord-rest segments from the one at startTick up to but not including endTick, over
    // tracks from startTrack up to but not including endTrack.
    for (Segment* segment = m_score->tick2segment(startTick, true, SegmentType::ChordRest);
         segment && mdlTickBefore(segment->tick(), endTick);
         segment = segment->next1(SegmentType::ChordRest)) {
        for (track_idx_t track = startTrack; track < endTrack; ++track) {
            EngravingItem* item = segment->element(track);
            if (!item || !item->isChord()) {
                continue;
            }
            Chord* chord = static_cast<Chord*>(item);
            mdlRemapNotes(chord, pitchMap);
            // Grace notes are reached through their chord's list, so they receive the same map as
            // the chord's own notes.
            for (Chord* grace : chord->graceNotes()) {
                mdlRemapNotes(grace, pitchMap);
            }
        }
    }
}

bool MdlMigrator::loadDrumset(Drumset& drumset, const io::path_t& path)
{
    io::File file(path);
    if (!file.open(io::IODevice::ReadOnly)) {
        return false;
    }

    // Cleared before parsing so that the drums come only from the file.
    drumset.clear();
    XmlReader e(&file);
    while (e.readNextStartElement()) {
        if (e.name() != "tessiva") {
            e.skipCurrentElement();
            continue;
        }

        const orva::String versionText = e.attribute("version");
        bool ok = false;
        // The dots are removed before conversion, so "4.7.0" reads as 470. A higher version or
        // non-numeric text only logs a warning, and loading goes on.
        const double version = versionText.toQString().remove(u'.').toDouble(&ok);
        ON_ASSERT_FAILED(ok && version <= 470) {
            LOGW() << "Loading drumset from unrecognized Tessiva version <" << versionText.toStdString() << ">";
        }

        while (e.readNextStartElement()) {
            if (e.name() == "Drum") {
                drumset.loadDrum(e);
            } else {
                e.skipCurrentElement();
            }
        }
    }
    file.close();
    // True whenever the file opened, even if it held no drums; remapPercussion checks for that
    // with mdlHasDrums.
    return true;
}
