#include "ui/main/columnfit.h"

#include "ui/common/theme.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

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

struct ByWordColumns
{
    QList<WordGroup> groups;
    std::array<int, 3> columns{};
};

ByWordColumns& lastByWordColumns()
{
    static ByWordColumns last;
    return last;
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

// A text of Latin letters and common signs, roughly: the sum of its characters' advances in the
// application font or its bold variant (kerning and shaping left out), or -1 for any other text.
double roughWidth(const QString& text, bool bold)
{
    constexpr char16_t end = 0x300; // the combining accents and other scripts need shaping
    using Advances = std::array<double, end>;
    static std::array<Advances, 2> advances = [] {
        std::array<Advances, 2> widths{};
        for (Advances& each : widths)
            each.fill(-1);
        return widths;
    }();
    static const QFontMetricsF regular(regularFont());
    static const QFontMetricsF heavy(boldFont());
    const QFontMetricsF& metrics = bold ? heavy : regular;
    Advances& known = advances[bold ? 1 : 0];
    double width = 0;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() >= end)
            return -1;
        double& advance = known[c.unicode()];
        if (advance < 0) // each character measured when first met
            advance = metrics.horizontalAdvance(c);
        width += advance;
    }
    return width;
}

// The widest of `items` (at least `widest`), measuring a long list quickly: the texts are first estimated
// by their characters' advances, and only those whose estimate comes within a fifth of the widest
// measured are measured; shaping never widens a text by that much. Stops once `enough` is reached.
// `textAt(i)` is the i-th of `count` texts: a list of rows is measured without copying its texts out.
template <typename TextAt>
int widestMeasured(qsizetype count, const TextAt& textAt, bool bold, int widest, int enough)
{
    std::vector<std::pair<double, qsizetype>> rough;
    rough.reserve(size_t(count));
    for (qsizetype i = 0; i < count && widest < enough; ++i) {
        const QString& text = textAt(i);
        const double width = roughWidth(text, bold);
        if (width < 0)
            widest = std::max(widest, ColumnFit::measure(text, bold));
        else
            rough.emplace_back(width, i);
    }
    if (rough.empty() || widest >= enough)
        return widest;
    // Only the texts within a fifth of the widest can matter: the roughly widest is measured first, and the
    // rest is sorted only among those that come close to it.
    const auto widestRough = std::max_element(rough.cbegin(), rough.cend(),
                                              [](const auto& a, const auto& b) { return a.first < b.first; });
    if (widestRough->first * 5 < widest * 4)
        return widest;
    widest = std::max(widest, ColumnFit::measure(textAt(widestRough->second), bold));
    const auto close = std::partition(rough.begin(), rough.end(),
                                      [widest](const auto& text) { return text.first * 5 >= widest * 4; });
    std::sort(rough.begin(), close, [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto text = rough.begin(); text != close; ++text) {
        if (text->first * 5 < widest * 4 || widest >= enough)
            break;
        widest = std::max(widest, ColumnFit::measure(textAt(text->second), bold));
    }
    return widest;
}

int widestMeasured(const QStringList& items, bool bold, int widest, int enough)
{
    return widestMeasured(
        items.size(), [&items](qsizetype i) -> const QString& { return items[i]; }, bold, widest, enough);
}

} // namespace

bool ColumnFit::surelyNarrower(const QString& text, bool bold, int width)
{
    const double rough = roughWidth(text, bold);
    return rough >= 0 && rough * 5 < width * 4;
}

namespace {

int iconAndSpacing()
{
    return Theme::points(16) + Theme::points(6);
}

} // namespace

int ColumnFit::nameWidth(const QStringList& names)
{
    return nameColumnWidth(widestBoldName(names, 0), 0);
}

int ColumnFit::widestBoldName(const QStringList& names, int atLeast)
{
    // A name as wide as the cap is enough: no wider one changes the column.
    return widestMeasured(names, true, atLeast, boldNameCap());
}

int ColumnFit::widestText(const QStringList& items, int atLeast)
{
    return widestMeasured(items, false, atLeast, longestName() - cellPadding());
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
    return boldNameWidth >= boldNameCap();
}

