#pragma once

// The product's identity: its name and version, and the maker's details as the product's own settings.
// Everything here is a value; opening the web page, the mail and telephone links and the About window
// needs the desktop and lives in the ui (ui/common/brand_actions.h).

#include <QDate>
#include <QString>
#include <QUrl>

namespace Brand {

// "Quillvane". Window titles begin with it; settings backups carry it.
QString appName();
QString tagline();

// The maker, as configured for this product.
QString company();
QString owner();
// The company followed by the owner in parentheses.
QString companyLine();
// The maker's place, shown as written.
QString townLine();
// Host and path without a scheme, used as link text.
QString websiteText();
// "https://" + websiteText() + "/".
const QUrl& website();
// Where the product is obtained: the same page as website().
const QUrl& storePage();
QString supportEmail();
// As shown: digit groups joined by hyphens.
QString supportPhone();

// The build's version and build number; "—" when the build does not state them.
QString version();
QString build();

// "Copyright © <year> <owner>", with the year of the given day (today by default).
QString copyright(const QDate& today = QDate::currentDate());
// The rights notice shown in the About window and in Help.
QString copyrightNotice();

// The web search engine's page ("/search" over https, the text in the query item "q").
QUrl searchPage();
// The online dictionary for looking up a word: its name as shown, and its page, to which the word is
// appended ("/browse/" over https).
QString onlineDictionaryName();
QString onlineDictionaryPage();

// "mailto:<support address>?subject=Quillvane <version> (<build>) support", the subject percent-encoded.
QUrl supportMailUrl(const QString& version, const QString& build);
// "tel:1" followed by the digits of the number, every separator dropped. Empty when no digit is left.
QUrl supportPhoneUrl(const QString& phone);

} // namespace Brand
