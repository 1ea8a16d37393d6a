#pragma once

#include <deque>
#include <vector>

#include "global/types/color.h"
#include "global/types/geometry.h"
#include "global/types/string.h"

#include "draw/types/font.h"
#include "draw/types/fontmetrics.h"

#include "engravingitem.h"
#include "textblock.h"
#include "textcursor.h"
#include "textfragment.h"

namespace tes::engraving {
class TextEditData;

//! What TextBase::select() selects.
enum class SelectTextType : uint8_t {
    Word = 0,
    All = 1,
};

//! The writer's record of the open markup tags, so that one tag can be closed while
//! the tags opened after it stay open.
class XmlNesting : public std::deque<orva::String>
{
public:
    explicit XmlNesting(orva::String* s)
        : m_s(s) {}

    void pushToken(const orva::String& t);
    void pushB() { pushToken(u"b"); }
    void pushI() { pushToken(u"i"); }
    void pushU() { pushToken(u"u"); }
    void pushS() { pushToken(u"s"); }

    //! Closes the innermost tag; empty when none is open.
    orva::String popToken();
    //! Closes the named tag and reopens those above it; nothing when it is not open.
    void popToken(const orva::String& t);
    void popB() { popToken(u"b"); }
    void popI() { popToken(u"i"); }
    void popU() { popToken(u"u"); }
    void popS() { popToken(u"s"); }

private:
    orva::String* m_s = nullptr;
};

//! The base of all texts of a score: styled, formatted text with its frame.
class TextBase : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, TextBase)

