/*
 * Declares the layout functions for notes and for the items a single note or rest carries, plus
 * ambitus. Each function reads the item and writes the results into the LayoutData it is given.
 * Depending on the function, it also takes the LayoutContext or only the LayoutConfiguration.
 * layoutParenthesis alone takes a non-const item. fillNoteShape is declared separately from
 * layoutNote, with the same arguments.
 */
#pragma once

// Notes and what one note or rest carries: dots, hooks, ledger lines, stems, accidentals,
// fingerings, parentheses, tablature duration symbols; ambitus.

#include "engraving/dom/accidental.h"
#include "engraving/dom/ambitus.h"
#include "engraving/dom/fingering.h"
#include "engraving/dom/hook.h"
#include "engraving/dom/ledgerline.h"
#include "engraving/dom/note.h"
#include "engraving/dom/notedot.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/stemslash.h"
#include "engraving/dom/tabdurationsymbol.h"

namespace tes::engraving {
}

namespace tes::engraving::rendering::score {
// Forward declarations are enough here because these two types are only passed by reference.
class LayoutConfiguration;
class LayoutContext;

namespace TLayout {
void layoutNote(const Note* item, Note::LayoutData* ldata);
void layoutNoteDot(const NoteDot* item, NoteDot::LayoutData* ldata);
void layoutHook(const Hook* item, Hook::LayoutData* ldata);
void layoutLedgerLine(const LedgerLine* item, LedgerLine::LayoutData* ldata, LayoutContext& ctx);
void layoutStem(const Stem* item, Stem::LayoutData* ldata, const LayoutConfiguration& conf);
void layoutStemSlash(const StemSlash* item, StemSlash::LayoutData* ldata, const LayoutConfiguration& conf);
void layoutAccidental(const Accidental* item, Accidental::LayoutData* ldata, const LayoutConfiguration& conf);
void layoutAmbitus(const Ambitus* item, Ambitus::LayoutData* ldata, LayoutContext& ctx);
void layoutFingering(const Fingering* item, Fingering::LayoutData* ldata);
void layoutParenthesis(Parenthesis* item, Parenthesis::LayoutData* ldata, LayoutContext& ctx);
void layoutTabDurationSymbol(const TabDurationSymbol* item, TabDurationSymbol::LayoutData* ldata);
void fillNoteShape(const Note* item, Note::LayoutData* ldata);
}
}
