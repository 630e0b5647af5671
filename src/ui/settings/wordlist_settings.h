#pragma once

// The My Word List tab of the Settings window: the list with its selection, the add field, Remove
// Selected, the count, Import… and Export…, and the result line of the last import or export. The list,
// the selection, the field's text and the result line all live in the model.

#include <QWidget>

class QLineEdit;
class QListWidget;
class QPushButton;
class PlainLabel;
class Scanner;

class WordListSettings : public QWidget
{
    Q_OBJECT
public:
    explicit WordListSettings(Scanner& scanner, QWidget* parent = nullptr);

private:
    void showWords();
    void showSelection();
    void showField();
    void showMessage();

    Scanner& scanner_;
    QListWidget* list_ = nullptr;
    QLineEdit* field_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* export_ = nullptr;
    PlainLabel* count_ = nullptr;
    PlainLabel* message_ = nullptr;
};
