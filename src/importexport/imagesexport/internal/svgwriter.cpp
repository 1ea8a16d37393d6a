/*
 * Writes one page of a score as an SVG document. write checks the page number, then sets the
 * SvgGenerator's title, size, view box and mask mode, with the generator writing into a memory
 * buffer. It optionally trims to the page's tight box plus a margin, fills a white background
 * unless transparency is asked for, and temporarily recolours the notes and rests of chosen beats.
 * paintPage then draws through the renderer inside SvgPrintingScope and tells the generator which
 * item each drawing belongs to. Changed colours are put back in reverse order before the buffer is
 * copied to the device. The scope toggles the score's printing flag and static Quenor flags that
 * any code reading them sees during the write.
 */
#include "svgwriter.h"

#include <algorithm>
#include <utility>

#include <QBuffer>
#include <QByteArray>

#include "global/log.h"
#include "global/profiler/profiler.h"

#include "draw/painter.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/page.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/repeatlist.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafflines.h"
#include "engraving/dom/system.h"

#include "svggenerator.h"

using namespace tes::iex::imagesexport;
using namespace tes::engraving;
using tes::project::INotationWriter;

namespace {
// Switches the printing flags on for one write and off again on every way out.
class SvgPrintingScope
{
public:
    // The score pointer is not owned and must outlive the scope.
    explicit SvgPrintingScope(Score* score)
        : m_score(score)
    {
        m_score->setPrinting(true);
        Quenor::pdfPrinting = true;
        Quenor::svgPrinting = true;
    }

    ~SvgPrintingScope()
    {
        // Resets to false, not to the values the flags had before construction.
        m_score->setPrinting(false);
        Quenor::pdfPrinting = false;
        Quenor::svgPrinting = false;
    }

private:
    Score* m_score = nullptr;
};
}

SvgWriter::SvgWriter(const ivra::modularity::ContextPtr& iocCtx)
    : AbstractImageWriter(iocCtx)
{
}

std::vector<INotationWriter::UnitType> SvgWriter::supportedUnitTypes() const
{
    return { UnitType::PER_PAGE };
}

QHash<int, QColor> SvgWriter::parseBeatsColors(const QVariant& beatsColors)
{
    QHash<int, QColor> result;
    const QVariantMap map = beatsColors.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // A value may be a QColor or a colour name. A name QColor cannot parse yields an invalid
        // colour, which is stored as is.
        const QColor color = it.value().canConvert<QColor>() ? it.value().value<QColor>() : QColor(it.value().toString());
        bool ok = false;
        int beat = it.key().toInt(&ok, 10);
        // Keys that are not decimal integers all fall back to beat 0. QMap iterates in key order
        // and insert overwrites, so with {"0": blue, "x": red} beat 0 ends up red.
        if (!ok) {
            beat = 0;
        }
        result.insert(beat, color);
    }
    return result;
}

