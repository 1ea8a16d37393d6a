#include "tvxsaver.h"

#include <map>

#include "global/io/buffer.h"
#include "global/log.h"

#include "draw/types/pixmap.h"

#include "engraving/automation/iautomation.h"
#include "engraving/dom/audio.h"
#include "engraving/dom/chordlist.h"
#include "engraving/dom/excerpt.h"
#include "engraving/dom/imagestore.h"
#include "engraving/dom/masterscore.h"
#include "engraving/infrastructure/tvxwriter.h"
#include "engraving/rw/inoutdata.h"
#include "engraving/rw/rwregister.h"
#include "engraving/style/style.h"

using namespace orva;

namespace tes::engraving {
namespace {
ByteArray tvxsaverStyleData(const Score* score)
{
    ByteArray data;
    io::Buffer buf(&data);
    buf.open(io::IODevice::WriteOnly);
    score->style().write(&buf);
    return data;
}

//! The score as current-format XML; false when the writer could not write it.
bool tvxsaverScoreData(Score* score, rw::WriteInOutData* wd, ByteArray& data)
{
    rw::IWriterPtr writer = rw::RWRegister::writer(score->iocContext());
    io::Buffer buf(&data);
    buf.open(io::IODevice::WriteOnly);
    return writer && writer->writeScore(score, &buf, wd);
}

// Thumbnail (score structure): renders the first page and adds it as PNG; a score that gives no
// image gets no entry.
void tvxsaverWriteThumbnail(Score* score, draw::IImageProvider* provider, TvxWriter& tvxWriter)
{
    const std::shared_ptr<draw::Pixmap> image = score->createThumbnail();
    // The score made its image with the provider of its own context: that one encodes it when
    // the saver has none.
    const ivra::modularity::InjectBase<draw::IImageProvider> scoreProvider(score->iocContext());
    if (!provider) {
        provider = scoreProvider.get().get();
    }
    if (!image || !provider) {
        LOGW() << "no thumbnail written";
        return;
    }
    ByteArray png;
    io::Buffer buf(&png);
    buf.open(io::IODevice::WriteOnly);
    provider->saveAsPng(image, &buf);
    buf.close();
    if (png.empty()) {
        LOGW() << "no thumbnail written: the image could not be encoded";
        return;
    }
    tvxWriter.writeThumbnailFile(png);
}
}

bool TvxSaver::writeTvxz(MasterScore* score, TvxWriter& tvxWriter, bool createThumbnail,
                         const write::WriteContext* ctx)
{
    ON_ASSERT_FAILED(tvxWriter.isOpened()) {
        return false;
    }
    ON_ASSERT_FAILED(score) {
        return false;
    }

    tvxWriter.writeStyleFile(tvxsaverStyleData(score));

    rw::WriteInOutData wd(score);
    if (ctx) {
        wd.ctx = *ctx;
    }

    ByteArray scoreData;
    if (!tvxsaverScoreData(score, &wd, scoreData)) {
        // A container without its score must not pass for a saved score.
        LOGE() << "failed write score";
        return false;
    }
    tvxWriter.writeScoreFile(scoreData);

    if (!ctx || !ctx->isPartialWrite()) {
        const std::vector<Excerpt*>& excerpts = score->excerpts();
        for (size_t i = 0; i < excerpts.size(); ++i) {
            Excerpt* ex = excerpts[i];
            Score* partScore = ex ? ex->excerptScore() : nullptr;
            ON_ASSERT_FAILED(partScore && partScore != score) {
                continue;
            }
            ex->updateFileName(i);
            const String fileName = ex->fileName();
            tvxWriter.addExcerptStyleFile(fileName, tvxsaverStyleData(partScore));

            ByteArray partData;
            if (!tvxsaverScoreData(partScore, &wd, partData)) {
                LOGE() << "failed write excerpt: " << fileName;
                return false;
            }
            tvxWriter.addExcerptFile(fileName, partData);
        }
    }

    if (const ChordList* chordList = score->chordList(); chordList && chordList->customChordList && !chordList->empty()) {
        ByteArray data;
        io::Buffer buf(&data);
        buf.open(io::IODevice::WriteOnly);
        chordList->write(&buf);
        tvxWriter.writeChordListFile(data);
    }

    for (const ImageStoreItem* item : imageStore.items()) {
        if (item && item->isUsed(score)) {
            tvxWriter.addImageFile(item->hashName(), item->buffer());
        }
    }

    // Thumbnail (score structure): the first page as a PNG image, when there are pages
    if (createThumbnail && !score->pages().empty()) {
        tvxsaverWriteThumbnail(score, imageProvider.get().get(), tvxWriter);
    }

    if (const Audio* audio = score->audio()) {
        tvxWriter.writeAudioFile(audio->data());
    }
    if (const IAutomation* automation = score->automation()) {
        tvxWriter.writeAutomationJsonFile(automation->toJson());
    }
    return true;
}

bool TvxSaver::exportPart(Score* partScore, TvxWriter& tvxWriter)
{
    ON_ASSERT_FAILED(tvxWriter.isOpened()) {
        return false;
    }
    ON_ASSERT_FAILED(partScore) {
        return false;
    }

    tvxWriter.writeStyleFile(tvxsaverStyleData(partScore));

    // The part is saved with the master's tags where it has none of its own.
    const std::map<String, String> partTags = partScore->metaTags();
    if (const MasterScore* master = partScore->masterScore(); master && master != partScore) {
        for (const auto& [tag, value] : master->metaTags()) {
            if (partTags.find(tag) == partTags.end()) {
                partScore->setMetaTag(tag, value);
            }
        }
    }
    ByteArray data;
    const bool written = tvxsaverScoreData(partScore, nullptr, data);
    partScore->setMetaTags(partTags);
    if (!written) {
        LOGE() << "failed write part score";
        return false;
    }
    tvxWriter.writeScoreFile(data);
    // Thumbnail (score structure): a part with pages carries the image of its first page
    if (!partScore->pages().empty()) {
        tvxsaverWriteThumbnail(partScore, imageProvider.get().get(), tvxWriter);
    }
    return true;
}
}
