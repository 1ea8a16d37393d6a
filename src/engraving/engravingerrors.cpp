/*
 * Turns an engraving load error into a Ret whose code is the enum's value and whose message is
 * translated in the "engraving" context. Where a message has a placeholder, the file path or a
 * download link is filled in. A second overload takes the message text as given.
 */
#include "engravingerrors.h"

#include "global/translation.h"
#include "global/types/string.h"

using namespace orva;

namespace tes::engraving {
Ret make_ret(Err err, const io::path_t& filePath)
{
    const int code = static_cast<int>(err);
    // NoError returns Ret::Ok at once, so no message is ever built for it.
    if (err == Err::NoError) {
        return Ret(Ret::Ok);
    }

    String text;
    switch (err) {
    case Err::ErrUnknown:
        text = mtrc("engraving", "Unknown error");
        break;
    case Err::ErrNotFound:
        // The path goes through its std::string form into a String to fill %1; with the default
        // empty path the message names an empty file between its quotes.
        text = mtrc("engraving", "File \xE2\x80\x9C%1\xE2\x80\x9D not found").arg(String::fromUtf8(filePath.toStdString()));
        break;
    case Err::ErrOpenFailed:
        text = mtrc("engraving", "File open error");
        break;
    case Err::ErrBadFormat:
        text = mtrc("engraving", "Bad format");
        break;
    case Err::ErrUnknownType:
        text = mtrc("engraving", "Unknown filetype");
        break;
    case Err::ErrVersionTooOld:
        text = mtrc("engraving", "This file was last saved in a version older than 2.0.0. "
                                 "You can convert this score by opening and then saving in Tessiva version 2.x. "
                                 "Visit the <a href=\"%1\">Tessiva download page</a> to obtain such a 2.x version.")
               .arg(String::fromUtf8(kOldVersionsDownloadUrl));
        break;
    case Err::ErrVersionTooNew:
        // The two translated halves are joined around untranslated link markup before arg runs, so
        // %1 inside the href takes the site address while the visible link text comes from the
        // separate website constant.
        text = (mtrc("engraving", "This file was saved using a newer version of Tessiva Studio. Please visit ")
                + String(u"<a href=\"%1\">") + String::fromUtf8(kProductWebsiteText) + String(u"</a>")
                + mtrc("engraving", " to obtain the latest version."))
               .arg(String::fromUtf8(kProductWebsiteUrl));
        break;
    case Err::ErrDevVersion300:
        text = mtrc("engraving", "This file was last saved in a development version of 3.0.");
        break;
    case Err::ErrCorrupted:
        text = mtrc("engraving", "File \xE2\x80\x9C%1\xE2\x80\x9D is corrupted.").arg(String::fromUtf8(filePath.toStdString()));
        break;
    case Err::ErrCriticallyCorrupted:
        text = mtrc("engraving", "File \xE2\x80\x9C%1\xE2\x80\x9D is critically corrupted and cannot be processed.")
               .arg(String::fromUtf8(filePath.toStdString()));
        break;
    // Undefined, and any value not listed above, keeps an empty text, so the Ret carries only the
    // code.
    default:
        break;
    }
    return Ret(code, text.toStdString());
}

// The text is used as given, without translation, and NoError gets no special case here: code 0
// goes out with the text.
Ret make_ret(Err err, const String& text)
{
    return Ret(static_cast<int>(err), text.toStdString());
}
}
