/*
 * Builds the word list page and redraws it from the Scanner. User actions only call the Scanner's
 * setters and commands; its change signals then run the show… methods, which read the model afresh
 * and update the widgets. A redraw could itself look like a user action, so these methods compare
 * before they write or block the list's signals, which keeps the two directions from feeding each
 * other. The constructor connects first and then fills the widgets once by hand, because the
 * signals report later changes only.
 */
#include "ui/settings/wordlist_settings.h"

#include "model/text.h"
#include "scanner/scanner.h"
#include "ui/common/plain_text.h"
#include "ui/common/theme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Wrapping is on for each label made here, so a caller that needs a single line has to turn it off
// again. The parent owns the label.
PlainLabel* note(const QString& text, Theme::TextStyle style, QWidget* parent)
{
    auto* label = new PlainLabel(text, parent);
    label->setWordWrap(true);
    Theme::setTextStyle(label, style);
    Theme::setTextColor(label, Theme::Color::secondaryText);
    return label;
}

// The object name is read as Latin-1, so `name` must not hold UTF-8 text. Placing the button in a
// layout and connecting it are left to the caller.
QPushButton* button(const char* name, const QString& text, QWidget* parent)
{
    auto* made = new QPushButton(parent);
    made->setObjectName(QString::fromLatin1(name));
    PlainText::setText(made, text);
    return made;
}

} // namespace

WordListSettings::WordListSettings(Scanner& scanner, QWidget* parent) : QWidget(parent), scanner_(scanner)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Theme::points(20), Theme::points(20), Theme::points(20), Theme::points(20));
    layout->setSpacing(Theme::points(10));

    layout->addWidget(
        note(QStringLiteral("Words on this list are never flagged as misspelled — family names, "
                            "business terms, brand names. Only this app uses it; your system's "
                            "spelling dictionary is unchanged."),
             Theme::TextStyle::callout, this));

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("wordList"));
    list_->setAccessibleName(QStringLiteral("My Word List"));
    // Ctrl and Shift pick several rows, which is why the selection travels to the model as a set
    // and one click removes all of it.
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setMinimumHeight(Theme::points(220));
    // Lets Qt measure one row and use its size for the rest, which keeps a long list quick to lay
    // out. It holds only while the rows are equally high.
    list_->setUniformItemSizes(true);
    layout->addWidget(list_, 1);

    auto* addRow = new QHBoxLayout;
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("newWordText"));
    field_->setPlaceholderText(QStringLiteral("Add words (separate with commas)"));
    field_->setAccessibleName(field_->placeholderText());
    add_ = button("addButton", QStringLiteral("Add"), this);
    remove_ = button("removeSelectedButton", QStringLiteral("Remove Selected"), this);
    addRow->addWidget(field_, 1);
    addRow->addWidget(add_);
    addRow->addStretch();
    addRow->addWidget(remove_);
    layout->addLayout(addRow);

    auto* fileRow = new QHBoxLayout;
    count_ = note(QString(), Theme::TextStyle::caption, this);
    count_->setObjectName(QStringLiteral("wordCount"));
    // note() turned wrapping on; the count is one short line that shares its row with the buttons.
    count_->setWordWrap(false);
    auto* import = button("importButton", QStringLiteral("Import…"), this);
    import->setToolTip(
        QStringLiteral("Add the words from a word list file (for example, one exported from another "
                       "computer or an earlier install)"));
    export_ = button("exportButton", QStringLiteral("Export…"), this);
    export_->setToolTip(
        QStringLiteral("Save My Word List as a text file you can back up or import into a future install"));
    fileRow->addWidget(count_);
    fileRow->addStretch();
    fileRow->addWidget(import);
    fileRow->addWidget(export_);
    layout->addLayout(fileRow);

    layout->addWidget(
        note(QStringLiteral("Your list stays in place when you install a new version, and Quillvane "
                            "keeps a safety copy of it."),
             Theme::TextStyle::caption, this));
    message_ = note(QString(), Theme::TextStyle::caption, this);
    message_->setObjectName(QStringLiteral("wordListMessage"));
    layout->addWidget(message_);

    // The user's actions go to the model; what the model holds comes back through its signals.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        // Qt reports only that something changed, so the whole set is gathered again. Words are
        // identified by their text, not by their row, and so survive a refill of the list.
        QSet<QString> words;
        for (const QListWidgetItem* item : list_->selectedItems())
            words.insert(item->text());
        if (words != scanner_.wordListSelection())
            scanner_.setWordListSelection(words);
    });
    // textEdited comes from the user's editing and not from setText(), so showField() cannot set
    // this off.
    connect(field_, &QLineEdit::textEdited, this,
            [this](const QString& text) { scanner_.setNewWordText(text); });
    connect(field_, &QLineEdit::returnPressed, this, [this] { scanner_.addTypedWord(); });
    connect(add_, &QPushButton::clicked, this, [this] { scanner_.addTypedWord(); });
    connect(remove_, &QPushButton::clicked, this,
            [this] { scanner_.removeFromWordList(scanner_.wordListSelection()); });
    connect(import, &QPushButton::clicked, this, [this] { scanner_.importWordList(); });
    connect(export_, &QPushButton::clicked, this, [this] { scanner_.exportWordList(); });

    // showSelection() is not among the first calls below because showWords() ends with it.
    connect(&scanner_, &Scanner::personalWordsChanged, this, &WordListSettings::showWords);
    connect(&scanner_, &Scanner::wordListSelectionChanged, this, &WordListSettings::showSelection);
    connect(&scanner_, &Scanner::newWordTextChanged, this, &WordListSettings::showField);
    connect(&scanner_, &Scanner::wordListMessageChanged, this, &WordListSettings::showMessage);
    showWords();
    showField();
    showMessage();
}

