// The selection header with its item actions, the whole-name row, and the detail area's view factories.
#include "model/nametools.h"
#include "model/nametools_display.h"
#include "model/shortcuts.h"
#include "scanner/scanner.h"
#include "ui/common/icons.h"
#include "ui/common/plain_text.h"
#include "ui/common/theme.h"
#include "ui/panels/panel_support.h"
#include "ui/panels/panel_views.h"
#include "ui/panels/word_widgets.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Builds the widgets that act on the current selection and hands the main window the functions
// that create the detail area's views. A header takes its list of URLs once, at construction, and
// a different selection needs a new header. Clicks and typing go to the Scanner, which holds the
// marks and the whole-name draft; its change signals then lead back to refresh(), which copies
// that state into the widgets. The header refreshes directly on each mark change, while the
// whole-name row gathers several signals into one refresh on the next turn of the event loop.
PanelViews standardPanelViews()
{
    PanelViews views;
    // The factories here give their widgets no parent, so the caller has to place each one in a
    // parent or delete it. The views keep a reference to the scanner, which must outlive them.
    views.selectionHeader = [](Scanner& scanner, const QList<QUrl>& urls) -> QWidget* {
        return new SelectionHeader(scanner, urls);
    };
    views.severalWords = [](Scanner& scanner, const QList<Issue>& issues,
                            const QList<Misspelling>& words) -> QWidget* {
        return new CheckboxWords(scanner, issues, words);
    };
    views.cleanupBox = [](Scanner& scanner, const Issue& issue, const NameCleanup& cleanup) -> QWidget* {
        return new CleanupBox(scanner, issue, cleanup);
    };
    views.allItemsPanel = [](Scanner& scanner) -> QWidget* { return new AllItemsDetail(scanner); };
    return views;
}

namespace {

// The name becomes the object name, by which SelectionHeader::button() finds the button again, so
// it has to be unique within the header. The title may be empty when a later refresh fills it in,
// as for the mark button.
QPushButton* iconButton(const QString& name, const QString& title, const QString& symbol,
                        const QString& toolTip, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    PlainText::setText(button, title);
    button->setIcon(Icons::symbol(symbol));
    if (!toolTip.isEmpty())
        PlainText::setToolTip(button, toolTip);
    button->setAutoDefault(false);
    return button;
}

QString undoKey()
{
    return Shortcuts::text(Shortcuts::Command::undo);
}

} // namespace

// --- SelectionHeader -----------------------------------------------------------------------------------

