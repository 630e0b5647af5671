#pragma once

// The panel beside the By Name list: for the selected names, the header with the item actions, the word
// fixes (the single-word box, or the fix of several words) and the spacing and dash clean-ups. Its parts
// are kept by their inputs: a model change rebuilds only the parts whose names or words changed, on the
// next turn of the event loop, so typing in one of them is never interrupted. A word's suggestions that
// come after its name was listed make its part again, with the keyboard back in the same control.

#include "model/types.h"
#include "ui/panels/panel_support.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class Scanner;

// Views of the detail area that are built with parts of their own. A view that is not given leaves its
// place empty. A view is made again only when its arguments change; everything else it shows it keeps up
// to date from the model itself.
struct PanelViews
{
    // The header of the name panel, for the selected items in list order.
    std::function<QWidget*(Scanner&, const QList<QUrl>& urls)> selectionHeader;
    // The fix of several words: the selected names and their distinct misspelled words.
    std::function<QWidget*(Scanner&, const QList<Issue>& issues, const QList<Misspelling>& words)>
        severalWords;
    // One clean-up of the one selected name.
    std::function<QWidget*(Scanner&, const Issue& issue, const NameCleanup& cleanup)> cleanupBox;
    // The panel beside the All Items list.
    std::function<QWidget*(Scanner&)> allItemsPanel;
};

class NameDetail : public Panels::ScrollingPanel
{
    Q_OBJECT
public:
    NameDetail(Scanner& scanner, PanelViews views, QWidget* parent = nullptr);
    ~NameDetail() override;

    // The parts shown, in order, by kind: "header", "single", "several", "cleanup", "spacing".
    QStringList partKinds() const;
    // The first part of a kind, if shown.
    QWidget* part(const QString& kind) const;

    static QString emptyText(bool hasResults);

private:
    void refresh() override;

    Scanner& scanner_;
    PanelViews views_;
    std::unique_ptr<Panels::KeyedColumn> parts_;
    // The words shown whose suggestions the dictionary is still searching for, and whether some of them
    // came in since the last refresh (their parts are made again, the keyboard staying where it was).
    QSet<QString> pendingShown_;
    bool suggestionsArrived_ = false;
};
