#include "app/about_window.h"

#include "app/window_helpers.h"
#include "model/brand.h"
#include "ui/common/brand_actions.h"
#include "ui/common/brand_banner.h"
#include "ui/common/plain_text.h"
#include "ui/common/screen_fit.h"
#include "ui/common/theme.h"

#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Seconds from the Unix epoch to 1 January 2001, the reference the ticker's motion counts from.
constexpr double referenceOffset = 978307200.0;

// A link; when nothing on the desktop opens it, `note` says so.
QLabel* link(const QString& text, const QUrl& url, QLabel* note, QWidget* parent)
{
    // Rich text only for the link itself; the shown text is escaped.
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    // Both values go in with one arg() call, so a percent sequence in the encoded address cannot
    // be taken for a place marker.
    label->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                       .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), text.toHtmlEscaped()));
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // With this on, QLabel would open the address itself and not emit linkActivated, and the
    // handler below would never run.
    label->setOpenExternalLinks(false);
    // The address only selects the action: mailto goes to writeToSupport(), any other scheme to
    // openWebsite(). A link to a second website would therefore need a branch of its own. With
    // note as the context object, the connection ends when the note is destroyed.
    QObject::connect(label, &QLabel::linkActivated, note, [url, note] {
        BrandActions::showUnopened(note, url.scheme() == QLatin1String("mailto")
                                             ? BrandActions::writeToSupport()
                                             : BrandActions::openWebsite());
    });
    return label;
}

// Without a color the label keeps the one it already has after the text style is set.
PlainLabel* line(const QString& text, Theme::TextStyle style, QWidget* parent,
                 std::optional<Theme::Color> color = std::nullopt)
{
    auto* label = new PlainLabel(text, parent);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    Theme::setTextStyle(label, style);
    if (color)
        Theme::setTextColor(label, *color);
    return label;
}

// Returns the view without a parent, so the caller must take ownership; show() does that through
// its layout or the scroll area.
QWidget* aboutView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("aboutView"));
    auto* column = new QVBoxLayout(view);
    const int margin = Theme::points(24);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(Theme::points(14));
    column->addSpacing(Theme::points(8));
    // 432 is the width left inside the view: 480 less a margin of 24 on each side.
    column->addWidget(new BrandBanner(432, view), 0, Qt::AlignHCenter);

    auto* version = new QVBoxLayout;
    version->setSpacing(Theme::points(4));
    version->addWidget(line(QStringLiteral("Version %1 (%2)").arg(Brand::version(), Brand::build()),
                            Theme::TextStyle::headline, view));
    version->addWidget(line(QStringLiteral("Find and fix spelling in file and folder names."),
                            Theme::TextStyle::body, view, Theme::Color::secondaryText));
    column->addLayout(version);
    column->addWidget(Theme::divider(Qt::Horizontal, view));

    auto* maker = new QVBoxLayout;
    maker->setSpacing(Theme::points(6));
    // Part of the line is bold, which needs rich text, so line() does not fit here and the company
    // text has to be escaped.
    auto* madeBy = new QLabel(view);
    madeBy->setTextFormat(Qt::RichText);
    madeBy->setText(QStringLiteral("Made by <b>%1</b>").arg(Brand::companyLine().toHtmlEscaped()));
    madeBy->setAlignment(Qt::AlignHCenter);
    Theme::setTextStyle(madeBy, Theme::TextStyle::callout);
    maker->addWidget(madeBy);
    maker->addWidget(line(Brand::townLine(), Theme::TextStyle::callout, view, Theme::Color::secondaryText));
    // Created before the links because both take it as their note, but added to the layout below
    // them. While hidden it takes up no room.
    PlainLabel* unopened = line(QString(), Theme::TextStyle::caption, view, Theme::Color::secondaryText);
    unopened->setObjectName(QStringLiteral("unopenedLink"));
    unopened->hide();
    QLabel* website = link(Brand::websiteText(), Brand::website(), unopened, view);
    website->setObjectName(QStringLiteral("websiteLink"));
    maker->addWidget(website, 0, Qt::AlignHCenter);
    auto* support = new QHBoxLayout;
    support->setSpacing(Theme::points(6));
    support->addStretch(1);
    support->addWidget(new PlainLabel(QStringLiteral("Support:"), view));
    support->addWidget(
        link(Brand::supportEmail(), QUrl(QStringLiteral("mailto:") + Brand::supportEmail()), unopened, view));
    auto* dot = new PlainLabel(QStringLiteral("·"), view);
    Theme::setTextColor(dot, Theme::Color::secondaryText);
    support->addWidget(dot);
    auto* phone = new PlainLabel(Brand::supportPhone(), view);
    phone->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    support->addWidget(phone);
    support->addStretch(1);
    maker->addLayout(support);
    maker->addWidget(unopened);
    column->addLayout(maker);
    column->addWidget(Theme::divider(Qt::Horizontal, view));

    auto* ticker = new CopyrightTicker(Brand::copyrightNotice(), 400, 64, 10, view);
    ticker->setObjectName(QStringLiteral("copyrightTicker"));
    column->addWidget(ticker, 0, Qt::AlignHCenter);
    column->addStretch(1);
    column->addSpacing(Theme::points(4));
    column->addWidget(line(Brand::copyright(), Theme::TextStyle::caption, view, Theme::Color::secondaryText));

    view->setFixedWidth(Theme::points(480));
    view->setMinimumHeight(Theme::points(700));
    return view;
}

} // namespace

