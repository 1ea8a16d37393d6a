/*
 * Implements editing of text items: keystrokes, mouse input, drops, paste and cut arrive at
 * TextBase, which turns them into cursor moves or into ChangeText, SplitJoinText and
 * ChangeTextProperties commands pushed through teUndo, or performed directly for a text without a
 * score. startEdit stores a TextEditData in the EditData holding the old XML text and the undo
 * index at the start; endEdit uses both to merge the session's macros, strip their per-keystroke
 * text commands and record the result as one TEXT property change, or to remove or roll back a
 * text left empty. m_hexState carries Ctrl+Shift+U code-point entry across calls to edit and
 * endHexState. Score::addText creates and adds a new text item of a given style at a destination
 * element.
 */
#include "textedit.h"

#include <cmath>
#include <map>
#include <set>

#include "global/log.h"

#include "engraving/dom/anchors.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/editdata.h"
#include "engraving/dom/fsymbol.h"
#include "engraving/rendering/iscorerenderer.h"
#include "global/modularity/inject.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/box.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/sticking.h"
#include "engraving/dom/systemtext.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/rehearsalmark.h"
#include "engraving/dom/instrumentchange.h"
#include "engraving/dom/harppedaldiagram.h"
#include "engraving/dom/fingering.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/expression.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/partiallyricsline.h"
#include "engraving/dom/note.h"
#include "engraving/dom/stafftextbase.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/dom/sig.h"
#include "engraving/dom/symbol.h"
#include "engraving/dom/tempotext.h"
#include "engraving/dom/text.h"
#include "engraving/dom/textbase.h"
#include "engraving/dom/textblock.h"
#include "engraving/dom/tessivaview.h"
#include "engraving/style/style.h"
#include "engraving/types/symnames.h"

using namespace orva;
using namespace tes::engraving;

namespace {
constexpr int kTeKeyEscape = 0x01000000;
constexpr int kTeKeyTab = 0x01000001;
constexpr int kTeKeyBacktab = 0x01000002;
constexpr int kTeKeyEnter = 0x01000005;
constexpr int kTeKeyHome = 0x01000010;
constexpr int kTeKeyEnd = 0x01000011;
constexpr int kTeKeyShift = 0x01000020;
constexpr int kTeKeySpace = 0x20;
constexpr int kTeAlt = 0x08000000;
constexpr int kTeKeypad = 0x20000000;
constexpr int kTeKeyDelete = 0x01000007;
constexpr int kTeKeyBackspace = 0x01000003;
constexpr int kTeKeyLeft = 0x01000012;
constexpr int kTeKeyUp = 0x01000013;
constexpr int kTeKeyRight = 0x01000014;
constexpr int kTeKeyDown = 0x01000015;
constexpr int kTeKeyReturn = 0x01000004;
constexpr int kTeShift = 0x02000000;
constexpr int kTeControl = 0x04000000;

// Replaces NaN or infinity by 0, so a nudge never stores a non-finite offset.
double teFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// Returns null unless the item has edit data of the text kind; the raw pointer stays valid only
// while ed holds the shared pointer.
TextEditData* teTextEditData(const EditData& ed, const EngravingItem* item)
{
    const std::shared_ptr<ElementEditData> d = ed.getData(item);
    if (!d || d->type() != EditDataType::TextEditData) {
        return nullptr;
    }
    return static_cast<TextEditData*>(d.get());
}

// Characters as insertion counts them: UTF-16 units that are not high surrogates.
int teCharCount(const String& s)
{
    // Example: one letter followed by a surrogate pair is three units but counts 2, matching how
    // far insertion moves the cursor; a lone low surrogate still counts 1.
    int n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t u = s.at(i).unicode();
        if (u < 0xD800 || u > 0xDBFF) {
            ++n;
        }
    }
    return n;
}

// Parses up to eight hexadecimal digits.
uint32_t teParseHex(const String& digits, bool& ok)
{
    ok = false;
    // At most eight digits fill 32 bits, so the shifts below cannot overflow; ok stays false on
    // empty, too long or non-hex input. Example: "1F" gives 1 * 16 + 15 = 31.
    if (digits.empty() || digits.size() > 8) {
        return 0;
    }
    uint32_t v = 0;
    for (size_t i = 0; i < digits.size(); ++i) {
        const char16_t u = digits.at(i).unicode();
        uint32_t d = 0;
        if (u >= u'0' && u <= u'9') {
            d = u - u'0';
        } else if (u >= u'a' && u <= u'f') {
            d = u - u'a' + 10;
        } else if (u >= u'A' && u <= u'F') {
            d = u - u'A' + 10;
        } else {
            return 0;
        }
        v = (v << 4) | d;
    }
    ok = true;
    return v;
}

// Pushes a text command; a text without a score performs it unrecorded.
void teUndo(TextBase* t, UndoCommand* cmd, EditData* ed)
{
    // With a score the command goes onto the score's undo stack; otherwise it is performed at once
    // and deleted here, so the caller never keeps ownership of cmd.
    if (Score* sc = t->score()) {
        sc->undo(cmd, ed);
    } else {
        cmd->redo(ed);
        delete cmd;
    }
}

// The character right of the cursor, a surrogate pair whole.
String teCharAt(const TextCursor* c)
{
    // Reads the one column at the cursor and unescapes it, giving the string RemoveText stores so
    // undo can put it back.
    const TextBlock& line = c->curLine();
    return TextBase::unEscape(line.text(static_cast<int>(c->column()), 1, false));
}

// Lays one text out through the score's renderer, or at least builds its lines.
void teLayoutItem(TextBase* t)
{
    // The renderer is looked up in the score's context, or in an empty one without a score; if
    // none is found, or its layout left the text invalid, layoutText1 at least builds the lines,
    // since editInsertText refuses a text whose layout is invalid.
    const ivra::modularity::InjectBase<rendering::IScoreRenderer> renderer(
        t->score() ? t->score()->iocContext() : ivra::modularity::ContextPtr());
    if (const std::shared_ptr<rendering::IScoreRenderer>& r = renderer.get()) {
        r->doLayoutItem(t);
    }
    if (!t->ldata() || t->ldata()->layoutInvalid) {
        t->layoutText1(false);
    }
}

// The four character-format properties, which change through ChangeTextProperties.
bool teIsFormatProperty(Pid id)
{
    return id == Pid::FONT_STYLE || id == Pid::FAMILY || id == Pid::FONT_SIZE || id == Pid::TEXT_SCRIPT_ALIGN;
}
}

// ---------------------------------------------------------------------------
// TextEditData
// ---------------------------------------------------------------------------

TextEditData::TextEditData(TextBase* t)
    : m_textBase(t)
{
    // e is the edited element of the base edit data; the text is also kept typed in m_textBase.
    e = t;
}

TextEditData::~TextEditData()
{
    // Only a session that set deleteText and still has its text frees anything.
    if (!deleteText || !m_textBase) {
        return;
    }
    // The edit created the text and left it empty: the text and its copies go after the command.
    for (EngravingObject* o : m_textBase->linkList()) {
        // Each linked copy that is an engraving item is scheduled for deletion rather than deleted
        // at once.
        if (o && o->isEngravingItem()) {
            static_cast<EngravingItem*>(o)->deleteLater();
        }
    }
}

TextCursor* TextEditData::cursor() const
{
    ON_ASSERT_FAILED(m_textBase) {
        return nullptr;
    }
    return m_textBase->cursor();
}

// ---------------------------------------------------------------------------
// Text edit commands
// ---------------------------------------------------------------------------

TextEditUndoCommand::TextEditUndoCommand(const TextCursor& tc)
    : m_cursor(tc)
{
}

std::vector<EngravingObject*> TextEditUndoCommand::objectItems() const
{
    return { m_cursor.text() };
}

