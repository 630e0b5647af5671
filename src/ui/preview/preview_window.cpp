/*
 * Previews one local item in a tool window, as an image, as text or as a table of details.
 * showItem() receives the item and the list it belongs to; load() tries the three forms in that
 * order, and kind_ records which page is in use. Stepping loads nothing by itself: step() passes
 * the neighbour's URL to the scanner, and the window changes when showItem() is called again.
 * closePreview() forgets the item, so that showing it again reads the file afresh.
 */
#include "ui/preview/preview_window.h"

#include "scanner/scanner.h"
#include "ui/common/icons.h"
#include "ui/common/plain_text.h"
#include "ui/common/screen_fit.h"
#include "ui/common/theme.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QStringDecoder>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Images are read at most this large on their longer side; the window never shows more.
constexpr int maxImageSide = 4096;

struct FileStart
{
    // Stays false when the file could not be opened or examined, so callers need no separate error
    // for that.
    bool regular = false; // a regular file (a link to one is followed)
    // The full size as fstat reported it, which may exceed the number of bytes read; load()
    // compares the two to tell whether text was cut.
    qint64 size = 0;
    QByteArray bytes; // at most the bytes asked for, from the start
    bool readFailed = false;
};

// Opened without blocking and tested with fstat before anything is read, so that a named pipe or a
// device behind a name is never read and never holds up the window.
FileStart readStart(const QString& path, qint64 maxBytes)
{
    FileStart start;
    // O_NONBLOCK keeps the open itself from waiting for a writer on a named pipe, and O_NOCTTY
    // keeps a terminal device from becoming the controlling terminal.
    const int file =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (file < 0)
        return start;
    struct stat info = {};
    // The test is made on the open descriptor, not the path, so it speaks of the very file that is
    // read below even if the name is replaced meanwhile.
    if (::fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(file);
        return start;
    }
    start.regular = true;
    start.size = info.st_size;
    // Room for the smaller of the file and the limit: a 100-byte file with a limit of 40 gets 40
    // bytes here, while size stays 100.
    start.bytes.resize(qsizetype(qMin<qint64>(info.st_size, maxBytes)));
    qsizetype filled = 0;
    // read() may deliver less than was asked for, so the loop goes on from where the last call
    // stopped.
    while (filled < start.bytes.size()) {
        const ssize_t got = ::read(file, start.bytes.data() + filled, size_t(start.bytes.size() - filled));
        // A signal that interrupts the call before any data arrives is no failure; the same read
        // is tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            start.readFailed = true;
            break;
        }
        // The end came earlier than the measured size, as when the file shrinks while being read.
        // What was read so far still counts.
        if (got == 0)
            break;
        filled += got;
    }
    // Drops the unfilled tail, which would otherwise pass for file contents after an early end or
    // a failure.
    start.bytes.resize(filled);
    ::close(file);
    return start;
}

// A type counts when Qt can read it or any type it derives from. The list of readable types is
// fetched once and kept for later calls.
bool isImageType(const QMimeType& type)
{
    static const QList<QByteArray> readable = QImageReader::supportedMimeTypes();
    if (readable.contains(type.name().toLatin1()))
        return true;
    for (const QString& parent : type.allAncestors()) {
        if (readable.contains(parent.toLatin1()))
            return true;
    }
    return false;
}

// Text by its type, or by its look: no zero byte and valid UTF-8 (a character cut at the end is fine).
bool looksLikeText(const QMimeType& type, const QByteArray& start)
{
    if (type.inherits(QStringLiteral("text/plain")))
        return true;
    // Checked apart from the decoding, because a zero byte is valid UTF-8 and would pass the test
    // below.
    if (start.contains('\0'))
        return false;
    // The decoder keeps an unfinished character as state instead of reporting an error: a
    // three-byte "€" cut after two bytes still passes, while a wrong byte within the text does
    // not.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(start);
    return !utf8.hasError() && !decoded.isEmpty();
}

// The folder that holds the item, for a folder its parent: "/a/b.txt" gives "/a". Links in the
// path are not resolved.
QString folderText(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

} // namespace

