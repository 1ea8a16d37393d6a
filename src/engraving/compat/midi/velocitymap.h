#pragma once

// Velocity over time for one track: dynamics and hairpins keyed by tick, repaired where they
// collide, then queried by interpolating inside hairpins.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engraving/types/fraction.h"
#include "engraving/types/types.h"

namespace tes::engraving {
enum class VelocityEventType : uint8_t {
    DYNAMIC = 0,
    HAIRPIN = 1,
    NONE = 2,
};

enum class ChangeDirection : uint8_t {
    INCREASING = 0,
    DECREASING = 1,
};

struct VelocityEvent {
    int32_t value = 0;     // a dynamic's velocity; a hairpin's signed change (0: the next dynamic decides)
    VelocityEventType type = VelocityEventType::NONE;
    Fraction length = Fraction(0, 1);
    ChangeMethod method = ChangeMethod::NORMAL;
    ChangeDirection direction = ChangeDirection::INCREASING;
    int32_t cachedStart = -1;
    int32_t cachedEnd = -1;

    //! The caches are not compared.
    bool operator==(const VelocityEvent& other) const;
};

//! Events with equal ticks keep their insertion order. Build with addDynamic and addHairpin, prepare
//! once with setup (or its five steps in order), then query.
class VelocityMap : public std::multimap<Fraction, VelocityEvent>
{
public:
    void addDynamic(const Fraction& tick, int value);
    //! The change keeps its magnitude and is negative for a decreasing hairpin.
    void addHairpin(const Fraction& start, const Fraction& end, int change, ChangeMethod method,
                    ChangeDirection direction);

    void setup();

    //! Hairpins of one tick run one after another, shortest first.
    void sortHairpins();
    //! A hairpin inside the previous one goes; one that starts inside it and ends later starts at its end.
    void resolveHairpinCollisions();
    //! A hairpin ends at a dynamic that comes before its end.
    void resolveDynamicInsideHairpinCollisions();
    //! A hairpin without a change gets an end dynamic (16 from its start) or a change that
    //! follows its direction.
    void addMissingDynamicsAfterHairpins();
    //! Each hairpin's start and end velocity.
    void fillHairpinsCache();

    //! 80 before the first event.
    int val(const Fraction& tick) const;
    //! The ticks at which the velocity changes inside [from, to], (from, from) first.
    std::vector<std::pair<Fraction, Fraction> > changesInRange(const Fraction& from, const Fraction& to) const;
    bool dynamicExistsOnTick(const Fraction& tick) const;
    //! The first dynamic at the tick, else at the last tick before it; an event of type NONE when neither.
    VelocityEvent dynamicEventForTick(const Fraction& tick) const;

private:
    static int interpolate(const Fraction& hairpinTick, const VelocityEvent& hairpin, const Fraction& tick);
};
}
