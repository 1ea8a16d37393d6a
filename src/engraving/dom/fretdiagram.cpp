/*
 * A fret diagram keeps a list of dots and a marker per string, one barre per fret, and an optional
 * chord symbol child that it owns. Editing methods change these maps directly; the undoSet methods
 * wrap them in undo commands issued for every linked copy. Process-wide tables, read at most once
 * from a data file, map chord names to stored diagrams and pattern strings; patternFromDiagram and
 * applyDiagramPattern convert between a diagram and that string, and add, updateDiagram and
 * isCustom use the tables. Property setters end in requestLayout, which re-lays out the diagram's
 * staff, or every staff at its tick when it has no track.
 */
#include "fretdiagram.h"

#include <algorithm>

#include "global/io/file.h"
#include "global/log.h"
#include "global/translation.h"

#include "draw/types/font.h"

#include "engraving/editing/diagramcommands.h"
#include "engraving/editing/link.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/rw/compat/harmonytodiagramreader.h"
#include "engraving/rw/read460/tread.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/style/style.h"
#include "engraving/types/typesconv.h"

#include "anchors.h"
#include "chord.h"
#include "chordlist.h"
#include "editdata.h"
#include "factory.h"
#include "harmony.h"
#include "note.h"
#include "parsedchord.h"
#include "pitchspelling.h"
#include "rootitem.h"
#include "score.h"
#include "segment.h"
#include "staff.h"
#include "stringdata.h"

using namespace orva;

