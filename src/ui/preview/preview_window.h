#pragma once

// The preview that stands in for Quick Look: a window of our own over the main window. The main window
// drives it from the model's `quickLookURL` (PreviewHost); the preview answers through the model alone:
// moving to another of its items writes that item's URL, and closing the window clears it. Images are
// shown scaled to fit, text files by their start, anything else by its icon and details. Only regular
// files are read, and never more than a capped number of bytes.

#include "ui/main/previewhost.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

class ElidedLabel;
class PlainLabel;
class QLabel;
class QPlainTextEdit;
class QStackedWidget;
class QToolButton;
class Scanner;

class PreviewWindow : public QWidget, public PreviewHost
{
    Q_OBJECT
public:
    enum class Kind { none, image, text, details };

    // Text files show at most this much of their start.
    static constexpr qint64 maxTextBytes = 64 * 1024;
    // Larger images are shown by their details.
    static constexpr qint64 maxImageBytes = 64 * 1024 * 1024;

    // The window belongs to the main window (it stays over it and closes with it).
    PreviewWindow(Scanner& scanner, QWidget* mainWindow);
    // For the main window's PreviewFactory.
    static std::unique_ptr<PreviewHost> make(Scanner& scanner, QWidget* mainWindow);

    void showItem(const QUrl& url, const QList<QUrl>& items) override;
    void closePreview() override;
    bool isPreviewShown() const override { return isVisible(); }

    // What is shown now.
    Kind kind() const { return kind_; }
    std::optional<QUrl> shownURL() const { return shown_; }
    // The text shown for a text file (empty otherwise), and whether the file goes on beyond it.
    QString shownText() const;
    bool textIsCut() const { return textIsCut_; }
    // The image shown, at the size it was read.
    QImage shownImage() const { return image_; }
    // The lines of the details page ("Kind", "Size", …), label and value.
    QList<std::pair<QString, QString>> details() const { return details_; }

    QList<QUrl> items() const { return items_; }
    // Moves to the next or the previous item.
    void showNext();
    void showPrevious();

    QSize sizeHint() const override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load(const QUrl& url);
    void showDetails(const QString& path, const QString& mimeName);
    void showImage();
    void updateNavigation();
    void step(int delta);

    Scanner& scanner_;
    QPointer<QWidget> mainWindow_;
    Kind kind_ = Kind::none;
    std::optional<QUrl> shown_;
    QList<QUrl> items_;
    QImage image_;
    bool textIsCut_ = false;
    QList<std::pair<QString, QString>> details_;
    bool placed_ = false;

    ElidedLabel* title_ = nullptr;
    QLabel* position_ = nullptr;
    QToolButton* previous_ = nullptr;
    QToolButton* next_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QLabel* imageView_ = nullptr;
    QPlainTextEdit* textView_ = nullptr;
    PlainLabel* cutNote_ = nullptr;
    QWidget* textPage_ = nullptr;
    QWidget* detailsPage_ = nullptr;
    QLabel* detailsIcon_ = nullptr;
    PlainLabel* detailsName_ = nullptr;
    QWidget* detailsGrid_ = nullptr;
};
