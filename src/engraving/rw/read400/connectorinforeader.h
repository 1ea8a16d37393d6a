#pragma once

#include "engraving/rw/read460/connectorinforeader.h"

namespace tes::engraving::read400 {
//! The spanner pieces of format 4.00 files are read by the current-format connector reader,
//! whose context tells it where the older rules of attachment differ.
using ConnectorInfoReader = read460::ConnectorInfoReader;
}
