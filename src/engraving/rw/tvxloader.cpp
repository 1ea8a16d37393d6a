#include "tvxloader.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "global/io/buffer.h"
#include "global/log.h"

#include "engraving/automation/iautomation.h"
#include "engraving/dom/audio.h"
#include "engraving/dom/chordlist.h"
#include "engraving/dom/excerpt.h"
#include "engraving/dom/imagestore.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/part.h"
#include "engraving/dom/quenor.h"
#include "engraving/engravingerrors.h"
#include "engraving/infrastructure/tvxreader.h"
#include "engraving/rw/compat/compatutils.h"
#include "engraving/rw/compat/readstyle.h"
#include "engraving/rw/inoutdata.h"
#include "engraving/rw/rwregister.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/style/pagestyle.h"
#include "engraving/style/style.h"

using namespace orva;

namespace tes::engraving {
namespace {
//! Far above any real version, far below where the arithmetic could overflow.
constexpr long long kTvxloaderMaxVersionPart = 100000;

long long tvxloaderVersionPart(std::string_view s)
{
    long long v = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v, 10);
    if (res.ec == std::errc::result_out_of_range) {
        return kTvxloaderMaxVersionPart;
    }
    if (res.ec != std::errc() || v < 0) {
        return 0;
    }
    return std::min(v, kTvxloaderMaxVersionPart);
}

//! Reads a style entry into a style; an empty entry leaves the style as it is.
void tvxloaderReadStyle(MStyle& style, const ByteArray& data)
{
    if (data.empty()) {
        return;
    }
    ByteArray copy = data;
    io::Buffer buf(&copy);
    buf.open(io::IODevice::ReadOnly);
    style.read(&buf);
}
}

int TvxLoader::parseVersion(const String& version)
{
    const std::string s = version.toStdString();
    const size_t dot = s.find('.');
    const long long major = tvxloaderVersionPart(std::string_view(s).substr(0, dot));
    long long minor = 0;   // "4" reads as 4.00
    if (dot != std::string::npos) {
        const std::string_view rest = std::string_view(s).substr(dot + 1);
        minor = tvxloaderVersionPart(rest.substr(0, rest.find('.')));
    }
    return static_cast<int>(major * 100 + minor);
}

RetVal<rw::IReaderPtr> TvxLoader::makeReader(int version, bool ignoreVersionError)
{
    if (!ignoreVersionError) {
        if (version > 470) {
            return RetVal<rw::IReaderPtr>(make_ret(Err::ErrVersionTooNew));
        }
        if (version < 114) {
            return RetVal<rw::IReaderPtr>(make_ret(Err::ErrVersionTooOld));
        }
        if (version == 300) {
            return RetVal<rw::IReaderPtr>(make_ret(Err::ErrDevVersion300));
        }
    }
    return RetVal<rw::IReaderPtr>::make_ok(rw::RWRegister::reader(version));
}

