/*
 * Runs a painting on a second thread into recorded pages and replays them, in order, into the real
 * provider on the calling thread. Each provider call becomes one Command value holding copies of
 * its arguments. RecordingProvider appends these to the current RecordedPage and hands the page to
 * PageQueue when the painting calls newPage or ends. The two threads meet only in PageQueue, plus
 * an exception pointer that is read after the join. PageQueue bounds how many pages wait, lets the
 * replay stop the recording by abandoning, and signals the end. replay turns each command back
 * into the matching IPaintProvider call.
 */
#include "pagedpaintrecorder.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <QPixmap>

#include "painter.h"
#include "internal/qpainterprovider.h"

using namespace orva;
using namespace orva::draw;

namespace {
// One provider call each, with its arguments by value.
struct CmdBeginObject {
    // Copied so the command stays valid after the caller's string is gone.
    std::string name;
};
struct CmdEndObject {};
struct CmdAntialiasing {
    bool on;
};
struct CmdComposition {
    CompositionMode mode;
};
struct CmdWindow {
    RectF rect;
};
struct CmdViewport {
    RectF rect;
};
struct CmdFont {
    Font font;
};
struct CmdPen {
    Pen pen;
};
struct CmdNoPen {};
struct CmdBrush {
    Brush brush;
};
struct CmdSave {};
struct CmdRestore {};
struct CmdTransform {
    Transform transform;
};
struct CmdPath {
    PainterPath path;
};
struct CmdPolygon {
    // Owned copy of the caller's array, which need not outlive the call.
    std::vector<PointF> points;
    PolygonMode mode;
};
struct CmdText {
    PointF point;
    String text;
};
struct CmdRectText {
    RectF rect;
    int flags;
    String text;
};
struct CmdTextWorkaround {
    Font font;
    PointF point;
    String text;
};
struct CmdSymbol {
    PointF point;
    char32_t code;
};
struct CmdPixmap {
    PointF point;
    Pixmap pixmap;
};
struct CmdTiledPixmap {
    RectF rect;
    Pixmap pixmap;
    PointF offset;
};
struct CmdQPixmap {
    PointF point;
    QPixmap pixmap;
};
struct CmdTiledQPixmap {
    RectF rect;
    QPixmap pixmap;
    PointF offset;
};
struct CmdClipRect {
    RectF rect;
};
struct CmdMask {
    RectF background;
    std::vector<RectF> rects;
};
struct CmdClipping {
    bool on;
};
struct CmdQtPainting {
    // Stored as it is and run later, at replay, on the calling thread. Anything it captures must
    // still be valid by then.
    PagedPaintRecorder::QtPainting paint;
};

using Command = std::variant<CmdBeginObject, CmdEndObject, CmdAntialiasing, CmdComposition, CmdWindow, CmdViewport,
                             CmdFont, CmdPen, CmdNoPen, CmdBrush, CmdSave, CmdRestore, CmdTransform, CmdPath,
                             CmdPolygon, CmdText, CmdRectText, CmdTextWorkaround, CmdSymbol, CmdPixmap,
                             CmdTiledPixmap, CmdQPixmap, CmdTiledQPixmap, CmdClipRect, CmdMask, CmdClipping,
                             CmdQtPainting>;

// The commands of one page, in call order. pageBreakAfter is true for a page ended by newPage and
// false for the last page sent by finish, so the target gets no page break after the last page.
struct RecordedPage {
    std::vector<Command> commands;
    bool pageBreakAfter = false;
};

// Makes on t the single call the recorder received, with the recorded arguments. Because pages are
// replayed in order, every font, pen, save, restore or clip call comes before the draws it
// affects, exactly as it was recorded.
void replay(IPaintProvider& t, const Command& command)
{
    std::visit([&t](const auto& c) {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, CmdBeginObject>) {
            t.beginObject(c.name);
        } else if constexpr (std::is_same_v<C, CmdEndObject>) {
            t.endObject();
        } else if constexpr (std::is_same_v<C, CmdAntialiasing>) {
            t.setAntialiasing(c.on);
        } else if constexpr (std::is_same_v<C, CmdComposition>) {
            t.setCompositionMode(c.mode);
        } else if constexpr (std::is_same_v<C, CmdWindow>) {
            t.setWindow(c.rect);
        } else if constexpr (std::is_same_v<C, CmdViewport>) {
            t.setViewport(c.rect);
        } else if constexpr (std::is_same_v<C, CmdFont>) {
            t.setFont(c.font);
        } else if constexpr (std::is_same_v<C, CmdPen>) {
            t.setPen(c.pen);
        } else if constexpr (std::is_same_v<C, CmdNoPen>) {
            t.setNoPen();
        } else if constexpr (std::is_same_v<C, CmdBrush>) {
            t.setBrush(c.brush);
        } else if constexpr (std::is_same_v<C, CmdSave>) {
            t.save();
        } else if constexpr (std::is_same_v<C, CmdRestore>) {
            t.restore();
        } else if constexpr (std::is_same_v<C, CmdTransform>) {
            t.setTransform(c.transform);
        } else if constexpr (std::is_same_v<C, CmdPath>) {
            t.drawPath(c.path);
        } else if constexpr (std::is_same_v<C, CmdPolygon>) {
            // The pointer is valid only during this call, since the vector belongs to the command.
            t.drawPolygon(c.points.data(), c.points.size(), c.mode);
        } else if constexpr (std::is_same_v<C, CmdText>) {
            t.drawText(c.point, c.text);
        } else if constexpr (std::is_same_v<C, CmdRectText>) {
            t.drawText(c.rect, c.flags, c.text);
        } else if constexpr (std::is_same_v<C, CmdTextWorkaround>) {
            t.drawTextWorkaround(c.font, c.point, c.text);
        } else if constexpr (std::is_same_v<C, CmdSymbol>) {
            t.drawSymbol(c.point, c.code);
        } else if constexpr (std::is_same_v<C, CmdPixmap>) {
            t.drawPixmap(c.point, c.pixmap);
        } else if constexpr (std::is_same_v<C, CmdTiledPixmap>) {
            t.drawTiledPixmap(c.rect, c.pixmap, c.offset);
        } else if constexpr (std::is_same_v<C, CmdQPixmap>) {
            t.drawPixmap(c.point, c.pixmap);
        } else if constexpr (std::is_same_v<C, CmdTiledQPixmap>) {
            t.drawTiledPixmap(c.rect, c.pixmap, c.offset);
        } else if constexpr (std::is_same_v<C, CmdClipRect>) {
            t.setClipRect(c.rect);
        } else if constexpr (std::is_same_v<C, CmdMask>) {
            t.setMask(c.background, c.rects);
        } else if constexpr (std::is_same_v<C, CmdClipping>) {
            t.setClipping(c.on);
        } else if constexpr (std::is_same_v<C, CmdQtPainting>) {
            // As painting directly would: only a Qt target can take it.
            if (auto* qt = dynamic_cast<QPainterProvider*>(&t); qt && qt->qpainter()) {
                c.paint(qt->qpainter());
            }
        }
    }, command);
}

