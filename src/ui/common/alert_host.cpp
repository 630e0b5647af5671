/*
 * Turns an alert description into a dialog and runs such dialogs through a queue, so that one is
 * open at a time. show() and run() both go through enqueue() and showNext(), which moves the front
 * request into currentRequest_ and opens its dialog. A pressed button travels from
 * AlertDialog::press() through the answered signal to finish(), which runs the callbacks and then
 * opens the next request. close() calls finish() itself, because a dialog rejected by code emits
 * no answered signal. A null current_ tells the host that it may open another alert.
 */
#include "ui/common/alert_host.h"

#include "ui/common/icons.h"
#include "ui/common/plain_text.h"
#include "ui/common/theme.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

constexpr int iconSize = 48;

QIcon iconFor(AlertStyle style)
{
    switch (style) {
    case AlertStyle::warning:
        return Icons::symbol(QStringLiteral("exclamationmark.triangle"));
    case AlertStyle::application:
        return Icons::applicationIcon();
    case AlertStyle::informational:
        break;
    }
    return Icons::symbol(QStringLiteral("info.circle"));
}

// Gives the dialog and finish() the same button list, so an index chosen in the dialog names the
// same entry when its action is looked up. Without buttons, the implied OK has index 0 and an
// empty action.
std::vector<AlertButton> buttonsOf(const Alert& alert)
{
    if (!alert.buttons.empty())
        return alert.buttons;
    return {AlertButton{QStringLiteral("OK"), AlertButtonRole::normal, {}}};
}

} // namespace

Alert alertFrom(const platform::AlertRequest& request)
{
    Alert alert;
    alert.title = request.message;
    alert.message = request.informativeText;
    switch (request.style) {
    case platform::AlertRequest::Style::Informational:
        alert.style = AlertStyle::informational;
        break;
    case platform::AlertRequest::Style::Application:
        alert.style = AlertStyle::application;
        break;
    case platform::AlertRequest::Style::Warning:
    case platform::AlertRequest::Style::Critical:
        alert.style = AlertStyle::warning;
        break;
    }
    for (int index = 0; index < request.buttons.size(); ++index) {
        alert.buttons.push_back(
            AlertButton{request.buttons[index],
                        index == request.cancelButton ? AlertButtonRole::cancel : AlertButtonRole::normal,
                        {}});
    }
    // Index 0 counts even when that button is the cancel button, because the dialog looks for
    // another default only when the index is out of range.
    alert.defaultButton = 0;
    return alert;
}

AlertDialog::AlertDialog(const Alert& alert, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowModality(Qt::WindowModal);
    // No title: the main window is found by its title, and an alert must never be taken for it.
    setWindowTitle(QString());
    // A screen reader names the alert by its headline all the same.
    setAccessibleName(alert.title);
    setAccessibleDescription(alert.message);

    auto* iconLabel = new QLabel(this);
    const QIcon icon = iconFor(alert.style);
    iconLabel->setPixmap(icon.pixmap(iconSize, iconSize));
    iconLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    title_ = alert.title;
    message_ = alert.message;
    const int margin = Theme::points(20);
    // Beside the text stand the icon and a 16 point gap, the same gap that the top row's spacing
    // uses below; change both together. If points() leaves numbers as they are, a screen 600 wide
    // gives 600 - 40 - 64 - 16 = 480, while 800 gives 680, which is cut to the maximum of 560.
    const int textWidth = std::min(maxTextWidth(), textWidthOnScreen(parent, iconSize + Theme::points(16)));

    titleLabel_ = new PlainLabel(this);
    titleLabel_->setObjectName(QStringLiteral("alertTitle"));
    titleLabel_->setWordWrap(true);
    titleLabel_->setFont(Theme::systemFont(13, QFont::Bold, titleLabel_->font()));
    titleLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setShortenedText(titleLabel_, alert.title, textWidth);

    messageLabel_ = new PlainLabel(this);
    messageLabel_->setObjectName(QStringLiteral("alertMessage"));
    messageLabel_->setWordWrap(true);
    messageLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    messageLabel_->setVisible(!alert.message.isEmpty());
    setShortenedText(messageLabel_, alert.message, textWidth);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(Theme::points(8));
    texts->addWidget(titleLabel_);
    texts->addWidget(messageLabel_);
    texts->addStretch(1);

    auto* top = new QHBoxLayout;
    top->setSpacing(Theme::points(16));
    top->addWidget(iconLabel, 0, Qt::AlignTop);
    top->addLayout(texts, 1);

    // The buttons keep the order they were given in; QDialogButtonBox would reorder them by role.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    const std::vector<AlertButton> choices = buttonsOf(alert);
    for (int index = 0; index < int(choices.size()); ++index) {
        auto* button = new QPushButton(this);
        PlainText::setText(button, choices[size_t(index)].text);
        // Return presses the default button only, whichever button has the focus; Space presses the
        // focused one.
        button->setAutoDefault(false);
        // With several cancel buttons, the first one answers Escape.
        if (choices[size_t(index)].role == AlertButtonRole::cancel && cancelIndex_ < 0)
            cancelIndex_ = index;
        connect(button, &QPushButton::clicked, this, [this, index] { press(index); });
        row->addWidget(button);
        buttons_ << button;
    }

    // For the buttons Cancel and Delete with defaultButton -1, the search skips index 0 and picks
    // 1. If every button is a cancel button, index 0 is taken; it exists because buttonsOf() never
    // returns an empty list.
    if (alert.defaultButton >= 0 && alert.defaultButton < int(choices.size())) {
        defaultIndex_ = alert.defaultButton;
    } else {
        const auto first = std::find_if(choices.begin(), choices.end(), [](const AlertButton& b) {
            return b.role != AlertButtonRole::cancel;
        });
        defaultIndex_ = first != choices.end() ? int(first - choices.begin()) : 0;
    }
    buttons_[defaultIndex_]->setDefault(true);
    buttons_[defaultIndex_]->setFocus();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, Theme::points(16));
    layout->setSpacing(Theme::points(18));
    layout->addLayout(top);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Runs after setShortenedText(), whose minimum of the whole column must survive, hence the
    // outer max. The inner min keeps the minimum from exceeding the maximum set next: in a column
    // of 200, it asks for 200 and not 300 points.
    titleLabel_->setMinimumWidth(
        std::max(titleLabel_->minimumWidth(), std::min(Theme::points(300), textWidth)));
    titleLabel_->setMaximumWidth(textWidth);
    messageLabel_->setMaximumWidth(textWidth);
}

