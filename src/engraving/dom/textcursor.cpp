/*
 * Tracks an edit position as a row into the text item's laid-out blocks and a column within that
 * row, plus an anchor row and column. The selection is the span between anchor and cursor, put in
 * order with TextBase::isSorted. Moves go through movePosition, which repeats single steps, then
 * refreshes the typing format and asks the score to repaint. The typing format comes from the
 * character left of the cursor or, failing that, from the item's property defaults. Text
 * extraction and format changes walk the blocks row by row, and positions convert between (row,
 * column) and a single count that sums line lengths without counting line breaks.
 */
#include "textcursor.h"

#include <cmath>

#include "global/log.h"
#include "global/realfn.h"

#include "engraving/rendering/iscorerenderer.h"

#include "score.h"
#include "textbase.h"
#include "textblock.h"

using namespace orva;
using namespace orva::draw;
using namespace tes::engraving;

namespace {
// Maps NaN and infinities to 0 before they reach rectangles used for drawing.
double tcFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// One shared empty line, returned by reference when the cursor's row has no block, so callers
// never get a null line.
const TextBlock& tcEmptyLine()
{
    static const TextBlock line;
    return line;
}
}

// Collapses the selection by putting the anchor on the cursor.
void TextCursor::clearSelection()
{
    m_selectLine = m_row;
    m_selectColumn = m_column;
}

// Puts the cursor at the text's start with no selection, then marks it as editing.
void TextCursor::startEdit()
{
    setRow(0);
    setColumn(0);
    clearSelection();
    m_editing = true;
}

// Leaves editing and resets both cursor and anchor to the start.
void TextCursor::endEdit()
{
    m_editing = false;
    setRow(0);
    setColumn(0);
    clearSelection();
}

// Of anchor and cursor, returns whichever comes first in the text.
std::pair<size_t, size_t> TextCursor::selectionStart() const
{
    if (TextBase::isSorted(m_selectLine, m_selectColumn, m_row, m_column)) {
        return { m_selectLine, m_selectColumn };
    }
    return { m_row, m_column };
}

std::pair<size_t, size_t> TextCursor::selectionEnd() const
{
    if (TextBase::isSorted(m_selectLine, m_selectColumn, m_row, m_column)) {
        return { m_row, m_column };
    }
    return { m_selectLine, m_selectColumn };
}

// Resets the typing format to the item's defaults. A size stored as spatium or millimetre is taken
// as its bare number, and an invalid one gives 0. A script alignment outside 0..2 falls back to
// normal.
void TextCursor::init()
{
    if (!m_text) {
        return;
    }
    m_format.setFontFamily(m_text->propertyDefault(Pid::FAMILY).value<String>());
    const PropertyValue size = m_text->propertyDefault(Pid::FONT_SIZE);
    double s = 0.0;
    switch (size.type()) {
    case P_TYPE::SPATIUM: s = size.value<Spatium>().val();
        break;
    case P_TYPE::MILLIMETRE: s = size.value<Millimetre>().val();
        break;
    default: s = size.isValid() ? size.value<double>() : 0.0;
        break;
    }
    m_format.setFontSize(s);
    m_format.setStyle(static_cast<FontStyle>(m_text->propertyDefault(Pid::FONT_STYLE).value<int>()));
    const int va = m_text->propertyDefault(Pid::TEXT_SCRIPT_ALIGN).value<int>();
    m_format.setValign(va >= 0 && va <= 2 ? static_cast<VerticalAlignment>(va) : VerticalAlignment::AlignNormal);
}

// Never fails: without layout data (which also trips the assertion), or with a row past the
// blocks, it returns the shared empty line.
const TextBlock& TextCursor::curLine() const
{
    const TextBase::LayoutData* ld = m_text ? m_text->ldata() : nullptr;
    ON_ASSERT_FAILED(ld) {
        return tcEmptyLine();
    }
    if (m_row >= ld->blocks.size()) {
        return tcEmptyLine();
    }
    return ld->blocks[m_row];
}