// Recorded pages handed from the painting thread to the replaying one, at most `ahead` waiting.
class PageQueue
{
public:
    // An ahead of 0 becomes 1. With 0, push could never find a free slot and would block forever.
    explicit PageQueue(size_t ahead)
        : m_ahead(ahead > 0 ? ahead : 1) {}

    // False when the replay gave up: the painting may stop recording.
    bool push(RecordedPage&& page)
    {
        std::unique_lock lock(m_mutex);
        // Blocks the painting thread while ahead pages are waiting, and wakes when pop frees a
        // slot or abandon is called. For example, with ahead 2 and pages 1 and 2 waiting, the push
        // of page 3 waits until page 1 is popped.
        m_changed.wait(lock, [this] { return m_pages.size() < m_ahead || m_abandoned; });
        if (m_abandoned) {
            return false;
        }
        m_pages.push_back(std::move(page));
        // Wakes a pop that is waiting on an empty queue.
        m_changed.notify_all();
        return true;
    }

    void finish()
    {
        std::lock_guard lock(m_mutex);
        // Set after the last push. pop returns false only once the waiting pages have been
        // drained.
        m_finished = true;
        m_changed.notify_all();
    }

    void abandon()
    {
        std::lock_guard lock(m_mutex);
        // Dropping the waiting pages frees their memory. The notify wakes a push blocked on a full
        // queue, which then returns false.
        m_abandoned = true;
        m_pages.clear();
        m_changed.notify_all();
    }

