// The image layer: names to formats, reading with reasons, and the picture
// operations the page uses.

#include "page/qt/PageImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

TEST(ImageLayer, TheExtensionComesFromTheFileNameAlone)
{
    struct Case {
        const char* path;
        const char* ext;
    };
    const Case cases[] = {
        {"page.PNG", "png"},      {"/a/b/page.tar.j2c", "j2c"}, {"/a/v1.2/page", ""},
        {"/a/b/.hidden", ""},     {"name.", ""},                {"dir.d/", ""},
        {"/a/b/.hidden.jp2", "jp2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pageimage::Extension(c.path), c.ext) << c.path;
}

TEST(ImageLayer, FormatsAreWritableReadOnlyOrUnknown)
{
    using pageimage::Support;
    for (const char* ext : {"png", "jpg", "jpeg", "bmp", "tif", "tiff", "ppm", "pgm", "pbm", "pnm", "wbmp", "jp2", "j2k", "j2c"})
        EXPECT_EQ(pageimage::FormatSupport(ext), Support::Writable) << ext;
    for (const char* ext : {"gif", "tga", "pcx", "mng", "wmf", "jbg", "pgx", "ras"})
        EXPECT_EQ(pageimage::FormatSupport(ext), Support::ReadOnly) << ext;
    for (const char* ext : {"", "doc", "svgz"})
        EXPECT_EQ(pageimage::FormatSupport(ext), Support::Unknown) << ext;
    // A read-only format is refused by name, before any bytes are made.
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::white);
    QByteArray out;
    std::string error;
    EXPECT_FALSE(pageimage::Encode(img, "gif", out, error));
    EXPECT_NE(error.find("GIF"), std::string::npos) << error;
    EXPECT_TRUE(out.isEmpty());
}

class ImageFiles : public ::testing::Test
{
protected:
    fs::path dir;
    void SetUp() override
    {
        char tmpl[] = "/tmp/tavora-images-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(ImageFiles, AFileThatCannotBeReadNamesItselfAndTheReason)
{
    std::ofstream(dir / "broken.png") << "not a png";
    std::ofstream(dir / "picture.xyz") << "whatever";
    fs::create_directories(dir / "folder.png");
    struct Case {
        fs::path path;
        const char* reason;
    };
    const Case cases[] = {
        {dir / "missing.png", "No such file or directory"},
        {dir / "broken.png", "not a readable PNG picture"},
        {dir / "picture.xyz", "names no picture format"},
        {dir / "folder.png", "folder"},
    };
    CPageImageLoader loader;
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(pageimage::Load(c.path.string(), error)) << c.path;
        EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_FALSE(loader.Load(c.path.string()));
        EXPECT_EQ(loader.LastError(), error);
    }
}

TEST_F(ImageFiles, ShippedIconsLoadAndResample)
{
    const fs::path icons = fs::path(TAVORA_SOURCE_DIR) / "data" / "Icons";
    int count = 0;
    CPageImageLoader loader;
    for (const auto& e : fs::directory_iterator(icons)) {
        auto img = loader.Load(e.path().string());
        ASSERT_TRUE(img) << loader.LastError();
        ++count;
        auto half = img->Resampled(img->Width() / 2, img->Height() / 2);
        ASSERT_TRUE(half);
        EXPECT_EQ(half->Width(), img->Width() / 2);
    }
    EXPECT_GT(count, 10);
}

TEST(ImageLayer, GreyFitAndTransparency)
{
    QImage src(40, 20, QImage::Format_RGB32);
    src.fill(qRgb(200, 50, 10));
    src.setPixel(0, 0, qRgb(0, 255, 0));
    CPageImage img(src);
    img.SetTransparentColour(PageRGB(0, 255, 0));
    const QImage see = img.WithTransparency();
    EXPECT_EQ(qAlpha(see.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(see.pixel(1, 0)), 255);

    auto fitted = img.Fitted(10, 10);
    ASSERT_TRUE(fitted);
    EXPECT_EQ(fitted->Width(), 10);
    EXPECT_EQ(fitted->Height(), 5);  // proportions kept
    EXPECT_TRUE(fitted->HasTransparentColour());

    img.ToGrey();
    const QRgb p = img.Image().pixel(5, 5);
    EXPECT_EQ(qRed(p), qGray(qRgb(200, 50, 10)));
    EXPECT_EQ(qRed(p), qGreen(p));
    EXPECT_EQ(qGreen(p), qBlue(p));
    // The transparent colour turns grey with the picture, so it still matches.
    EXPECT_EQ(qAlpha(img.WithTransparency().pixel(0, 0)), 0);
}

} // namespace
