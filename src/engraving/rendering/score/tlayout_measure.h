/*
 * Declares the TLayout functions for these items, one free function per item kind. Most receive
 * the item as const together with a separate pointer to its LayoutData. layoutMeasureBase,
 * layoutSpacer, layoutTimeTickAnchor, layoutStaffLines and layoutForWidth take the item mutable
 * instead. The layout break, staff state, indicator icon and action icon functions take no
 * LayoutContext, so they work from the item and its layout data alone.
 */
#pragma once

// Frames, measure bases and what sits on a measure or staff without being a chord item:
// breaks, spacers, staff states and type changes, icons, staff lines, measure numbers.

#include "engraving/dom/actionicon.h"
#include "engraving/dom/fbox.h"
#include "engraving/dom/hbox.h"
#include "engraving/dom/indicatoricon.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/measurebase.h"
#include "engraving/dom/measurenumber.h"
#include "engraving/dom/mmrestrange.h"
#include "engraving/dom/staffstate.h"
#include "engraving/dom/stafftypechange.h"
#include "engraving/dom/tbox.h"
#include "engraving/dom/vbox.h"

namespace tes::engraving {
// Only pointers to these types appear below, so declarations suffice without their headers.
class Spacer;
class StaffLines;
class TimeTickAnchor;
}

namespace tes::engraving::rendering::score {
class LayoutConfiguration;
class LayoutContext;

namespace TLayout {
void layoutMeasureBase(MeasureBase* item, LayoutContext& ctx);
void layoutBaseMeasureBase(const MeasureBase* item, MeasureBase::LayoutData* ldata, LayoutContext& ctx);
void layoutHBox(const HBox* item, HBox::LayoutData* ldata, LayoutContext& ctx);
void layoutVBox(const VBox* item, VBox::LayoutData* ldata, LayoutContext& ctx);
void layoutTBox(const TBox* item, TBox::LayoutData* ldata, LayoutContext& ctx);
void layoutFBox(const FBox* item, FBox::LayoutData* ldata, LayoutContext& ctx);
void layoutLayoutBreak(const LayoutBreak* item, LayoutBreak::LayoutData* ldata);
void layoutSpacer(Spacer* item, LayoutContext& ctx);
void layoutStaffState(const StaffState* item, StaffState::LayoutData* ldata);
void layoutStaffTypeChange(const StaffTypeChange* item, StaffTypeChange::LayoutData* ldata, LayoutContext& ctx);
void layoutIndicatorIcon(const IndicatorIcon* item, IndicatorIcon::LayoutData* ldata);
void layoutActionIcon(const ActionIcon* item, ActionIcon::LayoutData* ldata);
void layoutTimeTickAnchor(TimeTickAnchor* item, LayoutContext& ctx);
void layoutStaffLines(StaffLines* item, LayoutContext& ctx);
void layoutMeasureNumber(const MeasureNumber* item, MeasureNumber::LayoutData* ldata, LayoutContext& ctx);
void layoutMMRestRange(const MMRestRange* item, MMRestRange::LayoutData* ldata, LayoutContext& ctx);
void layoutForWidth(StaffLines* item, double width, LayoutContext& ctx);
}
}
