// Pictures in a score: the process-wide image store, loading from files, sizes and grips.

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "engraving/dom/editdata.h"
#include "engraving/dom/image.h"
#include "engraving/dom/imagestore.h"
#include "engraving/dom/vbox.h"

#include "debuglog_testsupport.h"
#include "item_testscore.h"

using namespace tes::engraving;
using namespace orva;

namespace {
// A minimal SVG whose declared size of 1200 by 600 is the natural size that the size tests
// convert.
const char kImageTestSvg[]
    = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1200\" height=\"600\"><rect width=\"10\" height=\"10\"/></svg>";

ByteArray imageTestSvg()
{
    // sizeof counts the terminating NUL, so one byte is taken off to keep it out of the picture
    // bytes.
    return ByteArray(kImageTestSvg, sizeof(kImageTestSvg) - 1);
}

class ImageTests : public tests::ItemTestScoreFixture
{
protected:
    // The image is both built on and parented to the fixture's segment, and the returned
    // unique_ptr makes the test its owner.
    std::unique_ptr<Image> makeImage()
    {
        auto img = std::make_unique<Image>(segment);
        img->setParent(segment);
        return img;
    }
};
}

TEST(ImageStoreTests, a_picture_is_named_by_the_md4_digest_of_its_bytes)
{
    // A local store, kept apart from the process-wide imageStore that the Image tests use.
    ImageStore store;
    ImageStoreItem* item = store.add(u"a.png", ByteArray("abc"));
    ASSERT_TRUE(item);
    // The hash name is the lowercase hex digest of the bytes, followed by the suffix of the name
    // that was given.
    EXPECT_EQ(item->hashName(), String(u"a448017aaf21d8525fc10ae87aa6729d.png"));
    // The lookup ignores the directory part of the path and matches on the file name alone.
    EXPECT_EQ(store.getImage(u"/some/dir/a448017aaf21d8525fc10ae87aa6729d.png"), item);
}

TEST(ImageStoreTests, equal_bytes_share_one_item_named_with_the_first_suffix)
{
    ImageStore store;
    ImageStoreItem* a = store.add(u"one.png", ByteArray("same bytes"));
    ImageStoreItem* b = store.add(u"two.jpg", ByteArray("same bytes"));
    // Items are keyed by content, so the second add returns the first item, and the name keeps
    // .png rather than taking .jpg.
    EXPECT_EQ(a, b);
    EXPECT_EQ(store.size(), 1u);
    EXPECT_TRUE(a->hashName().endsWith(u".png"));
}

TEST(ImageStoreTests, a_digest_collision_with_other_bytes_is_refused)
{
    // Any two inputs collide under this digest, as purpose-made inputs do under MD4.
    ImageStore store([](const ByteArray&) { return ByteArray("0123456789abcdef"); });
    // The store constructor takes the digest function, and this one returns the same 16 bytes for
    // any input.
    ImageStoreItem* first = store.add(u"first.png", ByteArray("picture one"));
    ASSERT_TRUE(first);
    // Different bytes whose digest matches are refused with nullptr, and the first item keeps its
    // bytes. The same bytes as before still find the first item.
    EXPECT_EQ(store.add(u"second.png", ByteArray("picture two")), nullptr);
    EXPECT_EQ(store.add(u"again.png", ByteArray("picture one")), first);
    EXPECT_EQ(first->buffer(), ByteArray("picture one"));
}