CopyrightTicker::CopyrightTicker(QString text, double width, double height, double speed, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), speed_(Theme::points(speed))
{
    // The size has to be set before the text is measured, since the wrapping width below is read
    // back from the widget. There, this-> is needed because the parameter named width hides the
    // method.
    setFixedSize(Theme::points(width), Theme::points(height));
    const QFontMetricsF metrics(font());
    // The 24 points taken off the width must equal the two insets of 12 in paintEvent(). Otherwise
    // the text would wrap differently when drawn and textHeight_ would be wrong.
    textHeight_ = metrics
                      .boundingRect(QRectF(0, 0, this->width() - Theme::points(24), 1e6),
                                    Qt::AlignHCenter | Qt::TextWordWrap, text_)
                      .height();
    cycle_ = std::ceil(textHeight_) + Theme::points(6) + Theme::points(gap);
    setToolTip(QStringLiteral("Copyright notice (also in Help ▸ Copyright Notice)"));
    // One element for screen readers, read once, whatever the two moving copies show.
    setAccessibleName(text_);
    frames_ = new QTimer(this);
    // About 60 repaints a second. A late or dropped tick makes the motion less smooth but not
    // slower, because the position comes from the clock.
    frames_->setInterval(16);
    connect(frames_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

// Hides QWidget::font(), so the constructor measures with the same font that paintEvent() draws
// with.
QFont CopyrightTicker::font() const
{
    return Theme::font(Theme::TextStyle::caption);
}

// How far the text has moved within the current cycle. With a speed of 10 and a cycle of 130, 27
// seconds give 270, and the remainder is 10.
double CopyrightTicker::phaseAt(double seconds) const
{
    // fmod() by zero would give NaN, which would spread to the drawing position.
    if (cycle_ <= 0)
        return 0;
    return std::fmod(seconds * speed_, cycle_);
}

// Each cycle starts with the first copy two thirds of the way down, and the phase then lifts it.
// At a height of 64 that is about 42.7, and a phase of 10 brings it to 32.7.
double CopyrightTicker::firstCopyTop(double seconds) const
{
    return height() * 2.0 / 3.0 - phaseAt(seconds);
}

// The only place the timer is started; hideEvent() stops it, so a closed About window causes no
// repaints.
void CopyrightTicker::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    frames_->start();
}

void CopyrightTicker::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    frames_->stop();
}

