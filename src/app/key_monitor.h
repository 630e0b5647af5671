#pragma once

// The key monitor: an application-wide event filter that sees each key press of our windows before it
// is dispatched. A plain press of the space bar (no Shift, Ctrl, Alt, AltGr or Meta; not a repeat of a held
// key) is offered to the handler; when the handler takes it, the press goes no further. Return (or Enter)
// on a focused button of a window that is no dialog presses that button, before the window's shortcuts.

#include "scanner/scanner.h"

#include <QObject>

#include <functional>

class QKeyEvent;

class KeyMonitor : public QObject
{
    Q_OBJECT
public:
    explicit KeyMonitor(std::function<bool()> spaceHandler, QObject* parent = nullptr);

    static bool isPlainSpacePress(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool()> spaceHandler_;
};

// The window that has the keyboard, as the model's space-bar check needs to know it.
Scanner::KeyWindowFacts keyWindowFacts();
