#pragma once

#include <memory>
#include <string>

#include "global/modularity/context.h"

namespace tes::project {
class NotationWritersRegister;
}

namespace tes::project::tests {
//! The folder of the project tests' score files, with its slash.
std::string testDataPath();

//! What real scores need once per process: staff types and the music font.
void setUpEngravingOnce();

//! Registers in the context what a notation project of it needs to load, lay out and
//! write scores (font provider, score renderer, readers); returns the context's writers
//! register, empty, for the test to fill.
std::shared_ptr<NotationWritersRegister> registerProjectServices(const ivra::modularity::ContextPtr& ctx);
}