    // False once every page has been taken and the painting is over.
    bool pop(RecordedPage& page)
    {
        std::unique_lock lock(m_mutex);
        // Pages pushed before finish are still delivered: pop fails only when the queue is both
        // empty and finished.
        m_changed.wait(lock, [this] { return !m_pages.empty() || m_finished; });
        if (m_pages.empty()) {
            return false;
        }
        page = std::move(m_pages.front());
        m_pages.pop_front();
        // Wakes a push that is waiting for a free slot.
        m_changed.notify_all();
        return true;
    }

private:
    const size_t m_ahead;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<RecordedPage> m_pages;
    bool m_finished = false;
    bool m_abandoned = false;
};

// Records the calls, and answers the painter's questions the way a Qt painter would at the
// same point: state as set, saved and restored, clipping by Qt's rules.
class RecordingProvider : public IPaintProvider
{
public:
    // Reads, on the calling thread, all the target state the painter may query, so the painting
    // thread never calls the target. A clip already on the target counts as a Replace clip, so
    // hasClipping starts true and setClipping(true) may switch it back on.
    RecordingProvider(const IPaintProvider& target, PageQueue& queue)
        : m_queue(queue), m_active(target.isActive()), m_dpi(target.deviceLogicalDpi())
    {
        m_state.font = target.font();
        m_state.pen = target.pen();
        m_state.brush = target.brush();
        m_state.transform = target.transform();
        if (target.hasClipping()) {
            m_state.clipEnabled = true;
            m_state.clipOp = ClipOp::Replace;
            m_state.lastClip = ClipOp::Replace;
        }
    }

    // newPage sends the page with a break after it. finish sends the last page without one, even
    // when that page is empty.
    void newPage() { send(true); }
    void finish() { send(false); }

    bool isActive() const override { return m_active; }
    // Not recorded: the painter on the painting thread begins and ends only the recording, never
    // the target.
    void beginTarget(const std::string&) override {}
    void beforeEndTargetHook(Painter*) override {}
    bool endTarget(bool) override { return true; }

    void beginObject(const std::string& name) override { record(CmdBeginObject { name }); }
    void endObject() override { record(CmdEndObject {}); }

    void setAntialiasing(bool arg) override { record(CmdAntialiasing { arg }); }
    void setCompositionMode(CompositionMode mode) override { record(CmdComposition { mode }); }

    void setWindow(const RectF& window) override { record(CmdWindow { window }); }
    void setViewport(const RectF& viewport) override { record(CmdViewport { viewport }); }

    void setFont(const Font& font) override
    {
        m_state.font = font;
        record(CmdFont { font });
    }

    const Font& font() const override { return m_state.font; }

    void setPen(const Pen& pen) override
    {
        m_state.pen = pen;
        record(CmdPen { pen });
    }

    void setNoPen() override
    {
        // The same values as the painter's invisible pen, so pen() reads the same whichever way no
        // pen was set.
        m_state.pen = Pen(Color::BLACK, 1.0, PenStyle::NoPen, PenCapStyle::SquareCap, PenJoinStyle::BevelJoin);
        record(CmdNoPen {});
    }

    const Pen& pen() const override { return m_state.pen; }

    void setBrush(const Brush& brush) override
    {
        m_state.brush = brush;
        record(CmdBrush { brush });
    }

