/*
 * Tests two helpers from the project types: which meta tag names isRepresentedInProjectMeta
 * accepts, and how equality of ProjectMeta treats thumbnails and additional tags.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "project/types/projecttypes.h"

using namespace tes::project;

TEST(ProjectTypesTests, only_the_eleven_descriptive_tags_have_fields_of_their_own)
{
    struct Case {
        const char* tag;
        bool represented;
    };
    // The match is on the exact name. "WorkTitle" differs from "workTitle" only in case and is
    // rejected, as is the empty name and tags such as "workNumber".
    const Case cases[] = {
        { "workTitle", true }, { "subtitle", true }, { "composer", true }, { "arranger", true },
        { "lyricist", true }, { "copyright", true }, { "translator", true }, { "creationDate", true },
        { "platform", true }, { "source", true }, { "sonvaraUrl", true },
        { "workNumber", false }, { "movementTitle", false }, { "movementNumber", false },
        { "sourceRevisionId", false }, { "originalFormat", false }, { "WorkTitle", false }, { "", false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isRepresentedInProjectMeta(QString::fromLatin1(c.tag)), c.represented) << c.tag;
    }
}

TEST(ProjectTypesTests, meta_records_compare_thumbnails_by_their_pixels)
{
    // Two 4x4 images that are identical except for their colour, used to tell thumbnails apart by
    // content.
    QImage red(4, 4, QImage::Format_ARGB32);
    red.fill(QColor(Qt::red));
    QImage blue(4, 4, QImage::Format_ARGB32);
    blue.fill(QColor(Qt::blue));

    ProjectMeta a;
    a.title = "Song";
    a.thumbnail = QPixmap::fromImage(red);

    ProjectMeta b = a;
    // Equality compares the picture, not the pixmap object. Two pixmaps from the same red image
    // are equal, while a blue one or a null pixmap is not.
    b.thumbnail = QPixmap::fromImage(red);   // another pixmap object, same picture
    EXPECT_EQ(a, b);

    b.thumbnail = QPixmap::fromImage(blue);
    EXPECT_NE(a, b);

    b.thumbnail = QPixmap();
    EXPECT_NE(a, b);

    ProjectMeta c = a;
    // A single additional tag on an otherwise equal copy is enough to make the records differ.
    c.additionalTags["workNumber"] = QString("Op. 2");
    EXPECT_NE(a, c);
}
