/*
 * TextBase keeps a text item's content both as markup (m_text) and as laid-out lines of formatted
 * fragments (LayoutData::blocks), and converts between the two. createBlocks parses tags, entities
 * and symbols into blocks; genText writes blocks back as markup; m_textInvalid and layoutInvalid
 * mark which side is stale. A TextCursor owned by the item holds the current character format,
 * which the font, size and style getters and setters read and change. Styled properties take their
 * values from the element style rows followed by the text style rows, with one flag per row in
 * m_propertyFlags in that order; the flag lookups and styleChanged rely on that layout.
 */
#include "textbase.h"

#include <cmath>

#include "global/log.h"
#include "global/modularity/inject.h"
#include "global/realfn.h"
#include "global/serialization/xmlstreamreader.h"

#include "engraving/accessibility/accessibleitem.h"
#include "engraving/iengravingfontsprovider.h"
#include "engraving/rendering/iscorerenderer.h"
#include "engraving/rendering/paintoptions.h"
#include "engraving/style/defaultstyle.h"
#include "engraving/style/style.h"
#include "engraving/style/styledef.h"
#include "engraving/style/textstyle.h"
#include "engraving/types/symnames.h"
#include "engraving/types/typesconv.h"

#include "harppedaldiagram.h"
#include "page.h"
#include "score.h"

using namespace orva;
using namespace orva::draw;
using namespace tes::engraving;

const String TextBase::UNDEFINED_FONT_FAMILY = String(u"Undefined");

namespace {
// True for a UTF-16 high (leading) surrogate unit.
bool tbIsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

// NaN and infinities become 0, so a broken metric cannot spread into frames and boxes.
double tbFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

RectF tbFiniteRect(const RectF& r)
{
    return RectF(tbFinite(r.x()), tbFinite(r.y()), tbFinite(r.width()), tbFinite(r.height()));
}

// Sizes arrive as spatium, millimetre or plain number values; each is read as its number, and an
// invalid value as 0.
double tbSizeOf(const PropertyValue& v)
{
    switch (v.type()) {
    case P_TYPE::SPATIUM: return v.value<Spatium>().val();
    case P_TYPE::MILLIMETRE: return v.value<Millimetre>().val();
    default: return v.isValid() ? v.value<double>() : 0.0;
    }
}

// The character (code point) of a symbol in the fallback music font; 0 when unknown.
char32_t tbSymCode(SymId id)
{
    // The space symbol is the plain space character. Other symbols are looked up in the fallback
    // font, and without a fonts provider or fallback font the code is 0.
    if (id == SymId::space) {
        return 32;
    }
    if (const IEngravingFontsProvider* p = textFontsProvider()) {
        if (IEngravingFontPtr f = p->fallbackFont()) {
            return f->symCode(id);
        }
    }
    return 0;
}
}

// Falls back to the default style when the object has no score, so texts outside a score still get
// style values; textSpatium does the same for the spatium.
const MStyle& tes::engraving::textStyleOf(const EngravingObject* o)
{
    if (o && o->score()) {
        return o->style();
    }
    return DefaultStyle::defaultStyle();
}

double tes::engraving::textSpatium(const EngravingItem* item)
{
    if (item && item->score()) {
        return item->spatium();
    }
    return MStyle::defaultSpatium();
}

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

TextBase::TextBase(const ElementType& type, EngravingItem* parent, TextStyleType tid, ElementFlags f)
    : EngravingItem(type, parent, f | ElementFlag::MOVABLE), m_textStyleType(tid)
{
    // One STYLED flag per text style row for now; initElementStyle resizes this to cover the
    // element style rows as well.
    m_propertyFlags.assign(kTextStyleSize, PropertyFlags::STYLED);
    // The item owns its cursor, which the destructor frees.
    m_cursor = new TextCursor(this);
    m_cursor->init();
}

TextBase::TextBase(const ElementType& type, EngravingItem* parent, ElementFlags f)
    : TextBase(type, parent, TextStyleType::DEFAULT, f)
{
}

TextBase::TextBase(const TextBase& st)
    : EngravingItem(st)
{
    // The copy gets a cursor of its own that starts with the source cursor's format.
    m_cursor = new TextCursor(this);
    m_cursor->setFormat(*st.cursor()->format());
    m_text = st.m_text;
    m_textInvalid = st.m_textInvalid;
    m_textStyleType = st.m_textStyleType;
    m_widthFromParent = st.m_widthFromParent;
    m_textLineSpacing = st.m_textLineSpacing;
    m_bgColor = st.m_bgColor;
    m_frameColor = st.m_frameColor;
    m_align = st.m_align;
    m_position = st.m_position;
    m_frameType = st.m_frameType;
    m_frameWidth = st.m_frameWidth;
    m_paddingWidth = st.m_paddingWidth;
    m_frameRound = st.m_frameRound;
    m_musicSymbolSize = st.m_musicSymbolSize;
    m_musicalSymbolsScale = st.m_musicalSymbolsScale;
    m_voiceAssignment = st.m_voiceAssignment;
    m_direction = st.m_direction;
    m_centerBetweenStaves = st.m_centerBetweenStaves;
    m_anchorToEndOfPrevious = st.m_anchorToEndOfPrevious;
    m_propertyFlags = st.m_propertyFlags;
    // A copy starts linked to the main score and without a hex entry in progress.
    m_textLinkedToMaster = true;
    m_hexState = -1;
}

TextBase::~TextBase()
{
    delete m_cursor;
}

EngravingItem::LayoutData* TextBase::createLayoutData() const
{
    return new LayoutData();
}

// ---------------------------------------------------------------------------
// The current format
// ---------------------------------------------------------------------------

FontStyle TextBase::fontStyle() const
{
    // These three getters read the format of the fragments the cursor has selected, so they can
    // differ from the text style's values.
    return m_cursor->selectedFragmentsFormat().style();
}

String TextBase::family() const
{
    return m_cursor->selectedFragmentsFormat().fontFamily();
}

double TextBase::size() const
{
    return m_cursor->selectedFragmentsFormat().fontSize();
}

void TextBase::setFontStyle(const FontStyle& val)
{
    // Each of the four style bits is set or cleared on its own, so the calls together replace the
    // whole style.
    m_cursor->setFormat(FormatId::Bold, hasFontStyle(val, FontStyle::Bold));
    m_cursor->setFormat(FormatId::Italic, hasFontStyle(val, FontStyle::Italic));
    m_cursor->setFormat(FormatId::Underline, hasFontStyle(val, FontStyle::Underline));
    m_cursor->setFormat(FormatId::Strike, hasFontStyle(val, FontStyle::Strike));
}

void TextBase::setFamily(const String& val)
{
    m_cursor->setFormat(FormatId::FontFamily, val);
}

void TextBase::setSize(double val)
{
    m_cursor->setFormat(FormatId::FontSize, val);
}

void TextBase::selectAll(TextCursor* cursor)
{
    const LayoutData* ld = ldata();
    // There is nothing to select without a cursor, a layout or any lines.
    if (!cursor || !ld || ld->blocks.empty()) {
        return;
    }
    cursor->setSelectLine(0);
    cursor->setSelectColumn(0);
    const size_t rows = ld->blocks.size();
    // The selection runs from row 0, column 0, to the end of the last line.
    cursor->setRow(rows - 1);
    cursor->setColumn(static_cast<size_t>(ld->blocks[rows - 1].columns()));
}

bool TextBase::hasSymbolScale() const
{
    // Some types always scale music symbols; for the others, the parent's type decides.
    switch (type()) {
    case ElementType::DYNAMIC:
    case ElementType::PLAYTECH_ANNOTATION:
    case ElementType::STRING_TUNINGS:
        return true;
    case ElementType::HARP_DIAGRAM:
        // The diagram form draws its pedals from the music font.
        return static_cast<const HarpPedalDiagram*>(this)->isDiagram();
    default:
        break;
    }
    const EngravingObject* p = parent();
    if (!p) {
        return false;
    }
    return p->type() == ElementType::OTTAVA_SEGMENT || p->type() == ElementType::TUPLET
           || p->type() == ElementType::PEDAL_SEGMENT;
}

// Rows compare first, then columns; equal positions count as sorted.
bool TextBase::isSorted(size_t r1, size_t c1, size_t r2, size_t c2)
{
    return r1 < r2 || (r1 == r2 && c1 <= c2);
}

