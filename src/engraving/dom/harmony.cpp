/*
 * Models a chord symbol written as standard letter names, Nashville numbers or Roman numerals,
 * which may hold several '|'-separated chords. Each chord is kept as a HarmonyInfo with root and
 * bass pitch classes, a text name, a lazily cached parse and an id into the score's chord list.
 * Text enters through setHarmony or parseHarmony, which rebuild the HarmonyInfo list through
 * parseSingleHarmony and look up or generate chord-list descriptions; harmonyName turns the infos
 * back into canonical text that is stored as markup. Editing runs startEdit (plain markup), then
 * edit (a syntax-only reparse that flags misspelling), then endEdit (symbol normalization, reparse
 * and transposition of linked copies). TextSegment measures laid-out text runs and picks a
 * fallback font, while navigation and getRealizedHarmony serve playback.
 */
#include "harmony.h"

#include "global/log.h"
#include "global/modularity/ioc.h"
#include "global/translation.h"

#include "draw/types/fontmetrics.h"

#include "engraving/editing/transpose/transpose.h"
#include "engraving/iengravingconfiguration.h"
#include "engraving/rendering/iscorerenderer.h"
#include "engraving/rendering/paintoptions.h"
#include "engraving/style/style.h"
#include "engraving/types/typesconv.h"

#include "chordlist.h"
#include "editdata.h"
#include "fretdiagram.h"
#include "instrument.h"
#include "masterscore.h"
#include "measure.h"
#include "parenthesis.h"
#include "part.h"
#include "pitchspelling.h"
#include "repeatlist.h"
#include "score.h"
#include "segment.h"
#include "staff.h"

using namespace orva;

