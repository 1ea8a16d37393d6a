#pragma once

#include <array>
#include <cstddef>

#include "engraving/types/types.h"

namespace tes::engraving {
class MStyle;

inline constexpr size_t kTotElementTypes = static_cast<size_t>(ElementType::MAXTYPE);

//! The minimum horizontal gap between two neighbouring items by their types, in
//! layout units: one cell for every ordered pair (left type, right type). A score
//! owns one, rebuilt from its style whenever the style or the spatium changes;
//! horizontal spacing reads it. Fixed-size storage: rebuilding and reading
//! allocate nothing.
class PaddingTable
{
public:
    //! Sets every cell to padding, which becomes the minimum padding.
    void initPaddingTable(double padding);

    //! Rebuilds every cell from the style; nothing survives from an earlier build.
    void createTable(const MStyle& style);

    //! The gap when an item of type left stands to the left of one of type right.
    //! A type outside the table is a caller error: it is reported as a failed
    //! assertion and the minimum padding is returned.
    double padding(ElementType left, ElementType right) const;

    //! The padding of every pair that no rule names: a tenth of the spatium.
    double minPadding() const { return m_minPadding; }

private:
    using Row = std::array<double, kTotElementTypes>;

    std::array<Row, kTotElementTypes> m_cells {};
    double m_minPadding = 0.0;
};
}
