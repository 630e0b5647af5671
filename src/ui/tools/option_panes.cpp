/*
 * Builds the four option pages of the rename tools, mostly from helpers that tie one control to
 * one option of the Scanner. A helper takes pointers to the getter, the setter and the change
 * signal, shows the present value, writes the user's change through the setter, and reads the
 * getter again when the signal arrives. To keep a change from circling, a control either compares
 * before it writes or listens to a signal that only the user sets off. The number boxes and the
 * style buttons are wired by hand on the same pattern. The connections hold the Scanner by
 * reference, so it has to outlive the pages.
 */
#include "ui/tools/option_panes.h"

#include "model/nametools_rename.h"
#include "scanner/changes/batch_preview.h"
#include "scanner/scanner.h"
#include "ui/common/plain_text.h"
#include "ui/common/theme.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <type_traits>

namespace {

// A tick box bound to a flag of the model: `get` reads it, `set` writes it, `changed` is its signal.
template <typename Get, typename Set, typename Signal>
QCheckBox* boundCheckBox(const QString& label, Scanner& scanner, Get get, Set set, Signal changed,
                         QWidget* parent)
{
    auto* box = new QCheckBox(parent);
    PlainText::setText(box, label);
    // Set before the connection is made, so showing the first value writes nothing to the model.
    box->setChecked((scanner.*get)());
    // toggled also fires when the code ticks the box, and the comparison stops that echo: the
    // model turns true, the box is ticked, toggled(true) finds the getter already true, and the
    // setter is not called.
    QObject::connect(box, &QCheckBox::toggled, box, [&scanner, get, set](bool on) {
        if ((scanner.*get)() != on)
            (scanner.*set)(on);
    });
    // The value comes from the getter and not from the signal, so the signal's arguments do not
    // matter. Naming the box as the context object ends the connection when the box is destroyed;
    // otherwise the Scanner's next signal would use a dead pointer.
    QObject::connect(&scanner, changed, box, [box, &scanner, get] {
        if (box->isChecked() != (scanner.*get)())
            box->setChecked((scanner.*get)());
    });
    return box;
}

// A text field bound to a text of the model, written on every edit; a change from elsewhere replaces the
// text only when it differs, so the cursor of the user's typing stays where it is.
template <typename Get, typename Set, typename Signal>
QLineEdit* boundField(const QString& placeholder, Scanner& scanner, Get get, Set set, Signal changed,
                      QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setPlaceholderText(placeholder);
    field->setText((scanner.*get)());
    field->setClearButtonEnabled(true);
    // textChanged fires for setText() as well as for typing, so this comparison is what keeps a
    // change that came from the model from being written to it again.
    QObject::connect(field, &QLineEdit::textChanged, field, [&scanner, get, set](const QString& text) {
        if ((scanner.*get)() != text)
            (scanner.*set)(text);
    });
    // While the user types, the setter's own change signal arrives here too. The texts are equal
    // by then, so the field is left alone.
    QObject::connect(&scanner, changed, field, [field, &scanner, get] {
        if (field->text() != (scanner.*get)())
            field->setText((scanner.*get)());
    });
    return field;
}

// A pop-up of the enumeration's cases, bound to an option of the model.
template <typename Get, typename Set, typename Signal>
QComboBox* boundPicker(Scanner& scanner, Get get, Set set, Signal changed, QWidget* parent)
{
    using Enum = std::decay_t<decltype((scanner.*get)())>;
    auto* picker = new QComboBox(parent);
    picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const Enum value : Enum::allCases())
        picker->addItem(value.rawValue());
    // Used for the first display and again on each signal. It outlives this function, so the
    // picker and the getter are captured by value. A row's number is its case's position in
    // allCases(), because the rows were added in that order; a value outside that list gives -1
    // and an empty picker.
    const auto show = [picker, &scanner, get] {
        const qsizetype index = Enum::allCases().indexOf((scanner.*get)());
        if (picker->currentIndex() != index)
            picker->setCurrentIndex(int(index));
    };
    show();
    // activated comes only from the user's choice and not from setCurrentIndex(), so no comparison
    // with the model is needed here.
    QObject::connect(picker, &QComboBox::activated, picker, [&scanner, set](int index) {
        if (index >= 0 && index < Enum::allCases().size())
            (scanner.*set)(Enum::allCases()[index]);
    });
    QObject::connect(&scanner, changed, picker, show);
    return picker;
}

