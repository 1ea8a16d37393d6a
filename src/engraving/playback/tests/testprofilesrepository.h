/*
 * Builds an articulations profile in which each listed articulation type maps to a pattern of one
 * segment, and serves that single profile from a repository stub that counts its lookups.
 * makeTestPattern fills the segment's pitch and dynamic curves, and makeTestProfile varies them
 * only for Staccato (duration factor 5000), Accent (dynamic peak 5500) and ContinuousGlissando
 * (pitch rising to 100). Each context helper takes a fresh id from its own function-local counter.
 * The first registers a new repository in that context's container and can hand back its raw
 * pointer; the second registers nothing.
 */
#pragma once

// An articulation-profiles repository for tests and benchmarks: the program registers none,
// so without this chords render into nothing. Every pattern has one segment at 0 with
// eleven-point curves; Standard plays the written length at the natural level.

#include <memory>

#include "global/modularity/ioc.h"
#include "global/mpe/iarticulationprofilesrepository.h"

namespace tes::engraving::playbacktests {
// durationFactor and timestampOffset go straight into the one segment, dynamicPeak is used at the
// middle point only, and pitchPeak sets the height the pitch curve climbs to.
inline orva::mpe::ArticulationPattern makeTestPattern(orva::mpe::percentage_t durationFactor,
                                                      orva::mpe::percentage_t timestampOffset = 0,
                                                      short dynamicPeak = orva::mpe::kNaturalDynamicLevel,
                                                      short pitchPeak = 0)
{
    using namespace orva::mpe;
    ArticulationPatternSegment segment;
    segment.durationFactor = durationFactor;
    segment.timestampOffset = timestampOffset;
    auto& pitch = segment.pitchPattern.pitchOffsets.mutableData();
    auto& dynamics = segment.dynamicOffsets.mutableData();
    // Eleven points, i = 0..10, at positions i * 1000, so the last point sits at 10000.
    for (int i = 0; i <= 10; ++i) {
        const percentage_t position = static_cast<percentage_t>(i * 1000);
        // A pitch curve that rises to its peak; a dynamic curve that peaks in the middle.
        pitch[position] = static_cast<short>(pitchPeak * i / 10);
        // Only position 5000 gets dynamicPeak, so with the default peak the dynamic curve is flat.
        // For the pitch, integer division gives pitchPeak 100 the values 0, 10, ..., 100, and
        // pitchPeak 0 gives all zeros.
        dynamics[position] = i == 5 ? dynamicPeak : kNaturalDynamicLevel;
    }
    ArticulationPattern pattern;
    // The segment is keyed at 0, which is why every pattern holds exactly one segment.
    pattern.mutableData().emplace(static_cast<percentage_t>(0), segment);
    return pattern;
}

// Makes a new profile on each call with 25 entries; an articulation type not listed here has no
// pattern in the map.
inline orva::mpe::ArticulationsProfilePtr makeTestProfile()
{
    using namespace orva::mpe;
    auto profile = std::make_shared<ArticulationsProfile>();
    auto& p = profile->patterns.mutableData();
    p[ArticulationType::Standard] = makeTestPattern(HUNDRED_PERCENT);
    // Staccato differs only in its duration factor of 5000; its offset, dynamics and pitch are the
    // defaults.
    p[ArticulationType::Staccato] = makeTestPattern(5000);
    // Accent keeps the full length and raises only the middle dynamic point to 5500.
    p[ArticulationType::Accent] = makeTestPattern(HUNDRED_PERCENT, 0, 5500);
    p[ArticulationType::Tenuto] = makeTestPattern(HUNDRED_PERCENT);
    p[ArticulationType::Legato] = makeTestPattern(HUNDRED_PERCENT);
    p[ArticulationType::Trill] = makeTestPattern(HUNDRED_PERCENT);
    p[ArticulationType::Mordent] = makeTestPattern(HUNDRED_PERCENT);
    p[ArticulationType::Tremolo8th] = makeTestPattern(HUNDRED_PERCENT);
    p[ArticulationType::Tremolo16th] = makeTestPattern(HUNDRED_PERCENT);
    p[ArticulationType::Tremolo32nd] = makeTestPattern(HUNDRED_PERCENT);
    p[ArticulationType::Tremolo64th] = makeTestPattern(HUNDRED_PERCENT);
    p[ArticulationType::TremoloBuzz] = makeTestPattern(HUNDRED_PERCENT);
    p[ArticulationType::Arpeggio] = makeTestPattern(HUNDRED_PERCENT);
    p[ArticulationType::ArpeggioUp] = makeTestPattern(HUNDRED_PERCENT);
    p[ArticulationType::ArpeggioDown] = makeTestPattern(HUNDRED_PERCENT);
    p[ArticulationType::Acciaccatura] = makeTestPattern(HUNDRED_PERCENT);
    p[ArticulationType::PreAppoggiatura] = makeTestPattern(HUNDRED_PERCENT);
    p[ArticulationType::PostAppoggiatura] = makeTestPattern(HUNDRED_PERCENT);
    p[ArticulationType::DiscreteGlissando] = makeTestPattern(HUNDRED_PERCENT);
    // Only the continuous glissando gets a rising pitch curve, with a peak of 100.
    p[ArticulationType::ContinuousGlissando] = makeTestPattern(HUNDRED_PERCENT, 0, kNaturalDynamicLevel, 100);
    p[ArticulationType::GuitarBend] = makeTestPattern(HUNDRED_PERCENT);
    p[ArticulationType::LetRing] = makeTestPattern(HUNDRED_PERCENT);
    p[ArticulationType::LaissezVibrer] = makeTestPattern(HUNDRED_PERCENT);
    p[ArticulationType::GhostNote] = makeTestPattern(HUNDRED_PERCENT);
    p[ArticulationType::Breath] = makeTestPattern(HUNDRED_PERCENT);
    return profile;
}

//! The same profile for every sound category.
class TestArticulationProfilesRepository : public orva::mpe::IArticulationProfilesRepository
{
public:
    // The profile is built once, so every lookup returns the same shared pointer and tests can
    // compare identity through profile().
    TestArticulationProfilesRepository()
        : m_profile(makeTestProfile()) {}