void TextBase::swap(size_t& r1, size_t& c1, size_t& r2, size_t& c2)
{
    std::swap(r1, r2);
    std::swap(c1, c2);
}

// Afterwards (r1, c1) is the earlier of the two positions.
void TextBase::sort(size_t& r1, size_t& c1, size_t& r2, size_t& c2)
{
    if (!isSorted(r1, c1, r2, c2)) {
        swap(r1, c1, r2, c2);
    }
}

// ---------------------------------------------------------------------------
// Markup
// ---------------------------------------------------------------------------

String TextBase::xmlText() const
{
    // While the blocks hold edits not yet written to m_text, the markup is generated from the
    // blocks.
    if (m_textInvalid) {
        return genText(ldata());
    }
    return m_text;
}

void TextBase::setXmlText(const String& s)
{
    m_text = s;
    m_textInvalid = false;
    // New markup makes the blocks stale, and the next layout rebuilds them from it.
    mutldata()->layoutInvalid = true;
}

void TextBase::createBlocks() const
{
    // Filling layout data from a const call needs the const_cast.
    createBlocks(const_cast<TextBase*>(this)->mutldata());
}

void TextBase::insert(TextCursor* cursor, char32_t code, LayoutData* ld) const
{
    // A cursor past the last line adds one line, and the character goes in only if its row then
    // exists.
    if (cursor->row() >= ld->blocks.size()) {
        ld->blocks.push_back(TextBlock());
    }
    if (cursor->row() < ld->blocks.size()) {
        // Tabs are stored as spaces.
        if (code == u'\t') {
            code = u' ';
        }
        ld->blocks[cursor->row()].insert(cursor, String::fromUcs4(code));
    }
    // The cursor moves past the new character and drops any selection.
    cursor->setColumn(cursor->column() + 1);
    cursor->clearSelection();
}

void TextBase::createBlocks(LayoutData* ld) const
{
    if (!ld) {
        return;
    }
    // Blocks are rebuilt from m_text from scratch. A local cursor, starting from the item cursor's
    // format, carries the format changes, so the item's own cursor keeps its place.
    ld->blocks.clear();
    TextCursor cursor(const_cast<TextBase*>(this));
    cursor.setFormat(*m_cursor->format());

    // Parser states: plain text, inside <...>, and inside &...;.
    enum class State : uint8_t {
        Text, Tag, Entity
    };
    State state = State::Text;
    // symState is set between <sym> and </sym>, where plain characters collect into a symbol name
    // instead of going into the text.
    bool symState = false;
    String token;
    String sym;
    const std::u16string& s = m_text.constStr();
    const size_t n = s.size();

    // The cursor always stands at the end of its line here: each character is appended, never
    // looked for (a walk from the line's start made reading quadratic in the text's length).
    size_t fragments = 0;
    // Set once the fragment limit is reached, so the warning is logged only once.
    bool fragmentsBounded = false;
    auto insertChar = [&](char32_t c) {
        if (cursor.row() >= ld->blocks.size()) {
            ld->blocks.push_back(TextBlock());
        }
        TextBlock& block = ld->blocks[cursor.row()];
        const CharFormat* format = cursor.format();
        // Past kMaxFragments, a character whose format differs from the non-empty last fragment
        // takes that fragment's format instead, so appending does not start new fragments. The
        // counter counts the appends that report true.
        if (fragments >= kMaxFragments && !block.fragments().empty() && !block.fragments().back().text.empty()
            && block.fragments().back().format != *format) {
            format = &block.fragments().back().format;
            if (!fragmentsBounded) {
                fragmentsBounded = true;
                LOGW() << "text of more than " << kMaxFragments
                       << " formatting changes: the rest keeps the format of the last one";
            }
        }
        if (block.append(*format, String::fromUcs4(c == u'\t' ? char32_t(u' ') : c))) {
            ++fragments;
        }
        cursor.setColumn(cursor.column() + 1);
    };
    auto insertString = [&](const char16_t* str) {
        for (const char16_t* p = str; *p; ++p) {
            insertChar(*p);
        }
    };
    // A newline ends the current line, then moves to column 0 of the next one. Each of the two
    // lines gets an empty fragment if it has none, so every line holds at least one fragment.
    auto endLine = [&]() {
        if (cursor.row() >= ld->blocks.size()) {
            ld->blocks.push_back(TextBlock());
        }
        TextBlock& line = ld->blocks[cursor.row()];
        if (line.fragments().empty()) {
            line.insertEmptyFragmentIfNeeded(&cursor);
        }
        line.setEol(true);
        cursor.setRow(cursor.row() + 1);
        cursor.setColumn(0);
        cursor.clearSelection();
        if (cursor.row() >= ld->blocks.size()) {
            ld->blocks.push_back(TextBlock());
        }
        TextBlock& next = ld->blocks[cursor.row()];
        if (next.fragments().empty()) {
            next.insertEmptyFragmentIfNeeded(&cursor);
        }
    };

    for (size_t i = 0; i < n; ++i) {
        const char16_t c = s[i];
        switch (state) {
        case State::Tag:
            // A closing > ends the tag. Format tags change the local cursor's format, and sym tags
            // open or close symbol mode.
            if (c == u'>') {
                prepareFormat(token, cursor);
                if (token == u"sym") {
                    symState = true;
                    sym.clear();
                } else if (token == u"/sym") {
                    symState = false;
                    // A known name becomes one character in the score text family, after which the
                    // previous format is restored: <sym>space</sym> inserts code 32. Unknown names
                    // are logged and insert nothing.
                    const SymId id = SymNames::symIdByName(sym);
                    if (id == SymId::noSym) {
                        LOGD() << "unknown symbol <" << sym.toStdString() << ">";
                    } else {
                        const char32_t code = tbSymCode(id);
                        const CharFormat fmt = *cursor.format();
                        cursor.format()->setFontFamily(kScoreTextFamily);
                        insertChar(code);
                        cursor.setFormat(fmt);
                    }
                }
                state = State::Text;
            } else {
                token.append(Char(c));
            }
            break;
        case State::Entity:
            // Only lt, gt, amp and quot are decoded; any other entity inserts nothing.
            if (c == u';') {
                if (token == u"lt") {
                    insertString(u"<");
                } else if (token == u"gt") {
                    insertString(u">");
                } else if (token == u"amp") {
                    insertString(u"&");
                } else if (token == u"quot") {
                    insertString(u"\"");
                }
                state = State::Text;
            } else {
                token.append(Char(c));
            }
            break;
        case State::Text:
            // In text state, a newline ends the line, and < or & start a token; inside a symbol,
            // other characters go to the name.
            if (c == u'\n') {
                endLine();
            } else if (c == u'&') {
                token.clear();
                state = State::Entity;
            } else if (c == u'<') {
                token.clear();
                state = State::Tag;
            } else if (symState) {
                sym.append(Char(c));
            } else if (tbIsHighSurrogate(c)) {
                // A lone high surrogate at the end reads as the replacement character.
                if (i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
                    // A surrogate pair combines into one code point: 0x10000, plus the ten bits of
                    // the first unit shifted up, plus the ten bits of the second. D83D followed by
                    // DE00 gives 0x1F600.
                    const char32_t code = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00);
                    insertChar(code);
                    // The low surrogate has been used, so it is skipped.
                    ++i;
                } else if (i + 1 < n) {
                    insertChar(0xFFFD);
                } else {
                    insertChar(0xFFFD);
                }
            } else {
                insertChar(c);
            }
            break;
        }
    }
    // Empty markup still yields one empty line.
    if (ld->blocks.empty()) {
        ld->blocks.push_back(TextBlock());
    }
    // The blocks now match m_text.
    ld->layoutInvalid = false;
}

