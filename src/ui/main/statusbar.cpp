#include "ui/main/statusbar.h"

#include "model/brand.h"
#include "model/nametools_display.h"
#include "model/shortcuts.h"
#include "scanner/scanner.h"
#include "ui/common/icons.h"
#include "ui/common/plain_text.h"
#include "ui/common/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTextLayout>
#include <QToolButton>

#include <utility>

// The status text, wrapped to at most two lines; what does not fit is cut at the end of the second.
class StatusBar::Lines : public QWidget
{
public:
    using QWidget::QWidget;

    QString text() const { return text_; }
    void setText(const QString& text)
    {
        if (text == text_)
            return;
        text_ = text;
        // Read whole by screen readers, as a label's text would be.
        setAccessibleName(text);
        updateToolTip();
        update();
    }
    QStringList shownLines() const { return StatusBar::wrapped(text_, font(), contentsRect().width()); }
    // The whole text, when what is drawn of it is shortened.
    void updateToolTip()
    {
        const bool whole =
            shownLines().join(QLatin1Char(' ')).simplified() == NameTools::oneLine(text_).simplified();
        setToolTip(whole ? QString() : StatusBar::toolTipFor(text_));
    }

    QSize sizeHint() const override { return {0, 2 * fontMetrics().lineSpacing()}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QStyleOption option;
        option.initFrom(this);
        const QStringList lines = shownLines();
        const int spacing = fontMetrics().lineSpacing();
        QRect line = contentsRect();
        line.setTop(line.top() + (line.height() - int(lines.size()) * spacing) / 2);
        line.setHeight(spacing);
        for (const QString& text : lines) {
            style()->drawItemText(&painter, line, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine),
                                  option.palette, isEnabled(), text, foregroundRole());
            line.translate(0, spacing);
        }
    }
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::FontChange)
            updateGeometry();
        QWidget::changeEvent(event);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        updateToolTip();
        QWidget::resizeEvent(event);
    }

private:
    QString text_;
};

