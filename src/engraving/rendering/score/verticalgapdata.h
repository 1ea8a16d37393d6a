#pragma once

// The gaps above the visible staves of a page while vertical spread hands out the
// page's free height: how far each gap may grow and how fast.

#include <vector>

namespace tes::engraving {
class MStyle;
class Spacer;
class Staff;
class SysStaff;
class System;
}

namespace tes::engraving::rendering::score {
class VerticalGapData
{
public:
    //! A gap above a staff (staff and sysStaff set) or above a frame system (both null).
    VerticalGapData(const MStyle* style, bool first, System* sys, Staff* st, SysStaff* sst, Spacer* nextSpacer,
                    double y);

    void addSpaceBetweenSections();
    void addSpaceAroundVBox(bool above);
    void addSpaceAroundNormalBracket();
    void addSpaceAroundCurlyBracket();
    void insideCurlyBracket();

    double factor() const { return m_factor; }
    //! The current gap in normalised units, what was added included.
    double spacing() const { return m_normalisedSpacing + m_addedNormalisedSpace; }
    double actualAddedSpace() const { return m_addedNormalisedSpace * m_factor; }
    double normalisedSpacing() const { return m_normalisedSpacing; }
    double maxActualSpacing() const { return m_maxActualSpacing; }
    double addedNormalisedSpace() const { return m_addedNormalisedSpace; }
    double fillSpacing() const { return m_fillSpacing; }
    bool isFixedSpacer() const { return m_fixedSpacer; }
    void setNormalisedSpacing(double newNormalisedSpacing);
    bool isFixedHeight() const;

    //! Raises the gap by up to step (normalised); the step taken.
    double addSpacing(double step);
    //! Adds a fill step, at most maxFill normalised in total; the step taken.
    double addFillSpacing(double step, double maxFill);
    void undoLastAddSpacing();

    System* system = nullptr;
    SysStaff* sysStaff = nullptr;
    Staff* staff = nullptr;

private:
    void updateFactor(double factor);

    const MStyle* m_style = nullptr;
    bool m_fixedHeight = false;
    bool m_fixedSpacer = false;
    double m_factor = 1.0;
    double m_normalisedSpacing = 0.0;
    double m_maxActualSpacing = 0.0;
    double m_addedNormalisedSpace = 0.0;
    double m_fillSpacing = 0.0;
    double m_lastStep = 0.0;
};

//! The gaps of one page, top to bottom; owns its records.
class VerticalGapDataList : public std::vector<VerticalGapData*>
{
public:
    VerticalGapDataList() = default;
    VerticalGapDataList(const VerticalGapDataList&) = delete;
    VerticalGapDataList& operator=(const VerticalGapDataList&) = delete;
    ~VerticalGapDataList() { deleteAll(); }

    void deleteAll();
    //! Sum of the factors of the gaps that may still grow.
    double sumStretchFactor() const;
    //! The smallest level above limit (compared by whole layout units) among gaps that
    //! may still grow; 0 when there is none.
    double smallest(double limit = -1.0) const;
};
}
