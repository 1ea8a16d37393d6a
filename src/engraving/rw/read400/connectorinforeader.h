#pragma once

#include "engraving/rw/read410/connectorinforeader.h"

namespace tes::engraving::read400 {
//! The spanner pieces of format 4.00 files are read by the 4.10 connector reader, whose
//! context tells it where the older rules of attachment differ.
using ConnectorInfoReader = read410::ConnectorInfoReader;
}