StatusBar::StatusBar(Scanner& scanner, std::function<void()> showHelp, QWidget* parent)
    : QWidget(parent), scanner_(scanner)
{
    setObjectName(QStringLiteral("statusBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Theme::points(12), Theme::points(6), Theme::points(12), Theme::points(6));
    text_ = new Lines(this);
    text_->setObjectName(QStringLiteral("statusLine"));
    text_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Theme::setTextStyle(text_, Theme::TextStyle::callout);
    Theme::setTextColor(text_, Theme::Color::secondaryText);
    row->addWidget(text_, 1);

    clear_ = new QPushButton(this);
    clear_->setObjectName(QStringLiteral("clearMarksButton"));
    clear_->setFlat(true);
    clear_->setToolTip(QStringLiteral("Untick every Delete box"));
    connect(clear_, &QPushButton::clicked, this, [this] { scanner_.clearMarks(); });
    row->addWidget(clear_);

    help_ = new QToolButton(this);
    help_->setObjectName(QStringLiteral("helpButton"));
    help_->setAutoRaise(true);
    help_->setIcon(Icons::symbol(QStringLiteral("questionmark.circle")));
    help_->setToolTip(
        QStringLiteral("%1 Help (%2)").arg(Brand::appName(), Shortcuts::text(Shortcuts::Command::help)));
    help_->setAccessibleName(Brand::appName() + QStringLiteral(" Help"));
    help_->setEnabled(bool(showHelp));
    connect(help_, &QToolButton::clicked, this, [showHelp = std::move(showHelp)] {
        if (showHelp)
            showHelp();
    });
    row->addWidget(help_);

    for (const auto signal : {&Scanner::statusChanged, &Scanner::isScanningChanged, &Scanner::scannedChanged,
                              &Scanner::markedForTrashChanged})
        connect(&scanner_, signal, this, &StatusBar::schedule);
    refresh();
}

QString StatusBar::textFor(const Scanner& scanner)
{
    if (scanner.isScanning())
        return QStringLiteral("Scanning… %1 items").arg(QString::number(scanner.scanned()));
    return scanner.status();
}

namespace {

// The number of lines the text takes at the width, at most three.
int lineCount(const QString& text, const QFont& font, int width)
{
    QTextLayout layout(text);
    layout.setFont(font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    int lines = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid() && lines < 3; line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

QString elidedIfWide(const QString& name, const QFontMetrics& metrics, int widest)
{
    return metrics.horizontalAdvance(name) > widest ? metrics.elidedText(name, Qt::ElideMiddle, widest)
                                                    : name;
}

// The names of a list of skipped items ("… 2 skipped: name (reason); name (reason)…"), each wider than
// `widest` shortened in the middle; the reasons kept whole.
QString withSkippedNamesElided(const QString& text, const QFontMetrics& metrics, int widest)
{
    static const QString marker = QStringLiteral(" skipped: ");
    const qsizetype start = text.indexOf(marker);
    if (start < 0)
        return text;
    const qsizetype listStart = start + marker.size();
    // The list ends where the undo hint begins (two spaces), or with the text.
    qsizetype listEnd = text.indexOf(QStringLiteral("  ("), listStart);
    if (listEnd < 0)
        listEnd = text.size();
    QStringList items = text.mid(listStart, listEnd - listStart).split(QStringLiteral("; "));
    for (QString& item : items) {
        const qsizetype reason = item.lastIndexOf(QStringLiteral(" ("));
        const qsizetype nameEnd = reason > 0 ? reason : item.size();
        item = elidedIfWide(item.left(nameEnd), metrics, widest) + item.mid(nameEnd);
    }
    return text.left(listStart) + items.join(QStringLiteral("; ")) + text.mid(listEnd);
}

// Every quoted name (“…”) and every skipped item's name wider than `widest` shortened in the middle, so
// that what the message says after a long name (its reason) still shows.
QString withLongNamesElided(const QString& text, const QFontMetrics& metrics, int widest)
{
    QString shown;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(QChar(0x201C), from);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QChar(0x201D), open + 1);
        if (close < 0)
            break;
        const QString name = text.mid(open + 1, close - open - 1);
        shown += text.mid(from, open + 1 - from);
        shown += elidedIfWide(name, metrics, widest);
        from = close;
    }
    return withSkippedNamesElided(shown + text.mid(from), metrics, widest);
}

} // namespace

QStringList StatusBar::wrapped(const QString& text, const QFont& font, int width)
{
    const QFontMetrics metrics(font);
    // A line feed inside a quoted name would start a line of its own.
    QString oneLine = NameTools::oneLine(text);
    // Long names shortened, more where several of them still take the lines, until the text fits two.
    const QString whole = oneLine;
    for (const int share : {2, 3, 4, 6}) {
        if (lineCount(oneLine, font, width) <= 2)
            break;
        oneLine = withLongNamesElided(whole, metrics, width / share);
    }
    QTextLayout layout(oneLine);
    layout.setFont(font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == 1) {
            // The second line takes all that is left, cut at its end when it does not fit.
            lines << metrics.elidedText(oneLine.mid(line.textStart()), Qt::ElideRight, width);
            break;
        }
        lines << oneLine.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QString StatusBar::toolTipFor(const QString& text)
{
    // A tooltip in rich text wraps to the screen; a long run without spaces (a long name) is given places
    // to break (zero-width spaces) so that it wraps too.
    constexpr qsizetype longestRun = 40;
    QString broken;
    broken.reserve(text.size() + text.size() / longestRun);
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > longestRun && !c.isLowSurrogate()) {
            broken += QChar(0x200B);
            run = 1;
        }
        broken += c;
    }
    QString escaped = broken.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    return QStringLiteral("<p>") + escaped + QStringLiteral("</p>");
}

QString StatusBar::text() const
{
    return text_->text();
}

QStringList StatusBar::shownLines() const
{
    return text_->shownLines();
}

void StatusBar::schedule()
{
    refreshSoon_->schedule();
}

void StatusBar::refresh()
{
    text_->setText(textFor(scanner_));
    const qsizetype marks = scanner_.markedForTrash().size();
    clear_->setVisible(marks > 0);
    PlainText::setText(clear_, QStringLiteral("Clear %1 Deletion %2")
                                   .arg(marks)
                                   .arg(marks == 1 ? QStringLiteral("Mark") : QStringLiteral("Marks")));
}
