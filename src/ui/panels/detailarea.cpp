/*
 * Switches one area between three stacked panels as the scanner's results mode changes, and turns
 * the scanner's pending multi-word fix into an alert. The constructor builds the panels, connects
 * the mode signal and gives RequestAlert three callbacks: one that identifies the pending request,
 * one that builds its alert and one that drops it. Changes of the pending fix, and the showing and
 * hiding of the area, are passed on to that RequestAlert. The alert's counts come from a plan of
 * the renames, so they already leave out the names that clash.
 */
#include "ui/panels/detailarea.h"

#include "model/nametools_display.h"
#include "model/nametools_rename.h"
#include "scanner/scanner.h"
#include "ui/panels/panel_support.h"
#include "ui/panels/worddetail.h"

#include <QHideEvent>
#include <QPointer>
#include <QStackedLayout>

#include <algorithm>

DetailArea::DetailArea(Scanner& scanner, AlertHost& alerts, PanelViews views, QWidget* parent)
    : QWidget(parent), scanner_(scanner)
{
    setObjectName(QStringLiteral("detailArea"));
    // Copied out before `views` is moved into the name panel on the next line; after the move the
    // function could be empty.
    const auto makeAllItems = views.allItemsPanel;
    name_ = new NameDetail(scanner_, std::move(views), this);
    word_ = new WordDetail(scanner_, this);
    allItems_ = makeAllItems ? makeAllItems(scanner_) : nullptr;
    // The stack needs a widget for this mode too, so a missing factory, or one that returns null,
    // gets an empty widget.
    if (!allItems_)
        allItems_ = new QWidget;
    allItems_->setParent(this);

    stack_ = new QStackedLayout(this);
    stack_->addWidget(name_);
    stack_->addWidget(word_);
    stack_->addWidget(allItems_);

    connect(&scanner_, &Scanner::resultsModeChanged, this, &DetailArea::modeChanged);
    // A guarded pointer turns null when the scanner is destroyed, so the callbacks that use it
    // then do nothing.
    const QPointer<Scanner> model(&scanner_);
    confirmation_ = new RequestAlert(
        *this, alerts,
        [model]() -> std::optional<QUuid> {
            if (model && model->pendingMulti())
                return model->pendingMulti()->id;
            return std::nullopt;
        },
        [this] { return multiAlert(scanner_, *scanner_.pendingMulti()); },
        [model] {
            if (model)
                model->setPendingMulti(std::nullopt);
        });
    connect(&scanner_, &Scanner::pendingMultiChanged, confirmation_, &RequestAlert::update);
    // The signal tells only of later changes, so the mode already set is applied once here.
    modeChanged();
}

QWidget* DetailArea::currentPanel() const
{
    return stack_->currentWidget();
}

void DetailArea::modeChanged()
{
    switch (scanner_.resultsMode()) {
    case ResultsMode::byName:
        stack_->setCurrentWidget(name_);
        break;
    case ResultsMode::byWord:
        stack_->setCurrentWidget(word_);
        break;
    case ResultsMode::everything:
        stack_->setCurrentWidget(allItems_);
        break;
    }
}

Alert DetailArea::multiAlert(Scanner& scanner, const PendingMulti& pending)
{
    const qsizetype words = pending.fixes.size();
    const qsizetype targets = pending.targetCount;
    // The names whose new name is taken are told now, not only on the status line afterwards.
    const QList<BatchPreviewItem> clashes =
        scanner.renameClashes(scanner.multiPlan(pending.issues, pending.fixes, pending.everywhere));
    const qsizetype skipped = clashes.size();
    // With 5 targets and 2 clashes, 3 names are renamed. The floor of 0 keeps the count from going
    // negative.
    const qsizetype renamed = std::max<qsizetype>(0, targets - skipped);
    const std::optional<QUrl> example =
        pending.issues.isEmpty() ? std::nullopt : std::optional<QUrl>(pending.issues.first().url);
    std::optional<QString> exampleProblem;
    QStringList otherClashes;
    for (const BatchPreviewItem& clash : clashes) {
        // The example's own clash is told below, under the example, so it stays out of the list;
        // `skipped` still counts it.
        if (example && clash.url == *example)
            exampleProblem = clash.problem;
        else
            otherClashes.append(QStringLiteral("“%1” → “%2”: %3")
                                    .arg(NameTools::oneLine(lastPathComponent(clash.url)),
                                         NameTools::oneLine(clash.newName), *clash.problem));
    }

    Alert alert;
    alert.style = AlertStyle::application;
    alert.title = QStringLiteral("Fix %1 %2?")
                      .arg(words)
                      .arg(words == 1 ? QStringLiteral("Word") : QStringLiteral("Words"));

    QStringList lines;
    for (const WordFix& fix : pending.fixes)
        lines.append(QStringLiteral("“%1” → “%2”").arg(fix.word, fix.replacement));
    lines.append(QString());
    QString count = renamed < 2 ? QStringLiteral("One name will be renamed.")
                                : QStringLiteral("%1 names will be renamed.").arg(renamed);
    if (skipped > 0) {
        if (renamed == 0)
            count = QStringLiteral("No name will be renamed.");
        // A colon announces the list of clashes. When the example is the only clash there is no
        // list here, so the sentence ends with a full stop.
        count += (skipped == 1 ? QStringLiteral(" 1 name will be skipped")
                               : QStringLiteral(" %1 names will be skipped").arg(skipped)) +
                 (otherClashes.isEmpty() ? QStringLiteral(".") : QStringLiteral(":"));
    }
    lines.append(count);
    constexpr qsizetype clashesShown = 3;
    // With 5 other clashes, three are listed and the next line reads "…and 2 more".
    lines.append(otherClashes.mid(0, clashesShown));
    if (otherClashes.size() > clashesShown)
        lines.append(QStringLiteral("…and %1 more").arg(otherClashes.size() - clashesShown));
    if (example) {
        lines.append(QString());
        lines.append(QStringLiteral("Example:"));
        lines.append(QStringLiteral("“%1”").arg(NameTools::oneLine(lastPathComponent(*example))));
        lines.append(
            QStringLiteral("→ “%1”").arg(NameTools::oneLine(NameTools::newName(*example, pending.fixes))));
        if (exampleProblem)
            lines.append(Panels::skipNote(*exampleProblem));
    }
    alert.message = lines.join(QLatin1Char('\n'));

    const QPointer<Scanner> model(&scanner);
    alert.buttons.push_back(
        {renamed < 2 ? QStringLiteral("Rename") : QStringLiteral("Rename %1 Names").arg(renamed),
         AlertButtonRole::normal, [model, pending] {
             if (model)
                 model->applyMulti(pending);
         }});
    alert.buttons.push_back({QStringLiteral("Cancel"), AlertButtonRole::cancel, {}});
    alert.defaultButton = 0;
    return alert;
}

void DetailArea::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A fix may have become pending while the area was hidden, so the confirmation looks again
    // now.
    confirmation_->update();
}

void DetailArea::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    confirmation_->ownerHidden(*event);
}
