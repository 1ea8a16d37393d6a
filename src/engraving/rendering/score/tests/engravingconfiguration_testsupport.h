/*
 * Answers IEngravingConfiguration with fixed values: black default, white inversion, opaque
 * mid-grey for invisible items, and red for every selection or highlight whatever its arguments.
 * Accessibility is off. The three public fields let a test switch negative frets, same-string
 * transposition and dynamics for all voices; the last starts on.
 */
#pragma once

// An engraving configuration for tests: plain colours, and the debugging options that a
// test sets through setDebuggingOptions.

#include "engraving/iengravingconfiguration.h"

namespace tes::engraving::layouttests {
class TestEngravingConfiguration : public IEngravingConfiguration
{
public:
    orva::Color defaultColor() const override { return orva::Color::BLACK; }
    orva::Color scoreInversionColor() const override { return orva::Color::WHITE; }
    orva::Color invisibleColor() const override { return orva::Color(0x80, 0x80, 0x80, 0xFF); }
    orva::Color highlightSelectionColor(int) const override { return orva::Color::RED; }
    orva::Color selectionColor(int, bool, bool) const override { return orva::Color::RED; }
    bool dynamicsApplyToAllVoices() const override { return applyToAllVoices; }
    bool isAccessibleEnabled() const override { return false; }
    bool negativeFretsAllowed() const override { return allowNegativeFrets; }
    bool preferSameStringForTranspose() const override { return preferSameString; }

    bool allowNegativeFrets = false;
    bool preferSameString = false;
    bool applyToAllVoices = true;
};
}