TEST(ImageStoreTests, pictures_added_from_several_threads_are_each_stored_once)
{
    ImageStore store;
    std::vector<std::thread> threads;
    std::vector<ImageStoreItem*> found(16, nullptr);
    for (size_t i = 0; i < found.size(); ++i) {
        // Sixteen threads add one of two pictures. The store must end with exactly two items, and
        // threads adding the same bytes must get the same pointer.
        threads.emplace_back([&store, &found, i]() {
            // Two distinct pictures, each added by half of the threads.
            found[i] = store.add(u"p.png", ByteArray(i % 2 ? "picture odd" : "picture even"));
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(store.size(), 2u);
    // From index 2 on, each result is compared with the first thread of the same parity.
    for (size_t i = 2; i < found.size(); ++i) {
        EXPECT_EQ(found[i], found[i % 2]);
    }
}

TEST(ImageStoreTests, store_names_that_are_not_digests_find_nothing)
{
    ImageStore store;
    store.add(u"a.png", ByteArray("abc"));
    tes::engraving::testing::DebugLogRecorder log;
    // A name too short to be a digest is rejected without a log line. An uppercase digest finds
    // nothing, and a well-formed name with no item logs "image not found" with that name.
    EXPECT_EQ(store.getImage(u"short.png"), nullptr);
    EXPECT_FALSE(log.contains("image not found"));
    EXPECT_EQ(store.getImage(u"A448017AAF21D8525FC10AE87AA6729D.png"), nullptr) << "upper case is not the store's form";
    EXPECT_EQ(store.getImage(u"00000000000000000000000000000000.png"), nullptr);
    EXPECT_TRUE(log.contains("image not found: 00000000000000000000000000000000"));
}

TEST_F(ImageTests, images_reference_their_store_item_and_a_picture_no_image_shows_leaves_the_store)
{
    const ByteArray bytes("images_reference_their_store_item");
    std::unique_ptr<Image> a = makeImage();
    // loadFromData puts the bytes into the global imageStore and makes the image reference the
    // item.
    ASSERT_TRUE(a->loadFromData(u"pic.png", bytes));
    ImageStoreItem* item = a->storeItem();
    ASSERT_TRUE(item);
    const String firstName = item->hashName();
    EXPECT_EQ(a->imageType(), ImageType::RASTER);
    {
        // A clone references the same item, so the item counts two references until the clone is
        // destroyed at the end of this block.
        std::unique_ptr<Image> copy(a->clone());
        EXPECT_EQ(copy->storeItem(), item);
        EXPECT_EQ(item->references().size(), 2u);
    }
    EXPECT_EQ(item->references().size(), 1u);
    EXPECT_TRUE(item->isUsed(score.get()));

    // Taking the picture it already shows keeps it.
    a->loadFromData(u"pic.png", bytes);
    EXPECT_EQ(a->storeItem(), item);
    EXPECT_EQ(imageStore.getImage(firstName), item);

    // Loading another picture lets go of the first one, which then leaves the store.
    const size_t before = imageStore.size();
    ASSERT_TRUE(a->loadFromData(u"other.svg", imageTestSvg()));
    EXPECT_EQ(a->imageType(), ImageType::SVG);
    EXPECT_EQ(imageStore.getImage(firstName), nullptr);
    EXPECT_EQ(imageStore.size(), before);
    EXPECT_EQ(imageStore.getImage(a->storeItem()->hashName()), a->storeItem());

    // A pinned picture stays until the pin goes, even with no image showing it.
    ImageStoreItem* pinned = imageStore.addPinned(u"p.png", ByteArray("pinned picture"));
    ASSERT_TRUE(pinned);
    const String pinnedName = pinned->hashName();
    imageStore.clearUnused();
    EXPECT_EQ(imageStore.getImage(pinnedName), pinned);
    imageStore.unpin(pinned);
    EXPECT_EQ(imageStore.getImage(pinnedName), nullptr);

    const String secondName = a->storeItem()->hashName();
    // Destroying the last image that shows the SVG also removes the SVG's item from the store.
    a.reset();
    EXPECT_EQ(imageStore.getImage(secondName), nullptr);
}

TEST_F(ImageTests, loading_from_the_store_takes_the_kind_from_the_name)
{
    std::unique_ptr<Image> src = makeImage();
    ASSERT_TRUE(src->loadFromData(u"x.svg", imageTestSvg()));
    const String name = src->storeItem()->hashName();

    std::unique_ptr<Image> img = makeImage();
    // An empty name fails. A name with no item also fails but is still kept as storePath. A real
    // hash name succeeds, and the SVG kind is taken from its suffix.
    EXPECT_FALSE(img->loadFromStore(String()));
    EXPECT_FALSE(img->loadFromStore(u"nothing.png"));
    EXPECT_EQ(img->storePath(), String(u"nothing.png"));
    ASSERT_TRUE(img->loadFromStore(name));
    EXPECT_EQ(img->imageType(), ImageType::SVG);
    EXPECT_EQ(img->storeItem(), src->storeItem());
}

TEST_F(ImageTests, init_takes_the_natural_size_in_the_image_unit)
{
    std::unique_ptr<Image> img = makeImage();
    ASSERT_TRUE(img->loadFromData(u"x.svg", imageTestSvg()));
    // In the non-spatium unit, the conversion takes 1200 of the SVG's units as 25.4, so 1200 by
    // 600 becomes 25.4 by 12.7.
    img->setSizeIsSpatium(false);
    img->init();
    EXPECT_NEAR(img->size().width(), 25.4, 1e-9);
    EXPECT_NEAR(img->size().height(), 12.7, 1e-9);

    std::unique_ptr<Image> sp = makeImage();
    ASSERT_TRUE(sp->loadFromData(u"x.svg", imageTestSvg()));
    sp->init();
    // In spatium units the natural size is the declared size divided by the spatium.
    EXPECT_NEAR(sp->size().width(), 1200.0 / sp->spatium(), 1e-9);
    EXPECT_NEAR(sp->size().height(), 600.0 / sp->spatium(), 1e-9);
}

TEST_F(ImageTests, size_properties_keep_the_aspect_only_while_locked_and_units_keep_the_printed_size)
{
    std::unique_ptr<Image> img = makeImage();
    img->setSize(SizeF(10.0, 5.0));
    // The aspect ratio is locked by default, so widening 10 to 20 doubles the height from 5 to 10.
    ASSERT_TRUE(img->setProperty(Pid::IMAGE_WIDTH, 20.0));
    EXPECT_DOUBLE_EQ(img->size().height(), 10.0);
    img->setProperty(Pid::LOCK_ASPECT_RATIO, false);
    // Once the aspect is unlocked, a new height leaves the width at 20, and the property change
    // marks the image dirty.
    img->setProperty(Pid::IMAGE_HEIGHT, 4.0);
    EXPECT_DOUBLE_EQ(img->size().width(), 20.0);
    EXPECT_TRUE(img->isDirty());

    // The size is reset first because the steps above changed it.
    img->setSize(SizeF(10.0, 5.0));
    const double sp = img->spatium();
    // Leaving spatium units converts 10 spatium to 10 * sp / (1200 / 25.4) so the printed size
    // stays the same, and switching back gives 10 again.
    img->setProperty(Pid::SIZE_IS_SPATIUM, false);
    EXPECT_NEAR(img->size().width(), 10.0 * sp / (1200.0 / 25.4), 1e-9);
    img->setProperty(Pid::SIZE_IS_SPATIUM, true);
    EXPECT_NEAR(img->size().width(), 10.0, 1e-9);
}

TEST_F(ImageTests, framed_reads_the_parent_and_ignores_writes)
{
    std::unique_ptr<Image> onSegment = makeImage();
    // IMAGE_FRAMED is read from the parent. On a segment it reads false, and setProperty reports
    // success but changes nothing. Inside a VBox it reads true.
    EXPECT_FALSE(onSegment->getProperty(Pid::IMAGE_FRAMED).value<bool>());
    EXPECT_TRUE(onSegment->setProperty(Pid::IMAGE_FRAMED, true));
    EXPECT_FALSE(onSegment->getProperty(Pid::IMAGE_FRAMED).value<bool>());

    VBox box(dummy->system());
    Image* framed = new Image(&box);
    framed->setParent(&box);
    box.add(framed);
    EXPECT_TRUE(framed->getProperty(Pid::IMAGE_FRAMED).value<bool>());
}

TEST_F(ImageTests, grips_resize_by_side_and_the_middle_grip_moves)
{
    std::unique_ptr<Image> img = makeImage();
    img->setSize(SizeF(10.0, 5.0));
    const double u = img->spatium();
    EditData ed;
    // Grip 0 takes the horizontal delta and grip 1 the vertical, both in spatium. Here 2 spatium
    // widens 10 to 12, and with the aspect locked the height follows from 5 to 6.
    ed.curGrip = Grip(0);
    ed.delta = PointF(2.0 * u, 0.0);
    img->dragGrip(ed);
    EXPECT_DOUBLE_EQ(img->size().width(), 12.0);
    EXPECT_DOUBLE_EQ(img->size().height(), 6.0);

    ed.curGrip = Grip(1);
    // Adding 1 spatium of height takes 6 to 7, and the locked 2:1 aspect takes the width to 14.
    ed.delta = PointF(0.0, 1.0 * u);
    img->dragGrip(ed);
    EXPECT_DOUBLE_EQ(img->size().height(), 7.0);
    EXPECT_DOUBLE_EQ(img->size().width(), 14.0);

    // Grip 2 moves the image by the raw delta and leaves its size alone.
    ed.curGrip = Grip(2);
    ed.delta = PointF(3.0, 4.0);
    img->dragGrip(ed);
    EXPECT_EQ(img->offset(), PointF(3.0, 4.0));
    EXPECT_DOUBLE_EQ(img->size().width(), 14.0);
}

namespace {
class ImageFileTests : public ImageTests
{
protected:
    // Builds a temporary folder holding a score folder with a picture and a text file, plus a
    // picture outside the score folder. The score's path is set inside the score folder, and the
    // file-path cases below resolve against that folder.
    void SetUp() override
    {
        ImageTests::SetUp();
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkdir("score");
        scoreDir = dir.path() + "/score";
        writeFile(scoreDir + "/pic.png", "png bytes of the test picture");
        writeFile(scoreDir + "/notes.txt", "not a picture");
        writeFile(dir.path() + "/outside.png", "a picture outside the score folder");
        score->setFilePath(io::path_t(scoreDir + "/test.tsv"));
    }

    // An ASSERT inside a void helper returns only from the helper on failure, not from the calling
    // test.
    static void writeFile(const QString& path, const char* text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    QTemporaryDir dir;
    QString scoreDir;
};
}

TEST_F(ImageFileTests, score_file_paths_load_only_pictures_inside_the_score_folder)
{
    struct Case {
        QString path;
        bool loads;
    };
    // Paths inside the score folder load, whether relative or absolute. Paths leading out of it, a
    // non-picture, a missing file and an empty path do not load.
    const std::vector<Case> cases = {
        { "pic.png", true },
        { scoreDir + "/pic.png", true },
        { "../outside.png", false },
        { dir.path() + "/outside.png", false },
        { "notes.txt", false },
        { "missing.png", false },
        { "", false },
    };
    for (const Case& c : cases) {
        tes::engraving::testing::DebugLogRecorder log;
        std::unique_ptr<Image> img = makeImage();
        EXPECT_EQ(img->loadFromFile(io::path_t(c.path)), c.loads) << c.path.toStdString();
        EXPECT_EQ(img->storeItem() != nullptr, c.loads) << c.path.toStdString();
        // Every refused path that is not empty must leave a log line. The empty path is not
        // checked for one.
        if (!c.loads && !c.path.isEmpty()) {
            EXPECT_TRUE(log.contains("failed load file: ")) << c.path.toStdString();
        }
    }
}

TEST_F(ImageFileTests, a_path_the_user_picks_may_lie_anywhere)
{
    std::unique_ptr<Image> img = makeImage();
    // With the USER origin the folder restriction is lifted, unlike the default origin used above.
    EXPECT_TRUE(img->loadFromFile(io::path_t(dir.path() + "/outside.png"), ImagePathOrigin::USER));
    EXPECT_EQ(img->imageType(), ImageType::RASTER);
}

TEST_F(ImageFileTests, a_huge_picture_named_by_a_score_file_is_refused)
{
    QFile big(scoreDir + "/big.png");
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // resize makes the file one byte over kMaxScoreFilePictureBytes without writing any content.
    ASSERT_TRUE(big.resize(qint64(Image::kMaxScoreFilePictureBytes) + 1));
    big.close();
    std::unique_ptr<Image> img = makeImage();
    EXPECT_FALSE(img->loadFromFile(io::path_t("big.png")));
}