PreviewWindow::PreviewWindow(Scanner& scanner, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool), scanner_(scanner), mainWindow_(mainWindow)
{
    // The keyboard stays in the main window, so that the arrow keys keep moving the selection there and
    // the preview follows it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    Icons::ensureIconTheme();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Theme::standardMargin(), Theme::standardMargin(), Theme::standardMargin(),
                               Theme::standardMargin());
    layout->setSpacing(Theme::standardSpacing());

    auto* header = new QHBoxLayout;
    previous_ = new QToolButton(this);
    previous_->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    previous_->setToolTip(tr("Previous item"));
    previous_->setAccessibleName(tr("Previous item"));
    previous_->setAutoRaise(true);
    next_ = new QToolButton(this);
    next_->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    next_->setToolTip(tr("Next item"));
    next_->setAccessibleName(tr("Next item"));
    next_->setAutoRaise(true);
    title_ = new ElidedLabel(Qt::ElideMiddle, this);
    title_->setFont(Theme::font(Theme::TextStyle::headline));
    position_ = new PlainLabel(this);
    Theme::setTextColor(position_, Theme::Color::secondaryText);
    header->addWidget(previous_);
    header->addWidget(next_);
    header->addWidget(title_, 1);
    header->addWidget(position_);
    layout->addLayout(header);
    connect(previous_, &QToolButton::clicked, this, &PreviewWindow::showPrevious);
    connect(next_, &QToolButton::clicked, this, &PreviewWindow::showNext);

    pages_ = new QStackedWidget(this);
    layout->addWidget(pages_, 1);

    imageView_ = new QLabel(pages_);
    imageView_->setObjectName(QStringLiteral("previewImage"));
    // Scaled to the view as it is laid out: its size is known only once the window is shown, and it
    // changes with the window.
    imageView_->installEventFilter(this);
    imageView_->setAlignment(Qt::AlignCenter);
    // With the minimum of 1 by 1 and the ignored size policy, the pixmap's own size has no say in
    // the layout. Otherwise a large picture would stop the window from being made smaller.
    imageView_->setMinimumSize(1, 1);
    imageView_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    pages_->addWidget(imageView_);

    textPage_ = new QWidget(pages_);
    auto* textLayout = new QVBoxLayout(textPage_);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textView_ = new QPlainTextEdit(textPage_);
    textView_->setReadOnly(true);
    // A focused text view would use the arrow keys for scrolling, where this window uses them for
    // stepping through the items.
    textView_->setFocusPolicy(Qt::NoFocus);
    textView_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    textView_->setLineWrapMode(QPlainTextEdit::NoWrap);
    cutNote_ = new PlainLabel(textPage_);
    Theme::setTextColor(cutNote_, Theme::Color::secondaryText);
    cutNote_->setFont(Theme::font(Theme::TextStyle::caption));
    textLayout->addWidget(textView_, 1);
    textLayout->addWidget(cutNote_);
    pages_->addWidget(textPage_);

    detailsPage_ = new QWidget(pages_);
    auto* detailsLayout = new QVBoxLayout(detailsPage_);
    detailsIcon_ = new QLabel(detailsPage_);
    detailsIcon_->setAlignment(Qt::AlignCenter);
    detailsName_ = new PlainLabel(detailsPage_);
    detailsName_->setAlignment(Qt::AlignCenter);
    detailsName_->setWordWrap(true);
    detailsName_->setFont(Theme::font(Theme::TextStyle::title3));
    detailsGrid_ = new QWidget(detailsPage_);
    // The layout installs itself on detailsGrid_; showDetails() relies on it being a QGridLayout
    // when it casts.
    new QGridLayout(detailsGrid_);
    detailsLayout->addStretch(1);
    detailsLayout->addWidget(detailsIcon_);
    detailsLayout->addWidget(detailsName_);
    detailsLayout->addWidget(detailsGrid_, 0, Qt::AlignHCenter);
    detailsLayout->addStretch(2);
    pages_->addWidget(detailsPage_);
}

std::unique_ptr<PreviewHost> PreviewWindow::make(Scanner& scanner, QWidget* mainWindow)
{
    return std::make_unique<PreviewWindow>(scanner, mainWindow);
}

QSize PreviewWindow::sizeHint() const
{
    return {Theme::points(640), Theme::points(520)};
}

QString PreviewWindow::shownText() const
{
    // Empty for images and details, where the text view holds nothing of the item.
    return kind_ == Kind::text ? textView_->toPlainText() : QString();
}

void PreviewWindow::showItem(const QUrl& url, const QList<QUrl>& items)
{
    // A list without the item cannot be stepped through from it, so the item then stands alone and
    // the navigation is hidden.
    items_ = items.contains(url) ? items : QList<QUrl>{url};
    // The item already shown is not read again, which keeps its scroll position; only its place in
    // the list may have changed.
    if (shown_ != url)
        load(url);
    updateNavigation();
    if (!isVisible()) {
        // Sized and centred over the main window the first time only, so later showings keep the
        // place and size the user chose. The resize comes first because the centring uses the
        // window's own rectangle.
        if (!placed_ && mainWindow_) {
            ScreenFit::resizeWithin(this, sizeHint());
            const QRect over = mainWindow_->frameGeometry();
            move(over.center() - rect().center());
            placed_ = true;
        }
        show();
    }
}

