#pragma once

class QWidget;

namespace velkarn::toolkit {

// Screen readers announce a plain QWidget window as a "filler"; this makes them announce
// the window as a frame, as they do the main window.
void announceAsFrame(QWidget& window);

} // namespace velkarn::toolkit
