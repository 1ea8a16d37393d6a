// The system clipboard (copy, paste, swap, repeat, delete), and pasting into the edited text,
// lyrics one syllable at a time.

#include "notationinteraction.h"
#include "notationinteraction_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>

#include "global/log.h"
#include "global/translation.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/chordrest.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/input.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/lyricsline.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/dom/textbase.h"
#include "engraving/dom/textcursor.h"
#include "engraving/editing/splitjoin.h"
#include "engraving/editing/textedit.h"
#include "engraving/editing/undo.h"
#include "engraving/internal/qmimedataadapter.h"
#include "engraving/rw/xmlreader.h"

#include "notation.h"
#include "notationselection.h"

using namespace tes::notation;
using namespace tes::engraving;
using orva::PointF;
using orva::TranslatableString;

using tes::notation::interaction::commandName;
using tes::notation::interaction::setLastError;

namespace {
// The MIME type of text copied out of a text being edited: the selection with its markup.
constexpr const char* kRichTextMimeType = "application/tessiva/richtext";

// Returns null when the running application is not a QGuiApplication, because
// QGuiApplication::clipboard needs one; every caller here checks for null before touching the
// clipboard.
QClipboard* appClipboard()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

// A null-safe lookup of the lyric of the given verse and placement on a chord or rest, so that
// callers can pass the element of an empty track position without their own check.
Lyrics* lyricOf(const ChordRest* cr, int verse, PlacementV placement)
{
    return cr ? cr->lyrics(verse, placement) : nullptr;
}
}

namespace tes::notation {
//! The first syllable of a text: from its first visible character up to and including the
//! first underscore, blank, hyphen or line feed; line breaks count as one line feed.
QString extractSyllable(const QString& text)
{
    static const QRegularExpression lineBreaks(QStringLiteral("(\r|\n)+"));
    static const QRegularExpression firstVisible(QStringLiteral("\\S"));
    static const QRegularExpression separator(QStringLiteral("(_| |-|\n)"));

    QString t = text;
    // Each run of carriage returns and line feeds becomes one line feed, so "day\r\n\r\nnight"
    // turns into "day\nnight" and a blank line ends a syllable just as one break does.
    t.replace(lineBreaks, QStringLiteral("\n"));
    // Only one leading line feed is dropped (runs are already collapsed), so a text that begins
    // with a break does not give a syllable that is just that break.
    if (t.startsWith(QLatin1Char('\n'))) {
        t.remove(0, 1);
    }
    // Leading blanks are skipped; a text of only whitespace gives an empty syllable, which the
    // caller then pastes as nothing.
    const qsizetype start = t.indexOf(firstVisible);
    if (start < 0) {
        return QString();
    }
    // The search starts at the first visible character and the separator is kept in the result:
    // for "  love-ly day" start is 2, the hyphen ends at 7 and the syllable is "love-"; with no
    // separator the rest of the text is taken.
    const QRegularExpressionMatch m = separator.match(t, start);
    const qsizetype end = m.hasMatch() ? m.capturedEnd() : t.size();
    return t.mid(start, end - start);
}

//! The text that stays on the clipboard after the syllable was pasted: the clipboard's own text
//! after the pasted syllable, line breaks and all, ready for the next paste elsewhere.
QString clipboardRemainder(const QString& text, const QString& syllable)
{
    // The first occurrence of the syllable in the raw clipboard text is used, so for "  love-ly
    // day" and "love-" the remainder is "ly day", and the leading blanks go with the syllable.
    const qsizetype at = text.indexOf(syllable);
    if (at >= 0) {
        return text.mid(at + syllable.size());
    }
    // The syllable ends in a line feed where the text has a carriage return: its line feed
    // stands for the one line break there (a pair of both, or a carriage return alone), as a
    // line feed found in the text would.
    if (!syllable.endsWith(QLatin1Char('\n'))) {
        // A syllable that cannot be found and does not end in a line feed leaves the clipboard
        // text as it is.
        return text;
    }
    const QString word = syllable.chopped(1);
    const qsizetype wordAt = text.indexOf(word);
    if (wordAt < 0) {
        return text;
    }
    qsizetype end = wordAt + word.size();
    // Example: text "day\r\nnight" and syllable "day\n": "day" is at 0, end is 3, the next two
    // characters are "\r\n", end becomes 5 and the remainder is "night"; a lone carriage return is
    // skipped as one character instead.
    if (text.mid(end, 2) == QLatin1String("\r\n")) {
        end += 2;
    } else if (end < text.size()) {
        ++end;
    }
    return text.mid(end);
}
}

