#pragma once

// A test hook for the real-window check: when the environment variable QUILLVANE_SCREENSHOT names a PNG
// file, the application saves a picture of the main window once a scan has finished and then quits
// (exit status 0 when the picture was saved). With QUILLVANE_SCREENSHOT_FOLDER set, only a finished
// scan of that folder counts. Beside the picture, "<file>.txt" records what the window showed: its
// title and the names of the By Name list, one per line. Without the variable nothing happens.

class QWidget;
class Scanner;

namespace ScreenshotHook {

// Installs the hook when the environment asks for it; returns whether it did.
bool installIfAsked(Scanner& scanner, QWidget* mainWindow);

} // namespace ScreenshotHook
