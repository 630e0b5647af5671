// The preview window that stands in for Quick Look.
#include "scanner/scanner_fixture.h"
#include "ui/preview/preview_window.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include <gmock/gmock.h>

#include <sys/stat.h>

#include <cstdlib>
#include <optional>

namespace {

struct PreviewTest : ::testing::Test, ScannerFixture
{
    std::unique_ptr<Scanner> scanner = makeScanner();
    QWidget mainWindow;
    PreviewWindow preview{*scanner, &mainWindow};

    QUrl file(const QString& name, const QByteArray& contents)
    {
        return QUrl::fromLocalFile(testenv::writeFile(folder + QLatin1Char('/') + name, contents));
    }
    QString detail(const QString& label) const
    {
        for (const auto& [name, value] : preview.details()) {
            if (name == label)
                return value;
        }
        return QStringLiteral("<none>");
    }
};

TEST_F(PreviewTest, ShowsImagesTextAndOtherwiseTheDetails)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString imagePath = folder + QStringLiteral("/photo.png");
    ASSERT_TRUE(picture.save(imagePath));
    preview.showItem(QUrl::fromLocalFile(imagePath), {});
    EXPECT_TRUE(preview.isPreviewShown());
    EXPECT_EQ(preview.kind(), PreviewWindow::Kind::image);
    EXPECT_EQ(preview.shownImage().size(), QSize(40, 30));
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("photo.png"));

    // Markup in a file is shown as it is written.
    const QByteArray text = "Dear <b>&amp;x</b>,\nsee you at 10.\n";
    preview.showItem(file(QStringLiteral("letter.md"), text), {});
    EXPECT_EQ(preview.kind(), PreviewWindow::Kind::text);
    EXPECT_EQ(preview.shownText(), QString::fromUtf8(text));
    EXPECT_FALSE(preview.textIsCut());

    // Not text by its look: a zero byte, or bytes that are not UTF-8.
    preview.showItem(file(QStringLiteral("data.bin"), QByteArray("\x01\x00\x02\xff", 4)), {});
    EXPECT_EQ(preview.kind(), PreviewWindow::Kind::details);
    EXPECT_EQ(detail(QStringLiteral("Size")), QLocale().formattedDataSize(4));
    EXPECT_EQ(detail(QStringLiteral("Where")), folder);

    preview.showItem(QUrl::fromLocalFile(folder), {});
    EXPECT_EQ(preview.kind(), PreviewWindow::Kind::details);
    EXPECT_EQ(detail(QStringLiteral("Kind")), QStringLiteral("Folder"));

    // An image that does not decode is shown by its details.
    preview.showItem(file(QStringLiteral("broken.png"), "\x89PNG\r\n\x1a\nnot really"), {});
    EXPECT_EQ(preview.kind(), PreviewWindow::Kind::details);
}

// The first image after the window is made fills the view as laid out, not the size the view had before
// the window was shown; the window growing afterwards scales it again. Never beyond its own size.
struct FitCase
{
    const char* label;
    QSize image;
    std::optional<QSize> windowAfterwards;
};

void PrintTo(const FitCase& c, std::ostream* out)
{
    *out << c.label;
}

class ImageFit : public PreviewTest, public ::testing::WithParamInterface<FitCase>
{
};

TEST_P(ImageFit, FirstImageFillsTheViewAsLaidOut)
{
    const FitCase& c = GetParam();
    QImage picture(c.image, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString imagePath = folder + QStringLiteral("/picture.png");
    ASSERT_TRUE(picture.save(imagePath));

    preview.showItem(QUrl::fromLocalFile(imagePath), {});
    if (c.windowAfterwards)
        preview.resize(*c.windowAfterwards);
    QCoreApplication::processEvents();

    const auto* view = preview.findChild<QLabel*>(QStringLiteral("previewImage"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isVisible());
    const QSize room = view->size();
    ASSERT_GT(room.width(), 200); // laid out in the window, not a widget's size before it is shown
    const QSize expected = c.image.scaled(room.boundedTo(c.image), Qt::KeepAspectRatio);
    const QSize drawn = view->pixmap().deviceIndependentSize().toSize();
    EXPECT_LE(std::abs(drawn.width() - expected.width()), 1) << drawn.width() << " " << expected.width();
    EXPECT_LE(std::abs(drawn.height() - expected.height()), 1) << drawn.height() << " " << expected.height();
}

INSTANTIATE_TEST_SUITE_P(Preview, ImageFit,
                         ::testing::Values(FitCase{"wide photo", {4000, 3000}, std::nullopt},
                                           FitCase{"tall photo", {1200, 3600}, std::nullopt},
                                           FitCase{"small icon, never enlarged", {48, 32}, std::nullopt},
                                           FitCase{"window made larger", {4000, 3000}, QSize(1100, 900)},
                                           FitCase{"window made smaller", {4000, 3000}, QSize(420, 360)}),
                         [](const auto& info) { return testing::PrintToString(info.index); });

TEST_F(PreviewTest, ReadsOnlyTheStartOfLargeFilesAndNeverReadsAPipe)
{
    const QByteArray big = QByteArray("0123456789abcdef").repeated(int(PreviewWindow::maxTextBytes / 16) * 3);
    preview.showItem(file(QStringLiteral("log.txt"), big), {});
    EXPECT_EQ(preview.kind(), PreviewWindow::Kind::text);
    EXPECT_TRUE(preview.textIsCut());
    EXPECT_EQ(preview.shownText().size(), PreviewWindow::maxTextBytes);

    // Opening a named pipe for reading waits for a writer: the preview must not hang on one.
    const QString pipe = folder + QStringLiteral("/pipe.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    preview.showItem(QUrl::fromLocalFile(pipe), {});
    EXPECT_EQ(preview.kind(), PreviewWindow::Kind::details);
}

TEST_F(PreviewTest, StepsAndClosingAnswerThroughTheModel)
{
    const QList<QUrl> items = {file(QStringLiteral("a.txt"), "a"), file(QStringLiteral("b.txt"), "b"),
                               file(QStringLiteral("c.txt"), "c")};
    scanner->setQuickLookURL(items[1]);
    preview.showItem(items[1], items);
    preview.showNext();
    EXPECT_EQ(scanner->quickLookURL(), items[2]);

    preview.showItem(items[0], items);
    preview.showPrevious(); // at the first item: stays
    EXPECT_EQ(scanner->quickLookURL(), items[2]);

    preview.close();
    EXPECT_FALSE(scanner->quickLookURL().has_value());
    EXPECT_FALSE(preview.isPreviewShown());

    // The model's own close does not write back.
    preview.showItem(items[0], items);
    scanner->setQuickLookURL(items[0]);
    preview.closePreview();
    EXPECT_EQ(scanner->quickLookURL(), items[0]);
    EXPECT_FALSE(preview.isPreviewShown());
}

} // namespace