// ---- The clipboard

void NotationInteraction::copySelection()
{
    // A selection that cannot be copied leaves the clipboard untouched.
    const orva::Ret canCopy = m_selection->canCopy();
    if (!canCopy.success()) {
        // The reason the selection cannot be copied is shown as it is.
        if (interactive.get()) {
            // The interactive service is optional here, so the message box is shown only when one
            // is available.
            interactive.get()->error(canCopy.text(), orva::IInteractive::Text());
        }
        checkAndShowError();
        return;
    }

    QMimeData* mimeData = nullptr;
    if (isTextEditingStarted()) {
        // editCopy stores the selected text of the edited element in its TextEditData, where it is
        // read back below; an element with no such data, or an empty selection, leaves the
        // clipboard as it is.
        m_editData.element->editCopy(m_editData);
        std::shared_ptr<ElementEditData> data = m_editData.getData(m_editData.element);
        const TextEditData* ted = data && data->type() == EditDataType::TextEditData
                                  ? static_cast<const TextEditData*>(data.get()) : nullptr;
        if (!ted || ted->selectedText.empty()) {
            return;
        }
        mimeData = new QMimeData();
        // The selection goes on the clipboard twice: with its markup under the private MIME type,
        // for pasting back into a text, and as plain text for other applications.
        mimeData->setData(kRichTextMimeType, ted->selectedText.toQString().toUtf8());
        mimeData->setText(ted->selectedPlainText.toQString());
    } else {
        mimeData = m_selection->qMimeData();
        if (!mimeData) {
            return;
        }
    }
    // QClipboard takes ownership of the MIME data it is given; without a clipboard the object
    // would have no owner, so it is deleted here.
    if (QClipboard* clipboard = appClipboard()) {
        clipboard->setMimeData(mimeData, QClipboard::Clipboard);
    } else {
        delete mimeData;
    }
}

void NotationInteraction::copyLyrics()
{
    Score* s = score();
    QClipboard* clipboard = appClipboard();
    if (!s || !clipboard) {
        return;
    }
    // Replaces the whole clipboard with the score's lyrics as plain text.
    clipboard->setText(s->extractLyrics().toQString(), QClipboard::Clipboard);
}

void NotationInteraction::pasteSelection(const Fraction& scale)
{
    Score* s = score();
    if (!s) {
        return;
    }
    // The edit is opened before either branch so that a paste into a text and a paste of score
    // data each become one undoable step.
    startEdit(commandName("Paste"));
    if (isTextEditingStarted()) {
        pasteIntoTextEdit();
    } else {
        QClipboard* clipboard = appClipboard();
        const QMimeData* mimeData = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
        bool pasted = false;
        if (mimeData) {
            QMimeDataAdapter adapter(mimeData);
            // The clipboard data goes to the score through an adapter, with the given scale for
            // the pasted content; a missing clipboard or empty data counts as a failed paste.
            pasted = s->cmdPaste(&adapter, nullptr, scale);
        }
        // Outside text editing no element is being edited once the score has been pasted into.
        m_editData.element = nullptr;
        if (!pasted) {
            // A failed paste discards the opened step so that no empty change reaches the undo
            // history.
            rollback();
            checkAndShowError();
            return;
        }
    }
    apply();
    // After a successful paste, a single selected element may be taken straight into editing.
    if (EngravingItem* e = m_selection->element()) {
        selectAndStartEditIfNeeded(e);
    }
    checkAndShowError();
}

void NotationInteraction::swapSelection()
{
    Score* s = score();
    if (!s || !m_selection->canCopy().success()) {
        return;
    }
    // The selection's data and type are taken before the paste, which overwrites the selected
    // content; afterwards they go on the clipboard, so selection and clipboard trade contents.
    const orva::ByteArray bytes = s->selection().mimeData();
    const QString type = s->selection().mimeType().toQString();

    pasteSelection(Fraction(1, 1));

    QClipboard* clipboard = appClipboard();
    // Without a MIME type there is no data to put back, and the clipboard keeps what was pasted.
    if (!clipboard || type.isEmpty()) {
        return;
    }
    auto* mimeData = new QMimeData();
    mimeData->setData(type, QByteArray(reinterpret_cast<const char*>(bytes.constData()), qsizetype(bytes.size())));
    clipboard->setMimeData(mimeData, QClipboard::Clipboard);
}