// Applies one tag to a format. It returns true only for opening b, i, u and s tags and for a font
// size or face; closing tags, sub and sup return false, and the caller relies on that to decide
// whether the family flag may need changing.
bool TextBase::prepareFormat(const String& token, CharFormat& format) const
{
    if (token == u"b") {
        format.setBold(true);
        return true;
    } else if (token == u"/b") {
        format.setBold(false);
    } else if (token == u"i") {
        format.setItalic(true);
        return true;
    } else if (token == u"/i") {
        format.setItalic(false);
    } else if (token == u"u") {
        format.setUnderline(true);
        return true;
    } else if (token == u"/u") {
        format.setUnderline(false);
    } else if (token == u"s") {
        format.setStrike(true);
        return true;
    } else if (token == u"/s") {
        format.setStrike(false);
    } else if (token == u"sub") {
        format.setValign(VerticalAlignment::AlignSubScript);
    } else if (token == u"sup") {
        format.setValign(VerticalAlignment::AlignSuperScript);
    } else if (token == u"/sub" || token == u"/sup") {
        format.setValign(VerticalAlignment::AlignNormal);
    } else if (token.startsWith(u"font ")) {
        // After "font " only the first attribute is read. For size="10.5"/, mid(6) leaves 10.5"/,
        // and the quote cuts it to 10.5. A face value is unescaped; anything else is logged.
        const String rest = token.mid(5);
        if (rest.startsWith(u"size=\"")) {
            format.setFontSize(parseNumProperty(rest.mid(6)));
            return true;
        } else if (rest.startsWith(u"face=\"")) {
            format.setFontFamily(unEscape(parseStringProperty(rest.mid(6))));
            return true;
        } else {
            LOGD() << "cannot parse html property <" << token.toStdString() << "> in text <" << m_text.toStdString() << ">";
        }
    }
    return false;
}

void TextBase::prepareFormat(const String& token, TextCursor& cursor) const
{
    // When a format change leaves the family different from its default, FAMILY is marked
    // unstyled, so styleChanged will not overwrite the face written in the markup.
    if (prepareFormat(token, *cursor.format())) {
        if (cursor.format()->fontFamily() != propertyDefault(Pid::FAMILY).value<String>()) {
            // Parsing is const but records this flag through const_cast; tbDetachedBlocks undoes
            // it for callers that only read.
            const_cast<TextBase*>(this)->setPropertyFlags(Pid::FAMILY, PropertyFlags::UNSTYLED);
        }
    }
}

String TextBase::genText(const LayoutData* ld) const
{
    String text;
    if (!ld) {
        return text;
    }

    // The reference is the style's default format; the markup records only where fragments differ
    // from it.
    const int defStyle = propertyDefault(Pid::FONT_STYLE).value<int>();
    CharFormat ref;
    ref.setStyle(static_cast<FontStyle>(defStyle));
    ref.setValign(VerticalAlignment::AlignNormal);
    ref.setFontSize(tbSizeOf(propertyDefault(Pid::FONT_SIZE)));
    ref.setFontFamily(propertyDefault(Pid::FAMILY).value<String>());

    XmlNesting xmlNesting(&text);
    static constexpr FontStyle styleBits[] = { FontStyle::Bold, FontStyle::Italic, FontStyle::Underline, FontStyle::Strike };
    static const char16_t* const styleTags[] = { u"b", u"i", u"u", u"s" };

    // A default style bit that some fragment lacks is opened explicitly at the start, so it can be
    // closed and reopened around those fragments. With bold as default, "A" bold and "B" plain
    // give <b>A</b>B; if no fragment lacks bold, no b tag is written.
    for (int b = 0; b < 4; ++b) {
        if (!hasFontStyle(ref.style(), styleBits[b])) {
            continue;
        }
        bool lacking = false;
        for (const TextBlock& block : ld->blocks) {
            for (const TextFragment& f : block.fragments()) {
                if (!hasFontStyle(f.format.style(), styleBits[b])) {
                    lacking = true;
                    break;
                }
            }
            if (lacking) {
                break;
            }
        }
        if (lacking) {
            xmlNesting.pushToken(styleTags[b]);
        }
    }

    CharFormat cur = ref;
    for (const TextBlock& block : ld->blocks) {
        for (const TextFragment& f : block.fragments()) {
            const CharFormat& ff = f.format;
            for (int b = 0; b < 4; ++b) {
                const bool has = hasFontStyle(ff.style(), styleBits[b]);
                if (has != hasFontStyle(cur.style(), styleBits[b])) {
                    if (has) {
                        xmlNesting.pushToken(styleTags[b]);
                    } else {
                        xmlNesting.popToken(styleTags[b]);
                    }
                }
            }
            // Size and face changes are written as self-closed font tags, which hold until the
            // next one.
            if (ff.fontSize() != cur.fontSize()) {
                text += String(u"<font size=\"%1\"/>").arg(String::number(ff.fontSize(), 6));
            }
            // The score text family is never written as a face: symbol fragments are written as
            // <sym> tags instead.
            if (ff.fontFamily() != kScoreTextFamily && ff.fontFamily() != cur.fontFamily()) {
                text += String(u"<font face=\"%1\"/>").arg(escape(ff.fontFamily()));
            }
            if (ff.valign() != cur.valign()) {
                if (ff.valign() == VerticalAlignment::AlignSuperScript) {
                    xmlNesting.pushToken(u"sup");
                } else if (ff.valign() == VerticalAlignment::AlignSubScript) {
                    xmlNesting.pushToken(u"sub");
                } else {
                    // Going back to normal closes whichever of sub or sup was open.
                    xmlNesting.popToken(cur.valign() == VerticalAlignment::AlignSuperScript ? u"sup" : u"sub");
                }
            }
            if (ff.fontFamily() == kScoreTextFamily) {
                for (char16_t c : f.text.constStr()) {
                    text += toSymbolXml(Char(c));
                }
            } else {
                text += String::toXmlEscaped(f.text);
            }
            cur = ff;
        }
        // An ended line gets a newline; the last line, not ended, gets none.
        if (block.eol()) {
            text += u"\n";
        }
    }
    // Tags still open are closed at the end, innermost first.
    while (!xmlNesting.empty()) {
        xmlNesting.popToken();
    }
    return text;
}

void TextBase::genText()
{
    // The markup is rebuilt from the current blocks and counts as current again.
    m_text = genText(ldata());
    m_textInvalid = false;
}

String TextBase::stripText(bool removeStyle, bool removeSize, bool removeFace) const
{
    // Works like genText, but against the cursor's current format rather than the style defaults.
    // It skips empty fragments, writes symbol characters as plain escaped text with their face,
    // and can leave out style, size or face tags.
    String text;
    const LayoutData* ld = ldata();
    ON_ASSERT_FAILED(ld) {
        return text;
    }

    CharFormat ref;
    ref.setStyle(fontStyle());
    ref.setValign(VerticalAlignment::AlignNormal);
    ref.setFontSize(size());
    ref.setFontFamily(family());

    XmlNesting xmlNesting(&text);
    static constexpr FontStyle styleBits[] = { FontStyle::Bold, FontStyle::Italic, FontStyle::Underline, FontStyle::Strike };
    static const char16_t* const styleTags[] = { u"b", u"i", u"u", u"s" };

    // With removeStyle no b, i, u or s tag is written; sub and sup still are.
    if (!removeStyle) {
        for (int b = 0; b < 4; ++b) {
            if (!hasFontStyle(ref.style(), styleBits[b])) {
                continue;
            }
            bool lacking = false;
            for (const TextBlock& block : ld->blocks) {
                for (const TextFragment& f : block.fragments()) {
                    if (!f.text.empty() && !hasFontStyle(f.format.style(), styleBits[b])) {
                        lacking = true;
                    }
                }
            }
            if (lacking) {
                xmlNesting.pushToken(styleTags[b]);
            }
        }
    }

    CharFormat cur = ref;
    for (const TextBlock& block : ld->blocks) {
        for (const TextFragment& f : block.fragments()) {
            if (f.text.empty()) {
                continue;
            }
            const CharFormat& ff = f.format;
            if (!removeStyle) {
                for (int b = 0; b < 4; ++b) {
                    const bool has = hasFontStyle(ff.style(), styleBits[b]);
                    if (has != hasFontStyle(cur.style(), styleBits[b])) {
                        if (has) {
                            xmlNesting.pushToken(styleTags[b]);
                        } else {
                            xmlNesting.popToken(styleTags[b]);
                        }
                    }
                }
            }
            if (!removeSize && ff.fontSize() != cur.fontSize()) {
                text += String(u"<font size=\"%1\"/>").arg(String::number(ff.fontSize(), 6));
            }
            if (!removeFace && ff.fontFamily() != cur.fontFamily()) {
                text += String(u"<font face=\"%1\"/>").arg(escape(ff.fontFamily()));
            }
            if (ff.valign() != cur.valign()) {
                if (ff.valign() == VerticalAlignment::AlignSuperScript) {
                    xmlNesting.pushToken(u"sup");
                } else if (ff.valign() == VerticalAlignment::AlignSubScript) {
                    xmlNesting.pushToken(u"sub");
                } else {
                    xmlNesting.popToken(cur.valign() == VerticalAlignment::AlignSuperScript ? u"sup" : u"sub");
                }
            }
            text += String::toXmlEscaped(f.text);
            cur = ff;
        }
        if (block.eol()) {
            text += u"\n";
        }
    }
    while (!xmlNesting.empty()) {
        xmlNesting.popToken();
    }
    return text;
}

