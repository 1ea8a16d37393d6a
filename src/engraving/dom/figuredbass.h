#pragma once

#include <array>
#include <vector>

#include "engraving/types/fraction.h"

#include "figuredbassitem.h"
#include "textbase.h"

namespace tes::engraving {
class Segment;
class XmlReader;

//! A font for figured-bass lines: its characters for modifiers, parentheses and digits.
struct FiguredBassFont {
    orva::String family;
    orva::String displayName;
    double defaultPitch = 0.0;
    double defaultLineHeight = 0.0;
    std::array<char16_t, 9> displayAccidental {};
    std::array<char16_t, 5> displayParenthesis {};
    //! [style: modern, historic][digit][form: simple, crossed, backslashed, slashed]
    char16_t displayDigit[2][10][4] {};

    bool read(XmlReader& e);
};

//! Figured bass: the figures under a bass note that say which chord to play above it.
class FiguredBass : public TextBase
{
    OBJECT_ALLOCATOR(engraving, FiguredBass)

public:
    static constexpr const char* kFontsFile = ":/fonts/fonts_figuredbass.xml";

    explicit FiguredBass(Segment* parent);
    FiguredBass(const FiguredBass& other);
    FiguredBass& operator=(const FiguredBass&) = delete;
    ~FiguredBass() override;

    FiguredBass* clone() const override;

    class LayoutData : public TextBase::LayoutData
    {
    public:
        std::vector<double> lineLengths;
        double printedLineLength = 0.0;
    };
    // Layout data of its own class, so layout may read it as such
    EngravingItem::LayoutData* createLayoutData() const override { return new LayoutData(); }
    const LayoutData* ldata() const { return static_cast<const LayoutData*>(ldataInternal()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(mutldataInternal()); }

    // The parsed lines
    const std::vector<FiguredBassItem*>& items() const { return m_items; }
    void appendItem(FiguredBassItem* item) { m_items.push_back(item); }
    //! Deletes the items of this figured bass and of the linked copies that share its text.
    void clearItems();
    //! Adds the item here and a linked copy to every linked figured bass that shares the text.
    void addItemToLinked(FiguredBassItem* item);
    //! Splits the text into lines and parses them into items; normalises the text when all parse.
    void regenerateText();

    bool onNote() const { return m_onNote; }
    void setOnNote(bool v) { m_onNote = v; }
    const Fraction& ticks() const { return m_ticks; }
    void setTicks(const Fraction& v) { m_ticks = v; }

    FiguredBass* nextFiguredBass() const;
    double additionalContLineX(double pagePosY) const;
    ParenthesesMode parenthesesMode() const;

    void setSelected(bool f) override;
    void setVisible(bool f) override;
    bool isEditAllowed(EditData&) const override;
    void startEdit(EditData&) override;
    void endEdit(EditData&) override;

    PropertyValue getProperty(Pid propertyId) const override;
    bool setProperty(Pid propertyId, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid) const override;
    Sid getPropertyStyle(Pid) const override;

    //! Finds the figured bass of the segment's staff, or makes one (not yet added to the score).
    static FiguredBass* addFiguredBassToSegment(Segment* seg, track_idx_t track, const Fraction& extTicks, bool* isNew);

    // The figured-bass fonts
    static std::vector<FiguredBassFont>& FBFonts();
    //! Reads a fonts file; an empty path reads the built-in one in place of the list.
    static bool readConfigFile(const orva::String& fileName);
    static orva::StringList fontNames();
    static bool fontData(int nIdx, orva::String* pFamily, orva::String* pDisplayName, double* pSize, double* pLineHeight);

private:
    std::vector<FiguredBassItem*> m_items;
    bool m_onNote = true;
    Fraction m_ticks = Fraction(0, 1);
};
}
