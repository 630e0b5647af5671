/*
 * Shows what is known about a flagged word, offers the actions for it, and displays folder paths
 * fitted to the width they get. WordTitle and ReasonNote change when their setters are called,
 * while DefinitionLine and PathText also follow the Scanner's signals and work out their text
 * again. WordActions hands its clicks to the Scanner. PathText has no label: refresh chooses the
 * text, fittedLines breaks or shortens it, and both the height and the painting come from that
 * function, so they agree as long as text, font and width are the same.
 */
#include "ui/panels/word_widgets.h"

#include "model/brand.h"
#include "model/definitions.h"
#include "model/nametools.h"
#include "model/text.h"
#include "scanner/scanner.h"
#include "ui/common/icons.h"
#include "ui/common/plain_text.h"
#include "ui/common/theme.h"
#include "ui/panels/panel_support.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

// --- WordTitle ---------------------------------------------------------------------------------------

WordTitle::WordTitle(const QString& word, qsizetype count, QWidget* parent) : QWidget(parent)
{
    word_ = new BreakingLabel(QStringLiteral("“%1”").arg(word), this);
    word_->setFont(Theme::systemFont(24, QFont::ExtraBold));
    Theme::setTextColor(word_, Theme::Color::misspelledWord);
    word_->setWordWrap(true);
    word_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    count_ =
        Panels::label(countText(count), Theme::TextStyle::caption, Theme::Color::secondaryText, this, false);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Theme::standardSpacing());
    // Both texts sit on one baseline: the small count is pushed down by the difference of the ascents.
    const int drop = QFontMetrics(word_->font()).ascent() - QFontMetrics(count_->font()).ascent();
    // With ascents of 24 and 11 the count gets a top margin of 13. The lower bound of 0 covers a
    // caption font with the larger ascent.
    count_->setContentsMargins(0, std::max(0, drop), 0, 0);
    row->addWidget(word_, 0, Qt::AlignTop);
    row->addWidget(count_, 0, Qt::AlignTop);
    row->addStretch(1);
}

void WordTitle::setCount(qsizetype count)
{
    const QString text = countText(count);
    if (count_->text() != text)
        count_->setText(text);
}

// The label's text, so the curly quotes around the word are part of it.
QString WordTitle::wordText() const
{
    return word_->text();
}

QString WordTitle::countText() const
{
    return count_->text();
}

QString WordTitle::countText(qsizetype count)
{
    return count == 1 ? QStringLiteral("in 1 name") : QStringLiteral("in %1 names").arg(count);
}

// --- ReasonNote --------------------------------------------------------------------------------------

ReasonNote::ReasonNote(const Misspelling& m, QWidget* parent) : QWidget(parent)
{
    icon_ = new PlainLabel(this);
    text_ = Panels::label({}, Theme::TextStyle::caption, Theme::Color::warning, this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Theme::points(4));
    row->addWidget(icon_, 0, Qt::AlignTop);
    row->addWidget(text_, 1);
    // Comes last because it fills the two labels made above and decides whether the note is shown
    // at all.
    setMisspelling(m);
}

// The reason itself opens the sentence. Any reason other than FlagReason::spaces gets the text
// about capitals, so a new kind of reason needs a branch here and in symbolFor.
std::optional<QString> ReasonNote::textFor(const Misspelling& m)
{
    if (!m.reason)
        return std::nullopt;
    if (*m.reason == FlagReason::spaces)
        return *m.reason +
               QStringLiteral(": these look like real words run together. Pick a version with spaces.");
    return *m.reason + QStringLiteral(": the word is spelled right, but its capitals are in an odd place.");
}

QString ReasonNote::symbolFor(const Misspelling& m)
{
    // The reason is tested before it is read. Without one the result is the capitals symbol, which
    // setMisspelling never asks for because it returns earlier.
    return m.reason && *m.reason == FlagReason::spaces ? QStringLiteral("space")
                                                       : QStringLiteral("textformat.abc.dottedunderline");
}

