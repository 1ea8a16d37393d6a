/*
 * Chooses the default style a score is read against and reads style elements into scores. A master
 * score takes its defaults version from a defaultsVersion element in its raw data, or else from
 * its file version. Part scores take the version recorded on their master's style, so the master
 * must be set up first. The chosen defaults replace the score's style, and the version is stored
 * on that style.
 */
#include "readstyle.h"

#include "global/log.h"

#include "engraving/dom/masterscore.h"
#include "engraving/dom/score.h"
#include "engraving/rw/compat/readchordlisthook.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/style/defaultstyle.h"
#include "engraving/style/style.h"

using namespace orva;

namespace tes::engraving::compat {
namespace {
void readStyleApplyDefaults(Score* score, int defaultsVersion)
{
    score->setStyle(DefaultStyle::resolveStyleDefaults(defaultsVersion), false);
    // Stored so that part scores can later copy it through defaultStyleVersion().
    score->style().setDefaultStyleVersion(defaultsVersion);
}
}

ReadStyleHook::ReadStyleHook(Score* score, const ByteArray& scoreData, const String& docName)
    : m_score(score), m_scoreData(&scoreData), m_docName(&docName)
{
}

// Example: 206 is below 207 but at least 115, giving 206. 301 gives 301, 399 gives 302, and any
// 4xx gives 470.
int ReadStyleHook::styleDefaultByTvxVersion(int tvxVersion)
{
    if (tvxVersion >= 400) {
        return 470;
    }
    if (tvxVersion >= 302) {
        return 302;
    }
    if (tvxVersion >= 207) {
        return 301;
    }
    if (tvxVersion >= 115) {
        return 206;
    }
    return 114;
}

void ReadStyleHook::setupDefaultStyle()
{
    ON_ASSERT_FAILED(m_score) {
        return;
    }
    int defaultsVersion = -1;
    if (m_score->isMaster()) {
        if (m_scoreData && !m_scoreData->empty()) {
            XmlReader e(*m_scoreData);
            if (m_docName) {
                e.setDocName(*m_docName);
            }
            // The scan walks the whole document and takes the first defaultsVersion start element
            // at any depth.
            while (!e.atEnd()) {
                if (e.readNext() == XmlReader::StartElement && e.name() == "defaultsVersion") {
                    // Not a number reads as 0: the base style.
                    defaultsVersion = e.readText().toInt();
                    break;
                }
            }
        }
        // Reached when the data is empty or holds no defaultsVersion element. A value that was
        // found, even 0, is kept.
        if (defaultsVersion < 0) {
            defaultsVersion = styleDefaultByTvxVersion(m_score->mscVersion());
        }
    } else {
        MasterScore* master = m_score->masterScore();
        ON_ASSERT_FAILED(master) {
            return;
        }
        defaultsVersion = master->style().defaultStyleVersion();
    }
    readStyleApplyDefaults(m_score, defaultsVersion);
}

void ReadStyleHook::setupDefaultStyle(Score* score)
{
    if (!score) {
        return;
    }
    ON_ASSERT_FAILED(!score->isMaster()) {
        return;
    }
    MasterScore* master = score->masterScore();
    ON_ASSERT_FAILED(master) {
        return;
    }
    readStyleApplyDefaults(score, master->style().defaultStyleVersion());
}

void ReadStyleHook::readStyleTag(XmlReader& e)
{
    readStyleTag(m_score, e);
}

void ReadStyleHook::readStyleTag(Score* score, XmlReader& e)
{
    ON_ASSERT_FAILED(score) {
        // Skipping moves the reader past the element, so the caller's loop continues with the next
        // sibling.
        e.skipCurrentElement();
        return;
    }
    // Constructed just before the read, so it records the chord description file the style held
    // beforehand, which its validate step compares against.
    ReadChordListHook clhook(score);
    score->style().read(e, &clhook, score->mscVersion());
}

bool ReadStyleHook::readStyleProperties(MStyle* style, XmlReader& e)
{
    ON_ASSERT_FAILED(style) {
        return false;
    }
    return style->readProperties(e);
}
}
