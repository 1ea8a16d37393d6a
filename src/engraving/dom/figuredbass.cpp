/*
 * Implements figured-bass annotations: text elements on a chord-rest segment whose plain text is
 * parsed, one line per item, into FiguredBassItem children. The items are kept in step across
 * linked copies of the element. Editing first clears the items so the raw text is shown; ending
 * the edit regenerates them from the text and writes the normalized text back through undo.
 * addFiguredBassToSegment finds or creates the staff's figured bass, gives a new one its duration,
 * and may stretch or cut the nearest earlier one. A process-wide list of FiguredBassFont
 * descriptions is filled from an XML file and queried by index for family, display name, size and
 * line height.
 */
#include "figuredbass.h"

#include "global/io/file.h"
#include "global/log.h"

#include "global/modularity/ioc.h"

#include "engraving/rendering/iscorerenderer.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/style/textstyle.h"

#include "chord.h"
#include "editdata.h"
#include "masterscore.h"
#include "measure.h"
#include "score.h"
#include "segment.h"
#include "staff.h"

#include "engraving/editing/undo.h"

using namespace orva;

namespace tes::engraving {
namespace {
// Only the minimum distance is styled through the element style table; font settings go through
// kFbFontStyles.
const ElementStyle figuredBassStyle {
    { Sid::figuredBassMinDistance, Pid::MIN_DISTANCE },
};

// The font properties that the figured-bass style settings drive.
struct FbFontStyle {
    Pid pid;
    Sid sid;
};
// Each row pairs a text property with its figured-bass setting. The constructor applies these
// rows, and getPropertyStyle checks them before the element style table.
const FbFontStyle kFbFontStyles[] = {
    { Pid::FAMILY, Sid::figuredBassFontFace },
    { Pid::FONT_SIZE, Sid::figuredBassFontSize },
    { Pid::FONT_STYLE, Sid::figuredBassFontStyle },
};

// Key and modifier codes that isEditAllowed compares with the key and modifiers of EditData.
constexpr int kFbKeyTab = 0x01000001;
constexpr int kFbKeySpace = 0x20;
constexpr int kFbKeyLeft = 0x01000012;
constexpr int kFbKeyRight = 0x01000014;
constexpr int kFbModAlt = 0x08000000;
constexpr int kFbModControl = 0x04000000;

}

FiguredBass::FiguredBass(Segment* parent)
    : TextBase(ElementType::FIGURED_BASS, parent, TextStyleType::DEFAULT, ElementFlag::ON_STAFF | ElementFlag::MOVABLE)
{
    initElementStyle(&figuredBassStyle);
    // Only the figured-bass font settings drive the text: the default text style's rows follow
    // no style, and the font takes the figured-bass values.
    if (const TextStyle* ts = textStyle(TextStyleType::DEFAULT)) {
        for (const TextStyleProperty& p : *ts) {
            if (!p.isEmpty()) {
                setPropertyFlags(p.pid, PropertyFlags::NOSTYLE);
            }
        }
    }
    // Marking each font property STYLED and setting it from textStyleValue makes it track the
    // figured-bass setting instead of the default text style.
    for (const FbFontStyle& f : kFbFontStyles) {
        setPropertyFlags(f.pid, PropertyFlags::STYLED);
        setProperty(f.pid, textStyleValue(f.pid, f.sid));
    }
}

FiguredBass::FiguredBass(const FiguredBass& other)
    : TextBase(other), m_onNote(other.m_onNote), m_ticks(other.m_ticks)
{
    // Deep copy: each item is duplicated and reparented to the new element. The copy owns its
    // items, and the destructor of each element deletes only its own items.
    for (const FiguredBassItem* item : other.m_items) {
        FiguredBassItem* copy = new FiguredBassItem(*item);
        copy->setParent(this);
        m_items.push_back(copy);
    }
}

FiguredBass::~FiguredBass()
{
    // The element owns its items, so they are deleted with it.
    for (FiguredBassItem* item : m_items) {
        delete item;
    }
}

FiguredBass* FiguredBass::clone() const
{
    return new FiguredBass(*this);
}

// ---------------------------------------------------------------------------
// Items

void FiguredBass::clearItems()
{
    // Clears this element's items and those of the linked copies that share its text. From the
    // master score, only copies whose text is linked to master are cleared. From any other score,
    // all copies are cleared when this element's text is linked to master. With no links, the list
    // holds just this element.
    const bool masterHere = score() && score()->isMaster();
    const bool thisLinked = getProperty(Pid::TEXT_LINKED_TO_MASTER).value<bool>();
    EngravingObjectList linked = linkList();
    if (linked.empty()) {
        linked.push_back(this);
    }
    for (EngravingObject* obj : linked) {
        if (!(obj->type() == ElementType::FIGURED_BASS)) {
            continue;
        }
        FiguredBass* fb = static_cast<FiguredBass*>(obj);
        if (fb != this) {
            const bool otherLinked = fb->getProperty(Pid::TEXT_LINKED_TO_MASTER).value<bool>();
            if (!((masterHere && otherLinked) || (!masterHere && thisLinked))) {
                continue;
            }
        }
        for (FiguredBassItem* item : fb->m_items) {
            delete item;
        }
        fb->m_items.clear();
    }
}

void FiguredBass::addItemToLinked(FiguredBassItem* item)
{
    // Items follow the text: they are rebuilt from it, so only the text change is recorded
    // for undo and the items are added directly.
    const bool masterHere = score() && score()->isMaster();
    const bool thisLinked = getProperty(Pid::TEXT_LINKED_TO_MASTER).value<bool>();
    EngravingObjectList linked = linkList();
    if (linked.empty()) {
        linked.push_back(this);
    }
    for (EngravingObject* obj : linked) {
        if (!(obj->type() == ElementType::FIGURED_BASS)) {
            continue;
        }
        FiguredBass* fb = static_cast<FiguredBass*>(obj);
        // This element takes the item itself. Each qualifying linked copy gets a clone that is
        // linked to the item and set to that copy's track, parent and score.
        if (fb == this) {
            item->setTrack(track());
            item->setParent(this);
            m_items.push_back(item);
            continue;
        }
        const bool otherLinked = fb->getProperty(Pid::TEXT_LINKED_TO_MASTER).value<bool>();
        // Uses the same rule as clearItems, so the copies refilled here are the ones that were
        // cleared.
        if (!((masterHere && otherLinked) || (!masterHere && thisLinked))) {
            continue;
        }
        FiguredBassItem* copy = item->clone();
        copy->linkTo(item);
        copy->setTrack(fb->track());
        copy->setParent(fb);
        copy->setScore(fb->score());
        fb->m_items.push_back(copy);
    }
}

void FiguredBass::regenerateText()
{
    // Empty text leaves the current items alone. Otherwise each non-blank line is parsed into an
    // item. If any line fails, all items are cleared, layout is requested, and the text stays as
    // typed. On success, the joined normalized text replaces the text through undo.
    const String text = plainText();
    if (text.empty()) {
        return;
    }
    const StringList lines = text.split(u'\n', SplitBehavior::SkipEmptyParts);
    clearItems();

    // Opens its own undo command only when none is already open, so it can run both inside and
    // outside an edit command, and closes only what it opened.
    auto layoutCommand = [this]() {
        Score* ms = masterScore();
        UndoStack* stack = ms ? ms->undoStack() : nullptr;
        const bool open = stack && !stack->isOpen();
        if (open) {
            ms->startCmd(TranslatableString("undoableAction", "Regenerate figured bass text"));
        }
        if (explicitParent()) {
            triggerLayout();
        }
        if (open) {
            ms->endCmd(false, false);
        }
    };

    String normalized;
    int idx = 0;
    for (const String& line : lines) {
        // The item index follows line order; three lines give items 0, 1 and 2.
        FiguredBassItem* item = new FiguredBassItem(this, idx++);
        String rest = line;
        if (!item->parse(rest)) {
            // The failed item was never handed to any element, so it is deleted here, after the
            // items already added have been cleared.
            clearItems();
            layoutCommand();
            delete item;
            return;
        }
        addItemToLinked(item);
        if (!normalized.empty()) {
            normalized += u"\n";
        }
        normalized += item->normalizedText();
    }
    // If every line was blank, no item exists and the text is not rewritten.
    if (!m_items.empty()) {
        undoChangeProperty(Pid::TEXT, normalized, propertyFlags(Pid::TEXT));
    }
    layoutCommand();
}

FiguredBass* FiguredBass::nextFiguredBass() const
{
    // Looks for the figured bass that starts exactly where this one ends: the chord-rest segment
    // at the parent tick plus the duration, on the same track. A duration of zero or less, a
    // parent that is not a segment, or no score gives null.
    if (m_ticks.numerator() <= 0) {
        return nullptr;
    }
    const Segment* seg = explicitParent() && explicitParent()->isSegment() ? static_cast<const Segment*>(explicitParent())
                         : nullptr;
    if (!seg || !score()) {
        return nullptr;
    }
    const Fraction endTick = seg->tick() + m_ticks;
    Segment* next = score()->tick2segment(endTick, true, SegmentType::ChordRest);
    if (!next) {
        return nullptr;
    }
    for (EngravingItem* e : next->annotations()) {
        if ((e->type() == ElementType::FIGURED_BASS) && e->track() == track()) {
            return static_cast<FiguredBass*>(e);
        }
    }
    return nullptr;
}

double FiguredBass::additionalContLineX(double pagePosY) const
{
    const PointF pgPos = pagePos();
    // Finds an item that is only a continuation line: it has no digit, no prefix or suffix, and
    // parenth(3) is NONE. The item must also lie within 0.05 of the given page y. Returns its page
    // x, or 0.0 when no item matches.
    for (const FiguredBassItem* fbi : m_items) {
        if (fbi->contLine() != FiguredBassItem::ContLine::NONE && fbi->digit() == -1
            && fbi->prefix() == FiguredBassItem::Modifier::NONE && fbi->suffix() == FiguredBassItem::Modifier::NONE
            && fbi->parenth(3) == FiguredBassItem::Parenthesis::NONE
            && std::abs(pgPos.y() + fbi->ldata()->pos().y() - pagePosY) < 0.05) {
            return pgPos.x() + fbi->ldata()->pos().x();
        }
    }
    return 0.0;
}

ParenthesesMode FiguredBass::parenthesesMode() const
{
    // Returns LEFT as soon as any item starts with a parenthesis; otherwise NONE.
    for (const FiguredBassItem* fbi : m_items) {
        if (fbi->startsWithParenthesis()) {
            return ParenthesesMode::LEFT;
        }
    }
    return ParenthesesMode::NONE;
}

void FiguredBass::setSelected(bool f)
{
    EngravingItem::setSelected(f);
    // Selection is passed to every item so the items highlight together with the text.
    for (FiguredBassItem* item : m_items) {
        item->setSelected(f);
    }
}

void FiguredBass::setVisible(bool f)
{
    EngravingItem::setVisible(f);
    // Visibility is passed to every item so hiding the text also hides its figures.
    for (FiguredBassItem* item : m_items) {
        item->setVisible(f);
    }
}

bool FiguredBass::isEditAllowed(EditData& ed) const
{
    // Refuses Tab, Space unless the modifiers are exactly Alt, and Left or Right with Control
    // held. Every other key falls back to the base text rules.
    if (ed.key == kFbKeyTab) {
        return false;
    }
    if (ed.key == kFbKeySpace && ed.modifiers != kFbModAlt) {
        return false;
    }
    if ((ed.key == kFbKeyLeft || ed.key == kFbKeyRight) && (ed.modifiers & kFbModControl)) {
        return false;
    }
    return TextBase::isEditAllowed(ed);
}

void FiguredBass::startEdit(EditData& ed)
{
    // Items are cleared first so the element shows its raw text. The text layout is rerun through
    // the score renderer when one is available, and then the base edit starts.
    clearItems();
    if (Score* s = score()) {
        const ivra::modularity::InjectBase<rendering::IScoreRenderer> renderer(s->iocContext());
        if (const std::shared_ptr<rendering::IScoreRenderer>& r = renderer.get()) {
            r->layoutText1(this, true);
        }
    }
    TextBase::startEdit(ed);
}

void FiguredBass::endEdit(EditData& ed)
{
    // Checked before the base call, because that call may clear ed.element when the edit leaves
    // the element empty and removed.
    const bool wasEdited = ed.element == this;
    TextBase::endEdit(ed);
    if (wasEdited && !ed.element) {
        return;   // emptied and gone: a new one is freed with the step that made it
    }
    regenerateText();
}

PropertyValue FiguredBass::getProperty(Pid propertyId) const
{
    return TextBase::getProperty(propertyId);
}

bool FiguredBass::setProperty(Pid propertyId, const PropertyValue& v)
{
    // Marks the old area for redraw before the change. Changing the link to master rebuilds the
    // items, because the rule for which linked copies share items depends on it.
    if (Score* s = score()) {
        s->addRefresh(canvasBoundingRect());
    }
    const bool ok = TextBase::setProperty(propertyId, v);
    if (ok && propertyId == Pid::TEXT_LINKED_TO_MASTER) {
        regenerateText();
    }
    return ok;
}

PropertyValue FiguredBass::propertyDefault(Pid id) const
{
    return TextBase::propertyDefault(id);
}

Sid FiguredBass::getPropertyStyle(Pid pid) const
{
    // Font properties map to their figured-bass settings first, then to the element style table;
    // any other property has no style.
    for (const FbFontStyle& f : kFbFontStyles) {
        if (f.pid == pid) {
            return f.sid;
        }
    }
    for (const StyledProperty& p : figuredBassStyle) {
        if (p.pid == pid) {
            return p.sid;
        }
    }
    return Sid::NOSTYLE;
}

FiguredBass* FiguredBass::addFiguredBassToSegment(Segment* seg, track_idx_t track, const Fraction& extTicks, bool* isNew)
{
    // Works per staff: the track is reduced to the staff's first track. An existing figured bass
    // on any track of that staff is reused. If isNew is given, it reports whether the result was
    // reused or created.
    if (!seg || !seg->score()) {
        return nullptr;
    }
    Score* score = seg->score();
    // For example, track 2*kVoices+1 gives staff 2 and first track 2*kVoices.
    const staff_idx_t staff = track / kVoices;
    const track_idx_t firstTrack = staff * kVoices;
    FiguredBass* fb = nullptr;
    for (EngravingItem* e : seg->annotations()) {
        if ((e->type() == ElementType::FIGURED_BASS) && e->track() / kVoices == staff) {
            fb = static_cast<FiguredBass*>(e);
            if (isNew) {
                *isNew = false;
            }
            break;
        }
    }
    if (!fb) {
        fb = new FiguredBass(seg);
        fb->setTrack(firstTrack);
        fb->setParent(seg);
        // Starts at the largest integer tick so that any next chord-rest found in any voice of the
        // staff is smaller.
        Fraction endTick(std::numeric_limits<int>::max(), 1);
        bool found = false;
        for (track_idx_t t = firstTrack; t < firstTrack + kVoices; ++t) {
            if (const Segment* next = seg->nextCR(t, false)) {
                if (next->tick() < endTick) {
                    endTick = next->tick();
                    found = true;
                }
            }
        }
        // With no later chord-rest, the new element runs to the end of the last measure. A segment
        // at 3/4 whose last measure ends at 4/4 gets a duration of 1/4.
        if (!found) {
            const Measure* last = score->lastMeasure();
            endTick = last ? last->endTick() : seg->tick();
        }
        fb->setTicks(endTick - seg->tick());
        bool onNote = false;
        // The new element is on-note when any voice of the staff holds a chord at this segment.
        for (track_idx_t t = firstTrack; t < firstTrack + kVoices; ++t) {
            const EngravingItem* e = seg->element(t);
            if (e && e->isChord()) {
                onNote = true;
                break;
            }
        }
        fb->setOnNote(onNote);
        if (isNew) {
            *isNew = true;
        }
    }

    // With a positive extension, walks back over chord-rest and time-tick segments to the nearest
    // earlier figured bass on the first track, and checks only that one. If its duration plus
    // extTicks reaches this segment, it is set to end exactly here. For example, one at 0 with
    // duration 1/2, extTicks 1/4 and this segment at 3/4 gives 3/4 ≥ 3/4, so its duration becomes
    // 3/4.
    if (extTicks > Fraction(0, 1)) {
        for (Segment* prev = seg->prev1(SegmentType::ChordRest | SegmentType::TimeTick); prev;
             prev = prev->prev1(SegmentType::ChordRest | SegmentType::TimeTick)) {
            FiguredBass* prevFb = nullptr;
            for (EngravingItem* e : prev->annotations()) {
                if ((e->type() == ElementType::FIGURED_BASS) && e->track() == firstTrack) {
                    prevFb = static_cast<FiguredBass*>(e);
                    break;
                }
            }
            if (!prevFb) {
                continue;
            }
            const Fraction delta = seg->tick() - prev->tick();
            if (prevFb->ticks() + extTicks >= delta) {
                prevFb->setTicks(delta);
            }
            break;
        }
    }
    return fb;
}

// ---------------------------------------------------------------------------
// Fonts

std::vector<FiguredBassFont>& FiguredBass::FBFonts()
{
    // One process-wide list, filled by readConfigFile and read by fontNames and fontData by index.
    static std::vector<FiguredBassFont> fonts;
    return fonts;
}

bool FiguredBassFont::read(XmlReader& e)
{
    // Each symbol tag stores only the first character of its text, or 0 when the text is empty.
    auto firstChar = [](const String& s) -> char16_t { return s.empty() ? 0 : s.at(0).unicode(); };
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "family") {
            family = e.readText();
        } else if (tag == "displayName") {
            displayName = e.readText();
        } else if (tag == "defaultPitch") {
            defaultPitch = e.readDouble();
        } else if (tag == "defaultLineHeight") {
            defaultLineHeight = e.readDouble();
        } else if (tag == "doubleflat") {
            displayAccidental[1] = firstChar(e.readText());
        } else if (tag == "flat") {
            displayAccidental[2] = firstChar(e.readText());
        } else if (tag == "natural") {
            displayAccidental[3] = firstChar(e.readText());
        } else if (tag == "sharp") {
            displayAccidental[4] = firstChar(e.readText());
        } else if (tag == "doublesharp") {
            displayAccidental[5] = firstChar(e.readText());
        } else if (tag == "cross") {
            displayAccidental[6] = firstChar(e.readText());
        } else if (tag == "backslash") {
            displayAccidental[7] = firstChar(e.readText());
        } else if (tag == "slash") {
            displayAccidental[8] = firstChar(e.readText());
        } else if (tag == "parenthesisRoundOpen") {
            displayParenthesis[1] = firstChar(e.readText());
        } else if (tag == "parenthesisRoundClosed") {
            displayParenthesis[2] = firstChar(e.readText());
        } else if (tag == "parenthesisSquareOpen") {
            displayParenthesis[3] = firstChar(e.readText());
        } else if (tag == "parenthesisSquareClosed") {
            displayParenthesis[4] = firstChar(e.readText());
        } else if (tag == "digit") {
            // A digit outside 0 to 9, or any unknown child tag, stops the read with false. Each
            // digit holds up to eight forms, four plain and four Historic, stored as
            // displayDigit[style][digit][form].
            const int digit = e.intAttribute("value");
            if (digit < 0 || digit > 9) {
                return false;
            }
            while (e.readNextStartElement()) {
                const AsciiStringView dtag(e.name());
                static const char* const forms[2][4] = {
                    { "simple", "crossed", "backslashed", "slashed" },
                    { "simpleHistoric", "crossedHistoric", "backslashedHistoric", "slashedHistoric" },
                };
                bool known = false;
                for (int style = 0; style < 2 && !known; ++style) {
                    for (int form = 0; form < 4; ++form) {
                        if (dtag == forms[style][form]) {
                            displayDigit[style][digit][form] = firstChar(e.readText());
                            known = true;
                            break;
                        }
                    }
                }
                if (!known) {
                    e.unknown();
                    return false;
                }
            }
        } else {
            e.unknown();
            return false;
        }
    }
    // Slot 0 of the parenthesis and accidental tables is always a space, whatever the file says.
    displayParenthesis[0] = u' ';
    displayAccidental[0] = u' ';
    return true;
}

