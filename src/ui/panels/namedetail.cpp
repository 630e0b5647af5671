#include "ui/panels/namedetail.h"

#include "scanner/scanner.h"
#include "ui/common/theme.h"
#include "ui/main/namelabel.h"
#include "ui/panels/fix_boxes.h"
#include "ui/panels/panel_support.h"

#include <QFrame>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Keys name a part's inputs, so that a part is made again exactly when what it was given changed.
QString misspellingKey(const Misspelling& m)
{
    return m.word + QChar(0x1F) + m.suggestions.join(QChar(0x1E)) + QChar(0x1F) +
           m.reason.value_or(QStringLiteral("-"));
}

QString issueKey(const Issue& issue)
{
    QString key = issue.id.toString() + QChar(0x1D) + filePath(issue.url) + QChar(0x1D) +
                  (issue.isDirectory ? QLatin1Char('d') : QLatin1Char('f'));
    for (const Misspelling& m : issue.misspellings)
        key += QChar(0x1D) + misspellingKey(m);
    for (const NameCleanup& cleanup : issue.cleanups)
        key += QChar(0x1D) + cleanup.kind.rawValue() + QChar(0x1F) + cleanup.newName;
    return key;
}

QString kindOf(const QString& key)
{
    return key.section(QLatin1Char(':'), 0, 0);
}

} // namespace

NameDetail::NameDetail(Scanner& scanner, PanelViews views, QWidget* parent)
    : QWidget(parent), scanner_(scanner), views_(std::move(views))
{
    setObjectName(QStringLiteral("nameDetail"));
    refresher_ = new Panels::Coalescer([this] { refresh(); }, this);
    placeholder_ = new Placeholder({}, this);

    scroll_ = new QScrollArea(this);
    scroll_->setAccessibleName(QStringLiteral("Details"));
    // Not a stop of its own: Tab goes to the panel's controls, and the area follows the focus.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    Panels::keepTabOrderAsLaidOut(content);
    column->setSpacing(Theme::points(14));
    const int margin = Theme::standardMargin();
    column->setContentsMargins(margin, margin, margin, margin);
    column->addStretch(1);
    parts_ = std::make_unique<Panels::KeyedColumn>(column);
    scroll_->setWidget(content);

    stack_ = new QStackedLayout(this);
    stack_->addWidget(placeholder_);
    stack_->addWidget(scroll_);

    connect(&scanner_, &Scanner::issuesChanged, refresher_, &Panels::Coalescer::schedule);
    connect(&scanner_, &Scanner::selectionChanged, refresher_, &Panels::Coalescer::schedule);
    refresh();
}

NameDetail::~NameDetail() = default;

void NameDetail::flush()
{
    refresher_->flush();
}

QString NameDetail::emptyText(bool hasResults)
{
    return hasResults ? QStringLiteral(
                            "Select a name to see suggestions.\nCtrl-click or Shift-click to select several.")
                      : QStringLiteral("Nothing to show yet.");
}

void NameDetail::refresh()
{
    const QList<Issue> selection = scanner_.selectedIssues();
    if (selection.isEmpty()) {
        placeholder_->setText(emptyText(!scanner_.issues().isEmpty()));
        stack_->setCurrentWidget(placeholder_);
        parts_->clear();
        return;
    }

    Scanner& model = scanner_;
    std::vector<Panels::KeyedColumn::Piece> pieces;

    QList<QUrl> urls;
    QString selectionKey;
    for (const Issue& issue : selection) {
        urls.append(issue.url);
        selectionKey += QChar(0x1C) + issueKey(issue);
    }
    if (views_.selectionHeader) {
        QString key = QStringLiteral("header:");
        for (const QUrl& url : urls)
            key += QChar(0x1C) + filePath(url);
        pieces.push_back({key, [this, &model, urls] { return views_.selectionHeader(model, urls); }});
    }

    const QList<Misspelling> words = Scanner::uniqueMisspellings(selection);
    if (selection.size() == 1 && words.size() == 1) {
        const Issue issue = selection.first();
        const Misspelling m = words.first();
        pieces.push_back({QStringLiteral("single:") + issueKey(issue),
                          [&model, issue, m] { return new SingleWordBox(model, issue, m); }});
    } else if (!words.isEmpty() && views_.severalWords) {
        pieces.push_back({QStringLiteral("several:") + selectionKey, [this, &model, selection, words] {
                              return views_.severalWords(model, selection, words);
                          }});
    }

    if (selection.size() == 1) {
        const Issue issue = selection.first();
        if (views_.cleanupBox) {
            for (const NameCleanup& cleanup : issue.cleanups) {
                pieces.push_back(
                    {QStringLiteral("cleanup:") + cleanup.kind.rawValue() + QChar(0x1C) + issueKey(issue),
                     [this, &model, issue, cleanup] { return views_.cleanupBox(model, issue, cleanup); }});
            }
        }
    } else {
        QList<Issue> affected;
        QString affectedKey;
        for (const Issue& issue : selection) {
            if (!issue.cleanups.isEmpty()) {
                affected.append(issue);
                affectedKey += QChar(0x1C) + issueKey(issue);
            }
        }
        if (!affected.isEmpty())
            pieces.push_back({QStringLiteral("spacing:") + affectedKey,
                              [&model, affected] { return new SpacingGroup(model, affected); }});
    }

    parts_->setPieces(pieces);
    stack_->setCurrentWidget(scroll_);
}

bool NameDetail::showsPlaceholder() const
{
    return stack_->currentWidget() == placeholder_;
}

QString NameDetail::placeholderText() const
{
    return placeholder_->text();
}

QStringList NameDetail::partKinds() const
{
    QStringList kinds;
    for (const QString& key : parts_->keys())
        kinds.append(kindOf(key));
    return kinds;
}

QWidget* NameDetail::part(const QString& kind) const
{
    for (const QString& key : parts_->keys()) {
        if (kindOf(key) == kind)
            return parts_->widget(key);
    }
    return nullptr;
}
