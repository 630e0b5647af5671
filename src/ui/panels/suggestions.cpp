/*
 * Shows suggested spellings as clickable cards and takes a spelling typed by the user.
 * SuggestionGrid keeps its rows in a column keyed by suggestion; a click on a card goes to the
 * action the embedding panel gave, a click on the look-up button to the Scanner. refreshRows works
 * out previews and tooltips again after a new list or a change of the definition or language
 * settings. CustomSpellingRow keeps its text in the Scanner: an edit is written there, and
 * refresh, run on the model's signal, brings the field and buttons in line with it.
 */
#include "ui/panels/suggestions.h"

#include "model/brand.h"
#include "model/nametools_display.h"
#include "model/text.h"
#include "scanner/scanner.h"
#include "ui/common/icons.h"
#include "ui/common/plain_text.h"
#include "ui/common/theme.h"
#include "ui/panels/panel_support.h"
#include "ui/panels/word_widgets.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

// --- SuggestionButton --------------------------------------------------------------------------------

SuggestionButton::SuggestionButton(Scanner& scanner, const QString& suggestion, QWidget* parent)
    : QAbstractButton(parent), suggestion_(suggestion)
{
    setAccessibleName(suggestion);
    // Takes focus by Tab as well as by click; paintEvent draws the frame that shows it.
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    title_ = Panels::label(suggestion, Theme::TextStyle::body, Theme::Color::primaryText, this);
    QFont medium = title_->font();
    medium.setWeight(QFont::Medium);
    title_->setFont(medium);
    definition_ = new DefinitionLine(scanner, suggestion, this);
    // The whole new name: a long one is shortened in the middle (the card's tooltip gives it whole), so
    // that the card never grows wider than the panel.
    preview_ = new ElidedLabel(Qt::ElideMiddle, this);
    Theme::setTextStyle(preview_, Theme::TextStyle::caption);
    Theme::setTextColor(preview_, Theme::Color::secondaryText);
    // Hidden from the start, because previewText() reads the hidden flag as "no preview" even
    // before setPreview has run.
    preview_->hide();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(Theme::points(10), Theme::points(6), Theme::points(10), Theme::points(6));
    column->setSpacing(Theme::points(2));
    // The labels cover most of the card. Mouse events pass through them, so a press on the text
    // lands on the button just as one on the margin does.
    for (QWidget* part : std::initializer_list<QWidget*>{title_, definition_, preview_}) {
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(part);
    }
}

// Without a preview the old text stays in the hidden label, so ask previewText() and not the label
// what is shown.
void SuggestionButton::setPreview(const std::optional<QString>& preview)
{
    if (preview) {
        const QString text = QStringLiteral("→ ") + NameTools::oneLine(*preview);
        if (preview_->text() != text)
            preview_->setText(text);
    }
    preview_->setVisible(preview.has_value());
}

QString SuggestionButton::previewText() const
{
    // isHidden() tells only of the label's own flag. isVisible() would also be false while the
    // panel around it is not on screen yet.
    return preview_->isHidden() ? QString() : preview_->text();
}

QSize SuggestionButton::sizeHint() const
{
    // Relies on the layout made in the constructor. A hidden definition or preview takes no room
    // in it, so the card is only as tall as the lines it shows.
    return layout()->totalSizeHint();
}

QSize SuggestionButton::minimumSizeHint() const
{
    return layout()->totalMinimumSize();
}

// QAbstractButton paints nothing of its own, so the whole card is drawn here; the child labels are
// painted on top afterwards.
void SuggestionButton::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = Theme::points(6);
    // Half a unit inwards, so that the outline, 1 wide, is not cut at the edge: on a card 100 wide
    // its centre runs from 0.5 to 99.5 and the stroke covers 0 to 100.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(card, radius, radius);
    const QColor fill = isDown() ? Theme::withOpacity(Theme::color(Theme::Color::accent, palette()), 0.18)
                                 : Theme::color(Theme::Color::controlBackground, palette());
    painter.fillPath(path, fill);
    painter.setPen(QPen(Theme::color(Theme::Color::separator, palette()), 1));
    painter.drawPath(path);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // Set after initFrom, which would put the widget's full rectangle back.
        focus.rect = rect().adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

// --- SuggestionGrid ----------------------------------------------------------------------------------