// Unlike curLine, this returns null rather than the shared empty line, so callers cannot write
// into that line.
TextBlock* TextCursor::mutCurLine()
{
    TextBase::LayoutData* ld = m_text ? m_text->mutldata() : nullptr;
    if (!ld || m_row >= ld->blocks.size()) {
        return nullptr;
    }
    return &ld->blocks[m_row];
}

int TextCursor::columns() const
{
    return curLine().columns();
}

// Reads the one escaped character at the cursor and unescapes it. The result is its first UTF-16
// unit, or an empty Char at the line's end.
Char TextCursor::currentCharacter() const
{
    const TextBase::LayoutData* ld = m_text ? m_text->ldata() : nullptr;
    ON_ASSERT_FAILED(ld) {
        return Char();
    }
    if (m_row >= ld->blocks.size()) {
        return Char();
    }
    const String s = TextBase::unEscape(ld->blocks[m_row].text(static_cast<int>(m_column), 1));
    if (s.empty()) {
        return Char();
    }
    return s.at(0);
}

// Any row or column outside the text counts as not a space, which ends the word scans that use it.
bool TextCursor::isSpaceAt(size_t row, size_t column) const
{
    const TextBase::LayoutData* ld = m_text ? m_text->ldata() : nullptr;
    if (!ld || row >= ld->blocks.size()) {
        return false;
    }
    const String s = TextBase::unEscape(ld->blocks[row].text(static_cast<int>(column), 1));
    return !s.empty() && Char::isSpace(s.at(0));
}

// Takes the format of the character left of the cursor, so typing continues it; columns 0 and 1
// both read column 0. Example: column 3 reads column 2. A line with no fragments, or a column with
// no fragment, resets to the item's defaults.
void TextCursor::updateCursorFormat()
{
    const TextBlock& line = curLine();
    if (line.fragments().empty()) {
        init();
        return;
    }
    const int col = (m_column == 0 || m_column == 1) ? 0 : static_cast<int>(m_column) - 1;
    const CharFormat* f = line.formatAt(col);
    if (f) {
        m_format = *f;
    } else {
        init();
    }
}

// The caret is 4 wide and as tall as the font's ascent, with its top 0.9 ascent above the line's
// baseline, at the x of the cursor's column. The font is that of the fragment at the column, or
// the item's font on a line without fragments.
RectF TextCursor::cursorRect() const
{
    const TextBlock& tline = curLine();
    const TextFragment* fragment = tline.fragments().empty() ? nullptr : tline.fragment(static_cast<int>(m_column));
    Font font;
    if (fragment) {
        font = fragment->font(m_text);
        if (font.type() == Font::Type::MusicSymbol) {
            // The caret of a symbol run follows the text companion of the music font.
            font.setFamily(String(font.family().id()) + u" Text", Font::Type::MusicSymbolText);
            font.setPointSizeF(fragment->format.fontSize());
        }
    } else if (m_text) {
        font = m_text->font();
    }
    const double ascent = FontMetrics::ascent(font);
    const double x = tline.xpos(m_column, m_text);
    const double y = tline.y() - ascent * 0.9;
    return RectF(tcFinite(x), tcFinite(y), 4.0, tcFinite(ascent));
}

// Asks the score to redraw the item's whole canvas box, with any non-finite value set to 0.
void TextCursor::repaintItem() const
{
    if (!m_text || !m_text->score()) {
        return;
    }
    const RectF r = m_text->canvasBoundingRect(LD_ACCESS::MAYBE_NOTINITED);
    m_text->score()->addRefresh(RectF(tcFinite(r.x()), tcFinite(r.y()), tcFinite(r.width()), tcFinite(r.height())));
}

// Operations past CharRight in the enum are refused. Each of the count steps must succeed; the
// first failing step returns false at once, without refreshing the format or repainting. A count
// of 0 moves nothing but still refreshes.
bool TextCursor::movePosition(MoveOperation op, MoveMode mode, int count)
{
    const int opNumber = static_cast<int>(op);
    if (opNumber < 0 || opNumber > static_cast<int>(MoveOperation::CharRight)) {
        LOGD() << "Text::movePosition: not implemented";
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (!doMovePosition(op, mode)) {
            return false;
        }
    }
    updateCursorFormat();
    repaintItem();
    return true;
}