int ColumnFit::boldNameCap()
{
    return longestName() - iconAndSpacing() - cellPadding();
}

int ColumnFit::textWidth(const QStringList& items, const QString& header)
{
    return textColumnWidth(widestText(items, measure(header)));
}

int ColumnFit::textColumnWidth(int widestText)
{
    return std::min(widestText + cellPadding(), longestName());
}

int ColumnFit::byNameListWidth(const QList<Issue>& issues)
{
    return nameWidth(issues) + deleteWidth() + Theme::points(24);
}

void ColumnFit::measureNewGroups(const QList<WordGroup>& groups, ByWordWidest& widest)
{
    const qsizetype from = widest.measured;
    if (from >= groups.size())
        return;
    // The words and suggestions are read in place: copying tens of thousands of texts into lists first
    // costs more than measuring them.
    static const QString noSuggestion = QStringLiteral("—");
    const auto wordAt = [&groups, from](qsizetype i) -> const QString& { return groups[from + i].word; };
    const auto suggestionAt = [&groups, from](qsizetype i) -> const QString& {
        const QStringList& suggestions = groups[from + i].suggestions;
        return suggestions.isEmpty() ? noSuggestion : suggestions.first();
    };
    const int enough = longestName() - cellPadding();
    if (widest.measured == 0) {
        widest.word = measure(QStringLiteral("Misspelled word"));
        widest.suggestion = measure(QStringLiteral("Top suggestion"));
    }
    widest.word = widestMeasured(groups.size() - from, wordAt, false, widest.word, enough);
    widest.suggestion = widestMeasured(groups.size() - from, suggestionAt, false, widest.suggestion, enough);
    widest.measured = groups.size();
}

std::array<int, 3> ColumnFit::byWordColumns(const QList<WordGroup>& groups)
{
    ByWordWidest widest;
    if (!isLastByWordList(groups))
        measureNewGroups(groups, widest);
    return byWordColumns(groups, widest);
}

std::array<int, 3> ColumnFit::byWordColumnsFilledIn(const QList<WordGroup>& before,
                                                    const QList<WordGroup>& after, const QStringList& found)
{
    if (!isLastByWordList(before) || before.size() != after.size())
        return byWordColumns(after);
    ByWordColumns& last = lastByWordColumns();
    const int widest = widestText(found, 0);
    last.columns[2] = std::max(last.columns[2], textColumnWidth(widest) + endBuffer());
    last.groups = after;
    return last.columns;
}

bool ColumnFit::isLastByWordList(const QList<WordGroup>& groups)
{
    // The table and the window's fit ask for the same list in one turn. A list that shares its data with
    // the last one asked about is that list: a shared list cannot change.
    const ByWordColumns& last = lastByWordColumns();
    return !groups.isEmpty() && groups.constData() == last.groups.constData() &&
           groups.size() == last.groups.size();
}

std::array<int, 3> ColumnFit::byWordColumns(const QList<WordGroup>& groups, const ByWordWidest& widest)
{
    ByWordColumns& last = lastByWordColumns();
    if (isLastByWordList(groups))
        return last.columns;
    std::vector<qsizetype> countsSeen;
    countsSeen.reserve(size_t(groups.size()));
    for (const WordGroup& group : groups)
        countsSeen.push_back(group.count());
    // Most groups share their count with many others: each count is measured once.
    std::sort(countsSeen.begin(), countsSeen.end());
    countsSeen.erase(std::unique(countsSeen.begin(), countsSeen.end()), countsSeen.end());
    QStringList counts;
    counts.reserve(qsizetype(countsSeen.size()));
    for (const qsizetype count : countsSeen)
        counts << QString::number(count);
    last.columns = {
        textColumnWidth(widest.measured > 0 ? widest.word : measure(QStringLiteral("Misspelled word"))),
        textWidth(counts, QStringLiteral("Names")),
        textColumnWidth(widest.measured > 0 ? widest.suggestion : measure(QStringLiteral("Top suggestion"))) +
            endBuffer()};
    last.groups = groups;
    return last.columns;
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
    lastByWordColumns() = {};
}
