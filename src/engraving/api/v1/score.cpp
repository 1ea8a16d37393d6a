/*
 * Exposes an engraving score to scripts. Each reader fetches the model through score() and returns
 * 0, false, an empty string, null or an empty list once the wrapped score is gone. Lists are
 * served either straight from the model's containers or from snapshots kept in member vectors
 * (spanners, lyrics), and each read of a snapshot checks that its entry still exists. Edits are
 * bracketed by startCmd and endCmd, which open and close one undo transaction on the current
 * notation's undo stack and tell the script root about it. Part, staff and instrument calls unwrap
 * their script arguments, warn and stop on null or invalid input, then hand the work to EditPart,
 * EditStaff or EditSystemLocks.
 */
#include "score.h"

#include "global/log.h"

#include "engraving/compat/midi/compatmidirender.h"
#include "engraving/dom/excerpt.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/instrtemplate.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/text.h"
#include "engraving/dom/drumset.h"
#include "engraving/dom/scoreorder.h"
#include "engraving/editing/editpart.h"
#include "engraving/editing/editstaff.h"
#include "engraving/editing/editsystemlocks.h"
#include "engraving/types/typesconv.h"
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
#include "notation/inotationelements.h"
#include "notation/inotationinteraction.h"
#include "notation/inotationundostack.h"

#include "cursor.h"
#include "elements.h"
#include "enums.h"
#include "excerpt.h"
#include "instrument.h"
#include "part.h"
#include "qmlpluginapi.h"
#include "selection.h"
#include "style.h"

namespace tes::engraving::apiv1 {
// The context comes from the wrapped score, or is an empty context pointer when s is null, so a
// wrapper over no score can still be built.
Score::Score(tes::engraving::Score* s, Ownership own)
    : ScoreElement(s, own), Contextable(s ? s->iocContext() : ivra::modularity::ContextPtr())
{
}

tes::engraving::Score* Score::score() const
{
    // The cast assumes the wrapped element is a score. element() can be null, and every caller
    // below checks for that before use.
    return static_cast<tes::engraving::Score*>(element());
}

notation::INotationPtr Score::notation() const
{
    const auto& ctx = globalContext.get();
    // This is the notation that is current in the application, not one tied to this wrapper's
    // score. startCmd, endCmd and showElementInScore act on it even when this wrapper holds
    // another score.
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
    // The name is read from the master score, so a wrapper over an excerpt reports its master's
    // name.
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
    // The revision is written in base 16 without a prefix. For example, a revision of 42 is
    // returned as "2a".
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
    // A function-local static gives every caller one long-lived empty vector per type. A list
    // property built over it stays readable after the call returns and reads as zero entries.
    static const std::vector<T*> none;
    return none;
}
}

QQmlListProperty<Page> Score::pages()
{
    const tes::engraving::Score* s = score();
    // With no score, the shared empty vector stands in for the page container, so the returned
    // list counts zero instead of reading through a null score.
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
        // The offset is changed through the score's undo call, unlike the display flags further
        // down, which are set directly.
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
    // The list's data pointer is the owner's member vector, not a copy. The list is valid only
    // while this Score wrapper lives, and its contents change when the same getter runs again.
    return QQmlListProperty<T>(owner, &items,
                               [](QQmlListProperty<T>* l) -> qsizetype {
        return static_cast<qsizetype>(static_cast<std::vector<Model*>*>(l->data)->size());
    },
                               [](QQmlListProperty<T>* l, qsizetype i) -> T* {
        const auto& v = *static_cast<std::vector<Model*>*>(l->data);
        const auto* self = static_cast<const Score*>(l->object);
        // The bounds check makes a stale index return null. The liveness check makes an element
        // the score has since deleted return null instead of being wrapped.
        if (i < 0 || static_cast<size_t>(i) >= v.size() || !self->isLiveObject(v[static_cast<size_t>(i)])) {
            return nullptr;
        }
        return wrap<T, Model>(v[static_cast<size_t>(i)], Ownership::SCORE_OWNED);
    });
}
}

