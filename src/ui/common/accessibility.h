#pragma once

// What assistive technology is told about our widgets beyond what Qt says on its own.

class QAbstractButton;

namespace Accessibility {

// A top-level window built from a plain widget (the help window, the About window, Settings, the preview) is
// reported as a window; Qt would report it as a nameless part of another one. A segment of a picker
// (exposeAsRadioButton) is reported as a radio button, not as a check box. Needs the application; once is
// enough.
void install();

// One choice of a picker where exactly one is on (a segmented control): a radio button, named by its text.
void exposeAsRadioButton(QAbstractButton* segment);

} // namespace Accessibility
