#pragma once

// The option panes of the Rename Tools sheet, one per tool. Each control is bound both ways to one option
// of the model: a change writes the option at once (the model then rebuilds the preview), and a change of
// the option from elsewhere is shown in place. The panes keep nothing of their own.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class Scanner;

// Find & Replace: the find and replacement texts (written on every edit), Match case, Whole words only.
class FindReplaceOptions : public QWidget
{
    Q_OBJECT
public:
    explicit FindReplaceOptions(Scanner& scanner, QWidget* parent = nullptr);
    QLineEdit* findField() const { return find_; }
    QLineEdit* replaceField() const { return replace_; }

private:
    QLineEdit* find_ = nullptr;
    QLineEdit* replace_ = nullptr;
};

// Tidy Up: the seven switches.
class TidyOptionsView : public QWidget
{
    Q_OBJECT
public:
    explicit TidyOptionsView(Scanner& scanner, QWidget* parent = nullptr);
};

// Change Case: the style and whether acronyms are kept (not offered for UPPER and lower case).
class CaseOptionsView : public QWidget
{
    Q_OBJECT
public:
    explicit CaseOptionsView(Scanner& scanner, QWidget* parent = nullptr);
    QCheckBox* keepAcronymsBox() const { return keepAcronyms_; }

private:
    QCheckBox* keepAcronyms_ = nullptr;
};

// Number & Date: the number, the date and the separator between them and the name.
class NumberDateOptions : public QWidget
{
    Q_OBJECT
public:
    explicit NumberDateOptions(Scanner& scanner, QWidget* parent = nullptr);
    QSpinBox* startBox() const { return start_; }
    QSpinBox* digitsBox() const { return digits_; }
    QWidget* numberRow() const { return numberRow_; }
    QWidget* dateRow() const { return dateRow_; }
    QComboBox* formatBox() const { return format_; }
    QComboBox* separatorBox() const { return separator_; }

private:
    QSpinBox* start_ = nullptr;
    QSpinBox* digits_ = nullptr;
    QWidget* numberRow_ = nullptr;
    QWidget* dateRow_ = nullptr;
    QComboBox* format_ = nullptr;
    QComboBox* separator_ = nullptr;
};
