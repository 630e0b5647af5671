/*
 * Shows the selected names as a column of parts, each described by a key of its inputs and a
 * function that makes it. refresh() reads the selection from the scanner, lists the pieces and
 * gives them to KeyedColumn, which keeps the widgets whose keys are unchanged and makes the
 * others. Scanner signals schedule refresh() through the panel's Coalescer. Words still waiting
 * for suggestions are remembered, so arriving suggestions cause a refresh only when they concern a
 * word on show; the keyboard focus is then recorded before the parts are replaced and put back
 * afterwards.
 */
#include "ui/panels/namedetail.h"

#include "model/text.h"
#include "scanner/scanner.h"
#include "ui/common/theme.h"
#include "ui/main/namelabel.h"
#include "ui/panels/fix_boxes.h"
#include "ui/panels/panel_support.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Keys name a part's inputs, so that a part is made again exactly when what it was given changed.
QString misspellingKey(const Misspelling& m)
{
    // Control characters separate the fields and the suggestions, so the suggestions "a", "b" do
    // not give the same key as "ab". The mark for a pending search changes the key when the search
    // ends, even if it found nothing.
    return m.word + QChar(0x1F) + m.suggestions.join(QChar(0x1E)) + QChar(0x1F) +
           m.reason.value_or(QStringLiteral("-")) + (m.suggestionsPending ? QStringLiteral("…") : QString());
}

QString issueKey(const Issue& issue)
{
    // The separator differs from those inside a misspelling's key, so the end of one misspelling
    // cannot be taken for the end of a field within it.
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
    // Only the text before the first colon counts, so "single:" followed by a path with colons in
    // it still gives "single".
    return key.section(QLatin1Char(':'), 0, 0);
}

// The control that has the keyboard in a part, told by its kind and accessible name, and where its text
// cursor is: a part made again (its word's suggestions came in) takes the keyboard back in the same place.
struct FocusPlace
{
    QPointer<QWidget> widget;
    // There is one meta-object per class, so comparing the pointers compares the exact classes.
    const QMetaObject* kind = nullptr;
    QString name;
    int cursor = 0;
    // -1 stands for no selection, as it does in QLineEdit.
    int selectionStart = -1;
    int selectionLength = 0;
};

FocusPlace focusPlaceIn(const QWidget* content)
{
    FocusPlace place;
    QWidget* focused = QApplication::focusWidget();
    // A control without an accessible name could not be told from others later, so an empty place
    // is returned, and takeFocusBack() ignores it.
    if (!focused || !content->isAncestorOf(focused) || focused->accessibleName().isEmpty())
        return place;
    place.widget = focused;
    place.kind = focused->metaObject();
    place.name = focused->accessibleName();
    if (const auto* field = qobject_cast<const QLineEdit*>(focused)) {
        place.cursor = field->cursorPosition();
        place.selectionStart = field->selectionStart();
        place.selectionLength = int(field->selectedText().size());
    }
    return place;
}

void takeFocusBack(const FocusPlace& place, const QWidget* content)
{
    // No widget means that nothing was recorded or that it is already deleted. One still visible
    // is in a part that was kept, so it never lost the keyboard. A retired one may still exist,
    // but it is hidden, and the search goes on.
    if (!place.widget || place.widget->isVisibleTo(content->window()))
        return;
    for (QWidget* candidate : content->findChildren<QWidget*>()) {
        // The visibility test also passes over the retired part, which stays a child of the
        // content until its deletion and holds a control of the same class and name.
        if (candidate->metaObject() != place.kind || candidate->accessibleName() != place.name ||
            !candidate->isVisibleTo(content->window()))
            continue;
        candidate->setFocus(Qt::OtherFocusReason);
        if (auto* field = qobject_cast<QLineEdit*>(candidate)) {
            // Setting a selection also places the cursor, so the cursor is set by itself only when
            // nothing was selected.
            if (place.selectionStart >= 0)
                field->setSelection(place.selectionStart, place.selectionLength);
            else
                field->setCursorPosition(place.cursor);
        }
        return;
    }
}

} // namespace

