// tessiva-piano-score: writes the generated piano score of the preview-job benchmark as a
// single-file score, for timing the whole preview host on it.
//   tessiva-piano-score <measures> <out.tvxs>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "previewjob/pianoscorefile.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: tessiva-piano-score <measures> <out.tvxs>\n");
        return 2;
    }
    char* end = nullptr;
    const long measures = std::strtol(argv[1], &end, 10);
    if (!end || *end != '\0' || measures < 1 || measures > 1000000) {
        std::fprintf(stderr, "tessiva-piano-score: measures must be a number from 1 to 1000000\n");
        return 2;
    }
    tes::bench::PianoScoreFileSpec spec;
    spec.measures = int(measures);
    const std::string text = tes::bench::pianoScoreFile(spec);

    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::fprintf(stderr, "tessiva-piano-score: cannot write %s\n", argv[2]);
        return 1;
    }
    const bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (std::fclose(out) != 0 || !ok) {
        std::fprintf(stderr, "tessiva-piano-score: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
