/*
 * Supplies the fixed texts and links that identify the product and its maker. Composed values,
 * such as the company line, the website link and the mail subject, call the functions for their
 * parts. Version and build come from compile-time macros and pass through one helper that turns a
 * blank value into a dash. The page links handed out by reference are built once, on first use;
 * the mail and telephone links are built per call from the caller's text and come back empty when
 * they do not form a valid URL.
 */
#include "model/brand.h"

namespace Brand {
namespace {

// The dash shown for a version or build that the build does not state.
const QString& missingText()
{
    static const QString dash = QStringLiteral("\u2014");
    return dash;
}

// Trims before testing, so a macro holding just blanks counts as not stated, like an empty one.
QString statedOrDash(const char* value)
{
    const QString text = QString::fromUtf8(value).trimmed();
    return text.isEmpty() ? missingText() : text;
}

} // namespace

QString appName()
{
    return QStringLiteral("Quillvane");
}

QString tagline()
{
    return QStringLiteral("A little care for every file and folder name.");
}

QString company()
{
    return QStringLiteral("Larkspur Works");
}

QString owner()
{
    return QStringLiteral("Tamsin Reyes");
}

QString companyLine()
{
    return company() + QStringLiteral(" (") + owner() + QLatin1Char(')');
}

QString townLine()
{
    return QStringLiteral("Bend, Oregon");
}

QString websiteText()
{
    return QStringLiteral("larkspur-works.example/quillvane");
}

const QUrl& website()
{
    static const QUrl url(QStringLiteral("https://") + websiteText() + QLatin1Char('/'), QUrl::StrictMode);
    return url;
}

const QUrl& storePage()
{
    static const QUrl url = website();
    return url;
}

QString supportEmail()
{
    return QStringLiteral("support@larkspur-works.example");
}

QString supportPhone()
{
    return QStringLiteral("555-014-2368");
}

QUrl searchPage()
{
    return QUrl(QStringLiteral("https://www.google.com/search"), QUrl::StrictMode);
}

QString onlineDictionaryName()
{
    return QStringLiteral("Dictionary.com");
}

QString onlineDictionaryPage()
{
    return QStringLiteral("https://www.dictionary.com/browse/");
}

QString version()
{
#ifdef QUILLVANE_VERSION
    return statedOrDash(QUILLVANE_VERSION);
#else
    return missingText();
#endif
}

QString build()
{
#ifdef QUILLVANE_BUILD
    return statedOrDash(QUILLVANE_BUILD);
#else
    return missingText();
#endif
}

QString copyright(const QDate& today)
{
    return QStringLiteral("Copyright \u00A9 %1 %2").arg(today.year()).arg(owner());
}

QString copyrightNotice()
{
    // Both values go in through one arg() call, which fills the places in a single pass: a "%2"
    // inside the company line would stay as text.
    return QStringLiteral(
               "Quillvane is made by %1 and is protected by copyright law. All rights in the "
               "software, its name, its artwork and its documentation are reserved. You may use it "
               "on your own computers; you may not copy, change, resell or pass it on without "
               "written permission from %2.")
        .arg(companyLine(), company());
}

QUrl supportMailUrl(const QString& version, const QString& build)
{
    const QString subject =
        appName() + QLatin1Char(' ') + version + QStringLiteral(" (") + build + QStringLiteral(") support");
    // Only unreserved characters and parentheses stay as they are: "&", "=", "+" or "#" in a version
    // would otherwise end or corrupt the subject.
    const QByteArray encoded = QUrl::toPercentEncoding(subject, QByteArrayLiteral("()"));
    // For a version of "—" the dash becomes %E2%80%94; the encoded bytes are plain ASCII, so
    // fromLatin1() loses nothing.
    const QUrl url(QStringLiteral("mailto:") + supportEmail() + QStringLiteral("?subject=") +
                       QString::fromLatin1(encoded),
                   QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

QUrl supportPhoneUrl(const QString& phone)
{
    QString digits;
    for (const QChar c : phone) {
        // isDigit() also accepts digits of other scripts; digitValue() turns them into 0 to 9, so
        // the link holds ASCII digits: "555-014" gives "tel:1555014".
        if (c.isDigit())
            digits += QChar(u'0' + c.digitValue());
    }
    if (digits.isEmpty())
        return {};
    const QUrl url(QStringLiteral("tel:1") + digits, QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

} // namespace Brand
