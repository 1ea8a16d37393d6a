#pragma once

// Readers of single items in the current file format.

namespace tes::engraving {
class FretDiagram;
class XmlReader;
}

namespace tes::engraving::read460 {
class TRead
{
public:
    //! Reads the children of the element at which the reader stands into the diagram.
    static void read(FretDiagram* item, XmlReader& xml);
};
}
