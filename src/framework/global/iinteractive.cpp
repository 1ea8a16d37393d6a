/*
 * Implements the non-virtual conveniences of IInteractive. Each turns a list of standard buttons
 * into button data through the virtual buttonData, wraps the plain text in a Text with automatic
 * format, casts the default button to its int code, and forwards to the matching virtual overload.
 */
#include "iinteractive.h"

using namespace orva;

IInteractive::ButtonDatas IInteractive::buttonDataList(const Buttons& buttons) const
{
    ButtonDatas result;
    // The output keeps the input's order and length, so {Ok, Cancel} gives two entries with Ok's
    // first; duplicates are kept, and an empty list gives an empty result.
    result.reserve(buttons.size());
    for (Button b : buttons) {
        result.push_back(buttonData(b));
    }
    return result;
}

IInteractive::Result IInteractive::questionSync(const std::string& contentTitle, const std::string& text,
                                                const Buttons& buttons, const Button& defBtn, const Options& options,
                                                const std::string& dialogTitle)
{
    // Text(text) gives the AutoText format and an empty detailed text.
    return questionSync(contentTitle, Text(text), buttonDataList(buttons), static_cast<int>(defBtn), options,
                        dialogTitle);
}

IInteractive::Result IInteractive::warningSync(const std::string& contentTitle, const std::string& text,
                                               const Buttons& buttons, const Button& defBtn, const Options& options,
                                               const std::string& dialogTitle)
{
    return warningSync(contentTitle, Text(text), buttonDataList(buttons), static_cast<int>(defBtn), options,
                       dialogTitle);
}

ivra::async::Promise<IInteractive::Result> IInteractive::warning(const std::string& contentTitle,
                                                                 const std::string& text, const Buttons& buttons,
                                                                 const Button& defBtn, const Options& options,
                                                                 const std::string& dialogTitle)
{
    return warning(contentTitle, Text(text), buttonDataList(buttons), static_cast<int>(defBtn), options, dialogTitle);
}
