#include "textedit.h"

#include <cmath>
#include <set>

#include "global/log.h"

#include "engraving/dom/editdata.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/sig.h"
#include "engraving/dom/symbol.h"
#include "engraving/dom/tempotext.h"
#include "engraving/dom/text.h"
#include "engraving/dom/textbase.h"
#include "engraving/dom/textblock.h"
#include "engraving/style/style.h"
#include "engraving/types/symnames.h"

using namespace orva;
using namespace tes::engraving;

namespace {
constexpr int TE_KEY_DELETE = 0x01000007;
constexpr int TE_KEY_BACKSPACE = 0x01000003;
constexpr int TE_KEY_LEFT = 0x01000012;
constexpr int TE_KEY_UP = 0x01000013;
constexpr int TE_KEY_RIGHT = 0x01000014;
constexpr int TE_KEY_DOWN = 0x01000015;
constexpr int TE_KEY_RETURN = 0x01000004;
constexpr int TE_SHIFT = 0x02000000;
constexpr int TE_CONTROL = 0x04000000;

double teFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

TextEditData* teTextEditData(const EditData& ed, const EngravingItem* item)
{
    const std::shared_ptr<ElementEditData> d = ed.getData(item);
    if (!d || d->type() != EditDataType::TextEditData) {
        return nullptr;
    }
    return static_cast<TextEditData*>(d.get());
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
    : m_cursor(t ? t->cursor() : nullptr)
{
    e = t;
}

// ---------------------------------------------------------------------------
// ChangeTextProperties
// ---------------------------------------------------------------------------

ChangeTextProperties::ChangeTextProperties(const TextCursor* tc, Pid propId, const PropertyValue& propVal,
                                           PropertyFlags flags)
    : m_cursor(*tc), m_id(propId), m_propertyVal(propVal), m_flags(flags)
{
    if (propId == Pid::FONT_STYLE) {
        m_existingStyle = static_cast<FontStyle>(tc->text()->getProperty(propId).value<int>());
    }
}

std::vector<EngravingObject*> ChangeTextProperties::objectItems() const
{
    return { m_cursor.text() };
}

void ChangeTextProperties::restoreSelection()
{
    TextCursor* tc = m_cursor.text()->cursor();
    tc->setRow(m_cursor.row());
    tc->setColumn(m_cursor.column());
    tc->setSelectLine(m_cursor.selectLine());
    tc->setSelectColumn(m_cursor.selectColumn());
}

void ChangeTextProperties::redo(EditData*)
{
    TextBase* t = m_cursor.text();
    m_xmlText = t->xmlText();
    restoreSelection();
    t->setPropertyFlags(m_id, m_flags);
    if (m_id == Pid::FONT_STYLE) {
        const FontStyle fs = static_cast<FontStyle>(m_propertyVal.value<int>());
        static constexpr FontStyle bits[] = { FontStyle::Bold, FontStyle::Italic, FontStyle::Underline, FontStyle::Strike };
        static constexpr FormatId ids[] = { FormatId::Bold, FormatId::Italic, FormatId::Underline, FormatId::Strike };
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
    t->resetFormatting();
    t->setXmlText(m_xmlText);
    restoreSelection();
    t->layoutText1(false);
}

// ---------------------------------------------------------------------------
// InsertText and RemoveText
// ---------------------------------------------------------------------------

TextEditUndoCommand::TextEditUndoCommand(const TextCursor* tc, const String& s)
    : m_cursor(*tc), m_string(s)
{
}

std::vector<EngravingObject*> TextEditUndoCommand::objectItems() const
{
    return { m_cursor.text() };
}

bool TextEditUndoCommand::isFiltered(Filter f, const EngravingItem* target) const
{
    return f == Filter::TextEdit && m_cursor.text() == target;
}

void TextEditUndoCommand::insertText()
{
    TextBase* t = m_cursor.text();
    TextCursor* tc = t->cursor();
    tc->setRow(m_cursor.row());
    tc->setColumn(m_cursor.column());
    tc->clearSelection();
    tc->setFormat(*m_cursor.format());
    TextBase::LayoutData* ld = t->mutldata();
    if (ld->layoutInvalid) {
        t->createBlocks(ld);
    }
    for (char32_t c : m_string.toStdU32String()) {
        t->insert(tc, c, ld);
    }
    t->setTextInvalid();
    t->triggerLayout();
}

void TextEditUndoCommand::removeText()
{
    TextBase* t = m_cursor.text();
    TextCursor* tc = t->cursor();
    tc->setRow(m_cursor.row());
    tc->setColumn(m_cursor.column());
    tc->clearSelection();
    if (TextBlock* line = tc->mutCurLine()) {
        line->remove(static_cast<int>(m_cursor.column()), textColumns(m_string), tc);
        line->simplify();
    }
    t->setTextInvalid();
    t->triggerLayout();
}

// ---------------------------------------------------------------------------
// The editing members of the text item base
// ---------------------------------------------------------------------------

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

TextCursor* TextBase::cursorFromEditData(const EditData& ed)
{
    TextEditData* ted = teTextEditData(ed, this);
    return ted ? ted->cursor() : nullptr;
}

bool TextBase::mousePress(EditData& ed)
{
    TextCursor* c = cursorFromEditData(ed);
    if (!c) {
        c = m_cursor;
    }
    const bool shift = ed.modifiers & TE_SHIFT;
    const bool ok = c->set(ed.pos, shift ? TextCursor::MoveMode::AnchorStays : TextCursor::MoveMode::AnchorFollows);
    if (ok && score()) {
        score()->setUpdateAll();
    }
    return ok;
}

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
    if (!e || !acceptDrop(ed)) {
        delete e;
        return nullptr;
    }
    if (e->type() == ElementType::SYMBOL) {
        insertSym(ed, static_cast<Symbol*>(e)->sym());
    }
    delete e;
    return nullptr;
}

void TextBase::insertSym(EditData& ed, SymId id)
{
    TextCursor* c = cursorFromEditData(ed);
    if (!c) {
        return;
    }
    const CharFormat fmt = *c->format();
    c->format()->setFontFamily(SCORE_TEXT_FAMILY);
    String s;
    if (id == SymId::space) {
        s = String(u" ");
    } else {
        const String xml = String(u"<sym>") + String::fromAscii(SymNames::nameForSymId(id).ascii()) + String(u"</sym>");
        // The code point comes from the markup reader, which knows the fallback font.
        TextBase* probe = static_cast<TextBase*>(clone());
        probe->setXmlText(xml);
        probe->createBlocks();
        s = probe->plainText();
        delete probe;
    }
    if (!s.empty()) {
        insertText(ed, s);
    }
    c->setFormat(fmt);
}

void TextBase::insertText(EditData& ed, const String& s)
{
    TextCursor* c = cursorFromEditData(ed);
    if (!c) {
        return;
    }
    if (c->hasSelection()) {
        deleteSelectedText(ed);
    }
    const int start = c->currentPosition();
    InsertText* cmd = new InsertText(c, s);
    if (score()) {
        score()->undo(cmd, &ed);
    } else {
        cmd->redo(&ed);
        delete cmd;
    }
    notifyAboutTextInserted(start, start + textColumns(s), s);
}

bool TextBase::deleteSelectedText(EditData& ed)
{
    TextCursor* c = cursorFromEditData(ed);
    if (!c || !c->hasSelection()) {
        return false;
    }
    const auto start = c->selectionStart();
    const auto end = c->selectionEnd();
    const TextCursor::Range removedRange = c->selectionRange();
    LayoutData* ld = mutldata();
    if (start.first >= ld->blocks.size()) {
        return false;
    }
    const size_t endRow = std::min(end.first, ld->blocks.size() - 1);
    // Characters first, from the last line back, then the line breaks.
    for (size_t row = endRow + 1; row-- > start.first;) {
        TextBlock& line = ld->blocks[row];
        const int from = row == start.first ? static_cast<int>(start.second) : 0;
        const int to = row == endRow ? static_cast<int>(end.second) : line.columns();
        if (to > from) {
            TextCursor at(*c);
            at.setRow(row);
            at.setColumn(static_cast<size_t>(from));
            at.clearSelection();
            const String removed = line.text(from, to - from, false);
            RemoveText* cmd = new RemoveText(&at, unEscape(removed));
            if (score()) {
                score()->undo(cmd, &ed);
            } else {
                cmd->redo(&ed);
                delete cmd;
            }
        }
    }
    if (endRow > start.first) {
        // Join the lines: the rest of the last line moves up.
        TextBlock& first = ld->blocks[start.first];
        for (size_t row = start.first + 1; row <= endRow; ++row) {
            for (const TextFragment& f : ld->blocks[row].fragments()) {
                if (!f.text.empty()) {
                    first.fragments().push_back(f);
                }
            }
        }
        first.setEol(ld->blocks[endRow].eol());
        ld->blocks.erase(ld->blocks.begin() + static_cast<std::ptrdiff_t>(start.first) + 1,
                         ld->blocks.begin() + static_cast<std::ptrdiff_t>(endRow) + 1);
        if (first.fragments().size() > 1 && first.fragments().front().text.empty()) {
            first.fragments().pop_front();
        }
        first.simplify();
    }
    c->setRow(start.first);
    c->setColumn(start.second);
    c->clearSelection();
    setTextInvalid();
    triggerLayout();
    notifyAboutTextRemoved(removedRange.startPosition, removedRange.endPosition, removedRange.text);
    return true;
}

void TextBase::paste(EditData& ed, const String& txt)
{
    String s = txt;
    if (!validateText(s)) {
        s = escape(txt);
    }
    // The markup's characters go in one by one, without its tags.
    TextBase* probe = static_cast<TextBase*>(clone());
    probe->setXmlText(s);
    const String plain = probe->plainText();
    delete probe;
    insertText(ed, plain);
}

bool TextBase::isTextualEditAllowed(EditData& ed) const
{
    return teTextEditData(ed, this) != nullptr;
}

void TextBase::startEdit(EditData& ed)
{
    auto ted = std::make_shared<TextEditData>(this);
    ted->oldXmlText = xmlText();
    LayoutData* ld = mutldata();
    if (ld->layoutInvalid) {
        createBlocks(ld);
    }
    m_cursor->startEdit();
    ed.addData(ted);
}

bool TextBase::isEditAllowed(EditData& ed) const
{
    if (isTextualEditAllowed(ed)) {
        return true;
    }
    return EngravingItem::isEditAllowed(ed);
}

bool TextBase::edit(EditData& ed)
{
    TextCursor* c = cursorFromEditData(ed);
    if (!c) {
        return EngravingItem::edit(ed);
    }
    const TextCursor::MoveMode mm = (ed.modifiers & TE_SHIFT) ? TextCursor::MoveMode::AnchorStays
                                    : TextCursor::MoveMode::AnchorFollows;
    bool moved = false;
    switch (ed.key) {
    case TE_KEY_DELETE:
        if (!deleteSelectedText(ed)) {
            c->movePosition(TextCursor::MoveOperation::CharRight, TextCursor::MoveMode::AnchorStays);
            deleteSelectedText(ed);
        }
        return true;
    case TE_KEY_BACKSPACE:
        if (!deleteSelectedText(ed)) {
            c->movePosition(TextCursor::MoveOperation::CharLeft, TextCursor::MoveMode::AnchorStays);
            deleteSelectedText(ed);
        }
        return true;
    case TE_KEY_LEFT:
        moved = c->movePosition((ed.modifiers & TE_CONTROL) ? TextCursor::MoveOperation::WordBack
                                : TextCursor::MoveOperation::CharLeft, mm);
        break;
    case TE_KEY_RIGHT:
        moved = c->movePosition((ed.modifiers & TE_CONTROL) ? TextCursor::MoveOperation::WordForward
                                : TextCursor::MoveOperation::CharRight, mm);
        break;
    case TE_KEY_UP:
        moved = c->movePosition(TextCursor::MoveOperation::LineUp, mm);
        break;
    case TE_KEY_DOWN:
        moved = c->movePosition(TextCursor::MoveOperation::LineDown, mm);
        break;
    case TE_KEY_RETURN: {
        deleteSelectedText(ed);
        LayoutData* ld = mutldata();
        if (TextBlock* line = c->mutCurLine()) {
            const bool eol = line->eol();
            TextBlock tail = line->split(static_cast<int>(c->column()), c);
            line->setEol(true);
            tail.setEol(eol);
            ld->blocks.insert(ld->blocks.begin() + static_cast<std::ptrdiff_t>(c->row()) + 1, tail);
            c->setRow(c->row() + 1);
            c->setColumn(0);
            c->clearSelection();
            setTextInvalid();
            triggerLayout();
        }
        return true;
    }
    default:
        if (!ed.keyText.empty()) {
            insertText(ed, ed.keyText);
            return true;
        }
        return false;
    }
    if (moved) {
        notifyAboutTextCursorChanged();
    }
    return true;
}

void TextBase::endEdit(EditData& ed)
{
    TextEditData* ted = teTextEditData(ed, this);
    m_cursor->endEdit();
    if (ted && ted->oldXmlText != xmlText()) {
        commitText();
    }
    if (score()) {
        EngravingItem::endEdit(ed);
    }
}

void TextBase::commitText()
{
    genText();
}

void TextBase::editCopy(EditData& ed)
{
    TextEditData* ted = teTextEditData(ed, this);
    if (!ted || !ted->cursor()) {
        return;
    }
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
    ed.curGrip = Grip::START;
    ed.key = TE_KEY_DELETE;
    ed.keyText = String();
    edit(ed);
}

RectF TextBase::drag(EditData& ed)
{
    const RectF r = EngravingItem::drag(ed);
    // Re-anchoring to time-tick anchors comes with the anchors themselves.
    return r;
}

void TextBase::endDrag(EditData& ed)
{
    if (m_cursor->editing()) {
        return;
    }
    EngravingItem::endDrag(ed);
}

bool TextBase::nudge(const EditData& ed)
{
    const double factor = (ed.modifiers & TE_CONTROL) ? Quenor::nudgeStep10 : Quenor::nudgeStep;
    const double step = teFinite(textSpatium(this) * factor);
    PointF d;
    switch (ed.key) {
    case TE_KEY_LEFT: d = PointF(-step, 0.0);
        break;
    case TE_KEY_UP: d = PointF(0.0, -step);
        break;
    case TE_KEY_RIGHT: d = PointF(step, 0.0);
        break;
    case TE_KEY_DOWN: d = PointF(0.0, step);
        break;
    default:
        return false;
    }
    const PointF o = offset() + d;
    undoChangeProperty(Pid::OFFSET, PointF(teFinite(o.x()), teFinite(o.y())), PropertyFlags::UNSTYLED);
    return true;
}

void TextBase::undoChangeProperty(Pid id, const PropertyValue& v, PropertyFlags ps)
{
    if (ps == PropertyFlags::STYLED && v == propertyDefault(id)) {
        if (id == Pid::FAMILY || id == Pid::FONT_SIZE || id == Pid::FONT_STYLE) {
            const String stripped = stripText(id == Pid::FONT_STYLE, id == Pid::FONT_SIZE, id == Pid::FAMILY);
            EngravingItem::undoChangeProperty(Pid::TEXT, stripped, propertyFlags(id));
        }
    }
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

namespace {
//! Exchanges one style value of a score.
class TeChangeStyleVal : public UndoCommand
{
public:
    TeChangeStyleVal(Score* s, Sid idx, const PropertyValue& v)
        : m_score(s), m_idx(idx), m_value(v) {}

    const char* name() const override { return "ChangeStyleVal"; }

protected:
    void flip(EditData*) override
    {
        const PropertyValue old = m_score->style().value(m_idx);
        if (old != m_value) {
            m_score->style().set(m_idx, m_value);
            m_score->setLayoutAll();
        }
        m_value = old;
    }

private:
    Score* m_score = nullptr;
    Sid m_idx = Sid::NOSTYLE;
    PropertyValue m_value;
};
}

void Score::undoChangeStyleVal(Sid idx, const PropertyValue& v)
{
    undo(new TeChangeStyleVal(this, idx, v));
}

TextBase* Score::addText(TextStyleType type, EngravingItem* destinationElement)
{
    if (!destinationElement) {
        return nullptr;
    }
    TextBase* textBox = nullptr;
    if (type == TextStyleType::TEMPO && destinationElement->isSegment()) {
        Segment* seg = static_cast<Segment*>(destinationElement);
        TempoText* tt = new TempoText(seg);
        // The metronome mark counts the beat of the metre in force: a dotted note in
        // compound time (6/8, 9/8, 12/16), else the note of the denominator.
        const Fraction sig = sigmap()->timesig(seg->tick()).timesig();
        const bool compound = sig.numerator() > 3 && sig.numerator() % 3 == 0 && sig.denominator() >= 8;
        const TDuration beat(compound ? Fraction(3, sig.denominator()) : Fraction(1, sig.denominator()));
        String mark = TempoText::duration2tempoTextString(beat);
        if (mark.empty()) {
            mark = String(u"<sym>metNoteQuarterUp</sym>");
        }
        tt->setXmlText(mark + u" = 80");
        // 80 beats a minute in quarter notes a second; reading the mark back agrees with it.
        tt->setTempo(BeatsPerSecond(80.0 / 60.0 * 4.0 * double(beat.fraction().numerator()) / double(beat.fraction().denominator())));
        tt->updateTempo();
        textBox = tt;
    } else {
        textBox = new Text(destinationElement, type);
    }
    textBox->setTrack(destinationElement->track());
    textBox->setParent(destinationElement);
    undoAddElement(textBox);
    return textBox;
}