SuggestionGrid::SuggestionGrid(Scanner& scanner, const QStringList& suggestions, Preview preview,
                               Action action, QWidget* parent)
    : QWidget(parent), scanner_(scanner), preview_(std::move(preview)), action_(std::move(action))
{
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(Theme::points(6));
    // Must exist before setSuggestions below, which fills it, and before a signal can reach
    // refreshRows, which searches it.
    rows_ = std::make_unique<Panels::KeyedColumn>(layout_);
    // The tooltips carry the definition, so they follow the same switches as the definition lines.
    connect(&scanner_, &Scanner::showDefinitionsChanged, this, &SuggestionGrid::refreshRows);
    connect(&scanner_, &Scanner::spellLanguageChanged, this, &SuggestionGrid::refreshRows);
    setSuggestions(suggestions);
}

// Defined here because the header only forward-declares KeyedColumn, and the unique_ptr needs the
// complete type to delete it.
SuggestionGrid::~SuggestionGrid() = default;

QString SuggestionGrid::toolTipFor(const QString& suggestion, const std::optional<QString>& preview,
                                   const std::optional<QString>& definition)
{
    // For "colour" with the preview "My colour" and the definition "a hue" the result is "Click to
    // rename to:", "My colour", a blank line and "colour: a hue". With neither it is just
    // "colour".
    QString text = preview ? QStringLiteral("Click to rename to:\n") + *preview : suggestion;
    if (definition)
        text += QStringLiteral("\n\n") + suggestion + QStringLiteral(": ") + *definition;
    return text;
}

void SuggestionGrid::setSuggestions(const QStringList& suggestions)
{
    suggestions_ = suggestions;
    std::vector<Panels::KeyedColumn::Piece> pieces;
    for (const QString& suggestion : suggestions)
        pieces.push_back({suggestion, [this, suggestion] { return makeRow(suggestion); }});
    rows_->setPieces(pieces);
    // Rows that were kept are not built again, and makeRow sets neither preview nor tooltip, so
    // old and new rows alike get theirs here.
    refreshRows();
}

QWidget* SuggestionGrid::makeRow(const QString& suggestion)
{
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(Theme::points(6));

    auto* button = new SuggestionButton(scanner_, suggestion, row);
    // button() finds the card by this object name. If only one of the two places changes, it
    // returns null and refreshRows skips the row.
    button->setObjectName(QStringLiteral("suggestion"));
    connect(button, &QAbstractButton::clicked, this, [this, suggestion] {
        // Calling an empty std::function throws, so a grid without an action ignores the click.
        if (action_)
            action_(suggestion);
    });
    line->addWidget(button, 1, Qt::AlignTop);

    auto* lookUp = new QToolButton(row);
    lookUp->setObjectName(QStringLiteral("lookUp"));
    lookUp->setAutoRaise(true);
    lookUp->setIcon(Icons::symbol(QStringLiteral("safari")));
    const QString dictionary = Brand::onlineDictionaryName();
    // Both values go into one arg() call, which fills the places in a single pass: a "%2" inside
    // the suggestion stays as it is.
    PlainText::setToolTip(
        lookUp, QStringLiteral("Look up “%1” on %2 in your web browser").arg(suggestion, dictionary));
    lookUp->setAccessibleName(QStringLiteral("Look up %1 on %2").arg(suggestion, dictionary));
    // Becomes null when the Scanner is destroyed, so a late click does nothing.
    const QPointer<Scanner> model(&scanner_);
    connect(lookUp, &QToolButton::clicked, this, [model, suggestion] {
        if (model)
            model->lookUpInOnlineDictionary(suggestion);
    });
    auto* lookUpPlace = new QVBoxLayout;
    lookUpPlace->setContentsMargins(0, Theme::points(8), 0, Theme::points(8));
    lookUpPlace->addWidget(lookUp);
    line->addLayout(lookUpPlace);
    line->setAlignment(lookUpPlace, Qt::AlignTop);
    return row;
}

void SuggestionGrid::refreshRows()
{
    for (const QString& suggestion : std::as_const(suggestions_)) {
        SuggestionButton* button = this->button(suggestion);
        if (!button)
            continue;
        // Without a preview function the cards hide their preview line and the tooltips start with
        // the suggestion itself.
        const std::optional<QString> preview = preview_ ? std::optional(preview_(suggestion)) : std::nullopt;
        button->setPreview(preview);
        PlainText::setToolTip(
            button, toolTipFor(suggestion, preview, DefinitionLine::definitionFor(scanner_, suggestion)));
    }
}

