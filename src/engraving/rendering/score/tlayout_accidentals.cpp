// The accidental item: its symbols (with optional parentheses, brackets or braces) and its shape.
// Where it stands beside the chord is the accidental stacking's business (AccidentalsLayout).

#include "tlayout_notes.h"
#include "layoutcontext.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/note.h"
#include "engraving/dom/score.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace tlayout_accidentals_detail {
// An accidental's opening brace sits this far lower than the accidental (staff spaces), to
// centre on it.
constexpr double kAccidentalBraceDrop = 0.4;

// The single glyph of a parenthesised flat, natural, sharp, double sharp or double flat.
SymId combinedParensSym(AccidentalType t)
{
    // Any other type gives noSym, and layoutAccidental then draws separate bracket glyphs around
    // the plain accidental instead.
    switch (t) {
    case AccidentalType::FLAT: return SymId::accidentalFlatParens;
    case AccidentalType::NATURAL: return SymId::accidentalNaturalParens;
    case AccidentalType::SHARP: return SymId::accidentalSharpParens;
    case AccidentalType::SHARP2: return SymId::accidentalDoubleSharpParens;
    case AccidentalType::FLAT2: return SymId::accidentalDoubleFlatParens;
    default: return SymId::noSym;
    }
}

// Gives the left-hand glyph for a bracket kind, and noSym for NONE or any other value. It pairs
// with closeSym, which covers the same three kinds.
SymId openSym(AccidentalBracket b)
{
    switch (b) {
    case AccidentalBracket::PARENTHESIS: return SymId::accidentalParensLeft;
    case AccidentalBracket::BRACKET: return SymId::accidentalBracketLeft;
    case AccidentalBracket::BRACE: return SymId::accidentalCombiningOpenCurlyBrace;
    default: return SymId::noSym;
    }
}

SymId closeSym(AccidentalBracket b)
{
    switch (b) {
    case AccidentalBracket::PARENTHESIS: return SymId::accidentalParensRight;
    case AccidentalBracket::BRACKET: return SymId::accidentalBracketRight;
    case AccidentalBracket::BRACE: return SymId::accidentalCombiningCloseCurlyBrace;
    default: return SymId::noSym;
    }
}
}

// Rebuilds syms, position and shape only when the layout data is no longer valid. The glyph list
// runs left to right, and each entry carries its own offset from the item's origin.
void TLayout::layoutAccidental(const Accidental* item, Accidental::LayoutData* ldata, const LayoutConfiguration&)
{
    // Data that is still valid is kept as is, including syms and column.
    if (ldata->isValid()) {
        return;
    }
    ldata->syms.clear();
    // Laid out anew: the stacking raises the column again from 0.
    ldata->column = 0;

    const Note* note = item->note();
    const StaffType* st = item->staffType();
    // On a tab staff, or when the note is fixed, the accidental is marked not drawn and keeps its
    // previous shape. A missing staff type counts as not tab.
    if ((st && st->isTabStaff()) || (note && note->fixed())) {
        ldata->setIsSkipDraw(true);
        return;
    }
    ldata->setIsSkipDraw(false);
    ldata->setPos(0.0, 0.0);

    const AccidentalType type = item->accidentalType();
    // Without a type, a score or an engraving font there is nothing to measure, so the shape is
    // emptied and syms stays empty.
    if (type == AccidentalType::NONE || !item->score() || !item->score()->engravingFont()) {
        ldata->clearShape();
        return;
    }

    const AccidentalBracket bracket = item->bracket();
    // If the note itself has parentheses, the accidental's own bracket is dropped so the note is
    // not bracketed twice.
    const bool noteParens = item->parentNoteHasParentheses();
    Shape shape;

    const SymId combined = tlayout_accidentals_detail::combinedParensSym(type);
    // The single combined glyph is used when the font has it. If symIsValid rejects it, the
    // three-glyph path below runs instead.
    if (bracket == AccidentalBracket::PARENTHESIS && !noteParens && combined != SymId::noSym
        && item->symIsValid(combined)) {
        ldata->syms.push_back({ combined, orva::PointF() });
        ldata->setShape(item->symShapeWithCutouts(combined));
        return;
    }

    const bool withBracket = bracket != AccidentalBracket::NONE && !noteParens;
    // Only braces are lowered. At a spatium of 1.75, for example, both brace glyphs get a y offset
    // of 0.7, while parentheses and brackets stay at 0.
    const double t = bracket == AccidentalBracket::BRACE ? tlayout_accidentals_detail::kAccidentalBraceDrop * item->spatium() : 0.0;
    const double padding = item->styleP(Sid::bracketedAccidentalPadding);
    double x = 0.0;
    if (withBracket) {
        const SymId open = tlayout_accidentals_detail::openSym(bracket);
        ldata->syms.push_back({ open, orva::PointF(0.0, t) });
        shape.add(item->symBbox(open), item);
        // The accidental starts past the opening glyph's advance plus padding. An advance of 0.5
        // with padding 0.2 puts it at x = 0.7.
        x = padding + item->symAdvance(open);
    }

    const SymId sym = item->symId();
    ldata->syms.push_back({ sym, orva::PointF(x, 0.0) });
    // The accidental contributes its cutout shape, so neighbours can fit into its notches; the
    // bracket glyphs contribute only plain bboxes.
    shape.add(item->symShapeWithCutouts(sym).translate(orva::PointF(x, 0.0)));

    if (withBracket) {
        // The closing glyph sits the same padding past the accidental's advance. With an
        // accidental advance of 0.9, it lands at 0.7 + 0.2 + 0.9 = 1.8.
        x += padding + item->symAdvance(sym);
        const SymId close = tlayout_accidentals_detail::closeSym(bracket);
        ldata->syms.push_back({ close, orva::PointF(x, t) });
        shape.add(item->symBbox(close).translated(x, 0.0), item);
    }
    ldata->setShape(shape);
}
