#pragma once

#include "rest.h"

namespace tes::engraving {
class Segment;

//! A measure-repeat sign: repeat the previous one, two or four measures.
class MeasureRepeat : public Rest
{
    OBJECT_ALLOCATOR(engraving, MeasureRepeat)

public:
    explicit MeasureRepeat(Segment* parent);
    MeasureRepeat(const MeasureRepeat& other);
    MeasureRepeat& operator=(const MeasureRepeat&) = delete;

    MeasureRepeat* clone() const override;

    //! How many measures the group repeats.
    int numMeasures() const { return m_numMeasures; }
    void setNumMeasures(int n) { m_numMeasures = n; }

private:
    int m_numMeasures = 1;
};
}
