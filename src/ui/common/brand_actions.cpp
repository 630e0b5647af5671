#include "ui/common/brand_actions.h"

#include "model/brand.h"
#include "ui/common/icons.h"

#include <QDesktopServices>

#include <utility>

namespace BrandActions {
namespace {

UrlOpener& opener()
{
    static UrlOpener instance = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return instance;
}

std::function<void()>& aboutPresenter()
{
    static std::function<void()> instance;
    return instance;
}

void open(const QUrl& url)
{
    // An address that does not form a URL, or that nothing handles, is passed over without a message.
    if (url.isValid() && !url.isEmpty() && opener())
        opener()(url);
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

void openWebsite()
{
    open(Brand::website());
}

void emailSupport()
{
    open(Brand::supportMailUrl(Brand::version(), Brand::build()));
}

void callSupport()
{
    open(Brand::supportPhoneUrl(Brand::supportPhone()));
}

void showAbout()
{
    if (aboutPresenter())
        aboutPresenter()();
}

const QPixmap& bannerImage()
{
    static const QPixmap banner = [] {
        Icons::ensureResources();
        return QPixmap(QStringLiteral(":/quillvane/Banner.png"));
    }();
    return banner;
}

} // namespace BrandActions
