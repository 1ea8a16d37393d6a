// The first page as a small image for the score container, and the painting of one page.

#include <algorithm>
#include <cmath>

#include "global/log.h"
#include "global/modularity/inject.h"
#include "global/modularity/ioc.h"
#include "global/profiler/profiler.h"

#include "draw/iimageprovider.h"
#include "draw/painter.h"
#include "draw/types/pixmap.h"

#include "engraving/iengravingconfiguration.h"
#include "engraving/rendering/iscorerenderer.h"
#include "engraving/rendering/paintoptions.h"

#include "page.h"
#include "quenor.h"
#include "score.h"

using namespace tes::engraving;

namespace {
// The printing flags hold only while a page is painted, whatever way the painting ends.
class ScorefilePrintingGuard
{
public:
    // The score flag is set first and cleared last, so the static pdfPrinting flag is only on
    // while the score is also marked as printing.
    explicit ScorefilePrintingGuard(Score* score)
        : m_score(score)
    {
        m_score->setPrinting(true);
        Quenor::pdfPrinting = true;
    }

    ~ScorefilePrintingGuard()
    {
        Quenor::pdfPrinting = false;
        m_score->setPrinting(false);
    }

    // Copying is deleted, so exactly one guard clears the flags it set.
    ScorefilePrintingGuard(const ScorefilePrintingGuard&) = delete;
    ScorefilePrintingGuard& operator=(const ScorefilePrintingGuard&) = delete;

private:
    Score* m_score = nullptr;
};

// NaN or infinity becomes 0, so a broken bounding box falls into the "no size" branch instead of
// yielding a scale.
double scorefileFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}
}

// Each visible item in the page's rectangle is drawn in elementLessThan order through the score
// renderer, with print options on. The page number must index an existing page, and a missing
// painter, page or renderer draws nothing.
void Score::print(orva::draw::Painter* painter, int pageNo)
{
    ON_ASSERT_FAILED(painter) {
        return;
    }
    ON_ASSERT_FAILED(pageNo >= 0 && size_t(pageNo) < pages().size()) {
        return;
    }
    const ivra::modularity::InjectBase<rendering::IScoreRenderer> renderer(iocContext());
    ON_ASSERT_FAILED(renderer.get()) {
        return;
    }
    ScorefilePrintingGuard guard(this);
    rendering::PaintOptions opt;
    opt.forPrint = true;

    Page* page = pages().at(size_t(pageNo));
    // The bounding box is moved to the page's position so the query covers the whole page in the
    // coordinates page->items works in.
    const orva::RectF r = page->ldata()->bbox().translated(page->pagePos());
    std::vector<EngravingItem*> items = page->items(r);
    std::sort(items.begin(), items.end(), EngravingItem::elementLessThan);
    for (const EngravingItem* e : items) {
        if (!e || !e->visible()) {
            continue;
        }
        // Saving and restoring around each item keeps its translation local; without it, item
        // offsets would add up.
        painter->save();
        const orva::PointF pos = e->pagePos();
        painter->translate(pos.x(), pos.y());
        renderer.get()->doDrawItem(e, painter, opt);
        painter->restore();
    }
}

// Page mode is forced so there is a first page to draw, and the previous layout mode is restored
// at the end. A null pixmap comes back when there is no page, no image provider or no page size.
std::shared_ptr<orva::draw::Pixmap> Score::createThumbnail()
{
    PROFILE_FUNCTION();
    const LayoutMode mode = layoutMode();
    switchToPageMode();

    std::shared_ptr<orva::draw::Pixmap> pixmap;
    const ivra::modularity::InjectBase<orva::draw::IImageProvider> imageProvider(iocContext());
    const Page* page = pages().empty() ? nullptr : pages().front();
    if (!page) {
        LOGE() << "createThumbnail: the score has no page";
    } else if (!imageProvider.get()) {
        LOGE() << "createThumbnail: no image provider";
    } else {
        const double w = scorefileFinite(page->ldata()->bbox().width());
        const double h = scorefileFinite(page->ldata()->bbox().height());
        const double longer = std::max(w, h);
        if (longer <= 0.0) {
            // No scale can be made from an empty page.
            LOGE() << "createThumbnail: the first page has no size";
        } else {
            // The longer side becomes 512 pixels. Example: a 1000 x 1414 page gives s = 512/1414 ≈
            // 0.362, for a 362 x 512 pixmap.
            const double s = 512.0 / longer;
            const orva::Color bg = configuration() ? configuration()->thumbnailBackgroundColor() : orva::Color::WHITE;
            pixmap = imageProvider.get()->createPixmap(int(w * s), int(h * s), 47244, bg);
            orva::draw::Painter painter(imageProvider.get()->painterForImage(pixmap), "thumbnail");
            painter.setAntialiasing(true);
            // print draws in page units, so scaling the painter by s fits the page into the
            // pixmap.
            painter.scale(s, s);
            print(&painter, 0);
            painter.endDraw();
        }
    }

    // A relayout happens only if switchToPageMode actually changed the mode.
    if (layoutMode() != mode) {
        setLayoutMode(mode);
        doLayout();
    }
    return pixmap;
}