// Only commands on the given text match TextEdit, which is how endEdit's filterChildren strips
// this text's keystroke commands from the merged macro.
bool TextEditUndoCommand::isFiltered(Filter f, const EngravingItem* target) const
{
    return f == Filter::TextEdit && m_cursor.text() == target;
}

// The cursor is copied by value together with the character format current at construction, so
// redo and undo work from the position and style at the moment of the keystroke.
ChangeText::ChangeText(const TextCursor* tc, const String& s)
    : TextEditUndoCommand(*tc), m_string(s), m_format(*tc->format())
{
}

// A copy of the cursor carrying the stored format does the insertion; only a call with edit data
// moves the text's live cursor, so a replay without an editor leaves the caret where it is.
void ChangeText::insertText(EditData* ed)
{
    TextBase* t = m_cursor.text();
    TextCursor tc = m_cursor;
    tc.setFormat(m_format);
    t->editInsertText(&tc, m_string);
    if (ed) {
        *t->cursor() = tc;
    }
}

void ChangeText::removeText(EditData* ed)
{
    TextBase* t = m_cursor.text();
    TextCursor tc = m_cursor;
    TextBlock* line = tc.mutCurLine();
    ON_ASSERT_FAILED(line) {
        return;
    }
    const int column = static_cast<int>(m_cursor.column());
    // Counted as insertion counts: a surrogate pair is one character.
    const int count = teCharCount(m_string);
    if (count > 0) {
        // Before removing, keeps the format of the last removed character so a later insert
        // restores it. Example: column 2 and two characters read formatAt(3).
        if (const CharFormat* f = line->formatAt(column + count - 1)) {
            m_format = *f;
        }
    }
    // Each removal at the same column pulls the next character into it, so count removals at that
    // column take the whole string.
    for (int i = 0; i < count; ++i) {
        line->remove(column, &tc);
    }
    tc.setColumn(m_cursor.column());
    tc.clearSelection();
    t->triggerLayout();
    if (ed) {
        *t->cursor() = tc;
    }
    t->setTextInvalid();
}

void SplitJoinText::split(EditData* ed)
{
    TextBase* t = m_cursor.text();
    TextBase::LayoutData* ld = t->mutldata();
    const size_t row = m_cursor.row();
    ON_ASSERT_FAILED(ld && row < ld->blocks.size()) {
        return;
    }
    // With edit data the text's own cursor is handed to the block split; without, the command's
    // stored cursor is.
    TextCursor* editCursor = ed ? t->cursor() : &m_cursor;
    const bool eol = ld->blocks[row].eol();
    t->setTextInvalid();
    t->triggerLayout();
    // Example: splitting "abcd" at column 2 leaves "ab" in the row and puts "cd" in a new row
    // after it.
    TextBlock tail = ld->blocks[row].split(static_cast<int>(m_cursor.column()), editCursor);
    ld->blocks.insert(ld->blocks.begin() + static_cast<std::ptrdiff_t>(row) + 1, tail);
    // The split row now ends in a line break; the new row takes over whatever end-of-line state
    // the original row had.
    ld->blocks[row].setEol(true);
    // The command's cursor moves to the start of the new row, which is where join later expects to
    // find it.
    m_cursor.setRow(row + 1);
    m_cursor.setColumn(0);
    ld->blocks[row + 1].setEol(eol);
    m_cursor.clearSelection();
    if (ed) {
        *t->cursor() = m_cursor;
    }
    t->setTextInvalid();
}

void SplitJoinText::join(EditData* ed)
{
    TextBase* t = m_cursor.text();
    TextBase::LayoutData* ld = t->mutldata();
    const size_t row = m_cursor.row();
    // Row 0 has nothing above it to join with, so it is refused.
    ON_ASSERT_FAILED(ld && row >= 1 && row < ld->blocks.size()) {
        return;
    }
    t->setTextInvalid();
    t->triggerLayout();
    // Taken before the splice: the previous row's old length is where the cursor ends. Example:
    // joining row 1 onto a row of 5 columns leaves the cursor at row 0, column 5, the same spot
    // split would cut at.
    const int col = ld->blocks[row - 1].columns();
    const bool eol = ld->blocks[row].eol();
    std::list<TextFragment> fragments = ld->blocks[row].fragmentsWithoutEmpty();
    // Only when the joined row has real content is the previous row's empty fragment dropped, so
    // joining an empty row keeps it.
    if (!fragments.empty()) {
        ld->blocks[row - 1].removeEmptyFragment();
    }
    std::list<TextFragment>& prev = ld->blocks[row - 1].fragments();
    prev.splice(prev.end(), fragments);
    // The joined row is erased and its end-of-line state passed to the row it merged into.
    ld->blocks.erase(ld->blocks.begin() + static_cast<std::ptrdiff_t>(row));
    m_cursor.setRow(row - 1);
    m_cursor.setColumn(static_cast<size_t>(col));
    ld->blocks[row - 1].setEol(eol);
    m_cursor.clearSelection();
    if (ed) {
        *t->cursor() = m_cursor;
    }
    t->setTextInvalid();
}

ChangeTextProperties::ChangeTextProperties(const TextCursor* tc, Pid propId, const PropertyValue& propVal,
                                           PropertyFlags flags)
    : TextEditUndoCommand(*tc), m_id(propId), m_propertyVal(propVal), m_flags(flags)
{
    // The old style is kept only for FONT_STYLE, so redo can toggle just the bits that differ.
    if (propId == Pid::FONT_STYLE) {
        m_existingStyle = static_cast<FontStyle>(tc->text()->getProperty(propId).value<int>());
    }
}

void ChangeTextProperties::restoreSelection()
{
    // Puts the stored position and selection back onto the text's live cursor, so the format
    // change applies to the same range as when the command was made.
    TextCursor* tc = m_cursor.text()->cursor();
    tc->setRow(m_cursor.row());
    tc->setColumn(m_cursor.column());
    tc->setSelectLine(m_cursor.selectLine());
    tc->setSelectColumn(m_cursor.selectColumn());
}

void ChangeTextProperties::redo(EditData*)
{
    TextBase* t = m_cursor.text();
    // The XML text is saved before any change so undo can restore the whole text at once.
    m_xmlText = t->xmlText();
    restoreSelection();
    t->setPropertyFlags(m_id, m_flags);
    if (m_id == Pid::FONT_STYLE) {
        const FontStyle fs = static_cast<FontStyle>(m_propertyVal.value<int>());
        static constexpr FontStyle bits[] = { FontStyle::Bold, FontStyle::Italic, FontStyle::Underline, FontStyle::Strike };
        static constexpr FormatId ids[] = { FormatId::Bold, FormatId::Italic, FormatId::Underline, FormatId::Strike };
        // Each of the four bits is set on the cursor only where the requested style differs from
        // the old one. Example: old Bold and requested Bold|Italic switch on Italic alone.
        for (int i = 0; i < 4; ++i) {
            const bool want = hasFontStyle(fs, bits[i]);
            if (want != hasFontStyle(m_existingStyle, bits[i])) {
                t->cursor()->setFormat(ids[i], want);
            }
        }
    } else {
        t->setProperty(m_id, m_propertyVal);
    }
}

void ChangeTextProperties::undo(EditData*)
{
    TextBase* t = m_cursor.text();
    // Undo does not reverse the toggles one by one: it resets formatting, restores the saved XML
    // and rebuilds the lines.
    t->resetFormatting();
    t->setXmlText(m_xmlText);
    restoreSelection();
    t->layoutText1(false);
}

// ---------------------------------------------------------------------------
// Helpers of the element commands
// ---------------------------------------------------------------------------