orva::Ret SvgWriter::write(notation::INotationPtr notation, orva::io::IODevice& destinationDevice, const Options& options)
{
    PROFILE_FUNCTION();
    ON_ASSERT_FAILED(notation) {
        return orva::Ret(orva::Ret::UnknownError);
    }
    notation::INotationElementsPtr elements = notation->elements();
    // A notation without elements has no score and is refused like a missing one.
    Score* score = elements ? elements->msScore() : nullptr;
    ON_ASSERT_FAILED(score) {
        return orva::Ret(orva::Ret::UnknownError);
    }

    auto pageOpt = options.find(OptionKey::PAGE_NUMBER);
    const int pageNumber = pageOpt != options.end() ? pageOpt->second.toInt() : 0;
    // A negative page names no page; the page list is not counted from its end.
    if (pageNumber < 0 || size_t(pageNumber) >= score->npages()) {
        return orva::Ret(false);
    }
    Page* page = score->pages().at(size_t(pageNumber));
    const auto& renderer = m_renderer.get();
    ON_ASSERT_FAILED(renderer) {
        return orva::Ret(orva::Ret::UnknownError);
    }

    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    SvgGenerator generator;

    const QString name = score->name().toQString();
    // A one-page score is titled by its name alone; otherwise the 1-based page is added, so page 0
    // of "Sonata" becomes "Sonata (1)".
    generator.setTitle(score->npages() == 1 ? name : QStringLiteral("%1 (%2)").arg(name).arg(pageNumber + 1));
    generator.setOutputDevice(&buffer);
    const auto& conf = m_configuration.get();
    generator.setReplaceClipPathWithMask(conf && conf->exportSvgWithIllustratorCompat());

    const int trimMargin = conf ? conf->trimMarginPixelSize() : -1;
    // -1 is the unset margin; 0 still trims, exactly to the tight box.
    const bool trim = trimMargin >= 0;
    orva::RectF pageRect = page->ldata()->bbox();
    if (trim) {
        // The margin grows every side. A tight box at (20, 30) of 100 x 50 with margin 10 becomes
        // (10, 20) of 120 x 70.
        pageRect = page->tbbox().adjusted(-trimMargin, -trimMargin, trimMargin, trimMargin);
    }
    // The integer size truncates, while the view box keeps fractional extents.
    generator.setSize(QSize(int(pageRect.width()), int(pageRect.height())));
    generator.setViewBox(QRectF(0, 0, pageRect.width(), pageRect.height()));

    orva::draw::Painter painter(&generator, "svgwriter");
    painter.setAntialiasing(true);
    if (trim) {
        // Moves the trimmed rectangle's corner to the origin. The background fill below is given
        // in page coordinates and lands on the view box.
        painter.translate(-pageRect.x(), -pageRect.y());
    }

    auto bg = options.find(OptionKey::TRANSPARENT_BACKGROUND);
    const bool transparent = bg != options.end() ? bg->second.toBool() : (conf && conf->exportSvgWithTransparentBackground());
    if (!transparent) {
        painter.fillRect(pageRect, orva::draw::Brush(orva::Color::WHITE));
    }

    // Beat colours, in playback order; the items get their own colours back afterwards.
    std::vector<std::pair<EngravingItem*, orva::Color> > recoloured;
    auto beatOpt = options.find(OptionKey::BEATS_COLORS);
    const QHash<int, QColor> beatColors = beatOpt != options.end() ? parseBeatsColors(beatOpt->second.toQVariant())
                                          : QHash<int, QColor>();
    if (!beatColors.isEmpty()) {
        // The old colour is recorded before it is overwritten, so every change can be undone.
        auto recolour = [&recoloured](EngravingItem* item, const QColor& c) {
            recoloured.emplace_back(item, item->color());
            item->setColor(orva::Color::fromQColor(c));
        };
        // The beat counter runs over the repeat list, so a repeated measure's segments are counted
        // once per pass and can take a different colour each time.
        int beat = 0;
        for (const RepeatSegment* rs : *score->repeatList()) {
            for (const Measure* m : rs->measureList()) {
                for (Segment* s = m->first(); s; s = s->next()) {
                    if (!s->isChordRestType()) {
                        continue;
                    }
                    auto it = beatColors.find(beat);
                    if (it != beatColors.end()) {
                        for (EngravingItem* e : s->elist()) {
                            if (!e) {
                                continue;
                            }
                            // Rests and measure-wide rests are coloured whole. For chords only the
                            // notes change, so stems and beams keep their colour.
                            if (e->isRest() || e->isMMRest() || e->isMeasureRepeat()) {
                                recolour(e, it.value());
                            } else if (e->isChord()) {
                                for (Note* n : static_cast<Chord*>(e)->notes()) {
                                    recolour(n, it.value());
                                }
                            }
                        }
                    }
                    // Every chord-rest segment advances the counter, coloured or not, so keys stay
                    // aligned with playback positions.
                    ++beat;
                }
            }
        }
    }

    paintPage(painter, score, page, [&generator](const EngravingItem* item) { generator.setElement(item); });
    // Clears the element so the generator holds no item once painting has ended.
    generator.setElement(nullptr);
    // Painting ends before colours are restored and before the buffer is read.
    painter.endDraw();

    // Reverse order matters when repeats recolour one item twice. Its second record holds the
    // first new colour, so undoing last-first leaves the original colour in place.
    for (auto it = recoloured.rbegin(); it != recoloured.rend(); ++it) {
        it->first->setColor(it->second);
    }

    const size_t written = destinationDevice.write(data);
    return orva::Ret(written == size_t(data.size()));
}

