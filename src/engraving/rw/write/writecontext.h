#pragma once

namespace tes::engraving {
class Score;
}

namespace tes::engraving::write {
//! The state of one write of current-format XML.
class WriteContext
{
public:
    WriteContext() = default;
    explicit WriteContext(const Score* score)
        : m_score(score) {}

    const Score* score() const { return m_score; }
    void setScore(const Score* s) { m_score = s; }

    //! Only the selection is written (clipboard, selection save).
    bool isClipboardMode() const { return m_clipboardMode; }
    void setClipboardMode(bool v) { m_clipboardMode = v; }
    //! Only one page is written.
    bool isPageMode() const { return m_pageMode; }
    void setPageMode(bool v) { m_pageMode = v; }
    //! Writing is limited to a staff range.
    bool isStaffRangeLimited() const { return m_staffRangeLimited; }
    void setStaffRangeLimited(bool v) { m_staffRangeLimited = v; }

    //! A write of a selection or of a single page, which leaves the excerpts out.
    bool isPartialWrite() const { return m_clipboardMode || m_pageMode; }

private:
    const Score* m_score = nullptr;
    bool m_clipboardMode = false;
    bool m_pageMode = false;
    bool m_staffRangeLimited = false;
};
}
