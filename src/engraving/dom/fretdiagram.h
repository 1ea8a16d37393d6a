/*
 * Declares the data model and score item for a chord diagram on a fretted instrument. Barres, dots
 * and markers are kept in ordered int-keyed maps that FretDiagram owns, next to its string and
 * fret counts, an optional Harmony and a fingering list. Layout fills a LayoutData with grid
 * measures, fret and fingering text and barre paths, and drawing reads from it. A text pattern
 * form and stock tables keyed by HarmonyMapKey let a diagram be matched against chord names or
 * built from them.
 */
#pragma once

#include <map>
#include <unordered_map>
#include <vector>

#include "global/types/string.h"
#include "global/types/stringlist.h"

#include "engravingitem.h"

// Barre paths in the layout data
#include "draw/types/painterpath.h"

namespace orva::draw {
class Font;
}

namespace tes::engraving {
class Chord;
class ChordList;
class Harmony;
class Segment;
class StringData;

enum class FretDotType : uint8_t {
    NORMAL = 0,
    CROSS,
    SQUARE,
    TRIANGLE,
};

enum class FretMarkerType : uint8_t {
    NONE = 0,
    CIRCLE,
    CROSS,
};

//! The parts of a fret diagram and their names in score files.
class FretItem
{
public:
    // A barre across strings startString..endString. The default -1 marks "no barre", and exists()
    // tests only the start. BarreMap keys are the ints that barre() and removeBarre() take as a
    // fret.
    struct Barre {
        int startString = -1;
        int endString = -1;

        Barre() = default;
        Barre(int s, int e)
            : startString(s), endString(e) {}
        bool exists() const { return startString > -1; }
        bool operator==(const Barre& o) const { return startString == o.startString && endString == o.endString; }
    };

    // A fret of zero or below counts as no dot. DotMap stores a vector per key, so one string can
    // carry several dots at different frets.
    struct Dot {
        int fret = 0;
        FretDotType dtype = FretDotType::NORMAL;
        bool fingerBarre = false;

        Dot() = default;
        Dot(int f, FretDotType t = FretDotType::NORMAL, bool barre = false)
            : fret(f), dtype(t), fingerBarre(barre) {}
        bool exists() const { return fret > 0; }
        bool operator==(const Dot& o) const { return fret == o.fret && dtype == o.dtype && fingerBarre == o.fingerBarre; }
    };

    // The default type NONE stands for an absent marker. MarkerMap holds at most one marker per
    // key.
    struct Marker {
        FretMarkerType mtype = FretMarkerType::NONE;

        Marker() = default;
        explicit Marker(FretMarkerType t)
            : mtype(t) {}
        bool exists() const { return mtype != FretMarkerType::NONE; }
        bool operator==(const Marker& o) const { return mtype == o.mtype; }
    };

    // A row of markerTypeNameMap that pairs a marker type with its score-file name.
    struct MarkerTypeNameItem {
        FretMarkerType mtype;
        const char* name;
    };

    // A row of dotTypeNameMap that pairs a dot type with its score-file name.
    struct DotTypeNameItem {
        FretDotType dtype;
        const char* name;
    };

    static const std::vector<MarkerTypeNameItem> markerTypeNameMap;
    static const std::vector<DotTypeNameItem> dotTypeNameMap;

    static orva::Char markerToChar(FretMarkerType t);
    static orva::String markerTypeToName(FretMarkerType t);
    static FretMarkerType nameToMarkerType(const orva::String& n);
    static orva::String dotTypeToName(FretDotType t);
    static FretDotType nameToDotType(const orva::String& n);
};

using BarreMap = std::map<int, FretItem::Barre>;
using DotMap = std::map<int, std::vector<FretItem::Dot> >;
using MarkerMap = std::map<int, FretItem::Marker>;

//! The key of the chord-name table: pitch classes of the chord, root and bass.
struct HarmonyMapKey {
    int keys = 0;
    int rootTpc = -9;
    int bassTpc = -9;

