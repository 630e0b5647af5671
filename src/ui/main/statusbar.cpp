#include "ui/main/statusbar.h"

#include "model/brand.h"
#include "model/shortcuts.h"
#include "scanner/scanner.h"
#include "ui/common/icons.h"
#include "ui/common/plain_text.h"
#include "ui/common/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <utility>

namespace {

// At most two lines: what does not fit is cut at the end of the second.
class TwoLineLabel : public QLabel
{
public:
    using QLabel::QLabel;
    QSize sizeHint() const override { return {QLabel::sizeHint().width(), 2 * fontMetrics().lineSpacing()}; }
    QSize minimumSizeHint() const override { return {0, fontMetrics().lineSpacing()}; }
};

} // namespace

StatusBar::StatusBar(Scanner& scanner, std::function<void()> showHelp, QWidget* parent)
    : QWidget(parent), scanner_(scanner)
{
    setObjectName(QStringLiteral("statusBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Theme::points(12), Theme::points(6), Theme::points(12), Theme::points(6));
    text_ = new TwoLineLabel(this);
    text_->setObjectName(QStringLiteral("statusLine"));
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    text_->setMaximumHeight(2 * text_->fontMetrics().lineSpacing() + 2);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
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

QString StatusBar::text() const
{
    return text_->text();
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
