#include "score.h"

#include "global/log.h"

#include "engraving/compat/midi/compatmidirender.h"
#include "engraving/dom/excerpt.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/page.h"
#include "engraving/dom/part.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/system.h"
#include "notation/inotation.h"

#include "elements.h"
#include "excerpt.h"
#include "part.h"
#include "selection.h"
#include "style.h"

namespace tes::engraving::apiv1 {
Score::Score(tes::engraving::Score* s, Ownership own)
    : ScoreElement(s, own), Contextable(s ? s->iocContext() : ivra::modularity::ContextPtr())
{
}

tes::engraving::Score* Score::score() const
{
    return static_cast<tes::engraving::Score*>(element());
}

notation::INotationPtr Score::notation() const
{
    const auto& ctx = globalContext.get();
    return ctx ? ctx->currentNotation() : nullptr;
}

notation::INotationUndoStackPtr Score::undoStack() const
{
    const notation::INotationPtr n = notation();
    return n ? n->undoStack() : nullptr;
}

QString Score::scoreName() const
{
    const tes::engraving::Score* s = score();
    return s ? s->masterScore()->name().toQString() : QString();
}

void Score::setScoreName(const QString&)
{
    LOGD() << "Not implemented!!";
}

int Score::duration() const
{
    tes::engraving::Score* s = score();
    return s ? s->duration() : 0;
}

QString Score::quenorVersion() const
{
    const tes::engraving::Score* s = score();
    return s ? s->quenorVersion().toQString() : QString();
}

QString Score::quenorRevision() const
{
    const tes::engraving::Score* s = score();
    return s ? QString::number(static_cast<qlonglong>(s->quenorRevision()), 16) : QString();
}

MStyle* Score::style() const
{
    tes::engraving::Score* s = score();
    return s ? styleWrap(&s->style(), s) : nullptr;
}

int Score::keysig() const
{
    const tes::engraving::Score* s = score();
    return s ? static_cast<int>(s->keysig()) : 0;
}

int Score::npages() const
{
    const tes::engraving::Score* s = score();
    return s ? static_cast<int>(s->npages()) : 0;
}

namespace {
// What an empty list reads over once the score is gone.
template<class T>
const std::vector<T*>& noItems()
{
    static const std::vector<T*> none;
    return none;
}
}

QQmlListProperty<Page> Score::pages()
{
    const tes::engraving::Score* s = score();
    return wrapContainerProperty<Page>(this, s ? s->pages() : noItems<tes::engraving::Page>());
}

int Score::pageNumberOffset() const
{
    const tes::engraving::Score* s = score();
    return s ? s->pageNumberOffset() : 0;
}

void Score::setPageNumberOffset(int offset)
{
    if (tes::engraving::Score* s = score()) {
        s->undoChangePageNumberOffset(offset);
    }
}

QQmlListProperty<Part> Score::parts()
{
    const tes::engraving::Score* s = score();
    return wrapContainerProperty<Part>(this, s ? s->parts() : noItems<tes::engraving::Part>());
}

int Score::nstaves() const
{
    const tes::engraving::Score* s = score();
    return s ? static_cast<int>(s->nstaves()) : 0;
}

QQmlListProperty<Staff> Score::staves()
{
    const tes::engraving::Score* s = score();
    return wrapContainerProperty<Staff>(this, s ? s->staves() : noItems<tes::engraving::Staff>());
}

QQmlListProperty<System> Score::systems()
{
    const tes::engraving::Score* s = score();
    return wrapContainerProperty<System>(this, s ? s->systems() : noItems<tes::engraving::System>());
}

namespace {
// A list over a snapshot that the score object keeps: an entry the score has deleted since
// reads as null.
template<class T, class Model>
QQmlListProperty<T> snapshotList(Score* owner, std::vector<Model*>& items)
{
    return QQmlListProperty<T>(owner, &items,
                               [](QQmlListProperty<T>* l) -> qsizetype {
        return static_cast<qsizetype>(static_cast<std::vector<Model*>*>(l->data)->size());
    },
                               [](QQmlListProperty<T>* l, qsizetype i) -> T* {
        const auto& v = *static_cast<std::vector<Model*>*>(l->data);
        const auto* self = static_cast<const Score*>(l->object);
        if (i < 0 || static_cast<size_t>(i) >= v.size() || !self->isLiveObject(v[static_cast<size_t>(i)])) {
            return nullptr;
        }
        return wrap<T, Model>(v[static_cast<size_t>(i)], Ownership::SCORE_OWNED);
    });
}
}

QQmlListProperty<Spanner> Score::spanners()
{
    m_spanners.clear();
    if (const tes::engraving::Score* s = score()) {
        m_spanners.reserve(s->spannerMap().map().size());
        for (const auto& [tick, sp] : s->spannerMap().map()) {
            m_spanners.push_back(sp);
        }
    }
    return snapshotList<Spanner, tes::engraving::Spanner>(this, m_spanners);
}

int Score::harmonyCount() const
{
    const tes::engraving::Score* s = score();
    return s ? static_cast<int>(s->harmonyCount()) : 0;
}

bool Score::hasLyrics() const
{
    const tes::engraving::Score* s = score();
    return s && s->hasLyrics();
}

int Score::lyricCount() const
{
    tes::engraving::Score* s = score();
    return s ? static_cast<int>(s->lyricCount()) : 0;
}

QQmlListProperty<Lyrics> Score::lyrics()
{
    tes::engraving::Score* s = score();
    m_lyrics = s ? s->lyrics() : std::vector<tes::engraving::Lyrics*>();
    return snapshotList<Lyrics, tes::engraving::Lyrics>(this, m_lyrics);
}

int Score::nmeasures() const
{
    const tes::engraving::Score* s = score();
    return s ? s->nmeasures() : 0;
}

namespace {
Measure* wrapMeasure(tes::engraving::Measure* m)
{
    return wrap<Measure, tes::engraving::Measure>(m, Ownership::SCORE_OWNED);
}
}

Measure* Score::firstMeasure() const
{
    const tes::engraving::Score* s = score();
    return s ? wrapMeasure(s->firstMeasure()) : nullptr;
}

Measure* Score::firstMeasureMM() const
{
    const tes::engraving::Score* s = score();
    return s ? wrapMeasure(s->firstMeasureMM()) : nullptr;
}

Measure* Score::lastMeasure() const
{
    const tes::engraving::Score* s = score();
    return s ? wrapMeasure(s->lastMeasure()) : nullptr;
}

Measure* Score::lastMeasureMM() const
{
    const tes::engraving::Score* s = score();
    return s ? wrapMeasure(s->lastMeasureMM()) : nullptr;
}

Segment* Score::lastSegment() const
{
    const tes::engraving::Score* s = score();
    return s ? wrap<Segment, tes::engraving::Segment>(s->lastSegment(), Ownership::SCORE_OWNED) : nullptr;
}

int Score::layoutMode() const
{
    const tes::engraving::Score* s = score();
    return s ? static_cast<int8_t>(s->layoutMode()) : 0;
}

void Score::setLayoutMode(int mode)
{
    tes::engraving::Score* s = score();
    if (!s) {
        return;
    }
    // The score keeps the mode in 8 bits; a value that is no layout mode after the cut
    // would leave the layout with a mode it has no branch for.
    const int cut = mode & 0xff;
    if (cut > static_cast<int>(LayoutMode::HORIZONTAL_FIXED)) {
        LOGW() << "PluginAPI::Score::setLayoutMode: invalid layout mode: " << mode;
        return;
    }
    s->setLayoutMode(static_cast<LayoutMode>(cut));
}

#define SCORE_FLAG(getter, setter, modelGetter, modelSetter) \
    bool Score::getter() const \
    { \
        const tes::engraving::Score* s = score(); \
        return s && s->modelGetter(); \
    } \
    void Score::setter(bool v) \
    { \
        if (tes::engraving::Score* s = score()) { \
            s->modelSetter(v); \
        } \
    }

SCORE_FLAG(showVerticalFrames, setShowVerticalFrames, showVBox, setShowVBox)
SCORE_FLAG(showUnprintable, setShowUnprintable, showUnprintable, setShowUnprintable)
SCORE_FLAG(showFrames, setShowFrames, showFrames, setShowFrames)
SCORE_FLAG(showPageborders, setShowPageborders, showPageborders, setShowPageborders)
SCORE_FLAG(markIrregularMeasures, setMarkIrregularMeasures, markIrregularMeasures, setMarkIrregularMeasures)
SCORE_FLAG(showInstrumentNames, setShowInstrumentNames, showInstrumentNames, setShowInstrumentNames)
#undef SCORE_FLAG

bool Score::showInvisible() const
{
    const tes::engraving::Score* s = score();
    return s && s->showInvisible();
}

void Score::setShowInvisible(bool v)
{
    if (tes::engraving::Score* s = score()) {
        s->setShowInvisible(v);
        s->rebuildBspTree();
    }
}

bool Score::showSoundFlags() const
{
    const tes::engraving::Score* s = score();
    return s && s->showSoundFlags();
}

void Score::setShowSoundFlags(bool v)
{
    tes::engraving::Score* s = score();
    if (s && s->showSoundFlags() != v) {
        s->setShowSoundFlags(v);
    }
}

Selection* Score::selection() const
{
    tes::engraving::Score* s = score();
    return s ? selectionWrap(&s->selection()) : nullptr;
}

QQmlListProperty<Excerpt> Score::excerpts()
{
    const tes::engraving::Score* s = score();
    const std::vector<tes::engraving::Excerpt*>& list = s ? s->masterScore()->excerpts() : noItems<tes::engraving::Excerpt>();
    return QQmlListProperty<Excerpt>(this, const_cast<void*>(static_cast<const void*>(&list)),
                                     [](QQmlListProperty<Excerpt>* l) -> qsizetype {
        return static_cast<qsizetype>(static_cast<const std::vector<tes::engraving::Excerpt*>*>(l->data)->size());
    },
                                     [](QQmlListProperty<Excerpt>* l, qsizetype i) -> Excerpt* {
        const auto& v = *static_cast<const std::vector<tes::engraving::Excerpt*>*>(l->data);
        return i >= 0 && static_cast<size_t>(i) < v.size() ? excerptWrap(v[static_cast<size_t>(i)]) : nullptr;
    });
}

QString Score::metaTag(const QString& tag) const
{
    const tes::engraving::Score* s = score();
    if (!s) {
        return QString();
    }
    const orva::String t = orva::String::fromQString(tag);
    const auto& own = s->metaTags();
    const auto it = own.find(t);
    if (it != own.end()) {
        return it->second.toQString();
    }
    const MasterScore* master = s->masterScore();
    if (master && master != s) {
        const auto& tags = master->metaTags();
        const auto mit = tags.find(t);
        if (mit != tags.end()) {
            return mit->second.toQString();
        }
    }
    return QString();
}

void Score::setMetaTag(const QString& tag, const QString& val)
{
    if (tes::engraving::Score* s = score()) {
        s->setMetaTag(orva::String::fromQString(tag), orva::String::fromQString(val));
    }
}

QString Score::extractLyrics() const
{
    tes::engraving::Score* s = score();
    return s ? s->extractLyrics().toQString() : QString();
}

namespace {
bool validTick(const tes::engraving::Fraction& f)
{
    return f.denominator() != 0 && f.numerator() >= 0;
}
}

Measure* Score::tick2measure(Fraction* tick) const
{
    if (!tick) {
        LOGW() << "tick2measure: tick is null";
        return nullptr;
    }
    const tes::engraving::Score* s = score();
    const tes::engraving::Fraction& f = tick->fraction();
    if (!s || !validTick(f)) {
        return nullptr;
    }
    return wrapMeasure(s->tick2measure(f));
}

Segment* Score::firstSegment(int segmentType) const
{
    const tes::engraving::Score* s = score();
    if (!s) {
        return nullptr;
    }
    return wrap<Segment, tes::engraving::Segment>(s->firstSegment(static_cast<SegmentType>(segmentType)),
                                                  Ownership::SCORE_OWNED);
}

Segment* Score::findSegmentAtTick(int types, Fraction* tick) const
{
    if (!tick) {
        LOGW() << "findSegmentAtTick: tick is null";
        return nullptr;
    }
    const tes::engraving::Score* s = score();
    const tes::engraving::Fraction& f = tick->fraction();
    if (!s || !validTick(f)) {
        return nullptr;
    }
    const tes::engraving::Measure* m = s->tick2measure(f);
    if (!m) {
        return nullptr;
    }
    return wrap<Segment, tes::engraving::Segment>(m->findSegment(static_cast<SegmentType>(types), f),
                                                  Ownership::SCORE_OWNED);
}

void Score::createPlayEvents()
{
    if (tes::engraving::Score* s = score()) {
        CompatMidiRender::createPlayEvents(s);
    }
}
}
