/*
 * Mirrors the scanner in one row: a switch between result lists, the root folder and the time of
 * the last scan. The widgets are built once in the constructor, and refresh() fills them from the
 * scanner's current values. Scanner changes reach refresh() through schedule(), while clicks go
 * directly to the scanner. A list button's id in the group is its index in
 * ResultsMode::allCases(), and the click handler, refresh() and listButton() all rely on that.
 */
#include "ui/main/folderbar.h"

#include "model/shortcuts.h"
#include "scanner/scanner.h"
#include "ui/common/accessibility.h"
#include "ui/common/icons.h"
#include "ui/common/plain_text.h"
#include "ui/common/theme.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

FolderBar::FolderBar(Scanner& scanner, QWidget* parent) : QWidget(parent), scanner_(scanner)
{
    setObjectName(QStringLiteral("folderBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Theme::points(12), Theme::points(8), Theme::points(12), Theme::points(8));
    row->setSpacing(Theme::points(12));

    auto* segments = new QWidget(this);
    auto* segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(0);
    lists_ = new QButtonGroup(this);
    lists_->setExclusive(true);
    const QList<ResultsMode> modes = ResultsMode::allCases();
    for (int position = 0; position < modes.size(); ++position) {
        auto* button = new QToolButton(segments);
        button->setCheckable(true);
        button->setObjectName(QStringLiteral("listButton%1").arg(position));
        Accessibility::exposeAsRadioButton(button);
        // Names the shortcuts of positions 0, 1 and 2 on every button, so the text has to change
        // if the number of modes does.
        button->setToolTip(QStringLiteral("Switch lists: %1, %2 or %3")
                               .arg(Shortcuts::text(Shortcuts::forResultsList(0)),
                                    Shortcuts::text(Shortcuts::forResultsList(1)),
                                    Shortcuts::text(Shortcuts::forResultsList(2))));
        // The explicit id makes button(position) and idClicked work with list positions; without
        // it Qt would hand out negative ids.
        lists_->addButton(button, position);
        segmentRow->addWidget(button);
    }
    // idClicked comes from a click and not from setChecked(), so refresh() can set the checked
    // button without writing the mode back to the scanner.
    connect(lists_, &QButtonGroup::idClicked, this, [this, modes](int position) {
        if (position >= 0 && position < modes.size())
            scanner_.setResultsMode(modes[position]);
    });
    row->addWidget(segments);
    row->addStretch(1);

    folder_ = new QToolButton(this);
    folder_->setObjectName(QStringLiteral("folderButton"));
    folder_->setAutoRaise(true);
    auto* folderRow = new QHBoxLayout(folder_);
    folderRow->setContentsMargins(Theme::points(4), 0, Theme::points(4), 0);
    folderRow->setSpacing(Theme::points(5));
    auto* folderIcon = new QLabel(folder_);
    folderIcon->setPixmap(Icons::tinted(QStringLiteral("folder.fill"), Theme::color(Theme::Color::accent))
                              .pixmap(Theme::points(14), Theme::points(14)));
    // Mouse events pass through the icon, and through the path label below, to the button they lie
    // on.
    folderIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    folderRow->addWidget(folderIcon);
    // Elided on the left, so the end of a long path, with the folder's own name, stays readable.
    path_ = new ElidedLabel(Qt::ElideLeft, folder_);
    path_->setAttribute(Qt::WA_TransparentForMouseEvents);
    folderRow->addWidget(path_, 1);
    folder_->setMinimumWidth(Theme::points(120));
    folder_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(folder_, &QToolButton::clicked, this, [this] {
        // The root is read at the time of the click, so the button follows a change of folder
        // without a new connection.
        if (const std::optional<QUrl> root = scanner_.root())
            scanner_.reveal({*root});
    });
    row->addWidget(folder_, 2);

    date_ = new QWidget(this);
    auto* dateRow = new QHBoxLayout(date_);
    dateRow->setContentsMargins(0, 0, 0, 0);
    dateRow->setSpacing(Theme::points(4));
    auto* clock = new QLabel(date_);
    clock->setPixmap(Icons::symbol(QStringLiteral("clock")).pixmap(Theme::points(12), Theme::points(12)));
    dateRow->addWidget(clock);
    dateText_ = new QLabel(date_);
    dateText_->setTextFormat(Qt::PlainText);
    Theme::setTextStyle(dateText_, Theme::TextStyle::caption);
    Theme::setTextColor(dateText_, Theme::Color::secondaryText);
    dateRow->addWidget(dateText_);
    row->addWidget(date_);

    // Only what the bar shows: counting the words of every issue for the By Word label is not free, and
    // other changes (each keystroke in the Rename Tools' find field) come many times a second.
    connect(&scanner_, &Scanner::changed, this, [this](Scanner::Property property) {
        using P = Scanner::Property;
        // These are the properties behind what refresh() reads. A new value shown in the bar needs
        // its property added here, or it would go stale.
        if (property == P::root || property == P::issues || property == P::allItems ||
            property == P::lastScanDate || property == P::resultsMode)
            schedule();
    });
    // The first fill is direct, so the bar has its texts as soon as it is constructed.
    refresh();
}

// Returns null for a position that has no button.
QAbstractButton* FolderBar::listButton(int position) const
{
    return lists_->button(position);
}

void FolderBar::schedule()
{
    refreshSoon_->schedule();
}

void FolderBar::refresh()
{
    const QList<ResultsMode> modes = ResultsMode::allCases();
    for (int position = 0; position < modes.size(); ++position) {
        QAbstractButton* button = lists_->button(position);
        PlainText::setText(button, scanner_.label(modes[position]));
        // The order of the loop does not matter. Going from list 0 to list 2, the exclusive group
        // ignores setChecked(false) on button 0, and checking button 2 then unchecks it.
        button->setChecked(scanner_.resultsMode() == modes[position]);
    }
    const std::optional<QUrl> root = scanner_.root();
    // Without a root the button is hidden and keeps its old texts; they are written again before
    // it is next shown. The date below works the same way.
    folder_->setVisible(root.has_value());
    if (root) {
        const QString path = filePath(*root);
        path_->setText(path);
        folder_->setAccessibleName(path);
        folder_->setToolTip(
            PlainText::toolTip(path + QStringLiteral("\nClick to show this folder in the file manager")));
    }
    const std::optional<QDateTime> date = scanner_.lastScanDate();
    date_->setVisible(date.has_value());
    if (date) {
        dateText_->setText(Scanner::dateText(*date));
        date_->setToolTip(PlainText::toolTip(QStringLiteral("Last scanned ") + Scanner::fullDateText(*date)));
    }
}
