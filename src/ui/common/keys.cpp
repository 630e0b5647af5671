/*
 * Turns the shortcut table's key texts into key sequences, and gives Qt a translator filled from
 * the same table so that keys are displayed in the table's wording. Sequences are parsed in the
 * portable format, which uses no translations, so the two uses do not disturb each other.
 */
#include "ui/common/keys.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QTranslator>

namespace Keys {
namespace {

// Qt looks a key's shown name up through the translators; this one answers with the table's name for
// every key that the table writes otherwise than Qt reads it.
class TableKeyNames : public QTranslator
{
public:
    explicit TableKeyNames(QObject* parent) : QTranslator(parent)
    {
        for (const Shortcuts::Entry& entry : Shortcuts::all()) {
            const QStringList keys = entry.keys.split(QLatin1Char('+'));
            const QStringList shown = entry.text.split(QLatin1Char('+'));
            // Parts are paired by position: keys "Ctrl+Del" shown as "Ctrl+Delete" would store
            // only Del with Delete. Unequal counts cannot be paired.
            if (keys.size() != shown.size())
                continue;
            for (qsizetype part = 0; part < keys.size(); ++part) {
                if (keys[part] != shown[part])
                    names_.insert(keys[part].toLatin1(), shown[part]);
            }
        }
    }

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        // A null string means no answer here, and Qt then asks its other translators.
        if (!sourceText || (qstrcmp(context, "QShortcut") != 0 && qstrcmp(context, "QKeySequence") != 0))
            return {};
        return names_.value(QByteArray(sourceText));
    }

private:
    QHash<QByteArray, QString> names_;
};

} // namespace

QKeySequence sequence(Shortcuts::Command command)
{
    return QKeySequence::fromString(Shortcuts::keys(command), QKeySequence::PortableText);
}

void useTableKeyNames()
{
    // Becomes null when the application deletes its child, so a later application gets a new
    // translator.
    static QPointer<TableKeyNames> names;
    if (names || !QCoreApplication::instance())
        return;
    names = new TableKeyNames(QCoreApplication::instance());
    QCoreApplication::installTranslator(names);
}

} // namespace Keys
