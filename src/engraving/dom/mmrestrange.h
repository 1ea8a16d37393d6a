#pragma once

#include "measurenumberbase.h"

namespace tes::engraving {
class Measure;

//! The measure range printed over a multimeasure rest, such as "[12-18]".
class MMRestRange : public MeasureNumberBase
{
    OBJECT_ALLOCATOR(engraving, MMRestRange)

public:
    explicit MMRestRange(Measure* parent);
    MMRestRange(const MMRestRange& other);
    MMRestRange& operator=(const MMRestRange&) = delete;

    MMRestRange* clone() const override;

    //! 0 square brackets, 1 parentheses, any other value none.
    int bracketType() const { return m_bracketType; }

    PropertyValue getProperty(Pid id) const override;
    //! A new bracket type marks the lines stale; the measure layout sets the text again.
    bool setProperty(Pid id, const PropertyValue& v) override;
    //! Stores the text within the brackets of the bracket type.
    void setXmlText(const orva::String& s) override;
    using TextBase::setXmlText;

private:
    int m_bracketType = 0;
};
}
