#pragma once

// The frame of the articulation parsers: each finds the articulations of one kind of item
// and adds them to a map. A type already in the map keeps its first meta.

#include <array>

#include "global/log.h"

#include "../renderingcontext.h"

namespace tes::engraving {
class EngravingItem;

//! A few articulation types, each at most once, in insertion order.
class ArticulationTypeSet
{
public:
    ArticulationTypeSet() = default;
    ArticulationTypeSet(std::initializer_list<orva::mpe::ArticulationType> types)
    {
        for (orva::mpe::ArticulationType t : types) {
            insert(t);
        }
    }

    void insert(orva::mpe::ArticulationType type)
    {
        if (contains(type) || m_size == m_types.size()) {
            return;
        }
        m_types[m_size++] = type;
    }

    bool contains(orva::mpe::ArticulationType type) const
    {
        for (size_t i = 0; i < m_size; ++i) {
            if (m_types[i] == type) {
                return true;
            }
        }
        return false;
    }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const orva::mpe::ArticulationType* begin() const { return m_types.data(); }
    const orva::mpe::ArticulationType* end() const { return m_types.data() + m_size; }

private:
    std::array<orva::mpe::ArticulationType, 4> m_types {};
    size_t m_size = 0;
};

template<typename T>
class MetaParserBase
{
public:
    static void parse(const EngravingItem* item, const RenderingContext& ctx, orva::mpe::ArticulationMap& result)
    {
        ON_ASSERT_FAILED(item) {
            return;
        }
        T::doParse(item, ctx, result);
    }

    //! Adds the articulation over its whole range, unless its type is in the map already.
    static void appendArticulationData(orva::mpe::ArticulationMeta&& meta, orva::mpe::ArticulationMap& result)
    {
        if (result.contains(meta.type)) {
            return;
        }
        const orva::mpe::ArticulationType type = meta.type;
        result.emplace(type, orva::mpe::ArticulationAppliedData(std::move(meta), 0, orva::mpe::HUNDRED_PERCENT));
    }

    //! Adds the type with the profile's own pattern (no fallback) over the span; a type
    //! without a pattern is left out.
    static void appendArticulation(orva::mpe::ArticulationType type, orva::mpe::timestamp_t timestamp,
                                   orva::mpe::duration_t duration, const RenderingContext& ctx,
                                   orva::mpe::ArticulationMap& result)
    {
        if (type == orva::mpe::ArticulationType::Undefined || !ctx.profile || result.contains(type)) {
            return;
        }
        const orva::mpe::ArticulationPattern& pattern = ctx.profile->pattern(type);
        if (pattern.empty()) {
            return;
        }
        orva::mpe::ArticulationMeta meta;
        meta.type = type;
        meta.pattern = pattern;
        meta.timestamp = timestamp;
        meta.overallDuration = duration;
        appendArticulationData(std::move(meta), result);
    }

    //! The same over the chord's own span.
    static void appendArticulation(orva::mpe::ArticulationType type, const RenderingContext& ctx,
                                   orva::mpe::ArticulationMap& result)
    {
        appendArticulation(type, ctx.nominalTimestamp, ctx.nominalDuration, ctx, result);
    }
};
}