namespace tes::engraving {
namespace {
// Properties bound to style settings; propertyDefault looks up its defaults here.
const ElementStyle fretStyle {
    { Sid::fretNumPos, Pid::FRET_NUM_POS },
    { Sid::fretMag, Pid::MAG },
    { Sid::fretPlacement, Pid::PLACEMENT },
    { Sid::fretStrings, Pid::STRINGS },
    { Sid::fretFrets, Pid::FRETS },
    { Sid::fretNut, Pid::SHOW_NUT },
    { Sid::fretMinDistance, Pid::MIN_DISTANCE },
    { Sid::fretOrientation, Pid::ORIENTATION },
    { Sid::fretShowFingerings, Pid::FRET_SHOW_FINGERING },
};

// The chord-name and pattern tables, shared by every score of the process.
struct FretTables {
    // Keyed by the root, bass and chord keys from createHarmonyMapKey; each entry keeps the name,
    // the stored diagram XML and the pattern.
    std::map<HarmonyMapKey, std::vector<DiagramInfo> > byHarmony;
    // Pattern string to the names of every chord stored with it, in reading order.
    std::unordered_map<String, StringList> byPattern;
    // Set before the first read, so the file is read at most once even if reading fails or yields
    // nothing.
    bool loadTried = false;
};

// A function-local static, built on the first call and shared by every diagram.
FretTables& fretTables()
{
    static FretTables tables;
    return tables;
}

// A whole number after optional leading blanks; 0 for anything else.
int fretToInt(const String& s)
{
    bool ok = false;
    const int v = s.toInt(&ok);
    return ok ? v : 0;
}

// Letters for dot shapes inside pattern strings; fretDotFromLetter reads them back, with any other
// letter, 'O' included, giving a normal dot.
char16_t fretDotLetter(FretDotType t)
{
    switch (t) {
    case FretDotType::CROSS: return u'X';
    case FretDotType::SQUARE: return u'S';
    case FretDotType::TRIANGLE: return u'T';
    case FretDotType::NORMAL: break;
    }
    return u'O';
}

FretDotType fretDotFromLetter(char16_t c)
{
    switch (c) {
    case u'X': return FretDotType::CROSS;
    case u'S': return FretDotType::SQUARE;
    case u'T': return FretDotType::TRIANGLE;
    default: return FretDotType::NORMAL;
    }
}

// A negative start means no barre; an end of -1 means the barre runs to the last string. Example:
// start 2, end -1 covers string 2 and every higher one.
bool fretBarreCovers(const FretItem::Barre& b, int string)
{
    return b.startString >= 0 && b.startString <= string && (b.endString == -1 || b.endString >= string);
}
}

// ---------------------------------------------------------------------------
// Names

const std::vector<FretItem::MarkerTypeNameItem> FretItem::markerTypeNameMap = {
    { FretMarkerType::CIRCLE, "circle" },
    { FretMarkerType::CROSS, "cross" },
    { FretMarkerType::NONE, "none" },
};

const std::vector<FretItem::DotTypeNameItem> FretItem::dotTypeNameMap = {
    { FretDotType::NORMAL, "normal" },
    { FretDotType::CROSS, "cross" },
    { FretDotType::SQUARE, "square" },
    { FretDotType::TRIANGLE, "triangle" },
};

Char FretItem::markerToChar(FretMarkerType t)
{
    switch (t) {
    case FretMarkerType::CIRCLE: return Char(u'O');
    case FretMarkerType::CROSS: return Char(u'X');
    case FretMarkerType::NONE: break;
    }
    // NONE gives an empty character.
    return Char();
}

String FretItem::markerTypeToName(FretMarkerType t)
{
    for (const MarkerTypeNameItem& i : markerTypeNameMap) {
        if (i.mtype == t) {
            return String::fromAscii(i.name);
        }
    }
    // An unknown value is reported and an empty name returned.
    ON_ASSERT_FAILED(!"Unrecognised FretMarkerType!") {}
    return String();
}

FretMarkerType FretItem::nameToMarkerType(const String& n)
{
    for (const MarkerTypeNameItem& i : markerTypeNameMap) {
        if (n == i.name) {
            return i.mtype;
        }
    }
    // Unknown names are logged and read as no marker; unknown dot names below read as a normal
    // dot.
    LOGW() << "Unrecognised marker name!";
    return FretMarkerType::NONE;
}

String FretItem::dotTypeToName(FretDotType t)
{
    for (const DotTypeNameItem& i : dotTypeNameMap) {
        if (i.dtype == t) {
            return String::fromAscii(i.name);
        }
    }
    ON_ASSERT_FAILED(!"Unrecognised FretDotType!") {}
    return String();
}

FretDotType FretItem::nameToDotType(const String& n)
{
    for (const DotTypeNameItem& i : dotTypeNameMap) {
        if (n == i.name) {
            return i.dtype;
        }
    }
    LOGW() << "Unrecognised dot name!";
    return FretDotType::NORMAL;
}

// ---------------------------------------------------------------------------
// Construction

FretDiagram::FretDiagram(Segment* parent)
    : EngravingItem(ElementType::FRET_DIAGRAM, parent, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
    // Defaults are set before the style bindings are initialised.
    initDefaultValues();
    initElementStyle(&fretStyle);
}

// Every member is copied except the chord symbol pointer; the chord symbol itself is copied below
// so that the copy owns its own.
FretDiagram::FretDiagram(const FretDiagram& other)
    : EngravingItem(other), m_strings(other.m_strings), m_frets(other.m_frets), m_fretOffset(other.m_fretOffset),
    m_maxFrets(other.m_maxFrets), m_showNut(other.m_showNut), m_orientation(other.m_orientation),
    m_barres(other.m_barres), m_dots(other.m_dots), m_markers(other.m_markers), m_userMag(other.m_userMag),
    m_showFingering(other.m_showFingering), m_fingering(other.m_fingering)
{
    if (other.m_harmony) {
        // add runs after the dots and markers are copied, so when the copied chord symbol has no
        // name the pattern lookup in add sees this diagram's content.
        add(new Harmony(*other.m_harmony));
    }
}

FretDiagram::~FretDiagram()
{
    // The diagram owns its chord symbol.
    delete m_harmony;
}

FretDiagram* FretDiagram::clone() const
{
    return new FretDiagram(*this);
}

EngravingItem* FretDiagram::linkedClone()
{
    FretDiagram* copy = clone();
    copy->setAutoplace(true);
    if (m_harmony) {
        // The plain clone's own copy of the chord symbol is deleted and replaced by a linked
        // clone, so the chord symbol is linked along with the diagram.
        delete copy->m_harmony;
        copy->m_harmony = nullptr;
        EngravingItem* h = m_harmony->linkedClone();
        copy->add(h);
    }
    // Inside a score the link is made through an undoable command; otherwise it is made directly.
    if (score()) {
        score()->undo(new Link(copy, this));
    } else {
        copy->linkTo(this);
    }
    return copy;
}

void FretDiagram::initDefaultValues()
{
    m_strings = 6;
    m_frets = 4;
    m_fretOffset = 0;
    m_maxFrets = 24;
    m_showNut = true;
    m_orientation = Orientation::VERTICAL;
    m_userMag = 1.0;
    m_showFingering = false;
    // One fingering entry per string, 0 meaning none.
    m_fingering.assign(static_cast<size_t>(m_strings), 0);
}

void FretDiagram::setFingering(std::vector<int> v)
{
    // Padded with zeros or cut to the string count: with 6 strings, {1, 2} becomes {1, 2, 0, 0, 0,
    // 0}.
    v.resize(static_cast<size_t>(m_strings), 0);
    m_fingering = std::move(v);
}

// ---------------------------------------------------------------------------
// Editing

void FretDiagram::setStrings(int n)
{
    // Zero, negative, over-limit and unchanged counts are ignored.
    if (n <= 0 || n > kMaxStrings || n == m_strings) {
        return;
    }
    // Content is shifted by the change so it keeps its place relative to the last string. Example:
    // 6 to 4 strings gives d = -2, strings 0 and 1 are dropped and 5 becomes 3; 4 to 6 moves
    // string 0 to 2 and leaves the new strings 0 and 1 empty.
    const int d = n - m_strings;
    DotMap dots;
    MarkerMap markers;
    for (int i = 0; i < m_strings; ++i) {
        if (i + d < 0) {
            continue;
        }
        const auto dit = m_dots.find(i);
        if (dit != m_dots.end()) {
            for (const FretItem::Dot& dot : dit->second) {
                // Dots and markers that do not exist are not carried over.
                if (dot.exists()) {
                    dots[i + d].push_back(dot);
                }
            }
        }
        const auto mit = m_markers.find(i);
        if (mit != m_markers.end() && mit->second.exists()) {
            markers[i + d] = mit->second;
        }
    }
    m_dots = std::move(dots);
    m_markers = std::move(markers);

    // Only barres on frets 1 to the current fret count are shifted; a fresh find per fret keeps
    // the loop valid after an erase.
    for (int fret = 1; fret <= m_frets; ++fret) {
        const auto bit = m_barres.find(fret);
        if (bit == m_barres.end() || bit->second.startString < 0) {
            continue;
        }
        FretItem::Barre& b = bit->second;
        // A barre whose shifted start is not above 0 is removed; otherwise its end moves by the
        // same amount unless it runs to the last string.
        if (b.startString + d <= 0) {
            m_barres.erase(bit);
            continue;
        }
        b.startString += d;
        if (b.endString != -1) {
            b.endString += d;
        }
    }
    m_strings = n;
    // Fingering grows with zeros or is cut from the end, without the shift applied above.
    m_fingering.resize(static_cast<size_t>(n), 0);
}

void FretDiagram::setFrets(int n)
{
    // Out-of-range counts are ignored; dots beyond a smaller count are kept.
    if (n < 1 || n > kMaxFrets) {
        return;
    }
    m_frets = n;
}

void FretDiagram::setDot(int string, int fret, bool add, FretDotType dtype)
{
    // Fret 0 clears every dot on the string, before the string range check.
    if (fret == 0) {
        removeDot(string, 0);
        return;
    }
    if (string < 0 || string >= m_strings) {
        return;
    }
    // Adding toggles: a dot already on that fret is removed instead, otherwise one is appended, so
    // a string may hold several dots.
    if (add) {
        const auto it = m_dots.find(string);
        if (it != m_dots.end()) {
            for (const FretItem::Dot& d : it->second) {
                if (d.fret == fret) {
                    removeDot(string, fret);
                    return;
                }
            }
        }
        m_dots[string].emplace_back(fret, dtype);
    } else {
        // Without add the string gets exactly this one dot and its marker is reset to none; init
        // uses this for one note per string.
        std::vector<FretItem::Dot>& list = m_dots[string];
        list.clear();
        list.emplace_back(fret, dtype);
        m_markers[string] = FretItem::Marker(FretMarkerType::NONE);
    }
}

void FretDiagram::removeDot(int s, int f)
{
    const auto it = m_dots.find(s);
    if (it == m_dots.end()) {
        return;
    }
    // A fret below 1 removes every dot on the string.
    if (f < 1) {
        m_dots.erase(it);
        return;
    }
    std::vector<FretItem::Dot> kept;
    for (const FretItem::Dot& d : it->second) {
        // Dots at fret 0 or below are dropped along with the matching one.
        if (d.fret > 0 && d.fret != f) {
            kept.push_back(d);
        }
    }
    // An emptied list is erased, so the map holds only strings with dots and isClear can test for
    // an empty map.
    if (kept.empty()) {
        m_dots.erase(it);
    } else {
        it->second = std::move(kept);
    }
}

void FretDiagram::setMarker(int string, FretMarkerType mtype)
{
    if (string < 0 || string >= m_strings) {
        return;
    }
    m_markers[string] = FretItem::Marker(mtype);
    // An open or muted marker takes the whole string: its dots and any barre covering it, on every
    // fret, are removed. A NONE marker is still stored as an entry.
    if (mtype != FretMarkerType::NONE) {
        removeDot(string, 0);
        removeBarres(string, 0);
    }
}

void FretDiagram::removeMarker(int s)
{
    m_markers.erase(s);
}

void FretDiagram::setBarre(int startString, int endString, int fret)
{
    // A start of -1 removes the barre on that fret; an end of -1 runs it to the last string. Any
    // barre already on the fret is replaced.
    if (startString == -1) {
        removeBarre(fret);
        return;
    }
    if (startString < 0 || endString < -1 || startString >= m_strings || endString >= m_strings) {
        return;
    }
    m_barres[fret] = FretItem::Barre(startString, endString);
}

void FretDiagram::setBarre(int string, int fret, bool /*add*/)
{
    // The add flag is not used. A first call starts an open-ended barre; a later call on a higher
    // string closes it there; any other call on an existing barre removes it along with the dots
    // and markers it spans.
    const FretItem::Barre b = barre(fret);
    if (b.exists()) {
        if (b.startString < string && b.endString == -1) {
            m_barres[fret].endString = string;
        } else {
            removeDotsMarkers(b.startString, b.endString, fret);
            removeBarre(fret);
        }
        return;
    }
    // Calls on the last string or beyond start nothing.
    if (string >= m_strings - 1) {
        return;
    }
    m_barres[fret] = FretItem::Barre(string, -1);
    // Dots on this fret and markers from the start string to the last string give way to the new
    // barre.
    removeDotsMarkers(string, -1, fret);
}

void FretDiagram::removeBarre(int f)
{
    m_barres.erase(f);
}

void FretDiagram::removeBarres(int string, int fret)
{
    for (auto it = m_barres.begin(); it != m_barres.end();) {
        // A fret below 1 matches barres on every fret.
        if (fretBarreCovers(it->second, string) && (fret < 1 || it->first == fret)) {
            it = m_barres.erase(it);
        } else {
            ++it;
        }
    }
}

void FretDiagram::removeDotsMarkers(int ss, int es, int fret)
{
    if (ss == -1) {
        return;
    }
    // An end of -1 means the last string; an empty range does nothing.
    const int end = es == -1 ? m_strings - 1 : es;
    if (end < ss) {
        return;
    }
    for (int s = ss; s <= end; ++s) {
        removeDot(s, fret);
        const auto it = m_markers.find(s);
        if (it != m_markers.end() && it->second.exists()) {
            m_markers.erase(it);
        }
    }
}

void FretDiagram::addDotForDotStyleBarre(int string, int fret)
{
    const auto it = m_dots.find(string);
    // Only a string with no dots gets one; an existing dot is left as it is.
    if (it != m_dots.end() && !it->second.empty()) {
        return;
    }
    m_dots[string].emplace_back(fret, FretDotType::NORMAL, true);
}

void FretDiagram::removeDotForDotStyleBarre(int string, int fret)
{
    removeDot(string, fret);
}

void FretDiagram::clear()
{
    // Strings, frets and fingering are kept; only content and the offset are reset.
    m_barres.clear();
    m_dots.clear();
    m_markers.clear();
    m_fretOffset = 0;
}

void FretDiagram::init(StringData* stringData, Chord* chord)
{
    // Without string data the diagram gets 6 strings and m_maxFrets 6, and its content is left
    // untouched.
    if (!stringData) {
        setStrings(6);
        m_maxFrets = 6;
        return;
    }
    setStrings(static_cast<int>(stringData->strings()));
    for (int s = 0; s < m_strings; ++s) {
        // Every string starts muted; a note found on a fret other than 0 replaces the cross with
        // its dot.
        setMarker(s, FretMarkerType::CROSS);
    }
    if (chord) {
        const Staff* staff = nullptr;
        // The staff is taken from the chord's track so convertPitch can use it; with no score or
        // track it stays null.
        if (chord->score() && chord->track() != nidx) {
            staff = chord->score()->staff(chord->track() / kVoices);
        }
        for (const Note* note : chord->notes()) {
            int string = 0;
            int fret = 0;
            if (stringData->convertPitch(note->pitch(), staff, &string, &fret)) {
                setDot(string, fret, false, FretDotType::NORMAL);
            }
        }
    }
    setFrets(stringData->frets());
}

// ---------------------------------------------------------------------------
// Queries

std::vector<FretItem::Dot> FretDiagram::dot(int s, int f) const
{
    // Fret 0 returns every dot on the string. When nothing matches, the result is a single dot at
    // fret 0 rather than an empty list, so callers check the dot rather than the size.
    const auto it = m_dots.find(s);
    if (it != m_dots.end()) {
        if (f == 0) {
            return it->second;
        }
        for (const FretItem::Dot& d : it->second) {
            if (d.fret == f) {
                return { d };
            }
        }
    }
    return { FretItem::Dot(0) };
}

FretItem::Marker FretDiagram::marker(int s) const
{
    const auto it = m_markers.find(s);
    // Absent entries give default-constructed values, as in barre below.
    return it == m_markers.end() ? FretItem::Marker() : it->second;
}

FretItem::Barre FretDiagram::barre(int fret) const
{
    const auto it = m_barres.find(fret);
    return it == m_barres.end() ? FretItem::Barre() : it->second;
}

bool FretDiagram::isClear() const
{
    return m_barres.empty() && m_dots.empty() && m_markers.empty();
}

Segment* FretDiagram::segment() const
{
    // Null when the parent is not a segment, as in a fret box.
    EngravingObject* p = explicitParent();
    return p && p->isSegment() ? static_cast<Segment*>(p) : nullptr;
}

bool FretDiagram::allowTimeAnchor() const
{
    return segment() != nullptr;
}

bool FretDiagram::isInFretBox() const
{
    const EngravingObject* p = explicitParent();
    return p && p->isFBox();
}

int FretDiagram::numPos() const
{
    // Read from the style directly, not from the item's own FRET_NUM_POS property.
    return style().value(Sid::fretNumPos).toInt();
}

double FretDiagram::mainWidth() const
{
    // Needs layout data and gives 0 before layout. Vertical width spans strings minus one gaps, so
    // 6 strings 1.5 apart give 7.5; horizontal width spans one gap per fret.
    const LayoutData* ld = ldata();
    if (!ld) {
        return 0.0;
    }
    switch (m_orientation) {
    case Orientation::VERTICAL: return ld->stringDist * (m_strings - 1);
    case Orientation::HORIZONTAL: return ld->fretDist * m_frets;
    }
    return 0.0;
}

namespace {
draw::Font fretFont(const FretDiagram* fd, Sid face, Sid size, Sid fontStyle)
{
    const MStyle& st = fd->style();
    draw::Font f(draw::Font::FontFamily(st.value(face).value<String>()), draw::Font::Type::Text);
    // Size is scaled by the diagram's own magnification.
    f.setPointSizeF(st.value(size).toReal() * fd->userMag());
    // Style bits: 1 bold, 2 italic, 4 underline, 8 strike; 3 gives bold italic.
    const int bits = st.value(fontStyle).toInt();
    f.setBold(bits & 1);
    f.setItalic(bits & 2);
    f.setUnderline(bits & 4);
    f.setStrike(bits & 8);
    return f;
}
}

draw::Font FretDiagram::fretNumFont() const
{
    return fretFont(this, Sid::fretDiagramFretNumberFontFace, Sid::fretDiagramFretNumberFontSize,
                    Sid::fretDiagramFretNumberFontStyle);
}

draw::Font FretDiagram::fingeringFont() const
{
    return fretFont(this, Sid::fretDiagramFingeringFontFace, Sid::fretDiagramFingeringFontSize,
                    Sid::fretDiagramFingeringFontStyle);
}

// ---------------------------------------------------------------------------
// Chord symbol

String FretDiagram::harmonyPlainText() const
{
    return m_harmony ? m_harmony->plainText() : String();
}

String FretDiagram::harmonyDisplayText() const
{
    return m_harmony ? m_harmony->displayText() : String();
}

void FretDiagram::add(EngravingItem* e)
{
    e->setParent(this);
    // Only a chord symbol is stored; any other item is logged.
    if (e->type() != ElementType::HARMONY) {
        LOGW("FretDiagram: cannot add <%s>\n", TConv::toXml(e->type()).ascii());
        return;
    }
    m_harmony = static_cast<Harmony*>(e);
    m_harmony->setTrack(track());
    // A chord symbol without a name takes the first name stored for this diagram's pattern,
    // loading the tables when the pattern table is empty.
    if (m_harmony->harmonyName().empty()) {
        if (fretTables().byPattern.empty()) {
            loadTablesOnce();
        }
        const String pattern = patternFromDiagram();
        if (!pattern.empty()) {
            const auto it = fretTables().byPattern.find(pattern);
            if (it != fretTables().byPattern.end() && !it->second.empty()) {
                m_harmony->setHarmony(it->second.front());
            }
        }
    }
    // Offset goes back to its default and alignment is fixed to centred on the baseline, marked
    // unstyled so style changes leave it alone.
    m_harmony->resetProperty(Pid::OFFSET);
    m_harmony->setProperty(Pid::ALIGN, Align { AlignH::HCENTER, AlignV::BASELINE });
    m_harmony->setPropertyFlags(Pid::ALIGN, PropertyFlags::UNSTYLED);
    e->added();
}

void FretDiagram::remove(EngravingItem* e)
{
    // The chord symbol is detached but not deleted here.
    if (e == m_harmony) {
        m_harmony = nullptr;
        e->removed();
    } else {
        LOGW("FretDiagram: cannot remove <%s>\n", TConv::toXml(e->type()).ascii());
    }
}

void FretDiagram::setHarmony(const String& harmonyText)
{
    if (!m_harmony) {
        // A new chord symbol is created on the root item's dummy segment, or with no segment when
        // there is no score or root item; add then reparents it to this diagram.
        Segment* dummySeg = score() && score()->rootItem() ? score()->rootItem()->dummy()->segment() : nullptr;
        add(Factory::createHarmony(dummySeg));
    }
    m_harmony->setHarmony(harmonyText);
    // The stored text becomes the name the chord symbol parsed from the given text.
    m_harmony->setXmlText(m_harmony->harmonyName());
    requestLayout();
}

void FretDiagram::setTrack(track_idx_t val)
{
    // The chord symbol follows the diagram's track.
    EngravingItem::setTrack(val);
    if (m_harmony) {
        m_harmony->setTrack(val);
    }
}

void FretDiagram::setVisible(bool f)
{
    EngravingItem::setVisible(f);
    // Only a styled offset is reset; a user-set offset is kept.
    if (m_harmony && m_harmony->isStyled(Pid::OFFSET)) {
        m_harmony->resetProperty(Pid::OFFSET);
    }
}

void FretDiagram::scanElements(std::function<void(EngravingItem*)> func)
{
    func(this);
    // In palette scores only the diagram itself is visited.
    if (m_harmony && !(score() && score()->isPaletteScore())) {
        func(m_harmony);
    }
}

void FretDiagram::requestLayout()
{
    if (!explicitParent() || !score()) {
        return;
    }
    // Without a track every staff at the tick is laid out; a score with no staves gives staff 0.
    if (track() == nidx) {
        score()->setLayout(tick(), tick(), 0, score()->nstaves() ? score()->nstaves() - 1 : 0, this);
    } else {
        score()->setLayout(tick(), track() / kVoices, this);
    }
}

// ---------------------------------------------------------------------------
// Undoable edits

namespace {
template<typename Make>
void fretUndoOnLinked(FretDiagram* fd, Make make)
{
    // An unlinked diagram acts on itself alone; linked objects that are not fret diagrams or have
    // no score are skipped, and each command goes on the undo stack of its own item's score.
    EngravingObjectList linked = fd->linkList();
    if (linked.empty()) {
        linked.push_back(fd);
    }
    for (EngravingObject* obj : linked) {
        if (obj->type() != ElementType::FRET_DIAGRAM || !obj->score()) {
            continue;
        }
        FretDiagram* item = static_cast<FretDiagram*>(obj);
        item->score()->undo(make(item));
    }
}
}

void FretDiagram::undoSetFretDot(int string, int fret, bool add, FretDotType dtype)
{
    // A command is built per diagram with the same arguments, so each linked copy gets the same
    // edit.
    fretUndoOnLinked(this, [&](FretDiagram* fd) { return new FretDot(fd, string, fret, add, dtype); });
}

void FretDiagram::undoSetFretMarker(int string, FretMarkerType marker)
{
    fretUndoOnLinked(this, [&](FretDiagram* fd) { return new FretMarker(fd, string, marker); });
}

void FretDiagram::undoSetFretBarre(int string, int fret, bool add)
{
    fretUndoOnLinked(this, [&](FretDiagram* fd) { return new FretBarre(fd, string, fret, add); });
}

void FretDiagram::undoFretClear()
{
    fretUndoOnLinked(this, [&](FretDiagram* fd) { return new FretClear(fd); });
}

// ---------------------------------------------------------------------------
// Drag and drop

orva::RectF FretDiagram::drag(EditData& ed)
{
    const orva::RectF r = EngravingItem::drag(ed);
    // Anchors move with the diagram after the base class has applied the drag.
    MoveElementAnchors::moveElementAnchorsOnDrag(this, ed);
    return r;
}

bool FretDiagram::acceptDrop(EditData& data) const
{
    return data.dropElement && data.dropElement->type() == ElementType::HARMONY;
}

EngravingItem* FretDiagram::drop(EditData& data)
{
    EngravingItem* e = data.dropElement;
    if (e && e->type() == ElementType::HARMONY) {
        // A dropped chord symbol is added to the diagram's own parent, not to the diagram, through
        // an undoable add; any other dropped item is deleted.
        e->setParent(explicitParent());
        e->setTrack(track());
        score()->undoAddElement(e, true, false, nullptr);
        return e;
    }
    if (e) {
        LOGW("FretDiagram: cannot drop <%s>\n", TConv::toXml(e->type()).ascii());
        delete e;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Accessibility

String FretDiagram::accessibleInfo() const
{
    const String chordName = m_harmony
                             ? mtrc("engraving", "with chord symbol %1").arg(m_harmony->harmonyName())
                             : mtrc("engraving", "without chord symbol");
    return String(u"%1 %2").arg(translatedTypeUserName(), chordName);
}

String FretDiagram::screenReaderInfo() const
{
    String detailedInfo;
    // Strings are numbered from 1 and only those with a marker or dots are described; dot frets
    // include the offset, so they read as actual fret numbers.
    for (int i = 0; i < m_strings; ++i) {
        const String stringIdent = mtrc("engraving", "string %1").arg(i + 1);
        String markerName;
        switch (marker(i).mtype) {
        case FretMarkerType::CIRCLE: markerName = mtrc("engraving", "circle marker");
            break;
        case FretMarkerType::CROSS: markerName = mtrc("engraving", "cross marker");
            break;
        case FretMarkerType::NONE: break;
        }
        std::vector<int> fretsWithDots;
        const auto it = m_dots.find(i);
        if (it != m_dots.end()) {
            for (const FretItem::Dot& d : it->second) {
                if (d.fret > 0) {
                    fretsWithDots.push_back(d.fret + m_fretOffset);
                }
            }
        }
        if (fretsWithDots.empty() && markerName.empty()) {
            continue;
        }
        String fretInfo;
        const size_t n = fretsWithDots.size();
        if (n == 1) {
            fretInfo = String::number(fretsWithDots.front());
        } else {
            // Several frets join as "1 3 and 5": each number is appended after a blank, the last
            // one with "and".
            for (size_t k = 0; k < n; ++k) {
                const String num = String::number(fretsWithDots[k]);
                fretInfo = k + 1 < n ? String(u"%1 %2").arg(fretInfo, num)
                           : mtrc("engraving", "%1 and %2").arg(fretInfo, num);
            }
        }
        // The plural form follows the dot count, which is 0 for a string with only a marker.
        const String dotsInfo = mtrc("engraving", "%n dot(s) on fret(s) %1", "", static_cast<int>(n)).arg(fretInfo);
        detailedInfo = String(u"%1 %2 %3 %4").arg(detailedInfo, stringIdent, markerName, dotsInfo);
    }

    String barreInfo;
    for (const auto& [fret, b] : m_barres) {
        if (!b.exists()) {
            continue;
        }
        const String fretInfo = mtrc("engraving", "fret %1").arg(fret);
        String newBarreInfo;
        // A barre from the first string to the last, open-ended or explicit, is described as full;
        // any other as partial, with its 1-based start and, when set, its end.
        if (b.startString == 0 && (b.endString == -1 || b.endString == m_strings - 1)) {
            newBarreInfo = mtrc("engraving", "barré %1").arg(fretInfo);
        } else {
            const String startPart = mtrc("engraving", "beginning string %1").arg(b.startString + 1);
            const String endPart = b.endString != -1 ? mtrc("engraving", "and ending string %1").arg(b.endString + 1)
                                   : String();
            newBarreInfo = mtrc("engraving", "partial barré %1 %2 %3").arg(fretInfo, startPart, endPart);
        }
        barreInfo = String(u"%1 %2").arg(barreInfo, newBarreInfo);
    }

    detailedInfo = String(u"%1 %2").arg(detailedInfo, barreInfo);
    // Only blanks means no string or barre was described.
    if (detailedInfo.trimmed().empty()) {
        detailedInfo = mtrc("engraving", "no content");
    }
    const String chordName = m_harmony
                             ? mtrc("engraving", "with chord symbol %1").arg(m_harmony->generateScreenReaderInfo())
                             : mtrc("engraving", "without chord symbol");
    const String basicInfo = String(u"%1 %2").arg(translatedTypeUserName(), chordName);
    const String generalInfo = mtrc("engraving", "%n string(s) total", "", m_strings);
    return String(u"%1 %2 %3").arg(basicInfo, generalInfo, detailedInfo);
}

// ---------------------------------------------------------------------------
// Properties

PropertyValue FretDiagram::getProperty(Pid propertyId) const
{
    switch (propertyId) {
    case Pid::MAG: return m_userMag;
    case Pid::STRINGS: return m_strings;
    case Pid::FRETS: return m_frets;
    case Pid::SHOW_NUT: return m_showNut;
    case Pid::FRET_OFFSET: return m_fretOffset;
    case Pid::ORIENTATION: return m_orientation;
    case Pid::FRET_SHOW_FINGERING: return m_showFingering;
    case Pid::FRET_FINGERING: return m_fingering;
    default:
        return EngravingItem::getProperty(propertyId);
    }
}

bool FretDiagram::setProperty(Pid propertyId, const PropertyValue& v)
{
    switch (propertyId) {
    case Pid::MAG:
        m_userMag = v.toReal();
        break;
    case Pid::STRINGS:
        // Strings and frets go through their setters, so an invalid value is ignored silently yet
        // still returns true and requests layout.
        setStrings(v.toInt());
        break;
    case Pid::FRETS:
        setFrets(v.toInt());
        break;
    case Pid::SHOW_NUT:
        m_showNut = v.value<bool>();
        break;
    case Pid::FRET_OFFSET:
        m_fretOffset = v.toInt();
        break;
    case Pid::ORIENTATION:
        m_orientation = v.value<Orientation>();
        break;
    case Pid::FRET_SHOW_FINGERING:
        m_showFingering = v.value<bool>();
        break;
    case Pid::FRET_FINGERING:
        setFingering(v.value<std::vector<int> >());
        break;
    case Pid::EXCLUDE_VERTICAL_ALIGN: {
        // Also applied to the chord symbol when its value differs, and returned without the layout
        // request below.
        const bool ok = EngravingItem::setProperty(propertyId, v);
        if (m_harmony && m_harmony->getProperty(propertyId) != v) {
            m_harmony->setProperty(propertyId, v);
        }
        return ok;
    }
    default:
        return EngravingItem::setProperty(propertyId, v);
    }
    requestLayout();
    return true;
}

PropertyValue FretDiagram::propertyDefault(Pid pid) const
{
    switch (pid) {
    case Pid::FRET_OFFSET:
        return 0;
    case Pid::FRET_FINGERING:
        // The default fingering has one 0 per current string.
        return std::vector<int>(static_cast<size_t>(m_strings), 0);
    default:
        break;
    }
    // Styled properties default to the style value bound in fretStyle.
    for (const StyledProperty& p : fretStyle) {
        if (p.pid == pid) {
            return styleValue(pid, p.sid);
        }
    }
    return EngravingItem::propertyDefault(pid);
}

// ---------------------------------------------------------------------------
// Patterns

String FretDiagram::patternFromDiagram() const
{
    // Builds one token per string, then one ";B" part per barre. Markers win over dots; dots carry
    // the offset and a shape letter, and dots flagged fingerBarre are left out. Example: a muted
    // first string, a normal dot at fret 3 on the second, four empty strings and a barre at fret 1
    // from string 0 to the end, with no offset, give "X[3-O]----;B1[0-5]".
    String pattern;
    for (int s = 0; s < m_strings; ++s) {
        const FretMarkerType m = marker(s).mtype;
        if (m == FretMarkerType::CIRCLE) {
            pattern += u"O";
            continue;
        }
        if (m == FretMarkerType::CROSS) {
            pattern += u"X";
            continue;
        }
        String dots;
        const auto it = m_dots.find(s);
        if (it != m_dots.end()) {
            for (const FretItem::Dot& d : it->second) {
                if (d.fingerBarre) {
                    continue;
                }
                if (!dots.empty()) {
                    dots += u",";
                }
                // Dots are written in stored order, so the same dots added in another order give
                // another string, which then no longer equals a table pattern.
                dots += String::number(d.fret + m_fretOffset) + String(u"-") + String(Char(fretDotLetter(d.dtype)));
            }
        }
        pattern += dots.empty() ? String(u"-") : String(u"[") + dots + String(u"]");
    }
    String barres;
    for (const auto& [fret, b] : m_barres) {
        if (b.startString < 0) {
            continue;
        }
        // An open-ended barre is written with the last string as its end.
        const int end = b.endString == -1 ? m_strings - 1 : b.endString;
        barres += String(u";B") + String::number(fret + m_fretOffset) + String(u"[") + String::number(b.startString)
                  + String(u"-") + String::number(end) + String(u"]");
    }
    return pattern + barres;
}

// Reads the string patternFromDiagram writes. The first ';' part is cut into tokens, a bracketed
// group being one token and any other character one token, and the token count becomes the string
// count; later parts beginning with 'B' are barres.
void FretDiagram::applyDiagramPattern(FretDiagram* diagram, const String& pattern)
{
    if (!diagram) {
        return;
    }
    diagram->clear();
    const StringList parts = pattern.split(u';');
    const String strPart = parts.empty() ? String() : parts.front();

    StringList tokens;
    for (size_t i = 0; i < strPart.size();) {
        if (strPart.at(i) == u'[') {
            const size_t close = strPart.indexOf(u']', i);
            // An unclosed '[' becomes a one-character token.
            if (close != nidx) {
                tokens.push_back(strPart.mid(i, close - i + 1));
                i = close + 1;
                continue;
            }
        }
        tokens.push_back(strPart.mid(i, 1));
        ++i;
    }
    if (!tokens.empty()) {
        diagram->setStrings(static_cast<int>(tokens.size()));
    }
    // The fret count is always 4, and strings and frets are marked unstyled so the style does not
    // override them.
    diagram->setFrets(4);
    diagram->setPropertyFlags(Pid::STRINGS, PropertyFlags::UNSTYLED);
    diagram->setPropertyFlags(Pid::FRETS, PropertyFlags::UNSTYLED);

    struct PatternDot {
        int string;
        int fret;
        FretDotType type;
    };
    std::vector<PatternDot> dots;
    int offset = 0;
    for (size_t j = 0; j < tokens.size(); ++j) {
        const String& t = tokens[j];
        if (t.size() < 2 || t.at(0) != u'[') {
            continue;
        }
        for (const String& dotText : t.mid(1, t.size() - 2).split(u',')) {
            const size_t dash = dotText.indexOf(u'-');
            // A dot text starting with '-' has no fret and is skipped. Without a dash the whole
            // text is the fret and its first character the letter, so "5" is fret 5 with a normal
            // dot.
            if (dash == 0) {
                continue;
            }
            const int fret = fretToInt(dash == nidx ? dotText : dotText.left(dash));
            const char16_t letter = dash == nidx ? (dotText.empty() ? u'O' : dotText.at(0).unicode())
                                    : (dash + 1 < dotText.size() ? dotText.at(dash + 1).unicode() : u'O');
            dots.push_back({ static_cast<int>(j), fret, fretDotFromLetter(letter) });
            // The offset keeps the highest fret on row 3 of the window: frets 5 and 7 give offset
            // 4, so the dots land on rows 1 and 3.
            if (fret > 3) {
                offset = std::max(offset, fret - 3);
            }
        }
    }
    for (size_t j = 0; j < tokens.size(); ++j) {
        if (tokens[j] == u"X") {
            diagram->setMarker(static_cast<int>(j), FretMarkerType::CROSS);
        } else if (tokens[j] == u"O") {
            diagram->setMarker(static_cast<int>(j), FretMarkerType::CIRCLE);
        }
    }
    for (const PatternDot& d : dots) {
        diagram->setDot(d.string, d.fret - offset, true, d.type);
    }
    for (size_t k = 1; k < parts.size(); ++k) {
        const String& part = parts[k];
        if (!part.startsWith(u'B')) {
            continue;
        }
        const size_t open = part.indexOf(u'[');
        // The '[' must follow at least one fret character after the 'B'; a missing ']' takes the
        // rest of the part.
        if (open == nidx || open < 2) {
            continue;
        }
        size_t close = part.indexOf(u']', open);
        if (close == nidx) {
            close = part.size();
        }
        const int fret = fretToInt(part.mid(1, open - 1));
        if (fret < 1) {
            continue;
        }
        const String range = part.mid(open + 1, close - open - 1);
        const size_t dash = range.indexOf(u'-');
        if (dash == 0) {
            continue;
        }
        const int start = fretToInt(dash == nidx ? range : range.left(dash));
        const int end = fretToInt(dash == nidx ? range : range.mid(dash + 1));
        // The range must be ordered and within the string count; the fret is shifted by the same
        // offset as the dots.
        if (start >= 0 && end >= start && end < static_cast<int>(tokens.size())) {
            diagram->setBarre(start, end, fret - offset);
        }
    }
    // clear already set the offset to 0, so only a positive offset needs storing.
    if (offset > 0) {
        diagram->setFretOffset(offset);
    }
}

void FretDiagram::loadTablesOnce() const
{
    FretTables& t = fretTables();
    // Marked as tried before reading, so a missing or unreadable file is not read again.
    if (t.loadTried) {
        return;
    }
    t.loadTried = true;
    readHarmonyToDiagramFile(String::fromAscii(kHarmonyToDiagramFile));
}

void FretDiagram::readHarmonyToDiagramFile(const String& path) const
{
    ByteArray data;
    const Ret ret = io::File::readFile(io::path_t(path), data);
    // On a read error the tables stay as they were.
    if (!ret.success()) {
        LOGE() << "Cannot read fret diagram data " << path << ": " << ret.text();
        return;
    }
    XmlReader reader(data);
    const std::unordered_map<String, compat::HarmonyToDiagramReader::FretDiagramInfo> infos
        = compat::HarmonyToDiagramReader::read(reader);
    // Keys are built with standard spelling and the chord list of the diagram that triggers the
    // load, and the tables serve every score afterwards.
    const ChordList* cl = score() ? score()->chordList() : nullptr;
    FretTables& t = fretTables();
    for (const auto& [name, info] : infos) {
        const HarmonyMapKey key = createHarmonyMapKey(name, NoteSpellingType::STANDARD, cl);
        // Each name is appended to both tables; one pattern may list several names.
        t.byHarmony[key].push_back(DiagramInfo { name, info.diagramXml, info.pattern });
        t.byPattern[info.pattern].push_back(name);
    }
}

HarmonyMapKey createHarmonyMapKey(const String& harmonyName, NoteSpellingType spelling, const ChordList* chordList)
{
    NoteCaseType noteCase = NoteCaseType::AUTO;
    size_t idx = 0;
    const int root = convertNote(harmonyName, spelling, noteCase, idx);
    String chordText;
    // -9 stands for no bass note in the key.
    int bass = -9;
    // The last '/' splits off the bass. When the text after it is not a valid note, it stays in
    // the chord text with its slash and no bass is recorded.
    const size_t slash = harmonyName.lastIndexOf(u'/');
    if (slash == nidx) {
        chordText = harmonyName.mid(idx);
    } else {
        const String bassText = harmonyName.mid(slash + 1).simplified();
        // When the root spelling reaches past the slash, the chord text is empty.
        chordText = idx <= slash ? harmonyName.mid(idx, slash - idx).simplified() : String();
        NoteCaseType bassCase = NoteCaseType::AUTO;
        size_t bassIdx = 0;
        bass = convertNote(bassText, spelling, bassCase, bassIdx);
        if (!tpcIsValid(bass)) {
            chordText += String(u"/") + bassText;
            bass = -9;
        }
    }
    ParsedChord pc;
    // A parse failure is logged, and the key is still built from whatever the parser kept.
    if (!pc.parse(chordText, chordList, false, false)) {
        LOGE() << "Error parse " << harmonyName.toStdString();
    }
    return HarmonyMapKey { pc.keys(), root, bass };
}

std::vector<DiagramInfo> FretDiagram::patternsFromHarmony(const String& harmonyName)
{
    if (fretTables().byHarmony.empty()) {
        loadTablesOnce();
    }
    // Lookups use the score's chord-symbol spelling, while the table keys were built with standard
    // spelling.
    const NoteSpellingType spelling = style().value(Sid::chordSymbolSpelling).value<NoteSpellingType>();
    const HarmonyMapKey key = createHarmonyMapKey(harmonyName, spelling, score() ? score()->chordList() : nullptr);
    const auto it = fretTables().byHarmony.find(key);
    // An unknown chord gives an empty list.
    return it == fretTables().byHarmony.end() ? std::vector<DiagramInfo>() : it->second;
}

StringList FretDiagram::harmoniesFromPattern(const String& pattern) const
{
    if (fretTables().byPattern.empty()) {
        loadTablesOnce();
    }
    const auto it = fretTables().byPattern.find(pattern);
    return it == fretTables().byPattern.end() ? StringList() : it->second;
}

void FretDiagram::updateDiagram(const String& harmonyName)
{
    const std::vector<DiagramInfo> infos = patternsFromHarmony(harmonyName);
    if (infos.empty()) {
        return;
    }
    const DiagramInfo* chosen = &infos.front();
    // Of several stored diagrams the shortest name wins, ties broken alphabetically: "C" before
    // "Cmaj", "C7" before "C9".
    for (const DiagramInfo& i : infos) {
        if (i.harmonyName.size() < chosen->harmonyName.size()
            || (i.harmonyName.size() == chosen->harmonyName.size() && i.harmonyName < chosen->harmonyName)) {
            chosen = &i;
        }
    }
    // Without stored XML the diagram is left unchanged.
    if (chosen->diagramXml.empty()) {
        return;
    }
    clear();
    // The stored XML holds only the element's body, so it is wrapped in a FretDiagram element
    // before being read into this diagram.
    const ByteArray body = (String(u"<FretDiagram>") + chosen->diagramXml + String(u"</FretDiagram>")).toUtf8();
    XmlReader reader(body);
    if (reader.readNextStartElement()) {
        read460::TRead::read(this, reader);
    }
    requestLayout();
}

bool FretDiagram::isCustom(const String& harmonyNameForCompare) const
{
    // With no name to compare, the diagram is never custom.
    if (harmonyNameForCompare.empty()) {
        return false;
    }
    // A customised string count, fret count, nut or fingering display makes it custom at once.
    for (Pid pid : { Pid::STRINGS, Pid::FRETS, Pid::SHOW_NUT, Pid::FRET_SHOW_FINGERING }) {
        if (custom(pid)) {
            return true;
        }
    }
    if (fretTables().byHarmony.empty()) {
        loadTablesOnce();
    }
    const NoteSpellingType spelling = style().value(Sid::chordSymbolSpelling).value<NoteSpellingType>();
    const HarmonyMapKey key = createHarmonyMapKey(harmonyNameForCompare, spelling,
                                                  score() ? score()->chordList() : nullptr);
    const auto it = fretTables().byHarmony.find(key);
    // A chord with no stored diagram counts as custom.
    if (it == fretTables().byHarmony.end() || it->second.empty()) {
        return true;
    }
    const String pattern = patternFromDiagram();
    // Standard only when the current pattern equals one stored for that chord exactly.
    for (const DiagramInfo& i : it->second) {
        if (i.pattern == pattern) {
            return false;
        }
    }
    return true;
}

FretDiagram* FretDiagram::makeFromHarmonyOrFretDiagram(const EngravingItem* item)
{
    // Returns a new object not yet in any score; the caller owns it.
    if (!item) {
        return nullptr;
    }
    Score* score = item->score();
    Segment* dummySeg = score && score->rootItem() ? score->rootItem()->dummy()->segment() : nullptr;
    if (item->type() == ElementType::HARMONY) {
        const Harmony* h = static_cast<const Harmony*>(item);
        // A chord symbol inside a diagram copies the whole diagram.
        if (const EngravingObject* p = h->explicitParent(); p && p->type() == ElementType::FRET_DIAGRAM) {
            return new FretDiagram(*static_cast<const FretDiagram*>(p));
        }
        Harmony* copy = new Harmony(*h);
        FretDiagram* fd = Factory::createFretDiagram(dummySeg, true);
        // The diagram is filled from the tables before the chord symbol is added, and the copy
        // keeps its name, so add does no pattern lookup.
        fd->updateDiagram(copy->plainText());
        fd->add(copy);
        return fd;
    }
    if (item->type() == ElementType::FRET_DIAGRAM) {
        FretDiagram* copy = new FretDiagram(*static_cast<const FretDiagram*>(item));
        // The copy drops its offset and gains an empty chord symbol if it had none.
        copy->setOffset(PointF());
        if (!copy->harmony()) {
            copy->add(Factory::createHarmony(dummySeg, true));
        }
        return copy;
    }
    // Other item types give null.
    return nullptr;
}
}