bool TextCursor::doMovePosition(MoveOperation op, MoveMode mode)
{
    const TextBase::LayoutData* ld = m_text ? m_text->ldata() : nullptr;
    if (!ld) {
        return false;
    }
    const size_t rows = ld->blocks.size();
    // Rows outside the layout count as zero columns.
    auto lineColumns = [ld](size_t r) -> size_t {
        return r < ld->blocks.size() ? static_cast<size_t>(ld->blocks[r].columns()) : 0;
    };

    switch (op) {
    case MoveOperation::ToStart:
        m_row = 0;
        m_column = 0;
        break;
    // Fails on the first row. Otherwise the column is kept but clamped to the length of the line
    // above.
    case MoveOperation::LineUp:
        if (m_row == 0) {
            return false;
        }
        --m_row;
        m_column = std::min(m_column, lineColumns(m_row));
        break;
    case MoveOperation::ToLineStart:
        m_column = 0;
        break;
    // With a selection and AnchorFollows, the step only collapses the selection onto its start and
    // moves no further.
    case MoveOperation::CharLeft:
        if (hasSelection() && mode == MoveMode::AnchorFollows) {
            const auto start = selectionStart();
            m_row = start.first;
            m_column = start.second;
            clearSelection();
            return true;
        }
        // At a line's start, the step wraps to the end of the previous line.
        if (m_column == 0) {
            if (m_row == 0) {
                return false;
            }
            --m_row;
            m_column = lineColumns(m_row);
        } else {
            --m_column;
        }
        break;
    // Stays within the row and moves to the start of the word before the cursor. Example: in "ab
    // cd" from column 5 it steps to 4, walks back over "d" and "c" to the space at 2, then steps
    // forward onto 3.
    case MoveOperation::WordBack:
        if (m_column > 0) {
            --m_column;
            while (m_column > 0 && isSpaceAt(m_row, m_column)) {
                --m_column;
            }
            while (m_column > 0 && !isSpaceAt(m_row, m_column)) {
                --m_column;
            }
            if (isSpaceAt(m_row, m_column)) {
                ++m_column;
            }
        }
        break;
    case MoveOperation::ToEnd:
        m_row = rows > 0 ? rows - 1 : 0;
        m_column = lineColumns(m_row);
        break;
    case MoveOperation::LineDown:
        // Fails on the last row. Otherwise the column is kept but clamped to the length of the
        // next line.
        if (rows == 0 || m_row >= rows - 1) {
            return false;
        }
        ++m_row;
        m_column = std::min(m_column, lineColumns(m_row));
        break;
    case MoveOperation::ToLineEnd:
        m_column = lineColumns(m_row);
        break;
    // Moves past the rest of the current word and the spaces after it. Example: in "ab cd" from 0
    // it steps to 1, passes "b" to reach 2, then passes the space to reach 3.
    case MoveOperation::WordForward: {
        const size_t n = lineColumns(m_row);
        if (m_column < n) {
            ++m_column;
            while (m_column < n && !isSpaceAt(m_row, m_column)) {
                ++m_column;
            }
            while (m_column < n && isSpaceAt(m_row, m_column)) {
                ++m_column;
            }
        }
        break;
    }
    // Mirrors CharLeft: a selection collapses to its end, and at a line's end the step wraps to
    // the start of the next line.
    case MoveOperation::CharRight:
        if (hasSelection() && mode == MoveMode::AnchorFollows) {
            const auto end = selectionEnd();
            m_row = end.first;
            m_column = end.second;
            clearSelection();
            return true;
        }
        if (m_column >= lineColumns(m_row)) {
            if (rows == 0 || m_row >= rows - 1) {
                return false;
            }
            ++m_row;
            m_column = 0;
        } else {
            ++m_column;
        }
        break;
    }
    // AnchorFollows drags the anchor along, so no selection remains. Any other mode keeps the
    // anchor, which extends the selection.
    if (mode == MoveMode::AnchorFollows) {
        clearSelection();
    }
    return true;
}

