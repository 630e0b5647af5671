#pragma once

// The link between the main window and the window that previews an item (Space, the Quick Look command).
//
// The main window owns one preview and drives it from the model alone: while `Scanner::quickLookURL()`
// holds an item it calls showItem() with that item and the items the user may step through; when the
// URL goes back to none it calls closePreview(). The preview answers through the model too: stepping to
// another item stores that item's URL in `quickLookURL`, and closing the window (its close button,
// Escape, Space) stores none there. The preview never calls the main window.

#include <QList>
#include <QUrl>

#include <functional>
#include <memory>

class QWidget;
class Scanner;

class PreviewHost
{
public:
    virtual ~PreviewHost() = default;

    // Opens the preview on `url`, or moves an open preview to it. `items` holds `url`; it is the list the
    // preview steps through (one item when nothing else is selected).
    virtual void showItem(const QUrl& url, const QList<QUrl>& items) = 0;
    // Closes the preview without writing to the model (the model has already cleared the URL).
    virtual void closePreview() = 0;
    virtual bool isPreviewShown() const = 0;
};

// Makes the preview of a main window; `window` is the main window, which the preview may stay above.
using PreviewFactory = std::function<std::unique_ptr<PreviewHost>(Scanner& scanner, QWidget* window)>;
