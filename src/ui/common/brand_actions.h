#pragma once

// What the product's identity does on the desktop: open the maker's web page, write to and call support,
// show the About window, and the banner picture. The values themselves are in model/brand.h.

#include <QLabel>
#include <QPixmap>
#include <QUrl>

#include <functional>
#include <optional>

namespace BrandActions {

// Opens an address; false when nothing took it.
using UrlOpener = std::function<bool(const QUrl&)>;

// How addresses are opened; by default the desktop's handler for the scheme (browser, mail, telephony).
void setUrlOpener(UrlOpener opener);
// What "About Quillvane" shows; set by the application once its About window exists.
void setAboutPresenter(std::function<void()> presenter);

// Each gives the status line's text when the desktop has nothing that handles the address (a desktop may
// have no browser, mail or telephony application at all), else none.
std::optional<QString> openWebsite();
// Any web page, in the default browser.
std::optional<QString> openPage(const QUrl& page);
// A new message to support with the subject "Quillvane <version> (<build>) support".
std::optional<QString> emailSupport();
// A new message to the support address alone ("mailto:" and the address), as the About window's link.
std::optional<QString> writeToSupport();
std::optional<QString> callSupport();
void showAbout();

// Shows a window's note about an address that nothing opened, or hides it when the address opened.
void showUnopened(QLabel* note, const std::optional<QString>& failure);

// The product banner drawn from the application's resources ("Banner.svg", and "Banner-dark.svg" for
// dark palettes), once each; a null pixmap when it is missing or unreadable, and the banner then draws
// its own.
const QPixmap& bannerImage(bool dark = false);
// The banner's form for the palette: the dark form under a dark palette.
const QPixmap& bannerImageFor(const QPalette& palette);

} // namespace BrandActions
