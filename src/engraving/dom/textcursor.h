#pragma once

#include <cstddef>
#include <utility>

#include "global/types/geometry.h"
#include "global/types/string.h"

#include "textfragment.h"

namespace tes::engraving {
class TextBase;
class TextBlock;

//! The insertion point and selection inside one text item, by line (row) and
//! character (column).
class TextCursor
{
public:
    enum class MoveOperation : uint8_t {
        ToStart = 0,
        LineUp,
        ToLineStart,
        CharLeft,
        WordBack,
        ToEnd,
        LineDown,
        ToLineEnd,
        WordForward,
        CharRight,
    };

    enum class MoveMode : uint8_t {
        AnchorFollows = 0,
        AnchorStays,
    };

    struct Range {
        int startPosition = 0;
        int endPosition = 0;
        orva::String text;
    };

    explicit TextCursor(TextBase* t)
        : m_text(t) {}

    TextBase* text() const { return m_text; }
    bool hasSelection() const { return (m_selectLine != m_row) || (m_selectColumn != m_column); }
    void clearSelection();

    bool editing() const { return m_editing; }
    void startEdit();
    void endEdit();

    CharFormat* format() { return &m_format; }
    const CharFormat* format() const { return &m_format; }
    void setFormat(const CharFormat& f) { m_format = f; }

    size_t row() const { return m_row; }
    size_t column() const { return m_column; }
    size_t selectLine() const { return m_selectLine; }
    size_t selectColumn() const { return m_selectColumn; }
    void setRow(size_t val) { m_row = val; }
    void setColumn(size_t val) { m_column = val; }
    void setSelectLine(size_t val) { m_selectLine = val; }
    void setSelectColumn(size_t val) { m_selectColumn = val; }
    // The same under the names the model gives the anchor
    size_t anchorRow() const { return m_selectLine; }
    size_t anchorColumn() const { return m_selectColumn; }
    void setAnchorRow(size_t val) { m_selectLine = val; }
    void setAnchorColumn(size_t val) { m_selectColumn = val; }

    int columns() const;
    void init();

    //! The earlier and the later end of the selection, as (row, column).
    std::pair<size_t, size_t> selectionStart() const;
    std::pair<size_t, size_t> selectionEnd() const;

    //! The line at the cursor; a shared empty line without layout data or for a row
    //! beyond the lines.
    const TextBlock& curLine() const;
    //! Null without layout data or for a row beyond the lines.
    TextBlock* mutCurLine();

    orva::RectF cursorRect() const;
    bool movePosition(MoveOperation op, MoveMode mode = MoveMode::AnchorFollows, int count = 1);
    void selectWord();
    bool set(const orva::PointF& p, MoveMode mode = MoveMode::AnchorFollows);
    orva::String selectedText(bool withFormat = false) const;
    orva::String extractText(int r1, int c1, int r2, int c2, bool withFormat = false) const;
    void updateCursorFormat();
    void setFormat(FormatId id, const FormatValue& val);
    void changeSelectionFormat(FormatId id, const FormatValue& val);
    CharFormat selectedFragmentsFormat() const;

    int position(int row, int column) const;
    int currentPosition() const;
    Range range(int start, int end) const;
    Range selectionRange() const;
    //! (row, column) of an absolute position; (-1, -1) when no character has it.
    std::pair<int, int> positionToLocalCoord(int position) const;
    orva::Char currentCharacter() const;

private:
    bool doMovePosition(MoveOperation op, MoveMode mode);
    void repaintItem() const;
    bool isSpaceAt(size_t row, size_t column) const;

    TextBase* m_text = nullptr;
    CharFormat m_format;
    size_t m_row = 0;
    size_t m_column = 0;
    size_t m_selectLine = 0;
    size_t m_selectColumn = 0;
    bool m_editing = false;
};
}
