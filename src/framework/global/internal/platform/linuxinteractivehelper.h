#pragma once

#include <string>

#include "global/async/promise.h"
#include "global/io/path.h"
#include "global/types/ret.h"
#include "global/types/uri.h"

class QUrl;

namespace orva {
// The desktop's workspace operations for the interactive service: reveal a file in
// the file manager, look an application up, find and start the handler of an
// address. Helper programs (dbus-send, xdg-mime, xdg-open, gio) are looked up on
// PATH and always started with an argument list, never through a shell. Failures of
// the workspace carry code 21 (InternalError) and a text; a missing application or
// handler is a plain code 1.
class LinuxInteractiveHelper
{
public:
    // Asks the file manager to show the file selected; false when no file manager
    // answered, so that the caller can open the folder instead.
    static bool revealInFinder(const io::path_t& filePath);

    // Whether an application with that desktop id ("org.example.App", with or
    // without ".desktop") is installed.
    static Ret isAppExists(const std::string& appIdentifier);

    // Whether some application handles the address.
    static Ret canOpenApp(const UriQuery& uri);

    // Starts the handler of the address. The work runs at the calling thread's next
    // drain of its message ports, so callbacks registered right after the call are in
    // place; it resolves with code 0 once the handler was started, or rejects with 21.
    static ivra::async::Promise<Ret> openApp(const UriQuery& uri);

    // The address of the query as a URL: code 21 "Invalid UTF-8 string passed as URI"
    // or "Invalid URI" when it cannot be made. Only absolute addresses (with a scheme)
    // count, so that no address can pass for an option of a helper program.
    static RetVal<QUrl> makeUrl(const UriQuery& uri);
};
}
