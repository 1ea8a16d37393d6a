#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tes::preview {
// The engine entry of a preview: start the engine once, then turn score files into PDF bytes.
class PreviewProviderCxx
{
public:
    // Starts the modules on the first call (on the main thread); later calls return at once.
    static void initIfNeeded();

    // Loads the score at the UTF-8 path and returns the PDF of its full score; empty when the
    // score did not load or nothing was written. One preview at a time: calls are serialised.
    static std::vector<uint8_t> getPdfPreviewData(const std::string& utf8Path);

    // With true, the projects of finished previews are kept instead of torn down, until the
    // process ends: a host that exits after its preview spares the teardown of the score.
    // False by default; a leak-checking build must leave it so.
    static void setKeepProjectsUntilExit(bool keep);
};

// The first page of a score as an image, written by the writer registered for the suffix
// ("png" or "svg"), with the page's size in points. Empty bytes when the score did not load or
// the writer wrote nothing.
struct PageImage {
    std::vector<uint8_t> bytes;
    double width = 0.0;
    double height = 0.0;
    // Why no bytes were written, when the writer said (for instance an image too large to make).
    std::string error;
};

// `pngDpi` overrides the PNG resolution for this and later calls. Serialised with
// getPdfPreviewData; initIfNeeded must have run.
PageImage getFirstPageImageData(const std::string& utf8Path, const std::string& suffix, std::optional<int> pngDpi);
}