void NotationInteraction::repeatSelection()
{
    Score* s = score();
    if (!s) {
        return;
    }
    const InputState& is = s->inputState();
    Selection& sel = s->selection();

    // In note input with exactly one selected note or rest, the chord is entered again at the
    // input position instead of copying a range.
    if (is.noteEntryMode() && sel.isList() && sel.elements().size() == 1) {
        EngravingItem* e = sel.element();
        if (!e || is.endOfScore()) {
            return;
        }
        const Chord* source = nullptr;
        if (e->isRest()) {
            const Rest* rest = static_cast<const Rest*>(e);
            const track_idx_t track = rest->track();
            // From a selected rest, earlier segments on the same track are searched backwards
            // until one holds a chord, so the most recent chord of that voice is repeated.
            for (Segment* seg = rest->segment() ? rest->segment()->prev1WithElemsOnTrack(track) : nullptr; seg;
                 seg = seg->prev1WithElemsOnTrack(track)) {
                EngravingItem* item = seg->element(track);
                if (item && item->isChord()) {
                    source = static_cast<const Chord*>(item);
                    break;
                }
            }
        } else if (e->isNote()) {
            source = static_cast<const Note*>(e)->chord();
        }
        if (!source) {
            return;
        }
        startEdit(commandName("Repeat selection"));
        bool first = true;
        for (const Note* note : source->notes()) {
            NoteVal nval = note->noteVal();
            // The flag is false only for the first note, so each later note of the source chord
            // goes to the chord entered for the first one.
            s->addPitch(nval, !first, nullptr);
            first = false;
        }
        apply();
        return;
    }

    if (sel.isList()) {
        const std::vector<Note*> notes = sel.noteList();
        if (!notes.empty()) {
            // Selected notes that start at different ticks cannot be repeated as one list, so only
            // notes at one time position pass on.
            if (sel.tickStart() != sel.tickEnd()) {
                setLastError(TsError::CANNOT_REPEAT_SELECTION);
                checkAndShowError();
                return;
            }
            startEdit(commandName("Repeat selection"));
            if (s->cmdRepeatListSelection()) {
                apply();
            } else {
                rollback();
                setLastError(TsError::CANNOT_REPEAT_SELECTION);
                checkAndShowError();
            }
            return;
        }
        ChordRest* cr = s->getSelectedChordRest();
        if (!cr) {
            setLastError(TsError::CANNOT_REPEAT_SELECTION);
            checkAndShowError();
            return;
        }
        // A list selection without notes becomes a range over the selected chord or rest; sel
        // refers to the score's selection, so the range branch below then handles it.
        s->select(cr, SelectType::RANGE, 0);
    }

    if (sel.isRange()) {
        if (!m_selection->canCopy().success()) {
            setLastError(TsError::CANNOT_REPEAT_SELECTION);
            checkAndShowError();
            return;
        }
        XmlReader reader(sel.mimeData());
        Segment* endSegment = sel.endSegment();
        // When the range ends at a segment that is not a chord or rest segment, the paste position
        // is the next chord or rest segment after it.
        if (endSegment && !endSegment->isChordRestType()) {
            endSegment = endSegment->next1(SegmentType::ChordRest);
        }
        if (!endSegment) {
            return;
        }
        // The paste is anchored to the first voice of the range's top staff that has an element at
        // the paste position; a position with none of the four cancels the command.
        const track_idx_t firstTrack = sel.staffStart() * kVoices;
        EngravingItem* target = nullptr;
        for (track_idx_t track = firstTrack; track < firstTrack + kVoices; ++track) {
            if ((target = endSegment->element(track))) {
                break;
            }
        }
        if (!target) {
            return;
        }
        startEdit(commandName("Repeat selection"));
        // The range's own data is pasted once right after the range, at its original durations.
        if (s->pasteStaff(reader, endSegment, target->staffIdx(), Fraction(1, 1))) {
            apply();
            showItem(target, -1);
        } else {
            rollback();
            checkAndShowError();
        }
        return;
    }

    setLastError(TsError::CANNOT_REPEAT_SELECTION);
    checkAndShowError();
}

