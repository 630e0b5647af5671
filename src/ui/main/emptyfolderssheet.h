#pragma once

// The empty-folders sheet: every empty folder the last scan found, each with a tick box (the model's
// `emptyFolderChoice`), Tick All and Untick All, Not Now (keeps the list and the ticks) and Move <k> to
// Trash, which hands the ticked folders to the model. The tick boxes are one stop of the Tab chain: the
// arrow keys move through the folders and Space ticks the current one.

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildRows();
    void makeCurrent(qsizetype row); // the row that Tab reaches
    void refresh();

    Scanner& scanner_;
    QLabel* title_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QList<QCheckBox*> rows_;
    QPushButton* tickAll_ = nullptr;
    QPushButton* untickAll_ = nullptr;
    QPushButton* notNow_ = nullptr;
    QPushButton* move_ = nullptr;
};
