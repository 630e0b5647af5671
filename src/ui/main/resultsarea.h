#pragma once

// The left-hand pane of the results: the table of the list that `Scanner::resultsMode` picks, and the
// confirmation of a one-word fix (`Scanner::pending`). The fix panels only request a fix; this pane asks
// the user and performs it. The confirmation belongs to the pane: it is shown only while the pane is on
// screen, and leaving the pane dismisses it.

#include "model/types.h"
#include "ui/common/alert_host.h"
#include "ui/common/request_alert.h"

#include <QWidget>

class ByNameTable;
class QStackedWidget;
class Scanner;

class ResultsArea : public QWidget
{
    Q_OBJECT
public:
    ResultsArea(Scanner& scanner, AlertHost& alerts, QWidget* parent = nullptr);

    ByNameTable* byNameTable() const { return byName_; }
    // Puts the table of the By Word or the All Items list in its place (the By Name table is built in).
    void setTable(ResultsMode mode, QWidget* table);
    // The table of the list shown now.
    QWidget* currentTable() const;

    // The confirmation of a pending fix: its title, message and buttons, each button doing its fix and
    // then, when asked, adding the spelling to My Word List.
    static Alert fixAlert(Scanner& scanner, const PendingRename& pending);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void modeChanged();

    Scanner& scanner_;
    QStackedWidget* stack_ = nullptr;
    ByNameTable* byName_ = nullptr;
    QWidget* byWord_ = nullptr;
    QWidget* allItems_ = nullptr;
    RequestAlert* confirmation_ = nullptr;
};
