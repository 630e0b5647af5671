/*
 * Lays out the rename sheet and keeps it in step with the Scanner and the SheetSizer. A click is
 * handed to one of these two, and the matching change signal then redraws just the part concerned:
 * tool and page, scope picker, footer or expand button. A tool's position in BatchTool::allCases()
 * is the key that ties together its segment, its options page and the model's value. The sizer is
 * borrowed: the sheet attaches its host window when shown and lets go of it when hidden or
 * destroyed.
 */
#include "ui/tools/batch_sheet.h"

#include "model/shortcuts.h"
#include "scanner/scanner.h"
#include "ui/common/accessibility.h"
#include "ui/common/icons.h"
#include "ui/common/keys.h"
#include "ui/common/plain_text.h"
#include "ui/common/screen_fit.h"
#include "ui/common/sheet_host.h"
#include "ui/common/theme.h"
#include "ui/tools/option_panes.h"
#include "ui/tools/preview_list.h"
#include "ui/tools/sheet_sizer.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Both references are kept, and the destructor still uses the sizer, so the scanner and the sizer
// have to outlive the sheet. The four show… calls at the end give the widgets their first state,
// since the signals report only later changes.
BatchSheet::BatchSheet(Scanner& scanner, SheetSizer& sizer,
                       std::function<void(const QString& topic)> showHelp, QWidget* parent)
    : QWidget(parent), scanner_(scanner), sizer_(sizer)
{
    setObjectName(QStringLiteral("batchSheet"));
    // One pixel less than the sizer's minimum each way, so this widget's own minimum stays below
    // that size before ScreenFit::within() is applied.
    setMinimumSize(ScreenFit::within(this, QSize(Theme::points(SheetSizer::minimumSize.width()) - 1,
                                                 Theme::points(SheetSizer::minimumSize.height()) - 1)));

    // 1. The tool, Expand / Shrink, help.
    auto* header = new QHBoxLayout;
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    tools_ = new QButtonGroup(this);
    tools_->setExclusive(true);
    for (const BatchTool tool : BatchTool::allCases()) {
        auto* segment = new QPushButton(this);
        Accessibility::exposeAsRadioButton(segment);
        PlainText::setText(segment, tool.rawValue());
        segment->setCheckable(true);
        // In a dialog, a focused auto-default button takes over the Return key. It is off here and
        // for Expand and Cancel, which leaves Return to Rename.
        segment->setAutoDefault(false);
        segment->setAccessibleDescription(QStringLiteral("Tool"));
        // The id is the tool's index in allCases(), which showTool() and the idClicked handler
        // rely on. Without an explicit id the group would assign negative numbers.
        tools_->addButton(segment, int(BatchTool::allCases().indexOf(tool)));
        segments->addWidget(segment);
    }
    header->addLayout(segments);
    expand_ = new QPushButton(this);
    expand_->setAutoDefault(false);
    header->addWidget(expand_);
    help_ = new QToolButton(this);
    help_->setAutoRaise(true);
    help_->setIcon(Icons::symbol(QStringLiteral("questionmark.circle")));
    PlainText::setToolTip(help_, QStringLiteral("How the Rename Tools work"));
    help_->setAccessibleName(QStringLiteral("Rename Tools Help"));
    help_->setEnabled(bool(showHelp));
    header->addWidget(help_);
    header->addStretch(1);

    // 2. The options of the tool.
    panes_ = new QStackedWidget(this);
    // The pages must be added in the order of BatchTool::allCases(), because showTool() uses the
    // tool's index as the page number: index 1 brings up the second page, TidyOptionsView. A new
    // tool needs its page at the matching place.
    panes_->addWidget(new FindReplaceOptions(scanner_, panes_));
    panes_->addWidget(new TidyOptionsView(scanner_, panes_));
    panes_->addWidget(new CaseOptionsView(scanner_, panes_));
    panes_->addWidget(new NumberDateOptions(scanner_, panes_));
    panes_->setMinimumHeight(Theme::points(170));

    // 3. Which items.
    auto* scopeRow = new QHBoxLayout;
    scopeRow->addWidget(new PlainLabel(QStringLiteral("Apply to:"), this));
    scope_ = new QComboBox(this);
    scope_->setObjectName(QStringLiteral("scopePicker"));
    scope_->setMaximumWidth(Theme::points(250));
    scope_->setAccessibleName(QStringLiteral("Apply to"));
    scopeRow->addWidget(scope_);
    scopeRow->addStretch(1);

    auto* note =
        new PlainLabel(QStringLiteral("File extensions are never changed. Items come from the last scan, "
                                      "using its subfolder, hidden-item and “Check:” settings."),
                       this);
    note->setWordWrap(true);
    Theme::setTextStyle(note, Theme::TextStyle::caption);
    Theme::setTextColor(note, Theme::Color::secondaryText);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);

    preview_ = new PreviewList(scanner_, this);

    // 7. Skipped rows, Cancel, Rename.
    auto* footer = new QHBoxLayout;
    warningIcon_ = new QLabel(this);
    warningIcon_->setPixmap(Icons::tinted(QStringLiteral("exclamationmark.triangle"),
                                          Theme::color(Theme::Color::warning, palette()))
                                .pixmap(Theme::points(14), Theme::points(14)));
    warning_ = new PlainLabel(this);
    warning_->setObjectName(QStringLiteral("skipWarning"));
    Theme::setTextStyle(warning_, Theme::TextStyle::callout);
    Theme::setTextColor(warning_, Theme::Color::warning);
    cancel_ = new QPushButton(this);
    PlainText::setText(cancel_, QStringLiteral("Cancel"));
    cancel_->setAutoDefault(false);
    SheetHost::markCancelButton(cancel_);
    rename_ = new QPushButton(this);
    rename_->setObjectName(QStringLiteral("renameButton"));
    SheetHost::markDefaultButton(rename_);
    footer->addWidget(warningIcon_);
    footer->addWidget(warning_);
    footer->addStretch(1);
    footer->addWidget(cancel_);
    footer->addWidget(rename_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Theme::points(20), Theme::points(20), Theme::points(20), Theme::points(20));
    layout->setSpacing(Theme::points(14));
    layout->addLayout(header);
    layout->addWidget(panes_);
    layout->addLayout(scopeRow);
    layout->addWidget(note);
    layout->addWidget(divider);
    // Only the preview stretches, so height gained by Expand or by dragging an edge goes to the
    // rows.
    layout->addWidget(preview_, 1);
    layout->addLayout(footer);

    // idClicked comes from a click and not from setChecked(), so showTool() does not lead back
    // here.
    connect(tools_, &QButtonGroup::idClicked, this, [this](int id) {
        if (id >= 0 && id < BatchTool::allCases().size())
            scanner_.setBatchTool(BatchTool::allCases()[id]);
    });
    connect(scope_, &QComboBox::activated, this, [this](int index) {
        // The scopes are read again at the moment of choice, and the index is checked against that
        // list, because what is on offer can change with the selection.
        const QList<ItemScope> scopes = scanner_.availableScopes();
        if (index >= 0 && index < scopes.size())
            scanner_.setBatchScope(scopes[index]);
    });
    connect(expand_, &QPushButton::clicked, this, [this] { sizer_.toggleExpanded(); });
    auto* expandKey = new QShortcut(Keys::sequence(Shortcuts::Command::expandRenameTools), this);
    connect(expandKey, &QShortcut::activated, this, [this] { sizer_.toggleExpanded(); });
    if (showHelp)
        connect(help_, &QToolButton::clicked, this, [showHelp] { showHelp(QStringLiteral("tools")); });
    connect(cancel_, &QPushButton::clicked, this, [this] { scanner_.setShowBatchSheet(false); });
    connect(rename_, &QPushButton::clicked, this, [this] {
        // The same condition as in showFooter(), tested again at the click so that a rename does
        // not depend on the button's state being up to date.
        if (scanner_.batchReadyCount() > 0 && !scanner_.isRefreshingBatchPreview())
            scanner_.applyBatch();
    });

    connect(&scanner_, &Scanner::batchToolChanged, this, &BatchSheet::showTool);
    connect(&scanner_, &Scanner::batchScopeChanged, this, &BatchSheet::showScopes);
    // Each of these can change which scopes are on offer. One loop can hold them because the four
    // signals have the same member function type.
    for (const auto signal : {&Scanner::selectionChanged, &Scanner::selectedWordKeyChanged,
                              &Scanner::itemSelectionChanged, &Scanner::resultsModeChanged})
        connect(&scanner_, signal, this, &BatchSheet::showScopes);
    connect(&scanner_, &Scanner::batchPreviewChanged, this, &BatchSheet::showFooter);
    connect(&scanner_, &Scanner::isRefreshingBatchPreviewChanged, this, &BatchSheet::showFooter);
    connect(&sizer_, &SheetSizer::expandedChanged, this, &BatchSheet::showExpanded);
    showTool();
    showScopes();
    showFooter();
    showExpanded();
}

