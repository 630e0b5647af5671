#pragma once

// The Rename Tools sheet: the tool, its options, which items it works on, the live preview and Rename.
// Every control writes the model at once and the model rebuilds the preview; the only state of the
// sheet's own is the window sizer, shared by every showing.

#include <QWidget>

#include <functional>

class PreviewList;
class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class Scanner;
class SheetSizer;

class BatchSheet : public QWidget
{
    Q_OBJECT
public:
    // `showHelp` opens the help window at a topic; without it the help button is shown disabled.
    BatchSheet(Scanner& scanner, SheetSizer& sizer, std::function<void(const QString& topic)> showHelp = {},
               QWidget* parent = nullptr);
    ~BatchSheet() override;

    QButtonGroup* toolPicker() const { return tools_; }
    QStackedWidget* panes() const { return panes_; }
    QComboBox* scopePicker() const { return scope_; }
    QPushButton* expandButton() const { return expand_; }
    QToolButton* helpButton() const { return help_; }
    QLabel* skipWarning() const { return warning_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* renameButton() const { return rename_; }
    PreviewList* previewList() const { return preview_; }

    static QString skipText(qsizetype skipped);
    static QString renameText(qsizetype ready);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showTool();
    void showScopes();
    void showFooter();
    void showExpanded();

    Scanner& scanner_;
    SheetSizer& sizer_;
    QButtonGroup* tools_ = nullptr;
    QStackedWidget* panes_ = nullptr;
    QComboBox* scope_ = nullptr;
    QPushButton* expand_ = nullptr;
    QToolButton* help_ = nullptr;
    QLabel* warningIcon_ = nullptr;
    QLabel* warning_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* rename_ = nullptr;
    PreviewList* preview_ = nullptr;
};
