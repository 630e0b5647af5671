#pragma once

// Alerts: window-modal, one at a time, with their buttons in the order given. Return presses the default
// button, Escape the cancel button. Requests that arrive while an alert is open wait their turn.

#include "platform/desktop.h"

#include <QDialog>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;

enum class AlertButtonRole {
    normal,
    // Drawn as a destructive choice; still the default button when it comes first.
    destructive,
    // Pressed by Escape; never the default button unless it is the only one.
    cancel,
};

struct AlertButton
{
    QString text;
    AlertButtonRole role = AlertButtonRole::normal;
    std::function<void()> action;
};

enum class AlertStyle {
    informational,
    warning,
    // The application's icon.
    application,
};

struct Alert
{
    // The headline; names and words in it are shown as typed.
    QString title;
    // The text below the headline, plain text with its line breaks.
    QString message;
    // In the order shown. None gives a single "OK".
    std::vector<AlertButton> buttons;
    // Index of the button that Return presses; -1: the first button that is not the cancel button.
    int defaultButton = -1;
    AlertStyle style = AlertStyle::informational;
    // Runs once the alert has gone, after the pressed button's action, however it closed.
    std::function<void()> onClose;
};

// The alert for a request of the desktop layer (its first button is the default one).
Alert alertFrom(const platform::AlertRequest& request);

// The dialog of one alert. Tests reach it through AlertHost::current().
class AlertDialog : public QDialog
{
    Q_OBJECT
public:
    AlertDialog(const Alert& alert, QWidget* parent);

    // The whole texts, and the texts as shown (a name too wide for the screen shortened in the middle).
    QString title() const;
    QString message() const;
    QString shownTitle() const;
    QString shownMessage() const;
    QList<QPushButton*> buttons() const { return buttons_; }
    QPushButton* defaultButton() const;
    QPushButton* cancelButton() const;

    // Presses a button, as a click would.
    void press(int index);

    // The index of the button that closed the alert; -1 while open, or when it closed without a choice.
    int chosen() const { return chosen_; }

Q_SIGNALS:
    void answered(int index);

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool pressEscapeChoice();
    // The widest the text column grows; and the width it may take on the screen of `parent`, beside
    // `besideText` points of icon and spacing.
    static int maxTextWidth();
    static int textWidthOnScreen(QWidget* parent, int besideText);
    static void setShortenedText(QLabel* label, const QString& text, int width);

    QString title_;
    QString message_;
    QLabel* titleLabel_ = nullptr;
    QLabel* messageLabel_ = nullptr;
    QList<QPushButton*> buttons_;
    int defaultIndex_ = -1;
    int cancelIndex_ = -1;
    int chosen_ = -1;
};

class AlertHost : public QObject
{
    Q_OBJECT
public:
    using Ticket = quint64;

    // Alerts are window-modal over this window (or over its open sheet).
    explicit AlertHost(QWidget* window, QObject* parent = nullptr);
    ~AlertHost() override;

    // Shows the alert, or queues it behind the open one; returns at once. The ticket closes it early.
    Ticket show(Alert alert);

    // Shows the alert and waits for the answer; returns the index of the pressed button, or -1.
    int run(Alert alert);

    // Takes back a queued alert, or closes the open one without pressing a button (its onClose still
    // runs). Tickets of alerts that have gone are ignored.
    void close(Ticket ticket);

    AlertDialog* current() const { return current_; }
    bool isShowing() const { return current_ != nullptr; }
    int queued() const { return int(queue_.size()); }

Q_SIGNALS:
    void alertShown(AlertDialog* dialog);

private:
    struct Request
    {
        Ticket ticket = 0;
        Alert alert;
        // Told the chosen index (-1: none) when the request ends, also when the host goes away.
        std::function<void(int)> finished;
    };

    Ticket enqueue(Alert alert, std::function<void(int)> finished);
    void showNext();
    void finish(int chosen);
    QWidget* parentForAlert() const;

    QPointer<QWidget> window_;
    std::vector<Request> queue_;
    QPointer<AlertDialog> current_;
    Request currentRequest_;
    Ticket nextTicket_ = 1;
};