// Selects the run of spaces or non-spaces around the cursor: the anchor goes to the run's start
// and the cursor to its end. Example: in "ab cd" at column 4, the anchor walks back to the space
// at 2 and is set to 3, and the cursor walks on to 5, selecting "cd".
void TextCursor::selectWord()
{
    clearSelection();
    const bool space = isSpaceAt(m_row, m_column);
    const size_t c0 = m_column;
    if (m_column > 0) {
        while (m_column > 0 && isSpaceAt(m_row, m_column) == space) {
            --m_column;
        }
    }
    // The backward walk stops on the first character of the other kind, one before the run. If it
    // reached column 0 inside the run, no offset is added.
    m_selectColumn = m_column + (isSpaceAt(m_row, m_column) != space ? 1 : 0);
    m_column = c0;
    const size_t n = static_cast<size_t>(columns());
    while (m_column < n && isSpaceAt(m_row, m_column) == space) {
        ++m_column;
    }
    updateCursorFormat();
    repaintItem();
}

// Places the cursor at a canvas point. Points outside the item's box are refused, and so is a box
// with no width or no height.
bool TextCursor::set(const PointF& p, MoveMode mode)
{
    if (!m_text) {
        return false;
    }
    const TextBase::LayoutData* ld = m_text->ldata();
    ON_ASSERT_FAILED(ld) {
        return false;
    }
    const PointF cp = m_text->canvasPos();
    const double x = tcFinite(p.x() - cp.x());
    const double y = tcFinite(p.y() - cp.y());
    const RectF bb = ld->bbox(LD_ACCESS::MAYBE_NOTINITED);
    if (RealIsEqual(bb.left(), bb.right()) || RealIsEqual(bb.top(), bb.bottom())) {
        return false;
    }
    if (x < bb.left() || x > bb.right() || y < bb.top() || y > bb.bottom()) {
        return false;
    }
    if (ld->blocks.empty()) {
        return false;
    }
    // The first line whose baseline lies below the point; a point below the last
    // baseline belongs to the last line.
    m_row = ld->blocks.size() - 1;
    for (size_t row = 0; row < ld->blocks.size(); ++row) {
        if (ld->blocks[row].y() > y) {
            m_row = row;
            break;
        }
    }
    // The column comes from the chosen line's x lookup, so a point between characters goes to the
    // nearer edge.
    m_column = static_cast<size_t>(ld->blocks[m_row].column(x, m_text));
    if (m_text->score()) {
        m_text->score()->setUpdateAll();
    }
    if (mode == MoveMode::AnchorFollows) {
        clearSelection();
    }
    updateCursorFormat();
    return true;
}

String TextCursor::selectedText(bool withFormat) const
{
    const auto start = selectionStart();
    const auto end = selectionEnd();
    return extractText(static_cast<int>(start.first), static_cast<int>(start.second),
                       static_cast<int>(end.first), static_cast<int>(end.second), withFormat);
}

// Rows out of range give an empty string. On one row, c2-c1 characters are taken. Across rows, the
// first line from c1 to its end, the whole middle lines and the last line up to c2 are joined with
// "\n".
String TextCursor::extractText(int r1, int c1, int r2, int c2, bool withFormat) const
{
    const TextBase::LayoutData* ld = m_text ? m_text->ldata() : nullptr;
    ON_ASSERT_FAILED(ld) {
        return String();
    }
    const int rows = static_cast<int>(ld->blocks.size());
    if (r1 < 0 || r2 < 0 || r1 >= rows || r2 >= rows) {
        return String();
    }
    const std::vector<TextBlock>& blocks = ld->blocks;
    if (r1 == r2) {
        return blocks[r1].text(c1, c2 - c1, withFormat);
    }
    String str = blocks[r1].text(c1, -1, withFormat) + u"\n";
    for (int r = r1 + 1; r < r2; ++r) {
        str += blocks[r].text(0, -1, withFormat) + u"\n";
    }
    str += blocks[r2].text(0, c2, withFormat);
    return str;
}