QLabel* captionNote(const QString& text, QWidget* parent)
{
    auto* note = new PlainLabel(text, parent);
    note->setWordWrap(true);
    Theme::setTextStyle(note, Theme::TextStyle::caption);
    Theme::setTextColor(note, Theme::Color::secondaryText);
    return note;
}

// The fixed label width makes the controls of successive rows start in one column, and the control
// takes the remaining width. The row has no owner until the caller adds it to a layout, while the
// label belongs to `parent` from the start.
QHBoxLayout* labelled(const QString& text, QWidget* control, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    auto* label = new PlainLabel(text, parent);
    label->setFixedWidth(Theme::points(100));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(control); // which also names the control for a screen reader
    row->addWidget(label);
    row->addWidget(control, 1);
    return row;
}

// The new layout is installed on `pane` at once, so this may be called only once for a pane: Qt
// does not replace an existing layout. The alignment keeps the controls together at the top left
// when the page is larger than they need.
QVBoxLayout* column(QWidget* pane, double spacing)
{
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::points(spacing));
    layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    return layout;
}

// A picker of fixed entries, each shown by its own text, bound to a text option.
template <typename Get, typename Set, typename Signal>
QComboBox* textPicker(const QList<std::pair<QString, QString>>& entries, Scanner& scanner, Get get, Set set,
                      Signal changed, QWidget* parent)
{
    // Each row carries two texts: the one shown and, as item data, the one the model stores.
    // Lookup and writing both use the stored text, so the wording shown can change without
    // touching the setting.
    auto* picker = new QComboBox(parent);
    picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const auto& [shown, value] : entries)
        picker->addItem(shown, value);
    const auto show = [picker, &scanner, get] {
        // A stored text that matches no entry gives -1 and an empty picker. The model keeps that
        // text until the user picks a row, because only activated writes.
        const int index = picker->findData((scanner.*get)());
        if (picker->currentIndex() != index)
            picker->setCurrentIndex(index);
    };
    show();
    QObject::connect(picker, &QComboBox::activated, picker, [picker, &scanner, set](int index) {
        if (index >= 0)
            (scanner.*set)(picker->itemData(index).toString());
    });
    QObject::connect(&scanner, changed, picker, show);
    return picker;
}

} // namespace

FindReplaceOptions::FindReplaceOptions(Scanner& scanner, QWidget* parent) : QWidget(parent)
{
    find_ = boundField(QStringLiteral("Text to find"), scanner, &Scanner::findText, &Scanner::setFindText,
                       &Scanner::findTextChanged, this);
    // BatchSheet::showEvent() looks for this name to put the cursor in the field, so the two have
    // to change together.
    find_->setObjectName(QStringLiteral("findField"));
    replace_ = boundField(QStringLiteral("Leave empty to remove the text"), scanner, &Scanner::replaceText,
                          &Scanner::setReplaceText, &Scanner::replaceTextChanged, this);
    replace_->setObjectName(QStringLiteral("replaceField"));

    auto* ticks = new QHBoxLayout;
    // The label column of labelled() is 100 points wide; the other 8 allow for the gap after it,
    // so the tick boxes start about where the fields do. The note below has the same indent, and
    // both depend on that width.
    ticks->setContentsMargins(Theme::points(108), 0, 0, 0);
    ticks->setSpacing(Theme::points(18));
    ticks->addWidget(boundCheckBox(QStringLiteral("Match case"), scanner, &Scanner::findMatchCase,
                                   &Scanner::setFindMatchCase, &Scanner::findMatchCaseChanged, this));
    ticks->addWidget(boundCheckBox(QStringLiteral("Whole words only"), scanner, &Scanner::findWholeWords,
                                   &Scanner::setFindWholeWords, &Scanner::findWholeWordsChanged, this));
    ticks->addStretch(1);

    auto* note = captionNote(
        QStringLiteral(
            "Examples: replace “_” with a space, remove “Copy of ”, or change “Pics” to “Photos”."),
        this);
    note->setContentsMargins(Theme::points(108), 0, 0, 0);

    QVBoxLayout* layout = column(this, 10);
    layout->addLayout(labelled(QStringLiteral("Find:"), find_, this));
    layout->addLayout(labelled(QStringLiteral("Replace with:"), replace_, this));
    layout->addLayout(ticks);
    layout->addWidget(note);
}