NameDetail::NameDetail(Scanner& scanner, PanelViews views, QWidget* parent)
    : ScrollingPanel(parent), scanner_(scanner), views_(std::move(views))
{
    setObjectName(QStringLiteral("nameDetail"));
    // Always shown, so the content does not change its width when it grows past the height of the
    // panel.
    scrollArea()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    Panels::keepTabOrderAsLaidOut(content);
    column->setSpacing(Theme::points(14));
    const int margin = Theme::standardMargin();
    column->setContentsMargins(margin, margin, margin, margin);
    // The stretch takes the spare height, which would otherwise be spread over the parts.
    column->addStretch(1);
    parts_ = std::make_unique<Panels::KeyedColumn>(column);
    scrollArea()->setWidget(content);

    connect(&scanner_, &Scanner::issuesChanged, refresher(), &Panels::Coalescer::schedule);
    connect(&scanner_, &Scanner::selectionChanged, refresher(), &Panels::Coalescer::schedule);
    connect(&scanner_, &Scanner::suggestionsFilledIn, this, [this](const QSet<QString>& keys) {
        if (keys.intersects(pendingShown_)) {
            // Only a refresh after such an arrival restores the focus; other refreshes leave it
            // alone.
            suggestionsArrived_ = true;
            refresher()->schedule();
        }
    });
    refresh();
}

NameDetail::~NameDetail() = default;

QString NameDetail::emptyText(bool hasResults)
{
    return hasResults ? QStringLiteral(
                            "Select a name to see suggestions.\nCtrl-click or Shift-click to select several.")
                      : QStringLiteral("Nothing to show yet.");
}

void NameDetail::refresh()
{
    const QList<Issue> selection = scanner_.selectedIssues();
    // Cleared before the early return, so that with nothing selected no arriving suggestions
    // match.
    pendingShown_.clear();
    if (selection.isEmpty()) {
        showPlaceholder(emptyText(!scanner_.issues().isEmpty()));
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
        // The header's key holds only the paths, so new suggestions or misspellings leave the
        // header in place.
        QString key = QStringLiteral("header:");
        for (const QUrl& url : urls)
            key += QChar(0x1C) + filePath(url);
        pieces.push_back({key, [this, &model, urls] { return views_.selectionHeader(model, urls); }});
    }

    const QList<Misspelling> words = Scanner::uniqueMisspellings(selection);
    // The panel shows what there is; the suggestions of the words it shows are searched for next.
    for (const Misspelling& m : words) {
        if (m.suggestionsPending) {
            // The same form of key as the arriving suggestions are compared by, so the plain word
            // would not do here.
            pendingShown_.insert(Text::wordKey(m.word));
            scanner_.hurrySuggestions(m.word);
        }
    }
    // `words` holds distinct words. One name with two of them, or two names that share one, go to
    // the view for several words instead.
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
                // The kind in the key tells apart the clean-ups of one name, whose issue key is
                // the same.
                pieces.push_back(
                    {QStringLiteral("cleanup:") + cleanup.kind.rawValue() + QChar(0x1C) + issueKey(issue),
                     [this, &model, issue, cleanup] { return views_.cleanupBox(model, issue, cleanup); }});
            }
        }
    } else {
        QList<Issue> affected;
        QString affectedKey;
        for (const Issue& issue : selection) {
            // Names without clean-ups stay out of the key too, so a change to one of them does not
            // make the group again.
            if (!issue.cleanups.isEmpty()) {
                affected.append(issue);
                affectedKey += QChar(0x1C) + issueKey(issue);
            }
        }
        if (!affected.isEmpty())
            pieces.push_back({QStringLiteral("spacing:") + affectedKey,
                              [&model, affected] { return new SpacingGroup(model, affected); }});
    }

    // The flag is read and reset in one step. The place must be taken before setPieces(), which
    // hides the replaced parts and so takes the keyboard from them.
    const FocusPlace focus =
        std::exchange(suggestionsArrived_, false) ? focusPlaceIn(scrollArea()->widget()) : FocusPlace{};
    parts_->setPieces(pieces);
    takeFocusBack(focus, scrollArea()->widget());
    showContent();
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
