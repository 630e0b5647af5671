/*
 * Hands the product's addresses to the desktop and draws its banner once for reuse. The opening
 * functions pass a URL through open() to the replaceable opener, and unless() turns a refusal into
 * a message; no value means there is nothing to report. The opener, the About presenter and the
 * banner pixmaps are function-local statics, created on first use and shared by the whole program.
 */
#include "ui/common/brand_actions.h"

#include "model/brand.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"

#include <QDesktopServices>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

#include <utility>

namespace BrandActions {
namespace {

UrlOpener& opener()
{
    static UrlOpener instance = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return instance;
}

std::function<void()>& aboutPresenter()
{
    static std::function<void()> instance;
    return instance;
}

// False only when an opener was asked and took nothing; an address that does not form a URL is passed over.
bool open(const QUrl& url)
{
    // An empty opener, which setUrlOpener() accepts, also counts as opened, so no message appears.
    if (!url.isValid() || url.isEmpty() || !opener())
        return true;
    return opener()(url);
}

std::optional<QString> unless(bool opened, const QString& message)
{
    if (opened)
        return std::nullopt;
    return message;
}

} // namespace

void setUrlOpener(UrlOpener newOpener)
{
    opener() = std::move(newOpener);
}

void setAboutPresenter(std::function<void()> presenter)
{
    aboutPresenter() = std::move(presenter);
}

std::optional<QString> openWebsite()
{
    return openPage(Brand::website());
}

std::optional<QString> openPage(const QUrl& page)
{
    return unless(open(page), QStringLiteral("No web browser could open “%1”.").arg(page.toString()));
}

std::optional<QString> emailSupport()
{
    return unless(open(Brand::supportMailUrl(Brand::version(), Brand::build())),
                  QStringLiteral("No mail application could write to “%1”.").arg(Brand::supportEmail()));
}

std::optional<QString> writeToSupport()
{
    return unless(open(QUrl(QStringLiteral("mailto:") + Brand::supportEmail())),
                  QStringLiteral("No mail application could write to “%1”.").arg(Brand::supportEmail()));
}

std::optional<QString> callSupport()
{
    return unless(open(Brand::supportPhoneUrl(Brand::supportPhone())),
                  QStringLiteral("No application could call “%1”.").arg(Brand::supportPhone()));
}

// Does nothing until a presenter has been set.
void showAbout()
{
    if (aboutPresenter())
        aboutPresenter()();
}

void showUnopened(QLabel* note, const std::optional<QString>& failure)
{
    note->setText(failure.value_or(QString()));
    note->setVisible(failure.has_value());
}

namespace {

QPixmap drawnBanner(const QString& resource)
{
    Icons::ensureResources();
    // Drawn once at twice its widest use (the Help topics' 520 points), on a high-density screen too.
    QSvgRenderer renderer(resource);
    if (!renderer.isValid())
        return QPixmap();
    const QSize natural = renderer.defaultSize();
    // With points(520) at 520, a drawing 1040 wide gets scale 1 and one 260 wide gets scale 4. The
    // max keeps a drawing without a width from dividing by zero.
    const double scale = 2.0 * Theme::points(520) / std::max(1, natural.width());
    QImage image((QSizeF(natural) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    renderer.render(&painter);
    painter.end();
    return QPixmap::fromImage(image);
}

} // namespace

// Each form is drawn on the first call that needs it, so a QGuiApplication must exist by then; the
// returned reference stays valid afterwards. A failed drawing is remembered too: a null light
// pixmap is not tried again.
const QPixmap& bannerImage(bool dark)
{
    static const QPixmap light = drawnBanner(QStringLiteral(":/quillvane/Banner.svg"));
    if (!dark || light.isNull())
        return light;
    // The dark form only beside the light one: without a banner, both palettes show the fallback.
    static const QPixmap night = [] {
        QPixmap drawn = drawnBanner(QStringLiteral(":/quillvane/Banner-dark.svg"));
        return drawn.isNull() ? light : drawn;
    }();
    return night;
}

const QPixmap& bannerImageFor(const QPalette& palette)
{
    return bannerImage(Theme::isDark(palette));
}

} // namespace BrandActions