void ReasonNote::setMisspelling(const Misspelling& m)
{
    const std::optional<QString> text = textFor(m);
    // Without a reason the whole note is hidden and the labels keep their old content; text()
    // checks the hidden flag for that case.
    setVisible(text.has_value());
    if (!text)
        return;
    if (text_->text() != *text)
        text_->setText(*text);
    // The icon is as high as one line of the caption, so it sits beside the first line when the
    // text wraps.
    const int size = QFontMetrics(text_->font()).height();
    icon_->setPixmap(Icons::tinted(symbolFor(m), Theme::color(Theme::Color::warning)).pixmap(size, size));
}

QString ReasonNote::text() const
{
    return isHidden() ? QString() : text_->text();
}

// --- DefinitionLine ----------------------------------------------------------------------------------

DefinitionLine::DefinitionLine(Scanner& scanner, const QString& word, QWidget* parent)
    : QWidget(parent), scanner_(scanner), word_(word)
{
    label_ = Panels::label({}, Theme::TextStyle::caption, Theme::Color::secondaryText, this);
    QFont italic = label_->font();
    italic.setItalic(true);
    label_->setFont(italic);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label_);
    connect(&scanner_, &Scanner::showDefinitionsChanged, this, &DefinitionLine::refresh);
    connect(&scanner_, &Scanner::spellLanguageChanged, this, &DefinitionLine::refresh);
    // Fills the line at once; without it nothing would be shown until a setting or the word
    // changes.
    refresh();
}

// Static, so that the tooltips of the suggestion cards follow the same rule as this line. With
// definitions switched off the dictionary is not consulted at all.
std::optional<QString> DefinitionLine::definitionFor(const Scanner& scanner, const QString& word)
{
    if (!scanner.showDefinitions())
        return std::nullopt;
    return WordDefinitions::shortDefinition(word, scanner.spellLanguage());
}

void DefinitionLine::setWord(const QString& word)
{
    // The same word needs no second look-up; changes of language or of the switch reach refresh()
    // through the signals.
    if (word == word_)
        return;
    word_ = word;
    refresh();
}

QString DefinitionLine::text() const
{
    return isHidden() ? QString() : label_->text();
}

void DefinitionLine::refresh()
{
    const std::optional<QString> definition = definitionFor(scanner_, word_);
    // The text is replaced before the line is made visible, so a hidden line does not come back
    // with the previous word's definition. Without a definition the label is left alone and only
    // hidden.
    if (definition && label_->text() != *definition)
        label_->setText(*definition);
    setVisible(definition.has_value());
}

// --- WordActions -------------------------------------------------------------------------------------

