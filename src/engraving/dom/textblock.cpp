/*
 * Keeps one line of text as a list of formatted fragments, and maps between character columns,
 * UTF-16 units and x positions within it. A column counts one character, so a surrogate pair takes
 * two units but one column, and the helpers here skip high surrogates when they count. Edits walk
 * the fragments from the front to find their place, then cut or merge fragments as the formats
 * require. When a line would otherwise have no fragment, it gets an empty one carrying the
 * cursor's format. Geometry queries read each fragment's pos and font metrics, so they give useful
 * values only on a laid-out line.
 */
#include "textblock.h"

#include <cmath>

#include "textbase.h"
#include "textcursor.h"

using namespace orva;
using namespace orva::draw;
using namespace tes::engraving;

namespace {
// A unit in this range opens a surrogate pair. It does not count as a column on its own, so the
// pair's column is counted at its second unit.
bool tbkIsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

// Replaces NaN and infinities with 0, so rectangles built from layout values stay finite.
double tbkFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// The place before the character at column among the non-empty fragments (insert) or
// all fragments (remove): the fragment, the column and the unit within it.
struct TbkPlace {
    std::list<TextFragment>::iterator it;
    int columnInFragment = 0;
    size_t unit = 0;
    bool found = false;
};

// Walks the fragments unit by unit and counts a column at each unit that is not a high surrogate.
// It stops at the first unit whose column equals column. A column equal to the line's length lies
// after every unit, so found stays false and it is end(). Example: with fragments "ab" and "cd",
// column 3 gives the second fragment, columnInFragment 1 and unit 1.
TbkPlace tbkFind(std::list<TextFragment>& fragments, int column, bool skipEmpty)
{
    TbkPlace p;
    int col = 0;
    for (auto it = fragments.begin(); it != fragments.end(); ++it) {
        // Skipping empty fragments keeps an insert from landing in the placeholder fragment of an
        // empty line.
        if (skipEmpty && it->text.empty()) {
            continue;
        }
        const std::u16string& s = it->text.constStr();
        int k = 0;
        for (size_t u = 0; u < s.size(); ++u) {
            if (col == column) {
                p.it = it;
                p.columnInFragment = k;
                p.unit = u;
                p.found = true;
                return p;
            }
            if (!tbkIsHighSurrogate(s[u])) {
                ++col;
                ++k;
            }
        }
    }
    p.it = fragments.end();
    return p;
}
}

// Returns copies, in order, of the fragments that hold text.
std::list<TextFragment> TextBlock::fragmentsWithoutEmpty() const
{
    std::list<TextFragment> list;
    for (const TextFragment& f : m_fragments) {
        if (!f.text.empty()) {
            list.push_back(f);
        }
    }
    return list;
}

int TextBlock::columns() const
{
    int n = 0;
    for (const TextFragment& f : m_fragments) {
        n += f.columns();
    }
    return n;
}

// Empty fragments have zero columns, so they never pass the range test. Example: with fragments
// "ab" and "c", column 1 gives the first, 2 the second, 3 (the line's end) the last, and 4 gives
// null.
const TextFragment* TextBlock::fragment(int column) const
{
    if (m_fragments.empty()) {
        return nullptr;
    }
    int col = 0;
    for (const TextFragment& f : m_fragments) {
        const int n = f.columns();
        if (column >= col && column < col + n) {
            return &f;
        }
        col += n;
    }
    if (column == col) {
        return &m_fragments.back();
    }
    return nullptr;
}

std::list<TextFragment>::iterator TextBlock::fragment(int column, int* rcol, int* ridx)
{
    int col = 0;
    for (auto it = m_fragments.begin(); it != m_fragments.end(); ++it) {
        const std::u16string& s = it->text.constStr();
        *rcol = 0;
        *ridx = 0;
        for (size_t u = 0; u < s.size(); ++u) {
            if (col == column) {
                return it;
            }
            ++*ridx;
            if (!tbkIsHighSurrogate(s[u])) {
                ++col;
                ++*rcol;
            }
        }
    }
    return m_fragments.end();
}

