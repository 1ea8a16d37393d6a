#pragma once

namespace orva::buildinfo {
// Fixed when the program is built: the build number as nine decimal digits and the
// short source revision (seven characters). Programs that link the object library
// tes_buildinfo get the build's values; everything else (the tests) gets the
// stand-ins "000000000" and "0000000".
const char* buildNumber();
const char* revision();
// True when the revision is a commit of the checkout the program was built from; false for
// the stand-in, which a build outside a git checkout also gets.
bool revisionKnown();
}
