#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "templates/template_pictures.h"

namespace tolvenix {
namespace {

// Readers take a picture's name upper-cased and without blanks; a full path chosen from a
// folder must still find its file on a file system that minds case.
TEST(TemplatePicturesTest, AFullPathIsFoundWhateverItsCaseAndBlanks) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("My Pictures/logos"));
    const QString file = dir.filePath("My Pictures/logos/Practice Logo.bmp");
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(file));

    const struct {
        QString name;
        bool found;
    } cases[] = {
        {file, true},
        {QString(file).toUpper().remove(' '), true},
        {dir.filePath("MYPICTURES/LOGOS/PRACTICELOGO.BMP"), true},
        {dir.filePath("MYPICTURES/OTHER/PRACTICELOGO.BMP"), false},
        {dir.filePath("MYPICTURES/LOGOS"), false},
    };
    for (const auto& c : cases) EXPECT_EQ(!LoadTemplateImage(c.name).isNull(), c.found) << c.name.toStdString();
    EXPECT_EQ(LoadTemplateImage(QString(file).toUpper().remove(' ')).size(), QSize(8, 4));
}

}  // namespace
}  // namespace tolvenix