// Null when the suggestion has no row; callers must check.
SuggestionButton* SuggestionGrid::button(const QString& suggestion) const
{
    QWidget* row = rows_->widget(suggestion);
    return row ? row->findChild<SuggestionButton*>(QStringLiteral("suggestion")) : nullptr;
}

QToolButton* SuggestionGrid::lookUpButton(const QString& suggestion) const
{
    QWidget* row = rows_->widget(suggestion);
    return row ? row->findChild<QToolButton*>(QStringLiteral("lookUp")) : nullptr;
}

// --- CustomSpellingRow -------------------------------------------------------------------------------

CustomSpellingRow::CustomSpellingRow(Scanner& scanner, const QString& word, Use use, QWidget* parent)
    : QWidget(parent), scanner_(scanner), word_(word), useAction_(std::move(use))
{
    field_ = new QLineEdit(this);
    field_->setPlaceholderText(QStringLiteral("Other spelling…"));
    field_->setMaximumWidth(Theme::points(180));
    field_->setAccessibleName(QStringLiteral("Other spelling for %1").arg(word_));
    use_ = new QPushButton(this);
    PlainText::setText(use_, QStringLiteral("Use"));
    PlainText::setToolTip(use_, QStringLiteral("Rename using the spelling you typed"));
    // In a dialog, Enter can click an auto-default button. The field already submits on Enter, so
    // the same key could otherwise act a second time.
    use_->setAutoDefault(false);
    useAndAdd_ = new QPushButton(this);
    PlainText::setText(useAndAdd_, QStringLiteral("Use & Add to My List"));
    useAndAdd_->setIcon(Icons::symbol(QStringLiteral("text.badge.plus")));
    PlainText::setToolTip(useAndAdd_,
                          QStringLiteral("Rename using the spelling you typed, and add it to My Word "
                                         "List so it's never flagged again"));
    useAndAdd_->setAutoDefault(false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Theme::points(6));
    auto* line = new QHBoxLayout;
    line->setSpacing(Theme::standardSpacing());
    line->addWidget(field_, 1, Qt::AlignVCenter);
    line->addWidget(use_, 0, Qt::AlignVCenter);
    line->addStretch(0);
    column->addLayout(line);
    column->addWidget(useAndAdd_, 0, Qt::AlignLeft);

    // textEdited is sent for the user's edits only. The setText() in refresh() therefore does not
    // write back to the model and start a loop.
    connect(field_, &QLineEdit::textEdited, this, &CustomSpellingRow::edited);
    connect(field_, &QLineEdit::returnPressed, this, [this] { submit(false); });
    connect(use_, &QPushButton::clicked, this, [this] { submit(false); });
    connect(useAndAdd_, &QPushButton::clicked, this, [this] { submit(true); });
    connect(&scanner_, &Scanner::customSpellingChanged, this, &CustomSpellingRow::refresh);
    refresh();
}

QString CustomSpellingRow::typedSpelling(const Scanner& scanner, const QString& word)
{
    // A word without an entry reads as an empty string, the same as one for which only spaces were
    // typed.
    return Text::trimmed(scanner.customSpelling().value(word), Text::TrimSet::whitespace);
}

// Changes a copy of the whole map and hands it back, so that the spellings typed for other words
// are kept.
void CustomSpellingRow::edited(const QString& text)
{
    // The whole text as typed, spaces included: trimming happens only where the spelling is used.
    Scanner::WordMap spellings = scanner_.customSpelling();
    spellings.insert(word_, text);
    scanner_.setCustomSpelling(std::move(spellings));
}

void CustomSpellingRow::refresh()
{
    // Only a change made elsewhere reaches the field; the user's own edits are already in it, so the
    // cursor and selection stay where they are.
    const QString stored = scanner_.customSpelling().value(word_);
    if (field_->text() != stored)
        field_->setText(stored);
    // The buttons go by the trimmed text, the field by the raw one: a single space stays in the
    // field but leaves both buttons disabled.
    const bool typed = !typedSpelling(scanner_, word_).isEmpty();
    use_->setEnabled(typed);
    useAndAdd_->setEnabled(typed);
}

// Enter arrives here even while the buttons are disabled, so the empty case is checked again.
void CustomSpellingRow::submit(bool addToList)
{
    const QString typed = typedSpelling(scanner_, word_);
    if (typed.isEmpty() || !useAction_)
        return;
    useAction_(typed, addToList);
}