void PreviewWindow::closePreview()
{
    // Hiding sends no close event, so closeEvent() does not run and the model is not told again.
    hide();
    shown_.reset();
    items_.clear();
    kind_ = Kind::none;
    image_ = QImage();
    textView_->clear();
    details_.clear();
}

void PreviewWindow::load(const QUrl& url)
{
    shown_ = url;
    // Everything left from the previous item goes first, since several paths below end early and
    // showDetails() adds to details_ without clearing it.
    image_ = QImage();
    textIsCut_ = false;
    details_.clear();
    textView_->clear();

    const QString path = url.toLocalFile();
    const QString name = QFileInfo(path).fileName();
    title_->setText(name);
    // The file name as the window's title: plain, and never taken for the main window's.
    setWindowTitle(name);

    const QFileInfo info(path);
    // exists() follows links, so a link with a missing target also ends up on the details page, as
    // do folders.
    if (!info.exists() || info.isDir()) {
        showDetails(path, QString());
        return;
    }
    // One read of the start serves both to recognise the type and to show the text.
    const FileStart start = readStart(path, maxTextBytes);
    if (!start.regular || start.readFailed) {
        showDetails(path, QString());
        return;
    }
    const QMimeDatabase types;
    // Name and contents are weighed together, so a file with a missing or misleading ending can
    // still be recognised.
    const QMimeType type = types.mimeTypeForFileNameAndData(name, start.bytes);

    if (isImageType(type) && start.size <= maxImageBytes) {
        // When the size is within maxTextBytes the first read already covered the whole file; only
        // larger images are read a second time.
        const FileStart whole = start.size <= maxTextBytes ? start : readStart(path, maxImageBytes);
        QByteArray bytes = whole.bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // Applies the orientation stored in the picture, so that photos taken sideways appear
        // upright.
        reader.setAutoTransform(true);
        const QSize size = reader.size();
        // Scaling while decoding avoids holding the full picture in memory: 8192 by 2048 is read
        // as 4096 by 1024. An invalid size means that the format does not tell it in advance, and
        // the image is then read as it is.
        if (size.isValid() && (size.width() > maxImageSide || size.height() > maxImageSide))
            reader.setScaledSize(size.scaled(maxImageSide, maxImageSide, Qt::KeepAspectRatio));
        image_ = reader.read();
        if (!image_.isNull()) {
            // kind_ is set before the page changes, because a resize caused by that change reaches
            // eventFilter(), which draws only for this kind. The explicit showImage() covers the
            // case where no resize follows.
            kind_ = Kind::image;
            pages_->setCurrentWidget(imageView_);
            showImage();
            return;
        }
    }
    // Reached also by images that are too large or fail to decode, so a picture format written as
    // text can still be shown as text. An empty file goes on to the details.
    if (!start.bytes.isEmpty() && looksLikeText(type, start.bytes)) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        // Set as plain text: a file's contents are never read as markup.
        textView_->setPlainText(utf8(start.bytes));
        // The measured size is compared with the bytes actually read; the note below gives both
        // figures.
        textIsCut_ = start.size > start.bytes.size();
        cutNote_->setText(textIsCut_ ? tr("Showing the first %1 of %2.")
                                           .arg(QLocale().formattedDataSize(start.bytes.size()),
                                                QLocale().formattedDataSize(start.size))
                                     : QString());
        cutNote_->setVisible(textIsCut_);
        kind_ = Kind::text;
        pages_->setCurrentWidget(textPage_);
        return;
    }
    showDetails(path, type.name());
}