int AlertDialog::maxTextWidth()
{
    return Theme::points(560);
}

int AlertDialog::textWidthOnScreen(QWidget* parent, int besideText)
{
    // The screen the alert opens on is its parent's; the frame and the margins take their share too.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return maxTextWidth();
    const int frame = Theme::points(16);
    return std::max(Theme::points(120),
                    screen->availableGeometry().width() - 2 * Theme::points(20) - besideText - frame);
}

void AlertDialog::setShortenedText(QLabel* label, const QString& text, int width)
{
    // A name without a space cannot wrap: it is shortened in the middle, and told whole in the tooltip.
    const QString shown = PlainText::withLongRunsElided(text, label->fontMetrics(), width);
    label->setText(shown);
    if (shown != text) {
        PlainText::setToolTip(label, text);
        // A wrapping label picks a narrower width of its own; the shortened name needs the whole column.
        label->setMinimumWidth(width);
    }
}

QString AlertDialog::title() const
{
    return title_;
}

QString AlertDialog::message() const
{
    return message_;
}

QString AlertDialog::shownTitle() const
{
    return titleLabel_->text();
}

QString AlertDialog::shownMessage() const
{
    return messageLabel_->text();
}

QPushButton* AlertDialog::defaultButton() const
{
    return buttons_.value(defaultIndex_);
}

QPushButton* AlertDialog::cancelButton() const
{
    return cancelIndex_ >= 0 ? buttons_.value(cancelIndex_) : nullptr;
}

// The first accepted press wins: once chosen_ is set, a second click or a close request cannot
// answer again. The signal comes last, when the dialog is already hidden, since the host's
// finish() then schedules the dialog's deletion.
void AlertDialog::press(int index)
{
    if (chosen_ >= 0 || index < 0 || index >= buttons_.size() || !buttons_[index]->isEnabled())
        return;
    chosen_ = index;
    done(QDialog::Accepted);
    Q_EMIT answered(index);
}

bool AlertDialog::pressEscapeChoice()
{
    if (cancelIndex_ >= 0) {
        press(cancelIndex_);
        return true;
    }
    // A lone button is an acknowledgement; Escape gives it too. With several choices and no cancel button
    // the user has to pick one.
    if (buttons_.size() == 1) {
        press(0);
        return true;
    }
    return false;
}

// QDialog calls this for the Escape key. The base version is not called, so an alert with several
// choices and no cancel button stays open.
void AlertDialog::reject()
{
    pressEscapeChoice();
}

void AlertDialog::closeEvent(QCloseEvent* event)
{
    // After an answer the close goes through. Before one, closing counts as Escape and is refused
    // when Escape has nothing to press.
    if (chosen_ >= 0 || pressEscapeChoice())
        event->accept();
    else
        event->ignore();
}