// The lines of the markup, read as a temporary copy of the item would read them: reading a
// face tag marks the family unstyled, which must not stick to an item that is only asked
// for its text.
namespace {
std::vector<TextBlock> tbDetachedBlocks(const TextBase* t)
{
    const PropertyFlags familyFlags = t->propertyFlags(Pid::FAMILY);
    TextBase::LayoutData copy;
    t->createBlocks(&copy);
    if (t->propertyFlags(Pid::FAMILY) != familyFlags) {
        const_cast<TextBase*>(t)->setPropertyFlags(Pid::FAMILY, familyFlags);
    }
    return std::move(copy.blocks);
}
}

String TextBase::plainText() const
{
    String s;
    const LayoutData* ld = ldata();
    std::vector<TextBlock> tmp;
    const std::vector<TextBlock>* blocks = ld ? &ld->blocks : nullptr;
    // When layout is missing or stale, the text comes from fresh blocks parsed from m_text, and
    // the item's layout data is left as it is.
    if (!ld || ld->layoutInvalid) {
        tmp = tbDetachedBlocks(this);
        blocks = &tmp;
    }
    // Fragments are joined in order, with a newline after each ended line.
    for (const TextBlock& block : *blocks) {
        for (const TextFragment& f : block.fragments()) {
            s += f.text;
        }
        if (block.eol()) {
            s += Char(u'\n');
        }
    }
    return s;
}

std::vector<TextFragment> TextBase::fragmentList() const
{
    std::vector<TextFragment> res;
    const LayoutData* ld = ldata();
    std::vector<TextBlock> tmp;
    const std::vector<TextBlock>* blocks = ld ? &ld->blocks : nullptr;
    if (!ld || ld->layoutInvalid) {
        tmp = tbDetachedBlocks(this);
        blocks = &tmp;
    }
    for (const TextBlock& block : *blocks) {
        for (const TextFragment& f : block.fragments()) {
            res.push_back(f);
            if (block.eol()) {
                res.back().text += Char(u'\n');
            }
        }
    }
    return res;
}

// & goes first, so the ampersands of the entities added afterwards are not escaped again: a<b
// becomes a&lt;b.
String TextBase::escape(const String& s)
{
    String d = s;
    d.replace(u"&", u"&amp;");
    d.replace(u"<", u"&lt;");
    d.replace(u">", u"&gt;");
    d.replace(u"'", u"&apos;");
    d.replace(u"\"", u"&quot;");
    return d;
}

// &amp; is decoded after &lt; and &gt;, so &amp;lt; becomes &lt; and not <.
String TextBase::unEscape(String s)
{
    s.replace(u"&lt;", u"<");
    s.replace(u"&gt;", u">");
    s.replace(u"&amp;", u"&");
    s.replace(u"&apos;", u"'");
    s.replace(u"&quot;", u"\"");
    return s;
}

bool TextBase::validateText(String& s)
{
    // Tag starts accepted after <. "font " is open-ended, so its attributes pass through as
    // written.
    static const char16_t* const tags[] = {
        u"b>", u"/b>", u"i>", u"/i>", u"u>", u"/u>", u"s>", u"/s>", u"font ", u"/font>",
        u"sym>", u"/sym>", u"sub>", u"/sub>", u"sup>", u"/sup>",
    };
    static const char16_t* const entities[] = { u"amp;", u"lt;", u"gt;", u"quot;" };

    String d;
    d.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        // A < that starts no known tag, or an & that starts none of the four entities, is escaped:
        // x < y becomes x &lt; y.
        if (c == u'<') {
            bool found = false;
            for (const char16_t* t : tags) {
                const String tag(t);
                if (s.mid(i + 1, tag.size()) == tag) {
                    d.append(u'<');
                    d.append(tag);
                    i += tag.size();
                    found = true;
                    break;
                }
            }
            if (!found) {
                d.append(String(u"&lt;"));
            }
        } else if (c == u'&') {
            bool found = false;
            for (const char16_t* e : entities) {
                const String ent(e);
                if (s.mid(i + 1, ent.size()) == ent) {
                    d.append(u'&');
                    d.append(ent);
                    i += ent.size();
                    found = true;
                    break;
                }
            }
            if (!found) {
                d.append(String(u"&amp;"));
            }
        } else {
            d.append(Char(c));
        }
    }

    // The result is checked by parsing it inside a data element, so unbalanced tags such as <b>x
    // fail. On an error, s is left unchanged and false is returned.
    const String wrapped = String(u"<data>") + d + String(u"</data>");
    const ByteArray data = (wrapped + String(u"\n")).toUtf8();
    XmlStreamReader xml(data);
    while (!xml.atEnd() && !xml.isError()) {
        xml.readNext();
    }
    if (xml.isError()) {
        LOGD() << "xml error at byte offset " << xml.byteOffset() << ": " << xml.errorString();
        LOGD() << "text: |" << wrapped << "|";
        return false;
    }
    s = d;
    return true;
}

// Size is written only when it differs from curSize by more than 0.1, and face only when it
// changes and is not the score text family. Both update the caller's current values, so across a
// run of fragments each change is written once.
String TextBase::getHtmlStartTag(double size, double& curSize, const String& family, String& curFamily,
                                 FontStyle style, VerticalAlignment vAlign)
{
    String s;
    if (std::fabs(size - curSize) > 0.1) {
        curSize = size;
        s += String(u"<font size=\"%1\"/>").arg(String::number(size, 6));
    }
    if (family != curFamily && family != kScoreTextFamily) {
        curFamily = family;
        s += String(u"<font face=\"%1\"/>").arg(family);
    }
    if (hasFontStyle(style, FontStyle::Bold)) {
        s += u"<b>";
    }
    if (hasFontStyle(style, FontStyle::Italic)) {
        s += u"<i>";
    }
    if (hasFontStyle(style, FontStyle::Underline)) {
        s += u"<u>";
    }
    if (hasFontStyle(style, FontStyle::Strike)) {
        s += u"<s>";
    }
    if (vAlign == VerticalAlignment::AlignSubScript) {
        s += u"<sub>";
    } else if (vAlign == VerticalAlignment::AlignSuperScript) {
        s += u"<sup>";
    }
    return s;
}

// Closes in the reverse of the start tag's order: sub or sup first, bold last.
String TextBase::getHtmlEndTag(FontStyle style, VerticalAlignment vAlign)
{
    String s;
    if (vAlign == VerticalAlignment::AlignSuperScript) {
        s += u"</sup>";
    } else if (vAlign == VerticalAlignment::AlignSubScript) {
        s += u"</sub>";
    }
    if (hasFontStyle(style, FontStyle::Strike)) {
        s += u"</s>";
    }
    if (hasFontStyle(style, FontStyle::Underline)) {
        s += u"</u>";
    }
    if (hasFontStyle(style, FontStyle::Italic)) {
        s += u"</i>";
    }
    if (hasFontStyle(style, FontStyle::Bold)) {
        s += u"</b>";
    }
    return s;
}

// A size tag or any style tag in the markup marks that property unstyled, so styleChanged leaves
// it alone.
void TextBase::checkCustomFormatting(const String& s)
{
    if (s.contains(u"<font size")) {
        setPropertyFlags(Pid::FONT_SIZE, PropertyFlags::UNSTYLED);
    }
    if (s.contains(u"<b>") || s.contains(u"<i>") || s.contains(u"<u>") || s.contains(u"<s>")) {
        setPropertyFlags(Pid::FONT_STYLE, PropertyFlags::UNSTYLED);
    }
}

