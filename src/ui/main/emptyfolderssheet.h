#pragma once

// The empty-folders sheet: every empty folder the last scan found, each with a tick box (the model's
// `emptyFolderChoice`), Tick All and Untick All, Not Now (keeps the list and the ticks) and Move <k> to
// Trash, which hands the ticked folders to the model.

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class Scanner;

class EmptyFoldersSheet : public QWidget
{
    Q_OBJECT
public:
    explicit EmptyFoldersSheet(Scanner& scanner, QWidget* parent = nullptr);

    QString title() const;
    QPushButton* moveButton() const { return move_; }
    QPushButton* notNowButton() const { return notNow_; }
    QPushButton* tickAllButton() const { return tickAll_; }
    QPushButton* untickAllButton() const { return untickAll_; }
    QList<QCheckBox*> rows() const { return rows_; }

private:
    void rebuildRows();
    void refresh();

    Scanner& scanner_;
    QLabel* title_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QList<QCheckBox*> rows_;
    QPushButton* tickAll_ = nullptr;
    QPushButton* untickAll_ = nullptr;
    QPushButton* notNow_ = nullptr;
    QPushButton* move_ = nullptr;
};