// Formats each selected row: on a single row the span between the columns, otherwise the first row
// from its start column, middle rows whole and the last row up to its end column. The text is then
// laid out again so the blocks show the new fragments.
void TextCursor::changeSelectionFormat(FormatId id, const FormatValue& val)
{
    if (!m_text) {
        return;
    }
    TextBase::LayoutData* ld = m_text->mutldata();
    const auto start = selectionStart();
    const auto end = selectionEnd();
    const size_t rows = ld->blocks.size();
    for (size_t row = start.first; row <= end.first && row < rows; ++row) {
        TextBlock& t = ld->blocks[row];
        if (start.first == end.first) {
            t.changeFormat(id, val, static_cast<int>(start.second), static_cast<int>(end.second - start.second));
        } else if (row == start.first) {
            t.changeFormat(id, val, static_cast<int>(start.second), t.columns() - static_cast<int>(start.second));
        } else if (row == end.first) {
            t.changeFormat(id, val, 0, static_cast<int>(end.second));
        } else {
            t.changeFormat(id, val, 0, t.columns());
        }
    }
    m_text->layoutText1(false);
}

// Without a selection, an editing cursor changes only its typing format, and returns early when
// the value is already set. A cursor outside editing selects the whole text so the change reaches
// every character, then drops that selection at the end.
void TextCursor::setFormat(FormatId id, const FormatValue& val)
{
    if (!hasSelection()) {
        if (editing()) {
            const FormatValue cur = m_format.formatValue(id);
            // The value counts as unchanged only when it holds the same alternative with an equal
            // value.
            if (cur.index() == val.index() && cur == val) {
                return;
            }
        } else if (m_text) {
            m_text->selectAll(this);
        }
    }
    m_format.setFormatValue(id, val);
    changeSelectionFormat(id, val);
    if (hasSelection() && m_text) {
        m_text->setTextInvalid();
    }
    if (!editing()) {
        clearSelection();
    }
}

// Reports the format shared by the selected characters, or by the whole text when nothing is
// selected outside editing. Styles are intersected. A family, size or vertical alignment that
// differs between fragments becomes the undefined value. While editing without a selection, the
// answer is the typing format.
CharFormat TextCursor::selectedFragmentsFormat() const
{
    if (!m_text || (m_editing && !hasSelection())) {
        return m_format;
    }
    const TextBase::LayoutData* ld = m_text->ldata();
    ON_ASSERT_FAILED(ld) {
        return CharFormat();
    }
    if (ld->blocks.empty()) {
        return m_format;
    }
    const std::vector<TextBlock>& blocks = ld->blocks;
    size_t startRow = 0;
    size_t startCol = 0;
    size_t endRow = blocks.size() - 1;
    size_t endCol = static_cast<size_t>(blocks.back().columns());
    const bool realSelection = hasSelection();
    if (realSelection) {
        const auto s = selectionStart();
        const auto e = selectionEnd();
        startRow = std::min(s.first, blocks.size() - 1);
        startCol = s.second;
        endRow = std::min(e.first, blocks.size() - 1);
        endCol = e.second;
    }

    CharFormat result;
    // The first fragment seeds the result, so a range covering a single fragment yields that
    // fragment's format unchanged.
    if (const TextFragment* f = blocks[startRow].fragment(static_cast<int>(startCol))) {
        result = f->format;
    }

    bool anyFragments = false;
    auto take = [&result](const TextFragment& f) {
        result.setStyle(result.style() & f.format.style());
        // A music-symbol family is replaced by the next fragment's family instead of turning
        // undefined.
        if (result.fontFamily() == kScoreTextFamily) {
            result.setFontFamily(f.format.fontFamily());
        } else if (result.fontFamily() != f.format.fontFamily()) {
            result.setFontFamily(TextBase::UNDEFINED_FONT_FAMILY);
        }
        if (result.fontSize() != f.format.fontSize()) {
            result.setFontSize(TextBase::UNDEFINED_FONT_SIZE);
        }
        if (result.valign() != f.format.valign()) {
            result.setValign(VerticalAlignment::AlignUndefined);
        }
    };

    for (size_t row = startRow; row <= endRow; ++row) {
        const TextBlock& block = blocks[row];
        if (block.fragments().empty()) {
            continue;
        }
        anyFragments = true;
        // A row with a single fragment is taken whole, whatever the columns.
        if (block.fragments().size() == 1) {
            take(block.fragments().front());
            continue;
        }
        const int lineStart = row == startRow ? static_cast<int>(startCol) : 0;
        const int lineEnd = (realSelection && row == endRow) ? static_cast<int>(endCol) : block.columns();
        int t = 0;
        for (const TextFragment& f : block.fragments()) {
            const int n = f.columns();
            // Stops at the first fragment starting at or past the row's range end. The fragment at
            // column 0 is always considered.
            if (t > 0 && t >= lineEnd) {
                break;
            }
            // Fragments ending at or before the range start are passed over.
            if (t + n <= lineStart) {
                t += n;
                continue;
            }
            take(f);
            t += n;
        }
    }
    if (!anyFragments) {
        // An empty text keeps what was set on it in the cursor's format, which starts
        // from the item's defaults: answering the defaults would drop a size just set.
        return m_format;
    }
    return result;
}