    orva::mpe::ArticulationsProfilePtr profileForCategory(orva::mpe::SoundCategory) const override
    {
        // m_calls is mutable so that this const override can still count lookups for calls().
        ++m_calls;
        return m_profile;
    }

    const orva::mpe::ArticulationsProfilePtr& profile() const { return m_profile; }
    int calls() const { return m_calls; }

private:
    orva::mpe::ArticulationsProfilePtr m_profile;
    mutable int m_calls = 0;
};

//! A context of its own with the test repository registered (owned by the container).
inline ivra::modularity::ContextPtr makeContextWithTestRepository(TestArticulationProfilesRepository** repository
                                                                      = nullptr)
{
    // Ids start at 61001 and go up by one per call. The other helper's separate counter starts
    // from 62000, so the two never hand out the same id within a run of up to 1000 calls.
    static int s_nextContextId = 61000;
    auto ctx = std::make_shared<ivra::modularity::Context>();
    ctx->id = ++s_nextContextId;
    // The container owns this object, so a caller that receives it through repository must not
    // delete it.
    auto* repo = new TestArticulationProfilesRepository();
    ivra::modularity::ioc(ctx)->registerExport<orva::mpe::IArticulationProfilesRepository>("playback_tests", repo);
    // A null out-parameter only skips handing the pointer back; the registration still happens.
    if (repository) {
        *repository = repo;
    }
    return ctx;
}

//! A context of its own where nothing is registered: the preview's road.
inline ivra::modularity::ContextPtr makeContextWithoutRepository()
{
    // Same id scheme as above, from 62001 upwards, but the container is left empty.
    static int s_nextContextId = 62000;
    auto ctx = std::make_shared<ivra::modularity::Context>();
    ctx->id = ++s_nextContextId;
    return ctx;
}
}
