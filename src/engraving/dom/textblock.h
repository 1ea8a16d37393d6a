#pragma once

#include <list>

#include "global/types/geometry.h"
#include "global/types/string.h"

#include "engraving/infrastructure/shape.h"

#include "textfragment.h"

namespace tes::engraving {
class TextBase;
class TextCursor;

//! One laid-out line of a text: its runs and its geometry.
class TextBlock
{
public:
    TextBlock() = default;
    TextBlock(const TextBlock&) = default;
    TextBlock& operator=(const TextBlock&) = default;

    bool operator==(const TextBlock& x) const { return m_fragments == x.m_fragments; }
    bool operator!=(const TextBlock& x) const { return !(*this == x); }

    const std::list<TextFragment>& fragments() const { return m_fragments; }
    std::list<TextFragment>& fragments() { return m_fragments; }
    std::list<TextFragment> fragmentsWithoutEmpty() const;

    double y() const { return m_y; }
    void setY(double val) { m_y = val; }
    double lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(double val) { m_lineSpacing = val; }
    const Shape& shape() const { return m_shape; }
    void setShape(const Shape& s) { m_shape = s; }
    bool eol() const { return m_eol; }
    void setEol(bool val) { m_eol = val; }

    int columns() const;
    //! The fragment holding the character at column; the last one for the line's end,
    //! null beyond.
    const TextFragment* fragment(int column) const;
    //! The fragment holding the character at column, with the column and the UTF-16
    //! unit within it; end() at or beyond the line's end.
    std::list<TextFragment>::iterator fragment(int column, int* rcol, int* ridx);
    //! Null when fragment(column) is.
    const CharFormat* formatAt(int column) const;

    double xpos(size_t column, const TextBase* t) const;
    int column(double x, const TextBase* t) const;
    orva::RectF boundingRect(int col1, int col2, const TextBase* t) const;

    //! Inserts s at the cursor's column in the cursor's format; the cursor stays.
    void insert(TextCursor* cursor, const orva::String& s);
    //! Appends s at the line's end in the format: what insert does there, without looking for
    //! the column, so that a text is read in time linear in its length. True when s starts a
    //! fragment of its own.
    bool append(const CharFormat& format, const orva::String& s);
    void insertEmptyFragmentIfNeeded(TextCursor* cursor);
    void removeEmptyFragment();
    orva::String remove(int column, TextCursor* cursor);
    orva::String remove(int start, int n, TextCursor* cursor);
    void simplify();
    TextBlock split(int column, TextCursor* cursor);
    void changeFormat(FormatId id, const FormatValue& val, int start, int n);
    //! The text from col, len characters (all for a negative len), escaped for markup.
    orva::String text(int col, int len, bool withFormat = false) const;

private:
    std::list<TextFragment> m_fragments;
    double m_y = 0.0;
    double m_lineSpacing = 0.0;
    Shape m_shape;
    bool m_eol = false;
};
}
