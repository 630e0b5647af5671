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
#include <QToolButton>

#include <utility>

// One line of the status: the rest is in its tooltip.
class StatusBar::Line : public QWidget
{
public:
    using QWidget::QWidget;

    QString text() const { return text_; }
    void setText(const QString& text)
    {
        if (text == text_)
            return;
        text_ = text;
        PlainText::setToolTip(this, text);
        // Read whole by screen readers, as a label's text would be.
        setAccessibleName(text);
        update();
    }
    QString shownText() const { return StatusBar::elided(text_, fontMetrics(), contentsRect().width()); }

    QSize sizeHint() const override { return {0, fontMetrics().height()}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QStyleOption option;
        option.initFrom(this);
        style()->drawItemText(&painter, contentsRect(),
                              int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine), option.palette,
                              isEnabled(), shownText(), foregroundRole());
    }
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::FontChange)
            updateGeometry();
        QWidget::changeEvent(event);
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
    text_ = new Line(this);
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

QString StatusBar::elided(const QString& text, const QFontMetrics& metrics, int width)
{
    const QString line = NameTools::oneLine(text);
    if (metrics.horizontalAdvance(line) <= width)
        return line;
    // The longest “…” span.
    qsizetype best = -1;
    qsizetype bestLength = 0;
    for (qsizetype open = line.indexOf(u'\u201C'); open >= 0; open = line.indexOf(u'\u201C', open + 1)) {
        const qsizetype close = line.indexOf(u'\u201D', open + 1);
        if (close < 0)
            break;
        if (close - open - 1 > bestLength) {
            best = open + 1;
            bestLength = close - open - 1;
        }
        open = close;
    }
    if (best >= 0) {
        const QString inner = line.mid(best, bestLength);
        const QString rest = line.left(best) + line.mid(best + bestLength);
        const int room = width - metrics.horizontalAdvance(rest);
        // Enough of the name to recognise it: its start and its end around the "…".
        if (room >= metrics.horizontalAdvance(QStringLiteral("abcdef\u2026uvwxyz"))) {
            const QString shown = line.left(best) + metrics.elidedText(inner, Qt::ElideMiddle, room) +
                                  line.mid(best + bestLength);
            if (metrics.horizontalAdvance(shown) <= width)
                return shown;
        }
    }
    return metrics.elidedText(line, Qt::ElideRight, width);
}

QString StatusBar::text() const
{
    return text_->text();
}

QString StatusBar::shownText() const
{
    return text_->shownText();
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