SelectionHeader::SelectionHeader(Scanner& scanner, const QList<QUrl>& urls, QWidget* parent)
    : QWidget(parent), scanner_(scanner), urls_(urls)
{
    setObjectName(QStringLiteral("selectionHeader"));
    // Decides the shape of the header for its whole life: the path, the web searches and the
    // whole-name row exist only for one item. The list must hold at least one URL, because Quick
    // Look takes the first.
    const bool single = urls_.size() == 1;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Theme::points(8));

    title_ = new BreakingLabel(single ? NameTools::oneLine(lastPathComponent(urls_.first()))
                                      : QStringLiteral("%1 items selected").arg(urls_.size()),
                               this);
    Theme::setTextStyle(title_, Theme::TextStyle::headline);
    Theme::setTextColor(title_, Theme::Color::primaryText);
    title_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    title_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(title_);
    if (single)
        column->addWidget(new PathText(scanner_, urls_.first(), true, this));

    // The click handlers work on their own copies of the list and a guarded pointer, not on
    // members of the header. A scanner that has been destroyed turns a click into nothing, which
    // the plain reference could not detect.
    const QPointer<Scanner> model(&scanner_);
    const QList<QUrl> all = urls_;
    // The row is made without a parent and passes to the column in addLayout(). The buttons are
    // already children of the header, so the layout only positions them.
    const auto addRow = [this, column](std::initializer_list<QWidget*> widgets) {
        auto* row = new Panels::FlowLayout(nullptr, Theme::standardSpacing(), Theme::standardSpacing());
        for (QWidget* widget : widgets)
            row->addWidget(widget);
        column->addLayout(row);
    };

    auto* quickLook = iconButton(QStringLiteral("quickLook"), QStringLiteral("Quick Look"),
                                 QStringLiteral("eye"), {}, this);
    auto* reveal = iconButton(QStringLiteral("reveal"), QStringLiteral("Show in File Manager"),
                              QStringLiteral("magnifyingglass"), {}, this);
    auto* copy = iconButton(QStringLiteral("copy"),
                            single ? QStringLiteral("Copy Name") : QStringLiteral("Copy Names"),
                            QStringLiteral("doc.on.doc"),
                            QStringLiteral("Copy the name so you can paste it anywhere with %1")
                                .arg(Shortcuts::text(Shortcuts::Command::paste)),
                            this);
    connect(quickLook, &QPushButton::clicked, this, [model, all] {
        // Only the first item is previewed, whereas revealing and copying take the whole list.
        if (model)
            model->quickLook(all.first());
    });
    connect(reveal, &QPushButton::clicked, this, [model, all] {
        if (model)
            model->reveal(all);
    });
    connect(copy, &QPushButton::clicked, this, [model, all] {
        if (model)
            model->copyNames(all);
    });
    addRow({quickLook, reveal, copy});

    if (single) {
        // The searches use the stem alone, so the extension does not become part of the query.
        const QString stem = NameTools::splitName(urls_.first()).stem;
        auto* google =
            iconButton(QStringLiteral("google"), QStringLiteral("Google Search"), QStringLiteral("globe"),
                       QStringLiteral("Search Google for “%1” in your web browser").arg(stem), this);
        auto* privately = iconButton(
            QStringLiteral("private"), QStringLiteral("Private Search"), QStringLiteral("eye.slash"),
            QStringLiteral("Search Google for “%1” in a private window of your default browser").arg(stem),
            this);
        connect(google, &QPushButton::clicked, this, [model, stem] {
            if (model)
                model->searchGoogle(stem);
        });
        connect(privately, &QPushButton::clicked, this, [model, stem] {
            if (model)
                model->searchPrivately(stem);
        });
        addRow({google, privately});
    }

    // Created without a title: refresh() at the end of the constructor gives it the text and icon
    // that match the current marks.
    mark_ = iconButton(QStringLiteral("mark"), QString(), QStringLiteral("trash"), {}, this);
    connect(mark_, &QPushButton::clicked, this, [model, all] {
        if (model)
            model->toggleMarks(all);
    });
    tools_ = new QToolButton(this);
    tools_->setObjectName(QStringLiteral("renameTools"));
    tools_->setText(QStringLiteral("Rename Tools"));
    tools_->setIcon(Icons::symbol(QStringLiteral("wand.and.stars")));
    tools_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A click opens the menu at once; the button has no action of its own.
    tools_->setPopupMode(QToolButton::InstantPopup);
    tools_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* menu = new QMenu(tools_);
    for (const BatchTool tool : BatchTool::allCases()) {
        QAction* item = menu->addAction(QString());
        PlainText::setText(item, tool.rawValue() + QStringLiteral("…"));
        // The tool is captured by value because the loop variable is gone by the time the entry is
        // chosen. The batch gets the selected scope, not the URL list this header was built with.
        connect(item, &QAction::triggered, this, [model, tool] {
            if (model)
                model->openBatch(tool, ItemScope(ItemScope::selected));
        });
    }
    tools_->setMenu(menu);
    addRow({mark_, tools_});

    if (single)
        column->addWidget(new WholeNameRow(scanner_, urls_.first(), this));

    // Connected without a Coalescer, so each mark change costs one isMarked() lookup per URL at
    // most.
    connect(&scanner_, &Scanner::markedForTrashChanged, this, &SelectionHeader::refresh);
    refresh();
}

QString SelectionHeader::titleText() const
{
    return title_->text();
}

QPushButton* SelectionHeader::button(const QString& objectName) const
{
    // Gives null for a button that was not made, such as "google" when several items are selected.
    return findChild<QPushButton*>(objectName);
}

void SelectionHeader::refresh()
{
    // A partly marked selection counts as unmarked: with three items of which two are marked, the
    // button still says Mark for Deletion.
    const bool allMarked =
        std::all_of(urls_.cbegin(), urls_.cend(), [this](const QUrl& url) { return scanner_.isMarked(url); });
    PlainText::setText(mark_, allMarked ? QStringLiteral("Unmark for Deletion")
                                        : QStringLiteral("Mark for Deletion"));
    mark_->setIcon(Icons::symbol(allMarked ? QStringLiteral("trash.slash") : QStringLiteral("trash")));
}