    // Orders keys lexicographically so HarmonyMapKey can serve as a std::map key. For example
    // {5,2,2} sorts before {5,3,-9}, because rootTpc differs and bassTpc is never compared.
    bool operator<(const HarmonyMapKey& o) const
    {
        if (keys != o.keys) {
            return keys < o.keys;
        }
        if (rootTpc != o.rootTpc) {
            return rootTpc < o.rootTpc;
        }
        return bassTpc < o.bassTpc;
    }
};

//! A stock diagram of a chord name: the diagram in score XML and its pattern.
struct DiagramInfo {
    orva::String harmonyName;
    orva::String diagramXml;
    orva::String pattern;
};

// Builds the table key for a chord name. The spelling and chord list are passed in so the same
// name can be read as pitch classes.
HarmonyMapKey createHarmonyMapKey(const orva::String& harmonyName, NoteSpellingType spelling, const ChordList* chordList);

//! A chord diagram for fretted instruments: the strings and frets to press for a chord.
class FretDiagram : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, FretDiagram)

public:
    // Resource path of the XML table of stock diagrams for chord names.
    static constexpr const char* kHarmonyToDiagramFile = "://data/harmony_to_diagram.xml";
    //! The most strings and frets a diagram may show.
    static constexpr int kMaxStrings = 64;
    static constexpr int kMaxFrets = 64;

    explicit FretDiagram(Segment* parent);
    FretDiagram(const FretDiagram& other);
    // Copy assignment is deleted, so duplicates come only from the copy constructor, clone() or
    // linkedClone().
    FretDiagram& operator=(const FretDiagram&) = delete;
    ~FretDiagram() override;

    FretDiagram* clone() const override;
    EngravingItem* linkedClone() override;

    class LayoutData : public EngravingItem::LayoutData
    {
    public:
        // Spacing between adjacent strings and between adjacent frets, filled in by layout.
        double stringDist = 0.0;
        double fretDist = 0.0;
        // Grid geometry, fret number, fingering and barre paths that drawing reads
        double stringLineWidth = 0.0;
        double nutLineWidth = 0.0;
        double nutY = 0.0;
        double markerSize = 0.0;
        double markerY = 0.0;
        double fretExtendedOffset = 0.0;
        double topOffset = 0.0;
        double dotDiameter = 0.0;
        double fretNumPadding = 0.0;
        double gridHeight = 0.0;
        orva::String fretText;
        struct FingeringItem {
            orva::String text;
            orva::PointF pos;
        };
        // One text and position per fingering label, drawn at that point.
        std::vector<FingeringItem> fingeringItems;
        std::vector<orva::draw::PainterPath> slurPaths;
    };
    LayoutData* createLayoutData() const override { return new LayoutData(); }
    // The static_cast is valid only because createLayoutData always makes a
    // FretDiagram::LayoutData.
    const LayoutData* ldata() const { return static_cast<const LayoutData*>(EngravingItem::ldata()); }

    void initDefaultValues();

    // Content
    int strings() const { return m_strings; }
    int frets() const { return m_frets; }
    int fretOffset() const { return m_fretOffset; }
    void setFretOffset(int v) { m_fretOffset = v; }
    int maxFrets() const { return m_maxFrets; }
    void setMaxFrets(int v) { m_maxFrets = v; }
    bool showNut() const { return m_showNut; }
    void setShowNut(bool v) { m_showNut = v; }
    Orientation orientation() const { return m_orientation; }
    void setOrientation(Orientation o) { m_orientation = o; }
    double userMag() const { return m_userMag; }
    void setUserMag(double m) { m_userMag = m; }
    bool showFingering() const { return m_showFingering; }
    void setShowFingering(bool v) { m_showFingering = v; }
    // Returned by reference, so the list stays valid only until the next setFingering or string
    // change.
    const std::vector<int>& fingering() const { return m_fingering; }
    //! Kept at one entry per string: a shorter list is filled with zeros, a longer one cut.
    void setFingering(std::vector<int> v);

    const BarreMap& barres() const { return m_barres; }
    const DotMap& dots() const { return m_dots; }
    const MarkerMap& markers() const { return m_markers; }

    //! Changes the string count (1..64) and moves the content with the strings.
    void setStrings(int n);
    //! The fret count, 1..64.
    void setFrets(int n);
    // Dots live per string, and several dots may share one string. The add flag and dtype are
    // passed on with the fret.
    void setDot(int string, int fret, bool add = false, FretDotType dtype = FretDotType::NORMAL);
    void removeDot(int s, int f = 0);
    void setMarker(int string, FretMarkerType marker);
    void removeMarker(int s);
    void setBarre(int startString, int endString, int fret);
    void setBarre(int string, int fret, bool add = false);
    // Takes a single int, which matches the int key of BarreMap.
    void removeBarre(int f);
    void removeBarres(int string, int fret = 0);
    void removeDotsMarkers(int ss, int es, int fret);
    void addDotForDotStyleBarre(int string, int fret);
    void removeDotForDotStyleBarre(int string, int fret);
    void clear();
    void init(StringData* stringData, Chord* chord);

    // Returns a copy of the dots found for string s. The default f = 0 lets callers leave out the
    // fret.
    std::vector<FretItem::Dot> dot(int s, int f = 0) const;
    FretItem::Marker marker(int s) const;
    // Returns a Barre by value. When no barre exists, exists() on the result reports false.
    FretItem::Barre barre(int fret) const;
    bool isClear() const;

    Segment* segment() const;
    bool allowTimeAnchor() const override;
    bool isInFretBox() const;
    int numPos() const;
    double mainWidth() const;
    orva::draw::Font fretNumFont() const;
    orva::draw::Font fingeringFont() const;

    // The chord symbol
    Harmony* harmony() const { return m_harmony; }
    void setHarmony(const orva::String& harmonyText);
    orva::String harmonyPlainText() const;
    orva::String harmonyDisplayText() const;
    void add(EngravingItem* e) override;
    void remove(EngravingItem* e) override;
    void setTrack(track_idx_t val) override;
    void setVisible(bool f) override;
    void scanElements(std::function<void(EngravingItem*)> func) override;

    // Undoable edits, carried to every linked copy
    void undoSetFretDot(int string, int fret, bool add = false, FretDotType dtype = FretDotType::NORMAL);
    void undoSetFretMarker(int string, FretMarkerType marker);
    void undoSetFretBarre(int string, int fret, bool add = false);
    void undoFretClear();

    //! The item's drag; a diagram dragged along the staff moves to the time position under it.
    orva::RectF drag(EditData& ed) override;
    std::vector<orva::LineF> dragAnchorLines() const override { return genericDragAnchorLines(); }

    bool acceptDrop(EditData&) const override;
    EngravingItem* drop(EditData&) override;

    orva::String accessibleInfo() const override;
    orva::String screenReaderInfo() const override;

    PropertyValue getProperty(Pid propertyId) const override;
    bool setProperty(Pid propertyId, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid) const override;

    // Patterns and stock diagrams
    orva::String patternFromDiagram() const;
    // Static, so it writes the pattern into whichever diagram it is given instead of this one.
    static void applyDiagramPattern(FretDiagram* diagram, const orva::String& pattern);
    // Both this and loadTablesOnce are const, and no table is a field here. The tables they fill
    // therefore live outside each FretDiagram and are shared.
    void readHarmonyToDiagramFile(const orva::String& path) const;
    std::vector<DiagramInfo> patternsFromHarmony(const orva::String& harmonyName);
    orva::StringList harmoniesFromPattern(const orva::String& pattern) const;
    void updateDiagram(const orva::String& harmonyName);
    bool isCustom(const orva::String& harmonyNameForCompare) const;
    // Static factory that accepts either a Harmony or a FretDiagram and returns a new diagram
    // built from it.
    static FretDiagram* makeFromHarmonyOrFretDiagram(const EngravingItem* harmonyOrFretDiagram);

private:
    // FretUndoData gets direct access to the private content fields below.
    friend class FretUndoData;

    void requestLayout();
    void loadTablesOnce() const;

    // Default shape of a new diagram: 6 strings, 4 visible frets, a 24-fret limit, nut shown,
    // vertical orientation.
    int m_strings = 6;
    int m_frets = 4;
    // The fret offset as stored. The setter applies no range check.
    int m_fretOffset = 0;
    int m_maxFrets = 24;
    bool m_showNut = true;
    Orientation m_orientation = Orientation::VERTICAL;
    BarreMap m_barres;
    DotMap m_dots;
    MarkerMap m_markers;
    // Null while no chord symbol is attached. add() and remove() are the overrides that take an
    // EngravingItem.
    Harmony* m_harmony = nullptr;
    // The user's scale factor, 1.0 by default, stored next to the showFingering flag.
    double m_userMag = 1.0;
    bool m_showFingering = false;
    std::vector<int> m_fingering;
};
}