// Compares each non-empty fragment with the cursor's current format; empty fragments are ignored,
// and any sub or superscript counts as custom.
bool TextBase::hasCustomFormatting() const
{
    const LayoutData* ld = ldata();
    ON_ASSERT_FAILED(ld) {
        return false;
    }
    const FontStyle fs = fontStyle();
    const double sz = size();
    const String fam = family();
    for (const TextBlock& block : ld->blocks) {
        for (const TextFragment& f : block.fragments()) {
            if (f.text.empty()) {
                continue;
            }
            const CharFormat& fmt = f.format;
            if (fmt.style() != fs || fmt.fontSize() != sz || fmt.fontFamily() != fam
                || fmt.valign() != VerticalAlignment::AlignNormal) {
                return true;
            }
        }
    }
    return false;
}

void TextBase::resetFormatting()
{
    // Only the cursor's format returns to the style defaults; the blocks are not touched.
    CharFormat* f = m_cursor->format();
    f->setFontFamily(propertyDefault(Pid::FAMILY).value<String>());
    f->setFontSize(tbSizeOf(propertyDefault(Pid::FONT_SIZE)));
    f->setStyle(static_cast<FontStyle>(propertyDefault(Pid::FONT_STYLE).value<int>()));
    f->setValign(VerticalAlignment::AlignNormal);
}

// ---------------------------------------------------------------------------
// XmlNesting and the free markup functions
// ---------------------------------------------------------------------------

void XmlNesting::pushToken(const String& t)
{
    *m_s += u"<";
    *m_s += t;
    *m_s += u">";
    // The tag is written to the string and then kept on the stack as open, for popToken to close
    // later.
    push_back(t);
}

String XmlNesting::popToken()
{
    // Popping an empty stack writes nothing and returns an empty string.
    if (empty()) {
        return String();
    }
    const String s = back();
    pop_back();
    *m_s += u"</";
    *m_s += s;
    *m_s += u">";
    return s;
}

void XmlNesting::popToken(const String& t)
{
    // Closing a tag that is not open does nothing. Otherwise the tags above it are closed and then
    // reopened: with b, i and u open, closing i writes </u></i><u>.
    if (std::find(begin(), end(), t) == end()) {
        return;
    }
    std::vector<String> reopen;
    while (!empty()) {
        const String s = popToken();
        if (s == t) {
            break;
        }
        reopen.push_back(s);
    }
    // Reopened in the order they were closed: the form the format has always had, so saved
    // markup keeps its bytes.
    for (const String& s : reopen) {
        pushToken(s);
    }
}

// The segment types treated as lines with text: Text delegates its style to them, and
// initTextStyleType maps font and alignment rows to their begin-text properties.
bool tes::engraving::isLineSegmentWithText(const EngravingObject* p)
{
    if (!p) {
        return false;
    }
    switch (p->type()) {
    case ElementType::VOLTA_SEGMENT:
    case ElementType::HAIRPIN_SEGMENT:
    case ElementType::OTTAVA_SEGMENT:
    case ElementType::LET_RING_SEGMENT:
    case ElementType::GRADUAL_TEMPO_CHANGE_SEGMENT:
    case ElementType::PALM_MUTE_SEGMENT:
    case ElementType::WHAMMY_BAR_SEGMENT:
    case ElementType::RASGUEADO_SEGMENT:
    case ElementType::HARMONIC_MARK_SEGMENT:
    case ElementType::PICK_SCRAPE_SEGMENT:
    case ElementType::TEXTLINE_SEGMENT:
    case ElementType::PEDAL_SEGMENT:
    case ElementType::NOTELINE_SEGMENT:
        return true;
    default:
        return false;
    }
}

// Looks the character up in the fallback font; without a provider or font the id stays noSym, and
// that id's name is written.
String tes::engraving::toSymbolXml(Char c)
{
    SymId id = SymId::noSym;
    if (const IEngravingFontsProvider* p = textFontsProvider()) {
        if (IEngravingFontPtr f = p->fallbackFont()) {
            id = f->fromCode(c.unicode());
        }
    }
    const AsciiStringView name = SymNames::nameForSymId(id);
    return String(u"<sym>") + String::fromAscii(name.ascii(), name.size()) + String(u"</sym>");
}

// The text up to the first double quote, or all of it when there is none.
String tes::engraving::parseStringProperty(const String& s)
{
    const size_t i = s.indexOf(Char(u'"'));
    return i == nidx ? s : s.left(i);
}

double tes::engraving::parseNumProperty(const String& s)
{
    const String str = parseStringProperty(s);
    // The number at the start: the longest prefix that reads as one.
    size_t n = 0;
    const std::u16string& u = str.constStr();
    // Only digits, '.', '-' and '+' count: 12.5 reads as 12.5, while a prefix that does not parse,
    // such as 1.2.3 or an empty one, gives 0.
    while (n < u.size() && (Char::isDigit(Char(u[n])) || u[n] == u'.' || u[n] == u'-' || u[n] == u'+')) {
        ++n;
    }
    bool ok = false;
    const double v = str.left(n).toDouble(&ok);
    return ok ? v : 0.0;
}

// ---------------------------------------------------------------------------
// Fonts, metrics and frame
// ---------------------------------------------------------------------------

Font TextBase::font() const
{
    // A spatium-dependent size is scaled by the ratio of the item's spatium to the default, so the
    // text doubles when the spatium doubles.
    double m = size();
    if (sizeIsSpatiumDependent()) {
        m *= textSpatium(this) / MStyle::defaultSpatium();
    }
    Font f;
    f.setFamily(family(), Font::Type::Unspecified);
    f.setPointSizeF(m);
    const FontStyle fs = fontStyle();
    f.setBold(hasFontStyle(fs, FontStyle::Bold));
    f.setItalic(hasFontStyle(fs, FontStyle::Italic));
    f.setUnderline(hasFontStyle(fs, FontStyle::Underline));
    f.setStrike(hasFontStyle(fs, FontStyle::Strike));
    return f;
}

FontMetrics TextBase::fontMetrics() const
{
    return FontMetrics(font());
}

double TextBase::lineSpacing() const
{
    return fontMetrics().lineSpacing();
}

double TextBase::lineHeight() const
{
    return fontMetrics().height();
}

double TextBase::baseLine() const
{
    return fontMetrics().ascent();
}

Color TextBase::textColor(const PaintOptions& opt) const
{
    return curColor(opt);
}

void TextBase::layoutFrame(LayoutData* ld) const
{
    if (!ld) {
        return;
    }
    RectF frame = ld->bbox(LD_ACCESS::MAYBE_NOTINITED);
    // A box at most 1 wide or under 1 high is replaced by one character cell above the baseline,
    // as wide as an 'n' and as high as the ascent.
    if (frame.width() <= 1.0 || frame.height() < 1.0) {
        const FontMetrics fm = fontMetrics();
        const double ch = fm.ascent();
        const double cw = fm.width(Char(u'n'));
        frame = RectF(0.0, -ch, cw, ch);
    }
    frame = tbFiniteRect(frame);
    // A circle frame becomes a square of the larger side, centred on the text: a 10 by 4 box grows
    // 3 up and 3 down to 10 by 10.
    if (circle()) {
        if (frame.width() > frame.height()) {
            frame.setTop(frame.y() + (frame.width() - frame.height()) * -0.5);
            frame.setHeight(frame.width());
        } else {
            frame.setLeft(frame.x() + (frame.height() - frame.width()) * -0.5);
            frame.setWidth(frame.height());
        }
    } else if (square()) {
        if (frame.width() < frame.height()) {
            frame.setLeft(frame.x() + (frame.height() - frame.width()) * -0.5);
            frame.setWidth(frame.height());
        }
    }
    frame = tbFiniteRect(frame);
    const double sp = textSpatium(this);
    // The frame lies outside the text by the padding plus half the frame line width; the bounding
    // box adds the other half, so the whole line fits. With padding 0.2, frame width 0.1 and
    // spatium 25, the margin is 6.25 and the box 1.25 more.
    const double margin = sp * (m_paddingWidth.val() + m_frameWidth.val() * 0.5);
    frame.adjust(-margin, -margin, margin, margin);
    ld->frame = tbFiniteRect(frame);
    const double w = sp * m_frameWidth.val() * 0.5;
    RectF bb = ld->frame;
    bb.adjust(-w, -w, w, w);
    ld->setBbox(tbFiniteRect(bb));
}

void TextBase::layoutFrame()
{
    layoutFrame(mutldata());
}

