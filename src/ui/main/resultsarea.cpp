#include "ui/main/resultsarea.h"

#include "scanner/scanner.h"
#include "ui/main/bynametable.h"

#include <QHideEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

ResultsArea::ResultsArea(Scanner& scanner, AlertHost& alerts, QWidget* parent)
    : QWidget(parent), scanner_(scanner), alerts_(&alerts)
{
    setObjectName(QStringLiteral("resultsArea"));
    stack_ = new QStackedWidget(this);
    byName_ = new ByNameTable(scanner_, stack_);
    // The By Word and All Items tables take these places when they exist.
    byWord_ = new QWidget(stack_);
    allItems_ = new QWidget(stack_);
    stack_->addWidget(byName_);
    stack_->addWidget(byWord_);
    stack_->addWidget(allItems_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(stack_);

    connect(&scanner_, &Scanner::resultsModeChanged, this, &ResultsArea::modeChanged);
    connect(&scanner_, &Scanner::pendingChanged, this, &ResultsArea::pendingChanged);
    modeChanged();
}

void ResultsArea::setTable(ResultsMode mode, QWidget* table)
{
    QWidget*& place = mode == ResultsMode::byWord ? byWord_ : allItems_;
    if (mode == ResultsMode::byName || !table || table == place)
        return;
    const int at = stack_->indexOf(place);
    stack_->insertWidget(at, table);
    stack_->removeWidget(place);
    place->deleteLater();
    place = table;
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
    if (pending.count >= 2) {
        alert.buttons.push_back({fixAll, AlertButtonRole::normal, fixEverywhere});
        if (!pending.allOnly)
            alert.buttons.push_back({QStringLiteral("Only This One"), AlertButtonRole::normal, fixThisOne});
    } else {
        alert.buttons.push_back({QStringLiteral("Rename"), AlertButtonRole::normal,
                                 pending.allOnly ? fixEverywhere : fixThisOne});
    }
    alert.buttons.push_back(cancel);
    alert.defaultButton = 0;

    const QString example =
        QStringLiteral("“%1”\n→ “%2”").arg(pending.example.name(), pending.exampleNewName());
    if (pending.count >= 2) {
        alert.message = QStringLiteral("“%1” appears in %2 names. Change it to “%3”?\n\nExample:\n")
                            .arg(pending.word)
                            .arg(pending.count)
                            .arg(pending.replacement) +
                        example;
    } else {
        alert.message = example;
        if (pending.addToList)
            alert.message +=
                QStringLiteral("\n\n“%1” will also be added to My Word List.").arg(pending.replacement);
    }
    return alert;
}

void ResultsArea::pendingChanged()
{
    const std::optional<PendingRename>& pending = scanner_.pending();
    if (!pending) {
        if (ticket_ && alerts_)
            alerts_->close(ticket_);
        return;
    }
    if (shownPending_ == pending->id || !isVisible() || !alerts_)
        return;
    // A new request replaces the one on screen; closing that one leaves the new request alone.
    if (ticket_)
        alerts_->close(ticket_);

    Alert alert = fixAlert(scanner_, *pending);
    const QUuid id = pending->id;
    alert.onClose = [self = QPointer<ResultsArea>(this), model = QPointer<Scanner>(&scanner_), id] {
        if (self && self->shownPending_ == id) {
            self->shownPending_.reset();
            self->ticket_ = 0;
        }
        if (model && model->pending() && model->pending()->id == id)
            model->setPending(std::nullopt);
    };
    shownPending_ = id;
    ticket_ = alerts_->show(std::move(alert));
}

void ResultsArea::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    pendingChanged();
}

void ResultsArea::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Leaving the results (for Home) dismisses the confirmation with it; a minimised window does not.
    if (!event->spontaneous() && ticket_ && alerts_)
        alerts_->close(ticket_);
}
