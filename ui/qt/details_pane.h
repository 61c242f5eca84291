#pragma once

class QMessageBox;

namespace zandrel {

// The box's "Show Details..." pane opens tall enough to read a tool's last lines, and scrolled to
// its end, where the line that tells what went wrong is.
void OpenDetailsAtTheirEnd(QMessageBox& box);

}  // namespace zandrel