WordActions::WordActions(Scanner& scanner, const QString& word, QWidget* parent)
    : QWidget(parent), scanner_(scanner), word_(word)
{
    ignore_ = Panels::button(QStringLiteral("Ignore"),
                             QStringLiteral("Hide this word for the rest of this session"), this);
    wordList_ = Panels::button(
        QStringLiteral("Add to My Word List"),
        QStringLiteral("Never flag this word again in this app (other apps are unaffected)"), this);
    learn_ =
        Panels::button(QStringLiteral("Add to System Dictionary"),
                       QStringLiteral("Teach the system dictionary this word (applies in all apps)"), this);
    lookUp_ = Panels::button(
        Brand::onlineDictionaryName(),
        QStringLiteral("Look up “%1” on %2 in your web browser").arg(word_, Brand::onlineDictionaryName()),
        this);
    lookUp_->setIcon(Icons::symbol(QStringLiteral("safari")));
    // Each word's panel has these four: a screen reader says which word they act on.
    ignore_->setAccessibleName(QStringLiteral("Ignore %1").arg(word_));
    wordList_->setAccessibleName(QStringLiteral("Add %1 to My Word List").arg(word_));
    learn_->setAccessibleName(QStringLiteral("Add %1 to System Dictionary").arg(word_));
    lookUp_->setAccessibleName(QStringLiteral("Look up %1 on %2").arg(word_, Brand::onlineDictionaryName()));

    // One line of buttons where the panel is wide enough, more lines where it is not.
    auto* row = new Panels::FlowLayout(this);
    row->setContentsMargins(0, Theme::points(4), 0, 0);
    // The same order as the buttons were created in, so Tab moves through them as they are laid
    // out.
    for (QPushButton* button : {ignore_, wordList_, learn_, lookUp_})
        row->addWidget(button);

    // Each of these takes the word out of the results, which retires this row once the click is over.
    const QPointer<Scanner> model(&scanner_);
    // The lambdas hold their own copy of the word and a guarded pointer, and use no member of this
    // row while the model changes its results. The row is still the context object, so the
    // connections end with it.
    const QString accepted = word_;
    connect(ignore_, &QPushButton::clicked, this, [model, accepted] {
        if (model)
            model->ignore(accepted);
    });
    connect(wordList_, &QPushButton::clicked, this, [model, accepted] {
        if (model)
            model->addToWordList(accepted);
    });
    connect(learn_, &QPushButton::clicked, this, [model, accepted] {
        if (model)
            model->learn(accepted);
    });
    connect(lookUp_, &QPushButton::clicked, this, [model, accepted] {
        if (model)
            model->lookUpInOnlineDictionary(accepted);
    });
}

// --- PathText ----------------------------------------------------------------------------------------

PathText::PathText(Scanner& scanner, const QUrl& url, bool full, QWidget* parent)
    : QWidget(parent), scanner_(scanner), url_(url), full_(full)
{
    // Style and colour are set on the widget itself, since measuring and painting read its own
    // font and palette.
    Theme::setTextStyle(this, Theme::TextStyle::caption);
    Theme::setTextColor(this, Theme::Color::secondaryText);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // There is no inner layout, so a parent layout asks for heightForWidth only if the size policy
    // says so.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Key presses reach only the focused widget: a click on the path makes the copy shortcut work,
    // and Tab passes it by.
    setFocusPolicy(Qt::ClickFocus);
    connect(&scanner_, &Scanner::rootChanged, this, &PathText::refresh);
    refresh();
}

void PathText::setUrl(const QUrl& url)
{
    if (url == url_)
        return;
    url_ = url;
    refresh();
}

QString PathText::text() const
{
    return text_;
}

// With the root /data/music, the folder /data/music/live becomes "music/live" and the root itself
// "music". The slash added to the root path keeps /data/musicals from counting as inside. A folder
// elsewhere keeps its full path.
QString PathText::shortPath(const QString& folder, const std::optional<QUrl>& root)
{
    if (!root)
        return folder;
    const QString rootPath = filePath(*root);
    const QString rootName = lastPathComponent(*root);
    if (folder == rootPath)
        return rootName;
    const QString inside = rootPath + QLatin1Char('/');
    if (folder.startsWith(inside))
        return rootName + QLatin1Char('/') + folder.mid(inside.size());
    return folder;
}

QString PathText::textFor(const QUrl& url, const std::optional<QUrl>& root, bool full, const QString& home)
{
    const QString folder = parentPath(url);
    QString text;
    if (!full) {
        text = shortPath(folder, root);
    } else {
        // Only the home folder itself and what lies inside it: /home/annabel is not inside /home/anna.
        const QString inside = home.endsWith(QLatin1Char('/')) ? home : home + QLatin1Char('/');
        // With an empty home, the prefix above would be "/" and match every absolute path, turning
        // /srv/a into "~/srv/a". Both branches therefore test for it.
        if (!home.isEmpty() && folder == home)
            text = QStringLiteral("~");
        else if (!home.isEmpty() && folder.startsWith(inside))
            text = QStringLiteral("~/") + folder.mid(inside.size());
        else
            text = folder;
    }
    // An empty path is shown as "/", so the line is never blank.
    return text.isEmpty() ? QStringLiteral("/") : text;
}

