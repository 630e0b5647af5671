#pragma once

// The content of the Scanning sheet: the folder being scanned, live counts and the button that stops
// the scan and keeps what was found. The sheet goes away by itself when the scan ends.

#include <QWidget>

class ElidedLabel;
class QLabel;
class QPushButton;
class Scanner;

class ScanningSheet : public QWidget
{
    Q_OBJECT
public:
    explicit ScanningSheet(Scanner& scanner, QWidget* parent = nullptr);

    QPushButton* stopButton() const { return stop_; }
    QString checkedText() const;
    QString foundText() const;

private:
    void refresh();

    Scanner& scanner_;
    ElidedLabel* folder_ = nullptr;
    QLabel* checked_ = nullptr;
    QLabel* found_ = nullptr;
    QPushButton* stop_ = nullptr;
    bool pending_ = false;
};
