#pragma once

// Crossing between Qt's UTF-16 strings and ICU's. Both hold UTF-16 code units, so nothing is converted:
// a view shares the Qt buffer, a copy takes its own. The pointer comes from a QStringView: QString's own
// utf16() may reallocate a string that wraps constant data, a data race when other threads read it.

#include <QString>
#include <QStringView>

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace Text {

inline const UChar* icuChars(QStringView text)
{
    return reinterpret_cast<const UChar*>(text.utf16());
}

// A read-only ICU string over the Qt text's buffer; it must not outlive the text.
inline icu::UnicodeString icuView(QStringView text)
{
    return icu::UnicodeString(false, icuChars(text), int32_t(text.size()));
}

// An ICU string of its own, for ICU's operations that change the text in place.
inline icu::UnicodeString icuCopy(QStringView text)
{
    return icu::UnicodeString(icuChars(text), int32_t(text.size()));
}

inline QString fromIcu(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// A view of the ICU string's buffer, without a copy; it must not outlive the ICU string.
inline QStringView viewOfIcu(const icu::UnicodeString& text)
{
    return QStringView(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// The ICU locale for a POSIX locale name ("de_DE.UTF-8@euro" → de_DE). "C", "POSIX" and an empty name
// give the root locale: ICU maps them to en_US_POSIX, whose rules put every capital before every
// lower-case letter.
icu::Locale collationLocaleFor(const QString& posixLocale);

} // namespace Text