void NotationInteraction::deleteSelection()
{
    Score* s = score();
    if (!s || m_selection->isNone()) {
        return;
    }
    startEdit(commandName("Delete"));
    if (isTextEditingStarted()) {
        TextBase* text = static_cast<TextBase*>(m_editData.element);
        // Without selected text, deleting acts as one Backspace with no modifiers, removing the
        // character before the cursor.
        if (!text->deleteSelectedText(m_editData)) {
            m_editData.key = Qt::Key_Backspace;
            m_editData.modifiers = 0;
            text->edit(m_editData);
        }
    } else {
        // Any element edit is ended and its grips reset before the selection is deleted, since the
        // edited element may be among what is removed.
        if (m_editData.element) {
            m_editData.element->endEdit(m_editData);
        }
        m_editData.clear();
        resetGripEdit();
        s->cmdDeleteSelection();
    }
    checkAndShowError();
    apply();
    // The hit context is cleared because the item it refers to may have just been deleted.
    setHitElementContext(HitElementContext());
}

void NotationInteraction::resetGripEdit()
{
    m_editData.gripCount = 0;
    m_editData.curGrip = Grip::NO_GRIP;
    m_editData.gripRects.clear();
    m_anchorLines.clear();
}

// ---- Pasting into the edited text

void NotationInteraction::pasteIntoTextEdit()
{
    TextBase* text = isTextEditingStarted() ? static_cast<TextBase*>(m_editData.element) : nullptr;
    QClipboard* clipboard = appClipboard();
    const QMimeData* mimeData = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    if (!text || !mimeData) {
        return;
    }
    // Text copied from an edited text carries its markup under the private MIME type and is pasted
    // whole, with no syllable splitting.
    if (mimeData->hasFormat(kRichTextMimeType)) {
        const QString rich = QString::fromUtf8(mimeData->data(kRichTextMimeType));
        text->paste(m_editData, orva::String::fromQString(rich));
        return;
    }

    const QString fullText = mimeData->text();
    QString toPaste = fullText;
    // Plain text that starts with '<' and contains '>' is taken as markup and pasted whole, even
    // into a lyric.
    const bool isMarkup = fullText.startsWith(QLatin1Char('<')) && fullText.contains(QLatin1Char('>'));
    if (!isMarkup && text->type() == ElementType::LYRICS) {
        // A lyric takes one syllable at a time: from "Hap-py birth-day" only "Hap-" is pasted
        // here.
        toPaste = extractSyllable(fullText);
    }
    text->paste(m_editData, orva::String::fromQString(toPaste));

    const EngravingItem* edited = m_editData.element;
    if (toPaste.isEmpty() || !edited || edited->type() != ElementType::LYRICS) {
        return;
    }
    // The separator that ends the pasted syllable decides the next step: a hyphen goes on to the
    // next syllable, an underscore starts a melisma, anything else moves to the next lyric.
    if (toPaste.endsWith(QLatin1Char('-'))) {
        navigateToNextSyllable();
    } else if (toPaste.endsWith(QLatin1Char('_'))) {
        addMelisma();
    } else {
        navigateToLyrics(false, false, false);
    }
    if (QClipboard* cb = appClipboard()) {
        // The clipboard is left holding what remains, so repeated pastes walk through the text:
        // "Hap-py birth-day" becomes "py birth-day", then "birth-day", and so on; after markup the
        // clipboard is cleared.
        cb->setText(isMarkup ? QString() : clipboardRemainder(fullText, toPaste), QClipboard::Clipboard);
    }
}

// ---- Moving to the next or previous lyric