void CopyrightTicker::paintEvent(QPaintEvent*)
{
    const double now = QDateTime::currentMSecsSinceEpoch() / 1000.0 - referenceOffset;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so that the outline, one unit wide and centred on this edge,
    // is not cut off by the widget's border.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = Theme::points(8);
    const QColor secondary = Theme::color(Theme::Color::secondaryText, palette());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::withOpacity(secondary, 0.08));
    painter.drawRoundedRect(box, radius, radius);

    // The two copies, drawn into a layer that the fade then cuts.
    QImage layer(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    // The layer has device pixels but is drawn on in widget coordinates: at a ratio of 2, a 400 by
    // 64 widget gets 800 by 128 pixels and the text stays sharp.
    layer.setDevicePixelRatio(devicePixelRatioF());
    // A new QImage holds undefined pixels, so it must be cleared before the text is drawn.
    layer.fill(Qt::transparent);
    {
        // The inner block ends this painter before the layer is drawn onto the widget.
        QPainter copies(&layer);
        copies.setFont(font());
        copies.setPen(secondary);
        const double inset = Theme::points(12);
        const double top = firstCopyTop(now);
        for (int copy = 0; copy < 2; ++copy) {
            const QRectF area(inset, top + copy * (textHeight_ + Theme::points(gap)), width() - 2 * inset,
                              textHeight_ + 1);
            copies.drawText(area, Qt::AlignHCenter | Qt::TextWordWrap, text_);
        }
        QLinearGradient fade(0, 0, 0, height());
        fade.setColorAt(0, Qt::transparent);
        fade.setColorAt(0.18, Qt::black);
        fade.setColorAt(0.82, Qt::black);
        fade.setColorAt(1, Qt::transparent);
        // Keeps what is already in the layer, multiplied by the gradient's alpha, so the black
        // never shows. At a height of 64 the text fades over roughly the top and bottom 11.5.
        copies.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        copies.fillRect(rect(), fade);
    }
    painter.drawImage(0, 0, layer);

    // Without this the outline call would lay the background tint over the text a second time.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::withOpacity(secondary, 0.2), 1));
    painter.drawRoundedRect(box, radius, radius);
}

AboutWindow& AboutWindow::shared()
{
    // Allocated on first use and never deleted, so no destructor runs at exit, when the
    // QApplication may already be gone.
    static AboutWindow* instance = new AboutWindow;
    return *instance;
}

void AboutWindow::show()
{
    if (!window_) {
        // CustomizeWindowHint turns off the default decorations, leaving the title and the close
        // button asked for here.
        window_ = new QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                           Qt::CustomizeWindowHint);
        window_->setObjectName(QStringLiteral("aboutWindow"));
        window_->setWindowTitle(QStringLiteral("About ") + Brand::appName());
        // Closing only hides the window, so window_ stays valid for the next show().
        window_->setAttribute(Qt::WA_DeleteOnClose, false);
        auto* layout = new QVBoxLayout(window_);
        layout->setContentsMargins(0, 0, 0, 0);
        // Ties the window to the size of its content: it follows each new view, and the user
        // cannot resize it.
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }
    // The content is built again each time, so the year and the maker's details are current.
    QLayout* layout = window_->layout();
    // takeAt() hands over the layout item but not its widget, which still belongs to the window,
    // so each is disposed of separately. deleteLater() waits for the event loop, in case one of
    // the old view's handlers is still running.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* old = item->widget())
            old->deleteLater();
        delete item;
    }
    QWidget* view = aboutView();
    const QSize natural = view->sizeHint().expandedTo(view->minimumSize());
    const int room = ScreenFit::room(window_).height();
    // A room of zero or less counts as unknown, and the view is then added at its full size.
    if (room <= 0 || natural.height() <= room) {
        layout->addWidget(view);
    } else {
        // Taller than the screen has room for: the view scrolls within the room.
        auto* scroll = new QScrollArea(window_);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(view);
        const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
        // The scroll bar's width is added so that it does not cover the view, which could not be
        // scrolled sideways. A view of 480 by 700 in a room of 600 gives an area 480 plus the bar
        // wide and 600 high.
        scroll->setFixedSize(natural.width() + bar, room);
        layout->addWidget(scroll);
    }
    WindowHelpers::presentCentered(window_);
}
