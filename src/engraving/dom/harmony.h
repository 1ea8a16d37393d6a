/*
 * Declares the chord-symbol item and the pieces that support it. HarmonyInfo holds one chord: its
 * id, its root and bass tpc, its text name and a parsed form that is built on demand. Harmony is a
 * TextBase item that keeps an ordered list of these infos, and its rootTpc(), bassTpc() and id()
 * read only the first info. Layout breaks a symbol into HarmonyRenderItem objects, either
 * TextSegment runs or ChordSymbolParen parentheses, and stores them in Harmony's LayoutData.
 * Harmony also keeps a degree list, a RealizedHarmony and its own font family, size and style
 * overrides.
 */
#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "draw/types/font.h"

#include "hchord.h"
#include "pitchspelling.h"
#include "parsedchord.h"
#include "realizedharmony.h"
#include "textbase.h"

namespace tes::engraving {
class ChordDescription;
class ChordList;
class FretDiagram;
class Parenthesis;
class Segment;

// The underlying value is what subtype() reports, so reordering these enumerators changes the
// subtype numbers.
enum class HarmonyType : uint8_t {
    STANDARD = 0,
    ROMAN,
    NASHVILLE,
};

//! One chord of a chord symbol: the matched description, root, bass and text.
class HarmonyInfo
{
public:
    // Only the score is set here: the id starts at -1, both tpcs at -9, and there is no parsed
    // chord until one is set or getParsedChord() builds it.
    explicit HarmonyInfo(Score* s)
        : m_score(s) {}
    HarmonyInfo(const HarmonyInfo& other);
    // Assignment is deleted, so a copy can only be made by construction through the copy
    // constructor above.
    HarmonyInfo& operator=(const HarmonyInfo&) = delete;

    int id() const { return m_id; }
    void setId(int v) { m_id = v; }
    int rootTpc() const { return m_rootTpc; }
    void setRootTpc(int v) { m_rootTpc = v; }
    int bassTpc() const { return m_bassTpc; }
    void setBassTpc(int v) { m_bassTpc = v; }
    const orva::String& textName() const { return m_textName; }
    void setTextName(const orva::String& s) { m_textName = s; }
    // Returns a non-owning pointer that is null until a parsed chord has been set or built, and it
    // dangles once setParsedChord() replaces the chord.
    ParsedChord* parsedChord() const { return m_parsedChord.get(); }
    void setParsedChord(std::unique_ptr<ParsedChord> pc) { m_parsedChord = std::move(pc); }
    Score* score() const { return m_score; }

    const ChordDescription* descr() const;
    const ChordDescription* descr(const orva::String& name, const ParsedChord* pc = nullptr) const;
    const ChordDescription* getDescription();
    const ChordDescription* getDescription(const orva::String& name, const ParsedChord* pc = nullptr);
    const ChordDescription* generateDescription();
    //! The parsed form, made on first use and kept.
    ParsedChord* getParsedChord();
    // Never parses anything. Before a parsed chord exists it reports false, even when the text has
    // modifiers.
    bool hasModifiers() const { return m_parsedChord && !m_parsedChord->modifiers().empty(); }

private:
    int m_id = -1;
    // -9 is the same value that Harmony::rootTpc() and bassTpc() return when there are no chords.
    int m_rootTpc = -9;
    int m_bassTpc = -9;
    orva::String m_textName;
    // The info owns its parsed chord, which is why a plain copy can't be made with the default
    // operations.
    std::unique_ptr<ParsedChord> m_parsedChord;
    Score* m_score = nullptr;
};

//! A piece of a chord symbol as layout draws it.
class HarmonyRenderItem
{
public:
    // Render items are held and deleted through base-class pointers (see renderItemList), so the
    // destructor must be virtual.
    virtual ~HarmonyRenderItem() = default;
    // The base item has no size and no padding. Each subclass overrides only the measures it
    // really has.
    virtual double height() const { return 0.0; }
    virtual orva::RectF boundingRect() const { return orva::RectF(); }
    virtual orva::RectF tightBoundingRect() const { return orva::RectF(); }
    virtual double leftPadding() const { return 0.0; }
    virtual double rightPadding() const { return 0.0; }
    virtual bool isParen() const { return false; }

    orva::PointF pos;
    // Defaults to true, so any item that does not opt out takes part in horizontal alignment.
    bool alignedHorizontally = true;