void SvgWriter::paintPage(orva::draw::Painter& painter, Score* score, Page* page,
                          const std::function<void(const EngravingItem*)>& beforeItem) const
{
    const auto& renderer = m_renderer.get();
    // Without a renderer, score or page nothing is painted and no printing flags change.
    ON_ASSERT_FAILED(renderer && score && page) {
        return;
    }
    // The printing flags stay on for the whole painting and are cleared on every return from here.
    SvgPrintingScope printing(score);
    rendering::PaintOptions itemOpt;
    itemOpt.forPrint = true;

    // Staff lines: one drawing per run of measures with the same staff type.
    auto drawCopy = [&](StaffLines*& copy) {
        if (!copy) {
            return;
        }
        beforeItem(copy);
        renderer->paintItem(painter, copy, itemOpt);
        delete copy;
        copy = nullptr;
    };
    for (const System* system : page->systems()) {
        for (size_t i = 0; i < system->staves().size(); ++i) {
            // Staff index i is used both for the score's staves and the system's staves; a staff
            // hidden in either is skipped.
            const Staff* scoreStaff = score->staff(i);
            const SysStaff* sysStaff = system->staff(i);
            if (!scoreStaff || !scoreStaff->show() || !sysStaff || !sysStaff->show() || !system->firstMeasure()) {
                continue;
            }
            StaffLines* copy = nullptr;
            const StaffType* copyType = nullptr;
            for (MeasureBase* mb = system->firstMeasure(); mb; mb = system->nextMeasure(mb)) {
                // A non-measure, such as a frame, ends the current run of joined lines.
                if (!mb->isMeasure()) {
                    drawCopy(copy);
                    copyType = nullptr;
                    continue;
                }
                const Measure* m = static_cast<const Measure*>(mb);
                StaffLines* lines = m->staffLines(i);
                // A measure without lines for this staff neither extends nor ends the run.
                if (!lines) {
                    continue;
                }
                // Lines count as visible when the measure shows this staff or holds a cutaway clef
                // there, and the lines themselves are visible.
                const bool visible = (m->visible(i) || m->isCutawayClef(i)) && lines->visible();
                const StaffType* type = scoreStaff->staffType(m->tick());
                // Joining needs the same staff type at the measure's tick. A type change ends the
                // run.
                if (visible && copy && type == copyType) {
                    // The new right end in the clone's own coordinates. For a clone at page x 100,
                    // a measure at x 300 and a lines box right of 250, the end becomes 450.
                    const double right = m->pagePos().x() + lines->ldata()->bbox().right() - copy->pagePos().x();
                    std::vector<orva::LineF> extended = copy->lines();
                    for (orva::LineF& l : extended) {
                        l.setP2(orva::PointF(right, l.p2().y()));
                    }
                    copy->setLines(extended);
                } else if (visible && !copy) {
                    copy = lines->clone();
                    copyType = type;
                } else {
                    drawCopy(copy);
                    if (visible) {
                        copy = lines->clone();
                        copyType = type;
                    }
                }
            }
            // The last run of each staff in a system is drawn here.
            drawCopy(copy);
        }
    }


    // The items the page's own painting paints: those its index holds, shown as a print shows them.
    std::vector<EngravingItem*> items = page->items(page->ldata()->bbox());
    // A stable sort keeps the index order among items that compare equal.
    std::stable_sort(items.begin(), items.end(), EngravingItem::elementLessThan);
    for (const EngravingItem* item : items) {
        const orva::RectF box = item->ldata()->bbox();
        // Boxes with zero, negative or NaN extent are skipped by the negated test. Staff lines are
        // skipped because they were drawn joined above.
        if (!item->collectForDrawing() || !item->isInteractionAvailable() || !(box.width() > 0 && box.height() > 0)
            || item->isType(ElementType::STAFF_LINES)) {
            continue;
        }
        // Sets the generator's element just before the renderer draws the item, so its SVG
        // elements carry that item's class.
        beforeItem(item);
        renderer->paintItem(painter, item, itemOpt);
    }
}
