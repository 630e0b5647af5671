#pragma once

// The confirmation of a request that the model holds until it is answered (a pending fix). The alert is
// shown while its owner is on screen; a newer request replaces the one shown, a request that goes away
// closes its alert, and closing the alert drops the request it showed unless a newer one took its place.
// Leaving the owner (for Home) dismisses the alert; a minimised window keeps it.

#include "ui/common/alert_host.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <optional>

class QHideEvent;
class QWidget;

class RequestAlert : public QObject
{
    Q_OBJECT
public:
    // The identifier of the request the model holds now, if any.
    using CurrentRequest = std::function<std::optional<QUuid>()>;

    // `currentRequest` and `dropRequest` may outlive the owner (an alert closes when its host goes
    // away): they must guard the model themselves. `makeAlert` is called only while a request is held.
    RequestAlert(QWidget& owner, AlertHost& host, CurrentRequest currentRequest,
                 std::function<Alert()> makeAlert, std::function<void()> dropRequest);

    // After every change of the request, and when the owner is shown.
    void update();
    // From the owner's hideEvent.
    void ownerHidden(const QHideEvent& event);

private:
    QWidget& owner_;
    QPointer<AlertHost> host_;
    CurrentRequest currentRequest_;
    std::function<Alert()> makeAlert_;
    std::function<void()> dropRequest_;
    AlertHost::Ticket ticket_ = 0;
    std::optional<QUuid> shown_;
};
