#pragma once

// The Home page, shown in place of the results while there are none or Home is asked for: the product
// banner, a greeting that offers to choose a folder (or to scan the folder that is set but not scanned),
// the Home tabs (open checks, name changes, recent folders) and a footer with Help, the version (About)
// and Settings. It changes the model and the window follows; it keeps no state of its own.

#include "model/types.h"

#include <QWidget>

#include <array>
#include <functional>

class QPushButton;
class QShortcut;
class QStackedWidget;
class ElidedLabel;
class HomeList;
class PlainLabel;
class Scanner;

// The tab strip and the box that shows the chosen tab's list.
class HomeTabs : public QWidget
{
    Q_OBJECT
public:
    explicit HomeTabs(Scanner& scanner, QWidget* parent = nullptr);

    // "Open Checks (2)", "Name Changes (0)", "Recent Folders".
    static QString title(HomeTab tab, const Scanner& scanner);

    QPushButton* tabButton(HomeTab tab) const;
    // Whether the divider after the tab at `index` (0 or 1) is drawn.
    bool isDividerDrawn(int index) const;
    HomeList* list(HomeTab tab) const;
    HomeList* shownList() const;

private:
    void refresh();

    Scanner& scanner_;
    std::array<QPushButton*, 3> tabs_{};
    std::array<QWidget*, 2> dividers_{};
    std::array<HomeList*, 3> lists_{};
    QStackedWidget* box_ = nullptr;
};

class HomePage : public QWidget
{
    Q_OBJECT
public:
    // What the footer and the banner need from the application's windows.
    struct Actions
    {
        std::function<void()> showHelp;
        std::function<void()> showSettings;
        // The product banner at the given width in design points; none leaves its place empty.
        std::function<QWidget*(double designWidth)> makeBanner;
    };

    HomePage(Scanner& scanner, Actions actions, QWidget* parent = nullptr);

    // Which heading shows: the ready form ("Ready to check …") or the welcome form.
    bool showsReadyForm() const;
    // The button that Return presses now, if any.
    QPushButton* defaultButton() const;
    QString headingText() const;
    ElidedLabel* pathLine() const { return path_; }
    HomeTabs* tabs() const { return tabs_; }

private:
    void refresh();

    Scanner& scanner_;
    Actions actions_;
    QWidget* ready_ = nullptr;
    QWidget* welcome_ = nullptr;
    PlainLabel* readyTitle_ = nullptr;
    ElidedLabel* path_ = nullptr;
    QPushButton* scan_ = nullptr;
    QPushButton* choose_ = nullptr;
    HomeTabs* tabs_ = nullptr;
    QShortcut* returnKey_ = nullptr;
    QShortcut* enterKey_ = nullptr;
};
