// The piano score of the layout fixture, out of line: the builder makes notes, and tests that
// only lay out or paint the score need not see the note's header.

#include "layout_testscore.h"

#include "layout_pianoscore.h"

namespace tes::engraving::layouttests {
std::unique_ptr<MasterScore> LayoutTestScore::makeScore(const PianoScoreSpec& spec) const
{
    std::unique_ptr<MasterScore> score = PianoScoreBuilder::build(spec);
    prepare(score.get());
    return score;
}
}
