/*
 * Builds the shared base of measure-number texts, marking each as an on-staff item both when
 * created and when copied.
 */
#include "measurenumberbase.h"
#include "measure.h"

using namespace tes::engraving;

MeasureNumberBase::MeasureNumberBase(const ElementType& type, Measure* parent, TextStyleType tid)
    : TextBase(type, parent, tid, ElementFlag::ON_STAFF)
{
}

MeasureNumberBase::MeasureNumberBase(const MeasureNumberBase& other)
    : TextBase(other)
{
    setFlag(ElementFlag::ON_STAFF, true);
}