// Each box is bound to a flag of its own and none depends on another, so the page needs no members
// and no joint refresh. Rows can be moved or added without touching other code here.
TidyOptionsView::TidyOptionsView(Scanner& scanner, QWidget* parent) : QWidget(parent)
{
    QVBoxLayout* layout = column(this, 8);
    layout->addWidget(boundCheckBox(QStringLiteral("Turn underscores into spaces   (my_file → my file)"),
                                    scanner, &Scanner::tidyUnderscores, &Scanner::setTidyUnderscores,
                                    &Scanner::tidyUnderscoresChanged, this));
    layout->addWidget(boundCheckBox(QStringLiteral("Turn dots into spaces   (my.file.name → my file name)"),
                                    scanner, &Scanner::tidyDots, &Scanner::setTidyDots,
                                    &Scanner::tidyDotsChanged, this));
    layout->addWidget(boundCheckBox(
        QStringLiteral("Remove copy markers   (Copy of…, … copy, … copy 2, … (1))"), scanner,
        &Scanner::tidyCopyMarkers, &Scanner::setTidyCopyMarkers, &Scanner::tidyCopyMarkersChanged, this));
    layout->addWidget(boundCheckBox(
        QStringLiteral(
            "Space out dashes between words   (house-car → House - Car, black-slate → Black - Slate)"),
        scanner, &Scanner::tidyDashWords, &Scanner::setTidyDashWords, &Scanner::tidyDashWordsChanged, this));
    QCheckBox* numbers = boundCheckBox(QStringLiteral("Space out dashes between numbers   (12-14 → 12 - 14)"),
                                       scanner, &Scanner::tidyDashNumbers, &Scanner::setTidyDashNumbers,
                                       &Scanner::tidyDashNumbersChanged, this);
    PlainText::setToolTip(numbers, QStringLiteral("Off by default so dates like 2024-05-01 aren't changed"));
    layout->addWidget(numbers);
    layout->addWidget(boundCheckBox(QStringLiteral("Remove repeated words   (final final → final)"), scanner,
                                    &Scanner::tidyRepeatedWords, &Scanner::setTidyRepeatedWords,
                                    &Scanner::tidyRepeatedWordsChanged, this));
    layout->addWidget(
        boundCheckBox(QStringLiteral("Remove extra spaces and stray dashes at the start or end"), scanner,
                      &Scanner::tidySpaces, &Scanner::setTidySpaces, &Scanner::tidySpacesChanged, this));
}

