#include "ui/common/sheet_host.h"

#include "ui/common/screen_fit.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariant>

namespace {

const char* const cancelProperty = "quillvaneSheetCancel";

bool flagOf(const SheetHost::Sheet& sheet)
{
    return sheet.isShown && sheet.isShown();
}

} // namespace

QString rawValue(MainSheet sheet)
{
    switch (sheet) {
    case MainSheet::scanning:
        return QStringLiteral("scanning");
    case MainSheet::renameTools:
        return QStringLiteral("renameTools");
    case MainSheet::emptyFolders:
        return QStringLiteral("emptyFolders");
    }
    return {};
}

std::optional<MainSheet> mainSheetFromRawValue(const QString& raw)
{
    for (const MainSheet sheet : {MainSheet::scanning, MainSheet::renameTools, MainSheet::emptyFolders}) {
        if (rawValue(sheet) == raw)
            return sheet;
    }
    return std::nullopt;
}

SheetHost::SheetHost(QWidget* window, Sheet scanning, Sheet renameTools, Sheet emptyFolders)
    : QDialog(window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), window_(window),
      scanning_(std::move(scanning)), renameTools_(std::move(renameTools)),
      emptyFolders_(std::move(emptyFolders))
{
    setWindowModality(Qt::WindowModal);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
}

std::optional<MainSheet> SheetHost::wanted() const
{
    if (flagOf(scanning_))
        return MainSheet::scanning;
    if (flagOf(renameTools_))
        return MainSheet::renameTools;
    if (flagOf(emptyFolders_))
        return MainSheet::emptyFolders;
    return std::nullopt;
}

void SheetHost::markCancelButton(QAbstractButton* button)
{
    button->setProperty(cancelProperty, true);
}

void SheetHost::markDefaultButton(QPushButton* button)
{
    button->setDefault(true);
}

void SheetHost::refresh()
{
    // Building a content or hiding the sheet may change the flags again; finish this pass, then look again.
    if (refreshing_) {
        refreshAgain_ = true;
        return;
    }
    refreshing_ = true;
    do {
        refreshAgain_ = false;
        // The sheet on screen went away (its flag went down): that empties the slot, which clears the other
        // flags too, so a sheet it had replaced does not come back.
        if (shown_ && !flagOf(sheet(*shown_))) {
            for (const Sheet* each : {&scanning_, &renameTools_, &emptyFolders_}) {
                if (flagOf(*each) && each->setShown)
                    each->setShown(false);
            }
        }
        const std::optional<MainSheet> want = wanted();
        if (want != shown_)
            replaceContent(want);
        if (want && !isVisible())
            open();
        else if (!want && isVisible())
            hide();
    } while (refreshAgain_);
    refreshing_ = false;
}

void SheetHost::dismiss()
{
    for (const Sheet* each : {&scanning_, &renameTools_, &emptyFolders_}) {
        if (each->setShown)
            each->setShown(false);
    }
    refresh();
}

void SheetHost::reject()
{
    pressCancel();
}

void SheetHost::closeEvent(QCloseEvent* event)
{
    // The sheet goes away through its flags, never behind the model's back.
    event->ignore();
    pressCancel();
}

const SheetHost::Sheet& SheetHost::sheet(MainSheet which) const
{
    switch (which) {
    case MainSheet::scanning:
        return scanning_;
    case MainSheet::renameTools:
        return renameTools_;
    case MainSheet::emptyFolders:
        break;
    }
    return emptyFolders_;
}

void SheetHost::pressCancel()
{
    if (content_) {
        const auto buttons = content_->findChildren<QAbstractButton*>();
        for (QAbstractButton* button : buttons) {
            if (button->property(cancelProperty).toBool() && button->isVisible()) {
                if (button->isEnabled())
                    button->click();
                return;
            }
        }
    }
    dismiss();
}

void SheetHost::replaceContent(std::optional<MainSheet> which)
{
    if (content_) {
        // Later, not now: the old content may be in the middle of handling the click that closed it.
        layout_->removeWidget(content_);
        content_->hide();
        content_->deleteLater();
        content_ = nullptr;
    }
    shown_ = which;
    if (!which)
        return;

    const Sheet& chosen = sheet(*which);
    setWindowTitle(chosen.title);
    QWidget* content = chosen.makeContent ? chosen.makeContent() : nullptr;
    if (!content)
        content = new QWidget;
    content->setParent(this);
    layout_->addWidget(content);
    content_ = content;

    // Return presses the sheet's default button, not whichever button has the focus.
    bool hasDefault = false;
    const auto buttons = content->findChildren<QPushButton*>();
    for (QPushButton* button : buttons)
        hasDefault = hasDefault || button->isDefault();
    if (hasDefault) {
        for (QPushButton* button : buttons) {
            if (!button->isDefault())
                button->setAutoDefault(false);
        }
    }
    // Each sheet has its own size: a size the old content gave the window goes with it. The window takes
    // the new content's size before the content shows, so that a content that sizes its window as it
    // shows (Rename Tools) has the last word.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    ScreenFit::resizeWithin(this, content->sizeHint().expandedTo(content->minimumSizeHint()));
    content->show();
}