void NotationInteraction::navigateToLyrics(bool backwards, bool keepSyllabic, bool cursorAtEnd)
{
    Score* s = score();
    EngravingItem* edited = m_editData.element;
    if (!s || !edited || edited->type() != ElementType::LYRICS) {
        LOGW() << "nextLyric called with invalid current element";
        return;
    }
    Lyrics* lyrics = static_cast<Lyrics*>(edited);
    const track_idx_t track = lyrics->track();
    ChordRest* currentCr = lyrics->chordRest();
    Segment* segment = currentCr ? currentCr->segment() : nullptr;
    if (!segment) {
        return;
    }
    // The verse, placement, font style, style type and their property flags are kept so that a
    // lyric created on the target looks like the current one.
    const int verse = lyrics->verse();
    const PlacementV placement = lyrics->placement();
    const PropertyFlags placementFlags = lyrics->propertyFlags(Pid::PLACEMENT);
    const FontStyle fontStyle = lyrics->fontStyle();
    const PropertyFlags fontStyleFlags = lyrics->propertyFlags(Pid::FONT_STYLE);
    const TextStyleType styleType = lyrics->textStyleType();

    Segment* target = nullptr;
    // The target is the nearest chord or rest segment in the chosen direction whose element on
    // this track is a chord, or a rest that already has a lyric in this verse and placement; rests
    // without one are passed over.
    for (Segment* seg = backwards ? segment->prev1(SegmentType::ChordRest) : segment->next1(SegmentType::ChordRest); seg;
         seg = backwards ? seg->prev1(SegmentType::ChordRest) : seg->next1(SegmentType::ChordRest)) {
        const EngravingItem* e = seg->element(track);
        if (!e) {
            continue;
        }
        if (e->isChord() || (e->isRest() && lyricOf(static_cast<const ChordRest*>(e), verse, placement))) {
            target = seg;
            break;
        }
    }
    if (!target) {
        return;
    }

    // Editing of the current lyric ends before any change is made to it or the next one.
    endEditText();

    Lyrics* source = nullptr;
    // Only when moving forward is a source looked for: the nearest lyric of the same verse and
    // placement at or before the current segment, whose syllable state changes below.
    if (!backwards) {
        for (Segment* seg = segment; seg; seg = seg->prev1(SegmentType::ChordRest)) {
            const EngravingItem* e = seg->element(track);
            if (e && e->isChordRest()) {
                if ((source = lyricOf(static_cast<const ChordRest*>(e), verse, placement))) {
                    break;
                }
            }
        }
    }

    ChordRest* cr = static_cast<ChordRest*>(target->element(track));
    Lyrics* next = lyricOf(cr, verse, placement);
    const bool created = next == nullptr;
    if (created) {
        next = Factory::createLyrics(cr);
        next->setTrack(track);
        next->setParent(cr);
        next->setVerse(verse);
        next->setTextStyleType(styleType);
        next->setPlacement(placement);
        next->setPropertyFlags(Pid::PLACEMENT, placementFlags);
        next->setSyllabic(LyricsSyllabic::SINGLE);
        next->setFontStyle(fontStyle);
        next->setPropertyFlags(Pid::FONT_STYLE, fontStyleFlags);
    }

    // Inside a change that is still open (a paste) the moves join it: an inner command would
    // close the outer one.
    const bool ownCommand = !(s->undoStack() && s->undoStack()->isOpen());
    if (ownCommand) {
        s->startCmd(TranslatableString("undoableAction", "Navigate to lyrics"));
    }
    // A plain move breaks the word between source and target: a target that was END becomes SINGLE
    // and MIDDLE becomes BEGIN, while the source turns from MIDDLE to END or from BEGIN to SINGLE.
    if (source && !keepSyllabic) {
        switch (next->syllabic()) {
        case LyricsSyllabic::END:
            next->undoChangeProperty(Pid::SYLLABIC, int(LyricsSyllabic::SINGLE));
            break;
        case LyricsSyllabic::MIDDLE:
            next->undoChangeProperty(Pid::SYLLABIC, int(LyricsSyllabic::BEGIN));
            break;
        default:
            break;
        }
        switch (source->syllabic()) {
        case LyricsSyllabic::MIDDLE:
            source->undoChangeProperty(Pid::SYLLABIC, int(LyricsSyllabic::END));
            break;
        case LyricsSyllabic::BEGIN:
            source->undoChangeProperty(Pid::SYLLABIC, int(LyricsSyllabic::SINGLE));
            break;
        default:
            break;
        }
        if (source->separator() && !source->separator()->isEndMelisma()) {
            // A separator line that is not a melisma is set to zero length.
            source->undoChangeProperty(Pid::TICKS_F, Fraction(0, 1));
        }
    }
    if (created) {
        s->undoAddElement(next);
    }
    if (ownCommand) {
        s->endCmd(false, false);
    }

    // The whole score is laid out again because a new or changed lyric can change the layout of
    // other items.
    s->select(next, SelectType::SINGLE, 0);
    s->setLayoutAll();

    startEditText(next, PointF());
    if (TextCursor* cursor = next->cursor()) {
        if (cursorAtEnd) {
            // With cursorAtEnd all of the lyric's text is selected.
            next->selectAll(cursor);
        } else if (!created) {
            // An existing lyric gets its whole text selected with the cursor at the start: the
            // cursor goes to the end taking the anchor with it, then back to the start leaving the
            // anchor there; a new lyric has no selection.
            cursor->movePosition(TextCursor::MoveOperation::ToEnd, TextCursor::MoveMode::AnchorFollows);
            cursor->movePosition(TextCursor::MoveOperation::ToStart, TextCursor::MoveMode::AnchorStays);
        }
    }
    showItem(next, -1);
}