namespace tes::engraving {
namespace {
// These are the style-bound properties. propertyDefault looks any pid up in this table before
// falling back to TextBase.
const ElementStyle harmonyStyle {
    { Sid::harmonyPlacement, Pid::PLACEMENT },
    { Sid::minHarmonyDistance, Pid::MIN_DISTANCE },
    { Sid::chordBassNoteScale, Pid::HARMONY_BASS_SCALE },
    { Sid::harmonyVoiceLiteral, Pid::HARMONY_VOICE_LITERAL },
    { Sid::harmonyVoicing, Pid::HARMONY_VOICING },
    { Sid::harmonyDuration, Pid::HARMONY_DURATION },
};

// Key and modifier codes compared against EditData::key and EditData::modifiers in isEditAllowed
// and edit.
constexpr int kHarmonyKeySpace = 0x20;
constexpr int kHarmonyKeyColon = 0x3A;
constexpr int kHarmonyKeySemicolon = 0x3B;
constexpr int kHarmonyKeyTab = 0x01000001;
constexpr int kHarmonyKeyLeft = 0x01000012;
constexpr int kHarmonyKeyRight = 0x01000014;
constexpr int kHarmonyKeyReturn = 0x01000004;
constexpr int kHarmonyKeyEnter = 0x01000005;
constexpr int kHarmonyModAlt = 0x08000000;
constexpr int kHarmonyModControl = 0x04000000;

// Returns null without a score; otherwise the renderer is resolved from the score's own IoC
// context.
std::shared_ptr<rendering::IScoreRenderer> harmonyRenderer(const Score* s)
{
    if (!s) {
        return nullptr;
    }
    const ivra::modularity::InjectBase<rendering::IScoreRenderer> renderer(s->iocContext());
    return renderer.get();
}

// A chord symbol attached to a fret diagram on the track is preferred over a free-standing one in
// the same segment. The same track is passed as both bounds, so only that track is searched.
Harmony* harmonyOnTrack(Segment* seg, track_idx_t track)
{
    if (EngravingItem* fd = seg->findAnnotation(ElementType::FRET_DIAGRAM, track, track)) {
        if (Harmony* h = static_cast<FretDiagram*>(fd)->harmony()) {
            return h;
        }
    }
    return static_cast<Harmony*>(seg->findAnnotation(ElementType::HARMONY, track, track));
}
}

// ---------------------------------------------------------------------------
// HarmonyInfo

HarmonyInfo::HarmonyInfo(const HarmonyInfo& other)
    : m_id(other.m_id), m_rootTpc(other.m_rootTpc), m_bassTpc(other.m_bassTpc), m_textName(other.m_textName),
    m_parsedChord(other.m_parsedChord ? std::make_unique<ParsedChord>(*other.m_parsedChord) : nullptr),
    m_score(other.m_score)
{
}

const ChordDescription* HarmonyInfo::descr() const
{
    // Looks the description up by id alone, and gives null when there is no score.
    return m_score ? m_score->chordList()->description(m_id) : nullptr;
}

// An exact name match returns at once. Otherwise the last description whose parsed form has the
// same handle as pc is kept, so that result depends on the chord list's iteration order. The
// handle check sits inside the names loop, so only descriptions with at least one name can match
// by handle.
const ChordDescription* HarmonyInfo::descr(const String& name, const ParsedChord* pc) const
{
    if (!m_score) {
        return nullptr;
    }
    const ChordDescription* match = nullptr;
    for (const auto& [id, cd] : *m_score->chordList()) {
        for (const String& n : cd.names) {
            if (n == name) {
                return &cd;
            }
            if (pc) {
                for (const ParsedChord& p : cd.parsedChords) {
                    if (p.handle() == pc->handle()) {
                        match = &cd;
                    }
                }
            }
        }
    }
    return match;
}

// If the stored id names a described chord, the text name is refreshed to that chord's first name.
// With no text name, the lookup result, possibly null, is returned unchanged. Otherwise a
// description is generated from the text name and the id follows it, becoming -1 on failure.
const ChordDescription* HarmonyInfo::getDescription()
{
    const ChordDescription* cd = descr();
    if (cd && !cd->names.empty()) {
        m_textName = cd->names.front();
        return cd;
    }
    if (m_textName.empty()) {
        return cd;
    }
    cd = generateDescription();
    m_id = cd ? cd->id : -1;
    return cd;
}

// Unlike the form without arguments, this one always overwrites m_id, including to -1.
const ChordDescription* HarmonyInfo::getDescription(const String& name, const ParsedChord* pc)
{
    const ChordDescription* cd = descr(name, pc);
    if (!cd) {
        cd = generateDescription();
    }
    m_id = cd ? cd->id : -1;
    return cd;
}

// Adds a description built from the text name and its parse to the score's chord list, keyed by
// the id that complete() assigned. emplace does not replace an entry: if that key already exists,
// the existing entry is returned and the new one is dropped.
const ChordDescription* HarmonyInfo::generateDescription()
{
    if (!m_score) {
        return nullptr;
    }
    ChordList* cl = m_score->chordList();
    ChordDescription cd(m_textName);
    cd.complete(getParsedChord(), cl);
    // Found again by name only: the parsed forms are not kept on a generated description.
    cd.parsedChords.clear();
    const int key = cd.id;
    const auto res = cl->emplace(key, std::move(cd));
    return &res.first->second;
}

ParsedChord* HarmonyInfo::getParsedChord()
{
    // The parse is made once and cached, so later changes to the text name do not reparse unless
    // setParsedChord replaces the cache. The two false flags are syntax-only and prefer-minor.
    if (!m_parsedChord) {
        m_parsedChord = std::make_unique<ParsedChord>();
        m_parsedChord->parse(m_textName, m_score ? m_score->chordList() : nullptr, false, false);
    }
    return m_parsedChord.get();
}

// ---------------------------------------------------------------------------
// TextSegment

TextSegment::TextSegment(const String& text, const draw::Font& font, double x, double y, bool hAlign)
{
    alignedHorizontally = hAlign;
    // Non-finite coordinates such as NaN or infinity are replaced by 0, so layout never receives
    // them.
    pos = PointF(std::isfinite(x) ? x : 0.0, std::isfinite(y) ? y : 0.0);
    m_text = text;
    setFont(font);
}

double TextSegment::width() const
{
    return draw::FontMetrics::width(m_font, m_text);
}

double TextSegment::capHeight() const
{
    return draw::FontMetrics(m_font).capHeight();
}

RectF TextSegment::boundingRect() const
{
    return draw::FontMetrics::boundingRect(m_font, m_text);
}

RectF TextSegment::tightBoundingRect() const
{
    return draw::FontMetrics::tightBoundingRect(m_font, m_text);
}

void TextSegment::setFont(const draw::Font& f)
{
    m_font = f;
    // Only music-symbol fonts are checked. The first code point the font lacks switches the family
    // to a text-music fallback and ends the scan.
    if (f.type() != draw::Font::Type::MusicSymbolText) {
        return;
    }
    const draw::FontMetrics fm(m_font);
    const size_t n = m_text.size();
    for (size_t i = 0; i < n; ++i) {
        char32_t code = m_text.at(i).unicode();
        // A UTF-16 high surrogate is combined with the next unit. For example, 0xD834 then 0xDD1E
        // gives 0x10000 + (0x34 << 10) + 0x11E = 0x1D11E.
        if (code >= 0xD800 && code <= 0xDBFF) {
            // A high surrogate at the end of the string stops the check and leaves the font as
            // set.
            ON_ASSERT_FAILED(i + 1 < n && "bad string") {
                return;
            }
            code = 0x10000 + ((code - 0xD800) << 10) + (m_text.at(i + 1).unicode() - 0xDC00);
            ++i;
        }
        if (!fm.inFont(code)) {
            m_font.setFamily(draw::Font::FontFamily(String(u"Bravura Text")), f.type());
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Harmony

Harmony::LayoutData::~LayoutData()
{
    // Render items are owned by the layout data and deleted with it.
    clearRenderItems();
}

void Harmony::LayoutData::clearRenderItems()
{
    for (HarmonyRenderItem* item : renderItemList) {
        delete item;
    }
    renderItemList.clear();
}

Harmony::Harmony(Segment* parent)
    : Harmony(static_cast<EngravingItem*>(parent))
{
}

Harmony::Harmony(EngravingItem* parent)
    : TextBase(ElementType::HARMONY, parent, TextStyleType::HARMONY_A, ElementFlag::MOVABLE | ElementFlag::ON_STAFF),
    m_realizedHarmony(this)
{
    initElementStyle(&harmonyStyle);
}

Harmony::Harmony(const Harmony& other)
    : TextBase(other), m_harmonyType(other.m_harmonyType), m_realizedHarmony(other.m_realizedHarmony),
    m_degreeList(other.m_degreeList), m_play(other.m_play), m_doNotStackModifiers(other.m_doNotStackModifiers),
    m_rootCase(other.m_rootCase), m_bassCase(other.m_bassCase), m_bassScale(other.m_bassScale),
    m_fontSize(other.m_fontSize), m_fontFamily(other.m_fontFamily), m_fontStyle(other.m_fontStyle)
{
    // The copied realized harmony is pointed back at this object. The chord infos are deep-copied
    // so that each Harmony deletes only its own.
    m_realizedHarmony.setHarmony(this);
    for (const HarmonyInfo* info : other.m_chords) {
        m_chords.push_back(new HarmonyInfo(*info));
    }
}

Harmony::~Harmony()
{
    deleteChords();
}

Harmony* Harmony::clone() const
{
    return new Harmony(*this);
}

void Harmony::deleteChords()
{
    for (HarmonyInfo* info : m_chords) {
        delete info;
    }
    m_chords.clear();
}

Key Harmony::keyAtTick() const
{
    const Staff* st = staff();
    return st ? st->key(tick()) : Key::INVALID;
}

void Harmony::setHarmony(const String& s)
{
    // Parses the text into fresh chord infos, then repairs every chord that found no description.
    // A parseable chord gets a generated description; an unparseable one is cleared to no root, no
    // bass (-9) and id -1.
    m_realizedHarmony.cascadeDirty(true);
    const std::vector<const ChordDescription*> results = parseHarmony(s, false);
    // results and m_chords grow together in parseHarmony, so index i refers to the same chord in
    // both.
    for (size_t i = 0; i < m_chords.size(); ++i) {
        if (i < results.size() && results[i]) {
            continue;
        }
        HarmonyInfo* info = m_chords[i];
        ParsedChord* pc = info->getParsedChord();
        if (pc->parseable()) {
            const ChordDescription* cd = info->generateDescription();
            info->setId(cd ? cd->id : -1);
        } else {
            info->setRootTpc(-9);
            info->setBassTpc(-9);
            info->setId(-1);
        }
    }
}

std::vector<const ChordDescription*> Harmony::parseHarmony(const String& text, bool syntaxOnly)
{
    // One leading '(' and one trailing ')' become parenthesis mode instead of text. The trailing
    // ')' counts only when the string has more ')' than '('. For example, "(C7)" gives mode BOTH
    // with text "C7", while "C7(b9)" keeps its ')' because the counts are equal.
    String s = text.simplified();
    const bool hasRight = rightParen() != nullptr;
    const bool hasLeft = leftParen() != nullptr;
    if (s.startsWith(u'(')) {
        setParenthesesMode(hasRight ? ParenthesesMode::BOTH : ParenthesesMode::LEFT, LinkedCopies::INCLUDE);
        s.remove(0, 1);
    } else {
        setParenthesesMode(hasRight ? ParenthesesMode::RIGHT : ParenthesesMode::NONE, LinkedCopies::INCLUDE);
    }
    if (s.endsWith(u')') && s.count(Char(u'(')) < s.count(Char(u')'))) {
        setParenthesesMode(leftParen() ? ParenthesesMode::BOTH : ParenthesesMode::RIGHT, LinkedCopies::INCLUDE);
        s.chop(1);
    } else {
        setParenthesesMode(leftParen() ? ParenthesesMode::LEFT : ParenthesesMode::NONE, LinkedCopies::INCLUDE);
    }
    (void)hasLeft;
    if (leftParen() && rightParen()) {
        s = s.simplified();
    }

    // Old chord infos are deleted before parsing, so the result describes only the new text. Empty
    // text leaves no chords and an empty result.
    deleteChords();
    std::vector<const ChordDescription*> result;
    if (s.empty()) {
        return result;
    }
    // '|' separates chords within one symbol; empty pieces, as in "C||G", are skipped.
    for (const String& piece : s.split(u'|')) {
        if (piece.empty()) {
            continue;
        }
        HarmonyInfo* info = new HarmonyInfo(score());
        result.push_back(parseSingleHarmony(piece, info, syntaxOnly));
        m_chords.push_back(info);
    }
    return result;
}

const ChordDescription* Harmony::parseSingleHarmony(const String& ss, HarmonyInfo* info, bool syntaxOnly)
{
    String s = ss.simplified();
    // Roman numerals are stored as text alone, with no root or bass.
    if (m_harmonyType == HarmonyType::ROMAN) {
        info->setTextName(s);
        info->setRootTpc(-9);
        info->setBassTpc(-9);
        return nullptr;
    }
    // A trailing space in the raw input asks for a literal name match without parsing. A lowercase
    // first letter, under the lowerCaseMinorChords style, asks the parser to prefer minor.
    const bool literal = ss.endsWith(u' ');
    const bool preferMinor = style().value(Sid::lowerCaseMinorChords).value<bool>() && !s.empty()
                             && Char::toLower(s.at(0)) == s.at(0).unicode();
    const Key key = keyAtTick();
    const NoteSpellingType spelling = style().value(Sid::chordSymbolSpelling).value<NoteSpellingType>();

    size_t idx = 0;
    int r = -9;
    if (m_harmonyType == HarmonyType::NASHVILLE) {
        r = function2Tpc(s, key, idx);
    } else {
        r = convertNote(s, spelling, m_rootCase, idx);
    }
    // With no root, a string that starts with '/' is kept as a bass-only chord read from position
    // 0. Anything else is stored as bare text with no description.
    if (!tpcIsValid(r)) {
        if (s.startsWith(u'/')) {
            idx = 0;
        } else {
            LOGD("failed <%s>", ss.toStdString().c_str());
            info->setTextName(s);
            return nullptr;
        }
    }
    info->setRootTpc(r);
    info->setBassTpc(-9);

    // The last '/' splits off the bass. A bass that is not read in full as a note is put back into
    // the extension, and no bass is set. For example, "C7/9" gives extension "7/9" with no bass.
    const size_t slash = s.lastIndexOf(u'/');
    if (slash == nidx) {
        s = s.mid(idx);
    } else {
        const String bs = s.mid(slash + 1).simplified();
        // If the root's end lies past the slash, the extension is empty.
        s = idx <= slash ? s.mid(idx, slash - idx).simplified() : String();
        size_t bidx = 0;
        int bass = -9;
        if (m_harmonyType == HarmonyType::NASHVILLE) {
            bass = function2Tpc(bs, key, bidx);
        } else {
            bass = convertNote(bs, spelling, m_bassCase, bidx);
        }
        if (bidx != bs.size()) {
            bass = -9;
        }
        info->setBassTpc(bass);
        if (!tpcIsValid(bass)) {
            info->setBassTpc(-9);
            s += String(u"/") + bs;
        }
    }

    const ChordDescription* cd = nullptr;
    // Literal names skip parsing and match by exact name only. Otherwise the parse is kept on the
    // info for later getParsedChord calls, and with preferMinor the parser's name replaces the
    // text.
    if (literal) {
        cd = info->descr(s, nullptr);
    } else {
        auto pc = std::make_unique<ParsedChord>();
        pc->parse(s, score() ? score()->chordList() : nullptr, syntaxOnly, preferMinor);
        if (preferMinor) {
            s = pc->name();
        }
        cd = info->descr(s, pc.get());
        info->setParsedChord(std::move(pc));
    }
    // The text name becomes the description's first name when it has one, so different spellings
    // of a chord end up with one canonical name.
    if (cd) {
        info->setId(cd->id);
        info->setTextName(cd->names.empty() ? s : cd->names.front());
    } else {
        info->setTextName(s);
    }
    return cd;
}

void Harmony::afterRead()
{
    // A chord with a root and a stored positive id is resolved by id; otherwise it is resolved by
    // name, generating a description when the name is unknown.
    for (HarmonyInfo* info : m_chords) {
        if (tpcIsValid(info->rootTpc())) {
            if (info->id() > 0) {
                info->getDescription();
            } else {
                const ChordDescription* d = info->descr(info->textName(), nullptr);
                if (!d) {
                    d = info->generateDescription();
                }
                info->setId(d ? d->id : -1);
            }
        } else if (info->textName().empty()) {
            // Old files stored unrecognised chords as markup.
            const String plain = plainText();
            // setHarmony replaces every chord info, so the loop returns at once and the loaded
            // markup is left as it is.
            if (!plain.empty()) {
                setHarmony(plain);
                return;
            }
        }
    }
    // The markup is rewritten from the canonical name, so the stored text matches the chord infos.
    setXmlText(TextBase::escape(harmonyName()));
}

// Rebuilds text from the chord infos. The root is a letter name for standard and a function for
// Nashville; Roman has no root part, as its whole text sits in the text name. Then comes the
// extension, with '=' removed outside Roman, then "/bass". Chords are joined by '|' and wrapped in
// parentheses where paren items exist.
String Harmony::harmonyName() const
{
    String s;
    if (leftParen()) {
        s += u"(";
    }
    const Key key = keyAtTick();
    const NoteSpellingType spelling = style().value(Sid::chordSymbolSpelling).value<NoteSpellingType>();
    const ChordList* cl = score() ? score()->chordList() : nullptr;
    for (size_t i = 0; i < m_chords.size(); ++i) {
        const HarmonyInfo* info = m_chords[i];
        HChord hc;
        if (cl) {
            if (const ChordDescription* cd = cl->description(info->id())) {
                hc = cd->chord;
            }
        }
        if (i > 0) {
            s += u"|";
        }
        String r;
        if (tpcIsValid(info->rootTpc())) {
            if (m_harmonyType == HarmonyType::STANDARD) {
                r = tpc2name(info->rootTpc(), spelling, m_rootCase, false, false);
            } else if (m_harmonyType == HarmonyType::NASHVILLE) {
                r = tpc2Function(info->rootTpc(), key);
            }
        }
        String e;
        if (!info->textName().empty()) {
            e = info->textName();
            if (m_harmonyType != HarmonyType::ROMAN) {
                e.replace(String(u"="), String());
            }
        } else if (!m_degreeList.empty()) {
            hc.add(m_degreeList);
            const ChordDescription* match = nullptr;
            if (cl) {
                for (const auto& [id, cd] : *cl) {
                    if (cd.chord == hc && !cd.names.empty()) {
                        match = &cd;
                        break;
                    }
                }
            }
            if (match) {
                e = match->names.front();
            } else {
                r = hc.name(info->rootTpc());
            }
        }
        String b;
        if (tpcIsValid(info->bassTpc())) {
            b = String(u"/") + tpc2name(info->bassTpc(), spelling, m_bassCase, false, false);
        }
        s += r + e + b;
    }
    if (rightParen()) {
        s += u")";
    }
    return s;
}

String Harmony::displayText() const
{
    String s;
    // Built from the last layout's render items, so it is empty before layout and after startEdit
    // clears them.
    const LayoutData* ld = ldata();
    if (!ld) {
        return s;
    }
    for (const HarmonyRenderItem* item : ld->renderItemList) {
        if (item->isParen()) {
            s += static_cast<const ChordSymbolParen*>(item)->leftFacing ? u"(" : u")";
        } else {
            String t = static_cast<const TextSegment*>(item)->text();
            // One code point in the laid-out segments is shown as '/'.
            t.replace(u'\uE87C', u'/');
            s += t;
        }
    }
    return s;
}

ParsedChord* Harmony::parsedForm() const
{
    // Only the first chord's parse is returned; an empty symbol gives null.
    return m_chords.empty() ? nullptr : m_chords.front()->getParsedChord();
}

bool Harmony::isRealizable() const
{
    // The symbol is realizable only with at least one chord and a valid root on every chord. A
    // bass-only or unparsed chord makes the whole symbol unrealizable.
    if (m_chords.empty()) {
        return false;
    }
    for (const HarmonyInfo* info : m_chords) {
        if (!tpcIsValid(info->rootTpc())) {
            return false;
        }
    }
    return true;
}

bool Harmony::hasModifiers() const
{
    for (HarmonyInfo* info : m_chords) {
        // getParsedChord parses every chord it reaches as a side effect of this check.
        if (info->getParsedChord() && !info->getParsedChord()->modifiers().empty()) {
            return true;
        }
    }
    return false;
}

void Harmony::setHarmonyType(HarmonyType t)
{
    m_harmonyType = t;
    // Switching type also switches the placement style and the text style. Placement is forced to
    // ABOVE or BELOW, with ABOVE when the style value is missing.
    Sid placementSid = Sid::harmonyPlacement;
    TextStyleType tst = TextStyleType::HARMONY_A;
    if (t == HarmonyType::ROMAN) {
        placementSid = Sid::romanNumeralPlacement;
        tst = TextStyleType::HARMONY_ROMAN;
    } else if (t == HarmonyType::NASHVILLE) {
        placementSid = Sid::nashvilleNumberPlacement;
        tst = TextStyleType::HARMONY_NASHVILLE;
    }
    const PropertyValue v = style().value(placementSid);
    setPlacement(!v.isValid() || v.value<PlacementV>() == PlacementV::ABOVE ? PlacementV::ABOVE : PlacementV::BELOW);
    initTextStyleType(tst);
}

NoteCaseType Harmony::rootRenderCase(const HarmonyInfo* info) const
{
    const MStyle& st = style();
    // Without automatic capitalization, the stored case is used. With it, the style chooses all
    // caps or capitalized, and lowercase for minor, diminished or half-diminished quality when
    // lowerCaseMinorChords is on. Quality comes from the description, or else from the parsed
    // chord.
    if (!st.value(Sid::automaticCapitalization).value<bool>()) {
        return m_rootCase;
    }
    const NoteCaseType c = st.value(Sid::allCapsNoteNames).value<bool>() ? NoteCaseType::UPPER : NoteCaseType::CAPITAL;
    if (!st.value(Sid::lowerCaseMinorChords).value<bool>() || !info) {
        return c;
    }
    String quality;
    if (const ChordDescription* cd = info->descr()) {
        quality = cd->quality;
    } else if (ParsedChord* pc = const_cast<HarmonyInfo*>(info)->getParsedChord()) {
        quality = pc->quality();
    }
    if (quality == u"minor" || quality == u"diminished" || quality == u"half-diminished") {
        return NoteCaseType::LOWER;
    }
    return c;
}

NoteCaseType Harmony::bassRenderCase() const
{
    const MStyle& st = style();
    if (!st.value(Sid::automaticCapitalization).value<bool>()) {
        return m_bassCase;
    }
    // The lowercase-bass setting wins over all caps.
    if (st.value(Sid::lowerCaseBassNotes).value<bool>()) {
        return NoteCaseType::LOWER;
    }
    return st.value(Sid::allCapsNoteNames).value<bool>() ? NoteCaseType::UPPER : NoteCaseType::CAPITAL;
}

Segment* Harmony::getParentSeg() const
{
    EngravingObject* p = explicitParent();
    if (!p) {
        return nullptr;
    }
    // Inside a fret diagram, the diagram's segment is returned. Any parent that is neither a
    // segment nor a fret diagram gives null.
    if (p->type() == ElementType::FRET_DIAGRAM) {
        return static_cast<FretDiagram*>(p)->segment();
    }
    return p->isSegment() ? static_cast<Segment*>(p) : nullptr;
}

FretDiagram* Harmony::getParentFretDiagram() const
{
    EngravingObject* p = explicitParent();
    return p && p->type() == ElementType::FRET_DIAGRAM ? static_cast<FretDiagram*>(p) : nullptr;
}

bool Harmony::isInFretBox() const
{
    EngravingObject* p = explicitParent();
    if (!p) {
        return false;
    }
    // True either directly in an FBox or through a fret diagram that sits in a fret box.
    if (p->type() == ElementType::FRET_DIAGRAM) {
        return static_cast<FretDiagram*>(p)->isInFretBox();
    }
    return p->isFBox();
}

bool Harmony::positionRelativeToNoteheadRest() const
{
    const EngravingObject* p = parent();
    // When attached to a fret diagram, the symbol is positioned relative to the diagram instead.
    return !(p && p->type() == ElementType::FRET_DIAGRAM);
}

// ---------------------------------------------------------------------------
// Navigation and playback

Harmony* Harmony::findInSeg(Segment* seg) const
{
    // Also finds symbols attached to fret diagrams on this track.
    return seg ? harmonyOnTrack(seg, track()) : nullptr;
}

Harmony* Harmony::findNext() const
{
    const Segment* cur = getParentSeg();
    // Walks segments in score order with next1, so the search crosses measure boundaries.
    for (Segment* s = cur ? cur->next1() : nullptr; s; s = s->next1()) {
        if (Harmony* h = findInSeg(s)) {
            return h;
        }
    }
    return nullptr;
}

Harmony* Harmony::findPrev() const
{
    const Segment* cur = getParentSeg();
    for (Segment* s = cur ? cur->prev1() : nullptr; s; s = s->prev1()) {
        if (Harmony* h = findInSeg(s)) {
            return h;
        }
    }
    return nullptr;
}

Fraction Harmony::ticksTillNext(int utick, bool stopAtMeasureEnd) const
{
    // Gives how long this chord lasts in playback, from utick to the next chord symbol on the
    // track, following the repeat list. The search runs through the rest of this measure, then
    // later measures up to the repeat segment's end, then into the next repeat segment. If no next
    // chord is found, the summed ticks of the segments passed are returned instead.
    Segment* seg = getParentSeg();
    if (!seg || !score()) {
        // -1 signals that there is no segment or score.
        return Fraction(-1, 1);
    }
    Fraction duration = seg->ticks();
    const RepeatList* rl = score()->repeatList();
    if (!rl) {
        return duration;
    }
    auto rsIt = rl->findRepeatSegmentFromUTick(utick);
    if (rsIt == rl->cend()) {
        return duration;
    }
    const RepeatSegment* rs = *rsIt;
    Segment* cur = seg->next();
    Measure* measure = seg->measure();
    // The search's last measure is this one when stopAtMeasureEnd is set or the repeat segment is
    // empty; otherwise it is the repeat segment's final measure.
    const Measure* last = stopAtMeasureEnd || rs->measureList().empty() ? measure : rs->measureList().back();
    Harmony* next = nullptr;
    while (!next) {
        for (; cur && !next; cur = cur->next()) {
            next = harmonyOnTrack(cur, track());
            if (!next) {
                duration += cur->ticks();
            }
        }
        if (next) {
            break;
        }
        if (measure == last) {
            if (stopAtMeasureEnd) {
                break;
            }
            ++rsIt;
            if (rsIt == rl->cend() || (*rsIt)->measureList().empty()) {
                break;
            }
            rs = *rsIt;
            measure = const_cast<Measure*>(rs->measureList().front());
            last = rs->measureList().back();
            cur = measure->first();
            continue;
        }
        measure = measure->nextMeasure();
        if (!measure) {
            break;
        }
        // A multimeasure rest counts as a whole: its ticks are added and the search resumes after
        // it.
        if (Measure* mm = measure->mmRest()) {
            duration += mm->ticks();
            measure = mm->nextMeasure();
            if (!measure) {
                break;
            }
        }
        cur = measure->first();
        if (!cur) {
            break;
        }
    }
    if (!next) {
        return duration;
    }
    // Moves the found chord's score tick into playback time for the current repeat segment. For
    // example, a segment at utick 1920 and tick 960 gives an offset of 960; a next chord at tick
    // 1440 with utick 1200 gives 1440 + 960 - 1200 = 1200 ticks.
    const int offset = rs->utick - rs->tick;
    const int ticks = next->tick().ticks() + offset - utick;
    if (ticks == -1) {
        return Fraction(-1, 1);
    }
    return Fraction::fromTicks(ticks).reduced();
}

const RealizedHarmony& Harmony::getRealizedHarmony() const
{
    // The cached realization is updated on each call. The semitone offset adds an active capo's
    // fret unless the capo is in tab mode, plus the instrument's chromatic transposition outside
    // concert pitch. For example, a capo at 2 and an instrument transposing by -2 give 0.
    const Staff* st = staff();
    ON_ASSERT_FAILED(st) {
        return m_realizedHarmony;
    }
    const Fraction t = tick();
    const CapoParams& capo = st->capo(t);
    int offset = 0;
    if (capo.active && capo.transposeMode != CapoParams::TransposeMode::TAB) {
        offset = capo.fretPosition;
    }
    if (!style().value(Sid::concertPitch).value<bool>()) {
        if (const Part* p = part()) {
            if (const Instrument* instr = p->instrument(t)) {
                offset += instr->transpose().chromatic;
            }
        }
    }
    m_realizedHarmony.update(rootTpc(), bassTpc(), offset);
    return m_realizedHarmony;
}

// ---------------------------------------------------------------------------
// Editing

bool Harmony::isEditAllowed(EditData& ed) const
{
    // Space is refused unless Alt is the only modifier. Colon, semicolon, Tab and Ctrl+Left/Right
    // are refused as well, while Return and Enter are always allowed.
    if (ed.key == kHarmonyKeySpace && ed.modifiers != kHarmonyModAlt) {
        return false;
    }
    if (ed.key == kHarmonyKeyColon || ed.key == kHarmonyKeySemicolon || ed.key == kHarmonyKeyTab) {
        return false;
    }
    if ((ed.key == kHarmonyKeyLeft || ed.key == kHarmonyKeyRight) && (ed.modifiers & kHarmonyModControl)) {
        return false;
    }
    if (ed.key == kHarmonyKeyReturn || ed.key == kHarmonyKeyEnter) {
        return true;
    }
    return TextBase::isEditAllowed(ed);
}

void Harmony::layoutAsPlainText()
{
    // Lays the symbol out as plain text (true), then asks for relayout; without a score only the
    // relayout is requested.
    if (const auto r = harmonyRenderer(score())) {
        r->layoutText1(this, true);
    }
    triggerLayout();
}

bool Harmony::edit(EditData& ed)
{
    // Return and Enter skip isEditAllowed.
    if (ed.key != kHarmonyKeyReturn && ed.key != kHarmonyKeyEnter && !isEditAllowed(ed)) {
        return false;
    }
    const bool rc = TextBase::edit(ed);
    layoutAsPlainText();
    const String markup = xmlText();
    // This syntax-only reparse replaces the chord infos.
    parseHarmony(markup, true);
    bool noDescription = false;
    bool noRoot = false;
    for (const HarmonyInfo* info : m_chords) {
        // The flags are kept separately, so a misspelling can be set when one chord lacks a
        // description and another lacks a root.
        noDescription |= info->descr() == nullptr && info->id() == -1;
        noRoot |= !tpcIsValid(info->rootTpc());
    }
    m_isMisspelled = !markup.empty() && noDescription && noRoot && m_harmonyType == HarmonyType::STANDARD;
    if (m_isMisspelled) {
        LOGD() << "bad spell";
    }
    return rc;
}

void Harmony::startEdit(EditData& ed)
{
    // If a rendered layout exists, the markup is reset to the canonical name and the render items
    // are dropped, so editing starts from plain text. Parenthesis layout is reset too.
    if (LayoutData* ld = mutldata(); ld && !ld->renderItemList.empty()) {
        setXmlText(TextBase::escape(harmonyName()));
        ld->clearRenderItems();
    }
    if (Parenthesis* p = leftParen()) {
        p->mutldata()->reset();
    }
    if (Parenthesis* p = rightParen()) {
        p->mutldata()->reset();
    }
    layoutAsPlainText();
    TextBase::startEdit(ed);
}

void Harmony::endEdit(EditData& ed)
{
    String s = plainText();
    // Roman numerals keep real accidental characters. Other types convert typed symbols to the
    // parser's ASCII forms, such as ♯ to #, the double-flat sign to bb and Δ to ^.
    if (m_harmonyType == HarmonyType::ROMAN) {
        s.replace(String(u"\uE260"), String(u"♭"));
        s.replace(String(u"\uE261"), String(u"♮"));
        s.replace(String(u"\uE262"), String(u"♯"));
    } else {
        s.replace(String(u"\U0001D12B"), String(u"bb"));
        s.replace(String(u"♭"), String(u"b"));
        s.replace(String(u"\uE260"), String(u"b"));
        s.replace(String(u"♯"), String(u"#"));
        s.replace(String(u"\uE262"), String(u"#"));
        s.replace(String(u"\U0001D12A"), String(u"x"));
        s.replace(String(u"Δ"), String(u"^"));
        s.replace(String(u"Ð"), String(u"o"));
        s.replace(String(u"ø"), String(u"0"));
        s.replace(String(u"Ø"), String(u"0"));
    }
    // The edited chord is sounded once the command ends.
    if (Score* sc = score()) {
        sc->setPlayChord(true);
    }
    setHarmony(s);
    setXmlText(TextBase::escape(harmonyName()));
    m_isMisspelled = false;
    // Checked before TextBase::endEdit, so the null check below can tell that this element was the
    // one edited.
    const bool wasEdited = ed.element == this;
    TextBase::endEdit(ed);
    if (wasEdited && !ed.element) {
        // Emptied: the chord symbol has left the score, and a new one is freed with the step
        // that made it.
        return;
    }

    // Linked copies in a score with the other concert-pitch setting are transposed.
    if (!score()) {
        return;
    }
    const bool concert = style().value(Sid::concertPitch).value<bool>();
    // Each linked Harmony whose score has the other concert-pitch setting gets its roots and
    // basses moved. The interval is the copy's staff interval at this chord's tick, flipped when
    // the copy is not in concert pitch. The copy's text and chords are then rebuilt from the
    // result.
    for (EngravingObject* obj : linkList()) {
        if (obj == this || obj->type() != ElementType::HARMONY || !obj->score()) {
            continue;
        }
        Harmony* copy = static_cast<Harmony*>(obj);
        const bool copyConcert = copy->style().value(Sid::concertPitch).value<bool>();
        if (copyConcert == concert) {
            continue;
        }
        const Staff* st = copy->staff();
        if (!st) {
            continue;
        }
        const Segment* seg = getParentSeg();
        // Without a parent segment, the tick passed is -1.
        Interval interval = st->transpose(seg ? seg->tick() : Fraction(-1, 1));
        if (interval.isZero()) {
            continue;
        }
        if (!copyConcert) {
            interval.flip();
        }
        for (HarmonyInfo* info : copy->m_chords) {
            info->setRootTpc(Transpose::transposeTpc(info->rootTpc(), interval, true));
            info->setBassTpc(Transpose::transposeTpc(info->bassTpc(), interval, true));
        }
        copy->setXmlText(TextBase::escape(copy->harmonyName()));
        copy->setHarmony(copy->plainText());
        copy->triggerLayout();
    }
}

void Harmony::setColor(const Color& c)
{
    TextBase::setColor(c);
    if (const LayoutData* ld = ldata()) {
        // Paren render items carry their own parenthesis items, which are recolored along with the
        // text.
        for (HarmonyRenderItem* item : ld->renderItemList) {
            if (item->isParen()) {
                if (Parenthesis* p = static_cast<ChordSymbolParen*>(item)->parenItem) {
                    p->setColor(c);
                }
            }
        }
    }
}

Color Harmony::curColor(bool isVisible, Color normalColor, const PaintOptions& opt) const
{
    // Only on screen does a misspelled symbol use the configuration's critical color, or pure red
    // without a configuration; printing uses the normal colors.
    if (!opt.forPrint && m_isMisspelled) {
        const IEngravingConfiguration* conf = score() ? score()->configuration() : nullptr;
        return conf ? conf->criticalColor() : Color(255, 0, 0);
    }
    return TextBase::curColor(isVisible, normalColor, opt);
}

bool Harmony::acceptDrop(EditData& ed) const
{
    const EngravingItem* e = ed.dropElement;
    if (!e) {
        return false;
    }
    // Symbols are accepted only when the edit data holds data for this element; fret diagrams are
    // always accepted.
    if (e->type() == ElementType::SYMBOL || e->type() == ElementType::FSYMBOL) {
        return ed.getData(this) != nullptr;
    }
    return e->type() == ElementType::FRET_DIAGRAM;
}

EngravingItem* Harmony::drop(EditData& ed)
{
    EngravingItem* e = ed.dropElement;
    if (!e) {
        return nullptr;
    }
    // Symbols are inserted into the text and the layout is redone as rich text (false). A fret
    // diagram is added to the same parent and track through undo and is returned. Any other
    // dropped element is deleted here.
    if (e->type() == ElementType::SYMBOL || e->type() == ElementType::FSYMBOL) {
        TextBase::drop(ed);
        if (const auto r = harmonyRenderer(score())) {
            r->layoutText1(this, false);
        }
        return nullptr;
    }
    if (e->type() == ElementType::FRET_DIAGRAM) {
        e->setParent(explicitParent());
        e->setTrack(track());
        score()->undoAddElement(e, true, false, nullptr);
        return e;
    }
    LOGW("Harmony: cannot drop <%s>\n", TConv::toXml(e->type()).ascii());
    delete e;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Accessibility

TranslatableString Harmony::typeUserName() const
{
    switch (m_harmonyType) {
    case HarmonyType::ROMAN: return TranslatableString("engraving", "Roman numeral");
    case HarmonyType::NASHVILLE: return TranslatableString("engraving", "Nashville number");
    case HarmonyType::STANDARD: break;
    }
    return TextBase::typeUserName();
}

String Harmony::accessibleInfo() const
{
    return String(u"%1: %2").arg(translatedTypeUserName(), harmonyName());
}

String Harmony::screenReaderInfo() const
{
    return String(u"%1 %2").arg(translatedTypeUserName(), generateScreenReaderInfo());
}

String Harmony::generateScreenReaderInfo() const
{
    String rez;
    auto append = [&rez](const String& piece) { rez = String(u"%1 %2").arg(rez, piece); };
    // A symbol with no chords gives an empty string.
    if (m_chords.empty()) {
        return rez;
    }
    if (m_harmonyType == HarmonyType::ROMAN) {
        String aux = m_chords.front()->textName();
        if (!aux.contains(u'I') && !aux.contains(u'V') && (aux.contains(u'i') || aux.contains(u'v'))) {
            append(mtrc("engraving", "lower case"));
        }
        aux = aux.toLower();
        static const std::vector<std::pair<String, String> > numerals {
            { u"vii", u"7" }, { u"vi", u"6" }, { u"iv", u"4" }, { u"v", u"5" }, { u"iii", u"3" }, { u"ii", u"2" },
            { u"i", u"1" },
        };
        static const std::vector<std::pair<String, String> > accidentals {
            { u"bb", u"𝄫" }, { u"##", u"𝄪" }, { u"h", u"♮" }, { u"\\♮", u"h" }, { u"#", u"♯" }, { u"\\♯", u"#" },
            { u"b", u"♭" }, { u"\\♭", u"b" },
        };
        for (const auto& [from, to] : numerals) {
            aux.replace(from, to);
        }
        for (const auto& [from, to] : accidentals) {
            aux.replace(from, to);
        }
        for (size_t i = 0; i < aux.size(); ++i) {
            append(String(aux.at(i)));
        }
        return rez;
    }
    const Key key = keyAtTick();
    // Chords without a root are skipped. The parsed handle is spoken with '#' and 'b' turned into
    // sharp and flat signs, except in pieces mentioning blues, and with '<' and '>' removed as
    // separators.
    for (size_t i = 0; i < m_chords.size(); ++i) {
        HarmonyInfo* info = m_chords[i];
        if (!tpcIsValid(info->rootTpc())) {
            continue;
        }
        if (i > 0) {
            rez += u" | ";
        }
        if (m_harmonyType == HarmonyType::NASHVILLE) {
            append(tpc2Function(info->rootTpc(), key));
        } else {
            append(tpc2name(info->rootTpc(), NoteSpellingType::STANDARD, NoteCaseType::AUTO, true, false));
        }
        if (info->textName().empty()) {
            append(String());
        } else {
            String h = info->getParsedChord()->handle();
            h.replace(String(u"#"), String(u"♯"));
            h.replace(String(u"<"), String());
            String joined;
            for (String piece : h.split(u'>', SplitBehavior::SkipEmptyParts)) {
                if (!piece.contains(String(u"blues"))) {
                    piece.replace(String(u"b"), String(u"♭"));
                }
                joined += piece + String(u" ");
            }
            append(joined);
        }
        if (tpcIsValid(info->bassTpc())) {
            rez = String(u"%1 / %2").arg(rez, tpc2name(info->bassTpc(), NoteSpellingType::STANDARD, NoteCaseType::AUTO,
                                                       true, false));
        }
    }
    return rez;
}

// ---------------------------------------------------------------------------
// Properties

PropertyValue Harmony::getProperty(Pid pid) const
{
    // Playback and font properties live in members or in the realized harmony, not in TextBase.
    switch (pid) {
    case Pid::PLAY: return m_play;
    case Pid::HARMONY_VOICE_LITERAL: return m_realizedHarmony.literal();
    case Pid::HARMONY_VOICING: return static_cast<int>(m_realizedHarmony.voicing());
    case Pid::HARMONY_DURATION: return static_cast<int>(m_realizedHarmony.duration());
    case Pid::HARMONY_BASS_SCALE: return m_bassScale;
    case Pid::HARMONY_DO_NOT_STACK_MODIFIERS: return m_doNotStackModifiers;
    case Pid::FAMILY: return m_fontFamily;
    case Pid::FONT_SIZE: return m_fontSize;
    case Pid::FONT_STYLE: return static_cast<int>(m_fontStyle);
    case Pid::HARMONY_TYPE: return static_cast<int>(m_harmonyType);
    default:
        return TextBase::getProperty(pid);
    }
}

bool Harmony::setProperty(Pid pid, const PropertyValue& v)
{
    // Cases that break go on to triggerLayout. TEXT, EXCLUDE_VERTICAL_ALIGN and the default case
    // return without it.
    switch (pid) {
    case Pid::PLAY:
        m_play = v.value<bool>();
        break;
    case Pid::HARMONY_VOICE_LITERAL:
        m_realizedHarmony.setLiteral(v.value<bool>());
        break;
    case Pid::HARMONY_VOICING:
        m_realizedHarmony.setVoicing(static_cast<Voicing>(v.toInt()));
        break;
    case Pid::HARMONY_DURATION:
        m_realizedHarmony.setDuration(static_cast<HDuration>(v.toInt()));
        break;
    case Pid::HARMONY_BASS_SCALE:
        m_bassScale = v.toReal();
        break;
    case Pid::HARMONY_DO_NOT_STACK_MODIFIERS:
        m_doNotStackModifiers = v.value<bool>();
        break;
    case Pid::HARMONY_TYPE:
        setHarmonyType(static_cast<HarmonyType>(v.toInt()));
        break;
    case Pid::TEXT: {
        const String old = xmlText();
        const bool ok = TextBase::setProperty(pid, v);
        setHarmony(v.value<String>());
        // A parent fret diagram is redrawn from the new text only when it was not customized for
        // the old text and auto-update is on (on by default without a configuration). The fret box
        // is rebuilt on any text change.
        if (xmlText() != old) {
            FretDiagram* fd = getParentFretDiagram();
            const IEngravingConfiguration* conf = score() ? score()->configuration() : nullptr;
            const bool autoUpdate = conf ? conf->autoUpdateFretboardDiagrams() : true;
            if (fd && !fd->isCustom(TextBase::unEscape(old)) && autoUpdate) {
                fd->updateDiagram(plainText());
            }
            if (score()) {
                score()->rebuildFretBox();
            }
        }
        return ok;
    }
    case Pid::EXCLUDE_VERTICAL_ALIGN: {
        const bool ok = TextBase::setProperty(pid, v);
        // Kept in step with a parent fret diagram, which is set only when its value differs.
        if (FretDiagram* fd = getParentFretDiagram(); fd && fd->getProperty(pid) != v) {
            fd->setProperty(pid, v);
        }
        return ok;
    }
    default:
        return TextBase::setProperty(pid, v);
    }
    triggerLayout();
    return true;
}

PropertyValue Harmony::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::PLAY: return true;
    case Pid::HARMONY_DO_NOT_STACK_MODIFIERS: return false;
    case Pid::HARMONY_TYPE: return static_cast<int>(HarmonyType::STANDARD);
    case Pid::HARMONY_BASS_SCALE: return style().value(Sid::chordBassNoteScale);
    case Pid::STYLE:
        switch (m_harmonyType) {
        case HarmonyType::ROMAN: return TextStyleType::HARMONY_ROMAN;
        case HarmonyType::NASHVILLE: return TextStyleType::HARMONY_NASHVILLE;
        case HarmonyType::STANDARD: break;
        }
        return TextStyleType::HARMONY_A;
    case Pid::OFFSET:
        // Inside a visible fret diagram, the default offset is zero and getPropertyStyle reports
        // no style.
        if (const FretDiagram* fd = getParentFretDiagram(); fd && fd->visible()) {
            return PointF();
        }
        return TextBase::propertyDefault(id);
    default:
        break;
    }
    // Remaining style-bound pids take their default from the style table.
    for (const StyledProperty& p : harmonyStyle) {
        if (p.pid == id) {
            return styleValue(id, p.sid);
        }
    }
    return TextBase::propertyDefault(id);
}

void Harmony::undoChangeProperty(Pid id, const PropertyValue& v, PropertyFlags ps)
{
    // The font lives in the chord symbol's own members, not in its markup: record it as a
    // plain property change as well, so that undo restores it.
    if (id == Pid::FAMILY || id == Pid::FONT_SIZE || id == Pid::FONT_STYLE) {
        EngravingItem::undoChangeProperty(id, v, ps);
    }
    TextBase::undoChangeProperty(id, v, ps);
}

double Harmony::baseLine() const
{
    const LayoutData* ld = ldata();
    // After a chord-symbol layout, the baseline stored in the layout data is used; otherwise the
    // plain-text baseline is used.
    if (ld && !ld->renderItemList.empty()) {
        return ld->harmonyBaseline;
    }
    return TextBase::baseLine();
}

Sid Harmony::getPropertyStyle(Pid pid) const
{
    if (pid == Pid::PLACEMENT) {
        switch (m_harmonyType) {
        case HarmonyType::ROMAN: return Sid::romanNumeralPlacement;
        case HarmonyType::NASHVILLE: return Sid::nashvilleNumberPlacement;
        case HarmonyType::STANDARD: break;
        }
        return Sid::harmonyPlacement;
    }
    if (pid == Pid::OFFSET) {
        if (const FretDiagram* fd = getParentFretDiagram(); fd && fd->visible()) {
            return Sid::NOSTYLE;
        }
        // The offset style depends on both the text style and the placement; a visible parent fret
        // diagram means no offset style.
        const bool above = placeAbove();
        switch (textStyleType()) {
        case TextStyleType::HARMONY_A: return above ? Sid::chordSymbolAPosAbove : Sid::chordSymbolAPosBelow;
        case TextStyleType::HARMONY_B: return above ? Sid::chordSymbolBPosAbove : Sid::chordSymbolBPosBelow;
        case TextStyleType::HARMONY_ROMAN: return above ? Sid::romanNumeralPosAbove : Sid::romanNumeralPosBelow;
        case TextStyleType::HARMONY_NASHVILLE: return above ? Sid::nashvilleNumberPosAbove : Sid::nashvilleNumberPosBelow;
        default: break;
        }
    }
    return TextBase::getPropertyStyle(pid);
}
}