const CharFormat* TextBlock::formatAt(int column) const
{
    const TextFragment* f = fragment(column);
    return f ? &f->format : nullptr;
}

// Returns the left edge of the character at column. On a fragment boundary that is the fragment's
// x; otherwise it is the fragment's x plus the width of its text up to column. col advances only
// after the low unit of a pair, so the measured prefix always ends on a whole pair. A column past
// the line falls back to the left of the shape's box.
double TextBlock::xpos(size_t column, const TextBase* t) const
{
    size_t col = 0;
    for (const TextFragment& f : m_fragments) {
        if (column == col) {
            return f.pos.x();
        }
        const std::u16string& s = f.text.constStr();
        for (size_t u = 0; u < s.size(); ++u) {
            if (!tbkIsHighSurrogate(s[u])) {
                ++col;
            }
            if (column == col) {
                const FontMetrics fm(f.font(t));
                return f.pos.x() + fm.width(f.text.left(u + 1));
            }
        }
    }
    return m_shape.bbox().x();
}

// Finds the column nearest to x: a character counts as passed once x lies beyond its middle.
// Example: for a fragment at x 10 whose first character is 6 wide, the middle is at 13, so x 12
// gives column 0 and x 14 moves on to the next character. An x beyond every character gives the
// line's length.
int TextBlock::column(double x, const TextBase* t) const
{
    int col = 0;
    for (const TextFragment& f : m_fragments) {
        if (x <= f.pos.x()) {
            return col;
        }
        const FontMetrics fm(f.font(t));
        const std::u16string& s = f.text.constStr();
        double px = 0.0;
        for (size_t u = 0; u < s.size(); ++u) {
            if (tbkIsHighSurrogate(s[u]) && u + 1 < s.size()) {
                continue; // the pair is measured at its second unit
            }
            const double w = fm.width(f.text.left(u + 1));
            if (x <= f.pos.x() + px + (w - px) / 2.0) {
                return col;
            }
            ++col;
            px = w;
        }
    }
    return m_fragments.empty() ? 0 : columns();
}

// Spans the x of the two columns horizontally and the whole shape vertically. A col2 left of col1
// gives a negative width.
RectF TextBlock::boundingRect(int col1, int col2, const TextBase* t) const
{
    const double x1 = xpos(col1, t);
    const double x2 = xpos(col2, t);
    const RectF bb = m_shape.bbox();
    return RectF(tbkFinite(x1), tbkFinite(bb.y()), tbkFinite(x2 - x1), tbkFinite(bb.height()));
}

// A line whose front fragment is empty first loses an empty fragment, so text typed into an empty
// line does not sit beside its placeholder.
void TextBlock::insert(TextCursor* cursor, const String& s)
{
    if (!m_fragments.empty() && m_fragments.front().text.empty()) {
        removeEmptyFragment();
    }
    const CharFormat& cf = *cursor->format();
    const TbkPlace p = tbkFind(m_fragments, static_cast<int>(cursor->column()), true);
    // Same format extends the fragment in place. A different format inside a fragment cuts it at
    // the column and puts the new fragment between the two pieces. A different format at a
    // fragment's start puts the new fragment before it.
    if (p.found) {
        TextFragment& f = *p.it;
        if (f.format == cf) {
            f.text.insert(p.unit, s);
        } else if (p.columnInFragment > 0) {
            TextFragment tail = f.split(p.columnInFragment);
            auto next = std::next(p.it);
            next = m_fragments.insert(next, TextFragment(cursor, s));
            m_fragments.insert(std::next(next), tail);
        } else {
            m_fragments.insert(p.it, TextFragment(cursor, s));
        }
        return;
    }
    // The column is at or past the line's end, so s goes to the end and merges with the last
    // fragment when the formats match.
    append(cf, s);
}

bool TextBlock::append(const CharFormat& format, const String& s)
{
    if (!m_fragments.empty() && m_fragments.front().text.empty()) {
        removeEmptyFragment();
    }
    // Merging into an equal-format last fragment keeps repeated appends from creating one fragment
    // per call.
    if (!m_fragments.empty() && m_fragments.back().format == format) {
        m_fragments.back().text.append(s);
        return false;
    }
    TextFragment f(s);
    f.format = format;
    m_fragments.push_back(std::move(f));
    return true;
}