Ret TvxLoader::loadTvxz(MasterScore* score, const TvxReader& tvxReader, rw::ReadInOutData* data,
                        bool ignoreVersionError)
{
    ON_ASSERT_FAILED(tvxReader.isOpened()) {
        return make_ret(Err::ErrOpenFailed, tvxReader.params().filePath);
    }
    ON_ASSERT_FAILED(score) {
        return make_ret(Err::ErrUnknown);
    }

    ScoreLoad sl;
    // Pictures are read as the score's images name them, each within the container's caps;
    // they are held until the conversions below have run, and those no image took then go.
    std::optional<ImageStorePictureSource> pictures;

    if (tvxReader.isContainer()) {
        // Style
        const ByteArray styleData = tvxReader.readStyleFile();
        if (!styleData.empty()) {
            tvxloaderReadStyle(score->style(), styleData);
            if (data) {
                data->styleSpatium = score->style().value(Sid::spatium).value<double>();
            }
        }

        // Chord list
        ChordList* chordList = score->chordList();
        if (chordList) {
            ByteArray chordListData = tvxReader.readChordListFile();
            bool read = false;
            if (!chordListData.empty()) {
                io::Buffer buf(&chordListData);
                buf.open(io::IODevice::ReadOnly);
                read = chordList->read(&buf);
                chordList->customChordList = read;
            }
            if (!read) {
                chordList->customChordList
                    = score->style().value(Sid::chordStyle).value<ChordStylePreset>() == ChordStylePreset::CUSTOM;
                chordList->unload();
            }
        }

        // Images
        if (!Quenor::noImages) {
            pictures.emplace([&tvxReader](const String& fileName) {
                return tvxReader.fileExists(String(u"Pictures/") + fileName) ? tvxReader.readImageFile(fileName) : ByteArray();
            });
        }
    }

    rw::ReadInOutData localData;
    rw::ReadInOutData* readData = data ? data : &localData;

    Ret ret = make_ret(Err::NoError);
    {
        const ByteArray scoreData = tvxReader.readScoreFile();
        const String docName = score->fileInfo() ? score->fileInfo()->fileName(true).toString() : String();
        compat::ReadStyleHook styleHook(score, scoreData, docName);
        XmlReader xml(scoreData);
        xml.setDocName(docName);
        ret = readMasterScore(score, xml, ignoreVersionError, readData, &styleHook);
    }

    // Excerpts
    if (ret.success() && score->mscVersion() > 399 && tvxReader.isContainer()) {
        for (const String& path : tvxReader.excerptFilePaths()) {
            // The entry as listed: its style lies beside it under the same name.
            const String name = path.mid(path.lastIndexOf(u'/') + 1).left(path.size() - path.lastIndexOf(u'/') - 1 - 5);
            const ByteArray excerptData = tvxReader.fileData(path);
            if (excerptData.empty()) {
                LOGW() << "empty excerpt entry skipped: " << path;
                continue;
            }

            Score* partScore = score->createPartScore();
            compat::ReadStyleHook::setupDefaultStyle(partScore);
            Excerpt* ex = new Excerpt(score);
            ex->setExcerptScore(partScore);
            ex->setFileName(name);

            tvxloaderReadStyle(partScore->style(), tvxReader.fileData(path.left(path.size() - 5) + String(u".ksy")));

            XmlReader xml(excerptData);
            xml.setDocName(name);

            rw::ReadInOutData excerptData2;
            excerptData2.links = readData->links;

            RetVal<rw::IReaderPtr> reader = makeReader(score->mscVersion(), ignoreVersionError);
            if (reader.ret.success()) {
                ret = reader.val->readScoreFile(partScore, xml, &excerptData2);
            } else {
                ret = reader.ret;
            }
            if (!ret.success()) {
                // The part score belongs to the master until an excerpt is added: it goes with it.
                score->deletePartScore(ex->takeExcerptScore());
                delete ex;
                break;
            }

            partScore->linkMeasures(score);
            if (ex->name().empty()) {
                const String partName = partScore->metaTag(String(u"partName"));
                ex->setName(partName.empty() ? name : partName, false);
            }
            score->addExcerpt(ex);
        }
    }

    // Conversions of older files run whatever happened above: each one copes with what it finds.
    compat::CompatUtils::doCompatibilityConversions(score);

    // A page no printer takes (of no size, or miles long) would be laid out as an empty page or
    // not at all: the default page stands in, and is what a save writes.
    resetPageFormatOutOfRange(score->style());
    for (Excerpt* excerpt : score->excerpts()) {
        if (Score* partScore = excerpt->excerptScore()) {
            resetPageFormatOutOfRange(partScore->style());
        }
    }

    pictures.reset();

    if (Audio* audio = score->audio()) {
        audio->setData(tvxReader.readAudioFile());
    }
    if (IAutomation* automation = score->automation()) {
        automation->read(tvxReader.readAutomationJsonFile());
    }

    return ret;
}

namespace {
// What the reader of an <Instrument> element completes when it ends: the ids recognised from the
// names and a first channel with a program. An instrument the file never described that way (a
// part whose description was lost or merged while reading) gets the same, so that it is saved as
// it is read back.
void tlCompleteInstruments(Score* score)
{
    if (!score) {
        return;
    }
    for (Part* part : score->parts()) {
        for (const auto& entry : part->instruments()) {
            if (Instrument* instrument = entry.second) {
                instrument->completeAfterRead();
            }
        }
    }
}
}

Ret TvxLoader::readMasterScore(MasterScore* score, XmlReader& xml, bool ignoreVersionError, rw::ReadInOutData* data,
                               compat::ReadStyleHook* hook)
{
    while (xml.readNextStartElement()) {
        if (xml.name() != "tessiva") {
            xml.unknown();
            continue;
        }

        const int version = parseVersion(xml.attribute("version"));
        score->setMscVersion(version);

        RetVal<rw::IReaderPtr> reader = makeReader(version, ignoreVersionError);
        if (!reader.ret.success()) {
            return reader.ret;
        }

        if (hook && version <= 399) {
            hook->setupDefaultStyle();
        }
        if (version >= 400) {
            score->checkChordList();
        }

        Ret ret = reader.val->readScoreFile(score, xml, data);
        if (ret.success()) {
            tlCompleteInstruments(score);
            for (const Excerpt* excerpt : score->excerpts()) {
                tlCompleteInstruments(excerpt->excerptScore());
            }
        }
        score->setExcerptsChanged(false);
        return ret;
    }
    return Ret(static_cast<int>(Err::ErrCriticallyCorrupted), xml.errorString().toStdString());
}
}
