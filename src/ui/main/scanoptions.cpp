/*
 * Fills a menu whose entries write a chosen value straight to the scanner and read their ticks
 * back from it. Each entry gets two halves: a connection from triggered to a setter, and a closure
 * in syncs_ that sets the tick from the getter. refresh() runs those closures in list order, at
 * the end of construction and whenever the menu is about to show. The order matters, because the
 * closures that clear a group have to run before those that tick its choices.
 */
#include "ui/main/scanoptions.h"

#include "scanner/scanner.h"
#include "ui/common/icons.h"
#include "ui/common/plain_text.h"

#include <QActionGroup>

#include <utility>

ScanOptionsMenu::ScanOptionsMenu(Scanner& scanner, std::function<void()> openSettings, QWidget* parent)
    : QMenu(parent), scanner_(scanner), openSettings_(std::move(openSettings))
{
    setObjectName(QStringLiteral("scanOptionsMenu"));
    const auto toggle = [this](const QString& title, std::function<bool()> get,
                               std::function<void(bool)> set) {
        QAction* action = addAction(QString());
        PlainText::setText(action, title);
        action->setCheckable(true);
        // triggered comes from a user's choice, while setChecked() emits toggled; refresh() can
        // therefore set ticks without writing the values back to the scanner.
        connect(action, &QAction::triggered, this, [set](bool on) { set(on); });
        syncs_.append([action, get] { action->setChecked(get()); });
    };
    // The closures below capture the scanner through this name and are kept in syncs_ and the
    // connections, so the scanner has to outlive the menu.
    Scanner& s = scanner_;
    toggle(
        QStringLiteral("Include Subfolders"), [&s] { return s.recursive(); },
        [&s](bool on) { s.setRecursive(on); });
    toggle(
        QStringLiteral("Skip Short Acronyms (IRS, PDF)"), [&s] { return s.skipAllCaps(); },
        [&s](bool on) { s.setSkipAllCaps(on); });
    toggle(
        QStringLiteral("Check Odd Capitals (BirthDay)"), [&s] { return s.checkOddCapitals(); },
        [&s](bool on) { s.setCheckOddCapitals(on); });
    toggle(
        QStringLiteral("Find Words Run Together (fallingleaves)"), [&s] { return s.findMissingSpaces(); },
        [&s](bool on) { s.setFindMissingSpaces(on); });
    toggle(
        QStringLiteral("Find Extra Spaces (start, end, doubled)"), [&s] { return s.findExtraSpaces(); },
        [&s](bool on) { s.setFindExtraSpaces(on); });
    toggle(
        QStringLiteral("Suggest Spaced Dashes (house-car → House - Car)"),
        [&s] { return s.suggestSpacedDashes(); }, [&s](bool on) { s.setSuggestSpacedDashes(on); });
    toggle(
        QStringLiteral("Look for Empty Folders"), [&s] { return s.findEmptyFolders(); },
        [&s](bool on) { s.setFindEmptyFolders(on); });
    // The model holds the opposite of the title, so both directions are negated: ticking the item
    // calls setIncludeHidden(false), and includeHidden() being false shows a tick.
    toggle(
        QStringLiteral("Hide System Files (names starting with “.”)"), [&s] { return !s.includeHidden(); },
        [&s](bool on) { s.setIncludeHidden(!on); });
    addSeparator();

    // Builds a submenu in which one of several values can be chosen; titleOf gives the text for a
    // value, and get and set reach the property.
    const auto choice = [this](const QString& title, const auto& values, auto titleOf, auto get, auto set) {
        QMenu* sub = addMenu(QString());
        sub->setTitle(title);
        sub->setObjectName(title);
        auto* group = new QActionGroup(sub);
        group->setExclusive(true);
        for (const auto& value : values) {
            QAction* action = sub->addAction(QString());
            PlainText::setText(action, titleOf(value));
            action->setCheckable(true);
            group->addAction(action);
            // The value is captured by copy, since the loop's reference is gone by the time the
            // item is chosen.
            connect(action, &QAction::triggered, this, [set, value] { set(value); });
            syncs_.append([action, get, value] { action->setChecked(get() == value); });
        }
        // A value that no choice has (a restored backup may hold one) shows no choice as chosen.
        syncs_.prepend([group] {
            group->setExclusive(false);
            for (QAction* action : group->actions())
                action->setChecked(false);
            group->setExclusive(true);
        });
    };
    choice(
        QStringLiteral("Spelling Language"), SpellLanguage::allCases(),
        [](SpellLanguage language) { return language.title(); }, [&s] { return s.spellLanguage(); },
        [&s](SpellLanguage language) { s.setSpellLanguage(language); });
    choice(
        QStringLiteral("Check"), ItemFilter::allCases(), [](ItemFilter filter) { return filter.rawValue(); },
        [&s] { return s.itemFilter(); }, [&s](ItemFilter filter) { s.setItemFilter(filter); });
    choice(
        QStringLiteral("Ignore Words Shorter Than"), QList<int>{1, 2, 3, 4, 5, 6},
        [](int n) {
            // Gives "1 letter" for 1 and "2 letters" for 2.
            return QStringLiteral("%1 letter%2").arg(n).arg(n == 1 ? QString() : QStringLiteral("s"));
        },
        [&s] { return s.minLength(); }, [&s](int n) { s.setMinLength(n); });
    addSeparator();
    QAction* more = addAction(QStringLiteral("More Options in Settings…"));
    more->setObjectName(QStringLiteral("moreOptionsItem"));
    // Asks the member and not the parameter, which was moved from above. Without a function to
    // call, the item is greyed out.
    more->setEnabled(bool(openSettings_));
    connect(more, &QAction::triggered, this, [this] {
        if (openSettings_)
            openSettings_();
    });
    connect(this, &QMenu::aboutToShow, this, &ScanOptionsMenu::refresh);
    refresh();
}

QAction* ScanOptionsMenu::item(const QString& title) const
{
    // A std::function, because the search calls itself for each submenu. It goes depth first in
    // menu order and returns the first match; a submenu's own item is compared before its
    // contents, so "Check" finds the entry that opens that submenu.
    std::function<QAction*(const QMenu*)> find = [&](const QMenu* menu) -> QAction* {
        for (QAction* action : menu->actions()) {
            // A single ampersand in an action's text marks a shortcut letter and a doubled one
            // shows as itself, so a title such as "A & B" is also compared as "A && B".
            if (action->text() == title ||
                action->text() == QString(title).replace(QStringLiteral("&"), QStringLiteral("&&")))
                return action;
            if (action->menu()) {
                if (QAction* found = find(action->menu()))
                    return found;
            }
        }
        return nullptr;
    };
    return find(this);
}

void ScanOptionsMenu::refresh()
{
    // Front to back: the closures that clear the groups come first. as_const keeps the loop from
    // detaching the list.
    for (const auto& sync : std::as_const(syncs_))
        sync();
}
