#pragma once

#include <cstddef>
#include <functional>

class QPainter;

#include "ipaintprovider.h"

namespace orva::draw {
class Painter;

// Overlaps a painting with the target's own work (a PDF engine builds and compresses each page
// while the next one is painted). The painting runs on a second thread into a recording that
// answers the painter's questions as the target would; the calling thread replays each finished
// page into the target, in order, and so makes the very same calls on the target as painting on
// it directly. Only the second thread runs the painting, so what it reads (the score) is never
// touched by two threads; the target is only touched by the calling thread.
class PagedPaintRecorder
{
public:
    // The painting: draws through the painter it is given and calls newPage between pages.
    using Paint = std::function<void(Painter& painter, const std::function<void()>& newPage)>;

    // Pages recorded ahead of the replay at most: bounds the memory the recordings take.
    static constexpr size_t kDefaultPagesAhead = 2;

    // pageBreak is what the painting's newPage stands for on the target (for example starting
    // a new PDF page); it runs on the calling thread between the replays of two pages.
    static void paint(const IPaintProviderPtr& target, const Paint& paint, const std::function<void()>& pageBreak,
                      size_t pagesAhead = kDefaultPagesAhead);

    // Painting that only Qt's own painter can do (an SVG image drawn by Qt's renderer): on a
    // recording it takes its place among the recorded calls and runs on the target's Qt
    // painter when the page is replayed, so the target gets it as if painted directly.
    // False for a provider that is not a recording (the caller draws, or drops, it itself).
    using QtPainting = std::function<void(QPainter* painter)>;
    static bool recordQtPainting(IPaintProvider* provider, QtPainting painting);
};
}