    // Layout: the alignment shift applied on top of pos when drawn
    orva::PointF offset;
};

//! A run of chord-symbol text in one font.
class TextSegment : public HarmonyRenderItem
{
public:
    TextSegment(const orva::String& text, const orva::draw::Font& font, double x, double y, bool hAlign = true);

    double width() const;
    // Uses the tight bounding box, so the height follows the glyphs actually drawn rather than the
    // font's full line height.
    double height() const override { return tightBoundingRect().height(); }
    double capHeight() const;
    orva::RectF boundingRect() const override;
    orva::RectF tightBoundingRect() const override;
    void setFont(const orva::draw::Font& f);

    const orva::String& text() const { return m_text; }
    const orva::draw::Font& font() const { return m_font; }

private:
    orva::draw::Font m_font;
    orva::String m_text;
};

//! A parenthesis drawn inside a chord symbol.
class ChordSymbolParen : public HarmonyRenderItem
{
public:
    // Stores the parenthesis pointer and which way it faces. The comment below says it is freed by
    // the layout that makes it.
    ChordSymbolParen(Parenthesis* p, bool left)
        : parenItem(p), leftFacing(left) {}
    bool isParen() const override { return true; }

    Parenthesis* parenItem = nullptr;
    bool leftFacing = true;

    // Layout: the layout that makes the parenthesis item frees it; vertical extent and right
    // edge of what the parenthesis encloses
    ~ChordSymbolParen() override;
    // Copying is deleted, which keeps two items from sharing one parenthesis pointer.
    ChordSymbolParen(const ChordSymbolParen&) = delete;
    ChordSymbolParen& operator=(const ChordSymbolParen&) = delete;
    // Top starts at the largest double and bottom and right at the lowest, so top is above bottom
    // and nothing counts as enclosed until real extents are taken in.
    double top = std::numeric_limits<double>::max();
    double bottom = std::numeric_limits<double>::lowest();
    double right = std::numeric_limits<double>::lowest();
};

//! A chord symbol over the staff, such as "Cmaj7" or a Roman numeral, naming the harmony.
class Harmony : public TextBase
{
    OBJECT_ALLOCATOR(engraving, Harmony)

public:
    explicit Harmony(Segment* parent);
    explicit Harmony(EngravingItem* parent);
    Harmony(const Harmony& other);
    Harmony& operator=(const Harmony&) = delete;
    ~Harmony() override;

    Harmony* clone() const override;

    class LayoutData : public TextBase::LayoutData
    {
    public:
        ~LayoutData() override;
        // Raw pointers to the render items. They are emptied through clearRenderItems() before
        // each rebuild.
        std::vector<HarmonyRenderItem*> renderItemList;
        double harmonyBaseline = 0.0;
        void clearRenderItems();

