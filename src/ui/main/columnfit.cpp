#include "ui/main/columnfit.h"

#include "ui/common/theme.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

constexpr qsizetype cacheLimit = 20000;

// Created on first use and kept: the fonts do not follow later changes of the application font, so
// that every cached width stays true.
const QFont& regularFont()
{
    static const QFont font = QApplication::font();
    return font;
}

const QFont& boldFont()
{
    static const QFont font = [] {
        QFont bold = QApplication::font();
        bold.setBold(true);
        return bold;
    }();
    return font;
}

QHash<QString, int>& cache()
{
    static QHash<QString, int> widths;
    return widths;
}

} // namespace

int ColumnFit::cellPadding()
{
    return Theme::points(18);
}

int ColumnFit::longestName()
{
    return Theme::points(720);
}

int ColumnFit::measure(const QString& text, bool bold)
{
    const QString key = (bold ? QStringLiteral("b|") : QStringLiteral("r|")) + text;
    QHash<QString, int>& widths = cache();
    const auto found = widths.constFind(key);
    if (found != widths.constEnd())
        return *found;
    const QFontMetricsF metrics(bold ? boldFont() : regularFont());
    const int width = int(std::ceil(metrics.horizontalAdvance(text)));
    if (widths.size() > cacheLimit)
        widths.clear();
    widths.insert(key, width);
    return width;
}

int ColumnFit::endBuffer()
{
    return measure(QString(12, QLatin1Char(' '))) + Theme::points(6);
}

int ColumnFit::deleteWidth()
{
    return std::max(measure(QStringLiteral("Delete")), Theme::points(18)) + cellPadding();
}

namespace {

int iconAndSpacing()
{
    return Theme::points(16) + Theme::points(6);
}

} // namespace

int ColumnFit::nameWidth(const QStringList& names)
{
    int widest = 0;
    for (const QString& name : names) {
        widest = std::max(widest, measure(name, true));
        if (reachesCap(widest))
            break;
    }
    return nameColumnWidth(widest, 0);
}

int ColumnFit::nameWidth(const QList<Issue>& issues)
{
    int widest = 0;
    qsizetype mostCleanups = 0;
    for (const Issue& issue : issues) {
        // Past the cap no name can widen the column; the clean-ups still count.
        if (!reachesCap(widest))
            widest = std::max(widest, measure(issue.name(), true));
        mostCleanups = std::max(mostCleanups, issue.cleanups.size());
    }
    return nameColumnWidth(widest, mostCleanups);
}

int ColumnFit::nameColumnWidth(int widestBoldName, qsizetype mostCleanups)
{
    const int widest = std::max(measure(QStringLiteral("Name")), widestBoldName);
    const int capped =
        std::min(widest + iconAndSpacing() + cellPadding() + endBuffer(), longestName() + endBuffer());
    return capped + Theme::points(22) * int(mostCleanups);
}

bool ColumnFit::reachesCap(int boldNameWidth)
{
    return boldNameWidth + iconAndSpacing() + cellPadding() >= longestName();
}

int ColumnFit::textWidth(const QStringList& items, const QString& header)
{
    int widest = measure(header);
    for (const QString& item : items)
        widest = std::max(widest, measure(item));
    return std::min(widest + cellPadding(), longestName());
}

int ColumnFit::byNameListWidth(const QList<Issue>& issues)
{
    return nameWidth(issues) + deleteWidth() + Theme::points(24);
}

std::array<int, 3> ColumnFit::byWordColumns(const QList<WordGroup>& groups)
{
    QStringList words;
    QStringList counts;
    QStringList suggestions;
    words.reserve(groups.size());
    counts.reserve(groups.size());
    suggestions.reserve(groups.size());
    for (const WordGroup& group : groups) {
        words << group.word;
        counts << QString::number(group.count());
        suggestions << (group.suggestions.isEmpty() ? QStringLiteral("—") : group.suggestions.first());
    }
    return {textWidth(words, QStringLiteral("Misspelled word")), textWidth(counts, QStringLiteral("Names")),
            textWidth(suggestions, QStringLiteral("Top suggestion")) + endBuffer()};
}

int ColumnFit::byWordListWidth(const QList<WordGroup>& groups)
{
    const std::array<int, 3> columns = byWordColumns(groups);
    return columns[0] + columns[1] + columns[2] + Theme::points(24);
}

int ColumnFit::detailPanelWidth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 560;
    return detailPanelWidth(screen->geometry().width(), screen->physicalSize().width());
}

int ColumnFit::detailPanelWidth(double screenWidth, double physicalWidthMm)
{
    if (!(physicalWidthMm > 0) || !(screenWidth > 0))
        return 560;
    const double pointsPerInch = screenWidth / (physicalWidthMm / 25.4);
    const double width = 5 * pointsPerInch;
    if (width <= 420)
        return 420;
    if (width > 720)
        return 720;
    return int(std::lround(width));
}

int ColumnFit::resultsPaneWidth(int available, int fitted)
{
    return std::max(Theme::points(300), std::min(available - Theme::points(330), fitted));
}

qsizetype ColumnFit::cacheSize()
{
    return cache().size();
}

void ColumnFit::clearCache()
{
    cache().clear();
}