QQmlListProperty<Spanner> Score::spanners()
{
    // Each call rebuilds the snapshot in place, so a list obtained from an earlier call now reads
    // the new entries too.
    m_spanners.clear();
    if (const tes::engraving::Score* s = score()) {
        m_spanners.reserve(s->spannerMap().map().size());
        // Spanners are copied in the map's iteration order, which follows its tick keys. Only the
        // spanner pointers are kept.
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
    // The lyrics vector returned by the score is copied into the member, and the list reads that
    // copy.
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
    // Every measure getter below wraps through this helper with score ownership. A null model
    // measure is passed through to wrap unchanged.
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
    // The mode is narrowed to int8_t before being widened back to int for the script.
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
    // Because cut is always between 0 and 255, no lower bound is needed. For example, -1 becomes
    // 255 and is rejected, while 256 becomes 0 and is accepted as the mode whose value is 0.
    if (cut > static_cast<int>(LayoutMode::HORIZONTAL_FIXED)) {
        LOGW() << "PluginAPI::Score::setLayoutMode: invalid layout mode: " << mode;
        return;
    }
    s->setLayoutMode(static_cast<LayoutMode>(cut));
}

// Each expansion defines a getter that reads false when there is no score and a setter that does
// nothing then. The setter writes the model flag directly, without going through undo.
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
        // The spatial tree is rebuilt right after the flag changes, so it reflects the newly shown
        // or hidden items.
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
    // The setter runs only on a real change, so writing the current value triggers nothing in the
    // model.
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
    // The list is always taken from the master score, so a wrapper over an excerpt lists all of
    // its master's excerpts. The list reads the master's own vector, so later additions or
    // removals show up on the next read.
    const std::vector<tes::engraving::Excerpt*>& list = s ? s->masterScore()->excerpts() : noItems<tes::engraving::Excerpt>();
    // The const_cast only fits the vector's address into the void pointer the list stores. Both
    // lambdas read it back as const.
    return QQmlListProperty<Excerpt>(this, const_cast<void*>(static_cast<const void*>(&list)),
                                     [](QQmlListProperty<Excerpt>* l) -> qsizetype {
        return static_cast<qsizetype>(static_cast<const std::vector<tes::engraving::Excerpt*>*>(l->data)->size());
    },
                                     [](QQmlListProperty<Excerpt>* l, qsizetype i) -> Excerpt* {
        const auto& v = *static_cast<const std::vector<tes::engraving::Excerpt*>*>(l->data);
        // Unlike snapshotList, there is no liveness check here. An index out of range yields null.
        return i >= 0 && static_cast<size_t>(i) < v.size() ? excerptWrap(v[static_cast<size_t>(i)]) : nullptr;
    });
}

QString Score::metaTag(const QString& tag) const
{
    const tes::engraving::Score* s = score();
    if (!s) {
        return QString();
    }
    // Tags are looked up in this score first, then in its master. An excerpt without "composer"
    // returns the master's value, while an excerpt that stores an empty value shadows the
    // master's. A tag missing from both returns the same empty string as an empty stored value.
    const orva::String t = orva::String::fromQString(tag);
    const auto& own = s->metaTags();
    const auto it = own.find(t);
    if (it != own.end()) {
        return it->second.toQString();
    }
    const MasterScore* master = s->masterScore();
    // Skipping the master when it is this same score avoids searching the same map twice.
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
        // The tag is written only on this score. For an excerpt, its master's tags stay unchanged.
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
    // A tick is rejected when its denominator is zero or its numerator is negative. For example,
    // 3/0 and -1/4 are refused, while 0/1 passes.
    return f.denominator() != 0 && f.numerator() >= 0;
}
}

