/*
 * Shows the scanner's empty folders as a column of tick boxes and passes the user's decision back.
 * The scanner holds both the folder list and the set of ticked paths; the widgets mirror them.
 * Ticking a box, Tick All and Untick All write a new set to the scanner, and refresh() brings
 * boxes, title and move button in line when emptyFolderChoiceChanged arrives. When the list itself
 * changes, rebuildRows() has to run before refresh(), because refresh() works on the boxes that
 * rebuildRows() made.
 */
#include "ui/main/emptyfolderssheet.h"

#include "model/shortcuts.h"
#include "scanner/scanner.h"
#include "ui/common/icons.h"
#include "ui/common/plain_text.h"
#include "ui/common/sheet_host.h"
#include "ui/common/theme.h"
#include "ui/panels/panel_support.h"
#include "ui/panels/word_widgets.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

EmptyFoldersSheet::EmptyFoldersSheet(Scanner& scanner, QWidget* parent) : QWidget(parent), scanner_(scanner)
{
    setObjectName(QStringLiteral("emptyFoldersSheet"));
    setFixedWidth(Theme::points(520));
    auto* column = new QVBoxLayout(this);
    const int margin = Theme::points(20);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(Theme::points(12));

    auto* titleRow = new QHBoxLayout;
    auto* symbol = new QLabel(this);
    symbol->setPixmap(Icons::symbol(QStringLiteral("folder.badge.questionmark"))
                          .pixmap(Theme::points(20), Theme::points(20)));
    titleRow->addWidget(symbol);
    title_ = new QLabel(this);
    title_->setTextFormat(Qt::PlainText);
    QFont titleFont = Theme::font(Theme::TextStyle::title3);
    titleFont.setBold(true);
    title_->setFont(titleFont);
    titleRow->addWidget(title_, 1);
    column->addLayout(titleRow);

    auto* explanation = new QLabel(
        QStringLiteral(
            "These folders have nothing in them. Would you like to move them to the Trash? Untick any you "
            "want to keep. You can put them back with Undo (%1) or from the Trash in the file manager.")
            .arg(Shortcuts::text(Shortcuts::Command::undo)),
        this);
    explanation->setTextFormat(Qt::PlainText);
    explanation->setWordWrap(true);
    Theme::setTextColor(explanation, Theme::Color::secondaryText);
    column->addWidget(explanation);

    auto* ticks = new QHBoxLayout;
    tickAll_ = new QPushButton(QStringLiteral("Tick All"), this);
    untickAll_ = new QPushButton(QStringLiteral("Untick All"), this);
    ticks->addWidget(tickAll_);
    ticks->addWidget(untickAll_);
    ticks->addStretch(1);
    column->addLayout(ticks);
    // The paths come from filePath(), as the "path" property of each box does; in another form
    // they would not match in refresh(). No box is touched here.
    connect(tickAll_, &QPushButton::clicked, this, [this] {
        QSet<QString> all;
        for (const QUrl& url : scanner_.emptyFolders())
            all.insert(filePath(url));
        scanner_.setEmptyFolderChoice(all);
    });
    connect(untickAll_, &QPushButton::clicked, this, [this] { scanner_.setEmptyFolderChoice({}); });

    auto* scroll = new QScrollArea(this);
    scroll_ = scroll;
    scroll->setAccessibleName(QStringLiteral("Empty folders"));
    scroll->setFocusPolicy(Qt::NoFocus); // its tick boxes take the focus
    // Lets the scroll area resize the list widget as rows come and go; otherwise the widget's size
    // would not follow them.
    scroll->setWidgetResizable(true);
    scroll->setMinimumHeight(Theme::points(180));
    scroll->setMaximumHeight(Theme::points(320));
    auto* listWidget = new QWidget(scroll);
    list_ = new QVBoxLayout(listWidget);
    list_->setSpacing(Theme::points(6));
    scroll->setWidget(listWidget);
    column->addWidget(scroll);

    auto* bottom = new QHBoxLayout;
    notNow_ = new QPushButton(QStringLiteral("Not Now"), this);
    SheetHost::markCancelButton(notNow_);
    connect(notNow_, &QPushButton::clicked, this, [this] { scanner_.dismissEmptyFolders(); });
    bottom->addWidget(notNow_);
    bottom->addStretch(1);
    move_ = new QPushButton(this);
    SheetHost::markDefaultButton(move_);
    connect(move_, &QPushButton::clicked, this, [this] { scanner_.trashEmptyFolders(); });
    bottom->addWidget(move_);
    column->addLayout(bottom);

    connect(&scanner_, &Scanner::emptyFoldersChanged, this, [this] {
        rebuildRows();
        refresh();
    });
    // When only the ticks change the boxes stay, so the keyboard focus and the scroll position are
    // not lost.
    connect(&scanner_, &Scanner::emptyFolderChoiceChanged, this, &EmptyFoldersSheet::refresh);
    // Shows what the scanner already holds, without waiting for a signal.
    rebuildRows();
    refresh();
    Panels::keepTabOrderAsLaidOut(this);
}