// --- WholeNameRow --------------------------------------------------------------------------------------

WholeNameRow::WholeNameRow(Scanner& scanner, const QUrl& url, QWidget* parent)
    : QWidget(parent), scanner_(scanner), url_(url)
{
    setObjectName(QStringLiteral("wholeNameRow"));
    refresher_ = new Panels::Coalescer([this] { refresh(); }, this);
    // Read once, so the caption, the ending label and the tool tip stay as built. The value comes
    // without its dot, which the texts add. When it is empty, extension_ stays null and
    // extensionText() returns an empty string.
    const QString ext = scanner_.keptExtension(url_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, Theme::points(2), 0, 0);
    column->setSpacing(Theme::points(4));
    caption_ = Panels::label(ext.isEmpty() ? QStringLiteral("Rename to (whole name):")
                                           : QStringLiteral("Rename to (whole name, keeps .%1):").arg(ext),
                             Theme::TextStyle::caption, Theme::Color::secondaryText, this);
    column->addWidget(caption_);

    auto* row = new QHBoxLayout;
    row->setSpacing(Theme::points(6));
    field_ = new QLineEdit(this);
    field_->setPlaceholderText(QStringLiteral("New name"));
    caption_->setBuddy(field_);
    // Both captions end in a colon, which is cut off for the spoken name; a caption without one
    // would lose its last letter.
    field_->setAccessibleName(caption_->text().chopped(1));
    row->addWidget(field_, 1);
    if (!ext.isEmpty()) {
        extension_ = Panels::label(QLatin1Char('.') + ext, Theme::TextStyle::body,
                                   Theme::Color::secondaryText, this, false);
        PlainText::setToolTip(
            extension_,
            QStringLiteral("The ending stays .%1, so the file keeps opening in the right app.").arg(ext));
        row->addWidget(extension_, 0, Qt::AlignVCenter);
    }
    rename_ = new QPushButton(this);
    PlainText::setText(rename_, QStringLiteral("Rename"));
    rename_->setAutoDefault(false);
    // With an extension, both values go into one arg() call, so a percent sign followed by a digit
    // inside the extension is not taken for a placeholder.
    PlainText::setToolTip(
        rename_,
        ext.isEmpty()
            ? QStringLiteral("Rename to what you typed. %1 undoes it.").arg(undoKey())
            : QStringLiteral("Rename to what you typed, keeping .%1. %2 undoes it.").arg(ext, undoKey()));
    row->addWidget(rename_);
    column->addLayout(row);

    const QPointer<Scanner> model(&scanner_);
    // textEdited comes only from the user's typing, so the setText() in refresh() does not write
    // the draft back. The text has to be stored before canRenameWhole(), which is given only the
    // URL. The button follows at once, without waiting for the scheduled refresh.
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
        scanner_.setWholeNameText(text, url_);
        rename_->setEnabled(scanner_.canRenameWhole(url_));
    });
    // Shared by Return and the button. Return works in the field even while the button is
    // disabled, so the condition is checked again here.
    const auto rename = [this, model] {
        if (model && model->canRenameWhole(url_))
            model->renameWhole(url_);
    };
    connect(field_, &QLineEdit::returnPressed, this, rename);
    connect(rename_, &QPushButton::clicked, this, rename);
    for (const auto signal : {&Scanner::wholeNameDraftChanged, &Scanner::wholeNameDraftURLChanged})
        connect(&scanner_, signal, refresher_, &Panels::Coalescer::schedule);
    refresh();
}

QString WholeNameRow::captionText() const
{
    return caption_->text();
}

QString WholeNameRow::extensionText() const
{
    return extension_ ? extension_->text() : QString();
}

void WholeNameRow::refresh()
{
    // Set only when it differs, so that typing keeps its cursor.
    const QString text = scanner_.wholeNameText(url_);
    if (field_->text() != text)
        field_->setText(text);
    rename_->setEnabled(scanner_.canRenameWhole(url_));
}
