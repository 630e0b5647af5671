/*
 * Shows one of three result tables at a time and asks the user to confirm a pending one-word fix.
 * A stacked widget holds the tables, and the scanner's results mode decides which one is in front.
 * When the scanner's pending fix changes, the confirmation reads it again through callbacks and
 * builds its content with fixAlert. The buttons made there call back into the scanner, which does
 * the renaming.
 */
#include "ui/main/resultsarea.h"

#include "ui/main/resulttables.h"

#include "model/nametools_display.h"
#include "scanner/scanner.h"
#include "ui/main/bynametable.h"
#include "ui/panels/panel_support.h"

#include <QHideEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

ResultsArea::ResultsArea(Scanner& scanner, AlertHost& alerts, QWidget* parent)
    : QWidget(parent), scanner_(scanner)
{
    setObjectName(QStringLiteral("resultsArea"));
    stack_ = new QStackedWidget(this);
    byName_ = new ByNameTable(scanner_, stack_);
    // The By Word and All Items tables take these places when they exist.
    byWord_ = new WordTable(scanner_, stack_);
    allItems_ = new AllItemsTable(scanner_, stack_);
    stack_->addWidget(byName_);
    stack_->addWidget(byWord_);
    stack_->addWidget(allItems_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(stack_);

    connect(&scanner_, &Scanner::resultsModeChanged, this, &ResultsArea::modeChanged);
    // A guarded pointer, so that the callbacks holding it find null instead of a dangling scanner
    // if the scanner goes first.
    const QPointer<Scanner> model(&scanner_);
    // The second callback dereferences the pending fix, so it may run only while the first one
    // yields an id.
    confirmation_ = new RequestAlert(
        *this, alerts,
        [model]() -> std::optional<QUuid> {
            if (model && model->pending())
                return model->pending()->id;
            return std::nullopt;
        },
        [this] { return fixAlert(scanner_, *scanner_.pending()); },
        [model] {
            if (model)
                model->setPending(std::nullopt);
        });
    connect(&scanner_, &Scanner::pendingChanged, confirmation_, &RequestAlert::update);
    // The signal reports only later changes, so the mode already set is applied here.
    modeChanged();
}

void ResultsArea::setTable(ResultsMode mode, QWidget* table)
{
    // A reference to the member itself, so that the assignment below replaces it. By Name would
    // also land on allItems_ here, hence the check that follows.
    QWidget*& place = mode == ResultsMode::byWord ? byWord_ : allItems_;
    if (mode == ResultsMode::byName || !table || table == place)
        return;
    // With By Word at 1, the new table goes in at 1 and pushes the old one to 2; removing the old
    // one brings All Items back to 2. The stack does not delete what it removes, so that is done
    // separately.
    const int at = stack_->indexOf(place);
    stack_->insertWidget(at, table);
    stack_->removeWidget(place);
    place->deleteLater();
    place = table;
    // Removing the table in front makes the stack pick another, so the mode is applied again.
    modeChanged();
}

QWidget* ResultsArea::currentTable() const
{
    return stack_->currentWidget();
}

void ResultsArea::modeChanged()
{
    switch (scanner_.resultsMode()) {
    case ResultsMode::byName:
        stack_->setCurrentWidget(byName_);
        break;
    case ResultsMode::byWord:
        stack_->setCurrentWidget(byWord_);
        break;
    case ResultsMode::everything:
        stack_->setCurrentWidget(allItems_);
        break;
    }
}

Alert ResultsArea::fixAlert(Scanner& scanner, const PendingRename& pending)
{
    const QPointer<Scanner> model(&scanner);
    // Holds its own copy of the fix: the caller's reference points into the scanner's pending fix,
    // which may be cleared before a button runs.
    const std::function<void()> fixThisOne = [model, pending] {
        if (!model)
            return;
        model->fixOne(pending.example, pending.word, pending.replacement);
        if (pending.addToList)
            model->addSpellingToWordList(pending.replacement);
    };
    const std::function<void()> fixEverywhere = [model, pending] {
        if (!model)
            return;
        model->fixAll(pending.word, pending.replacement);
        if (pending.addToList)
            model->addSpellingToWordList(pending.replacement);
    };

    Alert alert;
    alert.style = AlertStyle::application;
    alert.title = QStringLiteral("Fix “%1”?").arg(pending.word);
    const QString fixAll = QStringLiteral("Fix All %1 Names").arg(pending.count);
    const AlertButton cancel{QStringLiteral("Cancel"), AlertButtonRole::cancel, {}};
    // A count of 5 gives Fix All 5 Names, Only This One and Cancel, or no Only This One when
    // allOnly is set. A count of 1 gives Rename and Cancel.
    if (pending.count >= 2) {
        alert.buttons.push_back({fixAll, AlertButtonRole::normal, fixEverywhere});
        if (!pending.allOnly)
            alert.buttons.push_back({QStringLiteral("Only This One"), AlertButtonRole::normal, fixThisOne});
    } else {
        alert.buttons.push_back({QStringLiteral("Rename"), AlertButtonRole::normal,
                                 pending.allOnly ? fixEverywhere : fixThisOne});
    }
    alert.buttons.push_back(cancel);
    // The first button is Fix All or Rename, as Cancel is added last.
    alert.defaultButton = 0;

    // A new name that is taken is told now, not only on the status line afterwards: for the example as
    // Only This One (or Rename) would give it, and as a count for every name the fix would rename.
    QString example =
        QStringLiteral("“%1”\n→ “%2”")
            .arg(NameTools::oneLine(pending.example.name()), NameTools::oneLine(pending.exampleNewName()));
    const QList<BatchPreviewItem> exampleClash =
        scanner.renameClashes({{pending.example.url, pending.exampleNewName()}});
    if (!exampleClash.isEmpty())
        example += QLatin1Char('\n') + Panels::skipNote(*exampleClash.first().problem);
    if (pending.count >= 2) {
        const QList<BatchPreviewItem> clashes =
            scanner.renameClashes(scanner.fixAllPlan(pending.word, pending.replacement));
        // Each reason is listed once, in the order first met, while the number counts names: three
        // clashes with two reasons read "3 names will be skipped: A; B."
        QStringList reasons;
        for (const BatchPreviewItem& clash : clashes) {
            if (!reasons.contains(*clash.problem))
                reasons.append(*clash.problem);
        }
        const qsizetype skipped = clashes.size();
        const QString skipLine =
            skipped == 0 ? QString()
                         : (skipped == 1 ? QStringLiteral("1 name will be skipped: ")
                                         : QStringLiteral("%1 names will be skipped: ").arg(skipped)) +
                               reasons.join(QStringLiteral("; ")) + QStringLiteral(".\n\n");
        alert.message = QStringLiteral("“%1” appears in %2 names. Change it to “%3”?\n\n")
                            .arg(pending.word)
                            .arg(pending.count)
                            .arg(pending.replacement) +
                        skipLine + QStringLiteral("Example:\n") + example;
    } else {
        alert.message = example;
        if (pending.addToList)
            alert.message +=
                QStringLiteral("\n\n“%1” will also be added to My Word List.").arg(pending.replacement);
    }
    return alert;
}

void ResultsArea::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A fix may have become pending while the pane was hidden, so the confirmation is brought up
    // to date on showing.
    confirmation_->update();
}

void ResultsArea::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    confirmation_->ownerHidden(*event);
}
