#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tes::preview {
// The page geometry of a PDF, read from its bytes: just what the preview reply needs (the
// number of pages and the media box of each). Written for files we did not make, so every
// offset is bounds-checked, the page tree is walked with a visited set and a depth cap, and a
// damaged cross-reference table falls back to a scan for object headers.
class PdfDocument
{
public:
    struct Box {
        double x1 = 0.0;
        double y1 = 0.0;
        double x2 = 0.0;
        double y2 = 0.0;

        double width() const { return x2 > x1 ? x2 - x1 : x1 - x2; }
        double height() const { return y2 > y1 ? y2 - y1 : y1 - y2; }
    };

    // Nothing when the bytes are no PDF document: no header, no catalogue or no page tree.
    static std::optional<PdfDocument> fromData(const std::vector<uint8_t>& data);

    size_t pageCount() const { return m_pages.size(); }
    // The page's media box, inherited from its ancestors when the page has none; nothing for a
    // page index past the end or a page without any media box.
    std::optional<Box> mediaBox(size_t pageIndex) const;

private:
    struct Page {
        std::optional<Box> mediaBox;
    };

    std::vector<Page> m_pages;
};
}