std::vector<EngravingObject*> tes::engraving::compoundObjects(EngravingObject* object)
{
    // Empty for null; otherwise the compound notes of a note or of each note of a chord, or a fret
    // diagram's harmony, come first and the object itself always comes last.
    std::vector<EngravingObject*> result;
    if (!object) {
        return result;
    }
    if (object->isNote()) {
        for (Note* n : static_cast<Note*>(object)->compoundNotes()) {
            result.push_back(n);
        }
    } else if (object->isChord()) {
        for (Note* note : static_cast<Chord*>(object)->notes()) {
            for (Note* n : note->compoundNotes()) {
                result.push_back(n);
            }
        }
    } else if (object->type() == ElementType::FRET_DIAGRAM) {
        if (EngravingObject* h = static_cast<FretDiagram*>(object)->harmony()) {
            result.push_back(h);
        }
    }
    result.push_back(object);
    return result;
}

bool tes::engraving::isStaffTextLike(const EngravingObject* item)
{
    return item && StaffTextBase::isStaffTextBaseType(item->type());
}

void tes::engraving::updateStaffTextCache(const EngravingObject* item, Score* score)
{
    // Without a score or for other items there is nothing to update; a capo refreshes the capo
    // cache, and any other staff text refreshes swing only when it has a swing setting.
    if (!score || !isStaffTextLike(item)) {
        return;
    }
    if (item->type() == ElementType::CAPO) {
        score->updateCapo(false);
    } else if (static_cast<const StaffTextBase*>(item)->swing()) {
        score->updateSwing();
    }
}

// ---------------------------------------------------------------------------
// The editing members of the text item base
// ---------------------------------------------------------------------------

void TextBase::editInsertText(TextCursor* cursor, const String& s)
{
    // Insertion needs a laid-out text and a current line; otherwise it asserts and inserts
    // nothing.
    const LayoutData* ld = ldata();
    ON_ASSERT_FAILED(ld && !ld->layoutInvalid) {
        return;
    }
    TextBlock* line = cursor ? cursor->mutCurLine() : nullptr;
    ON_ASSERT_FAILED(line) {
        return;
    }
    setTextInvalid();
    const int count = teCharCount(s);
    const int column = static_cast<int>(cursor->column());
    // The format of the character before the cursor decides, or that of column 0 at the start of a
    // line.
    const CharFormat* before = line->formatAt(column > 0 ? column - 1 : 0);
    // A single space typed after a ScoreText character goes in as a no-break space.
    if (before && before->fontFamily() == u"ScoreText" && s == u" ") {
        line->insert(cursor, String(u"\u00a0"));
    } else {
        line->insert(cursor, s);
    }
    // The cursor moves by the counted characters, not by UTF-16 units.
    cursor->setColumn(cursor->column() + static_cast<size_t>(count));
    cursor->clearSelection();
    triggerLayout();
}

void TextBase::movePosition(EditData& ed, TextCursor::MoveOperation op)
{
    TextCursor* c = cursorFromEditData(ed);
    if (!c) {
        return;
    }
    c->movePosition(op, TextCursor::MoveMode::AnchorFollows);
    // Only with a score is a repaint of the text's area requested.
    if (Score* sc = score()) {
        sc->addRefresh(canvasBoundingRect());
        sc->update(true, false);
    }
}

