/*
 * Removes or underlines the "&" mnemonic markers of a translated text in one pass shared by both
 * accessors.
 */
#include "mnemonicstring.h"

using namespace orva;

namespace {
// A lone "&" at the end is dropped; "&&" gives "&"; "&x" gives x, underlined when
// asked for.
QString processMnemonic(const QString& text, bool underline)
{
    const qsizetype n = text.size();
    // With one character or none there is nothing to pair, so even a lone "&" comes back
    // unchanged.
    if (n <= 1) {
        return text;
    }

    QString result;
    result.reserve(n + 7);
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'&') {
            result.append(c);
            continue;
        }
        if (i + 1 == n) {
            break;
        }
        // Consuming the next character makes "&&" give one "&" rather than start a new marker.
        const QChar next = text.at(++i);
        if (underline && next != u'&') {
            result.append(u"<u>").append(next).append(u"</u>");
        } else {
            result.append(next);
        }
    }
    return result;
}
}

QString MnemonicString::qTranslatedWithMnemonicUnderline() const
{
    return processMnemonic(m_str.qTranslated(), true);
}

QString MnemonicString::qTranslatedWithoutMnemonic() const
{
    return processMnemonic(m_str.qTranslated(), false);
}