void PreviewWindow::showDetails(const QString& path, const QString& mimeName)
{
    kind_ = Kind::details;
    const QFileInfo info(path);
    const QMimeDatabase types;
    QIcon icon;
    QString kindText;
    // A broken link fails exists() but is a link all the same, so it is not reported as gone.
    if (!info.exists() && !info.isSymLink()) {
        kindText = tr("This item is no longer there.");
        icon = Icons::symbol(QStringLiteral("questionmark.circle"));
    } else if (info.isDir()) {
        kindText = tr("Folder");
        icon = QIcon::fromTheme(QStringLiteral("folder"), Icons::symbol(QStringLiteral("folder")));
    } else {
        // An empty name means that the contents were not examined; the type then comes from the
        // file name alone, without opening the file here.
        const QMimeType type = mimeName.isEmpty() ? types.mimeTypeForFile(info, QMimeDatabase::MatchExtension)
                                                  : types.mimeTypeForName(mimeName);
        kindText = type.comment();
        icon = QIcon::fromTheme(
            type.iconName(), QIcon::fromTheme(type.genericIconName(), Icons::symbol(QStringLiteral("doc"))));
        details_.append({tr("Size"), QLocale().formattedDataSize(info.size())});
    }
    // Put in front because the size may already be in the list; a file thus reads Kind, Size,
    // Modified, Where.
    details_.prepend({tr("Kind"), kindText});
    if (info.exists())
        details_.append({tr("Modified"), Scanner::fullDateText(info.lastModified())});
    details_.append({tr("Where"), folderText(path)});

    detailsIcon_->setPixmap(icon.pixmap(Theme::points(96)));
    detailsName_->setText(info.fileName());
    auto* grid = static_cast<QGridLayout*>(detailsGrid_->layout());
    // takeAt() only removes an item from the layout, so both the label and the layout item have to
    // be deleted here. It returns null once the grid is empty, which ends the loop.
    while (QLayoutItem* item = grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    int row = 0;
    for (const auto& [label, value] : std::as_const(details_)) {
        auto* labelView = new PlainLabel(label, detailsGrid_);
        Theme::setTextColor(labelView, Theme::Color::secondaryText);
        labelView->setAlignment(Qt::AlignRight | Qt::AlignTop);
        auto* valueView = new PlainLabel(value, detailsGrid_);
        valueView->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Only the folder path may run long enough to wrap; a date or a size cut short by wrapping in a
        // grid placed at its own size would lose its end.
        valueView->setWordWrap(label == tr("Where"));
        grid->addWidget(labelView, row, 0);
        grid->addWidget(valueView, row, 1);
        ++row;
    }
    pages_->setCurrentWidget(detailsPage_);
}

void PreviewWindow::showImage()
{
    if (image_.isNull())
        return;
    // Bounding by the image's own size keeps small pictures from being enlarged to fill the view.
    const QSize room = imageView_->size().boundedTo(image_.size());
    const qreal ratio = devicePixelRatioF();
    // Scaled in device pixels for sharpness: a 3000 by 1500 image in a 600 by 400 view at ratio 2
    // is fitted into 1200 by 800, giving 1200 by 600 pixels. Setting the ratio then makes it take
    // up 600 by 300.
    QPixmap pixmap =
        QPixmap::fromImage(image_.scaled(room * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    imageView_->setPixmap(pixmap);
}

void PreviewWindow::updateNavigation()
{
    // The index is -1 when nothing is shown or the item is not in the list, and the arrows and the
    // position text then stay away.
    const qsizetype at = shown_ ? items_.indexOf(*shown_) : -1;
    const bool several = items_.size() > 1 && at >= 0;
    previous_->setVisible(several);
    next_->setVisible(several);
    previous_->setEnabled(several && at > 0);
    next_->setEnabled(several && at + 1 < items_.size());
    // The index counts from 0 and the text from 1, so the first of three items reads "1 of 3".
    position_->setText(several ? tr("%1 of %2").arg(at + 1).arg(items_.size()) : QString());
}

void PreviewWindow::step(int delta)
{
    if (!shown_)
        return;
    const qsizetype at = items_.indexOf(*shown_);
    const qsizetype to = at + delta;
    // There is no wrapping round: with three items, a step forward from index 2 gives 3 and does
    // nothing. The keys need this check, as they do not go through the disabled buttons.
    if (at < 0 || to < 0 || to >= items_.size())
        return;
    // The model decides: the main window then moves this preview to the item.
    scanner_.setQuickLookURL(items_.at(to));
}

void PreviewWindow::showNext()
{
    step(1);
}

void PreviewWindow::showPrevious()
{
    step(-1);
}

void PreviewWindow::closeEvent(QCloseEvent* event)
{
    // Closed by the user: the model hears of it, which brings the main window back.
    event->accept();
    // The URL is cleared only if one is still set, so closing after the model has already dropped
    // it sends no second change.
    if (scanner_.quickLookURL())
        scanner_.setQuickLookURL(std::nullopt);
}

void PreviewWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        showPrevious();
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
        showNext();
        return;
    case Qt::Key_Escape:
        // Goes through closeEvent(), so Escape tells the model just as the window's close button
        // does.
        close();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Resizes are of interest only while an image is shown. The event is passed on, not swallowed,
    // so the label still handles its own resize.
    if (watched == imageView_ && event->type() == QEvent::Resize && kind_ == Kind::image)
        showImage();
    return QWidget::eventFilter(watched, event);
}