void TextBase::endHexState(EditData& ed)
{
    // m_hexState is -1 when no code entry is running, 0 after the marker was typed with no digits,
    // and n after n digits; ending with no digits just resets it.
    if (m_hexState < 0) {
        return;
    }
    if (m_hexState == 0) {
        m_hexState = -1;
        return;
    }
    TextCursor* c = cursorFromEditData(ed);
    TextBlock* line = c ? c->mutCurLine() : nullptr;
    const int n = m_hexState;
    // Reset before the checks, so a refused ending does not leave the entry half open.
    m_hexState = -1;
    const int col = c ? static_cast<int>(c->column()) : 0;
    // The marker and the digits stand right before the cursor; anything else is left alone.
    ON_ASSERT_FAILED(line && col >= n + 1 && col <= line->columns()) {
        return;
    }
    // Example: cursor at column 5 after a marker and three digits gives start 1; four removals at
    // column 1 take the marker first and then the three digits.
    const int start = col - n - 1;
    String digits;
    for (int i = 0; i < n + 1; ++i) {
        const String removed = line->remove(start, c);
        if (i > 0) {
            digits.append(removed);
        }
    }
    c->setColumn(static_cast<size_t>(start));
    c->clearSelection();
    setTextInvalid();
    bool ok = false;
    // Example: the digits "41" parse to 65, which is inserted as one character.
    const uint32_t code = teParseHex(digits, ok);
    // Only scalar values: no surrogates, nothing beyond the last plane.
    if (ok && (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) {
        ok = false;
    }
    // On failure the marker and digits stay removed; only the layout is refreshed.
    if (!ok) {
        LOGD() << "cannot convert hex string <" << digits << ">, state " << n << " (" << start << "-" << col << ")";
        triggerLayout();
        return;
    }
    editInsertText(c, String::fromUcs4(code));
}

void TextBase::select(EditData& ed, SelectTextType type)
{
    TextCursor* c = cursorFromEditData(ed);
    if (!c) {
        return;
    }
    if (type == SelectTextType::Word) {
        c->selectWord();
    } else if (type == SelectTextType::All) {
        selectAll(c);
    }
}

// Null when the item is not being edited through ed, which makes the callers below do nothing.
TextCursor* TextBase::cursorFromEditData(const EditData& ed)
{
    TextEditData* ted = teTextEditData(ed, this);
    return ted ? ted->cursor() : nullptr;
}

bool TextBase::mousePress(EditData& ed)
{
    // Outside an edit session the text's own cursor takes the click; Shift keeps the anchor so the
    // click extends the selection.
    TextCursor* c = cursorFromEditData(ed);
    if (!c) {
        c = m_cursor;
    }
    const bool shift = ed.modifiers & kTeShift;
    const bool ok = c->set(ed.pos, shift ? TextCursor::MoveMode::AnchorStays : TextCursor::MoveMode::AnchorFollows);
    if (ok && score()) {
        score()->setUpdateAll();
    }
    return ok;
}

// Dragging always keeps the anchor, so the selection runs from the press point to the pointer.
void TextBase::dragTo(EditData& ed)
{
    TextCursor* c = cursorFromEditData(ed);
    if (!c) {
        c = m_cursor;
    }
    c->set(ed.pos, TextCursor::MoveMode::AnchorStays);
    if (score()) {
        score()->setUpdateAll();
    }
}

// Drops are taken only while the text is being edited, and only of symbols and font symbols.
bool TextBase::acceptDrop(EditData& ed) const
{
    if (!teTextEditData(ed, this) || !ed.dropElement) {
        return false;
    }
    const ElementType t = ed.dropElement->type();
    return t == ElementType::SYMBOL || t == ElementType::FSYMBOL;
}

EngravingItem* TextBase::drop(EditData& ed)
{
    EngravingItem* e = ed.dropElement;
    TextCursor* c = cursorFromEditData(ed);
    if (!e || !c) {
        return nullptr;
    }
    // The dropped element is deleted here and ed.dropElement cleared; its content goes into the
    // text as characters, and the function returns null in every case.
    if (e->type() == ElementType::FSYMBOL) {
        const String s = static_cast<FSymbol*>(e)->toString();
        delete e;
        ed.dropElement = nullptr;
        // A font symbol's string is typed in the text's default family rather than ScoreText,
        // after any selection is replaced.
        if (c->format()->fontFamily() == kScoreTextFamily) {
            c->format()->setFontFamily(propertyDefault(Pid::FAMILY).value<String>());
        }
        deleteSelectedText(ed);
        teUndo(this, new InsertText(c, s), &ed);
    } else if (e->type() == ElementType::SYMBOL) {
        const SymId id = static_cast<Symbol*>(e)->sym();
        delete e;
        ed.dropElement = nullptr;
        insertSym(ed, id);
    } else {
        LOGD() << "drop <" << e->typeName() << "> not handled";
    }
    return nullptr;
}

void TextBase::insertSym(EditData& ed, SymId id)
{
    TextCursor* c = cursorFromEditData(ed);
    if (!c) {
        return;
    }
    deleteSelectedText(ed);
    String s;
    // The score's engraving font gives the symbol's characters; when there is none, or it has none
    // for id, the markup fallback below is used.
    if (const IEngravingFontPtr& font = score() ? score()->engravingFont() : IEngravingFontPtr()) {
        s = font->toString(id);
    }
    if (s.empty()) {
        // Without a music font the markup reader knows the symbol's code point.
        const String xml = String(u"<sym>") + String::fromAscii(SymNames::nameForSymId(id).ascii()) + String(u"</sym>");
        // A throwaway clone parses the markup, so this text's own content and undo history are
        // untouched.
        TextBase* probe = static_cast<TextBase*>(clone());
        probe->setXmlText(xml);
        probe->createBlocks();
        s = probe->plainText();
        delete probe;
    }
    // The cursor switches to ScoreText even when nothing is inserted; edit and drop switch back to
    // the default family before their next insertion.
    c->format()->setFontFamily(kScoreTextFamily);
    if (!s.empty()) {
        teUndo(this, new InsertText(c, s), &ed);
    }
}

void TextBase::insertText(EditData& ed, const String& s)
{
    TextCursor* c = cursorFromEditData(ed);
    if (!c) {
        return;
    }
    teUndo(this, new InsertText(c, s), &ed);
}

bool TextBase::deleteSelectedText(EditData& ed)
{
    TextCursor* c = cursorFromEditData(ed);
    if (!c || !c->hasSelection()) {
        return false;
    }
    // The selection runs between the anchor (selectLine, selectColumn) and the cursor; once
    // sorted, (r1, c1) is its start and the cursor is put at its end (r2, c2).
    size_t r1 = c->selectLine();
    size_t c1 = c->selectColumn();
    size_t r2 = c->row();
    size_t c2 = c->column();
    sort(r1, c1, r2, c2);
    c->setRow(r2);
    c->setColumn(c2);
    c->clearSelection();
    // One command per character and per line break, from the end back to the start.
    while (c->row() != r1 || c->column() != c1) {
        // At a line start a JoinText removes the line break; elsewhere the cursor steps one
        // character left and removes it. If it cannot move left the loop stops rather than spin.
        if (c->column() == 0 && c->row() > 0) {
            teUndo(this, new JoinText(c), &ed);
        } else {
            if (!c->movePosition(TextCursor::MoveOperation::CharLeft)) {
                break;
            }
            teUndo(this, new RemoveText(c, teCharAt(c)), &ed);
        }
    }
    return true;
}

void TextBase::paste(EditData& ed, const String& txt)
{
    TextCursor* c = cursorFromEditData(ed);
    if (!c) {
        return;
    }
    if (Quenor::debugMode) {
        LOGD() << "<" << txt << ">";
    }
    Score* sc = score();
    // format is the running character format: tags in the pasted text change it, and each inserted
    // character takes it.
    CharFormat format = *c->format();
    if (sc) {
        // The whole paste is one command, closed at the end, so one undo removes it.
        sc->startCmd(TranslatableString("undoableAction", "Paste text"));
    }
    enum class State : uint8_t {
        Normal,
        Tag,
        Entity,
    };
    State state = State::Normal;
    String token;
    String sym;
    bool symState = false;
    const size_t n = txt.size();
    for (size_t i = 0; i < n; ++i) {
        const char16_t ch = txt.at(i).unicode();
        if (state == State::Normal) {
            if (ch == u'&') {
                token.clear();
                state = State::Entity;
            } else if (ch == u'<') {
                token.clear();
                state = State::Tag;
            } else if (symState) {
                sym.append(Char(ch));
            } else {
                deleteSelectedText(ed);
                c->setFormat(format);
                String one = String(Char(ch));
                // A high surrogate takes its low partner along, so a pair is inserted as one
                // character.
                if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < n) {
                    one.append(txt.at(++i));
                }
                insertText(ed, one);
            }
        } else if (state == State::Tag) {
            if (ch == u'>') {
                state = State::Normal;
                if (token == u"sym") {
                    symState = true;
                    sym.clear();
                } else if (token == u"/sym") {
                    symState = false;
                    c->setFormat(format);
                    insertSym(ed, SymNames::symIdByName(sym));
                } else {
                    // Any other tag goes to prepareFormat, which may change the running format for
                    // what follows.
                    prepareFormat(token, format);
                }
            } else {
                token.append(Char(ch));
            }
        } else {
            if (ch == u';') {
                state = State::Normal;
                // The four named entities insert their character; any other letters-only name is
                // looked up as a symbol name.
                if (token == u"lt") {
                    insertText(ed, u"<");
                } else if (token == u"gt") {
                    insertText(ed, u">");
                } else if (token == u"amp") {
                    insertText(ed, u"&");
                } else if (token == u"quot") {
                    insertText(ed, u"\"");
                } else {
                    insertSym(ed, SymNames::symIdByName(token));
                }
            } else if ((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z')) {
                token.append(Char(ch));
            } else {
                // A non-letter before ';' ends the entity as literal text: "&ab " inserts "&ab ".
                state = State::Normal;
                insertText(ed, String(u"&") + token + String(Char(ch)));
            }
        }
    }
    // An entity still open at the end is inserted literally, e.g. a trailing "&amp" without ';'.
    if (state == State::Entity) {
        insertText(ed, String(u"&") + token);
    }
    if (sc) {
        sc->endCmd(false, false);
    }
}

bool TextBase::isTextualEditAllowed(EditData& ed) const
{
    return teTextEditData(ed, this) != nullptr;
}

void TextBase::startEdit(EditData& ed)
{
    // The edit data keeps the XML text and undo index of the start, which endEdit compares against
    // to merge and record the session.
    auto ted = std::make_shared<TextEditData>(this);
    m_cursor->startEdit();
    ted->oldXmlText = xmlText();
    UndoStack* stack = score() ? score()->undoStack() : nullptr;
    ted->startUndoIdx = stack ? stack->currentIndex() : 0;
    // Layout must be valid before the cursor is placed, since positions come from the laid-out
    // lines.
    if (!ldata() || ldata()->layoutInvalid) {
        teLayoutItem(this);
    }
    // A start point off the origin places the cursor there; if that fails the formatting is reset.
    if (std::abs(ed.startMove.x()) > 1e-7 || std::abs(ed.startMove.y()) > 1e-7) {
        if (!m_cursor->set(ed.startMove, TextCursor::MoveMode::AnchorFollows)) {
            resetFormatting();
        }
    }
    if (Score* sc = score()) {
        const double sp = spatium();
        // The refresh area is widened by one spatium on each side.
        sc->addRefresh(canvasBoundingRect().adjusted(-sp, -sp, sp, sp));
    }
    ed.addData(ted);
}

bool TextBase::isEditAllowed(EditData& ed) const
{
    const int k = ed.key;
    const int m = ed.modifiers;
    if (k == kTeKeyEscape || k == kTeKeyTab || k == kTeKeyShift) {
        return false;
    }
    const bool ctrl = m & kTeControl;
    const bool shift = m & kTeShift;
    // Ctrl+Shift with A to F, or with keypad digits, are hex digits for code-point entry and
    // always accepted.
    if ((m == (kTeControl | kTeShift) && k >= 'A' && k <= 'F')
        || (m == (kTeControl | kTeShift | kTeKeypad) && k >= '0' && k <= '9')) {
        return true;
    }
    bool toSymbols = false;
    // Control without Shift on these letters is refused, leaving those shortcuts to the caller;
    // with Shift they fall through to the symbol list below.
    if (k == 'B' || k == 'C' || k == 'I' || k == 'U' || k == 'V' || k == 'X' || k == 'Y' || k == 'Z') {
        if (ctrl && !shift) {
            return false;
        }
        toSymbols = true;
    }
    if (!toSymbols) {
        if (k == kTeKeySpace || k == '-' || k == '_') {
            return true;
        }
        if (k == 'A') {
            if (ctrl && !shift) {
                return true;
            }
        } else {
            switch (k) {
            case kTeKeyBackspace:
            case kTeKeyReturn:
            case kTeKeyEnter:
            case kTeKeyDelete:
            case kTeKeyHome:
            case kTeKeyEnd:
            case kTeKeyLeft:
            case kTeKeyUp:
            case kTeKeyRight:
            case kTeKeyDown:
                return true;
            default:
                break;
            }
        }
    }
    // Ctrl+Shift shortcuts that in edit insert a symbol or start code-point entry.
    if (ctrl && shift) {
        switch (k) {
        case kTeKeySpace: case '#': case '\'': case '3': case 'B': case 'F': case 'H': case 'M': case 'N':
        case 'P': case 'R': case 'S': case 'U': case 'Z': case '~': case 0xb7:
            return true;
        default:
            break;
        }
    }
    if (ctrl && (m & kTeAlt) && k == '-') {
        return true;
    }
    // Any other Control combination is refused; plain keys are accepted only if they produce text.
    if (ctrl) {
        return false;
    }
    return !ed.keyText.empty();
}

bool TextBase::edit(EditData& ed)
{
    if (!isEditAllowed(ed)) {
        return false;
    }
    // The session's cursor, not the text's own, receives all moves and commands.
    TextEditData* ted = teTextEditData(ed, this);
    TextCursor* c = ted ? ted->cursor() : nullptr;
    if (!c) {
        return false;
    }
    String s = ed.keyText;
    const int k = ed.key;
    const int m = ed.modifiers;
    const bool ctrl = m & kTeControl;
    const bool shift = m & kTeShift;
    const TextCursor::MoveMode mm = shift ? TextCursor::MoveMode::AnchorStays : TextCursor::MoveMode::AnchorFollows;
    using Op = TextCursor::MoveOperation;

    // Same test as in isEditAllowed. While code entry runs, such a digit is inserted as its key
    // character and counted in m_hexState; it skips key handling and the symbol shortcuts, so
    // Ctrl+Shift+B or F then type digits rather than a flat or forte.
    const bool hexDigit = (m == (kTeControl | kTeShift) && k >= 'A' && k <= 'F')
                          || (m == (kTeControl | kTeShift | kTeKeypad) && k >= '0' && k <= '9');
    bool insertNow = false;
    if (m_hexState >= 0 && hexDigit) {
        s = String(Char(static_cast<char16_t>(k)));
        ++m_hexState;
        insertNow = true;
    }
    // Only key codes above kTeKeyBacktab are special keys; an unknown one falls through to the
    // text handling below.
    if (!insertNow && k > kTeKeyBacktab) {
        bool handledKey = true;
        switch (k) {
        case kTeKeyBackspace: {
            // With Control the word move comes first, also from a selection: it keeps the anchor.
            if (ctrl) {
                const int before = c->currentPosition();
                c->movePosition(Op::WordBack, TextCursor::MoveMode::AnchorStays);
                const String removed = c->selectedText(false);
                deleteSelectedText(ed);
                notifyAboutTextRemoved(before, c->currentPosition(), removed);
            } else if (c->hasSelection()) {
                const TextCursor::Range r = c->selectionRange();
                const int pos = c->currentPosition();
                deleteSelectedText(ed);
                notifyAboutTextRemoved(pos, pos - 1, r.text);
            } else if (c->row() > 0 && c->column() == 0) {
                teUndo(this, new JoinText(c), &ed);
            } else if (c->row() == 0 && c->column() == 0) {
                return false;
            } else if (c->movePosition(Op::CharLeft)) {
                teUndo(this, new RemoveText(c, teCharAt(c)), &ed);
            }
            s.clear();
            break;
        }
        case kTeKeyDelete: {
            if (ctrl) {
                const int before = c->currentPosition();
                c->movePosition(Op::WordForward, TextCursor::MoveMode::AnchorStays);
                const String removed = c->selectedText(false);
                deleteSelectedText(ed);
                notifyAboutTextRemoved(before, c->currentPosition(), removed);
            } else if (c->hasSelection()) {
                const TextCursor::Range r = c->selectionRange();
                const int pos = c->currentPosition();
                deleteSelectedText(ed);
                notifyAboutTextRemoved(pos + 1, pos, r.text);
            } else if (static_cast<int>(c->column()) >= c->columns()) {
                const size_t row = c->row();
                c->movePosition(Op::LineDown);
                if (c->row() != row) {
                    c->movePosition(Op::ToLineStart);
                    teUndo(this, new JoinText(c), &ed);
                }
            } else {
                teUndo(this, new RemoveText(c, teCharAt(c)), &ed);
            }
            s.clear();
            break;
        }
        case kTeKeyReturn:
        case kTeKeyEnter:
            // Enter replaces any selection and then splits the line at the cursor.
            deleteSelectedText(ed);
            teUndo(this, new SplitText(c), &ed);
            notifyAboutTextCursorChanged();
            s.clear();
            break;
        case kTeKeyHome:
            c->movePosition(ctrl ? Op::ToStart : Op::ToLineStart, mm);
            s.clear();
            notifyAboutTextCursorChanged();
            break;
        case kTeKeyEnd:
            c->movePosition(ctrl ? Op::ToEnd : Op::ToLineEnd, mm);
            s.clear();
            notifyAboutTextCursorChanged();
            break;
        case kTeKeyLeft:
        case kTeKeyRight: {
            const bool left = k == kTeKeyLeft;
            const Op op = left ? (ctrl ? Op::WordBack : Op::CharLeft) : (ctrl ? Op::WordForward : Op::CharRight);
            // A lyric whose cursor cannot move further reports the key unhandled.
            if (!c->movePosition(op, mm) && type() == ElementType::LYRICS) {
                return false;
            }
            s.clear();
            notifyAboutTextCursorChanged();
            break;
        }
        case kTeKeyUp:
            // On the first line Up goes to the line start; on the last line Down goes to the line
            // end.
            if (!c->movePosition(Op::LineUp, mm)) {
                c->movePosition(Op::ToLineStart, mm);
            }
            s.clear();
            notifyAboutTextCursorChanged();
            break;
        case kTeKeyDown:
            if (!c->movePosition(Op::LineDown, mm)) {
                c->movePosition(Op::ToLineEnd, mm);
            }
            s.clear();
            notifyAboutTextCursorChanged();
            break;
        default:
            handledKey = false;
            break;
        }
        if (handledKey) {
            return true;
        }
    }
    if (!insertNow) {
        bool skipSymbols = false;
        if ((k == 'B' || k == 'C' || k == 'I' || k == 'U' || k == 'V' || k == 'X' || k == 'Y' || k == 'Z') && ctrl && !shift) {
            return false;
        }
        if (k == 'A' && ctrl && !shift) {
            // Ctrl+A selects all, anchor at the start and cursor at the end, and no symbol
            // shortcut applies.
            c->movePosition(Op::ToStart, TextCursor::MoveMode::AnchorFollows);
            c->movePosition(Op::ToEnd, TextCursor::MoveMode::AnchorStays);
            s.clear();
            notifyAboutTextCursorChanged();
            skipSymbols = true;
        } else if ((k == '_' || k == '-') && m == 0) {
            s = k == '_' ? String(u"_") : String(u"-");
        } else if (k == kTeKeySpace) {
            // Alt+Space, or a space typed in ScoreText, becomes a no-break space.
            if ((m & kTeAlt) || c->format()->fontFamily() == kScoreTextFamily) {
                s = String(u"\u00a0");
                ed.modifiers = 0;
            } else if (type() == ElementType::FINGERING && ed.view) {
                if (Score* sc = score()) {
                    sc->endCmd(false, false);
                }
                ed.view->textTab(shift);
                return true;
            } else {
                s = String(u" ");
                ed.modifiers = 0;
            }
        }
        if (!skipSymbols && ctrl && shift) {
            switch (k) {
            case '#': case '\'': case '3': case '~': case 0xb7:
                // Ctrl+Shift with these keys types a sharp, with B a flat and with H a natural;
                // the letters below insert a symbol and return at once.
                s = String(u"\u266f");
                break;
            case 'B':
                s = String(u"\u266d");
                break;
            case 'H':
                s = String(u"\u266e");
                break;
            case kTeKeySpace:
                insertSym(ed, SymId::space);
                return true;
            case 'F':
                insertSym(ed, SymId::dynamicForte);
                return true;
            case 'M':
                insertSym(ed, SymId::dynamicMezzo);
                return true;
            case 'N':
                insertSym(ed, SymId::dynamicNiente);
                return true;
            case 'P':
                insertSym(ed, SymId::dynamicPiano);
                return true;
            case 'R':
                insertSym(ed, SymId::dynamicRinforzando);
                return true;
            case 'S':
                insertSym(ed, SymId::dynamicSforzando);
                return true;
            case 'Z':
                insertSym(ed, SymId::dynamicZ);
                return true;
            case 'U':
                // U starts code entry by typing the marker "u" that endHexState later removes; a
                // second U during entry types nothing.
                if (m_hexState == -1) {
                    m_hexState = 0;
                    s = String(u"u");
                } else {
                    s.clear();
                }
                break;
            default:
                break;
            }
        }
        if (!skipSymbols && ctrl && (m & kTeAlt) && (k == '-' || k == '_')) {
            insertSym(ed, SymId::lyricsElision);
            return true;
        }
    }
    if (!s.empty()) {
        // Typed text replaces any selection; a ScoreText family left by a symbol is switched back
        // to the default first.
        deleteSelectedText(ed);
        if (c->format()->fontFamily() == kScoreTextFamily) {
            c->format()->setFontFamily(propertyDefault(Pid::FAMILY).value<String>());
        }
        teUndo(this, new InsertText(c, s), &ed);
        const int p = c->currentPosition();
        notifyAboutTextInserted(p, p + teCharCount(s), s);
    }
    return true;
}

void TextBase::endEdit(EditData& ed)
{
    TextEditData* ted = teTextEditData(ed, this);
    ON_ASSERT_FAILED(ted && ted->cursor()) {
        return;
    }
    ted->cursor()->endEdit();
    Score* sc = score();
    UndoStack* undo = sc ? sc->undoStack() : nullptr;
    ON_ASSERT_FAILED(undo) {
        return;
    }
    const String actualXmlText = xmlText();
    const String actualPlainText = plainText();
    const size_t i = undo->currentIndex();
    const size_t s0 = ted->startUndoIdx;
    // An index above the start means the session recorded keystroke macros.
    if (i > s0) {
        // The keystroke macros of the edit become one, without their text commands.
        undo->mergeCommands(s0);
        if (UndoMacro* last = undo->lastMacro()) {
            last->filterChildren(UndoCommand::Filter::TextEdit, this);
        }
    } else {
        // Nothing was recorded: the stack is trimmed at the current index, and with no element
        // left in ed there is nothing more to do.
        undo->remove(i);
        if (!ed.element) {
            return;
        }
    }
    const bool newlyAdded = ted->oldXmlText.empty();
    // A text that started empty and was added by the macro just before the session, found through
    // its AddElement filter, is merged with it, so one undo removes the text together with its
    // content.
    if (newlyAdded && s0 > 0 && i > s0) {
        // Creating the text and typing it are one step.
        if (UndoMacro* before = undo->macro(s0 - 1);
            before && before->hasFilteredChildren(UndoCommand::Filter::AddElement, this)) {
            undo->mergeCommands(s0 - 1);
        }
    }
    const EngravingItem* p = parentItem();
    // An emptied text is removed, except inside a text frame, which may stay empty.
    if (actualPlainText.empty() && !(p && p->isTBox())) {
        LOGD() << "actual text is empty";
        // The last macro is reopened so the removal or the rollback joins the session's step.
        undo->reopen();
        // For lyrics the previous syllable is fetched now, while this one still exists, for a
        // relayout after the removal.
        const bool lyrics = type() == ElementType::LYRICS;
        Lyrics* prev = lyrics ? prevLyrics(static_cast<Lyrics*>(this)) : nullptr;
        // An emptied chord symbol of a fret diagram leaves the diagram selected.
        EngravingItem* fretDiagram = type() == ElementType::HARMONY && p && p->type() == ElementType::FRET_DIAGRAM
                                     ? const_cast<EngravingItem*>(p) : nullptr;
        // If the fret diagram was added in the same macro, the rollback removes it too, so it is
        // not selected afterwards.
        if (newlyAdded && fretDiagram && undo->activeMacro()
            && undo->activeMacro()->hasFilteredChildren(UndoCommand::Filter::AddElement, fretDiagram)) {
            fretDiagram = nullptr;   // made in the action rolled back: it goes too
        }
        if (newlyAdded) {
            // Rolling back an addition made through undo frees the text and its copies with the
            // command; a text added directly stays with the caller that added it.
            sc->endCmd(true, false);
        } else {
            // A removed lyric also takes the dash of a partial lyrics line before it.
            if (lyrics) {
                if (PartialLyricsLine* dash = findPrevPartialLyricsLineDash(static_cast<Lyrics*>(this))) {
                    sc->removeElement(dash);
                }
            }
            sc->undoRemoveElement(this, true);
            commitText();
        }
        // The element is gone either way, so the edit data must no longer point at it.
        ed.element = nullptr;
        if (prev) {
            prev->setNeedRemoveInvalidSegments();
            teLayoutItem(prev);
        }
        if (fretDiagram && fretDiagram->score()) {
            fretDiagram->score()->select(fretDiagram, SelectType::SINGLE, 0);
        }
        return;
    }
    if (i > s0) {
        // The text is set back to its start state outside undo, then the final text is recorded as
        // one TEXT change in the reopened macro, so undoing the session restores the old text in a
        // single step. A dynamic also records the text as its DYNAMIC_TYPE.
        setXmlText(ted->oldXmlText);
        undo->reopen();
        resetFormatting();
        undoChangeProperty(Pid::TEXT, actualXmlText);
        if (type() == ElementType::DYNAMIC) {
            undoChangeProperty(Pid::DYNAMIC_TYPE, actualXmlText);
        }
        layoutText1(false);
    }
    triggerLayout();
    if (Score* s = score()) {
        s->addRefresh(canvasBoundingRect().adjusted(-2, -2, 2, 2));
    }
    commitText();
}

void TextBase::commitText()
{
    if (Score* sc = score()) {
        sc->endCmd(false, false);
    }
}

void TextBase::editCopy(EditData& ed)
{
    TextEditData* ted = teTextEditData(ed, this);
    if (!ted || !ted->cursor()) {
        return;
    }
    // Both the tagged and the plain form of the selection are stored in the edit data.
    ted->selectedText = ted->cursor()->selectedText(true);
    ted->selectedPlainText = ted->cursor()->selectedText(false);
}

void TextBase::editCut(EditData& ed)
{
    TextEditData* ted = teTextEditData(ed, this);
    if (!ted || !ted->cursor()) {
        return;
    }
    // The tags of a run are written even for an empty range: the selection decides.
    const String s = ted->cursor()->hasSelection() ? ted->cursor()->selectedText(true) : String();
    if (s.empty()) {
        return;
    }
    ted->selectedText = s;
    // Cutting stores the tagged selection and then replays a Delete key through edit, which
    // removes the selection as undoable commands.
    ed.curGrip = Grip::START;
    ed.key = kTeKeyDelete;
    ed.keyText = String();
    edit(ed);
}

RectF TextBase::drag(EditData& ed)
{
    const RectF r = EngravingItem::drag(ed);
    // A text dragged along the staff follows to the time-tick anchor under it
    MoveElementAnchors::moveElementAnchorsOnDrag(this, ed);
    return r;
}

void TextBase::endDrag(EditData& ed)
{
    // While the text is being edited the end of a drag is ignored.
    if (m_cursor->editing()) {
        return;
    }
    EngravingItem::endDrag(ed);
}

bool TextBase::nudge(const EditData& ed)
{
    // The step scales with the text's spatium, Control choosing the nudgeStep10 constant; keys
    // other than the four arrows are not nudges.
    const double factor = (ed.modifiers & kTeControl) ? Quenor::nudgeStep10 : Quenor::nudgeStep;
    const double step = teFinite(textSpatium(this) * factor);
    PointF d;
    switch (ed.key) {
    case kTeKeyLeft: d = PointF(-step, 0.0);
        break;
    case kTeKeyUp: d = PointF(0.0, -step);
        break;
    case kTeKeyRight: d = PointF(step, 0.0);
        break;
    case kTeKeyDown: d = PointF(0.0, step);
        break;
    default:
        return false;
    }
    const PointF o = offset() + d;
    // The new offset is stored unstyled, each coordinate forced finite.
    undoChangeProperty(Pid::OFFSET, PointF(teFinite(o.x()), teFinite(o.y())), PropertyFlags::UNSTYLED);
    return true;
}

void TextBase::undoChangeProperty(Pid id, const PropertyValue& v, PropertyFlags ps)
{
    // Resetting family, size or style to its styled default first strips that kind of inline
    // formatting from the text, so the reset also shows where the text overrides it.
    if (ps == PropertyFlags::STYLED && v == propertyDefault(id)) {
        if (id == Pid::FAMILY || id == Pid::FONT_SIZE || id == Pid::FONT_STYLE) {
            const String stripped = stripText(id == Pid::FONT_STYLE, id == Pid::FONT_SIZE, id == Pid::FAMILY);
            EngravingItem::undoChangeProperty(Pid::TEXT, stripped, propertyFlags(id));
        }
    }
    // Format properties go through ChangeTextProperties on this text's cursor, with or without a
    // score; during an edit they stay on this text only.
    if (teIsFormatProperty(id)) {
        ChangeTextProperties* cmd = new ChangeTextProperties(m_cursor, id, v, ps);
        if (score()) {
            score()->undo(cmd);
        } else {
            cmd->redo(nullptr);
            delete cmd;
        }
        if (m_cursor->editing()) {
            return;
        }
        // Outside an edit each linked text gets its own command when propagation says so, or this
        // text's property is unlinked from the master.
        for (EngravingObject* linked : linkListForPropertyPropagation()) {
            if (linked == this || !linked->isTextBase()) {
                continue;
            }
            TextBase* lt = static_cast<TextBase*>(linked);
            const PropertyPropagation pp = propertyPropagation(lt, id);
            if (pp == PropertyPropagation::PROPAGATE) {
                ChangeTextProperties* lc = new ChangeTextProperties(lt->cursor(), id, v, ps);
                if (lt->score()) {
                    lt->score()->undo(lc);
                } else {
                    lc->redo(nullptr);
                    delete lc;
                }
            } else if (pp == PropertyPropagation::UNLINK) {
                unlinkPropertyFromMaster(id);
            }
        }
        return;
    }
    EngravingItem::undoChangeProperty(id, v, ps);
}

// ---------------------------------------------------------------------------
// Score operations of text editing
// ---------------------------------------------------------------------------

void Score::undoChangeStyleVal(Sid idx, const PropertyValue& v)
{
    // A single value goes through the multi-value path.
    undoChangeStyleValues({ { idx, v } });
}

namespace {
//! The metronome mark of a new tempo text: the beat of the nominal signature, dotted in
//! compound time.
String newTempoMark(const Fraction& sig)
{
    // Note symbols by denominator exponent: whole, half, quarter, 8th ... 128th.
    static constexpr const char16_t* kNotes[] = {
        u"metNoteWhole", u"metNoteHalfUp", u"metNoteQuarterUp", u"metNote8thUp",
        u"metNote16thUp", u"metNote32ndUp", u"metNote64thUp", u"metNote128thUp",
    };
    // An exponent is found only for denominators 1 to 128; any other denominator falls back to a
    // quarter note.
    int exponent = -1;
    for (int i = 0; i < 8; ++i) {
        if (sig.denominator() == (int64_t(1) << i)) {
            exponent = i;
        }
    }
    if (exponent < 0) {
        return u"<sym>metNoteQuarterUp</sym> = 80";
    }
    // From eighths down, compound time beats in dotted notes of twice the value.
    if (exponent >= 3 && sig.numerator() % 3 == 0) {
        // Example: 6/8 has exponent 3 and a numerator divisible by 3, so the beat is kNotes[2],
        // the quarter, dotted; 3/4 gives a plain quarter and 2/2 a half note.
        return String(u"<sym>") + kNotes[exponent - 1] + u"</sym><sym>space</sym><sym>metAugmentationDot</sym> = 80";
    }
    return String(u"<sym>") + kNotes[exponent] + u"</sym> = 80";
}

HarmonyType harmonyTypeOf(TextStyleType type)
{
    // Only the three harmony styles are mapped; at throws for any other, and addText calls this
    // only from their cases.
    static const std::map<TextStyleType, HarmonyType> kinds = {
        { TextStyleType::HARMONY_A, HarmonyType::STANDARD },
        { TextStyleType::HARMONY_ROMAN, HarmonyType::ROMAN },
        { TextStyleType::HARMONY_NASHVILLE, HarmonyType::NASHVILLE },
    };
    return kinds.at(type);
}

//! The chord or rest a text goes to: a note stands for its chord.
ChordRest* textChordRest(EngravingItem* e)
{
    // Null gives null; a note is replaced by its chord, and anything that is not a chord or rest
    // gives null.
    if (!e) {
        return nullptr;
    }
    if (e->isNote()) {
        e = static_cast<Note*>(e)->chord();
    }
    return e && e->isChordRest() ? static_cast<ChordRest*>(e) : nullptr;
}

//! The next verse on the chord-rest: after those it has and after any partial line starting there.
int newLyricsVerse(const Score* score, const ChordRest* cr)
{
    // Example: two lyrics on the chord-rest and a partial lyrics line of verse 3 starting at its
    // tick on its track give max(2, 4) = 4.
    int no = int(cr->lyrics().size());
    const auto& map = score->spannerMap().map();
    const auto [from, to] = map.equal_range(cr->tick().ticks());
    for (auto it = from; it != to; ++it) {
        const Spanner* sp = it->second;
        if (sp->type() == ElementType::PARTIAL_LYRICSLINE && sp->track() == cr->track()) {
            no = std::max(no, static_cast<const PartialLyricsLine*>(sp)->verse() + 1);
        }
    }
    return no;
}
}

TextBase* Score::addText(TextStyleType type, EngravingItem* destinationElement)
{
    EngravingItem* dest = destinationElement;
    TextBase* textBox = nullptr;
    switch (type) {
    case TextStyleType::TITLE:
    case TextStyleType::SUBTITLE:
    case TextStyleType::COMPOSER:
    case TextStyleType::LYRICIST:
    case TextStyleType::INSTRUMENT_EXCERPT: {
        // Header texts go into a vertical frame: the destination if it is one, else the first
        // measure base if it is a box, else a new frame inserted before it.
        MeasureBase* frame = dest && dest->isVBox() ? static_cast<MeasureBase*>(dest) : nullptr;
        if (!frame) {
            MeasureBase* mb = first();
            if (mb && mb->isBox()) {
                frame = mb;
            } else {
                // The title frame takes the signatures' place before the first measure.
                InsertMeasureOptions options;
                options.moveHeaderItems = true;
                frame = insertBox(ElementType::VBOX, mb, options);
            }
        }
        if (!frame) {
            return nullptr;
        }
        textBox = Factory::createText(frame, type);
        textBox->setParent(frame);
        undoAddElement(textBox);
        return textBox;
    }
    case TextStyleType::FRAME:
        // A frame text needs a destination to hang on.
        if (!dest) {
            return nullptr;
        }
        textBox = Factory::createText(dest, TextStyleType::FRAME);
        textBox->setParent(dest);
        undoAddElement(textBox);
        return textBox;
    case TextStyleType::TEMPO: {
        ChordRest* cr = textChordRest(dest);
        if (!cr || !cr->segment()) {
            return nullptr;
        }
        TempoText* tt = Factory::createTempoText(cr->segment());
        tt->setParent(cr->segment());
        // Tempo texts go on track 0 whatever the destination's track.
        tt->setTrack(0);
        tt->setFollowText(true);
        const Fraction sig = sigmap()->timesig(cr->tick()).nominal();
        tt->setXmlText(newTempoMark(sig));
        // The tempo of the mark: 80 of its beats a minute, counted in quarter notes a second.
        const int d = sig.denominator();
        const bool known = d == 1 || d == 2 || d == 4 || d == 8 || d == 16 || d == 32 || d == 64 || d == 128;
        // Example: in 6/8 the beat is 3/8, so the tempo is 80 / 60 * 4 * 3 / 8 = 2.0 quarter notes
        // a second; in 4/4 it is 80 / 60, about 1.33. A denominator newTempoMark cannot name uses
        // the quarter as it does.
        const Fraction beat = !known ? Fraction(1, 4) : (d >= 8 && sig.numerator() % 3 == 0 ? Fraction(3, d) : Fraction(1, d));
        tt->setTempo(BeatsPerSecond(80.0 / 60.0 * 4.0 * double(beat.numerator()) / double(beat.denominator())));
        tt->updateTempo();
        undoAddElement(tt);
        return tt;
    }
    case TextStyleType::LYRICS_ODD: {
        ChordRest* cr = nullptr;
        // A lyric, a rest or a note may be the destination; the lyric's chord-rest or the note's
        // chord receives the new verse.
        if (dest && dest->type() == ElementType::LYRICS) {
            cr = static_cast<Lyrics*>(dest)->chordRest();
        } else if (dest && dest->isRest()) {
            cr = static_cast<ChordRest*>(dest);
        } else if (dest && dest->isNote()) {
            Chord* c = static_cast<Note*>(dest)->chord();
            // A grace chord's syllable belongs to the chord it is attached to.
            if (c && (c->isGraceBefore() || c->isGraceAfter()) && c->explicitParent() && c->explicitParent()->isChord()) {
                c = static_cast<Chord*>(c->explicitParent());
            }
            cr = c;
        }
        if (!cr) {
            return nullptr;
        }
        Lyrics* l = Factory::createLyrics(cr);
        l->setTrack(cr->track());
        l->setParent(cr);
        l->setVerse(newLyricsVerse(this, cr));
        undoAddElement(l);
        return l;
    }
    case TextStyleType::HARMONY_A:
    case TextStyleType::HARMONY_ROMAN:
    case TextStyleType::HARMONY_NASHVILLE: {
        EngravingItem* parent = nullptr;
        if (dest && dest->type() == ElementType::FRET_DIAGRAM) {
            FretDiagram* fd = static_cast<FretDiagram*>(dest);
            // If the diagram already has a chord symbol, the new one goes to the diagram's parent;
            // otherwise it attaches to the diagram itself.
            parent = fd->harmony() ? static_cast<EngravingItem*>(fd->explicitParent()) : fd;
        } else if (ChordRest* cr = textChordRest(dest)) {
            parent = cr->segment();
        }
        // dest is not null whenever a parent was found; a destination without a track is refused.
        if (!parent || dest->track() == orva::nidx) {
            return nullptr;
        }
        Harmony* h = Factory::createHarmony(parent);
        h->setTrack(dest->track());
        h->setParent(parent);
        h->setHarmonyType(harmonyTypeOf(type));
        undoAddElement(h);
        return h;
    }
    case TextStyleType::FINGERING:
    case TextStyleType::LH_GUITAR_FINGERING:
    case TextStyleType::RH_GUITAR_FINGERING:
    case TextStyleType::STRING_NUMBER: {
        if (!dest || !dest->isNote()) {
            return nullptr;
        }
        Note* note = static_cast<Note*>(dest);
        const Staff* st = note->staff();
        const StaffType* stt = st ? st->staffType(note->tick()) : nullptr;
        // Tab staves that hide fingering take none.
        if (stt && stt->isTabStaff() && !stt->showTabFingering()) {
            return nullptr;
        }
        Fingering* f = Factory::createFingering(note, type);
        f->setTrack(note->track());
        f->setParent(note);
        undoAddElement(f);
        return f;
    }
    case TextStyleType::HARP_PEDAL_DIAGRAM:
    case TextStyleType::HARP_PEDAL_TEXT_DIAGRAM: {
        // A harp pedal diagram follows the selection, not dest; without a chord or rest selected
        // it sets the global error as a non-warning and adds nothing.
        ChordRest* cr = textChordRest(selection().element());
        if (!cr || !cr->segment()) {
            Quenor::_error = TsError::NO_NOTE_REST_SELECTED;
            Quenor::_errorIsWarning = false;
            return nullptr;
        }
        HarpPedalDiagram* d = Factory::createHarpPedalDiagram(cr->segment());
        if (type == TextStyleType::HARP_PEDAL_TEXT_DIAGRAM) {
            d->setIsDiagram(false);
        }
        cr->undoAddAnnotation(d);
        return d;
    }
    default:
        break;
    }

    // The rest hang on the chord or rest (a note's chord) as annotations of its segment.
    ChordRest* cr = textChordRest(dest);
    if (!cr || !cr->segment()) {
        return nullptr;
    }
    Segment* seg = cr->segment();
    switch (type) {
    case TextStyleType::INSTRUMENT_CHANGE:
        textBox = Factory::createInstrumentChange(seg);
        break;
    case TextStyleType::REHEARSAL_MARK: {
        RehearsalMark* mark = Factory::createRehearsalMark(seg);
        // A rehearsal mark gets its text from createRehearsalMarkText before it is added.
        mark->setXmlText(createRehearsalMarkText(mark));
        textBox = mark;
        break;
    }
    case TextStyleType::SYSTEM:
        textBox = Factory::createSystemText(seg, TextStyleType::SYSTEM);
        break;
    case TextStyleType::STAFF:
        textBox = Factory::createStaffText(seg, TextStyleType::STAFF);
        break;
    case TextStyleType::EXPRESSION:
        textBox = Factory::createExpression(seg);
        break;
    case TextStyleType::DYNAMICS:
        textBox = Factory::createDynamic(seg);
        break;
    case TextStyleType::STICKING:
        textBox = Factory::createSticking(seg);
        break;
    default:
        return nullptr;
    }
    // Each of these is added through the chord-rest as an annotation.
    cr->undoAddAnnotation(textBox);
    return textBox;
}