// One option is spread over several radio buttons, so the binding is made by hand: show() turns
// the model's style into a checked button, and the idClicked handler turns a click back into a
// style.
CaseOptionsView::CaseOptionsView(Scanner& scanner, QWidget* parent) : QWidget(parent)
{
    QVBoxLayout* layout = column(this, 10);
    auto* styleRow = new QHBoxLayout;
    styleRow->addWidget(new PlainLabel(QStringLiteral("Style:"), this), 0, Qt::AlignTop);
    auto* styles = new QVBoxLayout;
    auto* group = new QButtonGroup(this);
    for (const CaseStyle style : CaseStyle::allCases()) {
        auto* line = new QHBoxLayout;
        auto* button = new QRadioButton(this);
        PlainText::setText(button, style.rawValue());
        button->setMinimumWidth(Theme::points(110));
        // The id is the style's index in allCases(); show() and the click handler both translate
        // through it, so a new case gets its button without further changes.
        group->addButton(button, int(CaseStyle::allCases().indexOf(style)));
        auto* example =
            new PlainLabel(QStringLiteral("e.g. “") + style.example() + QStringLiteral("”"), this);
        Theme::setTextColor(example, Theme::Color::secondaryText);
        line->addWidget(button);
        line->addWidget(example);
        line->addStretch(1);
        styles->addLayout(line);
    }
    // The examples start in one column: every style's button is as wide as the widest.
    int buttonWidth = Theme::points(110);
    // The widest button is known only after all the texts are set, hence a second pass. If 110
    // points are 110 pixels and the buttons ask for 90, 130 and 105, the width starts at 110,
    // rises to 130, and is then fixed at 130 for all three.
    for (QAbstractButton* button : group->buttons())
        buttonWidth = std::max(buttonWidth, button->sizeHint().width());
    for (QAbstractButton* button : group->buttons())
        button->setFixedWidth(buttonWidth);
    styleRow->addLayout(styles, 1);
    layout->addLayout(styleRow);
    // Has to be created before show() first runs, because show() enables or disables it.
    keepAcronyms_ = boundCheckBox(
        QStringLiteral("Keep acronyms and mixed-case words as they are (IRS, PDF, iPhone, McDonald)"),
        scanner, &Scanner::keepAcronyms, &Scanner::setKeepAcronyms, &Scanner::keepAcronymsChanged, this);
    layout->addWidget(keepAcronyms_);

    const auto show = [this, group, &scanner] {
        const CaseStyle style = scanner.caseStyle();
        if (QAbstractButton* button = group->button(int(CaseStyle::allCases().indexOf(style))))
            button->setChecked(true);
        // For the upper and lower styles the box is only dimmed. Its tick and the model's flag
        // stay as they are and apply again when another style is chosen.
        keepAcronyms_->setEnabled(style != CaseStyle::upper && style != CaseStyle::lower);
    };
    show();
    // setChecked() in show() does not emit idClicked, so showing the model's style never writes it
    // back.
    connect(group, &QButtonGroup::idClicked, this, [&scanner](int id) {
        if (id >= 0 && id < CaseStyle::allCases().size())
            scanner.setCaseStyle(CaseStyle::allCases()[id]);
    });
    connect(&scanner, &Scanner::caseStyleChanged, this, show);
}