        // Layout: fonts of the chord list, polychord dividers and the applied vertical alignment
        std::vector<orva::draw::Font> fontList;
        std::vector<orva::LineF> polychordDividerLines;
        double harmonyHeight = 0.0;
        double renderOffsetY = 0.0;
    };
    // Returns Harmony's own LayoutData. The static_casts in ldata() and mutldata() depend on this,
    // so the two must stay in step.
    EngravingItem::LayoutData* createLayoutData() const override { return new LayoutData(); }
    const LayoutData* ldata() const { return static_cast<const LayoutData*>(ldataInternal()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(mutldataInternal()); }

    // Records
    const std::vector<HarmonyInfo*>& chords() const { return m_chords; }
    void setHarmony(const orva::String& s);
    std::vector<const ChordDescription*> parseHarmony(const orva::String& s, bool syntaxOnly);
    const ChordDescription* parseSingleHarmony(const orva::String& s, HarmonyInfo* info, bool syntaxOnly);
    orva::String harmonyName() const;
    orva::String displayText() const;
    void afterRead();

    // A polychord keeps several infos, but only the first one's root is reported. With no chords
    // the result is -9.
    int rootTpc() const { return m_chords.empty() ? -9 : m_chords.front()->rootTpc(); }
    int bassTpc() const { return m_chords.empty() ? -9 : m_chords.front()->bassTpc(); }
    // Returns -1 when there are no chords, the same as a fresh HarmonyInfo id.
    int id() const { return m_chords.empty() ? -1 : m_chords.front()->id(); }
    ParsedChord* parsedForm() const;
    bool isRealizable() const;
    bool hasModifiers() const;

    // Appends without checking for duplicates, and it keeps the order of the calls.
    void addDegree(const HDegree& d) { m_degreeList.push_back(d); }
    const std::vector<HDegree>& degreeList() const { return m_degreeList; }

    HarmonyType harmonyType() const { return m_harmonyType; }
    void setHarmonyType(HarmonyType t);
    bool isMisspelled() const { return m_isMisspelled; }
    bool play() const { return m_play; }
    bool doNotStackModifiers() const { return m_doNotStackModifiers; }
    NoteCaseType rootCase() const { return m_rootCase; }
    NoteCaseType bassCase() const { return m_bassCase; }
    double bassScale() const { return m_bassScale; }
    NoteCaseType rootRenderCase(const HarmonyInfo* info) const;
    NoteCaseType bassRenderCase() const;

    Segment* getParentSeg() const;
    FretDiagram* getParentFretDiagram() const;
    bool isInFretBox() const;
    // A chord symbol inside a fret box can neither be edited nor played. These two and
    // isInFretBox() must agree.
    bool isEditable() const override { return !isInFretBox(); }
    bool isPlayable() const override { return !isInFretBox(); }
    bool positionRelativeToNoteheadRest() const override;

    // Navigation and playback
    Harmony* findInSeg(Segment* seg) const;
    Harmony* findNext() const;
    Harmony* findPrev() const;
    Fraction ticksTillNext(int utick, bool stopAtMeasureEnd = false) const;
    const RealizedHarmony& getRealizedHarmony() const;
    RealizedHarmony& realizedHarmony() { return m_realizedHarmony; }

    // Editing
    bool isEditAllowed(EditData&) const override;
    bool edit(EditData&) override;
    void startEdit(EditData&) override;
    void endEdit(EditData&) override;
    void setColor(const orva::Color& c) override;
    orva::Color curColor(bool isVisible, orva::Color normalColor, const PaintOptions& opt) const override;
    bool acceptDrop(EditData&) const override;
    EngravingItem* drop(EditData&) override;

    orva::TranslatableString typeUserName() const override;
    orva::String accessibleInfo() const override;
    orva::String screenReaderInfo() const override;
    orva::String generateScreenReaderInfo() const;

    PropertyValue getProperty(Pid propertyId) const override;
    bool setProperty(Pid propertyId, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;
    Sid getPropertyStyle(Pid) const override;
    void undoChangeProperty(Pid id, const PropertyValue& v, PropertyFlags ps) override;
    using TextBase::undoChangeProperty;
    double baseLine() const override;
    int subtype() const override { return static_cast<int>(m_harmonyType); }

    FontStyle fontStyle() const override { return static_cast<FontStyle>(m_fontStyle); }
    orva::String family() const override { return m_fontFamily; }
    double size() const override { return m_fontSize; }
    // The style is stored narrowed to int8_t, and fontStyle() casts it back.
    void setFontStyle(const FontStyle& val) override { m_fontStyle = static_cast<int8_t>(val); }
    void setFamily(const orva::String& val) override { m_fontFamily = val; }
    void setSize(double val) override { m_fontSize = val; }

    // Reading: the chords of a stored chord symbol, in file order (taken over), and the two cases.
    void appendChord(HarmonyInfo* info) { m_chords.push_back(info); }
    void setRootCase(NoteCaseType c) { m_rootCase = c; }
    void setBassCase(NoteCaseType c) { m_bassCase = c; }

private:
    void deleteChords();
    Key keyAtTick() const;
    void layoutAsPlainText();

    // Owned by the Harmony, per the comment on appendChord.
    std::vector<HarmonyInfo*> m_chords;
    bool m_isMisspelled = false;
    HarmonyType m_harmonyType = HarmonyType::STANDARD;
    // Mutable, so it can be updated from const members such as getRealizedHarmony().
    mutable RealizedHarmony m_realizedHarmony;
    std::vector<HDegree> m_degreeList;
    bool m_play = true;
    bool m_doNotStackModifiers = false;
    NoteCaseType m_rootCase = NoteCaseType::CAPITAL;
    NoteCaseType m_bassCase = NoteCaseType::CAPITAL;
    double m_bassScale = 1.0;
    // The defaults are a size of 10 and style 0, and the family stays empty until setFamily() is
    // called.
    double m_fontSize = 10.0;
    orva::String m_fontFamily;
    int8_t m_fontStyle = 0;
};
}