    const Brush& brush() const override { return m_state.brush; }

    void save() override
    {
        // Saves the whole state, clip flags included, to match the CmdSave the target receives.
        m_saved.push_back(m_state);
        record(CmdSave {});
    }

    void restore() override
    {
        // Qt ignores a restore without a save, and so does the state here.
        if (!m_saved.empty()) {
            m_state = std::move(m_saved.back());
            m_saved.pop_back();
        }
        // Recorded even when there is no matching save, so the target receives the very same call.
        record(CmdRestore {});
    }

    double deviceLogicalDpi() const override { return m_dpi; }

    void setTransform(const Transform& transform) override
    {
        m_state.transform = transform;
        record(CmdTransform { transform });
    }

    const Transform& transform() const override { return m_state.transform; }

    void drawPath(const PainterPath& path) override { record(CmdPath { path }); }
    void drawPolygon(const PointF* points, size_t pointCount, PolygonMode mode) override
    {
        // Copies pointCount points. A count of 0 records an empty vector.
        record(CmdPolygon { std::vector<PointF>(points, points + pointCount), mode });
    }

    void drawText(const PointF& point, const String& text) override { record(CmdText { point, text }); }
    void drawText(const RectF& rect, int flags, const String& text) override { record(CmdRectText { rect, flags, text }); }
    void drawTextWorkaround(const Font& f, const PointF& pos, const String& text) override
    {
        record(CmdTextWorkaround { f, pos, text });
    }

    void drawSymbol(const PointF& point, char32_t ucs4Code) override { record(CmdSymbol { point, ucs4Code }); }

    void drawPixmap(const PointF& point, const Pixmap& pm) override { record(CmdPixmap { point, pm }); }
    void drawTiledPixmap(const RectF& rect, const Pixmap& pm, const PointF& offset) override
    {
        record(CmdTiledPixmap { rect, pm, offset });
    }
    void drawPixmap(const PointF& point, const QPixmap& pm) override { record(CmdQPixmap { point, pm }); }
    void drawTiledPixmap(const RectF& rect, const QPixmap& pm, const PointF& offset) override
    {
        record(CmdTiledQPixmap { rect, pm, offset });
    }

    // True only when a clip is enabled and its last operation was not NoClip. For example, setMask
    // with no rectangles sets NoClip, so this returns false.
    bool hasClipping() const override { return m_state.clipEnabled && m_state.clipOp != ClipOp::NoClip; }

    void setClipRect(const RectF& rect) override
    {
        setClip(ClipOp::Replace);
        record(CmdClipRect { rect });
    }

    void setMask(const RectF& background, const std::vector<RectF>& maskRects) override
    {
        // Per the interface, a mask with no cut-outs removes the clip; here that becomes NoClip.
        setClip(maskRects.empty() ? ClipOp::NoClip : ClipOp::Replace);
        record(CmdMask { background, maskRects });
    }

    // Not part of the interface. It is reached through PagedPaintRecorder::recordQtPainting after
    // its dynamic_cast.
    void recordQtPainting(PagedPaintRecorder::QtPainting painting) { record(CmdQtPainting { std::move(painting) }); }

    void setClipping(bool enable) override
    {
        // A clip can only be switched on when one was set.
        if (hasClipping() != enable && !(enable && m_state.lastClip != ClipOp::Replace)) {
            m_state.clipEnabled = enable;
        }
        record(CmdClipping { enable });
    }

private:
    // None before any clip, Replace for a rectangle or a non-empty mask, NoClip for a mask without
    // cut-outs.
    enum class ClipOp : uint8_t { None, Replace, NoClip };

    struct State {
        Font font;
        Pen pen;
        Brush brush;
        Transform transform;
        bool clipEnabled = false;
        ClipOp clipOp = ClipOp::NoClip;
        ClipOp lastClip = ClipOp::None;  // the operation of the clip set last, None before any
    };

