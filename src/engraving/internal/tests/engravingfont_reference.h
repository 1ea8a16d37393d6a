#pragma once

#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "global/types/geometry.h"

#include "engraving/internal/engravingfont.h"

namespace tes::engraving::fonttests {
// A font file read with FreeType, independently of the drawing layer: glyph outline boxes
// (y down) and advances in score units at the engraving size, four staff spaces to the em.
class FtFace
{
public:
    struct Glyph {
        bool present = false;
        orva::RectF box;
        double advance = 0.0;
    };

    explicit FtFace(const std::string& path)
    {
        FT_Init_FreeType(&m_lib);
        m_ok = FT_New_Face(m_lib, path.c_str(), 0, &m_face) == 0;
    }

    ~FtFace()
    {
        if (m_face) {
            FT_Done_Face(m_face);
        }
        FT_Done_FreeType(m_lib);
    }

    FtFace(const FtFace&) = delete;
    FtFace& operator=(const FtFace&) = delete;

    bool isOk() const { return m_ok; }

    // A glyph without ink counts as missing, as in the drawing layer.
    Glyph glyph(char32_t code) const
    {
        Glyph g;
        const FT_UInt idx = m_ok ? FT_Get_Char_Index(m_face, code) : 0;
        if (idx == 0 || FT_Load_Glyph(m_face, idx, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) {
            return g;
        }
        FT_BBox b {};
        FT_Outline_Get_BBox(&m_face->glyph->outline, &b);
        const double s = 4.0 * EngravingFont::defaultSpatium() / m_face->units_per_EM;
        g.present = b.xMax > b.xMin && b.yMax > b.yMin;
        g.box = orva::RectF(b.xMin * s, -b.yMax * s, (b.xMax - b.xMin) * s, (b.yMax - b.yMin) * s);
        g.advance = m_face->glyph->metrics.horiAdvance * s;
        return g;
    }

private:
    FT_Library m_lib = nullptr;
    FT_Face m_face = nullptr;
    bool m_ok = false;
};

// A JSON file read with Qt's own reader, independently of the one under test.
inline QJsonObject readJsonFile(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) {
        return QJsonObject();
    }
    return QJsonDocument::fromJson(f.readAll()).object();
}

// "U+E0A4" and the like.
inline char32_t codeFromText(const QString& text)
{
    return text.isEmpty() ? 0 : text.mid(2).toUInt(nullptr, 16);
}
}
