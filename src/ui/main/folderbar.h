#pragma once

// The bar above the results: the switch between the three lists (with their counts), the open folder's
// path (a click shows it in the file manager) and the time of the last scan. Bound to the model; keeps
// nothing.

#include "ui/panels/panel_support.h"

#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QToolButton;
class ElidedLabel;
class Scanner;

class FolderBar : public QWidget
{
    Q_OBJECT
public:
    explicit FolderBar(Scanner& scanner, QWidget* parent = nullptr);

    QAbstractButton* listButton(int position) const;
    QToolButton* folderButton() const { return folder_; }
    ElidedLabel* folderPath() const { return path_; }
    QWidget* dateLabel() const { return date_; }
    QLabel* dateText() const { return dateText_; }
    void refresh();

private:
    void schedule();

    Scanner& scanner_;
    QButtonGroup* lists_ = nullptr;
    QToolButton* folder_ = nullptr;
    ElidedLabel* path_ = nullptr;
    QWidget* date_ = nullptr;
    QLabel* dateText_ = nullptr;
    Panels::Coalescer* refreshSoon_ = new Panels::Coalescer([this] { refresh(); }, this);
};