// Compares row by row and refills only on a difference, order included: with "a, b" shown and "b,
// a" in the model the counts agree, row 0 differs, and the list is rebuilt. An unchanged list
// keeps its items and scroll position.
void WordListSettings::showWords()
{
    const QStringList& words = scanner_.personalWords();
    bool same = list_->count() == words.size();
    for (int i = 0; same && i < list_->count(); ++i)
        same = list_->item(i)->text() == words.at(i);
    if (!same) {
        // clear() drops the selection. Unblocked, that would reach the itemSelectionChanged
        // handler, which would store an empty selection in the model before showSelection() could
        // restore it.
        const QSignalBlocker quiet(list_);
        list_->clear();
        list_->addItems(words); // plain text: a list item never reads its text as markup
    }
    const qsizetype count = words.size();
    count_->setText(QStringLiteral("%1 word%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s")));
    export_->setEnabled(count != 0);
    // Refilled items start unselected, so the model's selection is put back on them here.
    showSelection();
}

void WordListSettings::showSelection()
{
    const QSet<QString>& selected = scanner_.wordListSelection();
    {
        // Without this, the first setSelected() would send a half-applied selection to the model
        // as if the user had made it.
        const QSignalBlocker quiet(list_);
        for (int i = 0; i < list_->count(); ++i) {
            QListWidgetItem* item = list_->item(i);
            const bool wanted = selected.contains(item->text());
            if (item->isSelected() != wanted)
                item->setSelected(wanted);
        }
    }
    list_->viewport()->update();
    remove_->setEnabled(!selected.isEmpty());
}

void WordListSettings::showField()
{
    // Shown only when it differs, so the cursor stays where the user is typing.
    if (field_->text() != scanner_.newWordText())
        field_->setText(scanner_.newWordText());
    // Spaces alone count as empty: " " leaves Add disabled, " a" enables it.
    add_->setEnabled(!Text::trimmed(scanner_.newWordText(), Text::TrimSet::whitespace).isEmpty());
}

// Without a message the label is hidden and takes no room in the layout. The presence of a value
// decides this, not whether its text is empty.
void WordListSettings::showMessage()
{
    const std::optional<QString>& message = scanner_.wordListMessage();
    message_->setText(message.value_or(QString()));
    message_->setVisible(message.has_value());
}
