#pragma once

// Column and pane widths of the result lists, worked out from the texts they show.
//
// Every length is in design points (Theme::points): 13 points is the body size, so the widths grow with
// the desktop's font. Texts are measured in the application font (names in its bold variant, since a
// highlighted word is drawn bold) and each measurement is cached, because the lists measure every
// visible name whenever they change. Main thread only.

#include "model/types.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class ColumnFit
{
public:
    ColumnFit() = delete;

    // Space around a cell's text: 18 points.
    static int cellPadding();
    // The widest a text or name column grows by itself: 720 points.
    static int longestName();

    // The width of one text in the application font, or its bold variant, rounded up; cached by weight
    // and text. The cache is emptied when it holds more than 20,000 entries.
    static int measure(const QString& text, bool bold = false);

    // Twelve spaces and 6 points: room after the last column's text.
    static int endBuffer();
    // The Delete column: the wider of its header and a tick box, plus the padding.
    static int deleteWidth();
    // The Name column of a list of names: the widest bold name (at least the header), plus the icon,
    // its spacing, the padding and the end buffer; capped at longestName() + endBuffer().
    static int nameWidth(const QStringList& names);
    // The By Name table's Name column: nameWidth() of the issues' names plus 22 points for each
    // clean-up badge of the issue with the most of them (added after the cap).
    static int nameWidth(const QList<Issue>& issues);
    // The same from what was measured: the widest bold name and the most clean-ups of one issue. Lets a
    // list that only grows measure just its new names.
    static int nameColumnWidth(int widestBoldName, qsizetype mostCleanups);
    // Whether a name this wide already reaches the cap, so that no wider one can change the column.
    static bool reachesCap(int boldNameWidth);
    // The narrowest bold name that reaches it (it asks the font: a loop over many names asks once).
    static int boldNameCap();
    // Whether `text` is surely narrower than `width`, judged from its characters' advances alone, without
    // measuring it: a long list needs only its widest texts measured.
    static bool surelyNarrower(const QString& text, bool bold, int width);
    // A text column: the widest item (at least the header) plus the padding, capped at longestName().
    // Texts of Latin letters and signs whose characters' advances add up to far less than the widest are
    // not measured.
    static int textWidth(const QStringList& items, const QString& header);
    // The same in parts, for a long list measured a part at a time: the widest bold name or text of
    // `items` that is wider than `atLeast` (else `atLeast`), and the column for the widest text.
    static int widestBoldName(const QStringList& names, int atLeast);
    static int widestText(const QStringList& items, int atLeast);
    static int textColumnWidth(int widestText);

    // The width the By Name list asks for: its two columns plus 24 points.
    static int byNameListWidth(const QList<Issue>& issues);
    // The By Word list's three columns: textWidth() of the words, the counts and the top suggestions
    // ("—" for none), the last one with the end buffer after it.
    static std::array<int, 3> byWordColumns(const QList<WordGroup>& groups);
    // The same for a list of groups that grows, measured a part at a time: the widest word and top
    // suggestion of the first `measured` groups (at least their headers).
    struct ByWordWidest
    {
        qsizetype measured = 0;
        int word = 0;
        int suggestion = 0;
    };
    // Measures the groups past `widest.measured` into `widest`.
    static void measureNewGroups(const QList<WordGroup>& groups, ByWordWidest& widest);
    // byWordColumns() of `after`, the groups of `before` with the top suggestions `found` found since
    // (Scanner::suggestionsFilledIn): when `before` is the list last asked about, its columns with the Top
    // suggestion column widened for `found`, reading nothing else; otherwise byWordColumns(after).
    static std::array<int, 3> byWordColumnsFilledIn(const QList<WordGroup>& before,
                                                    const QList<WordGroup>& after, const QStringList& found);
    // byWordColumns() of `groups`, whose words and suggestions `widest` has measured (the same groups, in
    // any order): only the counts are read.
    static std::array<int, 3> byWordColumns(const QList<WordGroup>& groups, const ByWordWidest& widest);
    // The width the By Word list asks for: its three columns (with the end buffer) and 24 points.
    static int byWordListWidth(const QList<WordGroup>& groups);

    // The detail panel's ideal width: five physical inches of the primary screen, from 420 to 720
    // points; 560 when the screen does not tell its physical size.
    static int detailPanelWidth();
    // The same rule for a screen `screenWidth` points wide and `physicalWidthMm` millimetres wide.
    static int detailPanelWidth(double screenWidth, double physicalWidthMm);

    // The results pane of the fixed split (By Name, By Word) in a row `available` points wide: the
    // fitted width, leaving at least 330 points to the detail panel, and never narrower than 300 points.
    static int resultsPaneWidth(int available, int fitted);

    // Whether `groups` is the list that byWordColumns() was last asked about (its columns are kept).
    static bool isLastByWordList(const QList<WordGroup>& groups);

    // For tests: the number of cached measurements, and emptying the cache.
    static qsizetype cacheSize();
    static void clearCache();
};