// The sizer's window is compared with this sheet's own, so a sizer that has no window, or has
// since been attached to another one, is left alone.
BatchSheet::~BatchSheet()
{
    // The host shows other sheets in the same window: it gets its own size back.
    if (QWidget* host = sizer_.window(); host && host == window())
        sizer_.detach(host);
}

// 1 gives "1 item will be skipped", 3 gives "3 items will be skipped".
QString BatchSheet::skipText(qsizetype skipped)
{
    return QStringLiteral("%1 item%2 will be skipped").arg(skipped).arg(skipped == 1 ? "" : "s");
}

// 0 gives "Rename 0 Items", which is seen only on the disabled button.
QString BatchSheet::renameText(qsizetype ready)
{
    return QStringLiteral("Rename %1 Item%2").arg(ready).arg(ready == 1 ? "" : "s");
}

// The host window is known only once the sheet has been placed in it, so attaching waits for this
// event instead of happening in the constructor. A sheet that is its own window has no host and is
// not attached.
void BatchSheet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (window() != this)
        sizer_.attach(window());
    // Opened at Find & Replace, the sheet is ready for typing what to find.
    if (scanner_.batchTool() == BatchTool::findReplace) {
        // Found by the object name that FindReplaceOptions sets. If the names stop matching, the
        // lookup gives null and the focus is simply not moved.
        if (auto* find = findChild<QLineEdit*>(QStringLiteral("findField")))
            find->setFocus(Qt::OtherFocusReason);
    }
}

