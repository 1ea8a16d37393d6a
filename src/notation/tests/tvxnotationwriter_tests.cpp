/*
 * Tests TvxNotationWriter in its ZIP and folder modes, using a stub notation over a freshly
 * created project's master score and reading the output back with TvxReader. Both modes accept
 * only one output for a list of notations and reject empty or scoreless input with fixed codes.
 * The ZIP form writes the whole container into the given device whatever its file path meta says
 * and ignores unit and page options. The folder form needs a file_path meta, creates a directory
 * there and leaves the device empty. It also must not delete a plain file it cannot replace.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "global/io/buffer.h"

#include "engraving/dom/masterscore.h"
#include "engraving/engravingproject.h"
#include "engraving/infrastructure/tvxreader.h"

#include "notation/internal/tvxnotationwriter.h"

#include "mocks/notationstub.h"

using namespace orva;
using namespace tes::engraving;
using namespace tes::notation;
using tes::notation::testing::NotationStub;

namespace {
using Unit = tes::project::INotationWriter::UnitType;

// True only when the container opens and yields a non-empty score file; a failure to open counts
// as no entry rather than as an error of its own.
bool hasScoreEntry(const TvxReader::Params& params)
{
    TvxReader reader(params);
    if (!reader.open().success()) {
        return false;
    }
    return !reader.readScoreFile().empty();
}
}

TEST(TvxNotationWriterTests, only_whole_projects_are_written)
{
    // Both modes are held to the same unit rules and the same codes for empty or missing input.
    for (TvxIoMode mode : { TvxIoMode::Zip, TvxIoMode::Dir }) {
        TvxNotationWriter writer(mode);
        EXPECT_EQ(writer.supportedUnitTypes(), std::vector<Unit>({ Unit::MULTI_PART }));
        EXPECT_FALSE(writer.supportsUnitType(Unit::PER_PAGE));
        EXPECT_FALSE(writer.supportsUnitType(Unit::PER_PART));
        EXPECT_TRUE(writer.supportsUnitType(Unit::MULTI_PART));

        io::Buffer out;
        // These codes are what the test expects from the writer: 4 for an empty list, and 1 both
        // for a null notation and for a stub wrapping no score.
        EXPECT_EQ(writer.writeList({}, out).code(), 4);
        EXPECT_EQ(writer.write(nullptr, out).code(), 1);
        EXPECT_EQ(writer.write(std::make_shared<NotationStub>(nullptr), out).code(), 1);
    }
}

// The ZIP form goes to the device whatever its path says; options change nothing.
TEST(TvxNotationWriterTests, zip_form_writes_the_container_into_the_device)
{
    std::shared_ptr<EngravingProject> project = EngravingProject::create();
    ASSERT_TRUE(project->masterScore());
    auto notation = std::make_shared<NotationStub>(project->masterScore());

    TvxNotationWriter writer(TvxIoMode::Zip);
    io::Buffer plain;
    // The path points into a folder that does not exist, so a successful write shows the ZIP form
    // never touches that path.
    plain.setMeta("file_path", "/nonexistent/folder/score.tvxz");
    ASSERT_TRUE(writer.write(notation, plain).success());

    io::Buffer withOptions;
    const tes::project::INotationWriter::Options options = {
        { tes::project::INotationWriter::OptionKey::UNIT_TYPE, Val(static_cast<int>(Unit::PER_PAGE)) },
        { tes::project::INotationWriter::OptionKey::PAGE_NUMBER, Val(3) },
    };
    const Ret ret = writer.write(notation, withOptions, options);
    ASSERT_TRUE(ret.success());
    EXPECT_FALSE(plain.data().empty());
    // Same non-empty size with and without the per-page unit type and page 3 shows the options
    // change nothing in the output.
    EXPECT_EQ(plain.data().size(), withOptions.data().size());

    // The reader takes its bytes from this fresh buffer; the file path only gives the reader a
    // name with the container's suffix.
    io::Buffer in(ByteArray(plain.data()));
    TvxReader::Params params;
    params.device = &in;
    params.mode = TvxIoMode::Zip;
    params.filePath = io::path_t("score.tvxz");
    EXPECT_TRUE(hasScoreEntry(params));
}

// A plain file standing where the folder goes is removed only once the container has
// opened: when the folder cannot be made over it, the write fails and the file is kept.
TEST(TvxNotationWriterTests, folder_form_needs_a_path_and_never_loses_a_file_it_cannot_replace)
{
    std::shared_ptr<EngravingProject> project = EngravingProject::create();
    auto notation = std::make_shared<NotationStub>(project->masterScore());
    TvxNotationWriter writer(TvxIoMode::Dir);

    io::Buffer noPath;
    // With no file_path meta the folder form fails with code 21 and leaves the device untouched.
    EXPECT_EQ(writer.write(notation, noPath).code(), 21);
    EXPECT_TRUE(noPath.data().empty());

    QTemporaryDir dir;
    const QString blocked = dir.path() + "/blocked";
    {
        QFile stale(blocked);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("stale");
    }
    io::Buffer toBlocked;
    toBlocked.setMeta("file_path", blocked.toStdString());
    // Code 1 together with the file's unchanged content shows the failed write kept the file it
    // could not replace.
    EXPECT_EQ(writer.write(notation, toBlocked).code(), 1);
    QFile kept(blocked);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("stale"));

    const QString target = dir.path() + "/score";
    io::Buffer device;
    device.setMeta("file_path", target.toStdString());
    ASSERT_TRUE(writer.write(notation, device).success());
    // The folder form writes to disk only; the device stays empty and the directory is what the
    // reader opens.
    EXPECT_TRUE(device.data().empty());
    EXPECT_TRUE(QFileInfo(target).isDir());
    TvxReader::Params params;
    params.mode = TvxIoMode::Dir;
    params.filePath = io::path_t(target);
    EXPECT_TRUE(hasScoreEntry(params));
}
