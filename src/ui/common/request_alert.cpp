/*
 * Ties one alert to the request that currentRequest_ reports: update() compares its id with shown_
 * and opens, replaces or closes the alert through the host, and the alert's own onClose clears
 * that record and drops the request.
 */
#include "ui/common/request_alert.h"

#include <QHideEvent>
#include <QWidget>

RequestAlert::RequestAlert(QWidget& owner, AlertHost& host, CurrentRequest currentRequest,
                           std::function<Alert()> makeAlert, std::function<void()> dropRequest)
    : QObject(&owner), owner_(owner), host_(&host), currentRequest_(std::move(currentRequest)),
      makeAlert_(std::move(makeAlert)), dropRequest_(std::move(dropRequest))
{
}

void RequestAlert::update()
{
    const std::optional<QUuid> id = currentRequest_();
    if (!id) {
        if (ticket_ && host_)
            host_->close(ticket_);
        return;
    }
    if (shown_ == id || !owner_.isVisible() || !host_)
        return;
    // A new request replaces the one on screen; closing that one leaves the new request alone.
    if (ticket_)
        host_->close(ticket_);

    Alert alert = makeAlert_();
    alert.onClose = [self = QPointer<RequestAlert>(this), current = currentRequest_, drop = dropRequest_,
                     id = *id] {
        // The id test keeps a late close of a replaced alert from wiping shown_ and ticket_ once
        // they describe the newer one.
        if (self && self->shown_ == id) {
            self->shown_.reset();
            self->ticket_ = 0;
        }
        // Asked again at closing time, since the model may hold another request by then.
        if (current() == id)
            drop();
    };
    shown_ = id;
    ticket_ = host_->show(std::move(alert));
}

void RequestAlert::ownerHidden(const QHideEvent& event)
{
    if (!event.spontaneous() && ticket_ && host_)
        host_->close(ticket_);
}