bool FiguredBass::readConfigFile(const String& fileName)
{
    // An empty name loads the shipped description and first empties the list. A named file adds
    // its fonts to those already loaded.
    const bool shipped = fileName.empty();
    const String path = shipped ? String::fromAscii(kFontsFile) : fileName;
    if (shipped) {
        FBFonts().clear();
    }
    ByteArray data;
    // A missing or unreadable file logs an error and returns false, leaving the list as it was
    // after any clearing above.
    if (!io::File::exists(io::path_t(path)) || !io::File::readFile(io::path_t(path), data).success()) {
        LOGE() << "Cannot open figured bass description: " << path;
        return false;
    }
    XmlReader e(data);
    while (e.readNextStartElement()) {
        if (e.name() == "tessiva") {
            while (e.readNextStartElement()) {
                if (e.name() == "font") {
                    FiguredBassFont f;
                    // A bad font stops the whole read with false, but fonts read before it stay in
                    // the list.
                    if (!f.read(e)) {
                        return false;
                    }
                    FBFonts().push_back(f);
                } else {
                    // Children that are not font elements are skipped.
                    e.unknown();
                }
            }
            // Returns true after the first tessiva element; later top-level elements are not read.
            // With no tessiva element the result is false.
            return true;
        }
    }
    return false;
}

StringList FiguredBass::fontNames()
{
    // Display names come in list order, so an index here matches the one fontData expects.
    StringList names;
    for (const FiguredBassFont& f : FBFonts()) {
        names.push_back(f.displayName);
    }
    return names;
}

bool FiguredBass::fontData(int nIdx, String* pFamily, String* pDisplayName, double* pSize, double* pLineHeight)
{
    const std::vector<FiguredBassFont>& fonts = FBFonts();
    // An index outside the list returns false with nothing written. Null out-pointers are skipped,
    // and the size is taken from defaultPitch.
    if (nIdx < 0 || static_cast<size_t>(nIdx) >= fonts.size()) {
        return false;
    }
    const FiguredBassFont& f = fonts[static_cast<size_t>(nIdx)];
    if (pFamily) {
        *pFamily = f.family;
    }
    if (pDisplayName) {
        *pDisplayName = f.displayName;
    }
    if (pSize) {
        *pSize = f.defaultPitch;
    }
    if (pLineHeight) {
        *pLineHeight = f.defaultLineHeight;
    }
    return true;
}
}