// Tab skips a box with ClickFocus, though the mouse can still focus it, so exactly one box is left
// as a Tab stop: with five rows and row 2, only index 2 gets StrongFocus. An empty list is left
// alone.
void EmptyFoldersSheet::makeCurrent(qsizetype row)
{
    for (qsizetype index = 0; index < rows_.size(); ++index)
        rows_[index]->setFocusPolicy(index == row ? Qt::StrongFocus : Qt::ClickFocus);
}

// Sees the events of each tick box before the box does, as rebuildRows() installs it there. A
// watched object that is not in rows_ gives row -1 and goes straight to the base class.
bool EmptyFoldersSheet::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QCheckBox*>(watched);
    const qsizetype row = box ? rows_.indexOf(box) : -1;
    if (row < 0)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        // A click moves the Tab stop too.
        makeCurrent(row);
        // The parent is the holder of the whole row, so the location line under the box scrolls
        // into view as well.
        scroll_->ensureWidgetVisible(box->parentWidget());
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        qsizetype to = -1;
        switch (key->key()) {
        case Qt::Key_Up:
            to = row - 1;
            break;
        case Qt::Key_Down:
            to = row + 1;
            break;
        case Qt::Key_Home:
            to = 0;
            break;
        case Qt::Key_End:
            to = rows_.size() - 1;
            break;
        default:
            break;
        }
        // setFocus() sends a FocusIn that comes back through this filter, and that is what scrolls
        // the new row into view.
        if (to >= 0 && to < rows_.size() && to != row) {
            makeCurrent(to);
            rows_[to]->setFocus(Qt::OtherFocusReason);
        }
        if (to >= 0)
            return true; // the arrows stay in the list, at its ends too
    }
    return QWidget::eventFilter(watched, event);
}

QString EmptyFoldersSheet::title() const
{
    return title_->text();
}

// Makes one row per empty folder in the scanner's order. The new boxes start unticked, so a
// refresh() must follow to set them from the choice.
void EmptyFoldersSheet::rebuildRows()
{
    // Cleared first, so that an event from an old box during the removal no longer finds a row in
    // eventFilter().
    rows_.clear();
    // takeAt() gives up the layout item but not its widget, so both are disposed of here. The
    // stretch at the end is an item with no widget, hence the check.
    while (QLayoutItem* item = list_->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            // Deletion waits for the event loop, as an old box may still be handling an event;
            // hiding it keeps it off the screen until then.
            old->deleteLater();
        }
        delete item;
    }
    for (const QUrl& url : scanner_.emptyFolders()) {
        const QString path = filePath(url);
        auto* holder = new QWidget;
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(Theme::points(1));
        auto* box = new QCheckBox(holder);
        box->setIcon(Icons::symbol(QStringLiteral("folder")));
        PlainText::setText(box, lastPathComponent(url));
        // The key by which refresh() finds this box's state in the choice; the visible text is
        // only the last component, which two folders can share.
        box->setProperty("path", path);
        box->setAccessibleDescription(path);
        box->installEventFilter(this);
        connect(box, &QCheckBox::toggled, this, [this, path](bool on) {
            QSet<QString> choice = scanner_.emptyFolderChoice();
            // setChecked() in refresh() emits toggled too. By then the choice already agrees with
            // the box, and returning here keeps it from being written back.
            if (on == choice.contains(path))
                return;
            if (on)
                choice.insert(path);
            else
                choice.remove(path);
            scanner_.setEmptyFolderChoice(choice);
        });
        layout->addWidget(box);
        auto* location = new PathText(scanner_, url, false, holder);
        location->setContentsMargins(Theme::points(24), 0, 0, 0);
        layout->addWidget(location);
        list_->addWidget(holder);
        rows_.append(box);
    }
    // Takes the spare height so that a few rows stay together at the top.
    list_->addStretch(1);
    makeCurrent(0);
}

void EmptyFoldersSheet::refresh()
{
    const qsizetype n = scanner_.emptyFolders().size();
    title_->setText(QStringLiteral("%1 empty %2 found")
                        .arg(n)
                        .arg(n == 1 ? QStringLiteral("folder") : QStringLiteral("folders")));
    const QSet<QString> choice = scanner_.emptyFolderChoice();
    qsizetype ticked = 0;
    // Counts boxes rather than the size of the choice, so a chosen path without a row is left out.
    // With three folders and two ticked, the title says "3 empty folders found" and the button
    // "Move 2 to Trash".
    for (QCheckBox* box : std::as_const(rows_)) {
        const bool on = choice.contains(box->property("path").toString());
        ticked += on;
        if (box->isChecked() != on)
            box->setChecked(on);
    }
    move_->setText(QStringLiteral("Move %1 to Trash").arg(ticked));
    move_->setEnabled(ticked > 0);
}