RectF TextBase::pageRectangle() const
{
    const EngravingObject* ep = explicitParent();
    // For a frame box, its box on the page inside its margins, which are in millimetres and
    // converted by kDpmm.
    if (ep && (ep->isHBox() || ep->isVBox() || ep->isTBox())) {
        const EngravingItem* box = static_cast<const EngravingItem*>(ep);
        RectF r = box->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED);
        r.translate(box->pagePos());
        const double dpmm = MStyle::kDpmm;
        const double l = box->getProperty(Pid::LEFT_MARGIN).value<double>() * dpmm;
        const double rr = box->getProperty(Pid::RIGHT_MARGIN).value<double>() * dpmm;
        const double t = box->getProperty(Pid::TOP_MARGIN).value<double>() * dpmm;
        const double b = box->getProperty(Pid::BOTTOM_MARGIN).value<double>() * dpmm;
        r.adjust(l, t, -rr, -b);
        return tbFiniteRect(r);
    }
    // For a page, the page inside its margins.
    if (ep && ep->isPage()) {
        const Page* page = static_cast<const Page*>(ep);
        RectF r = page->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED);
        r.translate(page->pagePos());
        r.adjust(page->lm(), page->tm(), -page->rm(), -page->bm());
        return tbFiniteRect(r);
    }
    // Otherwise, the text's own box on the page.
    RectF r = ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED);
    r.translate(pagePos());
    return tbFiniteRect(r);
}

std::vector<LineF> TextBase::dragAnchorLines() const
{
    std::vector<LineF> result = genericDragAnchorLines();
    // When the width comes from the parent, the end of the first anchor line is moved by the box's
    // top-left.
    if (m_widthFromParent && !result.empty()) {
        LineF& line = result[0];
        const RectF bb = ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED);
        line.setP2(line.p2() + bb.topLeft());
    }
    return result;
}