void PathText::refresh()
{
    const QString text = textFor(url_, scanner_.root(), full_, NameTools::realHomeDirectory());
    // Set before the comparison below, because the full folder can change while the short text
    // does not: "music" stands for both /a/music and /b/music when each is the root in turn.
    PlainText::setToolTip(this, parentPath(url_));
    setAccessibleName(parentPath(url_));
    if (text == text_)
        return;
    text_ = text;
    // No width is ever -1, so the next heightForWidth measures the new text even at the same
    // width.
    measuredWidth_ = -1;
    updateGeometry();
    update();
}

// Returns at most `maxLines` lines. Text that needs more loses characters from its middle, so the
// start of the path and the innermost folder stay readable.
QStringList PathText::fittedLines(const QString& text, const QFontMetrics& metrics, int width, int maxLines)
{
    // A very narrow widget can pass zero or a negative width, since the icon and gap are already
    // taken off.
    width = std::max(width, 1);
    // Most paths fit on their line whole.
    if (metrics.horizontalAdvance(text) <= width)
        return {text};
    // Greedy: each line takes characters while the line still fits. The sum of the characters' own
    // advances finds the break in one pass; the line itself is then measured, since shaping can make it
    // a little wider or narrower than the sum. Stops once it has more than `maxLines` lines: the caller
    // then only needs to know that it does not fit.
    QHash<QString, int> advances;
    // Paths repeat their letters, so each distinct character is measured once and then looked up.
    const auto advance = [&](const QString& character) {
        auto found = advances.constFind(character);
        if (found == advances.constEnd())
            found = advances.insert(character, metrics.horizontalAdvance(character));
        return *found;
    };
    const auto breakLines = [&](const QStringList& characters) {
        QStringList lines;
        qsizetype start = 0;
        while (start < characters.size()) {
            // A line takes at least one character even if that is wider than the line; otherwise
            // `start` would never move and the loop would not end.
            qsizetype end = start + 1;
            int sum = advance(characters[start]);
            // With a width of 20 and advances of 8, 7 and 6, the sum reaches 15 and stops, as 21
            // is too much: two characters go on this line.
            while (end < characters.size() && sum + advance(characters[end]) <= width)
                sum += advance(characters[end++]);
            QString line = characters.mid(start, end - start).join(QString());
            // Takes characters off while the shaped line is wider than the sum promised. An entry
            // may hold several code units, so its own size is chopped, not 1.
            while (end - start > 1 && metrics.horizontalAdvance(line) > width) {
                --end;
                line.chop(characters[end].size());
            }
            // The opposite case: the shaped line came out narrower, so more characters may still
            // fit.
            while (end < characters.size() && metrics.horizontalAdvance(line + characters[end]) <= width)
                line += characters[end++];
            lines.append(line);
            start = end;
            if (lines.size() > maxLines)
                return lines;
        }
        if (lines.isEmpty())
            lines.append(QString());
        return lines;
    };
    // Breaking and shortening work on whole entries of this list, so neither can cut through one.
    const QStringList characters = Text::characters(text);
    QStringList lines = breakLines(characters);
    if (lines.size() <= maxLines)
        return lines;

    // Keep as many characters from both ends as fit, the start taking the odd one.
    const auto elided = [&](qsizetype kept) {
        // Of 10 characters with 5 kept, this gives the first 3, the ellipsis and the last 2. With
        // 0 kept only the ellipsis is left.
        QStringList shortened = characters.mid(0, (kept + 1) / 2);
        shortened.append(QStringLiteral("…"));
        shortened.append(characters.mid(characters.size() - kept / 2));
        return shortened;
    };
    // Binary search for the largest number of characters that fits, taking it that fewer fit
    // whenever more do. The upper end is one below the full count, because the whole text has just
    // failed.
    qsizetype low = 0;
    qsizetype high = characters.size() - 1;
    while (low < high) {
        // Rounded up on purpose: with low 4 and high 5 this tries 5. Rounded down it would try 4
        // again and, if that fits, never finish.
        const qsizetype middle = (low + high + 1) / 2;
        if (breakLines(elided(middle)).size() <= maxLines)
            low = middle;
        else
            high = middle - 1;
    }
    lines = breakLines(elided(low));
    // The cut matters for a `maxLines` of 0, where the ellipsis alone would still make one line.
    return lines.mid(0, maxLines);
}