    void setClip(ClipOp op)
    {
        // Setting any clip always switches clipping on.
        m_state.clipEnabled = true;
        m_state.clipOp = op;
        m_state.lastClip = op;
    }

    template<typename C>
    void record(C&& command)
    {
        // After abandon, commands are dropped, so the painting runs to its end without the
        // recording growing.
        if (!m_abandoned) {
            m_page.commands.emplace_back(std::forward<C>(command));
        }
    }

    void send(bool pageBreakAfter)
    {
        if (m_abandoned) {
            return;
        }
        m_page.pageBreakAfter = pageBreakAfter;
        // The next page is reserved at the size of the page just sent, so a page of similar length
        // does not regrow.
        const size_t reserve = m_page.commands.size();
        // push blocks while the queue is full. A false result means the replay gave up, and after
        // that nothing more is recorded or sent.
        m_abandoned = !m_queue.push(std::move(m_page));
        m_page = RecordedPage();
        m_page.commands.reserve(reserve);
    }

    PageQueue& m_queue;
    const bool m_active;
    const double m_dpi;
    State m_state;
    std::vector<State> m_saved;
    RecordedPage m_page;
    bool m_abandoned = false;
};
}

bool PagedPaintRecorder::recordQtPainting(IPaintProvider* provider, QtPainting painting)
{
    // Dispatches on the provider's dynamic type. A null provider or any provider that is not a
    // recording gives false and nothing happens.
    auto* recording = dynamic_cast<RecordingProvider*>(provider);
    if (!recording) {
        return false;
    }
    recording->recordQtPainting(std::move(painting));
    return true;
}

void PagedPaintRecorder::paint(const IPaintProviderPtr& target, const Paint& paint,
                               const std::function<void()>& pageBreak, size_t pagesAhead)
{
    // A null target returns at once, without running the painting.
    if (!target) {
        return;
    }

    // The queue lives on this stack. The thread is joined before every return or throw, so the
    // references it captures stay valid.
    PageQueue queue(pagesAhead);
    RecordingProvider* recorder = nullptr;
    std::exception_ptr paintError;

    // Everything the recorder asks the target is asked here, before the painting starts.
    auto provider = std::make_shared<RecordingProvider>(*target, queue);
    recorder = provider.get();

    // The provider is captured by value, so the recording stays alive for the thread's Painter.
    // paintError is written only here and read only after the join.
    std::thread painting([&paint, &paintError, provider, recorder, &queue] {
        try {
            // Scoped inside the try, so the painter is destroyed before the last page is sent.
            Painter painter(provider, "recording");
            // The painting's newPage may block here when pagesAhead pages are already waiting.
            paint(painter, [recorder] { recorder->newPage(); });
        } catch (...) {
            // Kept, so the error can be rethrown on the calling thread once the pages recorded so
            // far have been replayed.
            paintError = std::current_exception();
        }
        // Sends the last page even after an error, and only then marks the queue finished.
        // Finishing first could let pop return false before that last push, and the page would be
        // lost.
        recorder->finish();
        queue.finish();
    });

    try {
        RecordedPage page;
        // pop blocks until a page is ready. Replaying happens only on this thread, so the target
        // is never touched by the painting thread.
        while (queue.pop(page)) {
            for (const Command& c : page.commands) {
                replay(*target, c);
            }
            // A break follows only pages ended by newPage. A null pageBreak skips it.
            if (page.pageBreakAfter && pageBreak) {
                pageBreak();
            }
            // Frees the replayed commands before waiting for the next page.
            page.commands.clear();
        }
    } catch (...) {
        // Abandoning releases a push that is blocked on a full queue, and stops the recording.
        // Joining before the rethrow keeps the thread from outliving queue and paint. In this case
        // the replay's exception is the one thrown.
        queue.abandon();
        painting.join();
        throw;
    }
    painting.join();
    // A painting error surfaces only after every page recorded before it has been replayed.
    if (paintError) {
        std::rethrow_exception(paintError);
    }
}