// Adds the columns of all rows before row, then column; line breaks are not counted. Example: with
// rows of 3 and 2 columns, position(1, 1) is 4.
int TextCursor::position(int row, int column) const
{
    const TextBase::LayoutData* ld = m_text ? m_text->ldata() : nullptr;
    ON_ASSERT_FAILED(ld) {
        return 0;
    }
    int result = 0;
    for (int i = 0; i < row && i < static_cast<int>(ld->blocks.size()); ++i) {
        result += ld->blocks[i].columns();
    }
    return result + column;
}

int TextCursor::currentPosition() const
{
    return position(static_cast<int>(m_row), static_cast<int>(m_column));
}

// Fills the range's positions as given, and its text from the lower to the higher position,
// unescaped. An end past the text runs to the end of the last line. A start past the text leaves
// the text empty.
TextCursor::Range TextCursor::range(int start, int end) const
{
    Range r;
    const TextBase::LayoutData* ld = m_text ? m_text->ldata() : nullptr;
    ON_ASSERT_FAILED(ld) {
        return r;
    }
    r.startPosition = start;
    r.endPosition = end;
    const auto from = positionToLocalCoord(std::min(start, end));
    const auto to = positionToLocalCoord(std::max(start, end));
    if (from.first >= 0) {
        const int toRow = to.first >= 0 ? to.first : static_cast<int>(ld->blocks.size()) - 1;
        const int toCol = to.first >= 0 ? to.second : ld->blocks.back().columns();
        r.text = TextBase::unEscape(extractText(from.first, from.second, toRow, toCol, false));
    }
    return r;
}

// The range between anchor and cursor, in text order.
TextCursor::Range TextCursor::selectionRange() const
{
    const int a = position(static_cast<int>(m_selectLine), static_cast<int>(m_selectColumn));
    const int c = currentPosition();
    return range(std::min(a, c), std::max(a, c));
}

// The inverse of position. A position equal to a row's end maps to column 0 of the next row, and
// one at or past the total gives (-1, -1). Example: with rows of 3 and 2 columns, 3 maps to (1, 0)
// and 5 to (-1, -1). Rows with no columns are never returned.
std::pair<int, int> TextCursor::positionToLocalCoord(int pos) const
{
    const TextBase::LayoutData* ld = m_text ? m_text->ldata() : nullptr;
    ON_ASSERT_FAILED(ld) {
        return { -1, -1 };
    }
    int count = 0;
    for (size_t row = 0; row < ld->blocks.size(); ++row) {
        const int n = ld->blocks[row].columns();
        if (pos >= count && pos < count + n) {
            return { static_cast<int>(row), pos - count };
        }
        count += n;
    }
    return { -1, -1 };
}