Measure* Score::tick2measure(Fraction* tick) const
{
    // Only a null tick is logged. A missing score or a rejected tick returns null silently.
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
    // The script's integer is cast straight to SegmentType without a range check.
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
    // The segment search is limited to the measure that contains the tick. A tick past the last
    // measure therefore yields null before any segment is looked up.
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

// ---------------------------------------------------------------------------------------
// Edit transactions, text and layout

namespace tes::engraving::apiv1 {
namespace {
orva::TranslatableString transactionName(const QString& qActionName)
{
    // An empty action name gets a translatable default label. Any other name is used as given,
    // with no translation context.
    if (qActionName.isEmpty()) {
        return orva::TranslatableString("undoableAction", "Plugin edit");
    }
    return orva::TranslatableString(nullptr, orva::String::fromQString(qActionName));
}

//! The root object of the script engine that holds the object, or null.
PluginAPI* rootOf(const QObject* o)
{
    // qjsEngine returns null for an object that no script engine owns, so this helper can return
    // null, and callers check for it.
    return PluginAPI::forEngine(qjsEngine(o));
}
}

void Score::startCmd(const QString& qActionName)
{
    // A transaction needs the current notation's undo stack. Without one, nothing is opened and
    // the call only logs.
    const notation::INotationUndoStackPtr stack = undoStack();
    if (!stack) {
        LOGE() << "ASSERT FAILED: undoStack() src/engraving/api/v1/score";
        return;
    }
    const notation::INotationPtr n = notation();
    const tes::engraving::Score* current = n && n->elements() ? n->elements()->msScore() : nullptr;
    if (score() && current && score() != current) {
        LOGW() << "Score::startCmd: the transaction is opened on the current score, not on this one";
    }
    // The lock state is read before preparing and locking. The root hears about the transaction
    // only when the stack was unlocked, so a nested startCmd does not report a second opening.
    const bool wasLocked = stack->isLocked();
    stack->prepareChanges(transactionName(qActionName));
    stack->lock();
    if (!wasLocked) {
        if (PluginAPI* root = rootOf(this)) {
            root->transactionOpened(stack);
        }
    }
}

void Score::endCmd(bool rollback)
{
    const notation::INotationUndoStackPtr stack = undoStack();
    if (!stack) {
        LOGE() << "ASSERT FAILED: undoStack() src/engraving/api/v1/score";
        return;
    }
    // The root is told that the transaction is closed on every call, before the stack is unlocked
    // and the changes are committed or rolled back.
    if (PluginAPI* root = rootOf(this)) {
        root->transactionClosed(stack);
    }
    stack->unlock();
    if (rollback) {
        stack->rollbackChanges();
    } else {
        stack->commitChanges();
    }
    // The notify after commit or rollback lets listeners of the current notation pick up the
    // changed score.
    if (const notation::INotationPtr n = notation()) {
        n->notationChanged().notify();
    }
}

void Score::doLayout(Fraction* startTick, Fraction* endTick)
{
    tes::engraving::Score* s = score();
    if (!s || !startTick || !endTick) {
        LOGW() << "doLayout: score or tick is null";
        return;
    }
    // Both ticks are passed as given. Only null is checked, not validTick.
    s->doLayoutRange(startTick->fraction(), endTick->fraction());
}

void Score::appendMeasures(int n)
{
    tes::engraving::Score* s = score();
    if (!s) {
        return;
    }
    // Each pass inserts one measure, so a count of zero or below inserts nothing.
    for (int i = 0; i < n; ++i) {
        s->insertMeasure(ElementType::MEASURE, nullptr, tes::engraving::Score::InsertMeasureOptions());
    }
}

void Score::addText(const QString& type, const QString& text)
{
    tes::engraving::Score* s = score();
    if (!s) {
        return;
    }
    // The enum is looked up once per process. The type string is first matched as an enum key;
    // otherwise it is parsed as an XML tag, and DEFAULT is the fallback, so an unknown string
    // still adds text in the default style.
    static const QMetaEnum styles = scriptEnum("TextStyleType");
    bool ok = false;
    const QByteArray key = type.toLatin1();
    const int v = styles.keyToValue(key.constData(), &ok);
    TextStyleType tid = TextStyleType::DEFAULT;
    if (ok) {
        tid = static_cast<TextStyleType>(v);
    } else {
        LOGE() << "Please use engraving::TextStyleType enum, the use of Xml tags is deprecated.";
        tid = TConv::fromXml(orva::AsciiStringView(key.constData()), TextStyleType::DEFAULT);
    }
    tes::engraving::MeasureBase* first = s->first();
    // The text needs a vertical frame at the very start. If the first item is anything else, a
    // frame is inserted ahead of it and first is read again, so the new frame becomes the parent.
    // A second addText reuses that frame.
    if (!first || first->type() != ElementType::VBOX) {
        s->insertMeasure(ElementType::VBOX, first, tes::engraving::Score::InsertMeasureOptions());
        first = s->first();
    }
    tes::engraving::Text* t = Factory::createText(first, tid);
    // The parent is set before the undoable add, so the element is attached to the frame when the
    // score takes it.
    t->setParent(first);
    t->setXmlText(orva::String::fromQString(text));
    s->undoAddElement(t, true, false, nullptr);
}

Cursor* Score::newCursor()
{
    tes::engraving::Score* s = score();
    // Without a score no cursor is created, and the caller gets null.
    return s ? new Cursor(s) : nullptr;
}

void Score::showElementInScore(EngravingItem* element, int staffIdx)
{
    const tes::engraving::EngravingItem* e = element ? element->item() : nullptr;
    if (!e) {
        return;
    }
    const notation::INotationPtr n = notation();
    const notation::INotationInteractionPtr interaction = n ? n->interaction() : nullptr;
    if (!interaction) {
        LOGW() << "showElementInScore: no current notation";
        return;
    }
    // The item is shown through the current notation's interaction, whichever score that notation
    // holds.
    interaction->showItem(e, staffIdx);
}

void Score::addRemoveSystemLocks(int interval, bool lock)
{
    if (tes::engraving::Score* s = score()) {
        EditSystemLocks::addRemoveSystemLocks(s, interval, lock);
    }
}

void Score::makeIntoSystem(MeasureBase* first, MeasureBase* last)
{
    tes::engraving::Score* s = score();
    tes::engraving::MeasureBase* f = first ? first->measureBase() : nullptr;
    tes::engraving::MeasureBase* l = last ? last->measureBase() : nullptr;
    // All three of score, first and last must exist. Otherwise nothing changes and a warning is
    // logged.
    if (!s || !f || !l) {
        LOGW() << "makeIntoSystem: first or last is null";
        return;
    }
    EditSystemLocks::makeIntoSystem(s, f, l);
}

// ---------------------------------------------------------------------------------------
// Parts, staves and instruments

namespace {
const InstrumentTemplate* findTemplate(const QString& name, bool byMusicXmlId)
{
    const orva::String id = orva::String::fromQString(name);
    // The search walks every group and template in order and returns the first match. With
    // duplicate ids, the earliest group wins.
    for (const InstrumentGroup* g : instrumentGroups) {
        for (const InstrumentTemplate* t : g->instrumentTemplates) {
            if ((byMusicXmlId ? t->musicXmlId : t->id) == id) {
                return t;
            }
        }
    }
    return nullptr;
}

//! One staff, one channel: chorus 0, reverb 0, "normal", bank 0, volume 90, pan 0.
const InstrumentTemplate* defaultTemplate()
{
    // The template is built once and reused for the life of the process. The empty-channel check
    // fills it only on first use, so repeated calls never add a second channel.
    static InstrumentTemplate* s_default = new InstrumentTemplate();
    if (s_default->channel.empty()) {
        InstrChannel ch;
        ch.setChorus(0);
        ch.setReverb(0);
        ch.setName(orva::String(u"normal"));
        ch.setBank(0);
        ch.setVolume(90);
        ch.setPan(0);
        s_default->channel.push_back(ch);
    }
    return s_default;
}

QByteArray local8(const QString& s)
{
    return s.toLocal8Bit();
}

tes::engraving::Part* modelPart(Part* p)
{
    return p ? p->part() : nullptr;
}
}

const InstrumentTemplate* Score::instrTemplateFromName(const QString& name)
{
    if (const InstrumentTemplate* t = findTemplate(name, false)) {
        return t;
    }
    LOGW() << "<" << local8(name).constData() << "> not found";
    // Never returns null. An unknown name logs a warning and falls back to the one-channel default
    // template.
    return defaultTemplate();
}

void Score::appendPart(const QString& instrumentId)
{
    tes::engraving::Score* s = score();
    if (!s) {
        return;
    }
    // An unknown id falls back to the default template, so a part is still appended. The position
    // equals the current part count, which places it at the end.
    const InstrumentTemplate* t = findTemplate(instrumentId, false);
    if (!t) {
        LOGW() << "appendPart: <" << local8(instrumentId).constData() << "> not found";
        t = defaultTemplate();
    }
    EditPart::insertPart(s, t, s->parts().size());
}

void Score::appendPartByMusicXmlId(const QString& instrumentMusicXmlId)
{
    tes::engraving::Score* s = score();
    if (!s) {
        return;
    }
    const InstrumentTemplate* t = findTemplate(instrumentMusicXmlId, true);
    if (!t) {
        LOGW() << "appendPart: <" << local8(instrumentMusicXmlId).constData() << "> not found";
        t = defaultTemplate();
    }
    EditPart::insertPart(s, t, s->parts().size());
}

void Score::insertPart(const QString& instrumentId, int index)
{
    tes::engraving::Score* s = score();
    if (!s) {
        return;
    }
    const InstrumentTemplate* t = findTemplate(instrumentId, false);
    if (!t) {
        LOGW() << "insertPart: <" << local8(instrumentId).constData() << "> not found";
        // Unlike appendPart, an unknown id here adds nothing at all.
        return;
    }
    EditPart::insertPart(s, t, static_cast<size_t>(static_cast<long long>(index)));
}

void Score::replacePart(Part* part, const QString& instrumentId)
{
    tes::engraving::Score* s = score();
    tes::engraving::Part* p = modelPart(part);
    // The score is checked before the part, so with no score even a null part logs nothing.
    if (!s) {
        return;
    }
    if (!p) {
        LOGW() << "replacePart: part is null";
        return;
    }
    const InstrumentTemplate* t = findTemplate(instrumentId, false);
    if (!t) {
        LOGW() << "replacePart: <" << local8(instrumentId).constData() << "> not found";
        return;
    }
    EditPart::replacePart(s, p, t);
}

void Score::replaceInstrument(Part* part, const QString& instrumentId)
{
    tes::engraving::Score* s = score();
    tes::engraving::Part* p = modelPart(part);
    if (!s) {
        return;
    }
    if (!p) {
        LOGW() << "replaceInstrument: part is null";
        return;
    }
    const InstrumentTemplate* t = findTemplate(instrumentId, false);
    if (!t) {
        LOGW() << "replaceInstrument: <" << local8(instrumentId).constData() << "> not found";
        return;
    }
    // Only the part's instrument is replaced, using an instrument built from the template, whereas
    // replacePart hands the whole template to EditPart.
    EditPart::replacePartInstrument(s, p, tes::engraving::Instrument::fromTemplate(t));
}

void Score::setPartVisible(Part* part, bool visible)
{
    tes::engraving::Score* s = score();
    tes::engraving::Part* p = modelPart(part);
    if (!s) {
        return;
    }
    if (!p) {
        LOGW() << "setPartVisible: part is null";
        return;
    }
    EditPart::setPartVisible(s, p, visible);
}

void Score::setPartSharpFlat(Part* part, int sharpFlat)
{
    tes::engraving::Score* s = score();
    tes::engraving::Part* p = modelPart(part);
    if (!s) {
        return;
    }
    if (!p) {
        LOGW() << "setPartSharpFlat: part is null";
        return;
    }
    // Only 0 to 3 are cast to PreferSharpFlat. For example, 4 or -1 is logged and ignored.
    if (sharpFlat < 0 || sharpFlat > 3) {
        LOGW() << "setPartSharpFlat: invalid value: " << sharpFlat;
        return;
    }
    EditPart::setPartSharpFlat(s, p, static_cast<PreferSharpFlat>(sharpFlat));
}

void Score::setInstrumentName(Part* part, Fraction* tick, const QString& name)
{
    tes::engraving::Score* s = score();
    tes::engraving::Part* p = modelPart(part);
    if (!s) {
        return;
    }
    if (!p) {
        LOGW() << "setInstrumentName: part is null";
        return;
    }
    if (!tick) {
        LOGW() << "setInstrumentName: tick is null";
        return;
    }
    // The tick is passed unchecked apart from null. validTick is not applied here.
    EditPart::setInstrumentName(s, p, tick->fraction(), orva::String::fromQString(name));
}

void Score::setInstrumentAbbreviature(Part* part, Fraction* tick, const QString& abbreviature)
{
    tes::engraving::Score* s = score();
    tes::engraving::Part* p = modelPart(part);
    if (!s) {
        return;
    }
    if (!p) {
        LOGW() << "setInstrumentAbbreviature: part is null";
        return;
    }
    if (!tick) {
        LOGW() << "setInstrumentAbbreviature: tick is null";
        return;
    }
    EditPart::setInstrumentAbbreviature(s, p, tick->fraction(), orva::String::fromQString(abbreviature));
}

void Score::removeParts(const QList<Part*>& parts)
{
    tes::engraving::Score* s = score();
    if (!s) {
        return;
    }
    std::vector<tes::engraving::Part*> list;
    list.reserve(static_cast<size_t>(parts.size()));
    // Null entries are skipped with a warning, and the rest are still removed. A list of only
    // nulls passes an empty vector on.
    for (Part* p : parts) {
        if (tes::engraving::Part* mp = modelPart(p)) {
            list.push_back(mp);
        } else {
            LOGW() << "removeParts: null part in list";
        }
    }
    EditPart::removeParts(s, list);
}

void Score::moveParts(const QList<Part*>& sourceParts, Part* destinationPart, int insertMode)
{
    tes::engraving::Score* s = score();
    const tes::engraving::Part* dest = modelPart(destinationPart);
    if (!s) {
        return;
    }
    if (!dest) {
        LOGW() << "moveParts: destinationPart is null";
        return;
    }
    std::vector<tes::engraving::Part*> list;
    list.reserve(static_cast<size_t>(sourceParts.size()));
    for (Part* p : sourceParts) {
        if (tes::engraving::Part* mp = modelPart(p)) {
            list.push_back(mp);
        } else {
            LOGW() << "moveParts: null part in list";
        }
    }
    // Only insertMode 1 sets the flag. Any other value, such as 2, acts like 0.
    EditPart::moveParts(s, list, dest, insertMode == 1);
}
}

namespace tes::engraving::apiv1 {
namespace {
tes::engraving::Staff* modelStaff(Staff* s)
{
    return s ? s->staff() : nullptr;
}

//! The model staves of a script list; each null entry is reported and skipped.
std::vector<tes::engraving::Staff*> collectStaves(const QList<Staff*>& staves, const char* op)
{
    std::vector<tes::engraving::Staff*> list;
    list.reserve(static_cast<size_t>(staves.size()));
    for (Staff* s : staves) {
        if (tes::engraving::Staff* ms = modelStaff(s)) {
            list.push_back(ms);
        } else {
            LOGW() << op << ": null staff in list";
        }
    }
    return list;
}
}

void Score::setStaffType(Staff* staff, int staffTypeId)
{
    tes::engraving::Score* s = score();
    tes::engraving::Staff* st = modelStaff(staff);
    if (!s) {
        return;
    }
    if (!st) {
        LOGW() << "setStaffType: staff is null";
        return;
    }
    // Only the low 8 bits of the id are kept. For example, 257 is passed as 1.
    EditStaff::setStaffType(s, st, static_cast<int8_t>(staffTypeId & 0xff));
}

void Score::removeStaves(const QList<Staff*>& staves)
{
    if (tes::engraving::Score* s = score()) {
        EditStaff::removeStaves(s, collectStaves(staves, "removeStaves"));
    }
}

void Score::moveStaves(const QList<Staff*>& sourceStaves, Staff* destinationStaff, int insertMode)
{
    tes::engraving::Score* s = score();
    tes::engraving::Staff* dest = modelStaff(destinationStaff);
    if (!s) {
        return;
    }
    if (!dest) {
        LOGW() << "moveStaves: destinationStaff is null";
        return;
    }
    // The source list is filtered like collectStaves does. As with moveParts, only insertMode 1
    // turns the flag on.
    EditStaff::moveStaves(s, collectStaves(sourceStaves, "moveStaves"), dest, insertMode == 1);
}

void Score::addSystemObjects(const QList<Staff*>& staves)
{
    if (tes::engraving::Score* s = score()) {
        EditStaff::addSystemObjects(s, collectStaves(staves, "addSystemObjects"));
    }
}

void Score::removeSystemObjects(const QList<Staff*>& staves)
{
    if (tes::engraving::Score* s = score()) {
        EditStaff::removeSystemObjects(s, collectStaves(staves, "removeSystemObjects"));
    }
}

void Score::moveSystemObjects(Staff* sourceStaff, Staff* destinationStaff)
{
    tes::engraving::Score* s = score();
    if (!s) {
        return;
    }
    if (!modelStaff(sourceStaff)) {
        LOGW() << "moveSystemObjects: sourceStaff is null";
        return;
    }
    if (!modelStaff(destinationStaff)) {
        LOGW() << "moveSystemObjects: destinationStaff is null";
        return;
    }
    // modelStaff is evaluated again here. The earlier checks only guard against null.
    EditStaff::moveSystemObjects(s, modelStaff(sourceStaff), modelStaff(destinationStaff));
}

Staff* Score::appendStaff(Part* destinationPart)
{
    tes::engraving::Score* s = score();
    tes::engraving::Part* p = modelPart(destinationPart);
    if (!s) {
        return nullptr;
    }
    if (!p) {
        LOGW() << "appendStaff: destinationPart is null";
        return nullptr;
    }
    // The new staff that EditStaff returns is wrapped with score ownership.
    return wrap<Staff, tes::engraving::Staff>(EditStaff::appendStaff(s, p), Ownership::SCORE_OWNED);
}

Staff* Score::appendLinkedStaff(Staff* sourceStaff, Part* destinationPart)
{
    tes::engraving::Score* s = score();
    if (!s) {
        return nullptr;
    }
    if (!modelStaff(sourceStaff)) {
        LOGW() << "appendLinkedStaff: sourceStaff is null";
        return nullptr;
    }
    if (!modelPart(destinationPart)) {
        LOGW() << "appendLinkedStaff: destinationPart is null";
        return nullptr;
    }
    return wrap<Staff, tes::engraving::Staff>(EditStaff::appendLinkedStaff(s, modelStaff(sourceStaff), modelPart(destinationPart)),
                                              Ownership::SCORE_OWNED);
}

bool Score::setVoiceVisible(Staff* staff, int voiceIndex, bool visible)
{
    tes::engraving::Score* s = score();
    if (!s) {
        return false;
    }
    if (!modelStaff(staff)) {
        LOGW() << "setVoiceVisible: staff is null";
        return false;
    }
    // Voices are indexed from 0 to kVoices minus 1. Any index outside that returns false without
    // calling EditStaff.
    if (voiceIndex < 0 || voiceIndex >= static_cast<int>(kVoices)) {
        LOGW() << "setVoiceVisible: invalid voice: " << voiceIndex;
        return false;
    }
    return EditStaff::setVoiceVisible(s, modelStaff(staff), voiceIndex, visible);
}

void Score::replaceDrumset(Part* part, Fraction* tick, Drumset* drumset)
{
    tes::engraving::Score* s = score();
    if (!s) {
        return;
    }
    if (!modelPart(part)) {
        LOGW() << "replaceDrumset: part is null";
        return;
    }
    if (!tick) {
        LOGW() << "replaceDrumset: tick is null";
        return;
    }
    // All of part, tick and drumset must be present. The first missing one is logged and nothing
    // changes.
    const tes::engraving::Drumset* d = drumset ? drumset->drumset() : nullptr;
    if (!d) {
        LOGW() << "replaceDrumset: drumset is null";
        return;
    }
    EditPart::replaceDrumset(s, modelPart(part), tick->fraction(), *d);
}

void Score::setScoreOrder(const QString& orderId)
{
    tes::engraving::Score* s = score();
    if (!s) {
        return;
    }
    const orva::String id = orva::String::fromQString(orderId);
    // The first order whose id matches is applied. If none matches, the score order is left
    // unchanged and a warning is logged.
    for (const ScoreOrder& order : instrumentOrders) {
        if (order.id == id) {
            EditStaff::setScoreOrder(s, order);
            return;
        }
    }
    LOGW() << "setScoreOrder: <" << local8(orderId).constData() << "> not found";
}
}
