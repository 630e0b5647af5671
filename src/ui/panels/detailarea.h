#pragma once

// The pane to the right of the result lists. It shows the panel of the list on screen (the name panel,
// the word panel or the All Items panel) and carries the confirmation of a pending fix of several words
// (`Scanner::pendingMulti`), whichever panel is shown: Rename performs the fix as it was presented,
// Cancel only drops it. The main window places the area in its detail slot.

#include "ui/common/alert_host.h"
#include "ui/common/request_alert.h"
#include "ui/panels/namedetail.h"

#include <QWidget>

class QStackedLayout;
class Scanner;
class WordDetail;

class DetailArea : public QWidget
{
    Q_OBJECT
public:
    DetailArea(Scanner& scanner, AlertHost& alerts, PanelViews views = {}, QWidget* parent = nullptr);

    NameDetail* nameDetail() const { return name_; }
    WordDetail* wordDetail() const { return word_; }
    QWidget* allItemsDetail() const { return allItems_; }
    QWidget* currentPanel() const;

    // The confirmation of a pending fix of several words.
    static Alert multiAlert(Scanner& scanner, const PendingMulti& pending);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void modeChanged();

    Scanner& scanner_;
    QStackedLayout* stack_ = nullptr;
    NameDetail* name_ = nullptr;
    WordDetail* word_ = nullptr;
    QWidget* allItems_ = nullptr;
    RequestAlert* confirmation_ = nullptr;
};