AlertHost::AlertHost(QWidget* window, QObject* parent) : QObject(parent), window_(window) {}

AlertHost::~AlertHost()
{
    // Nothing is confirmed while the window goes away; callers waiting in run() get -1.
    std::vector<Request> waiting = std::move(queue_);
    queue_.clear();
    // Deleting the dialog emits no answered signal, so finish() does not run: actions and onClose
    // are skipped, and only the finished callbacks are told.
    delete current_.data();
    if (currentRequest_.finished)
        currentRequest_.finished(-1);
    for (Request& request : waiting) {
        if (request.finished)
            request.finished(-1);
    }
}

AlertHost::Ticket AlertHost::show(Alert alert)
{
    return enqueue(std::move(alert), {});
}

int AlertHost::run(Alert alert)
{
    int result = -1;
    bool done = false;
    QEventLoop loop;
    enqueue(std::move(alert), [&](int chosen) {
        result = chosen;
        done = true;
        loop.quit();
    });
    // The request can end inside enqueue(), for example when a slot of alertShown closes the
    // alert. quit() has no effect on a loop that is not running yet, so exec() would then wait for
    // an answer that has already come.
    if (!done)
        loop.exec(QEventLoop::DialogExec);
    return result;
}

void AlertHost::close(Ticket ticket)
{
    if (current_ && ticket == currentRequest_.ticket) {
        current_->done(QDialog::Rejected);
        finish(-1);
        return;
    }
    const auto found = std::find_if(queue_.begin(), queue_.end(),
                                    [ticket](const Request& request) { return request.ticket == ticket; });
    if (found == queue_.end())
        return;
    // Taken out of the queue before its callbacks run, because a callback may show or close other
    // alerts and so change queue_.
    Request request = std::move(*found);
    queue_.erase(found);
    if (request.alert.onClose)
        request.alert.onClose();
    if (request.finished)
        request.finished(-1);
}

AlertHost::Ticket AlertHost::enqueue(Alert alert, std::function<void(int)> finished)
{
    const Ticket ticket = nextTicket_++;
    queue_.push_back(Request{ticket, std::move(alert), std::move(finished)});
    showNext();
    return ticket;
}

void AlertHost::showNext()
{
    if (current_ || queue_.empty())
        return;
    currentRequest_ = std::move(queue_.front());
    queue_.erase(queue_.begin());

    auto* dialog = new AlertDialog(currentRequest_.alert, parentForAlert());
    // Set before open() and alertShown, so that an alert requested by a slot is queued and not
    // opened on top of this one.
    current_ = dialog;
    connect(dialog, &AlertDialog::answered, this, &AlertHost::finish);
    dialog->open();
    Q_EMIT alertShown(dialog);
}

void AlertHost::finish(int chosen)
{
    if (!current_)
        return;
    // The request moves to a local and current_ is cleared before the callbacks, so an action can
    // call show() or run() and the queue moves on at once instead of waiting for this alert. The
    // dialog is deleted later because this usually runs inside its own signal.
    AlertDialog* dialog = current_;
    Request request = std::move(currentRequest_);
    currentRequest_ = Request{};
    current_ = nullptr;
    dialog->hide();
    dialog->deleteLater();

    // An action may close the window and with it this host.
    const QPointer<AlertHost> self(this);
    const std::vector<AlertButton> buttons = buttonsOf(request.alert);
    if (chosen >= 0 && chosen < int(buttons.size()) && buttons[size_t(chosen)].action)
        buttons[size_t(chosen)].action();
    if (request.alert.onClose)
        request.alert.onClose();
    if (request.finished)
        request.finished(chosen);
    if (self)
        showNext();
}

QWidget* AlertHost::parentForAlert() const
{
    // Over an open sheet of the window (the innermost one), so that the sheet does not block the alert.
    if (!window_)
        return nullptr;
    QWidget* parent = window_;
    int parentDepth = 0;
    const auto candidates = window_->findChildren<QWidget*>();
    for (QWidget* candidate : candidates) {
        if (!candidate->isWindow() || !candidate->isVisible() ||
            candidate->windowModality() == Qt::NonModal || qobject_cast<AlertDialog*>(candidate))
            continue;
        int depth = 0;
        for (QWidget* up = candidate; up && up != window_; up = up->parentWidget())
            ++depth;
        // Depth counts the parent steps up to window_: a sheet directly on the window has 1, a
        // sheet on that sheet has 2, and the greatest depth wins. At equal depth the first one
        // found stays.
        if (depth > parentDepth) {
            parent = candidate;
            parentDepth = depth;
        }
    }
    return parent;
}