// Gives an emptied line a fragment in the cursor's format. A cursor at column 0 then still finds a
// format through fragment(0), and the first typed character takes it.
void TextBlock::insertEmptyFragmentIfNeeded(TextCursor* cursor)
{
    if (m_fragments.empty() || m_fragments.front().text.empty()) {
        m_fragments.push_front(TextFragment(cursor, String()));
    }
}

void TextBlock::removeEmptyFragment()
{
    if (!m_fragments.empty() && m_fragments.front().text.empty()) {
        // An empty fragment stands only at the front when every fragment is empty,
        // so the last one is an empty one.
        m_fragments.pop_back();
    }
}

// Removes the one character at column and returns it, taking both units of a surrogate pair. A
// fragment left empty is erased, then simplify joins neighbours that now share a format. A column
// at or past the end removes nothing and returns an empty string.
String TextBlock::remove(int column, TextCursor* cursor)
{
    const TbkPlace p = tbkFind(m_fragments, column, false);
    if (!p.found) {
        insertEmptyFragmentIfNeeded(cursor);
        return String();
    }
    TextFragment& f = *p.it;
    size_t n = 1;
    // The pair is taken whole only when its low unit lies in the same fragment.
    if (tbkIsHighSurrogate(f.text.constStr()[p.unit]) && p.unit + 1 < f.text.size()) {
        n = 2;
    }
    const String removed = f.text.mid(p.unit, n);
    f.text.remove(p.unit, n);
    if (f.text.empty()) {
        m_fragments.erase(p.it);
    }
    simplify();
    insertEmptyFragmentIfNeeded(cursor);
    return removed;
}

// Removes n characters by removing at the same start n times, since each removal shifts the
// following characters onto start. It stops early at the line's end. Unlike the single-character
// remove, it does not call simplify.
String TextBlock::remove(int start, int n, TextCursor* cursor)
{
    if (n == 0) {
        return String();
    }
    String removed;
    for (int i = 0; i < n; ++i) {
        const TbkPlace p = tbkFind(m_fragments, start, false);
        if (!p.found) {
            break;
        }
        TextFragment& f = *p.it;
        size_t units = 1;
        if (tbkIsHighSurrogate(f.text.constStr()[p.unit]) && p.unit + 1 < f.text.size()) {
            units = 2;
        }
        removed.append(f.text.mid(p.unit, units));
        f.text.remove(p.unit, units);
        // The last remaining fragment is kept even when emptied, so the list never becomes empty
        // here.
        if (f.text.empty() && m_fragments.size() > 1) {
            m_fragments.erase(p.it);
        }
    }
    insertEmptyFragmentIfNeeded(cursor);
    return removed;
}

// Folds each run of adjacent fragments with equal format into the first fragment of the run.
// Example: A"x", A"y", B"z" becomes A"xy", B"z".
void TextBlock::simplify()
{
    if (m_fragments.size() < 2) {
        return;
    }
    auto it = m_fragments.begin();
    while (it != m_fragments.end()) {
        auto next = std::next(it);
        while (next != m_fragments.end() && next->format == it->format) {
            it->text.append(next->text);
            next = m_fragments.erase(next);
        }
        it = next;
    }
}