int PathText::iconSize() const
{
    return fontMetrics().height();
}

int PathText::textWidth(int width) const
{
    // Takes off the same icon and 4-point gap that paintEvent leaves to the left of the text. The
    // result can be negative; fittedLines raises it to 1.
    return width - iconSize() - Theme::points(4);
}

QStringList PathText::displayedLines() const
{
    return fittedLines(text_, fontMetrics(), textWidth(width()), maxLines());
}

QSize PathText::sizeHint() const
{
    // Asks for the whole path on one line, with 2 pixels to spare beyond its measured width.
    const int width = iconSize() + Theme::points(4) + fontMetrics().horizontalAdvance(text_) + 2;
    return {width, linesHeight(1)};
}

QSize PathText::minimumSizeHint() const
{
    // Room for the icon and a token shortened text, so a layout may squeeze the path far below its
    // full width.
    return {iconSize() + Theme::points(4) + fontMetrics().horizontalAdvance(QStringLiteral("a…z")),
            linesHeight(1)};
}

int PathText::linesHeight(int lines) const
{
    // Line spacing between the lines; the last one as tall as its lowest glyph needs.
    const QFontMetrics metrics = fontMetrics();
    const int last = std::max(metrics.lineSpacing(), PlainText::lineHeight(metrics));
    // Three lines with a spacing of 14 and a last line of 16 make 2 * 14 + 16 = 44. A count of 0
    // still gives the height of one line.
    return std::max(lines - 1, 0) * metrics.lineSpacing() + last;
}

int PathText::heightForWidth(int width) const
{
    // One line is always one line, whatever it has to lose: nothing to work out (a sheet may hold many).
    if (maxLines() == 1)
        return linesHeight(1);
    // Layouts ask for the same width repeatedly and fitting is costly, so the last answer is kept.
    // It holds for one width, text and font; refresh and changeEvent reset it when the text or
    // font changes.
    if (width != measuredWidth_) {
        measuredHeight_ =
            linesHeight(int(fittedLines(text_, fontMetrics(), textWidth(width), maxLines()).size()));
        measuredWidth_ = width;
    }
    return measuredHeight_;
}

void PathText::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    const int icon = iconSize();
    Icons::symbol(QStringLiteral("folder")).paint(&painter, QRect(0, 0, icon, icon));
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics = fontMetrics();
    // drawText takes the baseline, so the first one lies one ascent below the top edge.
    int y = metrics.ascent();
    const int x = icon + Theme::points(4);
    for (const QString& line : displayedLines()) {
        painter.drawText(x, y, line);
        y += metrics.lineSpacing();
    }
}

void PathText::copy() const
{
    // Copies the text before it is fitted to the width: no ellipsis or line breaks, but "~" or the
    // root's name as shown. The full folder is in the tooltip.
    QApplication::clipboard()->setText(text_);
}

void PathText::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* copyAction = menu.addAction(QStringLiteral("Copy"));
    connect(copyAction, &QAction::triggered, this, [this] { copy(); });
    // exec() returns only once the menu is closed, so the menu can live on the stack and the copy
    // is done before it goes.
    menu.exec(event->globalPos());
}

void PathText::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    // Other keys go to the base class, which leaves them for the parent widgets to handle.
    QWidget::keyPressEvent(event);
}

void PathText::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // A new font changes the height at an unchanged width, and refresh() would not notice
        // since the text is the same. The kept height is dropped here and the parent layout asked
        // to measure again.
        measuredWidth_ = -1;
        updateGeometry();
        update();
    }
}