public:
    //! The laid-out lines of the text and its frame.
    class LayoutData : public EngravingItem::LayoutData
    {
    public:
        std::vector<TextBlock> blocks;
        //! The lines must be rebuilt from the markup before use.
        bool layoutInvalid = true;
        orva::RectF frame;
        // Text layout: one rectangle per character, where bar lines are masked behind the text
        Shape highResShape;

        size_t rows() const { return blocks.size(); }
        const TextBlock& textBlock(size_t i) const { return blocks.at(i); }
        TextBlock& textBlock(size_t i) { return blocks.at(i); }
    };

    static constexpr double UNDEFINED_FONT_SIZE = -1.0;
    static const orva::String UNDEFINED_FONT_FAMILY;

    TextBase(const ElementType& type, EngravingItem* parent, TextStyleType tid, ElementFlags f = 0);
    TextBase(const ElementType& type, EngravingItem* parent = nullptr, ElementFlags f = 0);
    TextBase(const TextBase& other);
    ~TextBase() override;
    TextBase& operator=(const TextBase&) = delete;

    const LayoutData* ldata() const { return static_cast<const LayoutData*>(ldataInternal()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(mutldataInternal()); }
    EngravingItem::LayoutData* createLayoutData() const override;

    // The text style
    TextStyleType textStyleType() const { return m_textStyleType; }
    void setTextStyleType(TextStyleType t) { m_textStyleType = t; }
    void initTextStyleType(TextStyleType tid);
    void initTextStyleType(TextStyleType tid, bool preserveDifferent);
    int subtype() const override { return int(m_textStyleType); }
    orva::TranslatableString subtypeUserName() const override;

    // Markup
    //! The markup, regenerated from the lines when editing changed them.
    orva::String xmlText() const;
    virtual void setXmlText(const orva::String& s);
    void setXmlText(const char16_t* s) { setXmlText(orva::String(s)); }
    //! The markup is out of date: it is regenerated from the lines on the next read.
    void setTextInvalid() { m_textInvalid = true; }
    bool isTextInvalid() const { return m_textInvalid; }
    void checkCustomFormatting(const orva::String& s);
    bool hasCustomFormatting() const;
    void resetFormatting();
    orva::String plainText() const;
    std::vector<TextFragment> fragmentList() const;
    //! The most fragments (runs of one format) the markup of a text makes: past them the text
    //! goes on in the format of its last fragment, so that a text of many formatting changes
    //! costs no more to lay out and draw than a long plain one.
    static constexpr size_t kMaxFragments = 4096;

    void createBlocks() const;
    void createBlocks(LayoutData* ldata) const;
    orva::String genText(const LayoutData* ldata) const;
    void genText();
    orva::String stripText(bool removeStyle, bool removeSize, bool removeFace) const;
    bool prepareFormat(const orva::String& token, CharFormat& format) const;
    void prepareFormat(const orva::String& token, TextCursor& cursor) const;
    //! Inserts one character while the markup is turned into lines.
    void insert(TextCursor* cursor, char32_t code, LayoutData* ldata) const;

    static orva::String escape(const orva::String& s);
    //! The text with "&lt;", "&gt;", "&amp;", "&apos;" and "&quot;" turned back into characters.
    static orva::String unEscape(orva::String s);
    //! Escapes every "&" and "<" that starts no entity or known tag, then checks that the
    //! result reads as markup. On success the text becomes the result; on failure it is
    //! left as it was and the answer is false.
    static bool validateText(orva::String& s);
    static orva::String getHtmlStartTag(double size, double& curSize, const orva::String& family, orva::String& curFamily,
                                        FontStyle style, VerticalAlignment vAlign);
    static orva::String getHtmlEndTag(FontStyle style, VerticalAlignment vAlign);

    static bool isSorted(size_t r1, size_t c1, size_t r2, size_t c2);
    static void swap(size_t& r1, size_t& c1, size_t& r2, size_t& c2);
    static void sort(size_t& r1, size_t& c1, size_t& r2, size_t& c2);

    // The current character format (kept by the cursor)
    virtual FontStyle fontStyle() const;
    virtual orva::String family() const;
    virtual double size() const;
    virtual void setFontStyle(const FontStyle& val);
    virtual void setFamily(const orva::String& val);
    virtual void setSize(double val);

    TextCursor* cursor() const { return m_cursor; }
    void selectAll(TextCursor* cursor);
    void select(EditData& ed, SelectTextType type);
    TextCursor* cursorFromEditData(const EditData& ed);
    bool hasSymbolScale() const;

    // Fields
    bool textLinkedToMaster() const { return m_textLinkedToMaster; }
    void setTextLinkedToMaster(bool v) { m_textLinkedToMaster = v; }
    bool widthFromParent() const { return m_widthFromParent; }
    void setWidthFromParent(bool v) { m_widthFromParent = v; }
    Align align() const { return m_align; }
    void setAlign(Align a) { m_align = a; }
    AlignH position() const { return m_position; }
    void setPosition(AlignH p) { m_position = p; }
    int frameType() const { return m_frameType; }
    void setFrameType(int v) { m_frameType = v; }
    bool hasFrame() const { return m_frameType != 0; }
    bool square() const { return m_frameType == 1; }
    bool circle() const { return m_frameType == 2; }
    double textLineSpacing() const { return m_textLineSpacing; }
    void setTextLineSpacing(double v) { m_textLineSpacing = v; }
    orva::Color bgColor() const { return m_bgColor; }
    void setBgColor(const orva::Color& c) { m_bgColor = c; }
    orva::Color frameColor() const { return m_frameColor; }
    void setFrameColor(const orva::Color& c) { m_frameColor = c; }
    Spatium frameWidth() const { return m_frameWidth; }
    void setFrameWidth(Spatium v) { m_frameWidth = v; }
    Spatium paddingWidth() const { return m_paddingWidth; }
    void setPaddingWidth(Spatium v) { m_paddingWidth = v; }
    Spatium frameRound() const { return m_frameRound; }
    void setFrameRound(Spatium v) { m_frameRound = v; }
    int hexState() const { return m_hexState; }
    void setHexState(int v) { m_hexState = v; }
    double musicSymbolSize() const { return m_musicSymbolSize; }
    void setMusicSymbolSize(double v) { m_musicSymbolSize = v; }
    double musicalSymbolsScale() const { return m_musicalSymbolsScale; }
    void setMusicalSymbolsScale(double v) { m_musicalSymbolsScale = v; }
    VoiceAssignment voiceAssignment() const { return m_voiceAssignment; }
    void setVoiceAssignment(VoiceAssignment v) { m_voiceAssignment = v; }
    DirectionV direction() const { return m_direction; }
    void setDirection(DirectionV v) { m_direction = v; }
    AutoOnOff centerBetweenStaves() const { return m_centerBetweenStaves; }
    void setCenterBetweenStaves(AutoOnOff v) { m_centerBetweenStaves = v; }
    bool anchorToEndOfPrevious() const { return m_anchorToEndOfPrevious; }
    void setAnchorToEndOfPrevious(bool v) { m_anchorToEndOfPrevious = v; }

    // Fonts, metrics and frame
    orva::draw::Font font() const;
    orva::draw::FontMetrics fontMetrics() const;
    double lineSpacing() const;
    double lineHeight() const;
    double baseLine() const override;
    orva::Color textColor(const PaintOptions& opt) const;
    void layoutFrame(LayoutData* ldata) const;
    void layoutFrame();
    orva::RectF pageRectangle() const;
    std::vector<orva::LineF> dragAnchorLines() const override;
    //! Lays this text out at once through the score's renderer; without one the
    //! lines are at least built from the markup.
    void layoutText1(bool base = false);

    // Properties
    PropertyValue getProperty(Pid propertyId) const override;
    bool setProperty(Pid propertyId, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;
    void initElementStyle(const ElementStyle* ss) override;
    Sid getPropertyStyle(Pid) const override;
    void styleChanged() override;
    void undoChangeProperty(Pid id, const PropertyValue& v, PropertyFlags ps) override;
    using EngravingObject::undoChangeProperty;
    int getPropertyFlagsIdx(Pid id) const override;
    PropertyFlags* propertyFlagsList() const override { return const_cast<PropertyFlags*>(m_propertyFlags.data()); }
    PropertyFlags propertyFlags(Pid id) const override;
    void setPropertyFlags(Pid id, PropertyFlags f) override;
    //! The style value of a property: the score's style, or the default style
    //! for an item without a score.
    PropertyValue textStyleValue(Pid pid, Sid sid) const;
    Sid offsetSid() const;
    bool isPropertyLinkedToMaster(Pid id) const override;
    bool isUnlinkedFromMaster() const override;
    bool allowTimeAnchor() const override;
    //! Whether the placement is taken relative to the note head or rest of its chord.
    virtual bool positionRelativeToNoteheadRest() const { return true; }

    // Accessibility
    orva::String accessibleInfo() const override;
    orva::String screenReaderInfo() const override;
    void notifyAboutTextCursorChanged();
    void notifyAboutTextInserted(int startPosition, int endPosition, const orva::String& text);
    void notifyAboutTextRemoved(int startPosition, int endPosition, const orva::String& text);

    // Editing
    orva::RectF drag(EditData&) override;
    void endDrag(EditData&) override;
    void startEdit(EditData&) override;
    bool isEditAllowed(EditData&) const override;
    bool edit(EditData&) override;
    void endEdit(EditData&) override;
    void editCut(EditData&) override;
    void editCopy(EditData&) override;
    bool acceptDrop(EditData&) const override;
    EngravingItem* drop(EditData&) override;
    virtual void paste(EditData& ed, const orva::String& txt);
    virtual bool deleteSelectedText(EditData& ed);
    void insertText(EditData& ed, const orva::String& s);
    bool mousePress(EditData& ed);
    void dragTo(EditData& ed);
    bool nudge(const EditData& ed);
    bool isTextualEditAllowed(EditData& ed) const;
    //! Called when an edit of the text ends with a changed text.
    virtual void commitText();

protected:
    std::shared_ptr<AccessibleItem> createAccessible() override;
    void insertSym(EditData& ed, SymId id);

private:
    void initFields();
    bool isLineSegmentParent() const;

    bool m_textLinkedToMaster = true;
    bool m_widthFromParent = false;
    Align m_align;
    AlignH m_position = AlignH::LEFT;
    int m_frameType = 0;
    double m_textLineSpacing = 1.0;
    orva::Color m_bgColor = orva::Color::transparent;
    orva::Color m_frameColor = orva::Color::BLACK;
    Spatium m_frameWidth = Spatium(0.1);
    Spatium m_paddingWidth = Spatium(0.2);
    Spatium m_frameRound = Spatium(0.0);
    mutable orva::String m_text;
    mutable bool m_textInvalid = true;
    TextStyleType m_textStyleType = TextStyleType::DEFAULT;
    int m_hexState = -1;
    double m_musicSymbolSize = 18.0;
    double m_musicalSymbolsScale = 1.0;
    TextCursor* m_cursor = nullptr;
    VoiceAssignment m_voiceAssignment = VoiceAssignment::ALL_VOICE_IN_INSTRUMENT;
    DirectionV m_direction = DirectionV::AUTO;
    AutoOnOff m_centerBetweenStaves = AutoOnOff::AUTO;
    bool m_anchorToEndOfPrevious = false;
    // One flag per element-style row, then one per text-style row.
    std::vector<PropertyFlags> m_propertyFlags;

    // Text editing (editing/textedit.cpp): low-level insertion, hexadecimal entry, cursor moves
public:
    //! Inserts the string at the cursor into laid-out lines and advances the cursor by its characters.
    void editInsertText(TextCursor* cursor, const orva::String& s);
    //! Ends hexadecimal entry: the marker and the digits become the character they name.
    void endHexState(EditData& ed);
    //! Moves the edit cursor and repaints the text.
    void movePosition(EditData& ed, TextCursor::MoveOperation op);
};

//! The style an item reads: its score's, or the default style for an item without one.
const MStyle& textStyleOf(const EngravingObject* o);
//! The item's staff space; the default one for an item without a score.
double textSpatium(const EngravingItem* item);

//! Whether the item is a line segment that carries texts (begin, continue and end texts).
bool isLineSegmentWithText(const EngravingObject* p);

//! "<sym>name</sym>" for a character of the fallback music font.
orva::String toSymbolXml(orva::Char c);
//! The characters before the first double quote.
orva::String parseStringProperty(const orva::String& s);
//! The number at the start of parseStringProperty(s); 0 when there is none.
double parseNumProperty(const orva::String& s);
}