// A spontaneous hide comes from the window system, for example when the window is minimised. The
// sheet is still in its host then, so the sizer stays attached.
void BatchSheet::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Taken out of the host (another sheet replaces it): the window is the next sheet's to size.
    if (!event->spontaneous() && window() != this && sizer_.window() == window())
        sizer_.detach(window());
}

// Checking one segment unchecks the previous one, because the group is exclusive. Page and segment
// are set from the same index and so cannot disagree.
void BatchSheet::showTool()
{
    const int index = int(BatchTool::allCases().indexOf(scanner_.batchTool()));
    if (QAbstractButton* segment = tools_->button(index))
        segment->setChecked(true);
    panes_->setCurrentIndex(index);
}

void BatchSheet::showScopes()
{
    const QList<ItemScope> scopes = scanner_.availableScopes();
    QStringList texts;
    for (const ItemScope scope : scopes)
        texts.append(scope.rawValue());
    QStringList shown;
    for (int i = 0; i < scope_->count(); ++i)
        shown.append(scope_->itemText(i));
    // Refilling only when the texts differ leaves the picker undisturbed by the many selection
    // changes that do not alter the scopes.
    if (shown != texts) {
        scope_->clear();
        scope_->addItems(texts);
    }
    // Needed even without a refill, as the scope itself may have changed. A scope that is not on
    // offer gives -1, which leaves the picker without a choice. No activated signal results, so
    // nothing is written back.
    scope_->setCurrentIndex(int(scopes.indexOf(scanner_.batchScope())));
}

// Whatever is in the preview but not ready counts as skipped: 10 rows with 8 ready give "2 items
// will be skipped" and "Rename 8 Items". With all 10 ready, the warning and its icon are hidden.
void BatchSheet::showFooter()
{
    const qsizetype ready = scanner_.batchReadyCount();
    const qsizetype skipped = scanner_.batchPreview().size() - ready;
    warning_->setText(skipText(skipped));
    warning_->setVisible(skipped > 0);
    warningIcon_->setVisible(skipped > 0);
    PlainText::setText(rename_, renameText(ready));
    // Rows of an earlier state of the options are shown while a big scope rebuilds; they are not applied.
    rename_->setEnabled(ready > 0 && !scanner_.isRefreshingBatchPreview());
}

// The caption names what a click will do, not the present state. It follows the sizer's signal and
// not the click, so it is also right after the keyboard shortcut.
void BatchSheet::showExpanded()
{
    const bool expanded = sizer_.expanded();
    PlainText::setText(expand_, expanded ? QStringLiteral("Shrink") : QStringLiteral("Expand"));
    expand_->setIcon(Icons::symbol(expanded ? QStringLiteral("arrow.down.right.and.arrow.up.left")
                                            : QStringLiteral("arrow.up.left.and.arrow.down.right")));
    PlainText::setToolTip(expand_,
                          expanded ? QStringLiteral("Return to the normal size")
                                   : QStringLiteral("Fill the screen to see full names. You can also drag "
                                                    "any edge to resize."));
}
