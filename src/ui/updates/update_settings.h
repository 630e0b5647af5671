#pragma once

// The update checker's views: the Updates tab of the Settings window (UpdateSettings) and the one switch
// that the General tab shows among its start-up options (EditionStartupToggles). Both are bound to an
// UpdateChecker (the shared one in the application) and hold no state of their own.

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class PlainLabel;
class UpdateChecker;

class UpdateSettings : public QWidget
{
    Q_OBJECT
public:
    explicit UpdateSettings(UpdateChecker& updates, QWidget* parent = nullptr);

private:
    void refresh();

    UpdateChecker& updates_;
    QCheckBox* atStartup_ = nullptr;
    QPushButton* checkNow_ = nullptr;
    QProgressBar* progress_ = nullptr;
    PlainLabel* lastChecked_ = nullptr;
    PlainLabel* lastResult_ = nullptr;
    QLineEdit* address_ = nullptr;
    QPushButton* useOfficial_ = nullptr;
};

class EditionStartupToggles : public QWidget
{
    Q_OBJECT
public:
    explicit EditionStartupToggles(UpdateChecker& updates, QWidget* parent = nullptr);
};