// Cuts the line at column: this block keeps the text before it and the returned block gets the
// rest. A column at or past the end returns a block holding one empty fragment in the last
// fragment's format.
TextBlock TextBlock::split(int column, TextCursor* cursor)
{
    TextBlock tl;
    int col = 0;
    for (auto it = m_fragments.begin(); it != m_fragments.end(); ++it) {
        const std::u16string& s = it->text.constStr();
        for (size_t u = 0; u < s.size(); ++u) {
            if (col == column) {
                auto from = it;
                // Inside a fragment, the text from unit u on is copied into the new block and
                // truncated here. At a fragment boundary, whole fragments move.
                if (u > 0) {
                    TextFragment head;
                    head.format = it->format;
                    head.text = it->text.mid(u);
                    tl.m_fragments.push_back(head);
                    it->text.truncate(u);
                    from = std::next(it);
                }
                // splice relinks the list nodes into the new block without copying them.
                tl.m_fragments.splice(tl.m_fragments.end(), m_fragments, from, m_fragments.end());
                // Splitting at column 0 empties this line, which then gets its placeholder
                // fragment.
                if (m_fragments.empty()) {
                    insertEmptyFragmentIfNeeded(cursor);
                }
                return tl;
            }
            if (!tbkIsHighSurrogate(s[u])) {
                ++col;
            }
        }
    }
    TextFragment empty;
    if (!m_fragments.empty()) {
        empty.format = m_fragments.back().format;
    } else {
        insertEmptyFragmentIfNeeded(cursor);
    }
    tl.m_fragments.push_back(empty);
    return tl;
}

// Gives the format value to the characters from start to start+n. Fragments are cut where the
// range begins or ends inside them, so only the covered characters change.
void TextBlock::changeFormat(FormatId id, const FormatValue& data, int start, int n)
{
    if (m_fragments.empty()) {
        return;
    }
    const int end = start + n;
    auto apply = [id, &data](TextFragment& f) {
        // Music-symbol runs keep their marker family.
        if (id == FormatId::FontFamily && f.format.fontFamily() == kScoreTextFamily) {
            return;
        }
        f.changeFormat(id, data);
    };

    int col = 0;
    auto it = m_fragments.begin();
    while (it != m_fragments.end()) {
        const int columns = it->columns();
        const int fEnd = col + columns;
        auto next = std::next(it);
        // A zero-column fragment right at the range's end is formatted too. This is how an empty
        // line's placeholder takes a format set at column 0 with n 0.
        if (col >= end) {
            if (columns == 0) {
                apply(*it);
            }
            break;
        }
        if (fEnd <= start) {
            // before the range
        } else if (start <= col && end >= fEnd) {
            apply(*it);
        } else if (start > col && end < fEnd) {
            TextFragment tail = it->split(end - col);
            TextFragment mid = it->split(start - col);
            apply(mid);
            auto pos = m_fragments.insert(next, mid);
            m_fragments.insert(std::next(pos), tail);
        } else if (start > col && end >= fEnd) {
            TextFragment mid = it->split(start - col);
            apply(mid);
            m_fragments.insert(next, mid);
        } else {
            TextFragment tail = it->split(end - col);
            apply(*it);
            m_fragments.insert(next, tail);
        }
        // next was taken before the inserts, so the new pieces are skipped. col advances by the
        // fragment's columns counted before any cut.
        col = fEnd;
        it = next;
    }
}

// Empty fragments are skipped. With withFormat, each non-empty fragment is wrapped in start and
// end tags even when none of its characters lies in the range.
String TextBlock::text(int col, int len, bool withFormat) const
{
    String s;
    if (m_fragments.empty()) {
        return s;
    }
    int c = 0;
    double size = -1000.0; // unset: the first size is always written
    String family;
    for (const TextFragment& f : m_fragments) {
        if (f.text.empty()) {
            continue;
        }
        if (withFormat) {
            s += TextBase::getHtmlStartTag(f.format.fontSize(), size, f.format.fontFamily(), family,
                                           f.format.style(), f.format.valign());
        }
        const std::u16string& u = f.text.constStr();
        for (size_t i = 0; i < u.size(); ++i) {
            const char16_t ch = u[i];
            // Both units of a surrogate pair share c, so the pair is written whole or not at all.
            if (c >= col && (len < 0 || (c - col) < len)) {
                // Characters of music-symbol runs go through toSymbolXml instead of plain
                // escaping.
                if (withFormat && f.format.fontFamily() == kScoreTextFamily) {
                    s += toSymbolXml(Char(ch));
                } else {
                    s += String::toXmlEscaped(ch);
                }
            }
            if (!tbkIsHighSurrogate(ch)) {
                ++c;
            }
        }
        if (withFormat) {
            s += TextBase::getHtmlEndTag(f.format.style(), f.format.valign());
        }
    }
    return s;
}
