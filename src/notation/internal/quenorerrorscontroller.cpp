/*
 * Turns the engraving's pending editing error, held in Quenor's static _error, into an info
 * dialog. checkAndShowQuenorError reads the error code, clears the pending error, asks the
 * notation configuration whether that error's name is still to be shown, looks up the title and
 * message by code, and opens a dialog with a don't-show-again check box. m_lastShownError holds
 * the code while its dialog is open and is reset to 0 when the dialog resolves. If the user
 * unticks show-again, the configuration is told to stop showing that error.
 */
#include "quenorerrorscontroller.h"

#include <array>

#include "global/translation.h"

#include "engraving/dom/quenor.h"

#include "notation/inotationconfiguration.h"

using namespace tes::notation;
using namespace tes::engraving;

namespace {
// Untranslated English texts; they are translated under the "notation" context only when shown.
struct ErrorText {
    const char* title;
    const char* message;
};

// Indexed by the error code; code 0 is never shown.
constexpr std::array<ErrorText, 36> kErrorTexts = { {
    { "", "" },
    { "No note selected", "Please select a note and retry" },
    { "No chord/rest selected", "Please select a chord or rest and retry" },
    { "No note or lyrics selected", "Please select a note or lyrics and retry" },
    { "No note or rest selected", "Please select a note or rest and retry" },
    { "No flippable element selected", "Please select an element that can be flipped and retry" },
    { "No measure selected", "Please select a measure and retry" },
    { "No staff selected", "Please select one or more staves and retry" },
    { "No note or figured bass selected", "Please select a note or figured bass and retry" },
    { "No note or rest or chord symbol selected", "Please select a note or rest or chord symbol and retry" },
    { "Cannot insert chord/rest in tuplet", "" },
    { "Cannot split tuplet", "" },
    { "Cannot split measure at the first beat", "" },
    { "Cannot split measure here", "Cannot split tuplet" },
    { "Cannot create measure repeat here", "Insufficient or unequal measures" },
    { "Cannot split measure repeat", "Please select a note or rest and retry" },
    { "This measure is too short to be split", "" },
    { "Cannot remove time from tuplet", "Please select the complete tuplet and retry" },
    { "Cannot remove time from measure repeat", "Please select the complete measure repeat and retry" },
    { "No destination to paste", "" },
    { "This selection cannot be copied", "Please select all notes that are part of this tuplet and try again." },
    { "Cannot paste into tuplet", "" },
    { "Tuplet cannot cross barlines", "" },
    { "Cannot paste between different local time signatures", "" },
    { "This selection cannot be copied", "Please select all notes that are part of this tremolo and try again." },
    { "Cannot paste in tremolo", "" },
    { "Nothing to paste", "" },
    { "Destination is not a chord or rest", "" },
    { "Cannot change local time signature", "Measure is not empty" },
    { "Cannot change local time signature",
      "This score already has part scores. Changing local time signatures while part scores are present is not yet supported." },
    { "Cannot change time signature in front of a corrupted measure", "" },
    { "This key signature cannot be deleted", "Please replace it with a key signature from the palettes instead." },
    { "These measures cannot be joined", "Please remove the staff type change and retry." },
    { "Can\u2019t repeat this selection",
      "Make a list selection of notes or rests on the same beat or any range selection and retry." },
    { "Some fretboard diagrams could not be transposed",
      "Fretboard diagrams that could not be transposed have been left blank. You can undo this action if required." },
    { "Can\u2019t explode or implode", "Cannot explode or implode between different local time signatures" },
} };
}

QuenorErrorsController::QuenorErrorsController(const ivra::modularity::ContextPtr& iocCtx)
    : ivra::modularity::Contextable(iocCtx)
{
}

void QuenorErrorsController::checkAndShowQuenorError()
{
    // The enum value is used directly as the index into kErrorTexts.
    const TsError error = Quenor::_error;
    const uint8_t code = static_cast<uint8_t>(error);
    // While the dialog for this code is still open, a repeat of the same code returns here without
    // clearing it, so it stays pending.
    if (code == 0 || code == m_lastShownError) {
        return;
    }
    // Cleared before the configuration and range checks, so an error that is turned off, or whose
    // code has no text, is still consumed.
    Quenor::_error = TsError::TS_NO_ERROR;
    Quenor::_errorIsWarning = false;

    // The error's name is the key under which the show-again choice is stored per error.
    const std::string name = Quenor::errorToString(error).constChar();
    if (!configuration.get() || !configuration.get()->needToShowQuenorError(name)) {
        return;
    }
    if (code >= kErrorTexts.size()) {
        return;
    }
    const ErrorText& texts = kErrorTexts[code];
    const std::string title = orva::trc("notation", texts.title);
    // An empty message is not translated and gives an empty string.
    const std::string message = texts.message[0] ? orva::trc("notation", texts.message) : std::string();

    const auto& dialogs = interactive.get();
    if (!dialogs) {
        return;
    }
    // Set only once a dialog will really open, so a missing interactive service leaves no code
    // marked as shown.
    m_lastShownError = code;
    orva::IInteractive::Options options;
    options.setFlag(orva::IInteractive::Option::WithIcon);
    options.setFlag(orva::IInteractive::Option::WithDontShowAgainCheckBox);
    dialogs->info(title, orva::IInteractive::Text(message), {}, 0, options)
    .onResolve(this, [this, name](const orva::IInteractive::Result& res) {
        if (!res.showAgain) {
            if (configuration.get()) {
                configuration.get()->setNeedToShowQuenorError(name, false);
            }
        }
        // Reset whatever the answer was, so the same error can be shown again later unless it was
        // turned off.
        m_lastShownError = 0;
    });
}