NumberDateOptions::NumberDateOptions(Scanner& scanner, QWidget* parent) : QWidget(parent)
{
    QVBoxLayout* layout = column(this, 10);

    // A row of settings indented under its tick box, dimmed while the tick box is off.
    const auto settingsRow = [this](QWidget*& row) {
        // `row` refers to the member pointer itself, so numberRow_ or dateRow_ is already set when
        // this returns and can be the parent of the controls made next. They need that parent:
        // disabling the row then disables everything in it with one call.
        row = new QWidget(this);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(Theme::points(20), 0, 0, 0);
        line->setSpacing(Theme::points(16));
        return line;
    };
    // A pop-up is named by what it sets, not by the value it shows.
    const auto labelledPicker = [this](const QString& text, QComboBox* picker, QHBoxLayout* line,
                                       const QString& name) {
        picker->setAccessibleName(name);
        line->addWidget(new PlainLabel(text, this));
        line->addWidget(picker);
    };

    layout->addWidget(boundCheckBox(QStringLiteral("Add a number"), scanner, &Scanner::addNumber,
                                    &Scanner::setAddNumber, &Scanner::addNumberChanged, this));
    QHBoxLayout* numberLine = settingsRow(numberRow_);
    start_ = new QSpinBox(numberRow_);
    start_->setRange(0, 99999);
    start_->setPrefix(QStringLiteral("Start at "));
    start_->setAccessibleName(QStringLiteral("Start at"));
    digits_ = new QSpinBox(numberRow_);
    digits_->setRange(1, 6);
    digits_->setPrefix(QStringLiteral("Digits: "));
    digits_->setAccessibleName(QStringLiteral("Digits"));
    // Refreshes both number boxes and the dimming of both rows. It reads dateRow_, which is still
    // null at this point, so it must not be called before the second settingsRow() has run.
    const auto showNumbers = [this, &scanner] {
        if (start_->value() != scanner.numberStart())
            start_->setValue(scanner.numberStart());
        if (digits_->value() != scanner.numberDigits())
            digits_->setValue(scanner.numberDigits());
        numberRow_->setEnabled(scanner.addNumber());
        dateRow_->setEnabled(scanner.addDate());
    };
    // The comparison stops the echo of showNumbers(). It also lets a correction through:
    // setValue() limits a number to the box's range, so a stored start of 100000 is shown as
    // 99999, differs from the model, and is written back as 99999. The digits box does the same
    // with its range of 1 to 6.
    connect(start_, &QSpinBox::valueChanged, this, [&scanner](int value) {
        if (scanner.numberStart() != value)
            scanner.setNumberStart(value);
    });
    connect(digits_, &QSpinBox::valueChanged, this, [&scanner](int value) {
        if (scanner.numberDigits() != value)
            scanner.setNumberDigits(value);
    });
    numberLine->addWidget(start_);
    numberLine->addWidget(digits_);
    labelledPicker(QStringLiteral("Position:"),
                   boundPicker(scanner, &Scanner::numberPosition, &Scanner::setNumberPosition,
                               &Scanner::numberPositionChanged, numberRow_),
                   numberLine, QStringLiteral("Number position"));
    numberLine->addWidget(boundCheckBox(QStringLiteral("Restart in each folder"), scanner,
                                        &Scanner::numberPerFolder, &Scanner::setNumberPerFolder,
                                        &Scanner::numberPerFolderChanged, numberRow_));
    numberLine->addStretch(1);
    layout->addWidget(numberRow_);

    layout->addWidget(boundCheckBox(QStringLiteral("Add a date"), scanner, &Scanner::addDate,
                                    &Scanner::setAddDate, &Scanner::addDateChanged, this));
    QHBoxLayout* dateLine = settingsRow(dateRow_);
    labelledPicker(QStringLiteral("Use:"),
                   boundPicker(scanner, &Scanner::dateSource, &Scanner::setDateSource,
                               &Scanner::dateSourceChanged, dateRow_),
                   dateLine, QStringLiteral("Date from"));
    // Each pattern is shown as today's date written with it.
    QList<std::pair<QString, QString>> formats;
    // Only the first text of each pair is a sample date; the pattern is what the model stores. A
    // pattern that formatDate() gives no result for is shown as it is written. The samples are
    // made once, when the page is built.
    for (const QString& pattern : Scanner::dateFormats())
        formats.append(
            {batchpreview::formatDate(QDateTime::currentDateTime(), pattern).value_or(pattern), pattern});
    format_ = textPicker(formats, scanner, &Scanner::dateFormat, &Scanner::setDateFormat,
                         &Scanner::dateFormatChanged, dateRow_);
    labelledPicker(QStringLiteral("Format:"), format_, dateLine, QStringLiteral("Date format"));
    labelledPicker(QStringLiteral("Position:"),
                   boundPicker(scanner, &Scanner::datePosition, &Scanner::setDatePosition,
                               &Scanner::datePositionChanged, dateRow_),
                   dateLine, QStringLiteral("Date position"));
    dateLine->addStretch(1);
    layout->addWidget(dateRow_);

    auto* separatorLine = new QHBoxLayout;
    // The second text of a pair is stored as it stands, spaces included: the second entry stores a
    // dash with a space on each side. The brackets belong to the wording shown and never reach the
    // model.
    separator_ = textPicker({{QStringLiteral("Space"), QStringLiteral(" ")},
                             {QStringLiteral("Space, dash, space  ( - )"), QStringLiteral(" - ")},
                             {QStringLiteral("Underscore  ( _ )"), QStringLiteral("_")},
                             {QStringLiteral("Dash  ( - )"), QStringLiteral("-")}},
                            scanner, &Scanner::affixSeparator, &Scanner::setAffixSeparator,
                            &Scanner::affixSeparatorChanged, this);
    separator_->setAccessibleName(QStringLiteral("Separator"));
    separatorLine->addWidget(new PlainLabel(QStringLiteral("Separator:"), this));
    separatorLine->addWidget(separator_);
    separatorLine->addStretch(1);
    // The separator sits outside both indented rows, so it stays enabled whichever of the two tick
    // boxes is on.
    layout->addLayout(separatorLine);
    layout->addWidget(captionNote(
        QStringLiteral("Items are numbered in name order. A date already in the name isn't added twice."),
        this));

    // The earliest point for the first call, now that both rows exist. It fills the number boxes
    // and dims the rows whose tick box is off.
    showNumbers();
    // The two tick boxes already follow addNumberChanged and addDateChanged themselves; the
    // signals are connected again here because the dimming of the rows depends on them too.
    for (const auto signal : {&Scanner::numberStartChanged, &Scanner::numberDigitsChanged,
                              &Scanner::addNumberChanged, &Scanner::addDateChanged})
        connect(&scanner, signal, this, showNumbers);
}
