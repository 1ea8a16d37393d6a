#pragma once

#include <QString>

#include "global/types/translatablestring.h"

namespace orva {
// A menu or button text whose "&" marks the keyboard mnemonic ("&Open"); "&&" is a
// literal ampersand.
class MnemonicString
{
public:
    MnemonicString() = default;
    // Shares the argument objects with the source.
    MnemonicString(const TranslatableString& str)
        : m_str(str) {}

    bool isEmpty() const { return m_str.isEmpty(); }

    // The translation with the mnemonic character wrapped in "<u>" and "</u>".
    QString qTranslatedWithMnemonicUnderline() const;
    // The translation with the markers removed.
    QString qTranslatedWithoutMnemonic() const;

private:
    TranslatableString m_str;
};
}