void TextBase::layoutText1(bool base)
{
    LayoutData* ld = mutldata();
    // Blocks are parsed again only when the markup has changed.
    if (ld->layoutInvalid) {
        createBlocks(ld);
    }
    // The least layout: runs side by side, lines one line distance apart. A score
    // renderer that has a text layout of its own replaces it.
    double y = 0.0;
    RectF bb;
    // The line spacing factor; 0 or less counts as 1.
    const double spacing = m_textLineSpacing > 0.0 ? m_textLineSpacing : 1.0;
    for (size_t i = 0; i < ld->blocks.size(); ++i) {
        TextBlock& block = ld->blocks[i];
        double x = 0.0;
        Shape shape;
        double lineSp = 0.0;
        double ascent = 0.0;
        for (TextFragment& f : block.fragments()) {
            // Fragments sit side by side on the baseline, and each adds its box from ascent to
            // descent to the line's shape.
            const FontMetrics fm(f.font(this));
            f.pos = PointF(x, 0.0);
            const double w = fm.width(f.text);
            ascent = std::max(ascent, fm.ascent());
            lineSp = std::max(lineSp, fm.lineSpacing());
            shape.add(RectF(x, -fm.ascent(), w, fm.ascent() + fm.descent()), this);
            x += w;
        }
        // An empty line still takes one line of the item's font, with a zero-width box.
        if (block.fragments().empty()) {
            const FontMetrics fm = fontMetrics();
            ascent = fm.ascent();
            lineSp = fm.lineSpacing();
            shape.add(RectF(0.0, -fm.ascent(), 0.0, fm.ascent() + fm.descent()), this);
        }
        // The first baseline is one ascent down, so the top line starts near y 0; each later one
        // follows the previous line's spacing. With a spacing of 10 and a factor of 1.5, the
        // second baseline is 15 below the first.
        if (i == 0) {
            y = ascent;
        } else {
            y += ld->blocks[i - 1].lineSpacing();
        }
        block.setY(y);
        block.setLineSpacing(lineSp * spacing);
        block.setShape(shape);
        bb = bb.united(shape.bbox().translated(0.0, y));
    }
    ld->setBbox(tbFiniteRect(bb));
    if (hasFrame()) {
        layoutFrame(ld);
    }
    // A renderer found in the score's context lays the text out again, over this result.
    if (score()) {
        const ivra::modularity::InjectBase<rendering::IScoreRenderer> renderer(score()->iocContext());
        if (const std::shared_ptr<rendering::IScoreRenderer>& r = renderer.get()) {
            r->layoutText1(this, base);
        }
    }
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

PropertyValue TextBase::textStyleValue(Pid pid, Sid sid) const
{
    // Without a score, values come from the default style. Points are scaled by the default
    // spatium or by kDpmm, depending on offsetIsSpatiumDependent, and millimetre values are read
    // as millimetres.
    if (score()) {
        return styleValue(pid, sid);
    }
    const MStyle& st = DefaultStyle::defaultStyle();
    switch (propertyType(pid)) {
    case P_TYPE::POINT: {
        PointF val = st.value(sid).value<PointF>();
        const double f = offsetIsSpatiumDependent() ? st.spatium() : MStyle::kDpmm;
        return PropertyValue(PointF(val.x() * f, val.y() * f));
    }
    case P_TYPE::MILLIMETRE:
        return PropertyValue(Millimetre(st.valueMM(sid)));
    default:
        return st.value(sid);
    }
}

void TextBase::initElementStyle(const ElementStyle* ss)
{
    // Flags are reset to STYLED for every element style row plus every text style row, in that
    // order; then each row's style value is applied.
    EngravingObject::initElementStyle(ss);
    const size_t n = ss ? ss->size() : 0;
    m_propertyFlags.assign(n + kTextStyleSize, PropertyFlags::STYLED);
    if (ss) {
        for (const StyledProperty& p : *ss) {
            setProperty(p.pid, textStyleValue(p.pid, p.sid));
        }
    }
    if (const TextStyle* ts = textStyle(m_textStyleType)) {
        for (const TextStyleProperty& p : *ts) {
            if (!p.isEmpty()) {
                setProperty(p.pid, textStyleValue(p.pid, p.sid));
            }
        }
    }
}

bool TextBase::isLineSegmentParent() const
{
    return isLineSegmentWithText(parent());
}

void TextBase::initTextStyleType(TextStyleType tid)
{
    m_textStyleType = tid;
    const TextStyle* ts = textStyle(tid);
    if (!ts) {
        return;
    }
    const bool lineParent = isLineSegmentParent();
    for (const TextStyleProperty& p : *ts) {
        if (p.isEmpty()) {
            continue;
        }
        Pid pid = p.pid;
        // Under a line segment, the font and alignment rows set the line's begin-text properties
        // instead; the value still comes from the row's own style id.
        if (lineParent) {
            switch (p.pid) {
            case Pid::FAMILY: pid = Pid::BEGIN_FONT_FACE;
                break;
            case Pid::FONT_SIZE: pid = Pid::BEGIN_FONT_SIZE;
                break;
            case Pid::FONT_STYLE: pid = Pid::BEGIN_FONT_STYLE;
                break;
            case Pid::ALIGN: pid = Pid::BEGIN_TEXT_ALIGN;
                break;
            case Pid::POSITION: pid = Pid::BEGIN_TEXT_POSITION;
                break;
            default: break;
            }
        }
        setProperty(pid, textStyleValue(p.pid, p.sid));
    }
}

void TextBase::initTextStyleType(TextStyleType tid, bool preserveDifferent)
{
    if (!preserveDifferent) {
        initTextStyleType(tid);
        return;
    }
    // The blocks must be current before custom formatting can be judged.
    LayoutData* ld = mutldata();
    if (ld->layoutInvalid) {
        createBlocks(ld);
    }
    const bool custom = hasCustomFormatting();
    m_textStyleType = tid;
    const TextStyle* ts = textStyle(tid);
    if (!ts) {
        return;
    }
    for (const TextStyleProperty& p : *ts) {
        if (p.isEmpty()) {
            continue;
        }
        // A text with custom formatting keeps its family, size and style.
        if (custom && (p.pid == Pid::FAMILY || p.pid == Pid::FONT_SIZE || p.pid == Pid::FONT_STYLE)) {
            continue;
        }
        if (getProperty(p.pid) == propertyDefault(p.pid)) {
            setProperty(p.pid, textStyleValue(p.pid, p.sid));
        }
    }
}

TranslatableString TextBase::subtypeUserName() const
{
    if (score()) {
        return score()->getTextStyleUserName(m_textStyleType);
    }
    return TConv::userName(m_textStyleType);
}

// Only a text whose style is its own default gets an offset style that depends on placement; any
// other style returns NOSTYLE here.
Sid TextBase::offsetSid() const
{
    const TextStyleType defaultTid = propertyDefault(Pid::STYLE).value<TextStyleType>();
    if (m_textStyleType != defaultTid) {
        return Sid::NOSTYLE;
    }
    // Placement picks between the style's two offset ids.
    const bool above = placeAbove();
    switch (m_textStyleType) {
    case TextStyleType::MEASURE_NUMBER:
        return above ? Sid::measureNumberPosAbove : Sid::measureNumberPosBelow;
    case TextStyleType::MEASURE_NUMBER_ALTERNATE:
        return above ? Sid::measureNumberAlternatePosAbove : Sid::measureNumberAlternatePosBelow;
    case TextStyleType::MMREST_RANGE:
        return above ? Sid::mmRestRangePosAbove : Sid::mmRestRangePosBelow;
    case TextStyleType::TEMPO:
        return above ? Sid::tempoPosAbove : Sid::tempoPosBelow;
    case TextStyleType::REHEARSAL_MARK:
        return above ? Sid::rehearsalMarkPosAbove : Sid::rehearsalMarkPosBelow;
    case TextStyleType::SYSTEM:
        return above ? Sid::systemTextPosAbove : Sid::systemTextPosBelow;
    case TextStyleType::STAFF:
        return above ? Sid::staffTextPosAbove : Sid::staffTextPosBelow;
    case TextStyleType::EXPRESSION:
        return above ? Sid::expressionPosAbove : Sid::expressionPosBelow;
    case TextStyleType::DYNAMICS:
        return above ? Sid::dynamicsPosAbove : Sid::dynamicsPosBelow;
    case TextStyleType::LYRICS_ODD:
    case TextStyleType::LYRICS_EVEN:
        return above ? Sid::lyricsPosAbove : Sid::lyricsPosBelow;
    case TextStyleType::STICKING:
        return above ? Sid::stickingPosAbove : Sid::stickingPosBelow;
    default:
        break;
    }
    return Sid::NOSTYLE;
}

// Lookup order: the placement-dependent offset, then the element style, then the text style; the
// first row for the property wins.
Sid TextBase::getPropertyStyle(Pid id) const
{
    if (id == Pid::OFFSET) {
        const Sid sid = offsetSid();
        if (sid != Sid::NOSTYLE) {
            return sid;
        }
    }
    for (const StyledProperty& p : *styledProperties()) {
        if (p.pid == id) {
            return p.sid;
        }
    }
    if (const TextStyle* ts = textStyle(m_textStyleType)) {
        for (const TextStyleProperty& p : *ts) {
            if (!p.isEmpty() && p.pid == id) {
                return p.sid;
            }
        }
    }
    return Sid::NOSTYLE;
}

// The index into m_propertyFlags: element style rows first, then text style rows, offset by the
// element row count. Empty text style rows keep their places. With one element row, the third text
// style row is index 3; -1 means neither has the property.
int TextBase::getPropertyFlagsIdx(Pid id) const
{
    int i = 0;
    for (const StyledProperty& p : *styledProperties()) {
        if (p.pid == id) {
            return i;
        }
        ++i;
    }
    if (const TextStyle* ts = textStyle(m_textStyleType)) {
        for (size_t k = 0; k < ts->size(); ++k) {
            if (!(*ts)[k].isEmpty() && (*ts)[k].pid == id) {
                return i + static_cast<int>(k);
            }
        }
    }
    return -1;
}

PropertyFlags TextBase::propertyFlags(Pid id) const
{
    // A property that is delegated, such as a line segment's STYLE, reports the delegate's flags.
    if (EngravingObject* delegate = const_cast<TextBase*>(this)->propertyDelegate(id)) {
        return delegate->propertyFlags(id);
    }
    const int i = getPropertyFlagsIdx(id);
    // An unknown or out-of-range index reads as NOSTYLE.
    if (i < 0 || static_cast<size_t>(i) >= m_propertyFlags.size()) {
        return PropertyFlags::NOSTYLE;
    }
    return m_propertyFlags[static_cast<size_t>(i)];
}

void TextBase::setPropertyFlags(Pid id, PropertyFlags f)
{
    if (EngravingObject* delegate = propertyDelegate(id)) {
        delegate->setPropertyFlags(id, f);
        return;
    }
    const int i = getPropertyFlagsIdx(id);
    // Flags for unknown properties are dropped.
    if (i < 0 || static_cast<size_t>(i) >= m_propertyFlags.size()) {
        return;
    }
    m_propertyFlags[static_cast<size_t>(i)] = f;
}

void TextBase::styleChanged()
{
    // An empty element style is still a style: instrument names and the guitar-technique
    // letters have none of their own, and their text style rows below must follow the score.
    const ElementStyle* es = styledProperties();
    if (!es) {
        LOGD() << "no styled properties";
        return;
    }
    size_t i = 0;
    for (const StyledProperty& p : *es) {
        // Only rows still STYLED follow the score; UNSTYLED rows keep their values.
        if (i < m_propertyFlags.size() && m_propertyFlags[i] == PropertyFlags::STYLED) {
            setProperty(p.pid, textStyleValue(p.pid, getPropertyStyle(p.pid)));
        }
        ++i;
    }
    if (const TextStyle* ts = textStyle(m_textStyleType)) {
        for (size_t k = 0; k < ts->size(); ++k) {
            const TextStyleProperty& p = (*ts)[k];
            // Text style rows follow the element rows in the flags, the same layout that
            // getPropertyFlagsIdx uses.
            const size_t idx = es->size() + k;
            if (!p.isEmpty() && idx < m_propertyFlags.size() && m_propertyFlags[idx] == PropertyFlags::STYLED) {
                setProperty(p.pid, textStyleValue(p.pid, getPropertyStyle(p.pid)));
            }
        }
    }
}

PropertyValue TextBase::propertyDefault(Pid id) const
{
    if (id == Pid::Z) {
        return EngravingItem::propertyDefault(id);
    }
    // A text marked as part of a composition takes its parent's default whenever that default is
    // valid.
    if (flag(ElementFlag::COMPOSITION)) {
        if (const EngravingObject* p = parent()) {
            const PropertyValue v = p->propertyDefault(id);
            if (v.isValid()) {
                return v;
            }
        }
    }
    // After the parent come the style row, then the fixed defaults below, then the DEFAULT text
    // style's row, and last the base class.
    const Sid sid = getPropertyStyle(id);
    if (sid != Sid::NOSTYLE) {
        return textStyleValue(id, sid);
    }
    switch (id) {
    case Pid::DIRECTION:
        return PropertyValue::fromValue(DirectionV::AUTO);
    case Pid::TEXT:
        return String();
    case Pid::STYLE:
        return PropertyValue::fromValue(TextStyleType::DEFAULT);
    case Pid::TEXT_SCRIPT_ALIGN:
        return static_cast<int>(VerticalAlignment::AlignNormal);
    case Pid::VOICE_ASSIGNMENT:
        return PropertyValue::fromValue(VoiceAssignment::ALL_VOICE_IN_INSTRUMENT);
    case Pid::CENTER_BETWEEN_STAVES:
        return PropertyValue::fromValue(AutoOnOff::AUTO);
    case Pid::TEXT_LINKED_TO_MASTER:
        return true;
    default:
        break;
    }
    if (const TextStyle* ts = textStyle(TextStyleType::DEFAULT)) {
        for (const TextStyleProperty& p : *ts) {
            if (!p.isEmpty() && p.pid == id) {
                return textStyleValue(id, p.sid);
            }
        }
    }
    return EngravingItem::propertyDefault(id);
}

PropertyValue TextBase::getProperty(Pid propertyId) const
{
    switch (propertyId) {
    case Pid::DIRECTION:
        return PropertyValue::fromValue(m_direction);
    case Pid::TEXT:
        return xmlText();
    case Pid::MUSIC_SYMBOL_SIZE:
        return m_musicSymbolSize;
    case Pid::STYLE:
        return PropertyValue::fromValue(m_textStyleType);
    case Pid::FAMILY:
        return m_cursor->selectedFragmentsFormat().fontFamily();
    case Pid::FONT_SIZE:
        return m_cursor->selectedFragmentsFormat().fontSize();
    case Pid::FONT_STYLE:
        return static_cast<int>(m_cursor->selectedFragmentsFormat().style());
    case Pid::TEXT_LINE_SPACING:
        return m_textLineSpacing;
    case Pid::FRAME_TYPE:
        return m_frameType;
    case Pid::FRAME_WIDTH:
        return m_frameWidth;
    case Pid::FRAME_PADDING:
        return m_paddingWidth;
    case Pid::FRAME_ROUND:
        return m_frameRound;
    case Pid::FRAME_FG_COLOR:
        return PropertyValue::fromValue(m_frameColor);
    case Pid::FRAME_BG_COLOR:
        return PropertyValue::fromValue(m_bgColor);
    case Pid::MUSICAL_SYMBOLS_SCALE:
        return m_musicalSymbolsScale;
    case Pid::ALIGN:
        return PropertyValue::fromValue(m_align);
    case Pid::TEXT_SCRIPT_ALIGN:
        return static_cast<int>(m_cursor->selectedFragmentsFormat().valign());
    case Pid::VOICE_ASSIGNMENT:
        return PropertyValue::fromValue(m_voiceAssignment);
    case Pid::CENTER_BETWEEN_STAVES:
        return PropertyValue::fromValue(m_centerBetweenStaves);
    case Pid::POSITION:
        return PropertyValue::fromValue(m_position);
    case Pid::TEXT_LINKED_TO_MASTER:
        return m_textLinkedToMaster;
    default:
        return EngravingItem::getProperty(propertyId);
    }
}

bool TextBase::setProperty(Pid pid, const PropertyValue& v)
{
    // Edits still pending in the blocks are written to m_text first, so a change made here does
    // not lose them.
    if (m_textInvalid && !ldata()->layoutInvalid) {
        genText();
    }
    bool rv = true;
    switch (pid) {
    case Pid::COLOR:
        // A frame color that matched the item's color follows it to the new one.
        if (color() == m_frameColor) {
            m_frameColor = v.value<Color>();
        }
        rv = EngravingItem::setProperty(pid, v);
        break;
    case Pid::DIRECTION:
        m_direction = v.value<DirectionV>();
        break;
    case Pid::TEXT:
        setXmlText(v.value<String>());
        break;
    case Pid::MUSIC_SYMBOL_SIZE:
        m_musicSymbolSize = v.value<double>();
        break;
    case Pid::STYLE:
        initTextStyleType(v.value<TextStyleType>());
        break;
    case Pid::FAMILY:
        setFamily(v.value<String>());
        break;
    case Pid::FONT_SIZE:
        setSize(tbSizeOf(v));
        break;
    case Pid::FONT_STYLE:
        setFontStyle(static_cast<FontStyle>(v.value<int>()));
        break;
    case Pid::TEXT_LINE_SPACING:
        m_textLineSpacing = v.value<double>();
        break;
    case Pid::FRAME_TYPE:
        m_frameType = v.value<int>();
        break;
    case Pid::FRAME_WIDTH:
        // Frame sizes accept a Spatium or a plain number read as spaces.
        m_frameWidth = v.type() == P_TYPE::SPATIUM ? v.value<Spatium>() : Spatium(v.value<double>());
        break;
    case Pid::FRAME_PADDING:
        m_paddingWidth = v.type() == P_TYPE::SPATIUM ? v.value<Spatium>() : Spatium(v.value<double>());
        break;
    case Pid::FRAME_ROUND:
        m_frameRound = v.type() == P_TYPE::SPATIUM ? v.value<Spatium>() : Spatium(v.value<double>());
        break;
    case Pid::FRAME_FG_COLOR:
        m_frameColor = v.value<Color>();
        break;
    case Pid::FRAME_BG_COLOR:
        m_bgColor = v.value<Color>();
        break;
    case Pid::MUSICAL_SYMBOLS_SCALE:
        m_musicalSymbolsScale = v.value<double>();
        break;
    case Pid::ALIGN:
        // A value of any other type resets the alignment to a default Align.
        m_align = v.type() == P_TYPE::ALIGN ? v.value<Align>() : Align();
        break;
    case Pid::TEXT_SCRIPT_ALIGN:
        m_cursor->setFormat(FormatId::Valign, v.value<int>());
        break;
    case Pid::VOICE_ASSIGNMENT:
        m_voiceAssignment = v.value<VoiceAssignment>();
        break;
    case Pid::CENTER_BETWEEN_STAVES:
        m_centerBetweenStaves = v.value<AutoOnOff>();
        break;
    case Pid::POSITION:
        m_position = v.value<AlignH>();
        break;
    case Pid::TEXT_LINKED_TO_MASTER:
        // When turning the link back on, the text properties are relinked before the flag becomes
        // true.
        if (!m_textLinkedToMaster && v.value<bool>()) {
            relinkPropertiesToMaster(PropertyGroup::TEXT);
        }
        m_textLinkedToMaster = v.value<bool>();
        break;
    default:
        rv = EngravingItem::setProperty(pid, v);
        break;
    }
    // Layout is triggered after every call; the result is false only when the base class refuses.
    triggerLayout();
    return rv;
}

// All properties of the TEXT group share one link flag.
bool TextBase::isPropertyLinkedToMaster(Pid id) const
{
    if (propertyGroup(id) == PropertyGroup::TEXT) {
        return m_textLinkedToMaster;
    }
    return EngravingItem::isPropertyLinkedToMaster(id);
}

// Unlinked when the parent is unlinked or the text link is off; otherwise the base class decides.
bool TextBase::isUnlinkedFromMaster() const
{
    const EngravingItem* p = parentItem(true);
    if (p && p->isUnlinkedFromMaster()) {
        return true;
    }
    if (m_textLinkedToMaster) {
        return EngravingItem::isUnlinkedFromMaster();
    }
    return true;
}

// Time anchors are allowed only for texts attached to a segment.
bool TextBase::allowTimeAnchor() const
{
    const EngravingObject* p = explicitParent();
    return p && p->isSegment();
}

// ---------------------------------------------------------------------------
// Accessibility
// ---------------------------------------------------------------------------

std::shared_ptr<AccessibleItem> TextBase::createAccessible()
{
    return std::make_shared<AccessibleItem>(this, AccessibleItem::Role::EditableText);
}

namespace {
// Titles, credit texts, measure numbers and range texts are labelled by their style's name; others
// use the item's own accessible info.
String tbAccessibleLabel(const TextBase* t)
{
    switch (t->textStyleType()) {
    case TextStyleType::TITLE:
    case TextStyleType::SUBTITLE:
    case TextStyleType::COMPOSER:
    case TextStyleType::LYRICIST:
    case TextStyleType::TRANSLATOR:
    case TextStyleType::MEASURE_NUMBER:
    case TextStyleType::MMREST_RANGE:
        return t->translatedSubtypeUserName();
    default:
        return t->EngravingItem::accessibleInfo();
    }
}
}

String TextBase::accessibleInfo() const
{
    String str = plainText().simplified();
    // Long texts are cut to 20 characters plus an ellipsis; screenReaderInfo gives the full text.
    if (str.size() > 20) {
        str.truncate(20);
        str += u"\u2026";
    }
    return String(u"%1: %2").arg(tbAccessibleLabel(this), str);
}

String TextBase::screenReaderInfo() const
{
    return String(u"%1: %2").arg(tbAccessibleLabel(this), plainText().simplified());
}

void TextBase::notifyAboutTextCursorChanged()
{
    if (const std::shared_ptr<AccessibleItem> acc = accessible()) {
        acc->accessiblePropertyChanged(AccessibleItem::Property::TextCursor, Val());
    }
}

namespace {
// Packs the changed range and text into a map for the accessibility notifications.
Val tbTextChange(int startPosition, int endPosition, const String& text)
{
    ValMap m;
    m["startPosition"] = Val(startPosition);
    m["endPosition"] = Val(endPosition);
    m["text"] = Val(text.toStdString());
    return Val(m);
}
}

void TextBase::notifyAboutTextInserted(int startPosition, int endPosition, const String& text)
{
    if (const std::shared_ptr<AccessibleItem> acc = accessible()) {
        acc->accessiblePropertyChanged(AccessibleItem::Property::TextInsert, tbTextChange(startPosition, endPosition, text));
    }
}

void TextBase::notifyAboutTextRemoved(int startPosition, int endPosition, const String& text)
{
    if (const std::shared_ptr<AccessibleItem> acc = accessible()) {
        acc->accessiblePropertyChanged(AccessibleItem::Property::TextRemove, tbTextChange(startPosition, endPosition, text));
    }
}
